/*
 * Gives a scroll area sideways scrolling driven by the wheel and by drags. attach installs one
 * filter object on the viewport; it hides both scroll bars and turns wheel turns and left-button
 * drags into changes of the horizontal bar's value. The filter is a child of the area, so it is
 * deleted with it, and its object name lets attach recognise an area that is already fitted.
 */
#include "room/extras/SideScroll.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

// A press that moves less than this is a click on whatever lies under it.
constexpr int kDragThreshold = 6;
constexpr char kName[] = "sideScroller";

class SideScroller : public QObject {
 public:
  explicit SideScroller(QAbstractScrollArea* area) : QObject(area), area_(area) {
    setObjectName(kName);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->viewport()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != area_->viewport()) return false;
    QScrollBar* bar = area_->horizontalScrollBar();
    switch (event->type()) {
      case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        const QPoint pixels = wheel->pixelDelta();
        const QPoint angle = wheel->angleDelta();
        int step = 0;
        if (!pixels.isNull())
          step = qAbs(pixels.x()) > qAbs(pixels.y()) ? pixels.x() : pixels.y();
        else
          step = (qAbs(angle.x()) > qAbs(angle.y()) ? angle.x() : angle.y()) / 2;
        bar->setValue(bar->value() - step);
        return true;
      }
      case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) return false;
        pressed_ = true;
        dragging_ = false;
        pressX_ = mouse->position().toPoint().x();
        // Drags work from where the press happened, so each move sets an absolute value rather
        // than adding up steps.
        pressValue_ = bar->value();
        return true;
      }
      case QEvent::MouseMove: {
        if (!pressed_) return false;
        const int dx = static_cast<QMouseEvent*>(event)->position().toPoint().x() - pressX_;
        // Until the pointer has moved 6 pixels sideways, moves are swallowed without scrolling.
        // Once dragging starts the threshold no longer applies, even if the pointer comes back.
        if (!dragging_ && qAbs(dx) < kDragThreshold) return true;
        dragging_ = true;
        bar->setValue(pressValue_ - dx);
        return true;
      }
      case QEvent::MouseButtonRelease:
        if (!pressed_) return false;
        pressed_ = false;
        dragging_ = false;
        return true;
      default:
        return false;
    }
  }

 private:
  QAbstractScrollArea* area_;
  bool pressed_ = false;
  bool dragging_ = false;
  int pressX_ = 0;
  int pressValue_ = 0;
};

}  // namespace

namespace SideScroll {

void attach(QAbstractScrollArea* area) {
  // A second attach to the same area does nothing.
  if (!area || area->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly)) return;
  new SideScroller(area);
}

}  // namespace SideScroll
