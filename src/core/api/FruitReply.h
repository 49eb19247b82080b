#pragma once

#include <QByteArray>
#include <QVariant>
#include <optional>

// The fruit game server answers bare JSON, JSON inside one pair of parentheses, or (for the
// exchange) JSON inside "mobile(" ... ")", sometimes with a trailing newline or ";". One reader
// for every caller, so a wrapping the server varies never fails one screen silently.
namespace FruitReply {

// nullopt for a blank reply (nothing to read); an invalid QVariant when the text is not JSON;
// otherwise the parsed value.
std::optional<QVariant> unwrap(const QByteArray& bytes);

// An integer field of a reply: a number (a real truncated toward zero, saturating at 64 bits) or
// a text that is a whole decimal integer with an optional sign and surrounding blanks (as other
// services' replies write them); nullopt for anything else (missing, null, "12abc", "", a list).
std::optional<qint64> integer(const QVariant& v);

// The same for a field that holds 32 bits: a value outside them is not that field's value.
std::optional<int> int32(const QVariant& v);

}  // namespace FruitReply
