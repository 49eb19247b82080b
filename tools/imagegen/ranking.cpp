// The rankings' pictures: rank medals and numbers, the period button, the last-week header, the
// host badges (small and large), the pop-up's gift icons, the honour section icons and the
// "秀一把" button.

#include <QtMath>

#include "ImageGen.h"

using namespace imagegen;

namespace {

// Draws the ranking screens' pictures: rank icons, the filter button, the last-week header, host
// badges, gift icons, honour section icons and the round show button. Each drawing function makes
// its own canvas sized in points, applies the shared render hints with begin, paints with QPainter
// and returns the image. The KAVUNO_IMAGES block at the bottom only picks parameters and file
// names and hands each image to save, which runs once per scale pass. U turns UTF-8 literals into
// QString for the Chinese labels. No function keeps state between calls, so the pictures can be
// drawn in any order.
QString U(const char* s) { return QString::fromUtf8(s); }

// Ranks 1-3 as medals, later ranks as a grey number in a ring.
QImage rankIcon(int rank) {
  QImage image = canvas(52, 52);
  QPainter p(&image);
  begin(p);
  static const QColor medals[] = {QColor(245, 190, 40), QColor(180, 186, 198), QColor(214, 140, 80)};
  // Ranks 1 to 3 index medals[] as gold, silver and bronze through rank - 1, so rank must be at
  // least 1; the two ribbon tails are drawn first so the disc, whose top is at y 15, covers their
  // lower ends at y 22.
  if (rank <= 3) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 70, 70));
    p.drawPolygon(QPolygonF({QPointF(14, 2), QPointF(24, 2), QPointF(30, 22), QPointF(20, 22)}));
    p.drawPolygon(QPolygonF({QPointF(38, 2), QPointF(28, 2), QPointF(22, 22), QPointF(32, 22)}));
    p.setBrush(medals[rank - 1]);
    p.drawEllipse(QPointF(26, 32), 17, 17);
    p.setPen(Qt::white);
    p.setFont(font(20, true));
    // The text box is the disc's bounding square (26 ± 17 gives 9 to 43 across, 32 ± 17 gives 15
    // to 49 down), so the number centres on the medal rather than on the whole canvas.
    p.drawText(QRectF(9, 15, 34, 34), Qt::AlignCenter, QString::number(rank));
  } else {
    p.setPen(QPen(QColor(190, 190, 190), 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(26, 26), 20, 20);
    p.setPen(QColor(120, 120, 120));
    // Numbers of three digits get the smaller 15 px font so they fit inside the 40-point ring;
    // ranks 4 to 99 use 20 px.
    p.setFont(font(rank < 100 ? 20 : 15, true));
    p.drawText(QRectF(0, 0, 52, 52), Qt::AlignCenter, QString::number(rank));
  }
  return image;
}

