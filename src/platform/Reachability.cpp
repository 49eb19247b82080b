/*
 * Answers network status from QNetworkInformation, or from a process-wide fake value once tests
 * set one. A started Reachability records its last status, joins a static list and listens to
 * reachabilityChanged. checkForChange posts on the default NotificationCenter only when the status
 * differs from the recorded one. setFakeStatus walks the list so that fake changes reach started
 * instances just as real ones do.
 */
#include "platform/Reachability.h"

#include <QNetworkInformation>
#include <QPointer>
#include <QVariantMap>
#include <vector>

#include "platform/NotificationCenter.h"

namespace platform {

namespace {
// Empty means use the system answer; shared by every instance.
std::optional<NetworkStatus>& fakeStatus() {
  static std::optional<NetworkStatus> status;
  return status;
}

// Started notifiers, told when the fake answer changes.
std::vector<QPointer<Reachability>>& notifiers() {
  static std::vector<QPointer<Reachability>> list;
  return list;
}

// The backend load is tried once. If it fails, instance() stays null and later calls do not retry.
QNetworkInformation* systemInformation() {
  static bool tried = false;
  if (!tried) {
    tried = true;
    QNetworkInformation::loadDefaultBackend();
  }
  return QNetworkInformation::instance();
}

NetworkStatus systemStatus() {
  QNetworkInformation* info = systemInformation();
  if (!info) return ReachableViaWiFi;  // no way to tell: assume the network is there
  switch (info->reachability()) {
    case QNetworkInformation::Reachability::Disconnected:
      return NotReachable;
    case QNetworkInformation::Reachability::Local:
    case QNetworkInformation::Reachability::Site:
    case QNetworkInformation::Reachability::Online:
    // Every state but Disconnected, Unknown included, maps to Wi-Fi; this code never returns
    // ReachableViaWWAN.
    case QNetworkInformation::Reachability::Unknown:
      return ReachableViaWiFi;
  }
  return ReachableViaWiFi;
}
}  // namespace

Reachability::Reachability(const QString& hostName, QObject* parent)
    : QObject(parent), host_(hostName) {}

Reachability::~Reachability() { stopNotifier(); }

NetworkStatus Reachability::currentReachabilityStatus() const {
  if (fakeStatus()) return *fakeStatus();
  return systemStatus();
}

bool Reachability::startNotifier() {
  // Starting twice neither adds a second list entry nor a second connection.
  if (notifying_) return true;
  notifying_ = true;
  // Sets the baseline, so the first post comes only on a real change.
  lastStatus_ = currentReachabilityStatus();
  notifiers().push_back(this);
  if (QNetworkInformation* info = systemInformation())
    connect(info, &QNetworkInformation::reachabilityChanged, this, &Reachability::checkForChange);
  return true;
}

void Reachability::stopNotifier() {
  if (!notifying_) return;
  notifying_ = false;
  // Uses instance() rather than systemInformation(), so stopping never triggers a backend load.
  if (QNetworkInformation* info = QNetworkInformation::instance())
    disconnect(info, nullptr, this, nullptr);
  // Also prunes entries whose Reachability has been destroyed.
  std::erase_if(notifiers(),
                [this](const QPointer<Reachability>& r) { return r.isNull() || r.data() == this; });
}

void Reachability::checkForChange() {
  const NetworkStatus status = currentReachabilityStatus();
  // A stopped instance neither posts nor updates lastStatus_.
  if (!notifying_ || status == lastStatus_) return;
  lastStatus_ = status;
  NotificationCenter::defaultCenter().post(
      QString::fromLatin1(kNetworkReachabilityChangedNotification),
      QVariant::fromValue<QObject*>(this), QVariantMap{{QStringLiteral("status"), int(status)}});
}

void Reachability::setFakeStatus(std::optional<NetworkStatus> status) {
  fakeStatus() = status;
  const auto list = notifiers();  // a callback may start or stop notifiers
  for (const auto& r : list)
    if (r) r->checkForChange();
}

}  // namespace platform
