/*
 * Shows one page controller from the delegate at a time and switches pages through
 * setSelectedIndex or a horizontal mouse drag. The delegate and base controller are weak pointers;
 * without a delegate the page count is 0 and nothing can be selected. A drag runs press, move,
 * release. The press records the start x. Each move picks the neighbour in the drag direction,
 * slides both pages and reports progress. The release either commits through showPage or springs
 * back and reports the cancel. showPage alone changes selected_ and current_.
 */
#include "core/widgets/SlideView.h"

#include <QMouseEvent>

#include "platform/ViewController.h"

SlideView::SlideView(QWidget* parent) : QWidget(parent) {}

SlideView::~SlideView() = default;

SlideViewDelegate* SlideView::slideDelegate() const {
  // A delegate that is not a SlideViewDelegate counts as absent.
  return dynamic_cast<SlideViewDelegate*>(delegate_.data());
}

qint64 SlideView::pageCount() const {
  SlideViewDelegate* d = slideDelegate();
  // const_cast because the delegate's API takes a non-const view.
  return d ? d->numberOfControllersInSlideView(const_cast<SlideView*>(this)) : 0;
}

platform::ViewController* SlideView::controllerAt(qint64 index) {
  SlideViewDelegate* d = slideDelegate();
  return d ? d->slideViewControllerAt(this, index) : nullptr;
}

bool SlideView::isShowing(const platform::ViewController* controller) const {
  return controller && (controller == current_ || controller == dragPage_);
}

void SlideView::place(platform::ViewController* page, int x) {
  if (!page) return;
  // Reparents the page's widget into this view and its controller under the base, only when not
  // already so.
  if (page->parentWidget() != this) page->setParent(this);
  if (base_ && page->parentViewController() != base_) page->setParentViewController(base_);
  page->setGeometry(x, 0, width(), height());
  page->show();
}

void SlideView::setSelectedIndex(qint64 index) {
  // Re-selecting the shown index does nothing and reports nothing.
  if (index == selected_ || index < 0 || index >= pageCount()) return;
  // A drag in progress is given up first, so its neighbour is hidden and the cancel is reported
  // before the switch.
  if (pressed_) endDrag(false);
  showPage(index, controllerAt(index));
}

void SlideView::showPage(qint64 index, platform::ViewController* page) {
  QPointer<platform::ViewController> old = current_;
  const bool onScreen = base_ && base_->isOnScreen();
  // Both transitions begin before the old page is hidden and end after the new one is placed, so
  // they span the swap. They run only when the page really changes and the base is on screen.
  if (old && old != page && onScreen) old->beginAppearanceTransition(false, false);
  if (page && page != old && onScreen) page->beginAppearanceTransition(true, false);
  if (old && old != page) old->hide();
  place(page, 0);
  selected_ = index;
  current_ = page;
  if (old && old != page && onScreen) old->endAppearanceTransition();
  if (page && page != old && onScreen) page->endAppearanceTransition();
  // The delegate hears every completed switch, committed drags included.
  if (SlideViewDelegate* d = slideDelegate()) d->slideViewDidSwitchTo(this, index);
}

void SlideView::resizeEvent(QResizeEvent*) {
  // Only the current page is resized; a dragged neighbour gets full size on each move.
  if (current_) current_->setGeometry(0, 0, width(), height());
}

void SlideView::mousePressEvent(QMouseEvent* e) {
  // A fixed view ignores drags and passes the press on.
  if (fixed_ || e->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(e);
    return;
  }
  pressed_ = true;
  pressX_ = qRound(e->position().x());
  dragTo_ = -1;
  dragPercent_ = 0;
  e->accept();
}

void SlideView::mouseMoveEvent(QMouseEvent* e) {
  if (!pressed_ || width() <= 0) return;
  const int dx = qRound(e->position().x()) - pressX_;
  // Dragging left (negative dx) brings in the next page, dragging right the previous one.
  const qint64 to = dx < 0 ? selected_ + 1 : selected_ - 1;
  // A zero offset or a drag beyond either end resets the pages to rest.
  if (dx == 0 || to < 0 || to >= pageCount()) {
    // Nothing beyond the first and last pages.
    if (current_) current_->move(0, 0);
    if (dragPage_ && dragPage_ != current_) dragPage_->hide();
    dragTo_ = -1;
    dragPercent_ = 0;
    return;
  }
  // A new neighbour is fetched only when the direction changes, and the old one is hidden.
  if (to != dragTo_) {
    if (dragPage_ && dragPage_ != current_) dragPage_->hide();
    dragTo_ = to;
    dragPage_ = controllerAt(to);
  }
  // E.g. width 400 and dx -150 give progress 0.375, with the current page at x -150 and the next
  // at x 250.
  dragPercent_ = qMin(1.0, qAbs(dx) / double(width()));
  if (current_) current_->move(dx, 0);
  place(dragPage_, dx < 0 ? dx + width() : dx - width());
  if (SlideViewDelegate* d = slideDelegate())
    d->slideViewSwitchingFromToPercent(this, selected_, to, dragPercent_);
}

void SlideView::mouseReleaseEvent(QMouseEvent* e) {
  if (!pressed_) {
    QWidget::mouseReleaseEvent(e);
    return;
  }
  // Commits only past half the width: dx -201 at width 400 gives 0.5025 and switches, while
  // exactly 200 springs back.
  endDrag(dragTo_ >= 0 && dragPercent_ > 0.5);
}

void SlideView::endDrag(bool commit) {
  // Drag state is cleared before showPage, so isShowing and the callbacks no longer see the
  // dragged page.
  pressed_ = false;
  const qint64 to = dragTo_;
  QPointer<platform::ViewController> page = dragPage_;
  dragTo_ = -1;
  dragPercent_ = 0;
  dragPage_ = nullptr;
  if (commit && page) {
    showPage(to, page);
    return;
  }
  if (page && page != current_) page->hide();
  if (current_) current_->move(0, 0);
  // Reported only when a neighbour was involved; a release without sideways movement reports
  // nothing.
  if (to >= 0) {
    // The drag springs back: progress returns to nothing before the switch is given up.
    if (SlideViewDelegate* d = slideDelegate())
      d->slideViewSwitchingFromToPercent(this, selected_, to, 0.0);
    if (SlideViewDelegate* d = slideDelegate()) d->slideViewSwitchCanceled(this, selected_);
  }
}
