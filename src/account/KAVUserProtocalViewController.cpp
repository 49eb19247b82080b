/*
 * Shows the user agreement page in a web view under a red navigation bar that has its own title
 * and back button. viewDidLoad creates the web view at the screen's size, builds the bar items,
 * then loads agreementUrl(). resizeEvent keeps the web view filling the screen. goBack pops this
 * screen and, when its navigation controller was itself presented, dismisses that as well.
 */
#include "account/KAVUserProtocalViewController.h"

#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include "account/AccountUi.h"
#include "core/api/ServerConfig.h"
#include "platform/Label.h"
#include "platform/NavigationController.h"
#include "platform/WebView.h"

KAVUserProtocalViewController::KAVUserProtocalViewController(QWidget* parent)
    : BaseViewController(parent) {
  setObjectName("KAVUserProtocalViewController");
}

QUrl KAVUserProtocalViewController::agreementUrl() {
  // The fixed path is appended straight to the static host string, so the path's leading slash is
  // the only separator between them.
  return QUrl(ServerConfig::staticHost() + QStringLiteral("/hix/notice/agreement.html"));
}

void KAVUserProtocalViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  userProtocalWebView_ = new platform::WebView(this);
  // Sized once here; resizeEvent keeps it matching every later size change.
  userProtocalWebView_->setGeometry(rect());
  initializationView();
  loadString();
}

void KAVUserProtocalViewController::resizeEvent(QResizeEvent* event) {
  BaseViewController::resizeEvent(event);
  // Guarded because a resize can arrive before viewDidLoad has created the web view.
  if (userProtocalWebView_) userProtocalWebView_->setGeometry(rect());
}

void KAVUserProtocalViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(true);
  Q_UNUSED(animated);
  if (platform::NavigationController* nav = navigationController()) {
    nav->setNavigationBarHidden(false);
    nav->navigationBar()->setBackgroundColor(hexStringToColor("#d31f1e"));
  }
}

void KAVUserProtocalViewController::initializationView() {
  auto* title = new platform::Label(QString::fromUtf8("蔚翎直播软件许可及用户协议"));
  title->setFixedSize(240, 20);
  title->setAlignment(Qt::AlignCenter);
  title->setStyleSheet("QLabel { color: white; font-size: 18px; background: transparent; }");
  navigationItem()->setTitleView(title);
  auto* back = AccountUi::imageButton(nullptr, "kav_main_back", QRect(0, 0, 30, 30));
  connect(back, &QPushButton::clicked, this, [this] { goBack(); });
  navigationItem()->setLeftItem(back);
}

void KAVUserProtocalViewController::loadString() { userProtocalWebView_->loadURL(agreementUrl()); }

void KAVUserProtocalViewController::goBack() {
  platform::NavigationController* nav = navigationController();
  // Without a navigation controller there is nothing to pop or dismiss, so the button does
  // nothing.
  if (!nav) return;
  nav->popViewController(true);
  // The registration flow that showed the page is presented: it closes too.
  if (nav->presentingViewController()) nav->dismissViewController(true);
}
