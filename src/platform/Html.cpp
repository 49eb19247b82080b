#include "platform/Html.h"

#include "platform/Escape.h"

#include <QRegularExpression>
#include <QtGlobal>

namespace platform {

namespace {

enum class Place { Text, Attribute, UrlStart, UrlRest, Script, Style, Nowhere };

bool isUrlAttribute(const QString& name) {
  return name == QLatin1String("href") || name == QLatin1String("src") ||
         name == QLatin1String("action") || name == QLatin1String("formaction") ||
         name == QLatin1String("background") || name == QLatin1String("poster") ||
         name == QLatin1String("xlink:href");
}

// Walks the template and says, for each placeholder, where it stands. Small on purpose: the
// templates are ours, so it only needs to tell text, tags, attribute values and script apart.
class Scanner {
 public:
  Place at(const QString& t, qsizetype pos) {
    // Advance the state from last_ to pos.
    for (; last_ < pos; ++last_) step(t, last_);
    return place(t, pos);
  }

 private:
  enum State { Data, TagName, InTag, AttrName, AfterAttrName, BeforeValue, Quoted, Unquoted, ScriptData };

  void step(const QString& t, qsizetype i) {
    const QChar c = t[i];
    switch (state_) {
      case Data:
        // A placeholder right after "<" would be a tag name: nothing goes there.
        if (c == '<' && i + 1 < t.size() &&
            (t[i + 1].isLetter() || t[i + 1] == '/' || t[i + 1] == '%')) {
          state_ = TagName;
          tag_.clear();
          closing_ = false;
        }
        break;
      case ScriptData:
        if (t.mid(i, 9).compare(QLatin1String("</script>"), Qt::CaseInsensitive) == 0) {
          state_ = Data;
        }
        break;
      case TagName:
        if (c == '/' && tag_.isEmpty()) {
          closing_ = true;
        } else if (c == '>') {
          endTag();
        } else if (c.isSpace()) {
          state_ = InTag;
        } else {
          tag_ += c.toLower();
        }
        break;
      case InTag:
      case AfterAttrName:
        if (c == '>') {
          endTag();
        } else if (c == '=' && state_ == AfterAttrName) {
          state_ = BeforeValue;
        } else if (!c.isSpace() && c != '/') {
          state_ = AttrName;
          attr_ = QString(c.toLower());
        }
        break;
      case AttrName:
        if (c == '=') {
          state_ = BeforeValue;
        } else if (c.isSpace()) {
          state_ = AfterAttrName;
        } else if (c == '>') {
          endTag();
        } else {
          attr_ += c.toLower();
        }
        break;
      case BeforeValue:
        if (c == '"' || c == '\'') {
          quote_ = c;
          state_ = Quoted;
          valueStart_ = i + 1;
        } else if (c == '>') {
          endTag();
        } else if (!c.isSpace()) {
          state_ = Unquoted;
        }
        break;
      case Quoted:
        if (c == quote_) state_ = InTag;
        break;
      case Unquoted:
        if (c.isSpace()) state_ = InTag;
        else if (c == '>') endTag();
        break;
    }
  }

  void endTag() { state_ = (!closing_ && tag_ == QLatin1String("script")) ? ScriptData : Data; }

  Place place(const QString& t, qsizetype pos) const {
    switch (state_) {
      case Data:
        return Place::Text;
      case ScriptData:
        return insideScriptString(t, pos) ? Place::Script : Place::Nowhere;
      case Quoted:
        if (attr_.startsWith(QLatin1String("on")))
          return insideScriptString(t, pos) ? Place::Script : Place::Nowhere;
        if (attr_ == QLatin1String("style")) return Place::Style;
        if (isUrlAttribute(attr_)) {
          for (qsizetype k = valueStart_; k < pos; ++k)
            if (!t[k].isSpace()) return Place::UrlRest;
          return Place::UrlStart;
        }
        return Place::Attribute;
      default:
        return Place::Nowhere;
    }
  }

  // Whether pos sits between the quotes of a script string in the template (from the start of
  // the script or the attribute value).
  bool insideScriptString(const QString& t, qsizetype pos) const {
    qsizetype from = state_ == ScriptData ? scriptStart(t, pos) : valueStart_;
    QChar open;
    for (qsizetype k = from; k < pos; ++k) {
      const QChar c = t[k];
      if (open.isNull()) {
        if (c == '\'' || c == '"') open = c;
      } else if (c == '\\') {
        ++k;
      } else if (c == open) {
        open = QChar();
      }
    }
    // Inside an attribute the attribute's own quote cannot open a script string.
    return !open.isNull() && !(state_ == Quoted && open == quote_);
  }

  static qsizetype scriptStart(const QString& t, qsizetype pos) {
    const qsizetype open = t.lastIndexOf(QLatin1String("<script"), pos, Qt::CaseInsensitive);
    const qsizetype gt = open < 0 ? -1 : t.indexOf('>', open);
    return gt < 0 ? 0 : gt + 1;
  }

  State state_ = Data;
  qsizetype last_ = 0;
  QString tag_;
  QString attr_;
  bool closing_ = false;
  QChar quote_;
  qsizetype valueStart_ = 0;
};

}  // namespace

QString safeUrl(const QString& url) {
  // What a browser ignores when it reads the scheme: blanks and control characters anywhere.
  QString squeezed;
  for (const QChar c : url)
    if (c.unicode() > 0x20 && c.unicode() != 0x7f) squeezed += c;
  static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.\\-]*):"));
  const auto m = scheme.match(squeezed);
  if (!m.hasMatch()) {
    // Relative; "//host" is http(s) by the page's own scheme; a leading "\" is read as "/".
    return url.trimmed();
  }
  const QString s = m.captured(1).toLower();
  if (s == QLatin1String("http") || s == QLatin1String("https")) return url.trimmed();
  return QString();
}

