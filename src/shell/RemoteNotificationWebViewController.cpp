/*
 * Lets this web page follow pushes the user opens while the application is inactive or in the
 * background. Once the view has loaded it observes that notification, and each payload whose type
 * is "activity" replaces the page's address and title and then loads it. The destructor removes
 * the observer so the callback cannot outlive the page.
 */
#include "shell/RemoteNotificationWebViewController.h"

#include "platform/NotificationCenter.h"
#include "shell/Notifications.h"

RemoteNotificationWebViewController::RemoteNotificationWebViewController(QWidget* parent)
    : KAVWebViewController(parent) {}

RemoteNotificationWebViewController::~RemoteNotificationWebViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void RemoteNotificationWebViewController::viewDidLoad() {
  KAVWebViewController::viewDidLoad();
  platform::NotificationCenter::defaultCenter().addObserver(
      this, ShellNotifications::kRemoteNotificationFromBackground,
      [this](const platform::Notification& n) { receivedRomoteNotification(n.object.toMap()); });
}

void RemoteNotificationWebViewController::receivedRomoteNotification(const QVariantMap& payload) {
  // Other types are ignored. A notification object that is not a map gives an empty map here, so
  // it is ignored too.
  if (payload.value("type").toString() != "activity") return;
  setWebUrl(payload.value("url").toString());
  setWebTitle(payload.value("title").toString());
  loadUrl();
}
