#pragma once

#include <QString>

// The small HTML fragments chat lines are made of. Names and texts are user or server text:
// they are HTML-escaped here, so a fragment is always well-formed mark-up.
struct KAVSeedHelper {
  // <a class="person" uid="ID">NAME</a>
  static QString normalObject(const QString& name, qint64 uid);
  // <a class="personEnter" uid="ID">NAME</a>
  static QString personEnterObject(const QString& name, qint64 uid);
  // A name without a user id (a tap on it opens no card).
  static QString nameOnly(const QString& name);
  static QString highlightNumText(const QString& text);
  static QString chargeText(const QString& text);
  static QString loginText(const QString& text);
  static QString promotionText(const QString& text);
  static QString infoText(const QString& text);
  // Level pictures: the wealth picture of level n is number n + 1, two digits.
  static QString richLevelImage(int level);
  static QString hostLevelImage(int level);
  static QString sealImage(int sealId);
  // One 42 by 42 gift copy placed absolutely in the gift effect page.
  static QString giftView(const QString& imagePath, const QString& tag, int top, int left);
};