// Three lines narrowing downward: the period filter.
QImage filterIcon() {
  QImage image = canvas(60, 60);
  QPainter p(&image);
  begin(p);
  p.setPen(QPen(Qt::white, 4.5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(12, 18), QPointF(48, 18));
  p.drawLine(QPointF(18, 30), QPointF(42, 30));
  p.drawLine(QPointF(24, 42), QPointF(36, 42));
  return image;
}

QImage lastWeekHeader() {
  QImage image = canvas(828, 504);
  QPainter p(&image);
  begin(p);
  QRadialGradient glow(QPointF(414, 200), 420);
  glow.setColorAt(0, QColor(255, 90, 70));
  glow.setColorAt(1, QColor(192, 0, 0));
  p.fillRect(image.rect(), glow);
  p.setPen(Qt::NoPen);
  // Twenty-four faint wedges fan out from the glow centre, one every π/12 (15°) and each 0.12 rad
  // wide; their 700-point length is beyond the farthest corner, about 513 points from (414, 200),
  // so every wedge reaches the picture's edge.
  for (int i = 0; i < 24; ++i) {
    const double a = i * M_PI / 12;
    p.setBrush(QColor(255, 220, 120, 40));
    p.drawPolygon(QPolygonF({QPointF(414, 200), QPointF(414 + 700 * std::cos(a), 200 + 700 * std::sin(a)),
                             QPointF(414 + 700 * std::cos(a + 0.12), 200 + 700 * std::sin(a + 0.12))}));
  }
  p.setBrush(QColor(255, 215, 80));
  p.drawPath(star(QPointF(414, 60), 34, 14));
  return image;
}

// A host badge: a coloured disc with a sign; `big` adds a ribbon.
QImage hostBadge(int kind, int size, bool big) {
  // kind indexes colours directly, so it must be 0 to 3; the switch below picks the sign from the
  // same kind, with 3 falling to the car.
  static const QColor colours[] = {QColor(90, 160, 250), QColor(250, 180, 40), QColor(250, 90, 140),
                                   QColor(150, 100, 240)};
  QImage image = canvas(size, size);
  QPainter p(&image);
  begin(p);
  // s maps the 120-unit design onto the requested size: 120 gives 1 and 180 gives 1.5, so every
  // coordinate below is written for a 120-point badge.
  const double s = size / 120.0;
  QRadialGradient g(QPointF(50 * s, 45 * s), 70 * s);
  g.setColorAt(0, colours[kind].lighter(150));
  g.setColorAt(1, colours[kind]);
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawEllipse(QRectF(4 * s, 4 * s, 112 * s, 112 * s));
  p.setBrush(Qt::white);
  // Signs are both filled and stroked white with a round pen 6 units wide, which thickens and
  // rounds their outlines; the car's wheels keep this pen, so they get a white rim around the
  // darker fill.
  p.setPen(QPen(Qt::white, 6 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  switch (kind) {
    case 0: {  // a shield
      QPainterPath shield;
      shield.moveTo(60 * s, 26 * s);
      shield.lineTo(88 * s, 36 * s);
      shield.quadTo(88 * s, 80 * s, 60 * s, 94 * s);
      shield.quadTo(32 * s, 80 * s, 32 * s, 36 * s);
      shield.closeSubpath();
      p.drawPath(shield);
      break;
    }
    case 1:  // a star
      p.drawPath(star(QPointF(60 * s, 62 * s), 34 * s, 14 * s));
      break;
    case 2: {  // a heart
      QPainterPath heart;
      heart.moveTo(60 * s, 92 * s);
      heart.cubicTo(20 * s, 62 * s, 30 * s, 28 * s, 60 * s, 44 * s);
      heart.cubicTo(90 * s, 28 * s, 100 * s, 62 * s, 60 * s, 92 * s);
      p.drawPath(heart);
      break;
    }
    default: {  // a car
      p.drawRoundedRect(QRectF(26 * s, 54 * s, 68 * s, 20 * s), 6 * s, 6 * s);
      p.drawRoundedRect(QRectF(40 * s, 40 * s, 40 * s, 18 * s), 6 * s, 6 * s);
      p.setBrush(colours[kind].darker(130));
      p.drawEllipse(QPointF(42 * s, 78 * s), 8 * s, 8 * s);
      p.drawEllipse(QPointF(78 * s, 78 * s), 8 * s, 8 * s);
      break;
    }
  }
  // The large variant adds a translucent white oval near the top left as a highlight over the
  // sign.
  if (big) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 70));
    p.drawEllipse(QRectF(14 * s, 10 * s, 60 * s, 30 * s));
  }
  return image;
}

// The pop-up's small gift pictures.
QImage giftIcon(int kind) {
  QImage image = canvas(50, 50);
  QPainter p(&image);
  begin(p);
  // The pen starts off for the filled shapes; the ring case switches to a 5-point outline for the
  // band and back to no pen before drawing its stone.
  p.setPen(Qt::NoPen);
  switch (kind) {
    case 0:  // a ring
      p.setPen(QPen(QColor(240, 190, 60), 5));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QPointF(25, 30), 13, 13);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(120, 200, 255));
      p.drawPolygon(QPolygonF({QPointF(25, 4), QPointF(33, 12), QPointF(25, 19), QPointF(17, 12)}));
      break;
    case 1:  // a rose
      p.setBrush(QColor(60, 160, 80));
      p.drawRect(QRectF(23, 24, 4, 22));
      p.setBrush(QColor(230, 40, 70));
      p.drawEllipse(QPointF(25, 18), 13, 12);
      break;
    case 2:  // lips
      p.setBrush(QColor(230, 40, 90));
      p.drawEllipse(QRectF(8, 16, 34, 18));
      p.setBrush(QColor(255, 255, 255, 160));
      p.drawRect(QRectF(10, 24, 30, 2));
      break;
    case 3:  // a tank
      p.setBrush(QColor(110, 130, 80));
      p.drawRoundedRect(QRectF(6, 26, 38, 14), 6, 6);
      p.drawRect(QRectF(16, 16, 18, 12));
      p.drawRect(QRectF(32, 19, 16, 4));
      p.setBrush(QColor(255, 120, 30));
      p.drawEllipse(QPointF(47, 21), 3, 3);
      break;
    default:  // a sports car
      p.setBrush(QColor(230, 40, 40));
      p.drawRoundedRect(QRectF(4, 24, 42, 12), 5, 5);
      p.drawRoundedRect(QRectF(14, 16, 20, 12), 5, 5);
      p.setBrush(QColor(40, 40, 40));
      p.drawEllipse(QPointF(14, 37), 5, 5);
      p.drawEllipse(QPointF(36, 37), 5, 5);
      break;
  }
  return image;
}

