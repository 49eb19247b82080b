/*
 * Holds the request layer's shared network state: a replaceable reachability answer, one
 * process-wide access manager, and a per-reply length limit recorded as a property on the reply.
 */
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
  // Built on the first call made without a provider and kept for the rest of the process.
  static platform::Reachability probe(QStringLiteral("www.baidu.com"));
  return probe.isReachable();
}

void setHasNetworkProvider(std::function<bool()> fn) { provider() = std::move(fn); }

QNetworkAccessManager& manager() {
  static QNetworkAccessManager* nam = new QNetworkAccessManager();  // lives for the process
  return *nam;
}

namespace {
constexpr const char* kTooLong = "kavunoReplyTooLong";
}  // namespace

void limitReplyLength(QNetworkReply* reply) {
  QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                   [reply](qint64 received, qint64) {
                     // The property makes the abort happen only once. For example, 67,108,865
                     // bytes received trips it, while 67,108,864 bytes does not.
                     if (received <= kLongestReplyBytes || reply->property(kTooLong).toBool())
                       return;
                     reply->setProperty(kTooLong, true);
                     reply->abort();
                   });
}

bool replyTooLong(const QNetworkReply* reply) { return reply->property(kTooLong).toBool(); }

QString replyTooLongText() {
  // With the 64 MB limit this reads "reply longer than 64 MB".
  return QStringLiteral("reply longer than %1 MB").arg(kLongestReplyBytes / (1024 * 1024));
}

}  // namespace AppNetwork
