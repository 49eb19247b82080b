#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

// Long JSON lists read a row at a time. A reply of 10,000 rows is checked whole once, then kept
// as its bytes and where each row starts: only the rows a screen shows are ever turned into
// values, so the first rows show as soon as the reply is checked, and memory grows with the
// reply's bytes, not with a value tree ten times their size.
namespace Value {

// A list whose elements are read when asked: the elements of a long array of objects of a
// parsed reply, or an ordinary list. Copies share; every reading is safe from any thread.
class Rows {
 public:
  Rows() = default;
  explicit Rows(const QVariantList& list);

  // Rows held in v as they are, an ordinary list wrapped, anything else: no rows.
  static Rows of(const QVariant& v);
  // The dictionaries of a list value: rows kept lazily as they are (they are kept only for
  // lists of objects, so no row is read), the dictionaries of an ordinary list in order (its
  // other elements are no rows), none for anything else.
  static Rows dictionaries(const QVariant& v);

  qsizetype size() const { return size_; }
  bool isEmpty() const { return size_ == 0; }
  // The element at i, read now for a lazily kept one; absent outside the list.
  QVariant at(qsizetype i) const;
  // The element at i when it is a dictionary, {} otherwise.
  QVariantMap mapAt(qsizetype i) const;
  // The entry under key of the element at i when it is a dictionary, absent otherwise. Only
  // that entry is read (the rest of the row is stepped over): a key of every row of a long
  // list costs about as much as checking the list.
  QVariant fieldAt(qsizetype i, const QString& key) const;
  // Every element (reads them all: for short lists, or where all are needed).
  QVariantList toList() const;
  // The rows of this list followed by those of more (e.g. a further page).
  Rows operator+(const Rows& more) const;
  // The rows from pos on, at most n of them (all to the end when n is negative).
  Rows mid(qsizetype pos, qsizetype n = -1) const;

  // Internal: the lazily kept elements of an array in bytes, starting at the offsets.
  Rows(const QByteArray& bytes, std::shared_ptr<const std::vector<qsizetype>> starts);

 private:
  // A run of elements: lazily kept ones (starts) or values (list).
  struct Part {
    QByteArray bytes;
    std::shared_ptr<const std::vector<qsizetype>> starts;
    std::shared_ptr<const QVariantList> list;
    qsizetype from = 0, count = 0;
  };
  void add(const Part& part);
  // The part holding element i, and the element's index in it; null outside the list.
  const Part* locate(qsizetype i, qsizetype* index) const;
  std::vector<Part> parts_;
  qsizetype size_ = 0;
};

// Parses JSON as fromJson does (the same values, a scalar allowed at the top), except that an
// array of at least rowsFrom elements that are all objects comes back as Rows (a QVariant
// holding Value::Rows: isArray is true of it and toList reads it whole). The whole document is
// checked at once: malformed JSON is refused (*ok false, absent value) before any row is read.
// Bytes that are not UTF-8 inside a string read as replacement characters. Of repeated keys the
// last holds, also where one of them starts with a byte-order mark (which the key loses).
QVariant fromJsonWithRows(const QByteArray& bytes, bool* ok = nullptr, qsizetype rowsFrom = 200);

// The same reading without any lazy rows.
QVariant parseJson(const QByteArray& bytes, bool* ok = nullptr);

// Range-for over a list read by index: each element made by list.at(i) as the loop reaches it.
template <class List>
class IndexIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = decltype(std::declval<const List&>().at(0));
  using difference_type = qsizetype;
  using pointer = void;
  using reference = value_type;
  IndexIterator(const List* list, qsizetype i) : list_(list), i_(i) {}
  value_type operator*() const { return list_->at(i_); }
  IndexIterator& operator++() {
    ++i_;
    return *this;
  }
  bool operator==(const IndexIterator& o) const { return i_ == o.i_; }
  bool operator!=(const IndexIterator& o) const { return i_ != o.i_; }

 private:
  const List* list_;
  qsizetype i_;
};

// A list of typed rows made from Rows when asked: T make(const QVariantMap&) turns one row's
// dictionary into the screen's model. Reading a row costs its parse (microseconds), so screens
// read the rows they show and keep no copies.
template <class T>
class RowList {
 public:
  using Make = T (*)(const QVariantMap&);
  RowList() = default;
  RowList(Rows rows, Make make) : rows_(std::move(rows)), make_(make) {}

  qsizetype size() const { return rows_.size(); }
  bool isEmpty() const { return rows_.isEmpty(); }
  T at(qsizetype i) const { return make_ ? make_(rows_.mapAt(i)) : T(); }
  T operator[](qsizetype i) const { return at(i); }
  // The row at i, or a default one outside the list.
  T value(qsizetype i) const { return i >= 0 && i < size() ? at(i) : T(); }
  // Appends the rows of more (made the same way).
  void append(const RowList& more) {
    if (!make_) make_ = more.make_;
    rows_ = rows_ + more.rows_;
  }
  const Rows& rows() const { return rows_; }

 private:
  Rows rows_;
  Make make_ = nullptr;
};

}  // namespace Value

Q_DECLARE_METATYPE(Value::Rows)
