#pragma once

#include <QVariantMap>

#include "hall/KAVWebViewController.h"

// The web page an "activity" push opens; while shown, a further "activity" push loads its page.
class RemoteNotificationWebViewController : public KAVWebViewController {
 public:
  explicit RemoteNotificationWebViewController(QWidget* parent = nullptr);
  ~RemoteNotificationWebViewController() override;
  void receivedRomoteNotification(const QVariantMap& payload);

 protected:
  void viewDidLoad() override;
};
