#include "platform/ValueRows.h"

#include "platform/Value.h"
#include "platform/Memory.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <mutex>

namespace Value {

namespace {

// Deeper nesting than any reply has is refused rather than risking the stack.
constexpr int kMaxDepth = 512;

// Bytes that end the plain run of a string: the quote and the backslash. Raw control characters
// are taken as they are, as the whole-tree reading takes them (servers send raw tabs).
struct StringStops {
  bool stop[256] = {};
  constexpr StringStops() {
    stop[int('"')] = true;
    stop[int('\\')] = true;
  }
};
constexpr StringStops kStops;

// Text of UTF-8 bytes of a string with escapes, between two of them: a U+FEFF at the start of
// such a run is text like any other character, where QString::fromUtf8 would drop it as a
// byte-order mark.
QString utf8(const char* s, qsizetype n) {
  qsizetype marks = 0;
  while (n - 3 * marks >= 3 && std::memcmp(s + 3 * marks, "\xEF\xBB\xBF", 3) == 0) ++marks;
  if (marks == 0) return QString::fromUtf8(s, n);
  return QString(marks, QChar(0xFEFF)) + QString::fromUtf8(s + 3 * marks, n - 3 * marks);
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

class Reader {
 public:
  Reader(const QByteArray& bytes, qsizetype rowsFrom)
      : bytes_(bytes),
        begin_(bytes.constData()),
        p_(begin_),
        end_(begin_ + bytes.size()),
        rowsFrom_(rowsFrom) {}

  // The whole text as one value, blanks around it allowed.
  bool document(QVariant& out) {
    blanks();
    if (!value(&out)) return false;
    blanks();
    return p_ == end_;
  }
  // One value starting at offset (of a document already checked).
  bool valueAt(qsizetype offset, QVariant& out) {
    p_ = begin_ + offset;
    return value(&out);
  }
  // The entry under key (utf8: the key in UTF-8) of the object starting at offset, the other
  // entries stepped over; a repeated key: the last one holds, as in a whole object's reading.
  bool fieldAt(qsizetype offset, const QString& key, const QByteArray& utf8, QVariant& out) {
    p_ = begin_ + offset;
    if (p_ >= end_ || *p_ != '{') return false;
    ++p_;
    blanks();
    if (p_ < end_ && *p_ == '}') return true;
    for (;;) {
      blanks();
      if (p_ >= end_ || *p_ != '"') return false;
      const char* const quote = p_;
      if (!string(nullptr)) return false;
      const char* const raw = quote + 1;
      const size_t length = size_t(p_ - 1 - raw);
      // Most keys are ASCII and compared as their bytes; any other (an escape, a byte-order
      // mark, bytes that are not UTF-8) is read as the whole reading reads it first.
      bool plain = true;
      for (size_t k = 0; k < length && plain; ++k)
        plain = raw[k] != '\\' && static_cast<unsigned char>(raw[k]) < 0x80;
      bool match;
      if (plain) {
        match = length == size_t(utf8.size()) && std::memcmp(raw, utf8.constData(), length) == 0;
      } else {
        const char* const after = p_;
        QString decoded;
        p_ = quote;
        if (!string(&decoded)) return false;
        p_ = after;
        match = decoded == key;
      }
      blanks();
      if (p_ >= end_ || *p_ != ':') return false;
      ++p_;
      blanks();
      if (!value(match ? &out : nullptr)) return false;
      blanks();
      if (p_ >= end_) return false;
      if (*p_ == ',') {
        ++p_;
        continue;
      }
      return *p_ == '}';
    }
  }

 private:
  void blanks() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }
  bool word(const char* w, size_t n) {
    if (size_t(end_ - p_) < n || std::memcmp(p_, w, n) != 0) return false;
    p_ += n;
    return true;
  }

  // A value at p_: made into *out, or only checked and stepped over when out is null.
  bool value(QVariant* out) {
    if (p_ >= end_) return false;
    switch (*p_) {
      case '{':
        return object(out);
      case '[':
        return array(out);
      case '"': {
        if (!out) return string(nullptr);
        QString s;
        if (!string(&s)) return false;
        *out = s;
        return true;
      }
      case 't':
        if (!word("true", 4)) return false;
        if (out) *out = true;
        return true;
      case 'f':
        if (!word("false", 5)) return false;
        if (out) *out = false;
        return true;
      case 'n':
        if (!word("null", 4)) return false;
        if (out) *out = QVariant::fromValue(nullptr);
        return true;
      default:
        return number(out);
    }
  }

  // After an element of a container: true with *more at a comma, true at the closing byte.
  bool next(char close, bool* more) {
    blanks();
    if (p_ >= end_) return false;
    if (*p_ == ',') {
      ++p_;
      *more = true;
      return true;
    }
    if (*p_ != close) return false;
    ++p_;
    --depth_;
    *more = false;
    return true;
  }

  // The opening byte of a container; true with *empty when it closes at once.
  bool open(char close, bool* empty) {
    if (++depth_ > kMaxDepth) return false;
    ++p_;
    blanks();
    *empty = p_ < end_ && *p_ == close;
    if (*empty) {
      ++p_;
      --depth_;
    }
    return true;
  }

  bool object(QVariant* out) {
    QVariantMap map;
    bool more = false;
    if (!open('}', &more)) return false;
    for (more = !more; more;) {
      blanks();
      QString key;
      if (p_ >= end_ || *p_ != '"' || !string(out ? &key : nullptr)) return false;
      blanks();
      if (p_ >= end_ || *p_ != ':') return false;
      ++p_;
      blanks();
      QVariant v;
      if (!value(out ? &v : nullptr)) return false;
      if (out) map.insert(key, v);  // a repeated key: the last one holds
      if (!next('}', &more)) return false;
    }
    if (out) *out = map;
    return true;
  }

  // The starts of a list kept as rows. The rows of a long reply are what a screen keeps of it;
  // once the last of them goes, the allocator's heaps hold the freed reply and rows (glibc
  // keeps such pages), so they are handed back then.
  std::shared_ptr<const std::vector<qsizetype>> keptStarts(std::vector<qsizetype> starts) const {
    constexpr qsizetype kLongReplyBytes = 1024 * 1024;
    if (bytes_.size() <= kLongReplyBytes)
      return std::make_shared<const std::vector<qsizetype>>(std::move(starts));
    return std::shared_ptr<const std::vector<qsizetype>>(
        new std::vector<qsizetype>(std::move(starts)), [](const std::vector<qsizetype>* kept) {
          delete kept;
          platform::giveFreedMemoryBackSoon();
        });
  }

  bool array(QVariant* out) {
    QVariantList list;
    std::vector<qsizetype> starts;
    const bool keepRows = out && rowsFrom_ > 0;
    bool objects = true;  // every element so far an object
    bool lazy = false;    // elements only checked, kept by their starts
    bool more = false;
    if (!open(']', &more)) return false;
    for (more = !more; more;) {
      blanks();
      if (p_ >= end_) return false;
      const qsizetype start = p_ - begin_;
      const bool isObject = *p_ == '{';
      if (lazy && !isObject) {
        // Not a list of rows after all: the elements only checked so far are read now, as
        // plain values (read with rows, one of them could fall back the same way and be read
        // again, level upon level).
        lazy = false;
        const char* resume = p_;
        const qsizetype keep = rowsFrom_;
        rowsFrom_ = 0;
        for (size_t i = size_t(list.size()); i < starts.size(); ++i) {
          QVariant v;
          p_ = begin_ + starts[i];
          if (!value(&v)) return false;
          list.append(v);
        }
        rowsFrom_ = keep;
        p_ = resume;
      }
      objects = objects && isObject;
      QVariant v;
      if (!value(out && !lazy ? &v : nullptr)) return false;
      if (out && !lazy) list.append(v);
      // Starts are kept only while the list can still be rows.
      if (keepRows && objects) starts.push_back(start);
      if (keepRows && !lazy && objects && qsizetype(starts.size()) >= rowsFrom_) lazy = true;
      if (!next(']', &more)) return false;
    }
    if (!out) return true;
    if (lazy) {
      starts.shrink_to_fit();  // kept as long as the rows: up to half of it would be spare
      *out = QVariant::fromValue(Rows(bytes_, keptStarts(std::move(starts))));
    } else
      *out = list;
    return true;
  }

  // A string at p_ (the opening quote); into *out when given.
  bool string(QString* out) {
    ++p_;
    const char* run = p_;
    QString text;
    bool escaped = false;
    for (;;) {
      while (p_ < end_ && !kStops.stop[static_cast<unsigned char>(*p_)]) ++p_;
      if (p_ >= end_) return false;
      const char c = *p_;
      if (c == '"') {
        if (out) {
          // As the whole-tree reading reads them: a string without escapes as
          // QString::fromUtf8 takes it (dropping a leading U+FEFF), one with escapes keeping
          // every character.
          if (escaped)
            text += utf8(run, p_ - run), *out = std::move(text);
          else
            *out = QString::fromUtf8(run, p_ - run);
        }
        ++p_;
        return true;
      }
      if (out) text += utf8(run, p_ - run);
      escaped = true;
      ++p_;
      if (p_ >= end_) return false;
      char16_t unit = 0;
      switch (*p_) {
        case '"':
          unit = u'"';
          break;
        case '\\':
          unit = u'\\';
          break;
        case '/':
          unit = u'/';
          break;
        case 'b':
          unit = u'\b';
          break;
        case 'f':
          unit = u'\f';
          break;
        case 'n':
          unit = u'\n';
          break;
        case 'r':
          unit = u'\r';
          break;
        case 't':
          unit = u'\t';
          break;
        case 'u': {
          if (end_ - p_ < 5) return false;
          int code = 0;
          for (int i = 1; i <= 4; ++i) {
            const int d = hexDigit(p_[i]);
            if (d < 0) return false;
            code = code * 16 + d;
          }
          unit = char16_t(code);
          p_ += 4;
          break;
        }
        default:
          // An escape JSON does not have: the character itself, as the whole-tree reading does.
          if (static_cast<unsigned char>(*p_) >= 0x80) return false;
          unit = char16_t(static_cast<unsigned char>(*p_));
          break;
      }
      if (out) text += QChar(unit);
      ++p_;
      run = p_;
    }
  }

  bool number(QVariant* out) {
    // Scanned as loosely as the whole-tree reading scans ("1.", ".5", "-.5" read as reals), then
    // the text must read as a whole number or a real.
    const char* start = p_;
    if (p_ < end_ && *p_ == '-') ++p_;
    const char* digits = p_;
    if (p_ < end_ && *p_ == '0')
      ++p_;
    else
      while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    bool strict = p_ > digits;  // JSON's own form: digits in every part that is there
    bool integral = true;
    if (p_ < end_ && *p_ == '.') {
      integral = false;
      ++p_;
      digits = p_;
      while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
      strict = strict && p_ > digits;
    }
    bool exponent = false;
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
      integral = false;
      exponent = true;
      ++p_;
      if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      digits = p_;
      while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
      strict = strict && p_ > digits;
    }
    if (p_ == start) return false;
    // Only an exponent or a very long number can leave the range of a double; a number merely
    // checked is converted only then (or when its form is loose), to refuse what reading it
    // would refuse.
    if (!out && strict && p_ - start <= 300 && !exponent) return true;
    if (integral && strict) {
      qint64 n = 0;
      const auto r = std::from_chars(start, p_, n);
      if (r.ec == std::errc() && r.ptr == p_) {
        if (out) *out = n;
        return true;
      }
    }
    // A fraction, an exponent or an integer beyond 64 bits: a real. One beyond a double's range
    // (overflowing, or so small that it would read as 0) is refused, as the whole-tree reading
    // refuses it; a whole real within 64 bits reads as an integer, as there.
    double d = 0;
    const auto r = std::from_chars(start, p_, d);
    if (r.ec != std::errc() || r.ptr != p_) return false;
    if (!out) return true;
    if (std::trunc(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
      *out = qint64(d);
    else
      *out = d;
    return true;
  }

  const QByteArray bytes_;
  const char* const begin_;
  const char* p_;
  const char* const end_;
  qsizetype rowsFrom_;  // 0 while elements are read again as plain values
  int depth_ = 0;
};

QVariantList materialised(const Rows& rows) { return rows.toList(); }

void registerRows() {
  static std::once_flag once;
  std::call_once(once, [] {
    qRegisterMetaType<Rows>();
    QMetaType::registerConverter<Rows, QVariantList>(materialised);
  });
}

}  // namespace

// A QVariant holding rows converts to a list from the start, however the rows were made.
Q_CONSTRUCTOR_FUNCTION(registerRows)

Rows::Rows(const QVariantList& list) {
  Part part;
  part.list = std::make_shared<const QVariantList>(list);
  part.count = list.size();
  add(part);
}

Rows::Rows(const QByteArray& bytes, std::shared_ptr<const std::vector<qsizetype>> starts) {
  Part part;
  part.bytes = bytes;
  part.count = qsizetype(starts->size());
  part.starts = std::move(starts);
  add(part);
}

void Rows::add(const Part& part) {
  if (part.count <= 0) return;
  parts_.push_back(part);
  size_ += part.count;
}

Rows Rows::of(const QVariant& v) {
  if (v.metaType() == QMetaType::fromType<Rows>()) return v.value<Rows>();
  if (v.metaType().id() == QMetaType::QVariantList) return Rows(v.toList());
  if (v.metaType().id() == QMetaType::QStringList) return Rows(v.toList());
  return {};
}

Rows Rows::dictionaries(const QVariant& v) {
  if (v.metaType() == QMetaType::fromType<Rows>()) return v.value<Rows>();
  if (v.metaType().id() != QMetaType::QVariantList) return {};
  QVariantList maps;
  for (const QVariant& e : v.toList())
    if (e.metaType().id() == QMetaType::QVariantMap)
      maps.append(e);
    else if (e.metaType().id() == QMetaType::QVariantHash)
      maps.append(e.toMap());
  return Rows(maps);
}

const Rows::Part* Rows::locate(qsizetype i, qsizetype* index) const {
  if (i < 0 || i >= size_) return nullptr;
  for (const Part& part : parts_) {
    if (i < part.count) {
      *index = part.from + i;
      return &part;
    }
    i -= part.count;
  }
  return nullptr;
}

QVariant Rows::at(qsizetype i) const {
  qsizetype index = 0;
  const Part* part = locate(i, &index);
  if (!part) return {};
  if (part->list) return part->list->at(index);
  Reader reader(part->bytes, 0);
  QVariant out;
  if (!reader.valueAt((*part->starts)[size_t(index)], out)) return {};
  return out;
}

QVariantMap Rows::mapAt(qsizetype i) const {
  const QVariant v = at(i);
  return v.metaType().id() == QMetaType::QVariantMap ? v.toMap() : QVariantMap();
}

QVariant Rows::fieldAt(qsizetype i, const QString& key) const {
  qsizetype index = 0;
  const Part* part = locate(i, &index);
  if (!part) return {};
  if (part->list) {
    const QVariant& v = part->list->at(index);
    return v.metaType().id() == QMetaType::QVariantMap ? v.toMap().value(key) : QVariant();
  }
  Reader reader(part->bytes, 0);
  QVariant out;
  if (!reader.fieldAt((*part->starts)[size_t(index)], key, key.toUtf8(), out)) return {};
  return out;
}

QVariantList Rows::toList() const {
  QVariantList out;
  out.reserve(size_);
  for (qsizetype i = 0; i < size_; ++i) out.append(at(i));
  return out;
}

Rows Rows::operator+(const Rows& more) const {
  Rows out = *this;
  for (const Part& part : more.parts_) out.add(part);
  return out;
}

Rows Rows::mid(qsizetype pos, qsizetype n) const {
  Rows out;
  if (pos < 0) pos = 0;
  if (pos > size_) pos = size_;
  if (n < 0 || n > size_ - pos) n = size_ - pos;
  for (const Part& part : parts_) {
    if (n <= 0) break;
    if (pos >= part.count) {
      pos -= part.count;
      continue;
    }
    Part piece = part;
    piece.from = part.from + pos;
    piece.count = std::min(part.count - pos, n);
    n -= piece.count;
    pos = 0;
    out.add(piece);
  }
  return out;
}

QVariant fromJsonWithRows(const QByteArray& bytes, bool* ok, qsizetype rowsFrom) {
  registerRows();
  if (QVariant ahead; parsedAheadFor(bytes, &ahead, ok)) return ahead;
  Reader reader(bytes, rowsFrom);
  QVariant out;
  const bool parsed = !bytes.isEmpty() && reader.document(out);
  if (ok) *ok = parsed;
  return parsed ? out : QVariant();
}

QVariant parseJson(const QByteArray& bytes, bool* ok) { return fromJsonWithRows(bytes, ok, 0); }

}  // namespace Value
