#pragma once

#include <QPointer>

#include "core/screens/KAVHttpViewController.h"

#include "core/widgets/DialogView.h"
class MyCountDownButton;
class QLabel;
class QLineEdit;
class QPushButton;

// The reward pop-up after a binding: a short text and a confirm button that runs the block.
class BindPhoneNumberAlertView : public QWidget {
  Q_OBJECT
 public:
  static BindPhoneNumberAlertView* initInstance();
  std::function<void()> bindPhoneNumberConfirmBlock;
  void confirmAction();
  QPushButton* confirmButton() const { return confirm_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  BindPhoneNumberAlertView();
  QPushButton* confirm_ = nullptr;
};

// Binds a mobile number to the account: the number, an SMS code from the send-code button, and
// action 2171. Success tells profile editing the number ("NotificationHaveBindedPhoneNumber"),
// claims the binding mission's reward (action 1038) and shows the reward pop-up; for a QQ or
// WeChat user its confirm continues to the set-password screen. Always presented in its own
// navigation controller; back closes the flow.
class BindPhoneNumberController : public KAVHttpViewController {
  Q_OBJECT
 public:
  static constexpr int kBindMissionId = 6;

  explicit BindPhoneNumberController(QWidget* parent = nullptr);
  ~BindPhoneNumberController() override;

  void bindPhoneNumberAction();
  bool isInputCorreted();
  void bindPhoneNumberRequest();
  void receiveCoin();
  void leftButtonItemClicked() override;

  QLineEdit* phoneNumberTextField() const { return phoneNumberTextField_; }
  QLineEdit* verificationCode() const { return verificationCode_; }
  MyCountDownButton* sendVerificationBtn() const { return sendVerificationBtn_; }
  QPushButton* bindButton() const { return bindButton_; }
  BindPhoneNumberAlertView* bindPhoneNumberAlertView() const { return alertView_; }
  DialogView* dialogView() const { return dialog_; }

 protected:
  void viewDidLoad() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void bound(const QString& number);
  void layoutFields();

  QLineEdit* phoneNumberTextField_ = nullptr;
  QLineEdit* verificationCode_ = nullptr;
  QLabel* phoneNumberBackground_ = nullptr;
  QLabel* verificationCodeBackground_ = nullptr;
  MyCountDownButton* sendVerificationBtn_ = nullptr;
  QPushButton* bindButton_ = nullptr;
  QPointer<BindPhoneNumberAlertView> alertView_;
  QPointer<DialogView> dialog_;
};
