// The live hall's pictures: the bar buttons (drawer, search, more), the "more" menu's icons, the
// card placeholder and badges, the banner placeholder, the search field's icons and the followed
// tab's login picture.

#include <QtMath>

#include "ImageGen.h"

using namespace imagegen;

namespace {

QPen whitePen(double w) { return QPen(Qt::white, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// Three lines: the drawer button.
QImage drawerIcon() {
  QImage image = canvas(60, 60);
  QPainter p(&image);
  begin(p);
  p.setPen(whitePen(4.5));
  for (int y : {17, 30, 43}) p.drawLine(QPointF(12, y), QPointF(48, y));
  return image;
}

QImage searchIcon(const QColor& color, int size) {
  QImage image = canvas(size, size);
  QPainter p(&image);
  begin(p);
  const double s = size / 60.0;
  p.setPen(QPen(color, 4.5 * s, Qt::SolidLine, Qt::RoundCap));
  p.drawEllipse(QPointF(26 * s, 26 * s), 14 * s, 14 * s);
  p.drawLine(QPointF(36.5 * s, 36.5 * s), QPointF(49 * s, 49 * s));
  return image;
}

QImage moreIcon() {
  QImage image = canvas(60, 60);
  QPainter p(&image);
  begin(p);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  for (int x : {15, 30, 45}) p.drawEllipse(QPointF(x, 30), 4.5, 4.5);
  return image;
}

// The menu's icons: a calendar, a flag and a gear, white outlines on the dark menu.
QImage signInIcon() {
  QImage image = canvas(60, 60);
  QPainter p(&image);
  begin(p);
  p.setPen(whitePen(3.5));
  p.drawRoundedRect(QRectF(9, 13, 42, 38), 5, 5);
  p.drawLine(QPointF(9, 24), QPointF(51, 24));
  p.drawLine(QPointF(20, 8), QPointF(20, 17));
  p.drawLine(QPointF(40, 8), QPointF(40, 17));
  p.drawPolyline(QPolygonF({QPointF(21, 37), QPointF(28, 43), QPointF(40, 31)}));
  return image;
}

QImage missionIcon() {
  QImage image = canvas(60, 60);
  QPainter p(&image);
  begin(p);
  p.setPen(whitePen(3.5));
  p.drawLine(QPointF(16, 8), QPointF(16, 53));
  QPainterPath flag;
  flag.moveTo(16, 11);
  flag.cubicTo(26, 5, 34, 17, 46, 11);
  flag.lineTo(46, 32);
  flag.cubicTo(34, 38, 26, 26, 16, 32);
  p.setBrush(QColor(255, 255, 255, 70));
  p.drawPath(flag);
  return image;
}

QImage settingIcon() {
  QImage image = canvas(60, 60);
  QPainter p(&image);
  begin(p);
  QPainterPath gear;
  const QPointF c(30, 30);
  for (int i = 0; i < 16; ++i) {
    const double a0 = i * M_PI / 8;
    const double r = i % 2 == 0 ? 22 : 16;
    const QPointF pt(c.x() + r * qCos(a0), c.y() + r * qSin(a0));
    if (i == 0)
      gear.moveTo(pt);
    else
      gear.lineTo(pt);
  }
  gear.closeSubpath();
  p.setPen(whitePen(3));
  p.drawPath(gear);
  p.drawEllipse(c, 7, 7);
  return image;
}

// The card picture until the cover arrives: a soft grey with a camera-like mark.
QImage anchorLoading() {
  QImage image = canvas(304, 200);
  QPainter p(&image);
  begin(p);
  QLinearGradient g(0, 0, 0, 200);
  g.setColorAt(0, QColor(236, 236, 240));
  g.setColorAt(1, QColor(218, 218, 224));
  p.fillRect(image.rect(), g);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(196, 196, 204));
  p.drawRoundedRect(QRectF(112, 74, 62, 48), 8, 8);
  QPolygonF lens({QPointF(174, 90), QPointF(196, 78), QPointF(196, 118), QPointF(174, 106)});
  p.drawPolygon(lens);
  p.setPen(QColor(170, 170, 180));
  p.setFont(font(18));
  p.drawText(QRectF(0, 132, 304, 30), Qt::AlignCenter, QString::fromUtf8("加载中"));
  return image;
}

// The banner picture until the advertisement arrives: the brand's red with a light sweep.
QImage bannerPlaceholder() {
  QImage image = canvas(710, 324);
  QPainter p(&image);
  begin(p);
  QLinearGradient g(0, 0, 710, 324);
  g.setColorAt(0, QColor(255, 110, 100));
  g.setColorAt(1, QColor(211, 31, 30));
  p.fillRect(image.rect(), g);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 30));
  p.drawEllipse(QPointF(600, 40), 180, 180);
  p.drawEllipse(QPointF(80, 320), 140, 140);
  p.setPen(Qt::white);
  p.setFont(font(56, true));
  p.drawText(QRectF(0, 110, 710, 80), Qt::AlignCenter, QStringLiteral("kavuno"));
  p.setFont(font(28));
  p.drawText(QRectF(0, 190, 710, 50), Qt::AlignCenter, QString::fromUtf8("精彩直播 尽在眼前"));
  return image;
}

