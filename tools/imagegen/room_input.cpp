// The live room's input pictures: the fly-screen button (usable and greyed), the cost
// reminder's switch, and the pattern behind the horn banner.

#include "ImageGen.h"

using namespace imagegen;

namespace {

// A paper plane in a round button; grey when the fly screen cannot be used.
QImage flyButton(bool usable) {
  const int S = 56;
  QImage image = canvas(S, S);
  QPainter p(&image);
  begin(p);
  const QColor fill = usable ? kAccent : QColor(150, 150, 155);
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawEllipse(QRectF(2, 2, S - 4, S - 4));
  QPainterPath plane;
  plane.moveTo(14, 28);
  plane.lineTo(43, 15);
  plane.lineTo(35, 42);
  plane.lineTo(28, 33);
  plane.closeSubpath();
  p.setBrush(Qt::white);
  p.drawPath(plane);
  p.setPen(QPen(fill.darker(130), 2));
  p.drawLine(QPointF(28, 33), QPointF(43, 15));
  return image;
}

// The reminder's tick box, ticked or empty.
QImage tickBox(bool ticked) {
  const int S = 32;
  QImage image = canvas(S, S);
  QPainter p(&image);
  begin(p);
  p.setPen(QPen(ticked ? kAccent : QColor(160, 160, 160), 2.5));
  p.setBrush(ticked ? kAccent : QColor(255, 255, 255));
  p.drawRoundedRect(QRectF(3, 3, S - 6, S - 6), 5, 5);
  if (ticked) {
    p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tick;
    tick.moveTo(9, 16.5);
    tick.lineTo(14, 22);
    tick.lineTo(23.5, 10);
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
  }
  return image;
}

// One tile of the horn banner's pattern: a deep magenta band with faint diagonal stripes.
QImage hornPattern() {
  const int W = 24, H = 30;
  QImage image = canvas(W, H);
  QPainter p(&image);
  begin(p);
  QLinearGradient g(0, 0, 0, H);
  g.setColorAt(0, QColor(120, 18, 92, 235));
  g.setColorAt(1, QColor(78, 10, 60, 235));
  p.fillRect(QRect(0, 0, W, H), g);
  p.setPen(QPen(QColor(255, 255, 255, 22), 6));
  p.drawLine(QPointF(-6, H), QPointF(W / 2.0 + 6, 0));
  p.drawLine(QPointF(W / 2.0 - 6, H), QPointF(W + 6, 0));
  return image;
}

}  // namespace

KAVUNO_IMAGES(room_input) {
  save(flyButton(true), "btn_feiping_clicked.png");
  save(flyButton(false), "btn_hui_flyPing.png");
  save(tickBox(true), "btn_mind_select_yes.png");
  save(tickBox(false), "btn_mind_select_no.png");
  save(hornPattern(), "myHorn_background.png");
}
