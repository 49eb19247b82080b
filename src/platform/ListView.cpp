/*
 * Lays out a list or grid of sections in content coordinates and keeps widgets only for the rows
 * that meet the viewport, putting the others back into one pool per cell identifier. layout stacks
 * the table header, each Section (fixed heights, prefix sums of variable heights, or grid lines)
 * and the footer, then sets the scroll range. updateVisible runs fillVisible, which finds the rows
 * in view by binary search over section tops and row bottoms, recycles cells that left and asks
 * the data source for new ones. The inLayout_ and inUpdate_ flags keep layout and filling from
 * re-entering each other, and reloadedDuringUpdate_ restarts a fill when cellForRow reloads. Mouse
 * handlers turn a press into a click that selects, or a drag that scrolls and may glide on the
 * current Scheduler.
 */
#include "platform/ListView.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QtMath>
#include <algorithm>

#include "platform/Scheduler.h"
#include "platform/ScrollIndicator.h"

namespace platform {

namespace {
// A press that moves less than this is a click.
constexpr int kDragThreshold = 6;
}  // namespace

// Without an override every row gets the view's fixed height, even with variable heights on.
double ListViewDataSource::heightForRow(ListView* view, const IndexPath&) {
  return view->rowHeight();
}

ListView::ListView(QWidget* parent) : QAbstractScrollArea(parent) {
  setFrameShape(QFrame::NoFrame);
  // Both bars stay hidden, but the vertical one still holds the scroll value and range that every
  // geometry query reads.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  verticalScrollBar()->setSingleStep(40);
  viewport()->setAutoFillBackground(false);
  indicator_ = ScrollIndicator::attach(this);
}

ListView::~ListView() {
  // Cancels the repeating timer, whose callback captures this, before the view goes away.
  stopGlide();
  dataSource_ = nullptr;
}

void ListView::stopGlide() {
  // Zero means no glide; isGliding reads it.
  if (glideTimer_) Scheduler::current().cancel(glideTimer_);
  glideTimer_ = 0;
}

void ListView::startGlide(int to) {
  stopGlide();
  constexpr qint64 kGlideMs = 600;
  const int from = verticalScrollBar()->value();
  const qint64 start = Scheduler::current().nowMs();
  // Every 16 ms the value moves along an out-cubic curve: from 0 to 300, at t = 0.5 eased is
  // 0.875, so the value is 263. At t = 1 the timer is stopped and the last step sets exactly to.
  glideTimer_ = Scheduler::current().repeat(this, 16, [this, from, to, start] {
    const double t = qMin(1.0, double(Scheduler::current().nowMs() - start) / kGlideMs);
    const double eased = 1.0 - (1.0 - t) * (1.0 - t) * (1.0 - t);  // out-cubic: slows down
    if (t >= 1.0) stopGlide();
    verticalScrollBar()->setValue(from + qRound((to - from) * eased));
  });
}

void ListView::setDataSource(ListViewDataSource* source) { dataSource_ = source; }

void ListView::registerCellFactory(const QString& identifier, std::function<QWidget*()> make) {
  factories_.insert(identifier, std::move(make));
}

// Order of choice: the cell already showing path (same identifier), then the last pooled cell,
// then a new one. Only pooled cells get prepareForReuse.
QWidget* ListView::dequeueReusableCell(const QString& identifier, const IndexPath& path) {
  if (QWidget* shown = displayed_.value(path); shown && identifierOf_.value(shown) == identifier)
    return shown;
  QList<QWidget*>& pool = free_[identifier];
  if (!pool.isEmpty()) {
    QWidget* cell = pool.takeLast();
    if (auto* c = qobject_cast<ListViewCell*>(cell)) c->prepareForReuse();
    return cell;
  }
  auto make = factories_.value(identifier);
  if (!make) return nullptr;
  QWidget* cell = make();
  // New cells live in the viewport, hidden until fillVisible places them; identifierOf_ tells
  // recycle which pool they return to.
  cell->setParent(viewport());
  cell->hide();
  identifierOf_.insert(cell, identifier);
  return cell;
}

void ListView::setRowHeight(double height) {
  // Negative heights become 0; the counts are not asked again.
  rowHeight_ = qMax(0.0, height);
  relayout();
}

void ListView::setVariableRowHeights(bool on) {
  variableHeights_ = on;
  // Asks the counts again so each row's height is fetched when turning variable heights on.
  layout(true);
  updateVisible();
}

void ListView::setGrid(const GridLayout& grid) {
  grid_ = true;
  gridLayout_ = grid;
  // A subclass may call this from prepareLayout; the running layout reads gridLayout_ after that
  // call, so the new metrics apply to that pass.
  if (!inLayout_) relayout();
}

void ListView::setList() {
  grid_ = false;
  relayout();
}

void ListView::setTableHeaderView(QWidget* header) {
  // The same view passed again is kept; another one replaces it and the old one is deleted later.
  if (tableHeader_ && tableHeader_ != header) tableHeader_->deleteLater();
  tableHeader_ = header;
  if (header) {
    header->setParent(viewport());
    header->hide();
  }
  relayout();
}

void ListView::setTableFooterView(QWidget* footer) {
  if (tableFooter_ && tableFooter_ != footer) tableFooter_->deleteLater();
  tableFooter_ = footer;
  if (footer) {
    footer->setParent(viewport());
    footer->hide();
  }
  relayout();
}

int ListView::numberOfRows(int section) const {
  return section >= 0 && section < int(sections_.size()) ? sections_[section].rows : 0;
}

void ListView::recycle(const IndexPath& path) {
  // A path with no cell does nothing. A recycled cell is told it is unselected so its next row
  // does not look selected.
  QWidget* cell = displayed_.take(path);
  if (!cell) return;
  cell->hide();
  if (path == selected_) tellSelection(cell, false);
  free_[identifierOf_.value(cell)].append(cell);
}

void ListView::tellSelection(QWidget* cell, bool selected) {
  if (auto* c = qobject_cast<ListViewCell*>(cell))
    c->setSelected(selected);
  else
    cell->setProperty("selected", selected);
}

void ListView::reloadData() { reloadDataKeepingPlace({}); }

void ListView::reloadDataKeepingPlace(const ListPlace& place) {
  // Clears the selection and drops every cell and section header before asking the counts again.
  ++reloadCount_;
  selected_ = {};
  for (const IndexPath& p : displayed_.keys()) recycle(p);
  for (auto& h : headers_)
    if (h) h->deleteLater();
  headers_.clear();
  layout(true);
  // Moved before any cell is asked, so only the rows at the kept place are filled.
  const QRect row = rectForRow(place.path);
  // Example: the kept row's top is now at 500 with offset -20, so the value becomes 520; the
  // scroll bar clamps it to the new range. A null rect (the row no longer exists) keeps the
  // clamped old position.
  if (!row.isNull()) {
    const bool inUpdate = inUpdate_;
    inUpdate_ = true;  // the scroll below fills nothing yet
    verticalScrollBar()->setValue(row.top() - place.offset);
    inUpdate_ = inUpdate;
  }
  // Called from inside a fill pass: that pass is flagged to start over instead of filling here.
  if (inUpdate_) {
    reloadedDuringUpdate_ = true;  // the running pass starts over
    return;
  }
  updateVisible();
}

ListPlace ListView::topPlace() const {
  const int top = verticalScrollBar()->value();
  // upper_bound finds the last section whose top is at or above the view's top; later sections are
  // tried when that one has no row below it.
  auto it = std::upper_bound(sections_.begin(), sections_.end(), double(top),
                             [](double y, const Section& s) { return y < s.top; });
  for (int section = qMax(0, int(it - sections_.begin()) - 1); section < int(sections_.size());
       ++section) {
    const int row = firstRowBelow(section, top);
    if (row < sections_[section].rows) {
      const IndexPath path{section, row};
      // A row starting at 480 with the view at 500 gives offset -20.
      return {path, rectForRow(path).top() - top};
    }
  }
  return {};
}

void ListView::reloadRows(const QList<IndexPath>& paths) {
  bool heightsChanged = false;
  for (const IndexPath& p : paths) {
    // Paths outside the current counts are skipped.
    if (p.section < 0 || p.section >= int(sections_.size())) continue;
    Section& s = sections_[p.section];
    if (p.row < 0 || p.row >= s.rows) continue;
    if (variableHeights_ && !grid_ && dataSource_) {
      const double h = qMax(0.0, dataSource_->heightForRow(this, p));
      // Offsets are cleared only when a height really changed, so unchanged rows cost no
      // re-layout.
      if (h != s.heights[p.row]) {
        s.heights[p.row] = h;
        s.offsets.clear();  // rebuilt from the stored heights at the next layout
        heightsChanged = true;
      }
    }
    // Without a displayed cell the row is asked again by cellForRow at the next fill; selected_ is
    // untouched, so fillVisible tells the new cell its selection.
    recycle(p);
  }
  if (heightsChanged) layout(false);
  updateVisible();
}

void ListView::relayout() {
  // No-op while a layout runs, which stops prepareLayout from recursing.
  if (inLayout_) return;
  layout(false);
  updateVisible();
}

void ListView::measureSection(Section& s) const {
  if (grid_) {
    // Example: 7 items in 3 columns make 3 lines; with item height 100, line spacing 10 and insets
    // 5 + 5 the section is 10 + 300 + 20 = 330 plus its header.
    const int lines = s.rows == 0 ? 0 : (s.rows + columns_ - 1) / columns_;
    double h = gridLayout_.insets.top + gridLayout_.insets.bottom;
    if (lines > 0)
      h += lines * gridLayout_.itemSize.height() + (lines - 1) * gridLayout_.lineSpacing;
    s.height = s.header + h;
    return;
  }
  if (!variableHeights_) {
    s.height = s.header + s.rows * rowHeight_;
    return;
  }
  // Offsets are rebuilt only when their size no longer matches (they are cleared to force it);
  // offsets[r] is row r's top below the rows' start.
  if (int(s.offsets.size()) != s.rows + 1) {
    s.offsets.assign(s.rows + 1, 0);
    for (int r = 0; r < s.rows; ++r) s.offsets[r + 1] = s.offsets[r] + s.heights[r];
  }
  s.height = s.header + s.offsets[s.rows];
}

void ListView::layout(bool askCounts) {
  inLayout_ = true;
  // Runs first so a subclass can set grid metrics or header heights for this pass.
  prepareLayout();
  const double width = viewport()->width();
  if (grid_) {
    const double available = width - gridLayout_.insets.left - gridLayout_.insets.right;
    const double w = gridLayout_.itemSize.width();
    const double gap = gridLayout_.minimumInteritemSpacing;
    columns_ = 1;
    spacing_ = 0;
    if (w > 0) {
      // Example: available 320, item 100, gap 10 give floor(330 / 110) = 3 columns, spread (320 -
      // 300) / 2 = 10 apart. A zero-width item or a narrow view still gets 1 column.
      columns_ = qMax(1, int(qFloor((available + gap) / (w + gap))));
      if (columns_ > 1) spacing_ = (available - columns_ * w) / (columns_ - 1);
    }
  } else {
    columns_ = 1;
    spacing_ = 0;
  }
  if (askCounts) {
    // Negative counts and heights from the data source are read as 0.
    const int count = dataSource_ ? qMax(0, dataSource_->numberOfSections(this)) : 0;
    sections_.assign(count, Section());
    for (int i = 0; i < count; ++i) {
      Section& s = sections_[i];
      s.rows = qMax(0, dataSource_->numberOfRows(this, i));
      s.header = qMax(0.0, dataSource_->heightForHeader(this, i));
      if (variableHeights_ && !grid_) {
        s.heights.resize(s.rows);
        for (int r = 0; r < s.rows; ++r)
          s.heights[r] = qMax(0.0, dataSource_->heightForRow(this, {i, r}));
      }
    }
  }
  // Header and footer take their own height() at each layout.
  tableHeaderHeight_ = tableHeader_ ? tableHeader_->height() : 0;
  tableFooterHeight_ = tableFooter_ ? tableFooter_->height() : 0;
  double y = tableHeaderHeight_;
  for (Section& s : sections_) {
    if (variableHeights_ && !grid_ && int(s.heights.size()) != s.rows) {
      // Switched to variable heights without a reload: ask now.
      const int index = int(&s - sections_.data());
      s.heights.resize(s.rows);
      s.offsets.clear();
      for (int r = 0; r < s.rows; ++r)
        s.heights[r] = dataSource_ ? qMax(0.0, dataSource_->heightForRow(this, {index, r})) : 0;
    }
    // Sections stack: each starts where the previous one ended.
    s.top = y;
    measureSection(s);
    y += s.height;
  }
  // Rounded up so a fractional last row still fits inside the content.
  const int sectionsBottom = qMax(0, qCeil(y));
  contentHeight_ = sectionsBottom + int(tableFooterHeight_);
  placeTableViews();
  verticalScrollBar()->setPageStep(viewport()->height());
  // Keeps the position, clamped to the new content (setRange moves the value if needed).
  verticalScrollBar()->setRange(0, qMax(0, contentHeight_ - viewport()->height()));
  inLayout_ = false;
}

void ListView::placeTableViews() {
  // Header and footer are placed in viewport coordinates: content y minus the scroll value. A
  // height of 0 hides them.
  const int top = verticalScrollBar()->value();
  const int width = viewport()->width();
  if (tableHeader_) {
    tableHeader_->setVisible(tableHeaderHeight_ > 0);
    tableHeader_->setGeometry(0, -top, width, int(tableHeaderHeight_));
  }
  if (tableFooter_) {
    tableFooter_->setGeometry(0, contentHeight_ - int(tableFooterHeight_) - top, width,
                              int(tableFooterHeight_));
    tableFooter_->setVisible(tableFooterHeight_ > 0);
  }
}

double ListView::rowsTop(int section) const {
  const Section& s = sections_[section];
  // In grids the section inset top (possibly negative) shifts the first line.
  return s.top + s.header + (grid_ ? gridLayout_.insets.top : 0);
}

double ListView::rowTop(const Section& s, int row) const {
  if (grid_) return 0;  // not used for grids
  // Reads offsets, so measureSection must have rebuilt them in this layout.
  return variableHeights_ ? s.offsets[row] : row * rowHeight_;
}

double ListView::rowHeightIn(const Section& s, int row) const {
  return variableHeights_ ? s.heights[row] : rowHeight_;
}

QRect ListView::rectForRow(const IndexPath& path) const {
  if (path.section < 0 || path.section >= int(sections_.size())) return {};
  const Section& s = sections_[path.section];
  if (path.row < 0 || path.row >= s.rows) return {};
  const double base = rowsTop(path.section);
  if (grid_) {
    const int line = path.row / columns_;
    const int column = path.row % columns_;
    const QSizeF item = gridLayout_.itemSize;
    const double x = gridLayout_.insets.left + column * (item.width() + spacing_);
    const double y = base + line * (item.height() + gridLayout_.lineSpacing);
    return QRect(qRound(x), qRound(y), qRound(item.width()), qRound(item.height()));
  }
  const double y = base + rowTop(s, path.row);
  // Top and bottom are rounded separately so neighbours share edges: with 10.4-point rows, row 1
  // spans 10 to 21, flush under row 0's 0 to 10.
  const int top = qRound(y);
  return QRect(0, top, viewport()->width(), qRound(y + rowHeightIn(s, path.row)) - top);
}

QRect ListView::rectForHeader(int section) const {
  if (section < 0 || section >= int(sections_.size())) return {};
  const Section& s = sections_[section];
  const int top = qRound(s.top);
  return QRect(0, top, viewport()->width(), qRound(s.top + s.header) - top);
}

int ListView::firstRowBelow(int section, double y) const {
  const Section& s = sections_[section];
  const double base = rowsTop(section);
  // A y in the header or above gives the first row.
  if (y < base) return 0;
  if (grid_) {
    const double pitch = gridLayout_.itemSize.height() + gridLayout_.lineSpacing;
    if (pitch <= 0) return 0;
    // Returns the first item of that line.
    const int line = int((y - base) / pitch);  // the line whose band (cell and gap) holds y
    return qMin(s.rows, line * columns_);
  }
  if (!variableHeights_) {
    // A zero row height has no row to find: rows is returned.
    if (rowHeight_ <= 0) return s.rows;
    return qMin(s.rows, int((y - base) / rowHeight_));
  }
  // The first row whose bottom edge lies below y.
  auto it = std::upper_bound(s.offsets.begin() + 1, s.offsets.end(), y - base);
  // Example: offsets {0, 30, 80, 120} and y - base = 80; the first bottom above 80 is 120, giving
  // row 2, since row 1 ends exactly at y.
  return qMin(s.rows, int(it - (s.offsets.begin() + 1)));
}

IndexPath ListView::indexPathAt(const QPoint& viewportPoint) const {
  const QPoint p = viewportPoint + QPoint(0, verticalScrollBar()->value());
  auto it = std::upper_bound(sections_.begin(), sections_.end(), double(p.y()),
                             [](double y, const Section& s) { return y < s.top; });
  // A point above the first section (the table header) hits no row.
  if (it == sections_.begin()) return {};
  const int section = int(it - sections_.begin()) - 1;
  for (int row = firstRowBelow(section, p.y()); row < sections_[section].rows; ++row) {
    const QRect r = rectForRow({section, row});
    // Rows are walked only until one starts below the point; a point between grid cells or on a
    // header finds none.
    if (r.top() > p.y()) break;
    if (r.contains(p)) return {section, row};
  }
  return {};
}

void ListView::scrollToRow(const IndexPath& path, ScrollPosition position) {
  const QRect r = rectForRow(path);
  if (r.isNull()) return;
  QScrollBar* bar = verticalScrollBar();
  const int vh = viewport()->height();
  int value = bar->value();
  switch (position) {
    case ScrollPosition::Top:
      value = r.top();
      break;
    case ScrollPosition::Bottom:
      // r.bottom() is top + height - 1, so the row's bottom lands on the view's last line.
      // Example: row at 400, height 44, view 300 high gives 144.
      value = r.bottom() - vh + 1;
      break;
    case ScrollPosition::Nearest:
      if (r.top() < value)
        value = r.top();
      else if (r.bottom() >= value + vh)
        value = r.bottom() - vh + 1;
      break;
  }
  // Only the lower bound is clamped here; the scroll bar clamps the upper.
  bar->setValue(qMax(0, value));
}

void ListView::selectRow(const IndexPath& path) {
  if (selected_.isValid())
    if (QWidget* old = displayed_.value(selected_)) tellSelection(old, false);
  selected_ = path;
  // A row without a cell is told when it comes into view; an invalid path just deselects.
  if (QWidget* cell = displayed_.value(path)) tellSelection(cell, true);
}

void ListView::deselectRow() { selectRow({}); }

void ListView::updateVisible() {
  // A hidden list has no row in view: its rows are asked for when it is shown.
  if (inUpdate_ || inLayout_ || !isVisible()) return;
  inUpdate_ = true;
  // A reload from inside cellForRow (the last row asks for the next page) restarts the pass;
  // bounded, since a list loads one page at a time.
  for (int pass = 0; pass < 4; ++pass) {
    reloadedDuringUpdate_ = false;
    fillVisible();
    if (!reloadedDuringUpdate_) break;
  }
  inUpdate_ = false;
}

void ListView::fillVisible() {
  // Everything here works in content coordinates and shifts by -top only when placing widgets.
  const int top = verticalScrollBar()->value();
  const int height = viewport()->height();
  placeTableViews();
  const QRect visible(0, top, qMax(1, viewport()->width()), height);
  // The rows in view, found from the offsets: O(visible) whatever the length of the list.
  QList<IndexPath> wanted;
  QList<int> wantedHeaders;
  if (height > 0 && viewport()->width() > 0) {
    auto it = std::upper_bound(sections_.begin(), sections_.end(), double(top),
                               [](double y, const Section& s) { return y < s.top; });
    int section = qMax(0, int(it - sections_.begin()) - 1);
    for (; section < int(sections_.size()); ++section) {
      const Section& s = sections_[section];
      // Sections and rows are ordered, so the walk stops at the first one starting below the view.
      if (s.top > visible.bottom()) break;
      if (s.header > 0 && rectForHeader(section).intersects(visible)) wantedHeaders << section;
      for (int row = firstRowBelow(section, top); row < s.rows; ++row) {
        const QRect r = rectForRow({section, row});
        if (r.top() > visible.bottom()) break;
        if (r.intersects(visible)) wanted << IndexPath{section, row};
      }
    }
  }
  // Cells that left the view go back to the pool first, so the new ones can reuse them.
  for (const IndexPath& p : displayed_.keys())
    if (!wanted.contains(p)) recycle(p);
  for (auto hit = headers_.begin(); hit != headers_.end();) {
    if (!wantedHeaders.contains(hit.key())) {
      if (hit.value()) hit.value()->deleteLater();
      hit = headers_.erase(hit);
    } else {
      ++hit;
    }
  }
  for (int section : wantedHeaders) {
    if (!headers_.contains(section)) {
      QWidget* header = dataSource_ ? dataSource_->viewForHeader(this, section) : nullptr;
      // A reload during viewForHeader ends this pass; updateVisible runs the next one against the
      // new sections.
      if (reloadedDuringUpdate_) return;
      if (header) header->setParent(viewport());
      headers_.insert(section, header);
    }
    if (QWidget* header = headers_.value(section)) {
      header->setGeometry(rectForHeader(section).translated(0, -top));
      header->show();
    }
  }
  for (const IndexPath& p : wanted) {
    QWidget* cell = displayed_.value(p);
    if (!cell) {
      if (!dataSource_) return;
      cell = dataSource_->cellForRow(this, p);
      if (!cell) continue;
      if (reloadedDuringUpdate_) {  // filled from the old data: the next pass asks again
        cell->hide();
        QList<QWidget*>& pool = free_[identifierOf_.value(cell)];
        if (!pool.contains(cell)) pool.append(cell);
        return;
      }
      // A cell handed out by dequeue but shown elsewhere must not stay listed twice.
      for (auto it = displayed_.begin(); it != displayed_.end(); ++it)
        if (it.value() == cell) {
          displayed_.erase(it);
          break;
        }
      displayed_.insert(p, cell);
      // Each newly filled cell is told whether its row is the selected one.
      tellSelection(cell, p == selected_);
    }
    // Placed again on each fill, since every scroll moves every cell.
    cell->setGeometry(rectForRow(p).translated(0, -top));
    cell->show();
  }
}

void ListView::showEvent(QShowEvent* event) {
  QAbstractScrollArea::showEvent(event);
  // A hidden list skipped filling, so showing it lays out and fills now.
  layout(false);
  updateVisible();
}

void ListView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  layout(false);
  updateVisible();
}