// The host-type badge over a card's corner.
QImage anchorType() {
  QImage image = canvas(80, 36);
  QPainter p(&image);
  begin(p);
  QLinearGradient g(0, 0, 80, 0);
  g.setColorAt(0, QColor(255, 170, 40));
  g.setColorAt(1, QColor(255, 89, 85));
  QPainterPath pill;
  pill.addRoundedRect(QRectF(1, 1, 78, 34), 17, 17);
  p.fillPath(pill, g);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawPath(star(QPointF(18, 18), 10, 4.2));
  p.setPen(Qt::white);
  p.setFont(font(20, true));
  p.drawText(QRectF(30, 0, 46, 36), Qt::AlignCenter, QString::fromUtf8("星"));
  return image;
}

// The audience icon beside the count: a person.
QImage peopleIcon() {
  QImage image = canvas(28, 28);
  QPainter p(&image);
  begin(p);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(14, 9), 5.5, 5.5);
  QPainterPath body;
  body.moveTo(4, 26);
  body.cubicTo(4, 15, 24, 15, 24, 26);
  body.closeSubpath();
  p.drawPath(body);
  return image;
}

// The clear button of the search field: a grey disc with a cross; pressed it darkens.
QImage clearIcon(const QColor& disc) {
  QImage image = canvas(36, 36);
  QPainter p(&image);
  begin(p);
  p.setPen(Qt::NoPen);
  p.setBrush(disc);
  p.drawEllipse(QPointF(18, 18), 16, 16);
  p.setPen(whitePen(3));
  p.drawLine(QPointF(12, 12), QPointF(24, 24));
  p.drawLine(QPointF(24, 12), QPointF(12, 24));
  return image;
}

// The followed tab's picture for guests: a heart.
QImage noLogin() {
  QImage image = canvas(140, 110);
  QPainter p(&image);
  begin(p);
  QPainterPath heart;
  heart.moveTo(70, 100);
  heart.cubicTo(10, 62, 10, 8, 46, 8);
  heart.cubicTo(60, 8, 68, 18, 70, 26);
  heart.cubicTo(72, 18, 80, 8, 94, 8);
  heart.cubicTo(130, 8, 130, 62, 70, 100);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 89, 85, 200));
  p.drawPath(heart);
  return image;
}

}  // namespace

KAVUNO_IMAGES(hall) {
  save(drawerIcon(), "kav_main_drawer.png");
  save(searchIcon(Qt::white, 60), "kav_main_search.png");
  save(moreIcon(), "kav_main_more.png");
  save(signInIcon(), "kav_main_sign in.png");
  save(missionIcon(), "kav_main_new misson.png");
  save(settingIcon(), "kav_main_setting.png");
  save(anchorLoading(), "kav_main_anchorloading.png");
  save(bannerPlaceholder(), "kav_main_bannerBg_lumora.png");
  save(anchorType(), "kav_main_anchortype.png");
  save(peopleIcon(), "kav_main_people.png");
  save(searchIcon(QColor(160, 160, 160), 36), "kav_search_icon.png");
  save(clearIcon(QColor(190, 190, 190)), "kav_search_normal.png");
  save(clearIcon(QColor(140, 140, 140)), "kav_search_quxiao.png");
  save(noLogin(), "kav_main_nologin.png");
}

