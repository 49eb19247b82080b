/*
 * Parses texts of six hexadecimal digits into red, green and blue bytes and builds QColors from
 * them. Both colour makers share parse and differ only in the alpha they use and in the colour
 * returned for an unreadable text.
 */
#include "core/model/HexColor.h"

namespace {

int hexValue(QChar c) {
  const ushort u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  return -1;
}

// A pair read as a scanner reads hexadecimal: blanks skipped, then as many digits as there are
// (none reads as 0).
int readPair(const QString& pair) {
  int i = 0;
  while (i < pair.size() && pair[i].isSpace()) ++i;
  int value = 0;
  for (; i < pair.size() && hexValue(pair[i]) >= 0; ++i) value = value * 16 + hexValue(pair[i]);
  return value;
}

}  // namespace

bool HexColor::parse(const QString& text, int* red, int* green, int* blue) {
  QString s = text.trimmed().toUpper();
  // The length is checked before the prefixes are removed, so a short text such as "#ABC" fails at
  // once.
  if (s.size() < 6) return false;
  if (s.startsWith("0X")) s = s.mid(2);
  if (s.startsWith("#")) s = s.mid(1);
  // After the prefixes are removed exactly six characters must remain, but they are not checked as
  // digits: "ZZ1234" passes with red 0, because readPair stops at the first non-digit.
  if (s.size() != 6) return false;
  *red = readPair(s.mid(0, 2));
  *green = readPair(s.mid(2, 2));
  *blue = readPair(s.mid(4, 2));
  return true;
}

QColor HexColor::colorWithHexStringAlpha(const QString& text, double alpha) {
  int r = 0, g = 0, b = 0;
  if (!parse(text, &r, &g, &b)) return QColor(0, 0, 0);
  return QColor::fromRgbF(float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, float(alpha));
}

QColor KAVColorUtil::getColor(const QString& text) {
  int r = 0, g = 0, b = 0;
  if (!HexColor::parse(text, &r, &g, &b)) return QColor(0, 0, 0, 0);
  return QColor::fromRgbF(float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, 1.0f);
}
