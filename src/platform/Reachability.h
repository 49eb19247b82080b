#pragma once

#include <QObject>
#include <QString>
#include <optional>

namespace platform {

// The notification a started Reachability posts on the default NotificationCenter when its status
// changes: object = the Reachability (QObject*), userInfo {"status": int NetworkStatus}.
inline constexpr char kNetworkReachabilityChangedNotification[] =
    "kNetworkReachabilityChangedNotification";

enum NetworkStatus { NotReachable = 0, ReachableViaWiFi = 1, ReachableViaWWAN = 2 };

// Reachability of a probe host. The answer comes from the system's network information (Qt's
// QNetworkInformation when a backend is present): a connected machine counts as reachable through
// Wi-Fi; without a backend the network counts as reachable. Tests override the answer for every
// instance with setFakeStatus(); started notifiers then post the change.
class Reachability : public QObject {
  Q_OBJECT
 public:
  explicit Reachability(const QString& hostName, QObject* parent = nullptr);
  ~Reachability() override;

  QString hostName() const { return host_; }
  NetworkStatus currentReachabilityStatus() const;
  bool isReachable() const { return currentReachabilityStatus() != NotReachable; }

  // Starts posting kNetworkReachabilityChangedNotification (on the main thread) on every change.
  bool startNotifier();
  void stopNotifier();

  // Tests: force the status of every Reachability (nullopt: back to the real answer). Started
  // notifiers post the change at once when the answer differs from their last one.
  static void setFakeStatus(std::optional<NetworkStatus> status);
  static void setReachable(bool reachable) {
    setFakeStatus(reachable ? ReachableViaWiFi : NotReachable);
  }

 private:
  void checkForChange();
  QString host_;
  bool notifying_ = false;
  NetworkStatus lastStatus_ = NotReachable;
};

}  // namespace platform
