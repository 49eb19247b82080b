#include "core/widgets/RefreshControl.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include "platform/Scheduler.h"

RefreshControl::RefreshControl(Kind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
  setFixedHeight(kHeight);
  hide();
}

RefreshControl::~RefreshControl() { detach(); }

void RefreshControl::attachTo(QAbstractScrollArea* scrollView) {
  detach();
  scrollView_ = scrollView;
  if (!scrollView) return;
  setParent(scrollView);
  scrollView->installEventFilter(this);
  scrollView->viewport()->installEventFilter(this);
  place();
  if (pendingBegin_ && scrollView->isVisible()) beginRefreshing();
}

void RefreshControl::detach() {
  if (scrollView_) {
    scrollView_->removeEventFilter(this);
    if (scrollView_->viewport()) scrollView_->viewport()->removeEventFilter(this);
  }
  scrollView_ = nullptr;
}

void RefreshControl::beginRefreshing() {
  if (!scrollView_ || !scrollView_->isVisible()) {
    pendingBegin_ = true;  // refreshing starts when the scroll view is first laid out in a window
    return;
  }
  pendingBegin_ = false;
  if (state_ == State::Refreshing) return;
  setState(State::Refreshing);
  if (delegate_) delegate_->refreshViewBeginRefreshing(this);
}

void RefreshControl::endRefreshing() {
  pendingBegin_ = false;
  if (state_ == State::Normal) return;
  setState(State::Normal);
  if (delegate_) delegate_->refreshViewEndRefreshing(this);
}

void RefreshControl::pull() {
  if (state_ == State::Refreshing) return;
  setState(State::Pulling);
  beginRefreshing();
}

void RefreshControl::setState(State state) {
  state_ = state;
  setVisible(state != State::Normal && scrollView_);
  place();
  update();
  if (delegate_) delegate_->refreshViewStateChanged(this);
}

void RefreshControl::place() {
  if (!scrollView_) return;
  const QRect r = scrollView_->viewport()->geometry();
  const int y = isHeader() ? r.top() : r.bottom() - kHeight + 1;
  setGeometry(r.left(), y, r.width(), kHeight);
  raise();
}

bool RefreshControl::atEdge() const {
  if (!scrollView_) return false;
  const QScrollBar* bar = scrollView_->verticalScrollBar();
  return isHeader() ? bar->value() <= bar->minimum() : bar->value() >= bar->maximum();
}

bool RefreshControl::eventFilter(QObject* watched, QEvent* event) {
  if (scrollView_ && watched == scrollView_) {
    if (event->type() == QEvent::Resize) place();
    if (event->type() == QEvent::Show && pendingBegin_) beginRefreshing();
  } else if (scrollView_ && watched == scrollView_->viewport()) {
    switch (event->type()) {
      case QEvent::Wheel:
        wheel(static_cast<QWheelEvent*>(event));
        break;
      case QEvent::MouseButtonPress:
        dragStartY_ = static_cast<QMouseEvent*>(event)->position().toPoint().y();
        break;
      case QEvent::MouseButtonRelease: {
        const int y = static_cast<QMouseEvent*>(event)->position().toPoint().y();
        if (dragStartY_ >= 0 && atEdge()) {
          const int moved = y - dragStartY_;
          if ((isHeader() && moved > kHeight) || (!isHeader() && moved < -kHeight)) pull();
        }
        dragStartY_ = -1;
        break;
      }
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// A wheel turn past the end of the content is the desktop's pull, once per gesture.
void RefreshControl::wheel(const QWheelEvent* event) {
  const qint64 now = platform::Scheduler::current().nowMs();
  int dy = event->angleDelta().y();
  if (dy == 0) dy = event->pixelDelta().y();
  const int direction = dy > 0 ? 1 : (dy < 0 ? -1 : 0);
  const Qt::ScrollPhase phase = event->phase();
  // The touchpad coasting on after the fingers left belongs to their stroke: it never pulls.
  if (phase == Qt::ScrollMomentum) return;
  if (!wheelGesture_ || now - lastWheelMs_ >= kWheelQuietMs) {
    wheelGesture_ = true;
    wheelMayPull_ = true;
  }
  lastWheelMs_ = now;
  // The fingers left the pad: what follows without momentum is a new gesture.
  if (phase == Qt::ScrollEnd) wheelGesture_ = false;
  const bool outward = isHeader() ? direction > 0 : direction < 0;
  if (!wheelMayPull_ || !outward || !atEdge()) return;
  // Met at the edge, the gesture is spent: it pulls now, or not at all when a refresh runs.
  wheelMayPull_ = false;
  if (state_ != State::Refreshing) pull();
}

void RefreshControl::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(240, 240, 240));
  p.setPen(QColor(120, 120, 120));
  QString text;
  if (state_ == State::Refreshing)
    text = QString::fromUtf8("正在加载...");
  else
    text = isHeader() ? QString::fromUtf8("松开即可刷新") : QString::fromUtf8("松开即可加载更多");
  p.drawText(rect(), Qt::AlignCenter, text);
}
