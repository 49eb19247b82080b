#pragma once

#include "account/WeakDelegate.h"

#include <QPointer>

#include "account/KAVServerViewController.h"
#include "account/LoginDelegates.h"
#include "core/screens/KAVHttpViewController.h"
#include "platform/Scheduler.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

// Told after a successful registration.
class RegisterViewControllerDelegate {
 public:
  virtual ~RegisterViewControllerDelegate() = default;
  virtual void returnRegisterViewController() = 0;
};

// The phone-number registration screen: a mobile number, an SMS code (action 2170, then a
// 60-second countdown on the send-code area), a nickname and a password register the user
// (action 2173) and log them in at once. Opened pushed by the login screen (registerId 1),
// presented by the left menu, or presented by the registration guide (kindOfLogin 200, which
// also posts "INITLIVEHALL" after success).
class RegisterViewController : public KAVHttpViewController, public KAVServerDelegate {
  Q_OBJECT
 public:
  static constexpr int kFromGuide = 200;
  static constexpr int kCountdownSeconds = 60;

  explicit RegisterViewController(QWidget* parent = nullptr);
  ~RegisterViewController() override;

  // ---- what openers set ----
  void setKindOfLogin(int kind) { kindOfLogin_ = kind; }
  int kindOfLogin() const { return kindOfLogin_; }
  void setRegisterId(int id) { registerId_ = id; }
  int registerId() const { return registerId_; }
  void setIsChooseSVREnabled(bool enabled) { isChooseSVREnabled_ = enabled; }
  bool isChooseSVREnabled() const { return isChooseSVREnabled_; }
  // Held weakly when they are QObjects.
  void setDelegate(RegisterViewControllerDelegate* delegate);
  RegisterViewControllerDelegate* delegate() const;
  void setLoginSuccessDelegate(LoginSuccessDelegate* delegate);
  LoginSuccessDelegate* loginSuccessDelegate() const;

  // ---- actions ----
  void verificationCodeBtnClick();
  void RegisterBtnClick();
  void registerBack();
  void chooseServerBtn();
  void userProtocalClick();
  void moodButtonClick(KAVServerViewController* chooser) override;
  void selelctButtonClicked(KAVServerViewController* chooser) override;

  static bool mobileNumberVerification(const QString& text);
  static bool hasUnicode(const QString& text);
  static bool isValidateAccount(const QString& text);
  // The nickname's length as the checks count it.
  static double nicknameLength(const QString& text);
  // The check of the field with this tag (100 phone, 200 nickname, 300 password, 400 code);
  // shows the refusal's alert and answers whether the field passes.
  bool checkTextField(int tag);

  // ---- state, for tests ----
  QLineEdit* mailTxtField() const { return mailTxtField_; }
  QLineEdit* nickNameTxtField() const { return nickNameTxtField_; }
  QLineEdit* psdTextField() const { return psdTextField_; }
  QLineEdit* verificationCodeTxtField() const { return verificationCodeTxtField_; }
  QLineEdit* invitationTextField() const { return invitationTextField_; }
  QPushButton* registerButton() const { return registerBtnClick_; }
  QPushButton* sendCodeBtn() const { return sendCodeBtn_; }
  QPushButton* chooseServerButton() const { return chooseServerBtn_; }
  QLabel* sendCodeLab() const { return sendCodeLab_; }
  QLabel* resendCodeLab() const { return resendCodeLab_; }
  bool counting() const { return countdownTimer_ != 0; }
  int curZoneId() const { return curZoneId_; }
  int orgZoneId() const { return orgZoneId_; }
  bool isMailOk() const { return isMailOk_; }
  bool isCodeOk() const { return isCodeOk_; }
  bool isNickOk() const { return isNickOk_; }
  bool isPwdOk() const { return isPwdOk_; }

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void layoutView();
  void layoutScrollView();
  QLineEdit* fieldWithTag(int tag) const;
  void alert(const QString& message);
  void startCountdown();
  void countdownTick();
  void registerReply(const QVariantMap& reply);
  void registered(const QVariantMap& reply);
  void closeServerChooser(int zone);

  int kindOfLogin_ = 0;
  int registerId_ = 0;
  bool isChooseSVREnabled_ = true;
  WeakDelegate<RegisterViewControllerDelegate> delegate_;
  WeakDelegate<LoginSuccessDelegate> loginSuccessDelegate_;

  int orgZoneId_ = 1;
  int curZoneId_ = 0;
  bool isMailOk_ = false, isCodeOk_ = false, isNickOk_ = false, isPwdOk_ = false;
  int countdown_ = kCountdownSeconds;
  platform::TimerId countdownTimer_ = 0;
  QPointer<KAVServerViewController> serverVC_;

  QScrollArea* registerScrollerView_ = nullptr;
  QWidget* contentPage_ = nullptr;
  QLineEdit* mailTxtField_ = nullptr;
  QLineEdit* nickNameTxtField_ = nullptr;
  QLineEdit* psdTextField_ = nullptr;
  QLineEdit* verificationCodeTxtField_ = nullptr;
  QLineEdit* invitationTextField_ = nullptr;
  QLabel* nameImg_ = nullptr;
  QLabel* nickNameImg_ = nullptr;
  QLabel* psdImg_ = nullptr;
  QLabel* verificationCodeImg_ = nullptr;
  QLabel* invitationImg_ = nullptr;
  QPushButton* mailClearBtn_ = nullptr;
  QPushButton* nickNameCancelBtn_ = nullptr;
  QPushButton* psdCancelBtn_ = nullptr;
  QPushButton* verificationCodeCancelBtn_ = nullptr;
  QPushButton* invitationCancelBtn_ = nullptr;
  QWidget* contentView_ = nullptr;
  QPushButton* registerBtnClick_ = nullptr;
  QPushButton* sendCodeBtn_ = nullptr;
  QLabel* verificationCodeBg_ = nullptr;
  QLabel* sendCodeLab_ = nullptr;
  QLabel* resendCodeLab_ = nullptr;
  QPushButton* chooseServerBtn_ = nullptr;
  QLabel* chooseServerImg_ = nullptr;
  QLabel* userProtocalText_ = nullptr;
  QPushButton* userProtocalBtn_ = nullptr;
  QLabel* labelMailError_ = nullptr;
  QLabel* labelNickError_ = nullptr;
  QLabel* labelPwdError_ = nullptr;
};
