#pragma once

// gtest printers for Qt's text and value types, so that a failed expectation shows text: without
// them gtest takes a QString for a list of QChar and prints each as raw bytes. Every file of a
// test program is compiled with this header (tests/support/CMakeLists.txt), so that a type
// prints the same way wherever gtest meets it. gtest finds them by argument-dependent lookup,
// hence Qt's namespace.

#include <gtest/gtest-printers.h>

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVariant>
#include <ostream>
#include <sstream>
#include <string>

QT_BEGIN_NAMESPACE

namespace qtprinters {

// UTF-8 text in double quotes; quotes, backslashes and control characters escaped as in C, and
// so is each byte that is not part of valid UTF-8.
inline void printQuoted(const QByteArray& bytes, std::ostream* os) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const bool utf8 = bytes.isValidUtf8();
  *os << '"';
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        *os << "\\\"";
        break;
      case '\\':
        *os << "\\\\";
        break;
      case '\n':
        *os << "\\n";
        break;
      case '\r':
        *os << "\\r";
        break;
      case '\t':
        *os << "\\t";
        break;
      default:
        if (b < 0x20 || b == 0x7f || (b >= 0x80 && !utf8))
          *os << "\\x" << kHex[b >> 4] << kHex[b & 0xf];
        else
          *os << c;
    }
  }
  *os << '"';
}

}  // namespace qtprinters

inline void PrintTo(const QString& text, std::ostream* os) {
  qtprinters::printQuoted(text.toUtf8(), os);
}

inline void PrintTo(const QByteArray& bytes, std::ostream* os) {
  qtprinters::printQuoted(bytes, os);
}

inline void PrintTo(const QVariantMap& map, std::ostream* os);

// Strings quoted, numbers and booleans as written, lists and maps element by element, anything
// else as its type with its text.
inline void PrintTo(const QVariant& value, std::ostream* os) {
  switch (value.typeId()) {
    case QMetaType::UnknownType:
      *os << "QVariant()";
      return;
    case QMetaType::QString:
      PrintTo(value.toString(), os);
      return;
    case QMetaType::QByteArray:
      PrintTo(value.toByteArray(), os);
      return;
    case QMetaType::QVariantMap:
      PrintTo(value.toMap(), os);
      return;
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
      const QVariantList list = value.toList();
      *os << '{';
      for (qsizetype i = 0; i < list.size(); ++i) {
        *os << (i ? ", " : " ");
        PrintTo(list[i], os);
      }
      *os << (list.isEmpty() ? "}" : " }");
      return;
    }
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
      *os << value.toString().toStdString();
      return;
    default:
      *os << value.typeName();
      if (value.canConvert<QString>()) {
        *os << '(';
        PrintTo(value.toString(), os);
        *os << ')';
      }
  }
}

// gtest would print a map's values only; this prints { "key": value, ... } in key order.
inline void PrintTo(const QVariantMap& map, std::ostream* os) {
  *os << '{';
  bool first = true;
  for (auto it = map.cbegin(); it != map.cend(); ++it) {
    *os << (first ? " " : ", ");
    first = false;
    PrintTo(it.key(), os);
    *os << ": ";
    PrintTo(it.value(), os);
  }
  *os << (first ? "}" : " }");
}

QT_END_NAMESPACE

// In a comparison, gtest prints a char pointer as an address unless the other side is a
// std::string (it cannot know the pointer is text). Compared with Qt's text and value types it
// is text: it prints as quoted UTF-8, as those types do. A string literal takes the same way.
namespace testing::internal {

#define KAVUNO_C_STRING_AS_TEXT_(CharType, OtherType)                 \
  template <>                                                         \
  class FormatForComparison<CharType*, OtherType> {                   \
   public:                                                            \
    static ::std::string Format(CharType* value) {                    \
      if (!value) return "NULL";                                      \
      ::std::ostringstream os;                                        \
      QT_PREPEND_NAMESPACE(qtprinters)::printQuoted(QByteArray(value), &os); \
      return os.str();                                                \
    }                                                                 \
  }

KAVUNO_C_STRING_AS_TEXT_(char, QT_PREPEND_NAMESPACE(QString));
KAVUNO_C_STRING_AS_TEXT_(const char, QT_PREPEND_NAMESPACE(QString));
KAVUNO_C_STRING_AS_TEXT_(char, QT_PREPEND_NAMESPACE(QByteArray));
KAVUNO_C_STRING_AS_TEXT_(const char, QT_PREPEND_NAMESPACE(QByteArray));
KAVUNO_C_STRING_AS_TEXT_(char, QT_PREPEND_NAMESPACE(QVariant));
KAVUNO_C_STRING_AS_TEXT_(const char, QT_PREPEND_NAMESPACE(QVariant));

#undef KAVUNO_C_STRING_AS_TEXT_

}  // namespace testing::internal
