#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// String tests and formats shared by the screens.
struct StringCommon {
  // Yes for absent, the null value, and a string empty after trimming blanks and line breaks.
  static bool isEmpty(const QVariant& value);
  // Yes when the text is one decimal integer (optional sign, leading and trailing blanks
  // allowed) and nothing else.
  static bool isPureInt(const QString& text);
  // The first n UTF-16 units; "" when n exceeds the length (not the whole text).
  static QString safeSubStringToIndex(const QString& text, quint64 n);
  // The integer in the current locale's decimal style with grouping: 1234567 -> "1,234,567".
  static QString makeJiDou(qint64 amount);
  // The badge ids of a profile: the pieces of the comma-separated text without "130", the VIP
  // badge in front (VIP 1 or more), the wealth badge appended or in place of the seventh
  // (wealth level 24 or more).
  static QStringList makeBedgeIdNsstringWithVipWith(const QString& badgeIds, qint32 vip,
                                                    qint32 richLevel);
};
