#pragma once

#include <QColor>
#include <QString>

// Colour texts of six hexadecimal digits after an optional "0X" and then an optional "#"
// (blanks around them and letter case do not matter).
struct HexColor {
  // The colour with the given alpha; opaque black when the text is not such a colour.
  static QColor colorWithHexStringAlpha(const QString& text, double alpha);
  // The red, green and blue bytes of the text, or false when it is not a colour text.
  static bool parse(const QString& text, int* red, int* green, int* blue);
};

struct KAVColorUtil {
  // The opaque colour of the text; the fully transparent clear colour when it is not one.
  static QColor getColor(const QString& text);
};