namespace {

// Whether a text can move the direction of what stands around it: strong right-to-left
// letters, Arabic digits (neutrals around them turn right-to-left) and explicit controls.
bool canTurnDirection(QStringView text) {
  for (const char32_t c : text.toUcs4()) {
    switch (QChar::direction(c)) {
      case QChar::DirR:
      case QChar::DirAL:
      case QChar::DirAN:
      case QChar::DirLRE:
      case QChar::DirLRO:
      case QChar::DirRLE:
      case QChar::DirRLO:
      case QChar::DirPDF:
      case QChar::DirLRI:
      case QChar::DirRLI:
      case QChar::DirFSI:
      case QChar::DirPDI:
        return true;
      default:
        break;
    }
  }
  return false;
}

constexpr char16_t kFsi = 0x2068;
constexpr char16_t kPdi = 0x2069;

// One paragraph of a value in an isolate. The closing PDI also ends the embeddings and
// overrides opened inside; the value's own isolates are balanced so that ours is the one it
// closes.
QString isolateParagraph(QStringView piece) {
  if (!canTurnDirection(piece)) return piece.toString();
  QString out;
  out.reserve(piece.size() + 4);
  out += QChar(kFsi);
  int open = 0;
  for (const QChar c : piece) {
    const QChar::Direction d = c.direction();
    if (d == QChar::DirLRI || d == QChar::DirRLI || d == QChar::DirFSI) {
      ++open;
    } else if (d == QChar::DirPDI) {
      if (open == 0) continue;  // it would close ours
      --open;
    }
    out += c;
  }
  out += QString(open + 1, QChar(kPdi));
  return out;
}

}  // namespace

QString isolated(const QString& value) {
  if (!canTurnDirection(value)) return value;
  // A paragraph break ends every isolate and embedding: each paragraph gets its own.
  QString out;
  qsizetype start = 0;
  for (qsizetype i = 0; i < value.size(); ++i) {
    if (value[i].direction() != QChar::DirB) continue;
    out += isolateParagraph(QStringView(value).mid(start, i - start));
    out += value[i];
    start = i + 1;
  }
  out += isolateParagraph(QStringView(value).mid(start));
  return out;
}

Html Html::text(const QString& text) {
  Html h;
  h.markup_ = htmlEscape(isolated(text));
  return h;
}

Html Html::replacingInText(const QString& text, const Html& with) const {
  const QString needle = htmlEscape(text);
  if (needle.isEmpty() || !markup_.contains(needle)) return *this;
  Html out;
  Scanner scanner;
  qsizetype copied = 0;
  for (qsizetype at = markup_.indexOf(needle); at >= 0; at = markup_.indexOf(needle, at)) {
    if (scanner.at(markup_, at) != Place::Text) {
      ++at;
      continue;
    }
    out.markup_ += QStringView(markup_).mid(copied, at - copied);
    out.markup_ += with.markup_;
    at += needle.size();
    copied = at;
  }
  out.markup_ += QStringView(markup_).mid(copied);
  return out;
}

Html Html::fill(const QString& tmpl, std::initializer_list<HtmlValue> values) {
  const HtmlValue* args = values.begin();
  const qsizetype count = qsizetype(values.size());
  Html out;
  out.markup_.reserve(tmpl.size() + 16 * count);
  Scanner scanner;
  qsizetype copied = 0;
  for (qsizetype i = 0; i + 1 < tmpl.size(); ++i) {
    if (tmpl[i] != '%' || tmpl[i + 1] < '1' || tmpl[i + 1] > '9') continue;
    const qsizetype n = tmpl[i + 1].unicode() - '1';
    out.markup_ += QStringView(tmpl).mid(copied, i - copied);
    copied = i + 2;
    const Place place = scanner.at(tmpl, i);
    ++i;
    if (n >= count) {
      qWarning("Html::build: %%%d has no value", int(n + 1));
      continue;
    }
    const HtmlValue& v = args[n];
    if (v.kind_ == HtmlValue::Number) {
      if (place != Place::Nowhere) out.markup_ += v.text_;
      continue;
    }
    switch (place) {
      case Place::Text:
        out.markup_ += v.kind_ == HtmlValue::Fragment ? v.text_ : htmlEscape(isolated(v.text_));
        break;
      case Place::Attribute:
      case Place::UrlRest:
        // A fragment's markup is not an attribute value: shown as the characters it is made of.
        out.markup_ += htmlEscape(v.text_);
        break;
      case Place::UrlStart:
        out.markup_ += htmlEscape(safeUrl(v.text_));
        break;
      case Place::Script:
        out.markup_ += jsStringLiteral(v.text_);
        break;
      case Place::Style: {
        static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
        if (v.kind_ == HtmlValue::Text && number.match(v.text_.trimmed()).hasMatch())
          out.markup_ += v.text_.trimmed();
        break;
      }
      case Place::Nowhere:
        if (place == Place::Nowhere)
          qWarning("Html::build: %%%d stands outside text and quoted values", int(n + 1));
        break;
    }
  }
  out.markup_ += QStringView(tmpl).mid(copied);
  return out;
}

}  // namespace platform
