#include "core/model/UnicodeUtil.h"

namespace {

int hexValue(QChar c) {
  const ushort u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

// Reads one quoted string of an old-style (OpenStep) property list that must make up the whole
// text; nothing when it is unterminated or followed by anything but blanks.
std::optional<QString> readQuotedString(const QString& s) {
  int i = 0;
  const int n = s.size();
  while (i < n && s[i].isSpace()) ++i;
  if (i >= n || s[i] != '"') return std::nullopt;
  ++i;
  QString out;
  bool closed = false;
  while (i < n) {
    const QChar c = s[i++];
    if (c == '"') {
      closed = true;
      break;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    // A backslash as the last character has nothing to escape, so the whole read fails.
    if (i >= n) return std::nullopt;
    const QChar e = s[i++];
    const ushort u = e.unicode();
    // Up to three octal digits are read and only the low byte is kept: \101 gives "A" and \777
    // (511) gives 0xFF.
    if (u >= '0' && u <= '7') {
      int value = u - '0';
      for (int k = 0; k < 2 && i < n && s[i] >= '0' && s[i] <= '7'; ++k)
        value = value * 8 + (s[i++].unicode() - '0');
      out += QChar(ushort(value & 0xFF));
    } else if (u == 'U') {
      int value = 0;
      // Up to four hexadecimal digits are read, and fewer are accepted, so \U41 gives "A".
      for (int k = 0; k < 4 && i < n && hexValue(s[i]) >= 0; ++k)
        value = value * 16 + hexValue(s[i++]);
      out += QChar(ushort(value));
    } else {
      switch (u) {
        case 'a':
          out += QChar(7);
          break;
        case 'b':
          out += QChar(8);
          break;
        case 'f':
          out += QChar(12);
          break;
        case 'n':
          out += QChar(10);
          break;
        case 'r':
          out += QChar(13);
          break;
        case 't':
          out += QChar(9);
          break;
        case 'v':
          out += QChar(11);
          break;
        default:
          out += e;
          break;
      }
    }
  }
  if (!closed) return std::nullopt;
  while (i < n && s[i].isSpace()) ++i;
  if (i != n) return std::nullopt;
  return out;
}

}  // namespace

std::optional<QString> UnicodeUtil::replaceUnicode(const QString& text) {
  QString quoted = text;
  quoted.replace(QStringLiteral("\\u"), QStringLiteral("\\U"));
  // A quote in the text becomes \", so it is read back as a quote and does not end the string.
  quoted.replace(QStringLiteral("\""), QStringLiteral("\\\""));
  quoted = '"' + quoted + '"';
  std::optional<QString> decoded = readQuotedString(quoted);
  if (!decoded) return std::nullopt;
  // This runs after decoding, so it matches only input that held doubled backslashes, such as
  // \\r\\n; an input \r\n has already become a real carriage return and line feed.
  decoded->replace(QStringLiteral("\\r\\n"), QStringLiteral("\n"));
  return decoded;
}
