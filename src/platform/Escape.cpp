#include "platform/Escape.h"

namespace platform {

QString htmlEscape(const QString& text) {
  QString out;
  out.reserve(text.size() + text.size() / 8);
  for (const QChar c : text) {
    switch (c.unicode()) {
      case '&':
        out += QLatin1String("&amp;");
        break;
      case '<':
        out += QLatin1String("&lt;");
        break;
      case '>':
        out += QLatin1String("&gt;");
        break;
      case '"':
        out += QLatin1String("&quot;");
        break;
      case '\'':
        out += QLatin1String("&#39;");
        break;
      default:
        out += c;
    }
  }
  return out;
}

QString jsStringLiteral(const QString& text) {
  static const char hex[] = "0123456789abcdef";
  auto unicodeEscape = [](QString& out, char16_t u) {
    out += QLatin1String("\\u");
    out += QLatin1Char(hex[(u >> 12) & 0xf]);
    out += QLatin1Char(hex[(u >> 8) & 0xf]);
    out += QLatin1Char(hex[(u >> 4) & 0xf]);
    out += QLatin1Char(hex[u & 0xf]);
  };
  QString out;
  out.reserve(text.size() + text.size() / 4);
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    switch (u) {
      case '\\':
        out += QLatin1String("\\\\");
        break;
      case '\n':
        out += QLatin1String("\\n");
        break;
      case '\r':
        out += QLatin1String("\\r");
        break;
      case '\t':
        out += QLatin1String("\\t");
        break;
      // No quote of any kind in the output, so it ends no literal whatever it sits in.
      case '\'':
      case '"':
      // Template literals: no backtick end, no ${ substitution.
      case '`':
      case '$':
      // Inline <script>: no "</script>" end and no "<!--" comment start.
      case '<':
      case '>':
      case '&':
      // Line terminators in JavaScript source; U+2028 and U+2029 too.
      case 0x2028:
      case 0x2029:
        unicodeEscape(out, u);
        break;
      default:
        if (u < 0x20 || u == 0x7f)
          unicodeEscape(out, u);
        else
          out += c;
    }
  }
  return out;
}

}  // namespace platform
