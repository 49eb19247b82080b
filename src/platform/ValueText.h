#pragma once

#include <QString>
#include <QVariant>

namespace Value {

// The text a screen shows for a value: a string as itself, a number as describe writes it;
// nothing for absent, null, arrays and dictionaries (a screen never shows "(null)" or "<null>",
// which describe keeps for log lines).
QString text(const QVariant& v);

}  // namespace Value
