/*
 * Converts between QVariant trees and libplist nodes. It reads XML or binary property lists from
 * bytes or a file, and writes XML to a file through QSaveFile. Writing runs writePropertyList,
 * then propertyListToXml, then toNode, which recurses through dictNode and arrayNode and reports
 * the first unsupported value as a QString. Reading runs readPropertyList, then
 * propertyListFromData, then fromNode, which clears a shared ok flag at the first bad node.
 * writable repeats toNode's checks without building nodes, for isPropertyListValue. Both
 * directions refuse nesting beyond kMaxDepth levels.
 */
#include "platform/PropertyList.h"

#include <plist/plist.h>

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdlib>
#include <limits>
#include <memory>

namespace platform {

namespace {

// Property-list dates count seconds from 2001-01-01 00:00:00 UTC.
constexpr qint64 kReferenceDateSecs = 978307200;
// Deeper nesting than this is refused rather than recursed into.
constexpr int kMaxDepth = 512;

// Lets a unique_ptr free a node tree with plist_free, so each early return in the builders frees
// the half-built container and every child already attached to it.
struct PlistDeleter {
  void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

// Declared ahead because dictNode and arrayNode recurse into it.
plist_t toNode(const QVariant& value, int depth, QString* error);

// The auto parameter takes a QVariantMap or a QVariantHash, since both have iterators with key()
// and value().
plist_t dictNode(const auto& map, int depth, QString* error) {
  PlistPtr dict(plist_new_dict());
  for (auto it = map.begin(); it != map.end(); ++it) {
    // Keys reach libplist as C strings, so a NUL would silently cut the key short.
    if (it.key().contains(QChar(0))) {
      *error = QStringLiteral("a key holds a NUL character");
      return nullptr;
    }
    plist_t child = toNode(it.value(), depth + 1, error);
    if (!child) return nullptr;
    // The temporary from toUtf8 lives until the end of this statement, so constData stays valid
    // for the call.
    plist_dict_set_item(dict.get(), it.key().toUtf8().constData(), child);
  }
  return static_cast<plist_t>(dict.release());
}

// Takes a QVariantList or a QStringList. Wrapping each item in a QVariant sends QString items
// through toNode's NUL and depth checks.
plist_t arrayNode(const auto& list, int depth, QString* error) {
  PlistPtr array(plist_new_array());
  for (const auto& item : list) {
    plist_t child = toNode(QVariant(item), depth + 1, error);
    if (!child) return nullptr;
    plist_array_append_item(array.get(), child);
  }
  return static_cast<plist_t>(array.release());
}

// Returns a new node that the caller owns, or nullptr with *error set. Depth counts containers:
// the root is 0 and each child is one deeper.
plist_t toNode(const QVariant& value, int depth, QString* error) {
  if (depth > kMaxDepth) {
    *error = QStringLiteral("nesting too deep");
    return nullptr;
  }
  switch (value.typeId()) {
    case QMetaType::QVariantMap:
      return dictNode(value.toMap(), depth, error);
    case QMetaType::QVariantHash:
      return dictNode(value.toHash(), depth, error);
    case QMetaType::QVariantList:
      return arrayNode(value.toList(), depth, error);
    case QMetaType::QStringList:
      return arrayNode(value.toStringList(), depth, error);
    case QMetaType::QString: {
      const QString s = value.toString();
      if (s.contains(QChar(0))) {  // the format's strings end at NUL: refuse rather than cut
        *error = QStringLiteral("a string holds a NUL character");
        return nullptr;
      }
      return plist_new_string(s.toUtf8().constData());
    }
    case QMetaType::Bool:
      return plist_new_bool(value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::SChar:
    case QMetaType::Char:
      // Negative values keep their 64-bit pattern. For example, -1 is stored as
      // 0xFFFFFFFFFFFFFFFF, and fromNode casts it back to qint64, giving -1.
      return plist_new_uint(uint64_t(value.toLongLong()));
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar: {
      const qulonglong u = value.toULongLong();
      // Reading casts to qint64, so a larger value such as 2^63 would come back negative; it is
      // refused instead.
      if (u > qulonglong(std::numeric_limits<qint64>::max())) {
        *error = QStringLiteral("an unsigned integer above the signed 64-bit range");
        return nullptr;
      }
      return plist_new_uint(uint64_t(u));
    }
    case QMetaType::Double:
    case QMetaType::Float:
      return plist_new_real(value.toDouble());
    case QMetaType::QDateTime: {
      const QDateTime dt = value.toDateTime();
      if (!dt.isValid()) {
        *error = QStringLiteral("an invalid date");
        return nullptr;
      }
      const qint64 ms = dt.toMSecsSinceEpoch() - kReferenceDateSecs * 1000;
      // Rounds toward negative infinity so the sub-second remainder is never negative. For ms =
      // -1500, secs = -((1500+999)/1000) = -2 and the remainder is -1500+2000 = 500 ms. For ms =
      // 2500, secs = 2 and the remainder is 500.
      const qint64 secs = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
      // plist_new_date takes 32-bit seconds, so dates outside that range from the reference date
      // are refused rather than wrapped.
      if (secs < std::numeric_limits<int32_t>::min() ||
          secs > std::numeric_limits<int32_t>::max()) {
        *error = QStringLiteral("a date out of range");
        return nullptr;
      }
      // The remainder is 0 to 999 ms, passed as microseconds (0 to 999000).
      return plist_new_date(int32_t(secs), int32_t((ms - secs * 1000) * 1000));
    }
    case QMetaType::QByteArray: {
      const QByteArray bytes = value.toByteArray();
      return plist_new_data(bytes.constData(), uint64_t(bytes.size()));
    }
    // Covers an invalid QVariant and every type not listed above. typeName is only called on a
    // valid variant.
    default:
      *error =
          QStringLiteral("a value of type %1").arg(value.isValid() ? value.typeName() : "invalid");
      return nullptr;
  }
}

// Same acceptance rules as toNode, but nothing is allocated and it returns at the first failure.
bool writable(const QVariant& value, int depth) {
  if (depth > kMaxDepth) return false;
  switch (value.typeId()) {
    case QMetaType::QVariantMap: {
      const QVariantMap map = value.toMap();
      for (auto it = map.cbegin(); it != map.cend(); ++it)
        if (it.key().contains(QChar(0)) || !writable(it.value(), depth + 1)) return false;
      return true;
    }
    case QMetaType::QVariantHash: {
      const QVariantHash hash = value.toHash();
      for (auto it = hash.cbegin(); it != hash.cend(); ++it)
        if (it.key().contains(QChar(0)) || !writable(it.value(), depth + 1)) return false;
      return true;
    }
    case QMetaType::QVariantList: {
      for (const QVariant& item : value.toList())
        if (!writable(item, depth + 1)) return false;
      return true;
    }
    case QMetaType::QStringList: {
      for (const QString& item : value.toStringList())
        if (item.contains(QChar(0))) return false;
      // The strings would sit one level deeper, so the list is measured against kMaxDepth at depth
      // + 1.
      return depth + 1 <= kMaxDepth;
    }
    case QMetaType::QString:
      return !value.toString().contains(QChar(0));
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::SChar:
    case QMetaType::Char:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QByteArray:
      return true;
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
      return value.toULongLong() <= qulonglong(std::numeric_limits<qint64>::max());
    case QMetaType::QDateTime: {
      const QDateTime dt = value.toDateTime();
      if (!dt.isValid()) return false;
      const qint64 ms = dt.toMSecsSinceEpoch() - kReferenceDateSecs * 1000;
      // Same floor rounding and 32-bit range as toNode.
      const qint64 secs = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
      return secs >= std::numeric_limits<int32_t>::min() &&
             secs <= std::numeric_limits<int32_t>::max();
    }
    default:
      return false;
  }
}

// Never sets *ok to true; the caller starts it true. Container cases check it after each child and
// give up at the first failure.
QVariant fromNode(plist_t node, int depth, bool* ok) {
  if (!node || depth > kMaxDepth) {
    *ok = false;
    return {};
  }
  switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
      uint8_t b = 0;
      plist_get_bool_val(node, &b);
      return bool(b);
    }
    case PLIST_UINT:
    // A UID is read back as a plain integer.
    case PLIST_UID: {
      uint64_t u = 0;
      if (plist_get_node_type(node) == PLIST_UINT)
        plist_get_uint_val(node, &u);
      else
        plist_get_uid_val(node, &u);
      // Small values become int and larger ones qint64. For example, 5 gives int 5 and 5000000000
      // gives qint64.
      const qint64 v = qint64(u);  // the XML form is signed
      if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
        return int(v);
      return v;
    }
    case PLIST_REAL: {
      double r = 0;
      plist_get_real_val(node, &r);
      return r;
    }
    case PLIST_STRING:
    case PLIST_KEY: {
      uint64_t len = 0;
      // A string is taken by pointer and length. A key, or a string without a pointer, goes
      // through plist_get_key_val, whose copy is freed here.
      const char* p =
          plist_get_node_type(node) == PLIST_STRING ? plist_get_string_ptr(node, &len) : nullptr;
      if (p) return QString::fromUtf8(p, qsizetype(len));
      char* s = nullptr;
      plist_get_key_val(node, &s);
      const QString out = QString::fromUtf8(s ? s : "");
      std::free(s);
      return out;
    }
    case PLIST_DATA: {
      uint64_t len = 0;
      const char* p = plist_get_data_ptr(node, &len);
      return QByteArray(p, qsizetype(len));
    }
    case PLIST_DATE: {
      int32_t sec = 0, usec = 0;
      plist_get_date_val(node, &sec, &usec);
      // Whole milliseconds only: usec is truncated. For example, sec = 0 and usec = 500000 give
      // 978307200500 ms.
      const qint64 ms = (kReferenceDateSecs + sec) * 1000 + usec / 1000;
      return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    }
    case PLIST_ARRAY: {
      QVariantList list;
      const uint32_t n = plist_array_get_size(node);
      list.reserve(n);
      for (uint32_t i = 0; i < n; ++i) {
        list.append(fromNode(plist_array_get_item(node, i), depth + 1, ok));
        if (!*ok) return {};
      }
      return list;
    }
    case PLIST_DICT: {
      QVariantMap map;
      plist_dict_iter iter = nullptr;
      plist_dict_new_iter(node, &iter);
      for (;;) {
        char* key = nullptr;
        plist_t child = nullptr;
        // The loop ends when no child comes back. The key is freed on that last pass as well.
        plist_dict_next_item(node, iter, &key, &child);
        if (!child) {
          std::free(key);
          break;
        }
        // QVariantMap sorts keys, so the file's key order is not kept, and a repeated key keeps
        // the last value.
        map.insert(QString::fromUtf8(key ? key : ""), fromNode(child, depth + 1, ok));
        std::free(key);
        if (!*ok) break;
      }
      // The iterator is released with std::free.
      std::free(iter);
      if (!*ok) return {};
      return map;
    }
    default:
      *ok = false;
      return {};
  }
}

}  // namespace

QVariant propertyListFromData(const QByteArray& bytes, bool* ok) {
  bool good = false;
  QVariant out;
  // Empty input, or input longer than plist_from_memory's 32-bit length, fails without parsing.
  if (!bytes.isEmpty() && bytes.size() <= qsizetype(std::numeric_limits<uint32_t>::max())) {
    plist_t root = nullptr;
    plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &root);
    // The guard frees the parsed tree on every path, because fromNode only copies out of it.
    PlistPtr guard(root);
    if (root) {
      good = true;
      out = fromNode(root, 0, &good);
      if (!good) out = QVariant();
    }
  }
  if (ok) *ok = good;
  return out;
}

