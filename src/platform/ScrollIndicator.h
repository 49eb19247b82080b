#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/Scheduler.h"

class QAbstractScrollArea;

namespace platform {

// The program's scroll indicator: a slim rounded bar at the right edge of a scroll area that
// shows while its content moves and fades out shortly after (no arrows, no groove). Attaching
// turns the area's desktop vertical scroll bar off (the wheel and drags still scroll it).
// Timers run on the current Scheduler, so tests drive the fade on the manual clock.
//   platform::ScrollIndicator::attach(scrollArea);   // owned by the area
class ScrollIndicator : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 3;
  static constexpr int kMargin = 2;
  static constexpr int kMinimumLength = 24;
  static constexpr qint64 kShowMs = 600;  // fully shown after the last move, then it fades
  static constexpr qint64 kFadeMs = 200;

  static ScrollIndicator* attach(QAbstractScrollArea* area);
  ~ScrollIndicator() override;

  // 0 (hidden) to 1 (fully shown).
  double opacity() const { return opacity_; }
  // The bar's rectangle in the area's coordinates (empty when the content fits).
  QRect barRect() const;
  // Shows the bar now and restarts the fade timer (called on every scroll).
  void flash();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  explicit ScrollIndicator(QAbstractScrollArea* area);
  void place();
  void setOpacity(double opacity);

  QPointer<QAbstractScrollArea> area_;
  double opacity_ = 0;
  TimerId fadeTimer_ = 0;
  qint64 fadeStart_ = 0;
};

}  // namespace platform
