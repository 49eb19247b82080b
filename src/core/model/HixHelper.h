#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

// Safe typed reading of decoded JSON and the string helpers every subsystem uses. None of them
// fails: a wrong input gives the agreed fallback, sometimes with a log line.
namespace HixHelper {

// Dictionary reads.
// The value when it is a string, else "" (never absent).
QString stringForKey(const QVariantMap& dict, const QString& key);
// The value when it is a number (booleans included), else absent.
QVariant numberForKey(const QVariantMap& dict, const QString& key);
// The key's integer as Value::int32 reads it (a number, fractions truncated, or a whole decimal
// text); -1 with the log line "object can not represent as int." for anything else.
qint32 intForKey(const QVariantMap& dict, const QString& key);

// Array read: the element, or absent when the index is not below the count.
QVariant safeObjectAtIndex(const QVariantList& array, quint64 index);

// Appends text to receiver; nothing (std::nullopt) appends nothing and is logged.
void safeAppendString(QString& receiver, const std::optional<QString>& text);

// Percent-encoding of chat texts (UTF-8): every character that RFC 2396 excludes from URLs
// is escaped with upper-case hexadecimal digits; reserved and unreserved marks stay.
// "" gives nothing (logged).
std::optional<QString> urlEncode(const QString& text);
// Every "%" followed by two hexadecimal digits becomes that byte, the bytes are read as UTF-8
// ("+" stays "+"). "" or bytes that are not UTF-8 give nothing.
std::optional<QString> urlDecode(const QString& text);

}  // namespace HixHelper
