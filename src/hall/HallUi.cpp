#include "hall/HallUi.h"

#include <QIcon>
#include <limits>

#include "account/LoginViewController.h"
#include "core/api/ReplyCodes.h"
#include "core/model/GlobalData.h"
#include "core/screens/BaseViewController.h"
#include "hall/AnchorInfo.h"
#include "platform/ImageLoader.h"
#include "platform/Label.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"

namespace HallUi {

QLabel* titleLabel(const QString& text, int width, int height, int fontSize, bool bold) {
  auto* label = new platform::Label(text);
  label->setObjectName("titleLabel");
  label->setAlignment(Qt::AlignCenter);
  label->setStyleSheet(QString("QLabel { color: white; font-size: %1px; %2 background: "
                               "transparent; }")
                           .arg(fontSize)
                           .arg(bold ? "font-weight: bold;" : ""));
  // Wide enough for the whole text, never narrower than the frame asked for.
  label->setFixedSize(qMax(width, label->sizeHint().width() + 4),
                      qMax(height, label->sizeHint().height()));
  return label;
}

QPushButton* barButton(const QString& imageName, const QString& objectName) {
  auto* button = new QPushButton();
  button->setObjectName(objectName);
  button->setFixedSize(30, 30);
  button->setFlat(true);
  button->setCursor(Qt::PointingHandCursor);
  button->setIcon(QIcon(QPixmap::fromImage(platform::imageNamed(imageName))));
  button->setIconSize(QSize(26, 26));
  button->setStyleSheet("QPushButton { border: none; background: transparent; }");
  return button;
}

void tintBar(platform::ViewController* screen) {
  if (!screen) return;
  if (platform::NavigationController* nav = screen->navigationController()) {
    nav->setNavigationBarHidden(false);
    nav->navigationBar()->setBackgroundColor(BaseViewController::hexStringToColor("#d31f1e"));
  }
}

qint64 viewerUid() {
  return HallValues::integer(GlobalData::sharedInstance()->getUserInfo().value("uid"));
}

bool viewerIsGuest() { return viewerUid() < 1; }

QVariant requestUid() {
  const QVariant uid = GlobalData::sharedInstance()->getUserInfo().value("uid");
  if (HallValues::integer(uid) < 1) return -1;
  return uid;
}

bool refusedAsSignedOut(qint64 code) {
  if (code < std::numeric_limits<int>::min() || code > std::numeric_limits<int>::max())
    return false;
  const ReplyCodes::Kind kind = ReplyCodes::classify(int(code));
  return kind == ReplyCodes::Kind::NotLoggedIn || kind == ReplyCodes::Kind::SessionExpired;
}

void presentLogin(platform::ViewController* from) {
  if (!from) return;
  platform::ViewController* screen = platform::ScreenFactory::screenFromNib("LoginViewController");
  if (!screen) screen = new LoginViewController();
  if (auto* login = dynamic_cast<LoginViewController*>(screen)) login->setIsChooseSVREnabled(false);
  from->presentViewController(new platform::NavigationController(screen), true);
}

void closeScreen(platform::ViewController* screen) {
  if (!screen) return;
  platform::NavigationController* nav = screen->navigationController();
  if (nav && nav->viewControllers().size() > 1 && nav->topViewController() == screen) {
    nav->popViewController(true);
  } else if (nav && nav->presentingViewController()) {
    nav->presentingViewController()->dismissViewController(true);
  } else if (screen->presentingViewController()) {
    screen->presentingViewController()->dismissViewController(true);
  }
}

}  // namespace HallUi
