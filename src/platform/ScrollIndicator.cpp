/*
 * Draws a thin overlay bar in place of a scroll area's vertical scroll bar, which it switches off.
 * The widget is a child of the area covering a kWidth-wide strip at the viewport's right edge;
 * place keeps it aligned on resize, layout requests and range changes. Each value change calls
 * flash, which shows the bar at full opacity. After kShowMs it starts a 16 ms repeating timer on
 * the current Scheduler that lowers opacity linearly over kFadeMs and hides the widget at zero.
 * The timers are owned by the widget, so the destructor's cancelAll stops them.
 */
#include "platform/ScrollIndicator.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>
#include <QScrollBar>

namespace platform {

ScrollIndicator* ScrollIndicator::attach(QAbstractScrollArea* area) {
  if (!area) return nullptr;
  // Gives one indicator per area: an existing direct child is returned instead of a second one.
  if (auto* existing = area->findChild<ScrollIndicator*>(QString(), Qt::FindDirectChildrenOnly))
    return existing;
  return new ScrollIndicator(area);
}

ScrollIndicator::ScrollIndicator(QAbstractScrollArea* area) : QWidget(area), area_(area) {
  setObjectName("scrollIndicator");
  // Clicks and wheel events pass through to the area underneath.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->installEventFilter(this);
  QScrollBar* bar = area->verticalScrollBar();
  connect(bar, &QScrollBar::valueChanged, this, [this] { flash(); });
  connect(bar, &QScrollBar::rangeChanged, this, [this] { place(); });
  place();
  hide();
}

ScrollIndicator::~ScrollIndicator() { Scheduler::current().cancelAll(this); }

// Returns a rectangle in the area's coordinates. The bar length is the track scaled by page/(page
// + range), so when the range equals the viewport height the bar is half the track, bounded by
// kMinimumLength.
QRect ScrollIndicator::barRect() const {
  if (!area_) return {};
  const QScrollBar* bar = area_->verticalScrollBar();
  const QRect view = area_->viewport()->geometry();
  const int range = bar->maximum() - bar->minimum();
  // An empty rectangle means nothing to show: flash skips and paintEvent draws nothing.
  if (range <= 0 || view.height() <= 2 * kMargin) return {};
  const int track = view.height() - 2 * kMargin;
  const double page = view.height();
  const int length = qBound(kMinimumLength, int(track * page / (page + range)), track);
  // At the minimum value y is 0, and at the maximum it is track - length, so the bar ends at the
  // bottom margin.
  const int y = int(double(track - length) * (bar->value() - bar->minimum()) / range);
  return QRect(view.right() + 1 - kMargin - kWidth, view.top() + kMargin + y, kWidth, length);
}

void ScrollIndicator::place() {
  if (!area_) return;
  const QRect view = area_->viewport()->geometry();
  setGeometry(view.right() + 1 - kMargin - kWidth, view.top(), kWidth, view.height());
  // Raised so the viewport, a sibling child of the area, does not cover the strip.
  raise();
  update();
}

void ScrollIndicator::flash() {
  if (barRect().isEmpty()) return;
  place();
  setOpacity(1);
  Scheduler& clock = Scheduler::current();
  // Cancelling restarts the wait on every scroll, and also stops a fade already running, since
  // fadeTimer_ then holds the repeat id.
  if (fadeTimer_) clock.cancel(fadeTimer_);
  fadeTimer_ = clock.after(this, kShowMs, [this] {
    Scheduler& c = Scheduler::current();
    fadeStart_ = c.nowMs();
    // fadeTimer_ now holds the repeating id, so the next flash or the end of the fade can cancel
    // it.
    fadeTimer_ = c.repeat(this, 16, [this] {
      Scheduler& s = Scheduler::current();
      // Linear in elapsed time: halfway through kFadeMs, left is 0.5.
      const double left = 1.0 - double(s.nowMs() - fadeStart_) / kFadeMs;
      setOpacity(qMax(0.0, left));
      if (left <= 0) {
        s.cancel(fadeTimer_);
        fadeTimer_ = 0;
      }
    });
  });
}

void ScrollIndicator::setOpacity(double opacity) {
  opacity_ = opacity;
  // Hidden at zero, so a faded indicator takes no paint events.
  setVisible(opacity_ > 0);
  update();
}

bool ScrollIndicator::eventFilter(QObject* watched, QEvent* event) {
  if (watched == area_ && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
    place();
  return QWidget::eventFilter(watched, event);
}

void ScrollIndicator::paintEvent(QPaintEvent*) {
  // Converts from area coordinates to this widget's own coordinates.
  const QRect bar = barRect().translated(-pos());
  if (bar.isEmpty() || opacity_ <= 0) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(opacity_);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 110));
  p.drawRoundedRect(QRectF(bar), kWidth / 2.0, kWidth / 2.0);
}

}  // namespace platform