// ---- tasks, sign-in and activities --------------------------------------------------------------

namespace {

// A rounded fill with a soft top highlight: the claim buttons' backgrounds.
QImage pill(const QColor& color, int w = 120, int h = 48) {
  QImage image = canvas(w, h);
  QPainter p(&image);
  begin(p);
  QLinearGradient g(0, 0, 0, h);
  g.setColorAt(0, color.lighter(118));
  g.setColorAt(1, color);
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawRoundedRect(QRectF(1, 1, w - 2, h - 2), h / 2.0 - 1, h / 2.0 - 1);
  return image;
}

// A gift box: the body, the lid and a ribbon; `open` lifts the lid.
QImage giftBox(const QColor& body, const QColor& ribbon, bool open, int size = 90) {
  QImage image = canvas(size, size);
  QPainter p(&image);
  begin(p);
  const double s = size / 90.0;
  p.scale(s, s);
  p.setPen(Qt::NoPen);
  p.setBrush(body);
  p.drawRoundedRect(QRectF(16, 42, 58, 40), 5, 5);
  p.setBrush(body.lighter(115));
  const double lift = open ? -16 : 0;
  p.save();
  if (open) {
    p.translate(45, 40);
    p.rotate(-18);
    p.translate(-45, -40);
  }
  p.drawRoundedRect(QRectF(11, 28 + lift, 68, 16), 4, 4);
  p.setBrush(ribbon);
  p.drawRect(QRectF(40, 28 + lift, 10, 16));
  p.restore();
  p.setBrush(ribbon);
  p.drawRect(QRectF(40, 42, 10, 40));
  if (!open) {
    p.drawEllipse(QRectF(28, 16, 17, 13));
    p.drawEllipse(QRectF(45, 16, 17, 13));
  } else {
    p.setBrush(QColor(255, 236, 140, 200));
    p.drawEllipse(QRectF(30, 10, 30, 30));
  }
  return image;
}

// The floating task button's face: a red medallion with a scroll.
QImage taskFace() {
  QImage image = canvas(110, 90);
  QPainter p(&image);
  begin(p);
  QRadialGradient g(QPointF(45, 40), 44);
  g.setColorAt(0, QColor(255, 120, 90));
  g.setColorAt(1, QColor(211, 31, 30));
  p.setPen(QPen(QColor(255, 220, 120), 3));
  p.setBrush(g);
  p.drawEllipse(QRectF(4, 2, 84, 84));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 243, 210));
  p.drawRoundedRect(QRectF(28, 22, 36, 42), 4, 4);
  p.setPen(QPen(QColor(211, 31, 30), 3, Qt::SolidLine, Qt::RoundCap));
  for (int y : {33, 43, 53}) p.drawLine(QPointF(35, y), QPointF(57, y));
  return image;
}

// One frame of the task button's glint: a light sweeping round the face.
QImage glintFrame(int i, int count) {
  QImage image = canvas(110, 90);
  QPainter p(&image);
  begin(p);
  const double a = 2 * M_PI * i / count;
  const QPointF c(46 + 38 * qCos(a), 44 + 38 * qSin(a));
  QRadialGradient g(c, 16);
  g.setColorAt(0, QColor(255, 255, 220, 230));
  g.setColorAt(1, QColor(255, 255, 220, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawEllipse(c, 16, 16);
  return image;
}

// A round icon with a symbol: the unfolded task icons and the daily rows.
QImage roundIcon(const QColor& color, const QString& symbol, int size = 110) {
  QImage image = canvas(size, size * 9 / 11);
  QPainter p(&image);
  begin(p);
  const double d = size * 0.78;
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawEllipse(QRectF((size - d) / 2, 2, d, d));
  p.setPen(Qt::white);
  p.setFont(font(int(d * 0.42), true));
  p.drawText(QRectF((size - d) / 2, 2, d, d * 0.92), Qt::AlignCenter, symbol);
  return image;
}

// The calendar's "today" marker: a small tag that swings between two angles.
QImage todayTag(double angle) {
  QImage image = canvas(60, 60);
  QPainter p(&image);
  begin(p);
  p.translate(30, 8);
  p.rotate(angle);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 89, 85));
  p.drawRoundedRect(QRectF(-20, 0, 40, 24), 5, 5);
  p.setPen(Qt::white);
  p.setFont(font(14, true));
  p.drawText(QRectF(-20, 0, 40, 24), Qt::AlignCenter, QString::fromUtf8("签到"));
  return image;
}

