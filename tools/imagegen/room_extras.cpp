// Pictures of the room's extras: the seals on offer, the guard and follow buttons, the card's
// marks and placeholders, the seal tabs, the activity placeholder, and the image host's large
// badges and activity icons for the stand-in.
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "ImageGen.h"

using namespace imagegen;

namespace {

// Wraps a UTF-8 literal as a QString so that the Chinese labels below keep their characters.
QString U(const char* s) { return QString::fromUtf8(s); }

// Spreads seeds round the hue wheel in steps of 47 degrees: seed 8 gives 376 % 360 = 16.
QColor tone(int seed, int s, int v) { return QColor::fromHsv((seed * 47) % 360, s, v); }

// A seal stamp: a coloured ring with one character; premium seals are golden with a star.
QImage offeredSeal(int id) {
  static const char* const words[] = {"萌", "帅", "美", "赞", "酷", "逗", "棒", "壕", "神", "仙",
                                      "暖", "甜", "乖", "拽", "宠", "爱", "牛", "威", "霸", "乐",
                                      "嗨", "燃", "宝", "福", "星", "月", "花", "梦", "晴", "闪"};
  // Ids from 4101 are premium. The caller passes 4001–4030 and 4101–4112, so n runs 0–29 for plain
  // seals and 0–11 for golden ones.
  const bool great = id >= 4101;
  const int n = great ? id - 4101 : id - 4001;
  QImage image = canvas(96, 60);
  QPainter p(&image);
  begin(p);
  // Plain seals step 29 degrees round the hue wheel from 350: n 0 gives 350 and n 1 gives 379 %
  // 360 = 19. Golden seals share one fixed colour.
  const QColor c = great ? QColor(214, 160, 30) : QColor::fromHsv((350 + n * 29) % 360, 200, 210);
  p.setPen(QPen(c, 4));
  p.setBrush(QColor(255, 255, 255, 60));
  p.drawRoundedRect(QRectF(6, 4, 84, 52), 14, 14);
  // The star sits in the top-right corner of the ring. Only golden seals get it.
  if (great) p.fillPath(star(QPointF(80, 14), 9, 4), QColor(255, 215, 0));
  p.setPen(c.darker(115));
  p.setFont(font(30, true));
  // n % 30 keeps the index inside the 30 characters of words for any non-negative n.
  p.drawText(QRectF(6, 2, 84, 54), Qt::AlignCenter, U(words[n % 30]));
  return image;
}

QImage roundButton(const QColor& fill, const QString& text, int w, int h, bool pressed) {
  QImage image = canvas(w, h);
  QPainter p(&image);
  begin(p);
  p.setPen(Qt::NoPen);
  p.setBrush(pressed ? fill.darker(125) : fill);
  // A radius of half the rectangle's height gives fully round ends: h 52 gives a 50-high rectangle
  // with radius 25.
  p.drawRoundedRect(QRectF(1, 1, w - 2, h - 2), (h - 2) / 2.0, (h - 2) / 2.0);
  p.setPen(Qt::white);
  // The text scales with the height using integer division: 52 * 5 / 11 = 23.
  p.setFont(font(h * 5 / 11, true));
  p.drawText(QRectF(0, 0, w, h), Qt::AlignCenter, text);
  return image;
}

QImage guardButton(bool pressed) {
  QImage image = canvas(104, 104);
  QPainter p(&image);
  begin(p);
  QPainterPath shield;
  shield.moveTo(52, 6);
  shield.lineTo(92, 20);
  shield.quadTo(90, 72, 52, 98);
  shield.quadTo(14, 72, 12, 20);
  shield.closeSubpath();
  // The gradient spans the shield's top (y 6) to its tip (y 98). Pressed uses a darker pair of
  // reds.
  QLinearGradient g(0, 6, 0, 98);
  g.setColorAt(0, pressed ? QColor(230, 70, 66) : QColor(255, 120, 110));
  g.setColorAt(1, pressed ? QColor(170, 30, 40) : QColor(225, 50, 60));
  p.fillPath(shield, g);
  p.setPen(Qt::white);
  p.setFont(font(26, true));
  // The label fills the upper band of the shield, and the "+" overlaps it lower down.
  p.drawText(QRectF(12, 20, 80, 40), Qt::AlignCenter, U("守护"));
  p.setFont(font(44, true));
  p.drawText(QRectF(12, 50, 80, 40), Qt::AlignCenter, U("+"));
  return image;
}

QImage check(bool on) {
  QImage image = canvas(44, 44);
  QPainter p(&image);
  begin(p);
  p.setPen(QPen(on ? QColor(255, 89, 85) : QColor(190, 186, 200), 3));
  p.setBrush(on ? QColor(255, 89, 85) : Qt::white);
  p.drawEllipse(QRectF(3, 3, 38, 38));
  // The tick is drawn only when on. Off is a plain white circle with a grey ring.
  if (on) {
    p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tick;
    tick.moveTo(12, 23);
    tick.lineTo(19, 30);
    tick.lineTo(32, 15);
    p.drawPath(tick);
  }
  return image;
}

QImage listHead() {
  QImage image = canvas(88, 88);
  QPainter p(&image);
  begin(p);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(120, 112, 150));
  p.drawEllipse(QRectF(0, 0, 88, 88));
  p.setBrush(QColor(200, 196, 214));
  p.drawEllipse(QRectF(28, 16, 32, 32));
  // Qt angles are in sixteenths of a degree, so this is the upper half of the circle, i.e. the
  // shoulders. The circle reaches y 110, past the 88-pixel canvas, so its lower part is clipped
  // off.
  p.drawChord(QRectF(14, 50, 60, 60), 0, 180 * 16);
  return image;
}

