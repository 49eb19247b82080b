/*
 * Implements the loose value model: type tests by QMetaType id, number and boolean readings that
 * accept texts the way C string-to-number functions do, the "%@" description text, and JSON in
 * both directions. describe and describeIn call each other to render nested containers with four
 * spaces per level. fromJson first asks parsedAheadFor, which walks a thread-local stack of
 * ParsedAhead objects linked through previous, and parses only when none matches the same buffer.
 * toJson and withoutNulls recurse through arrays and dictionaries.
 */
#include "platform/Value.h"

#include "platform/ValueRows.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>
#include <cmath>
#include <limits>

namespace Value {

namespace {

int typeId(const QVariant& v) { return v.metaType().id(); }

bool isIntegerType(int id) {
  switch (id) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
      return true;
    default:
      return false;
  }
}

bool isRealType(int id) { return id == QMetaType::Double || id == QMetaType::Float; }

// The leading decimal integer of a text after blanks (optional sign, then digits), saturating
// at lo and hi.
qint64 leadingInteger(const QString& text, qint64 lo, qint64 hi) {
  int i = 0;
  const int n = text.size();
  while (i < n && text[i].isSpace()) ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // The negative cap is the magnitude of lo, computed as -(lo + 1) + 1 so negating the minimum
  // never overflows: for qint32 it is 2147483648.
  const quint64 cap = negative ? quint64(-(lo + 1)) + 1 : quint64(hi);
  quint64 magnitude = 0;
  for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
    const quint64 digit = text[i].unicode() - '0';
    // Checked before multiplying: with cap 2147483647 and magnitude 214748364, digit 8 exceeds
    // (cap - 8) / 10 = 214748363 and the result becomes the cap, ignoring later digits, while
    // digit 7 still fits.
    if (magnitude > (cap - digit) / 10) {
      magnitude = cap;
      break;
    }
    magnitude = magnitude * 10 + digit;
  }
  if (!negative) return qint64(magnitude);
  // A magnitude equal to the cap is the magnitude of lo, which cannot be negated as a qint64 when
  // lo is the qint64 minimum, so lo itself is returned.
  return magnitude == cap ? lo : -qint64(magnitude);
}

double leadingReal(const QString& text) {
  // strtod-like: the longest prefix that reads as a number.
  const QByteArray bytes = text.trimmed().toLatin1();
  const char* begin = bytes.constData();
  char* end = nullptr;
  const double d = std::strtod(begin, &end);
  return end == begin ? 0.0 : d;
}

QString realText(double d) {
  if (std::isnan(d)) return QStringLiteral("nan");
  if (std::isinf(d)) return d > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
  // Whole reals below 1e15 print without a fraction or exponent: 3.0 gives "3", while 0.1 keeps
  // its shortest form "0.1".
  if (d == std::floor(d) && std::fabs(d) < 1e15) return QString::number(qint64(d));
  return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

bool plainToken(const QString& s) {
  // The empty string is never plain, so inside a container it shows as "".
  if (s.isEmpty()) return false;
  for (QChar c : s) {
    const ushort u = c.unicode();
    const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
                    u == '_' || u == '.' || u == '$' || u == '/' || u >= 0x80;
    if (!ok) return false;
  }
  return true;
}

QString describeIn(const QVariant& v, int depth, bool inside) {
  if (isString(v)) {
    const QString s = v.toString();
    // Top-level strings are never quoted; quoting applies only to elements and keys.
    if (!inside || plainToken(s)) return s;
    QString escaped = s;
    escaped.replace('\\', "\\\\").replace('"', "\\\"").replace('\n', "\\n");
    return '"' + escaped + '"';
  }
  // Items sit one level deeper than their closing bracket: at depth 0 items get four spaces and
  // the bracket none.
  const QString pad(4 * (depth + 1), ' ');
  const QString closePad(4 * depth, ' ');
  if (isArray(v)) {
    const QVariantList list = v.toList();
    if (list.isEmpty()) return QStringLiteral("(\n)");
    QString out = QStringLiteral("(\n");
    for (int i = 0; i < list.size(); ++i) {
      out += pad + describeIn(list[i], depth + 1, true);
      out += i + 1 < list.size() ? ",\n" : "\n";
    }
    return out + closePad + ')';
  }
  if (isDictionary(v)) {
    const QVariantMap map = v.toMap();
    if (map.isEmpty()) return QStringLiteral("{\n}");
    QString out = QStringLiteral("{\n");
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
      out += pad + describeIn(it.key(), depth + 1, true) + " = " +
             describeIn(it.value(), depth + 1, true) + ";\n";
    }
    return out + closePad + '}';
  }
  // Only non-containers reach describe from here, so describe and describeIn never call each other
  // in a loop.
  return describe(v);
}

