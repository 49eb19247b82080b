/*
 * Builds the translucent bottom bar shown to guests and turns each of its three button taps into a
 * posted notification for whoever observes it. The constructor sizes the bar to the screen width
 * and lays the buttons out from the right edge. initInstance then moves the bar to the bottom of
 * the screen.
 */
#include "account/KAVRegisterFloatView.h"

#include <QPainter>
#include <QPushButton>

#include "account/AccountUi.h"
#include "account/Notifications.h"
#include "platform/DeviceProfile.h"
#include "platform/NotificationCenter.h"

KAVRegisterFloatView::KAVRegisterFloatView(QWidget* parent) : QWidget(parent) {
  setObjectName("KAVRegisterFloatView");
  // Width comes from the device screen, not the parent, so the button positions below are measured
  // against the full screen width.
  resize(platform::DeviceProfile::current().screenSize.width(), kHeight);
  AccountUi::label(this, QString::fromUtf8("登录后可以和主播互动哦"), QRect(12, 0, 170, kHeight),
                   13, Qt::white);
  loginBtn_ = new QPushButton(QString::fromUtf8("登录"), this);
  loginBtn_->setStyleSheet(
      "QPushButton { color: #d31f1e; background: white; border: none; border-radius: 15px;"
      " font-size: 14px; }");
  loginBtn_->setCursor(Qt::PointingHandCursor);
  qqBtn_ = AccountUi::imageButton(this, "kav_login_qq", QRect(0, 0, 34, 34));
  weChatBtn_ = AccountUi::imageButton(this, "kav_login_weixin", QRect(0, 0, 34, 34));
  connect(loginBtn_, &QPushButton::clicked, this, [this] { floatLoginClick(); });
  connect(qqBtn_, &QPushButton::clicked, this, [this] { floatQQClick(); });
  connect(weChatBtn_, &QPushButton::clicked, this, [this] { floatWeChatClick(); });
  const int w = width();
  // Buttons are anchored to the right edge; with a 375-point width the login button starts at 199,
  // QQ at 283 and WeChat at 325.
  loginBtn_->setGeometry(w - 176, 12, 76, 30);
  qqBtn_->setGeometry(w - 92, 10, 34, 34);
  weChatBtn_->setGeometry(w - 50, 10, 34, 34);
}

void KAVRegisterFloatView::initInstance() {
  isRegisterViewShow_ = false;
  const QSize screen = platform::DeviceProfile::current().screenSize;
  // The application frame leaves out the 20-point status bar.
  const int frameHeight = screen.height() - 20;
  // The top works out to screen height minus 55; for a 667-point screen that is 612, so the bar's
  // bottom meets the screen's bottom.
  setGeometry(0, frameHeight + 20 - kHeight, screen.width(), height());
}

void KAVRegisterFloatView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0, 0, 0, 180));
}

void KAVRegisterFloatView::floatLoginClick() {
  platform::NotificationCenter::defaultCenter().post(AccountNotifications::kGoLogin);
}

void KAVRegisterFloatView::floatQQClick() {
  platform::NotificationCenter::defaultCenter().post(AccountNotifications::kGoQQLogin);
}

void KAVRegisterFloatView::floatWeChatClick() {
  platform::NotificationCenter::defaultCenter().post(AccountNotifications::kGoWeChatLogin);
}
