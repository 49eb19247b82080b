#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <functional>
#include <vector>

namespace platform {

class ListView;
class ScrollIndicator;

// A row of a list: {section, row}. {-1, -1} is "no row".
struct IndexPath {
  int section = -1;
  int row = -1;
  bool isValid() const { return section >= 0 && row >= 0; }
  friend bool operator==(const IndexPath& a, const IndexPath& b) {
    return a.section == b.section && a.row == b.row;
  }
  friend bool operator!=(const IndexPath& a, const IndexPath& b) { return !(a == b); }
  friend bool operator<(const IndexPath& a, const IndexPath& b) {
    return a.section != b.section ? a.section < b.section : a.row < b.row;
  }
};
inline size_t qHash(const IndexPath& p, size_t seed = 0) {
  return ::qHash((quint64(quint32(p.section)) << 32) | quint32(p.row), seed);
}

// Where a list is scrolled to, told by a row: the row at the top of the view and how far its
// top lies below the view's top (negative when the row is partly scrolled out). An invalid path:
// no row there (an empty list, or only the header in view).
struct ListPlace {
  IndexPath path;
  int offset = 0;
};

// What a list asks of the screen that shows it. Only numberOfRows and cellForRow are required.
// Every call is cheap to make often, except cellForRow, which the view makes only for rows
// coming into view.
class ListViewDataSource {
 public:
  virtual ~ListViewDataSource() = default;
  virtual int numberOfSections(ListView* view) {
    Q_UNUSED(view);
    return 1;
  }
  virtual int numberOfRows(ListView* view, int section) = 0;
  // Fill and return the cell of path: take it from view->dequeueReusableCell(identifier, path)
  // and set every field the row shows (a reused cell still shows its previous row). Asked each
  // time the row comes into view, and again after reloadData / reloadRows while it is in view.
  virtual QWidget* cellForRow(ListView* view, const IndexPath& path) = 0;
  // Per-row heights: only asked when view->setVariableRowHeights(true); then once per row at
  // each reloadData (and for the rows of reloadRows). Must be cheap: no widgets, no layout.
  virtual double heightForRow(ListView* view, const IndexPath& path);
  // A section header's height; 0 (the default) is "no header".
  virtual double heightForHeader(ListView* view, int section) {
    Q_UNUSED(view);
    Q_UNUSED(section);
    return 0;
  }
  // The header view of a section with a height, asked when it comes into view; the view takes
  // it over and deletes it once it leaves the view or at reloadData. nullptr: an empty gap.
  virtual QWidget* viewForHeader(ListView* view, int section) {
    Q_UNUSED(view);
    Q_UNUSED(section);
    return nullptr;
  }
  // A click (press and release without a drag) on a row. The view has selected it already.
  virtual void didSelectRow(ListView* view, const IndexPath& path) {
    Q_UNUSED(view);
    Q_UNUSED(path);
  }
};

// An optional base for cells: the view tells it of its selection and of its reuse. Plain
// QWidget cells work too; they get the dynamic property "selected" (bool).
class ListViewCell : public QWidget {
  Q_OBJECT
 public:
  explicit ListViewCell(QWidget* parent = nullptr) : QWidget(parent) {}
  bool isSelected() const { return selected_; }
  // Called by the view whenever the cell is (re)filled or the selection moves.
  virtual void setSelected(bool selected) { selected_ = selected; }
  // Called when the cell leaves the pool for another row, before cellForRow fills it: drop
  // row-specific state that cellForRow might not overwrite.
  virtual void prepareForReuse() {}

