// Pictures of the families: the home's bar icons, level plates, rank medals, the empty-seat
// picture, the details' exit icon and badge strip, and the stand-in's family pictures.
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "ImageGen.h"

using namespace imagegen;

namespace {

// A shopping cart in white strokes (40 by 40, shown at 20).
QImage shopCart() {
  QImage image = canvas(40, 40);
  QPainter p(&image);
  begin(p);
  p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  QPainterPath cart;
  cart.moveTo(3, 6);
  cart.lineTo(9, 6);
  cart.lineTo(14, 26);
  cart.lineTo(32, 26);
  cart.lineTo(36, 12);
  cart.lineTo(11, 12);
  p.drawPath(cart);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(16, 33), 2.5, 2.5);
  p.drawEllipse(QPointF(30, 33), 2.5, 2.5);
  return image;
}

// Two arrows chasing each other: switch family.
QImage changeIcon() {
  QImage image = canvas(40, 40);
  QPainter p(&image);
  begin(p);
  p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawLine(QPointF(6, 13), QPointF(32, 13));
  p.drawLine(QPointF(25, 6), QPointF(32, 13));
  p.drawLine(QPointF(8, 27), QPointF(34, 27));
  p.drawLine(QPointF(8, 27), QPointF(15, 34));
  return image;
}

// The level plate "Lv.n" (120 by 40, shown at 60 by 20).
QImage levelPlate(int level) {
  QImage image = canvas(120, 40);
  QPainter p(&image);
  begin(p);
  const QColor c = QColor::fromHsv((30 + level * 28) % 360, 200, 230);
  QLinearGradient g(0, 0, 0, 40);
  g.setColorAt(0, c.lighter(130));
  g.setColorAt(1, c.darker(110));
  p.setPen(QPen(Qt::white, 2));
  p.setBrush(g);
  p.drawRoundedRect(QRectF(2, 2, 116, 36), 18, 18);
  p.setPen(Qt::white);
  p.setFont(font(22, true));
  p.drawText(QRectF(0, 0, 120, 40), Qt::AlignCenter, QStringLiteral("Lv.%1").arg(level));
  return image;
}

// A rank medal with its number; rank 0 is the "not ranked" medal.
QImage rankMedal(int rank) {
  QImage image = canvas(72, 72);
  QPainter p(&image);
  begin(p);
  QColor c = rank == 1 ? QColor(240, 190, 40)
             : rank == 2 ? QColor(200, 205, 215)
             : rank == 3 ? QColor(210, 140, 80)
             : rank > 0  ? QColor(255, 120, 110)
                         : QColor(170, 170, 175);
  QRadialGradient g(QPointF(30, 28), 36);
  g.setColorAt(0, c.lighter(135));
  g.setColorAt(1, c.darker(115));
  p.setPen(QPen(Qt::white, 3));
  p.setBrush(g);
  p.drawEllipse(QRectF(4, 4, 64, 64));
  p.setPen(Qt::white);
  p.setFont(font(rank >= 10 ? 26 : 30, true));
  p.drawText(QRectF(0, 0, 72, 72), Qt::AlignCenter,
             rank > 0 ? QString::number(rank) : QStringLiteral("--"));
  return image;
}

// An empty seat: a grey silhouette in a dashed ring.
QImage emptySeat() {
  QImage image = canvas(86, 86);
  QPainter p(&image);
  begin(p);
  p.setPen(QPen(QColor(190, 190, 195), 3, Qt::DashLine));
  p.setBrush(QColor(238, 238, 242));
  p.drawEllipse(QRectF(3, 3, 80, 80));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(200, 200, 206));
  p.drawEllipse(QRectF(30, 18, 26, 26));
  p.drawChord(QRectF(18, 46, 50, 40), 0, 180 * 16);
  return image;
}

// A door with an arrow: leave the family.
QImage exitIcon() {
  QImage image = canvas(40, 40);
  QPainter p(&image);
  begin(p);
  p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolyline(QPolygonF({QPointF(20, 6), QPointF(6, 6), QPointF(6, 34), QPointF(20, 34)}));
  p.drawLine(QPointF(14, 20), QPointF(35, 20));
  p.drawLine(QPointF(28, 13), QPointF(35, 20));
  p.drawLine(QPointF(28, 27), QPointF(35, 20));
  return image;
}

