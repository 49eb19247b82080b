#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QPointer>
#include <QScrollArea>
#include <QSizeF>
#include <functional>

class HallCollectionView;
class QVariantAnimation;

// Section insets of the grid, in points; top may be negative (the first row reaches into the
// header).
struct HallInsets {
  double top = 0, left = 0, bottom = 0, right = 0;
};

// What the grid asks of the screen that shows it.
class HallCollectionViewDataSource {
 public:
  virtual ~HallCollectionViewDataSource() = default;
  virtual int numberOfItems(HallCollectionView* view) = 0;
  virtual QSizeF sizeForItem(HallCollectionView* view) = 0;
  virtual HallInsets insetForSection(HallCollectionView* view) = 0;
  // 0 by 0: no header.
  virtual QSizeF referenceSizeForHeader(HallCollectionView* view) {
    Q_UNUSED(view);
    return {};
  }
  // Asked for every item as it comes into view (again after each reload); the cell comes from
  // dequeueReusableCell.
  virtual QWidget* cellForItem(HallCollectionView* view, int index) = 0;
  virtual void didSelectItem(HallCollectionView* view, int index) = 0;
  virtual void didTapHeader(HallCollectionView* view) { Q_UNUSED(view); }
};

// A vertical grid of equal cells in one section, with an optional header above them and a footer
// below, laid out like a flow layout (cells spread over the row, 10 points between rows). Cells
// are made only for the items in view and reused as they leave it. A drag or the wheel scrolls
// it; a click without a drag selects the item under the pointer. Main thread only.
class HallCollectionView : public QScrollArea {
  Q_OBJECT
 public:
  static constexpr int kLineSpacing = 10;
  static constexpr int kMinimumInteritemSpacing = 10;
  static constexpr int kFooterHeight = 30;

  explicit HallCollectionView(QWidget* parent = nullptr);
  ~HallCollectionView() override;

  void setDataSource(HallCollectionViewDataSource* source) { dataSource_ = source; }
  void registerCellClass(const QString& identifier, std::function<QWidget*()> make);
  // The cell to fill for index: the one showing it already, a free one, or a new one.
  QWidget* dequeueReusableCell(const QString& identifier, int index);
  // The header view shown when the header size is not empty (owned by the grid).
  void setHeaderView(QWidget* header);
  QWidget* headerView() const { return header_; }
  void setFooterView(QWidget* footer);
  QWidget* footerView() const { return footer_; }

  // Lays the items out again and asks for every visible cell afresh.
  void reloadData();
  int reloadCount() const { return reloadCount_; }
  // The cell showing index now, or nullptr.
  QWidget* cellForItemAtIndex(int index) const { return displayed_.value(index); }
  QList<int> visibleItems() const { return displayed_.keys(); }
  // Where item index sits in the content, in points.
  QRect rectForItem(int index) const;
  int columns() const { return columns_; }
  // The item under a point of the viewport, or -1.
  int indexAt(const QPoint& viewportPoint) const;
  void scrollToItem(int index);

  // Shows the cell's selection mask and fades it out again ("deselected with animation").
  static void flashSelection(QWidget* cell);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void layoutItems();
  void updateVisibleCells();
  void fillVisibleCells();
  void recycle(int index);

  HallCollectionViewDataSource* dataSource_ = nullptr;
  QWidget* content_;
  QPointer<QWidget> header_;
  QPointer<QWidget> footer_;
  QHash<QString, std::function<QWidget*()>> factories_;
  QHash<QWidget*, QString> identifierOf_;
  QHash<QString, QList<QWidget*>> free_;
  QMap<int, QWidget*> displayed_;
  int count_ = 0;
  QSizeF item_;
  HallInsets insets_;
  QSizeF headerSize_;
  int columns_ = 1;
  double spacing_ = 0;
  int reloadCount_ = 0;
  bool inUpdate_ = false;
  bool reloadedDuringUpdate_ = false;
  // A press in progress: where it started and the scroll position then.
  bool pressed_ = false;
  bool dragging_ = false;
  QPoint pressPos_;
  int pressScroll_ = 0;
  // The pointer's speed over the last moves of a drag (points per ms), for the glide after it.
  QElapsedTimer moveClock_;
  int lastMoveY_ = 0;
  double velocity_ = 0;
  QPointer<QVariantAnimation> glide_;
};
