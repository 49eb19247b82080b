/*
 * Provides string tests and formats: an emptiness test, an integer check, a bounded prefix,
 * grouped amounts and badge id lists.
 */
#include "core/model/StringCommon.h"

#include <QLocale>

#include "core/model/BadgeIdsUtil.h"
#include "platform/Value.h"

bool StringCommon::isEmpty(const QVariant& value) {
  if (Value::isAbsent(value) || Value::isNull(value)) return true;
  if (Value::isString(value)) return value.toString().trimmed().isEmpty();
  return false;
}

bool StringCommon::isPureInt(const QString& text) {
  int i = 0;
  const int n = text.size();
  while (i < n && text[i].isSpace()) ++i;
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  const int digitsStart = i;
  while (i < n && text[i] >= '0' && text[i] <= '9') ++i;
  // A sign or blanks with no digits fail: "+" and " " give false, while " -42 " gives true.
  if (i == digitsStart) return false;
  while (i < n && text[i].isSpace()) ++i;
  return i == n;
}

QString StringCommon::safeSubStringToIndex(const QString& text, quint64 n) {
  // n equal to the length gives the whole text, and n one more gives "".
  if (n > quint64(text.size())) return QString("");
  return text.left(qsizetype(n));
}

QString StringCommon::makeJiDou(qint64 amount) {
  QLocale locale;
  // Clearing OmitGroupSeparator turns grouping on even when the default locale options leave it
  // off.
  locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
  return locale.toString(amount);
}

QStringList StringCommon::makeBedgeIdNsstringWithVipWith(const QString& badgeIds, qint32 vip,
                                                         qint32 richLevel) {
  QStringList list;
  list.reserve(10);
  if (!badgeIds.isEmpty()) {
    for (const QString& piece : badgeIds.split(',')) {
      // An empty text gives no pieces, while "1,,2" keeps its empty middle piece.
      if (piece != "130") list.append(piece);
    }
  }
  if (vip >= 1) list.prepend(QString::number(BadgeIdsUtil::getVipBadgeId(vip)));
  if (richLevel >= 24) {
    const QString rich = QString::number(BadgeIdsUtil::getRichLevelBadgeId(richLevel));
    // The wealth badge takes index 6. With seven or more ids, for example a VIP badge plus six
    // pieces, the seventh id is overwritten.
    if (list.size() < 7)
      list.append(rich);
    else
      list[6] = rich;
  }
  return list;
}
