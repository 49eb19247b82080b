#include "room/KAVSeedHelper.h"

#include "platform/Escape.h"

using platform::htmlEscape;

QString KAVSeedHelper::normalObject(const QString& name, qint64 uid) {
  return QStringLiteral("<a class=\"person\" uid=\"%1\">%2</a>").arg(uid).arg(htmlEscape(name));
}

QString KAVSeedHelper::personEnterObject(const QString& name, qint64 uid) {
  return QStringLiteral("<a class=\"personEnter\" uid=\"%1\">%2</a>")
      .arg(uid)
      .arg(htmlEscape(name));
}

QString KAVSeedHelper::nameOnly(const QString& name) {
  return QStringLiteral("<a class=\"person\">%1</a>").arg(htmlEscape(name));
}

QString KAVSeedHelper::highlightNumText(const QString& text) {
  return QStringLiteral("<a class=\"number\">%1</a>").arg(htmlEscape(text));
}

QString KAVSeedHelper::chargeText(const QString& text) {
  return QStringLiteral("<a class=\"charge\">%1</a>").arg(htmlEscape(text));
}

QString KAVSeedHelper::loginText(const QString& text) {
  return QStringLiteral("<a class=\"login\">%1</a>").arg(htmlEscape(text));
}

QString KAVSeedHelper::promotionText(const QString& text) {
  return QStringLiteral("<a class=\"promotion\">%1</a>").arg(htmlEscape(text));
}

QString KAVSeedHelper::infoText(const QString& text) {
  return QStringLiteral("<a class=\"info\">%1</a>").arg(htmlEscape(text));
}

QString KAVSeedHelper::richLevelImage(int level) {
  return QStringLiteral("<img class=\"richlevel\" src=\"a_new_richlevel_%1@3x.png\" />")
      .arg(qint64(level) + 1, 2, 10, QChar('0'));
}

QString KAVSeedHelper::hostLevelImage(int level) {
  return QStringLiteral("<img class=\"hostlevel\" src=\"host%1.png\" />").arg(level);
}

QString KAVSeedHelper::sealImage(int sealId) {
  return QStringLiteral("<img class=\"seal\" src=\"hix_common_seal_%1.png\" />").arg(sealId);
}

QString KAVSeedHelper::giftView(const QString& imagePath, const QString& tag, int top, int left) {
  const QString t = htmlEscape(tag);
  return QStringLiteral(
             "<img  class=\"%1\" src=\"%2 \"  style=\"zIndex: "
             "%3;top:%4px;left:%5px;position:absolute;width:42px;height:42px;\" alt=\"\" />")
      .arg(t, htmlEscape(imagePath), t, QString::number(top), QString::number(left));
}