QByteArray propertyListToXml(const QVariant& root, bool* ok) {
  QString error;
  PlistPtr node(toNode(root, 0, &error));
  if (!node) {
    // Logs toNode's reason, such as "a key holds a NUL character".
    qWarning() << "property list: cannot write" << error;
    if (ok) *ok = false;
    return {};
  }
  char* xml = nullptr;
  uint32_t length = 0;
  plist_to_xml(static_cast<plist_t>(node.get()), &xml, &length);
  // Copies the XML out so the libplist buffer can be released with its own free function.
  QByteArray out(xml, qsizetype(length));
  plist_to_xml_free(xml);
  // ok reports success only when some XML was produced.
  if (ok) *ok = !out.isEmpty();
  return out;
}

bool isPropertyListValue(const QVariant& root) { return writable(root, 0); }

QVariant readPropertyList(const QString& path, bool* ok) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (ok) *ok = false;
    return {};
  }
  // A read that yields no bytes fails in propertyListFromData, because empty input is refused.
  return propertyListFromData(file.readAll(), ok);
}

bool writePropertyList(const QString& path, const QVariant& root) {
  bool converted = false;
  const QByteArray xml = propertyListToXml(root, &converted);
  // Converting first means an unsupported value never touches the file on disk.
  if (!converted) return false;
  // The result is ignored: if the folder cannot be made, the open below fails and is logged.
  QDir().mkpath(QFileInfo(path).absolutePath());
  // QSaveFile writes a temporary file beside the target and renames it over the target on
  // commit, so the target is always one whole version.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    qWarning() << "property list: cannot open" << path << file.errorString();
    return false;
  }
  if (file.write(xml) != xml.size()) {
    qWarning() << "property list: cannot write" << path << file.errorString();
    // Discards the temporary file so the target keeps its previous content.
    file.cancelWriting();
    return false;
  }
  if (!file.commit()) {
    qWarning() << "property list: cannot commit" << path << file.errorString();
    return false;
  }
  return true;
}

}  // namespace platform
