#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// The one value model of the program for decoded JSON, property lists and notification payloads.
//
// A value is a QVariant:
//   absent     an invalid QVariant ("nothing": a missing key, a nil result)
//   null       the JSON null (QVariant holding std::nullptr_t)
//   string     QString
//   number     int, qint64, double or bool (booleans are numbers), kept as received: a number
//              stays a number and a numeric text stays a text
//   array      QVariantList;  dictionary  QVariantMap
// Typed reads that tolerate the wrong kind live in the dictionary helpers (HixHelper.h); the
// conversions below are the loose ones the rest of the program relies on.
namespace Value {

bool isAbsent(const QVariant& v);
bool isNull(const QVariant& v);
bool isString(const QVariant& v);
bool isNumber(const QVariant& v);  // booleans included
bool isBool(const QVariant& v);
bool isArray(const QVariant& v);
bool isDictionary(const QVariant& v);

// The JSON null as a value.
QVariant null();

// 32-bit integer value: a number's value truncated toward zero (a 64-bit integer keeps its low 32
// bits, a real out of range saturates); a text's leading decimal integer after blanks (an
// optional sign, then digits; "12abc" is 12, "abc" is 0; out of range saturates); 0 for anything
// else.
qint32 intValue(const QVariant& v);
// The same reading at 64 bits.
qint64 longLongValue(const QVariant& v);
// A number's value, or a text's leading decimal number; 0 otherwise.
double doubleValue(const QVariant& v);
// Non-zero numbers; texts starting (after blanks) with Y, y, T, t or a non-zero digit.
bool boolValue(const QVariant& v);

// A 32-bit integer number made from any value (the "number made from a value" of the request
// fields): absent stays absent.
QVariant int32Number(const QVariant& v);

// The "%@" text of a value, as log lines and formatted messages show it: a string as itself,
// a number in decimal (booleans as 1 and 0, reals in their shortest form), the null as "<null>",
// absent as "(null)", arrays as "(\n    a,\n    b\n)" and dictionaries as "{\n    k = v;\n}".
QString describe(const QVariant& v);

// JSON. Parsing allows a top-level value that is not an object or an array; *ok tells whether
// the bytes parsed. Numbers without a fraction come back as qint64, others as double.
QVariant fromJson(const QByteArray& bytes, bool* ok = nullptr);

// While one lives on the calling thread, fromJson of these very bytes (the same buffer, which
// every copy of a QByteArray shares) returns the value parsed ahead on a worker instead of
// parsing again: a long reply is parsed once, off the main thread, and then handed to screens
// that read it with fromJson.
class ParsedAhead {
 public:
  ParsedAhead(const QByteArray& bytes, const QVariant& value, bool ok);
  ~ParsedAhead();
  ParsedAhead(const ParsedAhead&) = delete;
  ParsedAhead& operator=(const ParsedAhead&) = delete;

  const QByteArray bytes;
  const QVariant value;
  const bool ok;
  ParsedAhead* const previous;  // the one this one hides, if any
};
// The value parsed ahead for these very bytes on this thread, if any (fromJson and
// fromJsonWithRows both answer with it).
bool parsedAheadFor(const QByteArray& bytes, QVariant* value, bool* ok);
// Serialises a value as UTF-8 JSON: compact, or pretty-printed with line breaks and
// indentation. Absent values inside containers are written as null.
QByteArray toJson(const QVariant& v, bool pretty = false);

// A dictionary's entry under key, absent when it is missing or the JSON null: model fields keep
// what the server sent and treat a null like a missing field.
QVariant entry(const QVariantMap& dict, const QString& key);

// The value with every null (and absent) entry of every dictionary and array inside dropped;
// a null or absent value itself gives absent.
QVariant withoutNulls(const QVariant& v);

}  // namespace Value
