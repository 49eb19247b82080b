#pragma once

#include "account/WeakDelegate.h"

#include <QPointer>
#include <QVariant>
#include <QVariantMap>

#include "account/KAVServerViewController.h"
#include "account/LoginDelegates.h"
#include "account/UserLoginTool.h"
#include "core/screens/KAVHttpViewController.h"
#include "core/services/OutsideServices.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

// The login screen: an account name or a mobile number with a password (actions 1002 and
// 2174), WeChat and Weibo sign-in (action 1040 after the WeChat exchange), the QQ screen and
// registration. A successful login runs the completion sequence: the record is written, the
// push tag and alias are set, the zone, attention, mission and task notifications go out, the
// room state is filled, the callers are told, the screen leaves and "INITLIVEHALL" is posted.
//
// Opened presented in a navigation controller (the usual form), pushed after an expired
// session (type_sessionId 401), or never shown at all for a WeChat login started elsewhere.
class LoginViewController : public KAVHttpViewController,
                            public KAVServerDelegate,
                            public UserLoginToolDelegate,
                            public WeiboResponseReceiver {
  Q_OBJECT
 public:
  static constexpr int kUserNameMode = 100;
  static constexpr int kMobileMode = 200;
  static constexpr int kSessionExpired = 401;

  explicit LoginViewController(QWidget* parent = nullptr);
  ~LoginViewController() override;

  // ---- what callers set ----
  void setIsChooseSVREnabled(bool enabled);
  bool isChooseSVREnabled() const { return isChooseSVREnabled_; }
  void setKindOfLogin(int kind) { kindOfLogin_ = kind; }
  int kindOfLogin() const { return kindOfLogin_; }
  void setType_sessionId(int type) { type_sessionId_ = type; }
  int type_sessionId() const { return type_sessionId_; }
  // Held weakly: a delegate that is a QObject and has gone is not told.
  void setDelegate(LoginViewControllerDelegate* delegate);
  LoginViewControllerDelegate* delegate() const;
  void setLoginSuccessDelegate(LoginSuccessDelegate* delegate);
  LoginSuccessDelegate* loginSuccessDelegate() const;
  void setPresentViewController(const QString& name) { presentViewController_ = name; }
  QString presentViewControllerName() const { return presentViewController_; }

  // ---- actions ----
  void LoginBtnClick();
  void goBack();
  void gotoRegister();
  void goRegister() { gotoRegister(); }
  void switchLoginBtnClick();
  void cancelBtnClick();
  void psdClearBtn();
  void chooseServerBtn();
  void QQBtnClick();
  void weixinBtnClick();
  void xinLangBtnClick();

  // ---- zone chooser ----
  void moodButtonClick(KAVServerViewController* chooser) override;
  void selelctButtonClicked(KAVServerViewController* chooser) override;

  // ---- social login ----
  void thirdPartyLoginSuccsessWithThirdInfoDictLoginType(const QVariantMap& info,
                                                         const QString& loginType) override;
  void loginWithToken(const QString& regTerm);
  QVariantMap& dictThirdPartyLoginInfo();
  bool hasDictThirdPartyLoginInfo() const { return dictThirdPartyLoginInfo_.has_value(); }
  void didReceiveWeiboResponse(const QVariantMap& response) override;

  static bool mobileNumberVerification(const QString& text);
  static QStringList getTagsWithString(const QString& text);

  // "INITLIVEHALL": the drawer root, once.
  void initLiveHall();

  // ---- replies ----
  void didFinishLoadingData(const std::optional<QByteArray>& data) override;
  void didFailWithError(const QString& error) override;

  // ---- state, for callers and tests ----
  int orgZoneId() const { return orgZoneId_; }
  int curZoneId() const { return curZoneId_; }
  int switchTag() const { return switchTag_; }
  int requestAcid() const { return requestAcid_; }
  KAVServerViewController* serverVC() const { return serverVC_; }
  QLineEdit* mailTextField() const { return mailTextField_; }
  QLineEdit* psdTextField() const { return psdTextField_; }
  QPushButton* loginBtn() const { return loginBtn_; }
  QPushButton* chooseServerButton() const { return chooseServerBtn_; }
  QPushButton* cancelButton() const { return cancelBtn_; }
  QPushButton* psdCancelButton() const { return psdCancelBtn_; }
  QPushButton* qqButton() const { return qqBtn_; }
  QPushButton* weixinButton() const { return weixinBtn_; }
  QPushButton* weiboButton() const { return weiboBtn_; }
  QLabel* switchLoginLab() const { return switchLoginLab_; }

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void layoutScrollView();
  void handleLoginReply(const QVariantMap& reply);
  void loginCompletion(const QVariantMap& reply);
  void showLoginAlert(const QString& message);
  void changeServerBg();
  void closeServerChooser(int zone);
  void fieldBeganEditing(QLineEdit* field);
  void fieldEndedEditing(QLineEdit* field);

  bool isChooseSVREnabled_ = true;
  int kindOfLogin_ = 0;
  int type_sessionId_ = 0;
  WeakDelegate<LoginViewControllerDelegate> delegate_;
  WeakDelegate<LoginSuccessDelegate> loginSuccessDelegate_;
  QString presentViewController_;

  int orgZoneId_ = 1;
  int curZoneId_ = 0;
  int switchTag_ = 0;
  int requestAcid_ = 0;
  QString imei_;
  QString mobileSn_;
  std::optional<QVariantMap> dictThirdPartyLoginInfo_;
  QPointer<KAVServerViewController> serverVC_;

  QScrollArea* loginScrollView_ = nullptr;
  QWidget* page_ = nullptr;
  QLineEdit* mailTextField_ = nullptr;
  QLineEdit* psdTextField_ = nullptr;
  QPushButton* loginBtn_ = nullptr;
  QPushButton* cancelBtn_ = nullptr;
  QPushButton* psdCancelBtn_ = nullptr;
  QLabel* inputImg_ = nullptr;
  QLabel* psdImg_ = nullptr;
  QPushButton* chooseServerBtn_ = nullptr;
  QLabel* chooseServerImg_ = nullptr;
  QLabel* switchLoginLab_ = nullptr;
  QLabel* changeLoginImg_ = nullptr;
  QPushButton* switchLoginBtnClick_ = nullptr;
  QPushButton* glodenBeanBtn_ = nullptr;
  QPushButton* qqBtn_ = nullptr;
  QPushButton* weixinBtn_ = nullptr;
  QPushButton* weiboBtn_ = nullptr;
};
