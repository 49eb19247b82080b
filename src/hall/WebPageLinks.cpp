#include "hall/WebPageLinks.h"

#include <QStringList>
#include <QUrlQuery>

#include "core/api/AppInfo.h"
#include "core/api/HixProtocolHelper.h"
#include "core/api/ServerConfig.h"
#include "core/model/GlobalData.h"
#include "core/model/StringCommon.h"
#include "platform/Value.h"

namespace WebPageLinks {

namespace {

QString encoded(const QString& value) {
  return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QStringList pathComponents(const QUrl& url) {
  QStringList parts = url.path(QUrl::FullyDecoded).split('/', Qt::SkipEmptyParts);
  return parts;
}

}  // namespace

QString userQuery(bool withSession) {
  const QVariantMap record = GlobalData::sharedInstance()->getUserInfo();
  const QVariant uid = record.value("uid");
  // A uid that is neither a number nor a text reads as no uid.
  QString userId = QStringLiteral("-1");
  if (Value::isNumber(uid) || Value::isString(uid)) userId = QString::number(Value::intValue(uid));
  const QVariant session = record.value("sessionId");
  const QString sessionId =
      withSession && Value::isString(session) ? session.toString() : QString();
  return "userId=" + encoded(userId) + "&sessionId=" + encoded(sessionId) +
         "&roomId=" + "&fromType=" + encoded(QString::fromLatin1(HixProtocolHelper::kClientType)) +
         "&v=" + encoded(AppInfo::bundleShortVersion());
}

bool isServiceHost(const QUrl& url) {
  const QString host = url.host().toLower();
  if (host.isEmpty()) return false;
  const QStringList bases = {ServerConfig::apiBase(),       ServerConfig::loginBase(),
                             ServerConfig::fruitBase(),     ServerConfig::mallBase(),
                             ServerConfig::playerAddress(), ServerConfig::serviceBase()};
  for (const QString& base : bases) {
    if (base.isEmpty()) continue;
    if (QUrl(base).host().toLower() == host) return true;
  }
  return false;
}

QString pageAddress(const QString& webUrl) {
  const QUrl url(webUrl);
  const QString separator = webUrl.contains('?') ? QStringLiteral("&") : QStringLiteral("?");
  return webUrl + separator + userQuery(isServiceHost(url));
}

QString mallAddress(int type) {
  QString path;
  if (type == 0)
    path = QStringLiteral("/mall/vip");
  else if (type == 1)
    path = QStringLiteral("/mall/carList");
  else
    return QString();
  const QVariant wxUrl = GlobalData::sharedInstance()->getUserInfo().value("wxUrl");
  QString base = ServerConfig::mallBase();
  if (Value::isString(wxUrl) && !StringCommon::isEmpty(wxUrl)) base = wxUrl.toString().trimmed();
  while (base.endsWith('/')) base.chop(1);
  return base + path + "?" + userQuery(isServiceHost(QUrl(base)));
}

QString lastComponent(const QUrl& url) {
  const QStringList parts = pathComponents(url);
  return parts.isEmpty() ? QString() : parts.last();
}

QString componentBeforeLast(const QUrl& url) {
  const QStringList parts = pathComponents(url);
  return parts.size() < 2 ? QString() : parts.at(parts.size() - 2);
}

}  // namespace WebPageLinks