QImage defaultBadge() {
  QImage image = canvas(70, 70);
  QPainter p(&image);
  begin(p);
  // A dashed ring on a pale fill marks an empty badge slot.
  p.setPen(QPen(QColor(214, 210, 226), 3, Qt::DashLine));
  p.setBrush(QColor(244, 242, 248));
  p.drawEllipse(QRectF(4, 4, 62, 62));
  return image;
}

QImage beautiful(bool longer) {
  QImage image = canvas(60, 36);
  QPainter p(&image);
  begin(p);
  p.setPen(Qt::NoPen);
  // Purple for the longer variant, orange otherwise. The shape and character are the same.
  p.setBrush(longer ? QColor(160, 90, 220) : QColor(255, 150, 30));
  p.drawRoundedRect(QRectF(1, 1, 58, 34), 8, 8);
  p.setPen(Qt::white);
  p.setFont(font(22, true));
  p.drawText(QRectF(0, 0, 60, 36), Qt::AlignCenter, U("靓"));
  return image;
}

QImage sealTab(bool selected) {
  QImage image = canvas(120, 48);
  QPainter p(&image);
  begin(p);
  p.setPen(Qt::NoPen);
  p.setBrush(selected ? QColor(255, 89, 85) : QColor(238, 236, 243));
  p.drawRoundedRect(QRectF(1, 1, 118, 46), 22, 22);
  return image;
}

QImage noMount() {
  QImage image = canvas(112, 112);
  QPainter p(&image);
  begin(p);
  p.setPen(QPen(QColor(200, 196, 214), 5));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(14, 40, 84, 34), 12, 12);
  p.drawEllipse(QRectF(22, 66, 24, 24));
  p.drawEllipse(QRectF(66, 66, 24, 24));
  return image;
}

