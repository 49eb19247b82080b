#include "core/api/ServerConfig.h"

#include <QFile>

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

}  // namespace ServerConfig
