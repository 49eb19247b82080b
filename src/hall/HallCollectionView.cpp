#include "hall/HallCollectionView.h"

#include <QPointer>

#include "platform/Scheduler.h"

HallCollectionView::HallCollectionView(QWidget* parent) : platform::ListView(parent) {
  viewport()->setCursor(Qt::PointingHandCursor);
  ListView::setDataSource(&adapter_);
}

HallCollectionView::~HallCollectionView() { ListView::setDataSource(nullptr); }

void HallCollectionView::registerCellClass(const QString& identifier,
                                           std::function<QWidget*()> make) {
  registerCellFactory(identifier, [make = std::move(make)]() -> QWidget* {
    QWidget* cell = make();
    // The grid hit-tests taps itself, so that a drag that starts on a card scrolls.
    if (cell) cell->setAttribute(Qt::WA_TransparentForMouseEvents);
    return cell;
  });
}

void HallCollectionView::setFooterView(QWidget* footer) {
  if (footer) footer->resize(footer->width(), kFooterHeight);
  setTableFooterView(footer);
}

QList<int> HallCollectionView::visibleItems() const {
  QList<int> items;
  for (const platform::IndexPath& p : visibleRows()) items << p.row;
  return items;
}

void HallCollectionView::prepareLayout() {
  if (!hallSource_) return;
  platform::GridLayout grid;
  grid.itemSize = hallSource_->sizeForItem(this);
  grid.insets = hallSource_->insetForSection(this);
  grid.lineSpacing = kLineSpacing;
  grid.minimumInteritemSpacing = kMinimumInteritemSpacing;
  setGrid(grid);
  const QSizeF header = hallSource_->referenceSizeForHeader(this);
  const bool hasHeader = header.width() > 0 && header.height() > 0;
  if (QWidget* view = headerView()) view->resize(view->width(), hasHeader ? qRound(header.height()) : 0);
}

void HallCollectionView::didTapOutsideRows(const QPoint& contentPoint) {
  QWidget* header = headerView();
  if (hallSource_ && header && header->isVisible() &&
      QRect(0, 0, header->width(), header->height()).contains(contentPoint))
    hallSource_->didTapHeader(this);
}

int HallCollectionView::Adapter::numberOfRows(platform::ListView*, int) {
  return grid_->hallSource_ ? qMax(0, grid_->hallSource_->numberOfItems(grid_)) : 0;
}

QWidget* HallCollectionView::Adapter::cellForRow(platform::ListView*,
                                                 const platform::IndexPath& path) {
  return grid_->hallSource_ ? grid_->hallSource_->cellForItem(grid_, path.row) : nullptr;
}

void HallCollectionView::Adapter::didSelectRow(platform::ListView*,
                                               const platform::IndexPath& path) {
  // The hall keeps no selection: a tap flashes the card and opens it.
  grid_->deselectRow();
  if (grid_->hallSource_) grid_->hallSource_->didSelectItem(grid_, path.row);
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
