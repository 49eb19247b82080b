#pragma once

#include <QCheckBox>

namespace platform {

// The phone's on/off switch: a rounded track (green when on, light grey when off) with a round
// white knob at the end it is switched to. A check box underneath: toggled, clicks and keys as
// any check box; the whole control is the hit area.
class Switch : public QCheckBox {
  Q_OBJECT
 public:
  static constexpr int kWidth = 51;
  static constexpr int kHeight = 31;

  explicit Switch(QWidget* parent = nullptr);
  QSize sizeHint() const override { return {kWidth, kHeight}; }
  // Where the knob is drawn, in the control's coordinates.
  QRect knobRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

}  // namespace platform