QImage activity(int id) {
  QImage image = canvas(88, 88);
  QPainter p(&image);
  begin(p);
  QLinearGradient g(0, 0, 88, 88);
  // The two stops use seeds two apart: id 1 gives hues 188 and 282.
  g.setColorAt(0, tone(id + 3, 170, 240));
  g.setColorAt(1, tone(id + 5, 200, 170));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawEllipse(QRectF(0, 0, 88, 88));
  p.fillPath(star(QPointF(44, 40), 24, 10), QColor(255, 236, 120));
  p.setPen(Qt::white);
  p.setFont(font(16, true));
  p.drawText(QRectF(0, 58, 88, 24), Qt::AlignCenter, id == 0 ? U("活动") : QString::number(id));
  return image;
}

QImage bigBadge(int id, int side) {
  QImage image = canvas(side, side);
  QPainter p(&image);
  begin(p);
  const QColor c = tone(id, 190, 220);
  QLinearGradient g(0, 0, 0, side);
  g.setColorAt(0, c.lighter(130));
  g.setColorAt(1, c.darker(120));
  // The ring width and the 6% inset both scale with side: 70 gives a pen of about 2.9.
  p.setPen(QPen(c.darker(150), side / 24.0));
  p.setBrush(g);
  p.drawEllipse(QRectF(side * 0.06, side * 0.06, side * 0.88, side * 0.88));
  p.setPen(Qt::white);
  const QString label =
      id >= 120 && id <= 129 ? QStringLiteral("V%1").arg(id - 119) : QString::number(id % 100);
  // Integer division: 70 gives a 28-point font and 60 gives 24.
  p.setFont(font(side * 2 / 5, true));
  p.drawText(QRectF(0, 0, side, side), Qt::AlignCenter, label);
  return image;
}

}  // namespace

KAVUNO_IMAGES(room_extras) {
  for (int id = 4001; id <= 4030; ++id)
    save(offeredSeal(id), QStringLiteral("hix_common_seal_%1.png").arg(id));
  // The premium seals use the same file-name pattern, and offeredSeal tells them apart by id
  // alone.
  for (int id = 4101; id <= 4112; ++id)
    save(offeredSeal(id), QStringLiteral("hix_common_seal_%1.png").arg(id));
  save(guardButton(false), "kav_guard_normal.png");
  save(guardButton(true), "kav_guard_onchick.png");
  save(check(true), "kav_guard_type_onchick.png");
  save(check(false), "kav_guard_type_normal.png");
  save(roundButton(QColor(255, 89, 85), U("+关注"), 112, 52, false), "focus_btn.png");
  save(roundButton(QColor(255, 89, 85), U("+关注"), 112, 52, true), "focus_highlight_btn.png");
  save(roundButton(QColor(150, 144, 168), U("已关注"), 112, 52, false), "focus_cancle.png");
  // The two grey buttons show the followed state, with the pressed one darker.
  save(roundButton(QColor(150, 144, 168), U("已关注"), 112, 52, true),
       "focus_cancle_highlight.png");
  save(listHead(), "kav_profile_listHead.png");
  save(defaultBadge(), "pop_default_badge.png");
  save(beautiful(false), "kav_profile_beautiful.png");
  save(beautiful(true), "kav_profile_beautiful_other.png");
  save(sealTab(false), "kav_seal_normal.png");
  save(sealTab(true), "kav_seal_selectBg.png");
  save(noMount(), "kav_card_nomount.png");
  save(activity(0), "kav_chatRoom_activity.png");
  // What the stand-in's image host serves.
  for (int id = 1; id <= 140; ++id) {
    // Every badge id is written twice, at 70 and at 60 pixels, into two folders: 280 files for ids
    // 1–140.
    save(bigBadge(id, 70),
         QStringLiteral("standin/hix/images/badge_show_mobile/png_big/%1.png").arg(id));
    save(bigBadge(id, 60),
         QStringLiteral("standin/hix/images/badge_show_mobile/png_5s_big/%1.png").arg(id));
  }
  for (int id = 1; id <= 3; ++id)
    save(activity(id), QStringLiteral("standin/hix/images/activity/%1.png").arg(id));
}