// A glow behind a claimable box, bright or dim.
QImage boxGlow(bool bright) {
  QImage image = giftBox(QColor(255, 120, 90), QColor(255, 215, 80), false);
  QImage out = canvas(90, 90);
  QPainter p(&out);
  begin(p);
  QRadialGradient g(QPointF(45, 50), 45);
  g.setColorAt(0, QColor(255, 240, 150, bright ? 220 : 90));
  g.setColorAt(1, QColor(255, 240, 150, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawEllipse(QPointF(45, 50), 45, 45);
  p.drawImage(0, 0, image);
  return out;
}

// The empty activity list: a calendar page with a question mark.
QImage emptyActivities() {
  QImage image = canvas(240, 240);
  QPainter p(&image);
  begin(p);
  p.setPen(QPen(QColor(200, 200, 200), 8));
  p.setBrush(QColor(248, 248, 248));
  p.drawRoundedRect(QRectF(40, 50, 160, 150), 18, 18);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 89, 85, 200));
  p.drawRoundedRect(QRectF(40, 50, 160, 40), 18, 18);
  p.drawRect(QRectF(40, 70, 160, 20));
  p.setPen(QColor(190, 190, 190));
  p.setFont(font(80, true));
  p.drawText(QRectF(40, 90, 160, 110), Qt::AlignCenter, "?");
  return image;
}

}  // namespace

KAVUNO_IMAGES(hall_tasks) {
  save(taskFace(), "kav_dt_floatWindowBg.png");
  // Seventeen frames: 01 to 09, then 010 to 017.
  for (int i = 1; i <= 17; ++i)
    save(glintFrame(i - 1, 17), QString("kavi_dt_animation0%1.png").arg(i));
  save(roundIcon(QColor(255, 150, 40), QString::fromUtf8("日")), "kav_dt_bg_icon.png");
  save(roundIcon(QColor(200, 60, 160), QString::fromUtf8("节")), "kav_fs_bg_icon.png");
  save(roundIcon(QColor(190, 190, 190), QString::fromUtf8("任")), "kav_dt_bg_default.png");
  save(roundIcon(QColor(80, 170, 250), QString::fromUtf8("登"), 88), "kav_dt_icon00.png");
  save(roundIcon(QColor(250, 120, 80), QString::fromUtf8("礼"), 88), "kav_dt_icon01.png");
  save(roundIcon(QColor(250, 190, 40), QString::fromUtf8("充"), 88), "kav_dt_icon02.png");
  save(pill(QColor(170, 170, 170)), "kav_dt_grayBg.png");
  save(pill(QColor(240, 180, 40)), "kav_dt_yellowBg.png");
  save(pill(QColor(252, 90, 88)), "kav_dt_redBg.png");
  save(todayTag(-8), "kav_signin_unissued_tips1.png");
  save(todayTag(8), "kav_signin_unissued_tips2.png");
  save(boxGlow(true), "kav_signin_get_gift_tip1.png");
  save(boxGlow(false), "kav_signin_get_gift_tip2.png");
  save(giftBox(QColor(250, 130, 90), QColor(255, 215, 80), false), "kav_signin_gift.png");
  save(giftBox(QColor(200, 200, 200), QColor(230, 230, 230), true), "kav_signin_gift_wind.png");
  save(emptyActivities(), "kav_activity_empty.png");
}
