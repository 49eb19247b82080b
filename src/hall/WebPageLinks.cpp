/*
 * Builds the addresses the program opens in its web views, each with a query naming the logged-in
 * user; the session id is added only when the host is one of the service's own. The login record
 * from GlobalData supplies uid, sessionId and wxUrl, and ServerConfig supplies the known bases.
 * The path helpers split a requested address into decoded components. showLoadFailure replaces a
 * failed page with a local escaped message on the next event-loop turn.
 */
#include "hall/WebPageLinks.h"

#include <QDir>
#include <QPointer>
#include <QTimer>
#include <QStringList>
#include <QUrlQuery>

#include "core/api/AppInfo.h"
#include "core/api/HixProtocolHelper.h"
#include "core/api/ServerConfig.h"
#include "core/model/GlobalData.h"
#include "core/model/StringCommon.h"
#include "platform/Escape.h"
#include "platform/Value.h"
#include "platform/WebView.h"

namespace WebPageLinks {

namespace {

QString encoded(const QString& value) {
  // Every byte outside the unreserved set is escaped, so a value holding "&" or "=" becomes %26 or
  // %3D and cannot add parameters of its own.
  return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QStringList pathComponents(const QUrl& url) {
  // Leading, trailing and doubled slashes give empty pieces, which are dropped: "/a//b/" yields
  // ["a", "b"].
  QStringList parts = url.path(QUrl::FullyDecoded).split('/', Qt::SkipEmptyParts);
  return parts;
}

}  // namespace

QString userQuery(bool withSession) {
  const QVariantMap record = GlobalData::sharedInstance()->getUserInfo();
  const QVariant uid = record.value("uid");
  // A uid that is neither a number nor a text reads as no uid.
  QString userId = QStringLiteral("-1");
  if (Value::isNumber(uid) || Value::isString(uid))
    userId = QString::number(Value::longLongValue(uid));
  const QVariant session = record.value("sessionId");
  const QString sessionId =
      withSession && Value::isString(session) ? session.toString() : QString();
  // The roomId key is always present with an empty value.
  return "userId=" + encoded(userId) + "&sessionId=" + encoded(sessionId) +
         "&roomId=" + "&fromType=" + encoded(QString::fromLatin1(HixProtocolHelper::kClientType)) +
         "&v=" + encoded(AppInfo::bundleShortVersion());
}

bool isServiceHost(const QUrl& url) {
  const QString host = url.host().toLower();
  // An address without a host, such as a relative one, is never given the session.
  if (host.isEmpty()) return false;
  QStringList bases = {ServerConfig::apiBase(),       ServerConfig::loginBase(),
                       ServerConfig::fruitBase(),     ServerConfig::mallBase(),
                       ServerConfig::playerAddress(), ServerConfig::serviceBase()};
  // The mall base the service itself gave ("wxUrl" of the record) is one of its hosts too.
  const QVariant wxUrl = GlobalData::sharedInstance()->getUserInfo().value("wxUrl");
  if (Value::isString(wxUrl)) bases << wxUrl.toString().trimmed();
  for (const QString& base : bases) {
    if (base.isEmpty()) continue;
    // Only hosts are compared, so scheme, port and path do not matter; a base written without a
    // scheme parses with an empty host and never matches.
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
  // For "/a/b/c" this is "b"; with fewer than two components it is empty.
  return parts.size() < 2 ? QString() : parts.at(parts.size() - 2);
}

void showLoadFailure(platform::WebView* view, const QString& message) {
  if (!view) return;
  const QString html = QStringLiteral(
                           "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title></title>"
                           "<style>body{margin:0;background:#f2f2f2;color:#666;font-size:16px;"
                           "display:flex;align-items:center;justify-content:center;height:100vh;"
                           "font-family:sans-serif}</style></head><body><p id=\"loadFailure\">") +
                       platform::htmlEscape(message) + QStringLiteral("</p></body></html>");
  // On the next turn, not from inside the engine's own report of the failure.
  QPointer<platform::WebView> target(view);
  // With the view as context, the call is dropped if the view is destroyed first; the QPointer
  // check covers the same case.
  QTimer::singleShot(0, view, [target, html] {
    if (target) target->loadHTMLString(html, QDir::tempPath());
  });
}

}  // namespace WebPageLinks
