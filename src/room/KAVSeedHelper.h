#pragma once

#include <QString>

#include "platform/Html.h"

// The small HTML fragments chat lines are made of. Names and texts are user or server text:
// the builder escapes them, so a fragment is always well-formed mark-up.
struct KAVSeedHelper {
  using Html = platform::Html;
  // <a class="person" uid="ID">NAME</a>
  static Html normalObject(const QString& name, qint64 uid);
  // <a class="personEnter" uid="ID">NAME</a>
  static Html personEnterObject(const QString& name, qint64 uid);
  // A name without a user id (a tap on it opens no card).
  static Html nameOnly(const QString& name);
  static Html highlightNumText(const QString& text);
  static Html chargeText(const QString& text);
  static Html loginText(const QString& text);
  static Html promotionText(const QString& text);
  static Html infoText(const QString& text);
  // Level pictures: the wealth picture of level n is number n + 1, two digits.
  static Html richLevelImage(int level);
  static Html hostLevelImage(int level);
  static Html sealImage(int sealId);
  // One 42 by 42 gift copy placed absolutely in the gift effect page.
  static Html giftView(const QString& imagePath, const QString& tag, int top, int left);
};
