#include "core/api/FruitReply.h"

#include <QString>
#include <limits>

#include "platform/Value.h"

namespace FruitReply {

std::optional<QVariant> unwrap(const QByteArray& bytes) {
  QString text = QString::fromUtf8(bytes).trimmed();
  while (text.endsWith(';')) text = text.left(text.size() - 1).trimmed();
  if (text.isEmpty()) return std::nullopt;
  static const QString kCallback = QStringLiteral("mobile(");
  if (text.startsWith(kCallback) && text.endsWith(')')) {
    text = text.mid(kCallback.size(), text.size() - kCallback.size() - 1);
  } else if (text.startsWith('(') && text.endsWith(')')) {
    text = text.mid(1, text.size() - 2);
  }
  bool ok = false;
  const QVariant value = Value::fromJson(text.trimmed().toUtf8(), &ok);
  if (!ok) return QVariant();
  return value;
}

std::optional<qint64> integer(const QVariant& v) {
  if (Value::isNumber(v)) return Value::longLongValue(v);
  if (!Value::isString(v)) return std::nullopt;
  bool ok = false;
  const qint64 n = v.toString().trimmed().toLongLong(&ok, 10);
  if (!ok) return std::nullopt;
  return n;
}

std::optional<int> int32(const QVariant& v) {
  const std::optional<qint64> n = integer(v);
  if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max())
    return std::nullopt;
  return int(*n);
}

}  // namespace FruitReply