// The badge members' section strip.
QImage badgeStrip() {
  QImage image = canvas(750, 40);
  QPainter p(&image);
  begin(p);
  QLinearGradient g(0, 0, 750, 0);
  g.setColorAt(0, QColor(250, 150, 60));
  g.setColorAt(0.5, QColor(230, 60, 50));
  g.setColorAt(1, QColor(250, 150, 60));
  p.fillRect(QRectF(0, 0, 750, 40), g);
  return image;
}

// A family's picture: a crest in the family's colour with its first character.
QImage familyPicture(int seed, const QString& word) {
  QImage image = canvas(160, 160);
  QPainter p(&image);
  begin(p);
  const QColor c = QColor::fromHsv((seed * 67) % 360, 170, 210);
  QLinearGradient g(0, 0, 160, 160);
  g.setColorAt(0, c.lighter(130));
  g.setColorAt(1, c.darker(120));
  p.fillRect(QRectF(0, 0, 160, 160), g);
  QPainterPath shield;
  shield.moveTo(80, 18);
  shield.lineTo(134, 36);
  shield.cubicTo(134, 96, 110, 126, 80, 144);
  shield.cubicTo(50, 126, 26, 96, 26, 36);
  shield.closeSubpath();
  p.setPen(QPen(Qt::white, 5));
  p.setBrush(QColor(255, 255, 255, 60));
  p.drawPath(shield);
  p.setPen(Qt::white);
  p.setFont(font(56, true));
  p.drawText(QRectF(0, 12, 160, 140), Qt::AlignCenter, word);
  return image;
}

// The placeholder of a ranked family's picture: a grey roundel with a house.
QImage rankHead() {
  QImage image = canvas(120, 120);
  QPainter p(&image);
  begin(p);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(220, 220, 224));
  p.drawEllipse(QRectF(2, 2, 116, 116));
  p.setBrush(QColor(170, 170, 178));
  QPainterPath roof;
  roof.moveTo(30, 62);
  roof.lineTo(60, 34);
  roof.lineTo(90, 62);
  roof.closeSubpath();
  p.drawPath(roof);
  p.drawRect(QRectF(40, 60, 40, 28));
  return image;
}

// The donation gifts: a scroll of land (diqi) and a gold nugget (goutoujin); `pop` is the larger
// picture of the pop-up with a caption.
QImage donationGift(bool nugget, bool pop) {
  const int s = pop ? 240 : 80;
  QImage image = canvas(s, pop ? 280 : 80);
  QPainter p(&image);
  begin(p);
  p.scale(s / 80.0, s / 80.0);
  if (nugget) {
    QRadialGradient g(QPointF(34, 34), 40);
    g.setColorAt(0, QColor(255, 236, 140));
    g.setColorAt(1, QColor(214, 150, 20));
    p.setPen(QPen(QColor(160, 100, 10), 2));
    p.setBrush(g);
    QPainterPath lump;
    lump.moveTo(14, 50);
    lump.cubicTo(8, 30, 26, 14, 44, 18);
    lump.cubicTo(62, 14, 74, 34, 66, 52);
    lump.cubicTo(58, 66, 22, 68, 14, 50);
    p.drawPath(lump);
  } else {
    p.setPen(QPen(QColor(120, 70, 30), 2));
    p.setBrush(QColor(246, 226, 178));
    p.drawRoundedRect(QRectF(14, 12, 52, 56), 4, 4);
    p.setBrush(QColor(176, 110, 50));
    p.drawRoundedRect(QRectF(8, 8, 64, 8), 4, 4);
    p.drawRoundedRect(QRectF(8, 64, 64, 8), 4, 4);
    p.setPen(QColor(200, 40, 30));
    p.setFont(font(22, true));
    p.drawText(QRectF(14, 16, 52, 48), Qt::AlignCenter, QString::fromUtf8("契"));
  }
  if (pop) {
    p.resetTransform();
    p.setPen(QColor(211, 31, 30));
    p.setFont(font(24, true));
    p.drawText(QRectF(0, 240, 240, 40), Qt::AlignCenter, QString::fromUtf8("捐赠成功"));
  }
  return image;
}

