#include "core/api/ServerConfig.h"

#include <QFile>
#include <QUrl>

#include "platform/AppPaths.h"

namespace ServerConfig {

namespace {

QString& testOverride() {
  static QString base;
  return base;
}

QString trimmedBase(QString base) {
  base = base.trimmed();
  while (base.endsWith('/')) base.chop(1);
  return base;
}

}  // namespace

QString serviceBase() {
  if (!testOverride().isEmpty()) return testOverride();
  const QString fromEnv = trimmedBase(qEnvironmentVariable("KAVUNO_SERVICE_BASE"));
  if (!fromEnv.isEmpty()) return fromEnv;
  QFile file(platform::appDataDir() + "/service-base");
  if (file.open(QIODevice::ReadOnly)) return trimmedBase(QString::fromUtf8(file.readLine()));
  return QString();
}

void setServiceBase(const QString& base) { testOverride() = trimmedBase(base); }

QString origin() { return apiBase(); }

QString apiBase() {
  const QString base = serviceBase();
  return base.isEmpty() ? QStringLiteral("http://api.kavuno.com:27") : base;
}

QString loginBase() {
  const QString base = serviceBase();
  return base.isEmpty() ? QStringLiteral("http://login.kavuno.com:27") : base;
}

QString fruitBase() {
  const QString base = serviceBase();
  return base.isEmpty() ? QStringLiteral("http://fruit.kavuno.com:8080") : base;
}

QString mallBase() {
  const QString base = serviceBase();
  return base.isEmpty() ? QStringLiteral("http://mall.kavuno.com") : base;
}

QString staticHost() {
  const QString fromEnv = trimmedBase(qEnvironmentVariable("KAVUNO_STATIC_BASE"));
  if (!fromEnv.isEmpty()) return fromEnv;
  const QString base = serviceBase();
  return base.isEmpty() ? QStringLiteral("http://img.kavuno.com")
                        : base + QStringLiteral("/static");
}

QString giftImageFolder() {
  return staticHost() + QStringLiteral("/hix/images/gift_show_mobile/png/");
}

QString flashVersion() { return QStringLiteral("KAVUNO_NATIVE 1,0,0,0"); }

QString playerAddress() {
  // The static files live on the service's host; the stand-in serves them from its own address.
  const QString base = serviceBase();
  const QUrl url(base.isEmpty() ? QStringLiteral("http://static.kavuno.com") : base);
  QString host = url.host();
  if (url.port() > 0) host += ':' + QString::number(url.port());
  return "http://" + host + QStringLiteral("/hix/flash/hix_video_1.0.10_v5159.swf?v2");
}

}  // namespace ServerConfig
