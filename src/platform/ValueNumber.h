#pragma once

#include <QVariant>
#include <optional>

namespace Value {

// The one reading of an integer a server sends, whichever service it comes from: a number (a
// real truncated toward zero, saturating at 64 bits; booleans as 1 and 0), or a text that is a
// whole decimal integer with an optional sign and blanks around it ("200", " -3 ", "+7").
// Anything else is not an integer: nothing for a text with more in it ("12abc", "2.5", "1e3",
// "0x10", digits past 64 bits), the empty text, null, absent, arrays and dictionaries, so the
// caller's path for a missing value runs.
std::optional<qint64> integer(const QVariant& v);

// The same for a field that holds 32 bits: a value outside them is not that field's value.
std::optional<qint32> int32(const QVariant& v);

}  // namespace Value