// The honour sections' icons: a trophy, and a clock or calendar page per period.
QImage sectionIcon(int kind) {
  QImage image = canvas(44, 44);
  QPainter p(&image);
  begin(p);
  const QColor red(252, 90, 88);
  p.setPen(QPen(red, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  // Kind 0 is the trophy, 1 the clock, and any higher kind a calendar page whose letter is 日 for
  // 2, 周 for 3 and 月 otherwise.
  if (kind == 0) {
    // The cup outline is built in an immediately called lambda so the path stays local to this
    // branch.
    p.drawPath([] {
      QPainterPath cup;
      cup.moveTo(12, 8);
      cup.lineTo(32, 8);
      cup.quadTo(32, 28, 22, 28);
      cup.quadTo(12, 28, 12, 8);
      return cup;
    }());
    p.drawLine(QPointF(22, 28), QPointF(22, 36));
    p.drawLine(QPointF(14, 37), QPointF(30, 37));
  } else if (kind == 1) {
    p.drawEllipse(QPointF(22, 22), 16, 16);
    p.drawLine(QPointF(22, 22), QPointF(22, 12));
    p.drawLine(QPointF(22, 22), QPointF(29, 26));
  } else {
    p.drawRoundedRect(QRectF(7, 9, 30, 28), 4, 4);
    p.drawLine(QPointF(7, 17), QPointF(37, 17));
    p.setPen(red);
    p.setFont(font(13, true));
    p.drawText(QRectF(7, 17, 30, 20), Qt::AlignCenter, kind == 2 ? U("日") : kind == 3 ? U("周") : U("月"));
  }
  return image;
}

QImage showButton() {
  QImage image = canvas(100, 44);
  QPainter p(&image);
  begin(p);
  QLinearGradient g(0, 0, 0, 44);
  g.setColorAt(0, QColor(255, 120, 100));
  g.setColorAt(1, QColor(240, 70, 70));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  // A corner radius of 21, half the 42-point height, gives fully rounded ends.
  p.drawRoundedRect(QRectF(1, 1, 98, 42), 21, 21);
  return image;
}

}  // namespace

KAVUNO_IMAGES(ranking) {
  // Ranks 1 to 9 are zero-padded in the file name, so rank 7 becomes kav_index_icon07.png while
  // rank 12 becomes kav_index_icon12.png.
  for (int rank = 1; rank <= 60; ++rank)
    save(rankIcon(rank), rank <= 9 ? QStringLiteral("kav_index_icon0%1.png").arg(rank)
                                   : QStringLiteral("kav_index_icon%1.png").arg(rank));
  save(filterIcon(), "kav_rank_nav_shaixuan.png");
  save(lastWeekHeader(), "rank_gs_lastWeekBgg.png");
  // Each host badge is written twice from the same kind: 120 points under its own name and 180
  // points with the highlight under a Detail name, so kind 1 gives LuckyAngel.png and
  // kav_LuckyAngelDetail.png.
  const char* badges[] = {"GuardianStar", "LuckyAngel", "DreamLover", "BeautyCar"};
  for (int i = 0; i < 4; ++i) {
    save(hostBadge(i, 120, false), QStringLiteral("%1.png").arg(badges[i]));
    save(hostBadge(i, 180, true), QStringLiteral("kav_%1Detail.png").arg(badges[i]));
  }
  // Position in gifts[] is the kind passed to giftIcon, so kav_marry gets the ring and
  // kav_sportCar the default car.
  const char* gifts[] = {"kav_marry", "kav_rose", "kav_kiss", "kav_flameTank", "kav_sportCar"};
  for (int i = 0; i < 5; ++i) save(giftIcon(i), QStringLiteral("%1.png").arg(gifts[i]));
  // Section kinds map to files as 0 trophy, 1 clock for the hour list, and 2 to 4 calendar pages
  // for the day, week and month lists.
  save(sectionIcon(0), "kav_chatRoom_achievement.png");
  save(sectionIcon(1), "kav_fans_hourList.png");
  save(sectionIcon(2), "kav_fans_dayList.png");
  save(sectionIcon(3), "kav_fans_weekList.png");
  save(sectionIcon(4), "kav_fans_monthList.png");
  save(showButton(), "kav_honor_show.png");
}
