// The gift panel's pictures: the twelve gift icons the program carries, the package content
// pictures (gold, sun, experience), the package item tile, the check box, the count list rows,
// the pressed count and send buttons and the selection mark of a gift cell; the combo button's
// count background and the bean tip's background.

#include "ImageGen.h"

using namespace imagegen;

namespace {

const QColor kGrey(88, 88, 88);

// A 64-pixel gift icon: a shaded badge with a sign chosen by the gift's number.
QImage giftIcon(int giftId, const QColor& colour) {
  QImage image = canvas(64, 64);
  QPainter p(&image);
  begin(p);
  QRadialGradient g(QPointF(26, 22), 40);
  g.setColorAt(0, colour.lighter(150));
  g.setColorAt(1, colour.darker(120));
  p.setPen(QPen(colour.darker(150), 2));
  p.setBrush(g);
  p.drawEllipse(QRectF(6, 6, 52, 52));
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  switch (giftId % 3) {
    case 0:
      p.drawPath(star(QPointF(32, 33), 16, 7));
      break;
    case 1: {
      QPainterPath heart;
      heart.moveTo(32, 46);
      heart.cubicTo(12, 32, 18, 16, 32, 25);
      heart.cubicTo(46, 16, 52, 32, 32, 46);
      p.drawPath(heart);
      break;
    }
    default:
      p.drawRoundedRect(QRectF(20, 24, 24, 20), 3, 3);
      p.setBrush(colour.darker(130));
      p.drawRect(QRectF(30, 24, 4, 20));
  }
  return image;
}

QImage coin(const QColor& fill, const QString& sign) {
  QImage image = canvas(42, 42);
  QPainter p(&image);
  begin(p);
  p.setPen(QPen(fill.darker(140), 2));
  p.setBrush(fill);
  p.drawEllipse(QRectF(4, 4, 34, 34));
  p.setPen(Qt::white);
  p.setFont(font(16, true));
  p.drawText(QRectF(4, 4, 34, 34), Qt::AlignCenter, sign);
  return image;
}

QImage box(int w, int h, const QColor& fill, const QColor& border, double radius) {
  QImage image = canvas(w, h);
  QPainter p(&image);
  begin(p);
  p.setPen(QPen(border, 1));
  p.setBrush(fill);
  p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), radius, radius);
  return image;
}

}  // namespace

KAVUNO_IMAGES(gifts) {
  const int icons[] = {1615, 1008, 1106, 1110, 1500, 1610, 1611, 1312, 1617, 1113, 1114, 1506};
  const QColor colours[] = {{255, 89, 85},  {255, 160, 60}, {250, 200, 60},
                            {120, 200, 90}, {60, 170, 220}, {150, 110, 240}};
  int k = 0;
  for (int id : icons) save(giftIcon(id, colours[k++ % 6]), QString("gift/%1.png").arg(id));

  save(coin(QColor(240, 180, 30), QString::fromUtf8("豆")), "hix_common_giftpackage_gold.png");
  save(coin(QColor(255, 140, 40), QString::fromUtf8("阳")), "hix_common_giftpackage_sun.png");
  save(coin(QColor(90, 170, 230), "EXP"), "hix_common_giftpackage_exp.png");
  save(box(42, 42, QColor(120, 40, 40), QColor(255, 233, 165), 6), "img_giftpackage_item_bg.png");

  {
    QImage normal = box(16, 16, Qt::white, kGrey, 3);
    save(normal, "kav_checkbox_normal.png");
    QImage selected = box(16, 16, kAccent, kAccent.darker(130), 3);
    QPainter p(&selected);
    begin(p);
    p.setPen(QPen(Qt::white, 2));
    p.drawPolyline(QPolygonF({QPointF(4, 8), QPointF(7, 11), QPointF(12, 5)}));
    p.end();
    save(selected, "kav_checkbox_select.png");
  }
  save(box(60, 30, QColor(255, 255, 255), QColor(200, 200, 200), 4), "kav_gift_num_btn_normal.png");
  save(box(60, 30, QColor(230, 230, 230), QColor(170, 170, 170), 4),
       "kav_gift_num_btn_selected.png");
  save(box(70, 30, kAccent, kAccent.darker(120), 4), "kav_gift_send_normal.png");
  save(box(70, 30, kAccent.darker(125), kAccent.darker(150), 4), "kav_gift_send_select.png");
  save(box(90, 30, QColor(255, 255, 255), QColor(235, 235, 235), 0),
       "kav_gift_num_item_normal.png");
  save(box(90, 30, QColor(255, 228, 226), QColor(235, 235, 235), 0),
       "kav_gift_num_item_select.png");
  {
    // The selection mark: a red frame around the cell with a tick in its corner.
    QImage mark = canvas(65, 80);
    QPainter p(&mark);
    begin(p);
    p.setPen(QPen(kAccent, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(1, 1, 63, 78), 5, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawEllipse(QRectF(47, 3, 15, 15));
    p.setPen(QPen(Qt::white, 2));
    p.drawPolyline(QPolygonF({QPointF(51, 10), QPointF(54, 13), QPointF(58, 7)}));
    p.end();
    save(mark, "kav_gift_cell_select.png");
  }
  // The combo button's count background: a warm pill, drawn as a tile.
  {
    QImage bg = canvas(40, 16);
    QPainter p(&bg);
    begin(p);
    QLinearGradient g(0, 0, 0, 16);
    g.setColorAt(0, QColor(255, 120, 140));
    g.setColorAt(1, QColor(230, 60, 100));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0, 0, 40, 16), 8, 8);
    p.end();
    save(bg, "longPressBG.png");
  }
  // The bean tip's background: a dark band, its ends rounded (stretched with 10-point caps).
  {
    QImage bg = canvas(40, 20);
    QPainter p(&bg);
    begin(p);
    p.setPen(QPen(QColor(255, 210, 63, 180), 1));
    p.setBrush(QColor(0, 0, 0, 150));
    p.drawRoundedRect(QRectF(0.5, 0.5, 39, 19), 9.5, 9.5);
    p.end();
    save(bg, "goldenBeansBg.png");
  }
}
