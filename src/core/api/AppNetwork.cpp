#include "core/api/AppNetwork.h"

#include "platform/Reachability.h"

namespace AppNetwork {

namespace {
std::function<bool()>& provider() {
  static std::function<bool()> fn;
  return fn;
}
}  // namespace

bool hasNetwork() {
  if (provider()) return provider()();
  static platform::Reachability probe(QStringLiteral("www.baidu.com"));
  return probe.isReachable();
}

void setHasNetworkProvider(std::function<bool()> fn) { provider() = std::move(fn); }

QNetworkAccessManager& manager() {
  static QNetworkAccessManager* nam = new QNetworkAccessManager();  // lives for the process
  return *nam;
}

}  // namespace AppNetwork
