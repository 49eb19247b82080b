#pragma once

#include <QObject>
#include <optional>

#include "core/api/URLConnection.h"
#include "platform/Scheduler.h"

// The live-start reminder poll: every 600 s, for a signed-in user who allows reminders, asks the
// service for hosts that have started their shows (ACID 1010) and, while the application is in
// the foreground, shows them in one alert "开播提醒". Made and started once at launch.
class HixPushNotification : public QObject, public CommonURLConnectionDelegate {
  Q_OBJECT
 public:
  static constexpr qint64 kIntervalMs = 600000;

  HixPushNotification();
  ~HixPushNotification() override;

  void askKavuno();
  bool allowNotification();
  void requestActivityInfo();
  void didFinishLoadingData(const std::optional<QByteArray>& data) override;
  void ApplicationWillEnterBackround();
  void ApplicationWillEnterForeground();

  bool isForeground() const { return isForeground_; }
  CommonURLConnection* connection() const { return connection_; }
  // The reminder text of a reply's "messageList" (tests and the alert).
  static QString reminderText(const QVariantList& messageList);

 private:
  CommonURLConnection* connection_;
  bool isForeground_ = false;
  platform::TimerId timer_ = 0;
};
