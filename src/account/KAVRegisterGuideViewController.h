#pragma once

#include <QPointer>

#include "platform/ViewController.h"

class QLabel;
class QPushButton;
class LoginViewController;

// The first screen of a device without a login: account login, mobile registration, QQ and
// WeChat login, and a way to look around without logging in. A login or registration that
// succeeds from here ("INITLIVEHALL"), or looking around, brings up the side drawer with the
// hall.
class KAVRegisterGuideViewController : public platform::ViewController {
  Q_OBJECT
 public:
  explicit KAVRegisterGuideViewController(QWidget* parent = nullptr);
  ~KAVRegisterGuideViewController() override;

  void gotoLogin();
  void gotoMobileLogin();
  void QQBtnClick();
  void WeChatBtnClick();
  void takeLookBtnClick();
  void initLiveHall();

  QPushButton* gotoLoginBtn() const { return gotoLoginBtn_; }
  QPushButton* mobileRegisterBtn() const { return mobileBtn_; }
  QPushButton* goQQLogin() const { return goQQLogin_; }
  QPushButton* goWeChatLogin() const { return goWeChatLogin_; }
  QPushButton* takeLookBtn() const { return takeLookBtn_; }
  QWidget* statusBarView() const { return statusBarView_; }
  LoginViewController* loginViewController() const { return loginViewController_; }

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void layoutGuide();
  void presentInNavigation(platform::ViewController* screen);

  QWidget* statusBarView_ = nullptr;
  QWidget* guideBgView_ = nullptr;
  QLabel* guideIconImg_ = nullptr;
  QLabel* guideIconNameLab_ = nullptr;
  QPushButton* gotoLoginBtn_ = nullptr;
  QPushButton* mobileBtn_ = nullptr;
  QPushButton* goQQLogin_ = nullptr;
  QPushButton* goWeChatLogin_ = nullptr;
  QPushButton* takeLookBtn_ = nullptr;
  // The hidden login screen that runs a WeChat login started here.
  QPointer<LoginViewController> loginViewController_;
};
