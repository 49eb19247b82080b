#include "hall/HallCollectionView.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QtMath>

#include "platform/Scheduler.h"

namespace {
// A press that moves less than this is a tap.
constexpr int kDragThreshold = 6;
}  // namespace

HallCollectionView::HallCollectionView(QWidget* parent) : QScrollArea(parent) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A phone list: no bar; the wheel and a drag scroll it.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWidgetResizable(false);
  content_ = new QWidget();
  // The grid hit-tests taps itself, so that a drag that starts on a cell scrolls.
  content_->setAttribute(Qt::WA_TransparentForMouseEvents);
  setWidget(content_);
  viewport()->setAutoFillBackground(false);
  content_->setAutoFillBackground(false);
  viewport()->setCursor(Qt::PointingHandCursor);
  verticalScrollBar()->setSingleStep(40);
}

HallCollectionView::~HallCollectionView() = default;

void HallCollectionView::registerCellClass(const QString& identifier,
                                           std::function<QWidget*()> make) {
  factories_.insert(identifier, std::move(make));
}

QWidget* HallCollectionView::dequeueReusableCell(const QString& identifier, int index) {
  if (QWidget* shown = displayed_.value(index); shown && identifierOf_.value(shown) == identifier)
    return shown;
  QList<QWidget*>& pool = free_[identifier];
  if (!pool.isEmpty()) return pool.takeLast();
  auto make = factories_.value(identifier);
  if (!make) return nullptr;
  QWidget* cell = make();
  cell->setParent(content_);
  cell->setAttribute(Qt::WA_TransparentForMouseEvents);
  identifierOf_.insert(cell, identifier);
  return cell;
}

void HallCollectionView::setHeaderView(QWidget* header) {
  if (header_) header_->deleteLater();
  header_ = header;
  if (header) {
    header->setParent(content_);
    header->hide();
  }
}

void HallCollectionView::setFooterView(QWidget* footer) {
  if (footer_) footer_->deleteLater();
  footer_ = footer;
  if (footer) {
    footer->setParent(content_);
    footer->hide();
  }
}

void HallCollectionView::reloadData() {
  ++reloadCount_;
  for (int index : displayed_.keys()) recycle(index);
  layoutItems();
  if (inUpdate_) {
    reloadedDuringUpdate_ = true;  // the running update starts over
    return;
  }
  updateVisibleCells();
}

void HallCollectionView::recycle(int index) {
  QWidget* cell = displayed_.take(index);
  if (!cell) return;
  cell->hide();
  free_[identifierOf_.value(cell)].append(cell);
}

void HallCollectionView::layoutItems() {
  if (!dataSource_) return;
  count_ = qMax(0, dataSource_->numberOfItems(this));
  item_ = dataSource_->sizeForItem(this);
  insets_ = dataSource_->insetForSection(this);
  headerSize_ = dataSource_->referenceSizeForHeader(this);
  const double width = viewport()->width();
  const double available = width - insets_.left - insets_.right;
  columns_ = 1;
  spacing_ = 0;
  if (item_.width() > 0) {
    columns_ = qMax(1, int(qFloor((available + kMinimumInteritemSpacing) /
                                  (item_.width() + kMinimumInteritemSpacing))));
    if (columns_ > 1) spacing_ = (available - columns_ * item_.width()) / (columns_ - 1);
  }
  const bool hasHeader = headerSize_.width() > 0 && headerSize_.height() > 0;
  if (header_) {
    header_->setVisible(hasHeader);
    if (hasHeader) header_->setGeometry(0, 0, int(width), qRound(headerSize_.height()));
  }
  const int rows = count_ == 0 ? 0 : (count_ + columns_ - 1) / columns_;
  double bottom = (hasHeader ? headerSize_.height() : 0) + insets_.top;
  if (rows > 0) bottom += rows * item_.height() + (rows - 1) * kLineSpacing;
  bottom += insets_.bottom;
  int height = qMax(0, qCeil(bottom));
  if (footer_) {
    footer_->setGeometry(0, height, int(width), kFooterHeight);
    footer_->show();
    height += kFooterHeight;
  }
  content_->resize(int(width), height);
}

QRect HallCollectionView::rectForItem(int index) const {
  const int row = index / columns_;
  const int column = index % columns_;
  const bool hasHeader = headerSize_.width() > 0 && headerSize_.height() > 0;
  const double top = (hasHeader ? headerSize_.height() : 0) + insets_.top;
  const double x = insets_.left + column * (item_.width() + spacing_);
  const double y = top + row * (item_.height() + kLineSpacing);
  return QRect(qRound(x), qRound(y), qRound(item_.width()), qRound(item_.height()));
}

void HallCollectionView::updateVisibleCells() {
  if (!dataSource_ || inUpdate_) return;
  inUpdate_ = true;
  // A reload from inside a cell request restarts the pass; bounded, since a list loads one page
  // at a time.
  for (int pass = 0; pass < 4; ++pass) {
    reloadedDuringUpdate_ = false;
    fillVisibleCells();
    if (!reloadedDuringUpdate_) break;
  }
  inUpdate_ = false;
}

