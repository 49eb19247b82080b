#include "core/model/CatalogueVersion.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "core/api/ServerConfig.h"
#include "platform/AppPaths.h"
#include "platform/PropertyList.h"
#include "platform/Value.h"

namespace CatalogueVersion {

int compareNumeric(const QString& a, const QString& b) {
  int i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i].isDigit() && b[j].isDigit()) {
      int ei = i, ej = j;
      while (ei < a.size() && a[ei].isDigit()) ++ei;
      while (ej < b.size() && b[ej].isDigit()) ++ej;
      // Compare the digit runs as numbers of any length: leading zeros off, then length, then
      // digits.
      QStringView ra = QStringView(a).mid(i, ei - i), rb = QStringView(b).mid(j, ej - j);
      while (ra.size() > 1 && ra[0] == '0') ra = ra.mid(1);
      while (rb.size() > 1 && rb[0] == '0') rb = rb.mid(1);
      if (ra.size() != rb.size()) return ra.size() < rb.size() ? -1 : 1;
      const int c = ra.compare(rb);
      if (c != 0) return c < 0 ? -1 : 1;
      i = ei;
      j = ej;
      continue;
    }
    if (a[i] != b[j]) return a[i] < b[j] ? -1 : 1;
    ++i;
    ++j;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

bool isNewer(const QString& server, const QString& stored) {
  if (server.size() < 2) return false;
  if (stored.size() < 2) return true;
  return compareNumeric(server.mid(1), stored.mid(1)) > 0;
}

std::optional<QString> filePath(const QString& name) {
  const QString path = platform::documentsDir() + "/" + name;
  if (!QFileInfo::exists(path)) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
      qWarning().noquote() << "create userinfo file failed!";
      return std::nullopt;
    }
  }
  return path;
}

QVariantMap readStored(const QString& name) {
  const std::optional<QString> path = filePath(name);
  if (!path) return {};
  bool ok = false;
  const QVariant stored = platform::readPropertyList(*path, &ok);
  if (!ok || !Value::isDictionary(stored)) return {};
  const QVariantMap map = stored.toMap();
  if (!map.isEmpty() && !fromCurrentService(map)) {
    // Read again while nothing newer is stored: said once.
    static QSet<QString> said;
    if (!said.contains(name)) {
      said.insert(name);
      qInfo().noquote() << "==> catalogue" << name << "was stored for another service; not used";
    }
    return {};
  }
  return map;
}

bool fromCurrentService(const QVariantMap& stored) {
  const QVariant service = stored.value(kServiceKey);
  return Value::isString(service) && service.toString() == ServerConfig::origin();
}

void markCurrentService(QVariantMap& catalogue) {
  catalogue.insert(kServiceKey, ServerConfig::origin());
}

}  // namespace CatalogueVersion
