// The live room's pictures: emotions, wealth and host level pictures of the chat lines, seals,
// the lottery digits, and the badge and mount pictures the stand-in's image host serves.

#include <QtMath>

#include "ImageGen.h"

using namespace imagegen;

namespace {

// Draws the live room's pictures: emoticon faces, wealth and host level tags, seal stamps, lottery
// digits, and the badges and mounts written under the standin image-host folders. hue steps the
// hue 47 degrees per index, wrapping at 360, so neighbouring ids get clearly different colours.
// Faces combine three independent cycles of their index for eyes, mouth and an extra mark, and
// level tags pick a colour per six levels and draw in a fixed 38×16 space scaled up. The
// registered block at the bottom walks fixed id ranges and writes one file per id.
QColor hue(int i, int s = 200, int v = 235) { return QColor::fromHsv((i * 47) % 360, s, v); }

// ---- emotions: a round face, eyes and mouth varied by the index -----------------------------

QImage emotion(int index) {
  const int S = 48;
  QImage image = canvas(S, S);
  QPainter p(&image);
  begin(p);
  QRadialGradient g(QPointF(18, 16), 30);
  g.setColorAt(0, QColor(255, 236, 120));
  g.setColorAt(1, QColor(250, 184, 40));
  p.setBrush(g);
  p.setPen(QPen(QColor(200, 120, 20), 2));
  p.drawEllipse(QRectF(3, 3, 42, 42));
  const QColor ink(90, 50, 20);
  p.setPen(QPen(ink, 3, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(ink);
  // Eyes: dots, arcs (happy), lines (sleepy) or hearts.
  const int eyes = index % 4;
  // Eyes cycle every index and mouths every four, so 20 consecutive faces all differ; index 13
  // gives eyes 13 % 4 = 1 (arcs) and mouth (13 / 4) % 5 = 3 (frown).
  for (int side = 0; side < 2; ++side) {
    const double x = side ? 31 : 17;
    switch (eyes) {
      case 0:
        p.drawEllipse(QPointF(x, 19), 3, 3.5);
        break;
      case 1:
        // The brush is cleared for the arc and set back to ink afterwards, because the second eye
        // and the other cases expect the ink pen and brush.
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(x - 4, 16, 8, 7), 0, 180 * 16);
        p.setBrush(ink);
        break;
      case 2:
        p.drawLine(QPointF(x - 4, 19), QPointF(x + 4, 19));
        break;
      default: {
        QPainterPath heart;
        heart.moveTo(x, 23);
        heart.cubicTo(x - 7, 17, x - 3, 13, x, 17);
        heart.cubicTo(x + 3, 13, x + 7, 17, x, 23);
        // The heart is filled red without an outline, then pen and brush go back to ink so the
        // second eye and the mouth are drawn as before.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(230, 50, 70));
        p.drawPath(heart);
        p.setPen(QPen(ink, 3, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(ink);
      }
    }
  }
  // Mouth: smile, open, flat, frown, or wavy.
  const int mouth = (index / 4) % 5;
  p.setBrush(Qt::NoBrush);
  switch (mouth) {
    case 0:
      // Arc angles are in sixteenths of a degree: the smile spans 200° to 340°, the lower part of
      // its ellipse, while the frown spans 20° to 160°, the upper part.
      p.drawArc(QRectF(15, 22, 18, 14), 200 * 16, 140 * 16);
      break;
    case 1:
      p.setBrush(QColor(150, 40, 40));
      p.drawEllipse(QRectF(19, 28, 10, 9));
      break;
    case 2:
      p.drawLine(QPointF(18, 33), QPointF(30, 33));
      break;
    case 3:
      p.drawArc(QRectF(16, 30, 16, 12), 20 * 16, 140 * 16);
      break;
    default: {
      QPainterPath w;
      w.moveTo(16, 33);
      w.quadTo(20, 29, 24, 33);
      w.quadTo(28, 37, 32, 33);
      p.drawPath(w);
    }
  }
  // A mark of its own: blush, tear or sweat drop, by a third cycle.
  const int mark = (index / 20) % 3;
  // Indices 0 to 19 get the blush, 20 to 39 the blue drop, and 40 to 45 neither, since (index /
  // 20) % 3 is 2 for them.
  p.setPen(Qt::NoPen);
  if (mark == 0) {
    p.setBrush(QColor(255, 120, 120, 150));
    p.drawEllipse(QPointF(11, 28), 4, 2.5);
    p.drawEllipse(QPointF(37, 28), 4, 2.5);
  } else if (mark == 1) {
    p.setBrush(QColor(90, 170, 255));
    QPainterPath drop;
    drop.moveTo(37, 8);
    drop.quadTo(42, 16, 37, 17);
    drop.quadTo(32, 16, 37, 8);
    p.drawPath(drop);
  }
  return image;
}

// ---- wealth (3x) and host (2x) level pictures -----------------------------------------------

QImage levelPicture(bool host, int level, int scale) {
  const double w = 38, h = 16;
  // The canvas is the 38×16 design times the factor, and canvas multiplies by the pass scale
  // again; p.scale then lets all drawing below use 38×16 coordinates.
  QImage image = canvas(int(w * scale), int(h * scale));
  QPainter p(&image);
  begin(p);
  p.scale(scale, scale);
  static const QColor rich[] = {QColor(150, 120, 90), QColor(110, 150, 200), QColor(235, 170, 30),
                                QColor(230, 80, 140), QColor(140, 70, 210),  QColor(220, 50, 40)};
  static const QColor hosts[] = {QColor(90, 180, 80),  QColor(60, 140, 230), QColor(150, 90, 220),
                                 QColor(240, 140, 40), QColor(230, 70, 80),  QColor(230, 170, 20)};
  // Colours change every six levels and stop at the sixth entry: level 13 gives 13 / 6 = 2, the
  // third colour, and any level from 30 up uses the last.
  const QColor c = (host ? hosts : rich)[qBound(0, level / 6, 5)];
  QLinearGradient g(0, 0, 0, h);
  g.setColorAt(0, c.lighter(130));
  g.setColorAt(1, c.darker(115));
  QPainterPath pill;
  // The half-point inset keeps the 0.8-point outline from being clipped at the tag's edges.
  pill.addRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 4, 4);
  p.fillPath(pill, g);
  p.setPen(QPen(c.darker(150), 0.8));
  p.drawPath(pill);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  if (host) {
    p.drawPath(star(QPointF(8, 8), 5.5, 2.3));
  } else {
    QPainterPath crown;
    crown.moveTo(3, 12);
    crown.lineTo(3, 5);
    crown.lineTo(6, 8);
    crown.lineTo(8.5, 3.5);
    crown.lineTo(11, 8);
    crown.lineTo(14, 5);
    crown.lineTo(14, 12);
    crown.closeSubpath();
    p.drawPath(crown);
  }
  p.setPen(Qt::white);
  p.setFont(font(11, true));
  // The number is centred in the part right of the icon, from x 15 to the right edge.
  p.drawText(QRectF(15, 0, w - 16, h - 0.5), Qt::AlignCenter, QString::number(level));
  return image;
}

// ---- seals: a red round stamp with one character ---------------------------------------------

QImage seal(int id) {
  static const char* const words[] = {"萌", "帅", "美", "赞", "酷", "逗", "棒", "壕", "神", "仙",
                                      "暖", "甜", "乖", "拽", "宠", "爱", "牛", "威", "霸", "乐"};
  const int S = 64;
  QImage image = canvas(S, S);
  QPainter p(&image);
  begin(p);
  // Hue steps 23° per id from 350, so id 1 gives (350 + 23) % 360 = 13 and successive seals move
  // round the colour wheel.
  const QColor red = QColor::fromHsv((350 + id * 23) % 360, 210, 215);
  p.setPen(QPen(red, 4));
  p.setBrush(QColor(255, 255, 255, 40));
  p.drawEllipse(QRectF(4, 4, 56, 56));
  p.setPen(QPen(red, 1.5));
  p.drawEllipse(QRectF(10, 10, 44, 44));
  p.setPen(red);
  p.setFont(font(30, true));
  // words[] has 20 entries, so ids 1 to 20 use them in order and ids 21 to 40 repeat them; id 21
  // gives (21 - 1 + 20) % 20 = 0.
  p.drawText(QRectF(0, 0, S, S - 2), Qt::AlignCenter, QString::fromUtf8(words[(id - 1 + 20) % 20]));
  return image;
}

// ---- lottery digits ----------------------------------------------------------------------------

QImage digit(const QString& text, bool golden) {
  QImage image = canvas(26, 36);
  QPainter p(&image);
  begin(p);
  QFont f = font(32, true);
  QPainterPath path;
  // The text is laid out with its baseline at y = 0, so its bounding box is measured and the path
  // moved to put that box's centre at the canvas centre (13, 18), whatever the glyph's own
  // metrics.
  path.addText(0, 0, f, text);
  const QRectF r = path.boundingRect();
  path.translate(13 - r.center().x(), 18 - r.center().y());
  QLinearGradient g(0, 2, 0, 34);
  if (golden) {
    g.setColorAt(0, QColor(255, 240, 150));
    g.setColorAt(1, QColor(230, 150, 20));
  } else {
    g.setColorAt(0, QColor(255, 255, 255));
    g.setColorAt(1, QColor(200, 210, 225));
  }
  p.setPen(QPen(golden ? QColor(140, 70, 0) : QColor(60, 70, 90), 2.5));
  // Stroking before filling lets the fill cover the inner half of the 2.5-point outline, leaving
  // only the outer half as a border.
  p.drawPath(path);
  p.fillPath(path, g);
  return image;
}

// ---- badges and mounts of the image host ----------------------------------------------------

QImage badge(int id) {
  QImage image = canvas(48, 48);
  QPainter p(&image);
  begin(p);
  QPainterPath shield;
  shield.moveTo(24, 3);
  shield.lineTo(43, 10);
  shield.quadTo(42, 34, 24, 45);
  shield.quadTo(6, 34, 5, 10);
  shield.closeSubpath();
  const QColor c = hue(id, 190, 220);
  QLinearGradient g(0, 3, 0, 45);
  g.setColorAt(0, c.lighter(130));
  g.setColorAt(1, c.darker(120));
  p.fillPath(shield, g);
  p.setPen(QPen(c.darker(160), 2));
  p.drawPath(shield);
  p.setPen(Qt::white);
  // The V check comes first, so ids 120 to 129 show V1 to V10 although they also lie in 104 to
  // 133; the rest of that range shows 富, and other ids their last two digits, so 140 shows 40.
  const QString label = id >= 120 && id <= 129   ? QStringLiteral("V%1").arg(id - 119)
                        : id >= 104 && id <= 133 ? QString::fromUtf8("富")
                                                 : QString::number(id % 100);
  // Only V10 is longer than two characters, so it alone gets the 13 px font.
  p.setFont(font(label.size() > 2 ? 13 : 17, true));
  p.drawText(QRectF(5, 8, 38, 30), Qt::AlignCenter, label);
  return image;
}

QImage mount(int id) {
  QImage image = canvas(96, 48);
  QPainter p(&image);
  begin(p);
  // hue(id * 3) steps 141° per id, so successive mounts differ strongly in colour.
  const QColor c = hue(id * 3, 180, 230);
  QPainterPath body;
  body.moveTo(6, 34);
  body.lineTo(10, 22);
  body.lineTo(30, 20);
  body.lineTo(42, 8);
  body.lineTo(66, 8);
  body.lineTo(78, 20);
  body.lineTo(90, 24);
  body.lineTo(90, 34);
  body.closeSubpath();
  QLinearGradient g(0, 8, 0, 34);
  g.setColorAt(0, c.lighter(140));
  g.setColorAt(1, c.darker(110));
  p.fillPath(body, g);
  p.setPen(QPen(c.darker(170), 1.5));
  p.drawPath(body);
  p.setBrush(QColor(200, 230, 255));
  // The two window panes are drawn after the outline with the same dark pen, so they keep a border
  // against the body.
  p.drawPolygon(QPolygonF({QPointF(45, 12), QPointF(56, 12), QPointF(56, 20), QPointF(36, 20)}));
  p.drawPolygon(QPolygonF({QPointF(60, 12), QPointF(65, 12), QPointF(73, 20), QPointF(60, 20)}));
  p.setBrush(QColor(40, 40, 50));
  // Wheels go on after the body so they cover its lower edge; the lighter hubs are drawn last on
  // top of them.
  p.drawEllipse(QPointF(26, 35), 8, 8);
  p.drawEllipse(QPointF(72, 35), 8, 8);
  p.setBrush(QColor(190, 190, 200));
  p.drawEllipse(QPointF(26, 35), 3.5, 3.5);
  p.drawEllipse(QPointF(72, 35), 3.5, 3.5);
  return image;
}

}  // namespace

KAVUNO_IMAGES(room) {
  static const char* const emotions[] = {
      "rodov_000_nosebleed",  "rodov_001_panic",     "rodov_002_agony",    "rodov_003_drooling",
      "rodov_004_depressed",  "rodov_005_chuckle",   "rodov_006_sweating", "rodov_007_flashing",
      "rodov_008_yawn",       "rodov_009_giggle",    "rodov_010_cry",      "rodov_011_smile",
      "rodov_012_kiss2",      "rodov_013_angry",     "rodov_014_mischief", "rodov_015_surprised",
      "rodov_016_embarassed", "rodov_017_bye",       "rodov_018_shy",      "rodov_019_apathy",
      "rodov_020_frustrated", "rodov_021_laugh",     "rodov_022_leer",     "rodov_023_pity",
      "rodov_024_present",    "rodov_025_kiss",      "rodov_026_like",     "rodov_027_sun",
      "rodov_028_victory",    "rodov_029_hamburger", "rodov_030_moon",     "rodov_032_applause",
      "rodov_033_applause",   "rodov_034_applause",  "rodov_035_applause", "rodov_036_applause",
      "rodov_037_applause",   "rodov_038_applause",  "rodov_039_applause", "rodov_040_applause",
      "rodov_041_applause",   "rodov_042_applause",  "rodov_043_applause", "rodov_044_applause",
      "rodov_045_applause",   "rodov_046_applause"};
  // i counts position in emotions[], not the number in the name, so rodov_032_applause is drawn
  // from index 31 because 031 is absent.
  int i = 0;
  for (const char* name : emotions) save(emotion(i++), QString::fromLatin1(name) + ".png");
  // Wealth level n shows as picture n + 1.
  for (int n = 1; n <= 50; ++n)
    save(levelPicture(false, n - 1, 3),
         QStringLiteral("a_new_richlevel_%1@3x.png").arg(n, 2, 10, QChar('0')));
  // Host tags are numbered by their own level, 0 to 50, and drawn at a factor of 2.
  for (int level = 0; level <= 50; ++level)
    save(levelPicture(true, level, 2), QStringLiteral("host%1.png").arg(level));
  // Seals are numbered from 1, matching the id arithmetic in seal.
  for (int id = 1; id <= 40; ++id) save(seal(id), QStringLiteral("hix_common_seal_%1.png").arg(id));
  // Each digit is written in both styles, White and Golden, under the same number.
  for (int d = 0; d <= 9; ++d) {
    save(digit(QString::number(d), false), QStringLiteral("White%1.png").arg(d));
    save(digit(QString::number(d), true), QStringLiteral("Golden%1.png").arg(d));
  }
  // The plus sign goes through the same centring as the digits, so it lines up with them.
  save(digit("+", false), "WhitePlus.png");
  save(digit("+", true), "GoldenPlus.png");
  // What the stand-in's static image host serves.
  for (int id = 1; id <= 140; ++id)
    save(badge(id), QStringLiteral("standin/hix/images/badge_show_mobile/png/%1.png").arg(id));
  // Mount ids 1 to 40 go to the car_show_mobile folder beside the badges.
  for (int id = 1; id <= 40; ++id)
    save(mount(id), QStringLiteral("standin/hix/images/car_show_mobile/png/%1.png").arg(id));
}
