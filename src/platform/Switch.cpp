/*
 * Paints a check box as an on/off switch: knobRect places a square knob from the control's size
 * and checked state, and paintEvent draws the track, then the knob at that square.
 */
#include "platform/Switch.h"

#include <QPainter>
#include <QPainterPath>

namespace platform {

namespace {
constexpr int kKnobInset = 2;
}

Switch::Switch(QWidget* parent) : QCheckBox(parent) {
  setCursor(Qt::PointingHandCursor);
  resize(kWidth, kHeight);
}

QRect Switch::knobRect() const {
  // At 51 by 31 the knob is 27 across, at x 2 when off and at 51 - 2 - 27 = 22 when on.
  const int d = height() - 2 * kKnobInset;
  const int x = isChecked() ? width() - kKnobInset - d : kKnobInset;
  return QRect(x, kKnobInset, d, d);
}

void Switch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const double r = track.height() / 2;
  p.setPen(Qt::NoPen);
  p.setBrush(isChecked() ? QColor(0x4c, 0xd9, 0x64) : QColor(0xe5, 0xe5, 0xea));
  p.drawRoundedRect(track, r, r);
  // Set after the track is drawn, so a disabled switch dims only its knob and shadow.
  if (!isEnabled()) p.setOpacity(0.5);
  // The knob, with a soft shadow under it.
  const QRectF knob = knobRect();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 40));
  p.drawEllipse(knob.translated(0, 1));
  p.setBrush(Qt::white);
  p.setPen(QPen(QColor(0, 0, 0, 25), 0.5));
  p.drawEllipse(knob);
}

}  // namespace platform