 private:
  bool selected_ = false;
};

// Spacing of a grid (and insets of each section in it), in points.
struct ListInsets {
  double top = 0, left = 0, bottom = 0, right = 0;
};
struct GridLayout {
  QSizeF itemSize;  // every cell's size; columns = as many as fit the width
  double lineSpacing = 10;
  double minimumInteritemSpacing = 10;  // cells are spread over the row, at least this apart
  ListInsets insets;                    // around each section's cells (top may be negative)
};

// A vertical list (or grid) that makes row widgets only for the rows in view and reuses those
// that leave it (a hidden list asks for none until it is shown). Scrolled by the wheel and by a drag (with a short glide after a quick one); a
// click without a drag selects the row under the pointer. No desktop scroll bar: a thin
// ScrollIndicator shows while it scrolls. Main thread only.
//
// Content, top to bottom: the table header view, then each section (its header, then its rows
// or grid cells), then the table footer view. Geometry queries (rectForRow) are in content
// coordinates: a viewport point is content point minus verticalScrollBar()->value().
//
// Usage, in a screen that is the data source:
//   list_ = new platform::ListView(this);
//   list_->registerCellFactory("GiftCell", [] { return new GiftCell(); });
//   list_->setRowHeight(64);          // or setVariableRowHeights(true) + heightForRow
//   list_->setDataSource(this);
//   ... when the reply arrives: gifts_ = reply; list_->reloadData();
//   QWidget* cellForRow(ListView* v, const IndexPath& p) override {
//     auto* cell = static_cast<GiftCell*>(v->dequeueReusableCell("GiftCell", p));
//     cell->fill(gifts_[p.row]);      // ImageView::setImageWithURL inside: cached or loaded
//     return cell;
//   }
// The view is a QAbstractScrollArea: a RefreshControl attaches to it as to any scroll view
// (header: pull at the top; footer: pull past the bottom for the next page).
class ListView : public QAbstractScrollArea {
  Q_OBJECT
 public:
  enum class ScrollPosition { Nearest, Top, Bottom };

  explicit ListView(QWidget* parent = nullptr);
  ~ListView() override;

  // Not owned; set it to nullptr before it goes away if the view outlives it.
  void setDataSource(ListViewDataSource* source);
  ListViewDataSource* dataSource() const { return dataSource_; }

  // Cells: the factory makes a new cell of identifier when the pool of free ones is empty. The
  // view owns every cell it made.
  void registerCellFactory(const QString& identifier, std::function<QWidget*()> make);
  // The cell to fill for path: the one showing path already (same identifier), else a free one
  // of identifier, else a new one. nullptr when identifier has no factory.
  QWidget* dequeueReusableCell(const QString& identifier, const IndexPath& path);

  // Fixed height of every row (default 44), unless variable heights are on.
  void setRowHeight(double height);
  double rowHeight() const { return rowHeight_; }
  void setVariableRowHeights(bool on);
  // Grid mode: equal cells in columns. setList() returns to one row per line.
  void setGrid(const GridLayout& grid);
  void setList();
  bool isGrid() const { return grid_; }
  const GridLayout& gridLayout() const { return gridLayout_; }
  int columns() const { return columns_; }

  // Views above all sections and below them, owned by the list, as wide as the viewport and as
  // high as their own height() at each layout (0 or hidden by the list then). Replacing one
  // deletes the old one.
  void setTableHeaderView(QWidget* header);
  QWidget* tableHeaderView() const { return tableHeader_; }
  void setTableFooterView(QWidget* footer);
  QWidget* tableFooterView() const { return tableFooter_; }

  // Takes the data afresh (counts and heights; one pass over the rows with variable heights),
  // keeps the scroll position (clamped to the new content), and asks cellForRow for the
  // visible rows only. Clears the selection (the rows are new). Safe to call from cellForRow.
  void reloadData();
  // The same, then scrolls so that place.path lies place.offset below the view's top again (as
  // far as the content allows): a list that changed above the viewer keeps the viewer's place.
  // The caller moves place.path to where that row is in the new data first.
  void reloadDataKeepingPlace(const ListPlace& place);
  // The row at the top of the view now (see ListPlace).
  ListPlace topPlace() const;
  // Asks these rows again (height and, when visible, the cell); keeps the selection.
  void reloadRows(const QList<IndexPath>& paths);
  // Lays out again for a changed header/footer height or grid metrics without asking cells.
  void relayout();
  int reloadCount() const { return reloadCount_; }

