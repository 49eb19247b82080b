#include "core/model/NSUtil.h"

#include <QDebug>
#include <QUuid>

#include "platform/Value.h"
#include "platform/Keychain.h"

namespace {
const QString kItem = QStringLiteral("KAVUUID");
}

QVariant NSUtil::getElementForKey(const QString& key, const QVariant& container) {
  if (!Value::isDictionary(container)) return {};
  const QVariant v = container.toMap().value(key);
  if (Value::isNull(v)) return {};
  if (Value::isString(v) && v.toString().isEmpty()) return {};
  return v;
}

QString NSUtil::getUUID() {
  const std::optional<QString> stored = platform::Keychain::string(kItem);
  if (stored && !stored->isEmpty()) return *stored;

  const QString made = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
  platform::Keychain::setString(kItem, made);
  const std::optional<QString> readBack = platform::Keychain::string(kItem);
  if (readBack && !readBack->isEmpty()) return *readBack;

  // The keychain refused the item: keep one identifier for the rest of the process, so that
  // every request still carries the same one.
  static const QString fallback = made;
  qWarning().noquote() << "==> keychain refused the device identifier";
  return fallback;
}