QJsonValue toJsonValue(const QVariant& v) {
  // Absent and null both become JSON null, which is how absent entries inside containers are
  // written.
  if (isAbsent(v) || isNull(v)) return QJsonValue(QJsonValue::Null);
  if (isBool(v)) return QJsonValue(v.toBool());
  if (isIntegerType(typeId(v))) return QJsonValue(v.toLongLong());
  if (isRealType(typeId(v))) return QJsonValue(v.toDouble());
  if (isString(v)) return QJsonValue(v.toString());
  if (isArray(v)) {
    QJsonArray array;
    for (const QVariant& item : v.toList()) array.append(toJsonValue(item));
    return array;
  }
  if (isDictionary(v)) {
    QJsonObject object;
    const QVariantMap map = v.toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it)
      object.insert(it.key(), toJsonValue(it.value()));
    return object;
  }
  return QJsonValue::fromVariant(v);
}

}  // namespace

bool isAbsent(const QVariant& v) { return !v.isValid(); }

bool isNull(const QVariant& v) { return typeId(v) == QMetaType::Nullptr; }

bool isString(const QVariant& v) { return typeId(v) == QMetaType::QString; }

bool isBool(const QVariant& v) { return typeId(v) == QMetaType::Bool; }

bool isNumber(const QVariant& v) {
  const int id = typeId(v);
  return id == QMetaType::Bool || isIntegerType(id) || isRealType(id);
}

bool isArray(const QVariant& v) {
  const int id = typeId(v);
  return id == QMetaType::QVariantList || id == QMetaType::QStringList ||
         v.metaType() == QMetaType::fromType<Rows>();
}

bool isDictionary(const QVariant& v) {
  const int id = typeId(v);
  return id == QMetaType::QVariantMap || id == QMetaType::QVariantHash;
}

QVariant null() { return QVariant::fromValue(nullptr); }

qint32 intValue(const QVariant& v) {
  if (isBool(v)) return v.toBool() ? 1 : 0;
  if (isIntegerType(typeId(v))) return static_cast<qint32>(v.toLongLong());
  if (isRealType(typeId(v))) {
    const double d = v.toDouble();
    if (std::isnan(d)) return 0;
    // Reals are clamped before the cast, because converting an out-of-range double to an integer
    // is undefined; NaN gives 0.
    if (d >= 2147483647.0) return std::numeric_limits<qint32>::max();
    if (d <= -2147483648.0) return std::numeric_limits<qint32>::min();
    return static_cast<qint32>(d);
  }
  if (isString(v)) {
    return static_cast<qint32>(leadingInteger(v.toString(), std::numeric_limits<qint32>::min(),
                                              std::numeric_limits<qint32>::max()));
  }
  return 0;
}

qint64 longLongValue(const QVariant& v) {
  if (isBool(v)) return v.toBool() ? 1 : 0;
  if (isIntegerType(typeId(v))) return v.toLongLong();
  if (isRealType(typeId(v))) {
    const double d = v.toDouble();
    if (std::isnan(d)) return 0;
    // The literal rounds to 2^63 as a double, so >= catches every double the cast cannot hold.
    if (d >= 9223372036854775807.0) return std::numeric_limits<qint64>::max();
    if (d <= -9223372036854775808.0) return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(d);
  }
  if (isString(v)) {
    return leadingInteger(v.toString(), std::numeric_limits<qint64>::min(),
                          std::numeric_limits<qint64>::max());
  }
  return 0;
}

double doubleValue(const QVariant& v) {
  if (isNumber(v)) return isBool(v) ? (v.toBool() ? 1.0 : 0.0) : v.toDouble();
  if (isString(v)) return leadingReal(v.toString());
  return 0.0;
}

bool boolValue(const QVariant& v) {
  if (isNumber(v)) return doubleValue(v) != 0.0;
  if (isString(v)) {
    const QString s = v.toString().trimmed();
    if (s.isEmpty()) return false;
    const QChar c = s[0];
    if (c == 'Y' || c == 'y' || c == 'T' || c == 't') return true;
    // A signed text counts by its leading integer ("+5" is true, "-0" and "+x" false); an unsigned
    // one by its first character only, so "0.5" is false and "7" true.
    if (c == '+' || c == '-') return longLongValue(v) != 0;
    return c >= '1' && c <= '9';
  }
  return false;
}

