#include "platform/ValueNumber.h"

#include <QString>
#include <limits>

#include "platform/Value.h"

namespace Value {

std::optional<qint64> integer(const QVariant& v) {
  if (isNumber(v)) return longLongValue(v);
  if (!isString(v)) return std::nullopt;
  const QString text = v.toString().trimmed();
  // Digits only after the sign: QString's own reading would also take other scripts' digits.
  const qsizetype start = text.startsWith('+') || text.startsWith('-') ? 1 : 0;
  if (text.size() == start) return std::nullopt;
  for (qsizetype i = start; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  bool ok = false;
  const qint64 n = text.toLongLong(&ok, 10);
  if (!ok) return std::nullopt;
  return n;
}

std::optional<qint32> int32(const QVariant& v) {
  const std::optional<qint64> n = integer(v);
  if (!n || *n < std::numeric_limits<qint32>::min() || *n > std::numeric_limits<qint32>::max())
    return std::nullopt;
  return qint32(*n);
}

}  // namespace Value