  int numberOfSections() const { return int(sections_.size()); }
  int numberOfRows(int section) const;
  // The cell showing path now, or nullptr.
  QWidget* cellForRow(const IndexPath& path) const { return displayed_.value(path); }
  // The rows with a cell now, in order.
  QList<IndexPath> visibleRows() const { return displayed_.keys(); }
  // The row under a viewport point, or an invalid path (between grid cells, on a header).
  IndexPath indexPathAt(const QPoint& viewportPoint) const;
  // A row's rectangle in content coordinates (empty for a row that does not exist).
  QRect rectForRow(const IndexPath& path) const;
  QRect rectForHeader(int section) const;
  int contentHeight() const { return contentHeight_; }
  void scrollToRow(const IndexPath& path, ScrollPosition position = ScrollPosition::Nearest);

  // The selected row (invalid: none). The selection is the view's, not the cell's: a cell
  // that is reused for another row is told it is not selected, and the cell that shows the
  // selected row again is told it is.
  IndexPath selectedRow() const { return selected_; }
  void selectRow(const IndexPath& path);
  void deselectRow();

  ScrollIndicator* scrollIndicator() const { return indicator_; }
  // The glide after a quick drag runs on the current Scheduler (tests: the manual clock).
  bool isGliding() const { return glideTimer_ != 0; }

 protected:
  // Called at the start of every layout pass, before any count is asked: a subclass sets its
  // grid metrics or header height here.
  virtual void prepareLayout() {}
  // A click that hit no row; point in content coordinates.
  virtual void didTapOutsideRows(const QPoint& contentPoint) { Q_UNUSED(contentPoint); }

  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  struct Section {
    int rows = 0;
    double header = 0;
    double top = 0;     // content y of the section's start (its header)
    double height = 0;  // header and rows
    std::vector<double> heights;  // per row, with variable heights only
    std::vector<double> offsets;  // prefix sums of heights (rows + 1 entries)
  };

  void layout(bool askCounts);
  void measureSection(Section& s) const;
  double rowTop(const Section& s, int row) const;
  double rowHeightIn(const Section& s, int row) const;
  double rowsTop(int section) const;
  // The first row of section whose bottom is below y (content), or rows when none.
  int firstRowBelow(int section, double y) const;
  void updateVisible();
  void fillVisible();
  void recycle(const IndexPath& path);
  void tellSelection(QWidget* cell, bool selected);
  void placeTableViews();

  ListViewDataSource* dataSource_ = nullptr;
  ScrollIndicator* indicator_ = nullptr;
  QPointer<QWidget> tableHeader_;
  QPointer<QWidget> tableFooter_;
  QHash<QString, std::function<QWidget*()>> factories_;
  QHash<QWidget*, QString> identifierOf_;
  QHash<QString, QList<QWidget*>> free_;
  QMap<IndexPath, QWidget*> displayed_;
  QMap<int, QPointer<QWidget>> headers_;
  std::vector<Section> sections_;
  double rowHeight_ = 44;
  bool variableHeights_ = false;
  bool grid_ = false;
  GridLayout gridLayout_;
  int columns_ = 1;
  double spacing_ = 0;
  double tableHeaderHeight_ = 0;
  double tableFooterHeight_ = 0;
  int contentHeight_ = 0;
  IndexPath selected_;
  int reloadCount_ = 0;
  bool inUpdate_ = false;
  bool inLayout_ = false;
  bool reloadedDuringUpdate_ = false;
  bool pressed_ = false;
  bool dragging_ = false;
  QPoint pressPos_;
  int pressScroll_ = 0;
  // The pointer's speed over the last moves of a drag (points per ms of the Scheduler's
  // clock), for the glide after it.
  qint64 lastMoveMs_ = 0;
  int lastMoveY_ = 0;
  double velocity_ = 0;
  quint64 glideTimer_ = 0;
  void stopGlide();
  void startGlide(int to);
};

}  // namespace platform