QVariant int32Number(const QVariant& v) {
  if (isAbsent(v)) return {};
  // Only absent stays absent: null, arrays and dictionaries give 0.
  return QVariant(int(intValue(v)));
}

QString describe(const QVariant& v) {
  if (isAbsent(v)) return QStringLiteral("(null)");
  if (isNull(v)) return QStringLiteral("<null>");
  if (isBool(v)) return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
  if (isIntegerType(typeId(v))) {
    // Unsigned 64-bit types print through toULongLong so values above the qint64 range keep their
    // digits.
    if (typeId(v) == QMetaType::ULongLong || typeId(v) == QMetaType::ULong)
      return QString::number(v.toULongLong());
    return QString::number(v.toLongLong());
  }
  if (isRealType(typeId(v))) return realText(v.toDouble());
  if (isString(v)) return v.toString();
  if (isArray(v) || isDictionary(v)) return describeIn(v, 0, false);
  if (typeId(v) == QMetaType::QByteArray)
    return '<' + QString::fromLatin1(v.toByteArray().toHex()) + '>';
  return v.toString();
}

namespace {
thread_local ParsedAhead* t_parsedAhead = nullptr;
}  // namespace

ParsedAhead::ParsedAhead(const QByteArray& b, const QVariant& v, bool parsed)
    : bytes(b), value(v), ok(parsed), previous(t_parsedAhead) {
  // Pushes onto this thread's stack; the destructor restores previous, so these must end in the
  // reverse order of their creation, as scoped locals do.
  t_parsedAhead = this;
}

ParsedAhead::~ParsedAhead() { t_parsedAhead = previous; }

bool parsedAheadFor(const QByteArray& bytes, QVariant* value, bool* ok) {
  // Matching is by buffer address and size, not by content: an equal text in another buffer is
  // parsed again, and an empty array never matches.
  for (const ParsedAhead* ahead = t_parsedAhead; ahead; ahead = ahead->previous)
    if (!bytes.isEmpty() && bytes.constData() == ahead->bytes.constData() &&
        bytes.size() == ahead->bytes.size()) {
      if (ok) *ok = ahead->ok;
      if (value) *value = ahead->value;
      return true;
    }
  return false;
}

QVariant fromJson(const QByteArray& bytes, bool* ok) {
  if (QVariant ahead; parsedAheadFor(bytes, &ahead, ok)) return ahead;
  // Wrapping in an array lets the document parser take scalars at the top level as well.
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson("[" + bytes + "\n]", &error);
  // The one-element check rejects input such as "1, 2", which would otherwise parse as a longer
  // array.
  const bool parsed =
      error.error == QJsonParseError::NoError && doc.isArray() && doc.array().size() == 1;
  if (ok) *ok = parsed;
  if (!parsed) return {};
  return doc.array().first().toVariant();
}

QByteArray toJson(const QVariant& v, bool pretty) {
  const QJsonValue value = toJsonValue(v);
  const auto format = pretty ? QJsonDocument::Indented : QJsonDocument::Compact;
  if (value.isObject()) return QJsonDocument(value.toObject()).toJson(format);
  if (value.isArray()) return QJsonDocument(value.toArray()).toJson(format);
  // A scalar: serialise it inside an array and cut the brackets off.
  QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
  // The compact text of [value] is '[' followed by the value and ']', so dropping the first and
  // last byte leaves the scalar: 5 gives "5".
  return text.mid(1, text.size() - 2);
}

QVariant entry(const QVariantMap& dict, const QString& key) {
  const QVariant v = dict.value(key);
  return isNull(v) ? QVariant() : v;
}

QVariant withoutNulls(const QVariant& v) {
  if (isAbsent(v) || isNull(v)) return {};
  if (isArray(v)) {
    QVariantList out;
    for (const QVariant& item : v.toList()) {
      // Recursing first means a nested container emptied of its nulls is kept as an empty
      // container, not dropped.
      QVariant kept = withoutNulls(item);
      if (kept.isValid()) out.append(kept);
    }
    return out;
  }
  if (isDictionary(v)) {
    QVariantMap out;
    const QVariantMap map = v.toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
      QVariant kept = withoutNulls(it.value());
      if (kept.isValid()) out.insert(it.key(), kept);
    }
    return out;
  }
  return v;
}

}  // namespace Value