bool ListView::viewportEvent(QEvent* event) {
  // A turn of the wheel takes over from a list still gliding after a flick.
  if (event->type() == QEvent::Wheel) stopGlide();
  const bool handled = QAbstractScrollArea::viewportEvent(event);
  // A viewport resize changes widths and visible rows, so layout and fill run again.
  if (event->type() == QEvent::Resize) {
    layout(false);
    updateVisible();
  }
  return handled;
}

// Every value change (wheel, drag, glide, setValue) lands here; rows are re-placed rather than
// scrolled by pixels.
void ListView::scrollContentsBy(int, int) { updateVisible(); }

void ListView::mousePressEvent(QMouseEvent* event) {
  // Other buttons go to the base class.
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
  stopGlide();  // a press catches a gliding list
  pressed_ = true;
  dragging_ = false;
  pressPos_ = event->position().toPoint();
  pressScroll_ = verticalScrollBar()->value();
  lastMoveY_ = pressPos_.y();
  velocity_ = 0;
  lastMoveMs_ = Scheduler::current().nowMs();
}

void ListView::mouseMoveEvent(QMouseEvent* event) {
  if (!pressed_) return;
  const int dy = event->position().toPoint().y() - pressPos_.y();
  // Until the pointer moves 6 points it is still a click; once dragging, smaller moves scroll too.
  if (!dragging_ && qAbs(dy) < kDragThreshold) return;
  dragging_ = true;
  // Dragging down lowers the value, so the content follows the pointer.
  verticalScrollBar()->setValue(pressScroll_ - dy);
  const qint64 now = Scheduler::current().nowMs();
  const qint64 ms = now - lastMoveMs_;
  lastMoveMs_ = now;
  const int y = event->position().toPoint().y();
  // Smoothed speed: 20 points up in 10 ms from rest gives 0.4 * -2 = -0.8 points per ms.
  if (ms > 0) velocity_ = 0.6 * velocity_ + 0.4 * double(y - lastMoveY_) / double(ms);
  lastMoveY_ = y;
}

void ListView::mouseReleaseEvent(QMouseEvent* event) {
  if (!pressed_) return;
  pressed_ = false;
  if (dragging_) {
    // A quick drag lets the list glide on and slow down, as a flick does on a phone; a drag
    // that paused before the release stops where it is.
    if (Scheduler::current().nowMs() - lastMoveMs_ < 80 && qAbs(velocity_) > 0.3) {
      QScrollBar* bar = verticalScrollBar();
      startGlide(qBound(bar->minimum(), bar->value() - int(velocity_ * 350), bar->maximum()));
    }
    return;
  }
  const QPoint p = event->position().toPoint();
  const IndexPath path = indexPathAt(p);
  // A click off every row reports the point in content coordinates.
  if (!path.isValid()) {
    didTapOutsideRows(p + QPoint(0, verticalScrollBar()->value()));
    return;
  }
  // The view selects first, so didSelectRow already sees the new selection.
  selectRow(path);
  if (dataSource_) dataSource_->didSelectRow(this, path);
}

}  // namespace platform
