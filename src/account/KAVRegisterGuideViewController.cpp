/*
 * Shows the logged-out landing screen over a red gradient and routes each choice to another
 * screen. Account login, mobile registration and QQ login are each presented wrapped in a fresh
 * navigation controller. WeChat login runs through a login controller that is created but never
 * shown, held in a guarded pointer. Looking around, and any "INITLIVEHALL" notification received
 * after the view loads, both end in AccountLinks::initLiveHall. Layout is recomputed from the
 * current size on every resize.
 */
#include "account/KAVRegisterGuideViewController.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>

#include "account/AccountLinks.h"
#include "account/AccountUi.h"
#include "account/KAVQQLoginViewController.h"
#include "account/LoginViewController.h"
#include "account/Notifications.h"
#include "account/RegisterViewController.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"

namespace {
QString U(const char* s) { return QString::fromUtf8(s); }

// Both styles share one rounded 44-high shape: filled gives red text on white, otherwise white
// text with a white outline on a transparent background.
QPushButton* outlinedButton(QWidget* parent, const QString& title, bool filled) {
  auto* button = new QPushButton(title, parent);
  button->setCursor(Qt::PointingHandCursor);
  button->setStyleSheet(
      filled ? "QPushButton { color: #d31f1e; background: white; border: none;"
               " border-radius: 22px; font-size: 16px; }"
             : "QPushButton { color: white; background: transparent; border: 1px solid white;"
               " border-radius: 22px; font-size: 16px; }");
  return button;
}
}  // namespace

KAVRegisterGuideViewController::KAVRegisterGuideViewController(QWidget* parent)
    : platform::ViewController(parent) {
  setObjectName("KAVRegisterGuideViewController");
}

KAVRegisterGuideViewController::~KAVRegisterGuideViewController() {
  // The observer lambda captures this, so it has to be removed before the object goes away or a
  // later notification would reach a destroyed screen.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  // The hidden login controller is created without a parent, so nothing else deletes it.
  if (loginViewController_) loginViewController_->deleteLater();
}

void KAVRegisterGuideViewController::viewDidLoad() {
  platform::ViewController::viewDidLoad();
  platform::NotificationCenter::defaultCenter().addObserver(
      this, AccountNotifications::kInitLiveHall,
      [this](const platform::Notification&) { initLiveHall(); });
  statusBarView_ = new QWidget(this);
  statusBarView_->setStyleSheet("background: #b81a19;");
  guideBgView_ = new QWidget(this);
  // The full-size background layer lets mouse events pass through to whatever lies under it.
  guideBgView_->setAttribute(Qt::WA_TransparentForMouseEvents);
  guideIconImg_ = AccountUi::imageView(this, "kav_guideLumora_icon", QRect(0, 0, 96, 96));
  guideIconNameLab_ =
      AccountUi::label(this, U("望岚秀场"), QRect(), 26, Qt::white, Qt::AlignCenter);
  gotoLoginBtn_ = outlinedButton(this, U("使用望岚账号登录"), true);
  mobileBtn_ = outlinedButton(this, U("手机号注册"), false);
  goQQLogin_ = AccountUi::imageButton(this, "kav_login_qq", QRect(0, 0, 48, 48));
  goWeChatLogin_ = AccountUi::imageButton(this, "kav_login_weixin", QRect(0, 0, 48, 48));
  takeLookBtn_ = new QPushButton(U("随便看看 >"), this);
  takeLookBtn_->setFlat(true);
  takeLookBtn_->setCursor(Qt::PointingHandCursor);
  takeLookBtn_->setStyleSheet(
      "QPushButton { color: white; background: transparent; border: none; font-size: 14px; }");
  connect(gotoLoginBtn_, &QPushButton::clicked, this, [this] { gotoLogin(); });
  connect(mobileBtn_, &QPushButton::clicked, this, [this] { gotoMobileLogin(); });
  connect(goQQLogin_, &QPushButton::clicked, this, [this] { QQBtnClick(); });
  connect(goWeChatLogin_, &QPushButton::clicked, this, [this] { WeChatBtnClick(); });
  connect(takeLookBtn_, &QPushButton::clicked, this, [this] { takeLookBtnClick(); });
  layoutGuide();
}

