#pragma once

#include <QVariantMap>

#include "core/screens/PlaceholderScreen.h"
#include "platform/NotificationCenter.h"

// The live hall: a placeholder until its subsystem is built. It already keeps the push that
// launched the application ("RemoteNotificationFirst") for its all-hosts tab.
class LiveHallViewController : public PlaceholderScreenOf<KAVHttpViewController> {
 public:
  explicit LiveHallViewController(QWidget* parent = nullptr)
      : PlaceholderScreenOf<KAVHttpViewController>("LiveHallViewController",
                                                   QString::fromUtf8("直播大厅"), parent) {
    platform::NotificationCenter::defaultCenter().addObserver(
        this, "RemoteNotificationFirst",
        [this](const platform::Notification& n) { launchPushPayload_ = n.object.toMap(); });
  }
  ~LiveHallViewController() override {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
  }
  QVariantMap launchPushPayload() const { return launchPushPayload_; }

 private:
  QVariantMap launchPushPayload_;
};
