#include "room/RoomValues.h"

#include "platform/Value.h"

namespace RoomValues {

qint64 int64ForKey(const QVariantMap& dict, const QString& key) {
  const QVariant v = dict.value(key);
  if (Value::isNumber(v) || Value::isString(v)) return Value::longLongValue(v);
  return -1;
}

}  // namespace RoomValues
