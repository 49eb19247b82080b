#pragma once

#include <QSizeF>
#include <functional>

#include "platform/ListView.h"

class HallCollectionView;

// Section insets of the grid, in points; top may be negative (the first row reaches into the
// header).
using HallInsets = platform::ListInsets;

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

// The hall's grid: a platform::ListView in grid mode with one section, its items by index,
// an optional header above them (the list's table header, as high as referenceSizeForHeader)
// and a footer below (kFooterHeight), cells spread over the row, kLineSpacing between rows.
// Cells are made only for the items in view and reused as they leave it; they take no mouse
// events, so a drag that starts on a card scrolls. Main thread only.
class HallCollectionView : public platform::ListView {
  Q_OBJECT
 public:
  static constexpr int kLineSpacing = 10;
  static constexpr int kMinimumInteritemSpacing = 10;
  static constexpr int kFooterHeight = 30;

  explicit HallCollectionView(QWidget* parent = nullptr);
  ~HallCollectionView() override;

  void setDataSource(HallCollectionViewDataSource* source) { hallSource_ = source; }
  void registerCellClass(const QString& identifier, std::function<QWidget*()> make);
  // The cell to fill for index: the one showing it already, a free one, or a new one.
  QWidget* dequeueReusableCell(const QString& identifier, int index) {
    return ListView::dequeueReusableCell(identifier, {0, index});
  }
  // The header view shown when the header size is not empty (owned by the grid).
  void setHeaderView(QWidget* header) { setTableHeaderView(header); }
  QWidget* headerView() const { return tableHeaderView(); }
  void setFooterView(QWidget* footer);
  QWidget* footerView() const { return tableFooterView(); }

  // The cell showing index now, or nullptr.
  QWidget* cellForItemAtIndex(int index) const { return cellForRow({0, index}); }
  QList<int> visibleItems() const;
  // Where item index sits in the content, in points.
  QRect rectForItem(int index) const { return rectForRow({0, index}); }
  // The item under a point of the viewport, or -1.
  int indexAt(const QPoint& viewportPoint) const { return indexPathAt(viewportPoint).row; }
  // Scrolls so that the item's bottom meets the view's.
  void scrollToItem(int index) { scrollToRow({0, index}, ScrollPosition::Bottom); }

  // Shows the cell's selection mask and fades it out again ("deselected with animation").
  static void flashSelection(QWidget* cell);

 protected:
  void prepareLayout() override;
  void didTapOutsideRows(const QPoint& contentPoint) override;

 private:
  // The hall's data source seen as the list's.
  class Adapter : public platform::ListViewDataSource {
   public:
    explicit Adapter(HallCollectionView* grid) : grid_(grid) {}
    int numberOfRows(platform::ListView*, int) override;
    QWidget* cellForRow(platform::ListView*, const platform::IndexPath& path) override;
    void didSelectRow(platform::ListView*, const platform::IndexPath& path) override;

   private:
    HallCollectionView* grid_;
  };

  HallCollectionViewDataSource* hallSource_ = nullptr;
  Adapter adapter_{this};
};