void HallCollectionView::fillVisibleCells() {
  const int top = verticalScrollBar()->value();
  const QRect visible(0, top, viewport()->width(), viewport()->height());
  // Cells that left the view go back to the pool first, so the new ones can reuse them.
  for (int index : displayed_.keys())
    if (index >= count_ || !rectForItem(index).intersects(visible)) recycle(index);
  if (visible.height() > 0 && visible.width() > 0) {
    for (int index = 0; index < count_; ++index) {
      const QRect r = rectForItem(index);
      if (r.top() > visible.bottom()) break;
      if (!r.intersects(visible) || displayed_.contains(index)) continue;
      // The source may reload the grid from here (the last card asks for the next page).
      QWidget* cell = dataSource_->cellForItem(this, index);
      if (!cell) continue;
      if (reloadedDuringUpdate_) {  // filled from the old list: the next pass asks again
        cell->hide();
        if (!free_[identifierOf_.value(cell)].contains(cell))
          free_[identifierOf_.value(cell)].append(cell);
        return;
      }
      cell->setGeometry(rectForItem(index));
      cell->show();
      cell->raise();
      displayed_.insert(index, cell);
    }
  }
}

int HallCollectionView::indexAt(const QPoint& viewportPoint) const {
  const QPoint p = viewportPoint + QPoint(0, verticalScrollBar()->value());
  for (auto it = displayed_.begin(); it != displayed_.end(); ++it)
    if (rectForItem(it.key()).contains(p)) return it.key();
  return -1;
}

void HallCollectionView::scrollToItem(int index) {
  if (index < 0 || index >= count_) return;
  const QRect r = rectForItem(index);
  verticalScrollBar()->setValue(qMax(0, r.bottom() - viewport()->height() + 1));
}

void HallCollectionView::flashSelection(QWidget* cell) {
  if (!cell) return;
  QWidget* mask = cell->findChild<QWidget*>("selectedBackgroundView");
  if (!mask) return;
  mask->show();
  mask->raise();
  QPointer<QWidget> keep(mask);
  platform::Scheduler::current().after(mask, 250, [keep] {
    if (keep) keep->hide();
  });
}

void HallCollectionView::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  layoutItems();
  updateVisibleCells();
}

bool HallCollectionView::viewportEvent(QEvent* event) {
  // A turn of the wheel takes over from a list still gliding after a flick.
  if (event->type() == QEvent::Wheel && glide_) glide_->stop();
  const bool handled = QScrollArea::viewportEvent(event);
  if (event->type() == QEvent::Resize) {
    layoutItems();
    updateVisibleCells();
  }
  return handled;
}

void HallCollectionView::scrollContentsBy(int dx, int dy) {
  QScrollArea::scrollContentsBy(dx, dy);
  updateVisibleCells();
}

void HallCollectionView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QScrollArea::mousePressEvent(event);
  if (glide_) glide_->stop();  // a press catches a gliding list
  pressed_ = true;
  dragging_ = false;
  pressPos_ = event->position().toPoint();
  pressScroll_ = verticalScrollBar()->value();
  lastMoveY_ = pressPos_.y();
  velocity_ = 0;
  moveClock_.start();
}

void HallCollectionView::mouseMoveEvent(QMouseEvent* event) {
  if (!pressed_) return;
  const int dy = event->position().toPoint().y() - pressPos_.y();
  if (!dragging_ && qAbs(dy) < kDragThreshold) return;
  dragging_ = true;
  verticalScrollBar()->setValue(pressScroll_ - dy);
  const qint64 ms = moveClock_.restart();
  const int y = event->position().toPoint().y();
  if (ms > 0) velocity_ = 0.6 * velocity_ + 0.4 * double(y - lastMoveY_) / double(ms);
  lastMoveY_ = y;
}

void HallCollectionView::mouseReleaseEvent(QMouseEvent* event) {
  if (!pressed_) return;
  pressed_ = false;
  if (dragging_) {
    // A quick drag lets the list glide on and slow down, as a flick does on the phone; a
    // drag that paused before the release stops where it is.
    if (moveClock_.elapsed() < 80 && qAbs(velocity_) > 0.3) {
      const int from = verticalScrollBar()->value();
      const int to = qBound(verticalScrollBar()->minimum(), from - int(velocity_ * 350),
                            verticalScrollBar()->maximum());
      glide_ = new QVariantAnimation(this);
      glide_->setStartValue(from);
      glide_->setEndValue(to);
      glide_->setDuration(600);
      glide_->setEasingCurve(QEasingCurve::OutCubic);
      connect(glide_, &QVariantAnimation::valueChanged, this,
              [this](const QVariant& v) { verticalScrollBar()->setValue(v.toInt()); });
      glide_->start(QAbstractAnimation::DeleteWhenStopped);
    }
    return;
  }
  if (!dataSource_) return;
  const QPoint p = event->position().toPoint();
  const int index = indexAt(p);
  if (index >= 0) {
    dataSource_->didSelectItem(this, index);
    return;
  }
  if (header_ && header_->isVisible() &&
      header_->geometry().contains(p + QPoint(0, verticalScrollBar()->value())))
    dataSource_->didTapHeader(this);
}
