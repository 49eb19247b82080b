#pragma once

#include <QString>
#include <optional>

struct UnicodeUtil {
  // Turns text carrying backslash-u escapes (a sender's nickname inside a seed) into plain text:
  // "\u4F60" gives 你; the other backslash escapes of old-style property-list strings (\n, \t,
  // \", \\, octal) are decoded too, and a remaining "\r\n" pair of texts becomes a line feed.
  // Nothing when the text cannot be read that way (for example one ending in a single
  // backslash).
  static std::optional<QString> replaceUnicode(const QString& text);
};
