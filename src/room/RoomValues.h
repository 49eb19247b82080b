#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// Reading of decoded JSON where ids must keep 64 bits (user, host and room ids): the rules of
// the 32-bit dictionary getters otherwise.
namespace RoomValues {

// A number's integer value or a decimal text's (Value::integer); -1 for a missing key or any
// other value.
qint64 int64ForKey(const QVariantMap& dict, const QString& key);

}  // namespace RoomValues
