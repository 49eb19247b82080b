// Pictures of the profiles: the header's badge placeholder, the level bar, the family badges,
// and the image host's small header badges for narrow screens (for the stand-in).
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "ImageGen.h"

using namespace imagegen;

namespace {

QImage badgePlaceholder() {
  QImage image = canvas(44, 44);
  QPainter p(&image);
  begin(p);
  p.setPen(QPen(QColor(255, 255, 255, 150), 2, Qt::DashLine));
  p.setBrush(QColor(255, 255, 255, 50));
  p.drawEllipse(QRectF(3, 3, 38, 38));
  return image;
}

QImage bar(bool fill) {
  QImage image = canvas(40, 8);
  QPainter p(&image);
  begin(p);
  p.setPen(Qt::NoPen);
  if (fill) {
    QLinearGradient g(0, 0, 40, 0);
    g.setColorAt(0, QColor(255, 140, 90));
    g.setColorAt(1, QColor(251, 63, 68));
    p.setBrush(g);
  } else {
    p.setBrush(QColor(226, 226, 230));
  }
  p.drawRect(QRectF(0, 0, 40, 8));
  return image;
}

// A family badge: a ribbon in the kind's colour (1 bronze, 2 silver, 3 gold); the badge word
// is drawn over it by the row.
QImage familyBadge(int kind) {
  static const QColor colours[] = {QColor(196, 120, 70), QColor(140, 150, 170),
                                   QColor(230, 170, 30)};
  const QColor c = colours[(kind - 1) % 3];
  QImage image = canvas(120, 52);
  QPainter p(&image);
  begin(p);
  QPainterPath ribbon;
  ribbon.moveTo(4, 4);
  ribbon.lineTo(116, 4);
  ribbon.lineTo(106, 26);
  ribbon.lineTo(116, 48);
  ribbon.lineTo(4, 48);
  ribbon.lineTo(14, 26);
  ribbon.closeSubpath();
  QLinearGradient g(0, 4, 0, 48);
  g.setColorAt(0, c.lighter(125));
  g.setColorAt(1, c.darker(115));
  p.fillPath(ribbon, g);
  p.setPen(QPen(c.darker(150), 2));
  p.drawPath(ribbon);
  return image;
}

// A small header badge (the narrow screens' folder): a round medal with the id.
QImage smallBadge(int id) {
  QImage image = canvas(40, 40);
  QPainter p(&image);
  begin(p);
  const QColor c = QColor::fromHsv((id * 47) % 360, 190, 220);
  p.setPen(QPen(c.darker(150), 2));
  p.setBrush(c);
  p.drawEllipse(QRectF(3, 3, 34, 34));
  p.setPen(Qt::white);
  p.setFont(font(14, true));
  const QString label =
      id >= 120 && id <= 129 ? QStringLiteral("V%1").arg(id - 119) : QString::number(id % 100);
  p.drawText(QRectF(0, 0, 40, 40), Qt::AlignCenter, label);
  return image;
}

// The sex chooser's check marks: a red disc with a tick when chosen, a grey ring when not.
QImage selectMark(bool chosen) {
  QImage image = canvas(30, 30);
  QPainter p(&image);
  begin(p);
  if (chosen) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(251, 63, 68));
    p.drawEllipse(QRectF(2, 2, 26, 26));
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath tick;
    tick.moveTo(8.5, 15.5);
    tick.lineTo(13, 20);
    tick.lineTo(21.5, 10.5);
    p.drawPath(tick);
  } else {
    p.setPen(QPen(QColor(200, 200, 204), 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(3, 3, 24, 24));
  }
  return image;
}

}  // namespace

KAVUNO_IMAGES(profile) {
  save(selectMark(true), "kav_profile_select_yes_image.png");
  save(selectMark(false), "kav_profile_select_no_image.png");
  save(badgePlaceholder(), "kav_profile_huiZhang.png");
  save(bar(false), "kav_profile_progress_normal.png");
  save(bar(true), "kav_profile_progress_fill.png");
  for (int kind = 1; kind <= 3; ++kind)
    save(familyBadge(kind), QStringLiteral("kav_familyHp_badgeType%1.png").arg(kind));
  for (int id = 1; id <= 140; ++id)
    save(smallBadge(id),
         QStringLiteral("standin/hix/images/badge_show_mobile/png_5s/%1.png").arg(id));
}
