#pragma once

#include <QByteArray>
#include <QVariant>
#include <optional>

// The fruit game server answers bare JSON, JSON inside one pair of parentheses, or (for the
// exchange) JSON inside "mobile(" ... ")", sometimes with a trailing newline or ";". One reader
// for every caller, so a wrapping the server varies never fails one screen silently.
namespace FruitReply {

// nullopt for a blank reply (nothing to read); an invalid QVariant when the text is not JSON;
// otherwise the parsed value. Its integers are read with Value::integer (platform/ValueNumber.h).
std::optional<QVariant> unwrap(const QByteArray& bytes);

}  // namespace FruitReply