void KAVRegisterGuideViewController::layoutGuide() {
  // Resize events can arrive before viewDidLoad has created the widgets; until then there is
  // nothing to place.
  if (!gotoLoginBtn_) return;
  const int w = width(), h = height();
  statusBarView_->setGeometry(0, 0, w, 20);
  guideBgView_->setGeometry(rect());
  // Positions are fractions of the current size; on a 375 by 667 view the icon sits at (139, 133),
  // the two wide buttons at y 353 and 413, the social icons at y 483 and the look-around link at y
  // 611.
  guideIconImg_->setGeometry(w / 2 - 48, h / 5, 96, 96);
  guideIconNameLab_->setGeometry(0, h / 5 + 108, w, 36);
  gotoLoginBtn_->setGeometry(w / 2 - 140, h / 2 + 20, 280, 44);
  mobileBtn_->setGeometry(w / 2 - 140, h / 2 + 80, 280, 44);
  goQQLogin_->setGeometry(w / 2 - 72, h / 2 + 150, 48, 48);
  goWeChatLogin_->setGeometry(w / 2 + 24, h / 2 + 150, 48, 48);
  takeLookBtn_->setGeometry(w / 2 - 60, h - 56, 120, 32);
}

void KAVRegisterGuideViewController::resizeEvent(QResizeEvent* event) {
  platform::ViewController::resizeEvent(event);
  layoutGuide();
}

void KAVRegisterGuideViewController::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QLinearGradient g(0, 0, 0, height());
  g.setColorAt(0, QColor(0xe8, 0x3a, 0x35));
  g.setColorAt(1, QColor(0x9a, 0x10, 0x3a));
  p.fillRect(rect(), g);
}

void KAVRegisterGuideViewController::viewWillAppear(bool animated) {
  platform::ViewController::viewWillAppear(animated);
  // The status bar strip is shown and the navigation bar hidden only while this screen is on top;
  // viewWillDisappear undoes both.
  if (statusBarView_) statusBarView_->setVisible(true);
  if (platform::NavigationController* nav = navigationController())
    nav->setNavigationBarHidden(true, animated);
}

void KAVRegisterGuideViewController::viewWillDisappear(bool animated) {
  platform::ViewController::viewWillDisappear(animated);
  if (statusBarView_) statusBarView_->setVisible(false);
  if (platform::NavigationController* nav = navigationController())
    nav->setNavigationBarHidden(false, animated);
}

void KAVRegisterGuideViewController::presentInNavigation(platform::ViewController* screen) {
  presentViewController(new platform::NavigationController(screen), true);
}

void KAVRegisterGuideViewController::gotoLogin() {
  auto* login = new LoginViewController();
  login->setKindOfLogin(LoginViewController::kUserNameMode);
  presentInNavigation(login);
}

void KAVRegisterGuideViewController::gotoMobileLogin() {
  auto* reg = new RegisterViewController();
  reg->setKindOfLogin(RegisterViewController::kFromGuide);
  presentInNavigation(reg);
}

void KAVRegisterGuideViewController::QQBtnClick() {
  auto* qq = new KAVQQLoginViewController();
  qq->setFloatQQtype(1);
  presentInNavigation(qq);
}

void KAVRegisterGuideViewController::WeChatBtnClick() {
  // A second tap replaces the earlier hidden controller rather than leaving it alive beside the
  // new one.
  if (loginViewController_) loginViewController_->deleteLater();
  loginViewController_ = new LoginViewController();
  // The controller is never presented; it only drives the WeChat flow, and the member keeps it
  // alive until the next tap or until this screen is destroyed.
  loginViewController_->weixinBtnClick();
}

void KAVRegisterGuideViewController::takeLookBtnClick() { initLiveHall(); }

void KAVRegisterGuideViewController::initLiveHall() { AccountLinks::initLiveHall(); }
