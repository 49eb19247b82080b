#include "room/RoomValues.h"

#include "platform/Value.h"
#include "platform/ValueNumber.h"

namespace RoomValues {

qint64 int64ForKey(const QVariantMap& dict, const QString& key) {
  return Value::integer(dict.value(key)).value_or(-1);
}

}  // namespace RoomValues
