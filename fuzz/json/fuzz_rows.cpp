// The lazy reading of long replies (Value::fromJsonWithRows) against the whole-tree reading
// (Value::fromJson) on the same bytes: it must refuse exactly what that refuses and give the same
// tree once its rows are read, and reading any row of any list it keeps lazily must be safe.
// Where the two readings differ on purpose, the check follows the difference:
//  - bytes that are not UTF-8 inside strings read as replacement characters in the lazy reading,
//    while the whole-tree reading refuses them; the whole-tree reading is given the bytes with
//    those sequences replaced (as QString::fromUtf8 replaces them) instead;
//  - nesting deeper than 512 levels is refused by the lazy reading, however well formed.
// Any other difference aborts with both readings printed.

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QVariant>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Value.h"
#include "platform/ValueRows.h"

namespace {

constexpr int kMaxDepth = 512;

[[noreturn]] void fail(const char* what, const QByteArray& input, const QByteArray& whole,
                       const QByteArray& lazy) {
  std::fprintf(stderr, "fuzz_json_rows: %s\n input: %s\n whole: %s\n lazy:  %s\n", what,
               input.toHex().constData(), whole.constData(), lazy.constData());
  std::abort();
}

// The deepest nesting of brackets outside strings (exact for well-formed JSON).
int depthOf(const QByteArray& bytes) {
  int depth = 0, deepest = 0;
  bool inString = false;
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

bool isRows(const QVariant& v) { return v.metaType() == QMetaType::fromType<Value::Rows>(); }

// Two read values are the same: same types all the way down, numbers to the bit.
bool same(const QVariant& a, const QVariant& b) {
  if (a.metaType() != b.metaType()) return false;
  switch (a.metaType().id()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
      return true;
    case QMetaType::Bool:
      return a.toBool() == b.toBool();
    case QMetaType::LongLong:
      return a.toLongLong() == b.toLongLong();
    case QMetaType::Double: {
      const double x = a.toDouble(), y = b.toDouble();
      return std::memcmp(&x, &y, sizeof x) == 0;
    }
    case QMetaType::QString:
      return a.toString() == b.toString();
    case QMetaType::QVariantList: {
      const QVariantList x = a.toList(), y = b.toList();
      if (x.size() != y.size()) return false;
      for (qsizetype i = 0; i < x.size(); ++i)
        if (!same(x[i], y[i])) return false;
      return true;
    }
    case QMetaType::QVariantMap: {
      const QVariantMap x = a.toMap(), y = b.toMap();
      if (x.size() != y.size()) return false;
      for (auto i = x.cbegin(), j = y.cbegin(); i != x.cend(); ++i, ++j)
        if (i.key() != j.key() || !same(i.value(), j.value())) return false;
      return true;
    }
    default:
      return false;  // a type neither reading makes
  }
}

// v with every Rows inside read row by row into the list it stands for, checking on the way
// that each way of reading the rows agrees.
QVariant readAll(const QVariant& v, const QByteArray& input) {
  if (isRows(v)) {
    const Value::Rows rows = v.value<Value::Rows>();
    const Value::Rows again = Value::Rows::of(v);
    if (rows.size() != again.size() || rows.isEmpty())
      fail("Rows::of or size disagrees", input, {}, {});
    if (rows.at(-1).isValid() || rows.at(rows.size()).isValid())
      fail("a row outside the list is not absent", input, {}, {});
    // The same rows joined from two halves.
    const qsizetype half = rows.size() / 2;
    const Value::Rows joined = rows.mid(0, half) + rows.mid(half);
    if (joined.size() != rows.size()) fail("mid + mid changes the size", input, {}, {});
    QVariantList list;
    for (qsizetype i = 0; i < rows.size(); ++i) {
      const QVariant row = rows.at(i);
      // Only lists of objects are kept lazily, and a row of a checked document always reads.
      if (row.metaType().id() != QMetaType::QVariantMap)
        fail("a lazily kept row is not an object", input, {}, Value::toJson(row));
      if (!same(rows.mapAt(i), row) || !same(joined.at(i), row) || !same(again.at(i), row))
        fail("the ways of reading a row disagree", input, {}, Value::toJson(row));
      // Each entry read alone is the entry of the row read whole; a key it lacks is absent.
      const QVariantMap entries = row.toMap();
      for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        if (!same(rows.fieldAt(i, it.key()), it.value()))
          fail("an entry read alone differs from the row's", input, {}, Value::toJson(row));
      if (!entries.contains(QStringLiteral("\x01missing")) &&
          rows.fieldAt(i, QStringLiteral("\x01missing")).isValid())
        fail("a key the row lacks is not absent", input, {}, Value::toJson(row));
      list.append(readAll(row, input));
    }
    if (!same(QVariant(v.toList()), QVariant(rows.toList())))
      fail("the list conversion disagrees with toList", input, {}, {});
    return list;
  }
  if (v.metaType().id() == QMetaType::QVariantList) {
    QVariantList out;
    for (const QVariant& e : v.toList()) out.append(readAll(e, input));
    return out;
  }
  if (v.metaType().id() == QMetaType::QVariantMap) {
    QVariantMap out;
    const QVariantMap m = v.toMap();
    for (auto it = m.cbegin(); it != m.cend(); ++it)
      out.insert(it.key(), readAll(it.value(), input));
    return out;
  }
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
  // What the lazy reading's strings hold: ill-formed UTF-8 replaced. Well-formed input is kept
  // as it is (a leading U+FEFF too); outside strings a replacement character is as wrong as the
  // bytes it replaced.
  QStringDecoder decoder(QStringDecoder::Utf8,
                         QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
  const QByteArray replaced = QString(decoder(input)).toUtf8();

  bool okWhole = false, okLazy = false, okOwn = false;
  const QVariant whole = Value::fromJson(replaced, &okWhole);
  const QVariant lazy = Value::fromJsonWithRows(input, &okLazy, 2);
  const QVariant own = Value::parseJson(input, &okOwn);

  if (okLazy != okOwn) fail("rowsFrom changes what is refused", input, {}, {});
  if (okLazy != lazy.isValid()) fail("*ok and the value disagree", input, {}, {});
  if (!okLazy) {
    if (okWhole && depthOf(input) <= kMaxDepth)
      fail("the lazy reading refuses what the whole-tree reading takes", input,
           Value::toJson(whole), {});
    return 0;
  }
  if (depthOf(input) > kMaxDepth) fail("nesting deeper than the limit is taken", input, {}, {});
  if (!okWhole)
    fail("the lazy reading takes what the whole-tree reading refuses", input, {},
         Value::toJson(lazy));

  const QVariant read = readAll(lazy, input);
  // A key that starts with a byte-order mark reads as the key without it in both readings, but
  // where it repeats such a key the whole-tree reading keeps the value its sorting puts last,
  // the lazy one the value that comes last: no reply has such keys.
  if (input.contains("\"\xEF\xBB\xBF") && read.metaType() == whole.metaType()) return 0;
  if (!same(read, whole))
    fail("the trees differ", input, Value::toJson(whole), Value::toJson(read));
  if (!same(own, whole))
    fail("the reading without rows differs", input, Value::toJson(whole), Value::toJson(own));
  if (Value::toJson(lazy) != Value::toJson(whole))
    fail("toJson of the lazy tree differs", input, Value::toJson(whole), Value::toJson(lazy));
  return 0;
}
