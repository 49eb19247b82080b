#pragma once

#include <QString>

#include <cstddef>
#include <initializer_list>

namespace platform {

class Html;

// One value put into a template: a text (from the service or the user), a number, or a fragment
// built before (nested as it is, never escaped twice).
class HtmlValue {
 public:
  HtmlValue(const QString& text) : kind_(Text), text_(text) {}  // NOLINT: implicit on purpose
  HtmlValue(const char* text) = delete;  // fixed markup belongs in the template
  HtmlValue(int n) : kind_(Number), text_(QString::number(n)) {}
  HtmlValue(qint64 n) : kind_(Number), text_(QString::number(n)) {}
  HtmlValue(double n) : kind_(Number), text_(QString::number(n)) {}
  HtmlValue(const Html& fragment);

 private:
  friend class Html;
  enum Kind { Text, Number, Fragment };
  Kind kind_;
  QString text_;
};

// HTML made only by the builder: fixed markup from a string literal, every value escaped for the
// place it lands in. Rich labels (setRichText), chat panes and banners take this type, so text
// from the service reaches markup only through here.
//
//   Html::build(R"(<a class="person" uid="%1">%2</a>)", uid, nickName)
//
// Placeholders are %1 to %9. Where a placeholder stands decides its escaping:
//   element text           the text isolated (see isolated()) with & < > " ' as entities; a
//                          fragment as it is
//   quoted attribute       the text with & < > " ' as entities
//   href / src attribute   at the start of the value: an http(s) or relative address, anything
//                          else (javascript:, data:, file:, ...) is dropped; after fixed text
//                          (a path in the template) the text escaped as in any attribute
//   on... attribute,       inside a quoted script string: the text as a script string literal
//   <script> element       (no quote, backslash, "</script>", U+2028 ends it)
//   style attribute        numbers only (a number or a text that is one)
// A placeholder anywhere else (a tag name, an unquoted attribute) is a template fault: nothing is
// put there. Numbers go anywhere.
class Html {
 public:
  Html() = default;

  template <std::size_t N, class... Values>
  static Html build(const char (&tmpl)[N], const Values&... values) {
    return fill(QString::fromUtf8(tmpl, N - 1), {HtmlValue(values)...});
  }

  // A text as a fragment (isolated, its characters escaped).
  static Html text(const QString& text);

  const QString& markup() const { return markup_; }
  bool isEmpty() const { return markup_.isEmpty(); }

  Html& operator+=(const Html& other) {
    markup_ += other.markup_;
    return *this;
  }
  friend Html operator+(Html a, const Html& b) { return a += b; }
  // Text joined to a fragment is text: escaped, never read as markup.
  Html& operator+=(const QString& text) { return *this += Html::text(text); }
  friend Html operator+(Html a, const QString& text) { return a += Html::text(text); }
  friend Html operator+(const QString& text, const Html& b) { return Html::text(text) += b; }

  // The fragment with each occurrence of text in its element text (never inside a tag or an
  // attribute) replaced by a fragment: how codes typed in a message become pictures.
  Html replacingInText(const QString& text, const Html& with) const;
  friend bool operator==(const Html& a, const Html& b) { return a.markup_ == b.markup_; }
  // Compares the markup with a text, letter for letter (tests and lookups; no conversion).
  friend bool operator==(const Html& a, const QString& markup) { return a.markup_ == markup; }

 private:
  friend class HtmlValue;
  static Html fill(const QString& tmpl, std::initializer_list<HtmlValue> values);
  QString markup_;
};

inline HtmlValue::HtmlValue(const Html& fragment) : kind_(Fragment), text_(fragment.markup()) {}

// The address kept when it is http(s) or relative; empty for any other scheme.
QString safeUrl(const QString& url);

// A value from the service or the user made unable to turn the direction of the words around
// it, for markup and plain text alike. A value that could (right-to-left letters or digits,
// direction controls) comes back as a first-strong isolate (U+2068 ... U+2069) per paragraph of
// it, its own isolates balanced inside: a stray pop would end the isolate early, an unclosed one
// would swallow ours. Any other value comes back as it is.
QString isolated(const QString& value);

}  // namespace platform
