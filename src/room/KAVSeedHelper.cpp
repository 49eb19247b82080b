/*
 * Builds the one-element HTML fragments that chat lines are put together from: each function hands
 * a fixed template and its arguments to Html::build, which fills %1, %2 and so on in order. The
 * functions keep no state, so the order of calls does not matter.
 */
#include "room/KAVSeedHelper.h"

using platform::Html;

Html KAVSeedHelper::normalObject(const QString& name, qint64 uid) {
  return Html::build(R"(<a class="person" uid="%1">%2</a>)", uid, name);
}

Html KAVSeedHelper::personEnterObject(const QString& name, qint64 uid) {
  return Html::build(R"(<a class="personEnter" uid="%1">%2</a>)", uid, name);
}

Html KAVSeedHelper::nameOnly(const QString& name) {
  return Html::build(R"(<a class="person">%1</a>)", name);
}

Html KAVSeedHelper::highlightNumText(const QString& text) {
  return Html::build(R"(<a class="number">%1</a>)", text);
}

Html KAVSeedHelper::chargeText(const QString& text) {
  return Html::build(R"(<a class="charge">%1</a>)", text);
}

Html KAVSeedHelper::loginText(const QString& text) {
  return Html::build(R"(<a class="login">%1</a>)", text);
}

Html KAVSeedHelper::promotionText(const QString& text) {
  return Html::build(R"(<a class="promotion">%1</a>)", text);
}

Html KAVSeedHelper::infoText(const QString& text) {
  return Html::build(R"(<a class="info">%1</a>)", text);
}

Html KAVSeedHelper::richLevelImage(int level) {
  // The level is widened to 64 bits before one is added, then padded to at least two decimal
  // digits: level 4 gives file 05, level 9 gives 10, and level 99 gives 100.
  return Html::build(R"(<img class="richlevel" src="a_new_richlevel_%1@3x.png" />)",
                     QStringLiteral("%1").arg(qint64(level) + 1, 2, 10, QChar('0')));
}

Html KAVSeedHelper::hostLevelImage(int level) {
  return Html::build(R"(<img class="hostlevel" src="host%1.png" />)", level);
}

Html KAVSeedHelper::sealImage(int sealId) {
  return Html::build(R"(<img class="seal" src="hix_common_seal_%1.png" />)", sealId);
}

Html KAVSeedHelper::giftView(const QString& imagePath, const QString& tag, int top, int left) {
  // The tag fills both the class slot and the z-index slot; top and left are pixel offsets of the
  // absolutely placed copy.
  return Html::build(
      R"(<img  class="%1" src="%2 "  style="zIndex: %3;top:%4px;left:%5px;position:absolute;width:42px;height:42px;" alt="" />)",
      tag, imagePath, tag, top, left);
}