// The pop-up picture of a failed donation: a grey broken circle with a cross.
QImage donationFailed() {
  QImage image = canvas(240, 280);
  QPainter p(&image);
  begin(p);
  p.setPen(QPen(QColor(150, 150, 150), 10, Qt::SolidLine, Qt::RoundCap));
  p.drawEllipse(QRectF(50, 30, 140, 140));
  p.drawLine(QPointF(90, 70), QPointF(150, 130));
  p.drawLine(QPointF(150, 70), QPointF(90, 130));
  p.setPen(QColor(120, 120, 120));
  p.setFont(font(24, true));
  p.drawText(QRectF(0, 200, 240, 40), Qt::AlignCenter, QString::fromUtf8("捐赠失败"));
  return image;
}

// The shop's badge kinds: a ribbon of the kind's colour with a wreath; the badge word is drawn
// over it by the screen.
QImage shopBadge(int kind) {
  QImage image = canvas(120, 60);
  QPainter p(&image);
  begin(p);
  const QColor colours[] = {QColor(70, 150, 230), QColor(236, 90, 160), QColor(236, 170, 30)};
  const QColor c = colours[(kind - 1) % 3];
  QLinearGradient g(0, 0, 0, 60);
  g.setColorAt(0, c.lighter(135));
  g.setColorAt(1, c.darker(115));
  p.setPen(QPen(Qt::white, 3));
  p.setBrush(g);
  p.drawRoundedRect(QRectF(6, 12, 108, 36), 18, 18);
  p.setBrush(Qt::white);
  p.setPen(Qt::NoPen);
  for (int i = 0; i < kind; ++i) p.drawPath(star(QPointF(60 - (kind - 1) * 9 + i * 18, 8), 7, 3));
  return image;
}

// The tile behind a drawn badge.
QImage shopBadgeBackground() {
  QImage image = canvas(160, 160);
  QPainter p(&image);
  begin(p);
  QRadialGradient g(QPointF(80, 80), 90);
  g.setColorAt(0, QColor(255, 248, 230));
  g.setColorAt(1, QColor(245, 214, 170));
  p.setPen(QPen(QColor(230, 190, 130), 3));
  p.setBrush(g);
  p.drawRoundedRect(QRectF(4, 4, 152, 152), 16, 16);
  return image;
}

// The stand-in's pictures of the shop's other goods.
QImage shopGood(int n) {
  QImage image = canvas(160, 160);
  QPainter p(&image);
  begin(p);
  const QColor c = QColor::fromHsv((n * 67) % 360, 150, 220);
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawRoundedRect(QRectF(8, 8, 144, 144), 24, 24);
  p.setBrush(Qt::white);
  p.drawPath(star(QPointF(80, 76), 48, 20));
  return image;
}

}  // namespace

KAVUNO_IMAGES(family) {
  save(shopCart(), "kav_family_shopCart.png");
  save(changeIcon(), "kav_family_changeIcon.png");
  for (int level = 0; level <= 10; ++level)
    save(levelPlate(level), QStringLiteral("kav_familyHp_familyLevel0%1.png").arg(level));
  save(rankMedal(0), "kav_familyHp_rank.png");
  for (int rank = 1; rank <= 20; ++rank)
    save(rankMedal(rank), QStringLiteral("kav_familyHp_rank%1.png").arg(rank));
  save(emptySeat(), "kav_famDetail_emptyDeputy.png");
  save(exitIcon(), "kav_familyDetail_exit.png");
  save(badgeStrip(), "kav_famDetail_badge.png");
  const struct {
    int id;
    const char* word;
  } families[] = {{301, "星"}, {302, "月"}, {303, "晨"}};
  for (const auto& f : families)
    save(familyPicture(f.id, QString::fromUtf8(f.word)),
         QStringLiteral("standin/family/%1.png").arg(f.id));
  save(familyPicture(0, QString::fromUtf8("家")), "standin/family/default.png");
  save(rankHead(), "kav_familyRank_head.png");
  save(donationGift(false, false), "diqi.png");
  save(donationGift(true, false), "goutoujin.png");
  save(donationGift(false, true), "diqi_pop.png");
  save(donationGift(true, true), "goutoujin_pop.png");
  save(donationFailed(), "familyDonate_fail.png");
  const char* badges[] = {"badgeOrdinary.png", "badgeFashion.png", "badgeLuxury.png"};
  for (int kind = 1; kind <= 3; ++kind) save(shopBadge(kind), badges[kind - 1]);
  save(shopBadgeBackground(), "shopBadge_background.png");
  for (int sn = 1101; sn <= 1105; ++sn)
    save(shopGood(sn), QStringLiteral("standin/family/%1.png").arg(sn));
}
