#include "shell/RemoteNotificationWebViewController.h"

#include "platform/NotificationCenter.h"

RemoteNotificationWebViewController::RemoteNotificationWebViewController(QWidget* parent)
    : KAVWebViewController(parent) {}

RemoteNotificationWebViewController::~RemoteNotificationWebViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void RemoteNotificationWebViewController::viewDidLoad() {
  KAVWebViewController::viewDidLoad();
  platform::NotificationCenter::defaultCenter().addObserver(
      this, "RemoteNotificationFromBackground",
      [this](const platform::Notification& n) { receivedRomoteNotification(n.object.toMap()); });
}

void RemoteNotificationWebViewController::receivedRomoteNotification(const QVariantMap& payload) {
  if (payload.value("type").toString() != "activity") return;
  setWebUrl(payload.value("url").toString());
  setWebTitle(payload.value("title").toString());
  loadUrl();
}
