#pragma once

#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

#include "gifts/GiftInfo.h"

namespace platform {
class ImageView;
}
class GiftCell;

// Receives a page's taps, and its marking of the preselected rose.
class GiftCellSelectDelegate {
 public:
  virtual ~GiftCellSelectDelegate() = default;
  // The viewer tapped the cell of gift.
  virtual void didGiftCellSelectWithGiftInfo(GiftCell* cell, const GiftInfoPtr& gift) = 0;
  // The page laid out the rose while the "rose" default asks for it to be preselected: the
  // gift is to be marked, never sent.
  virtual void didGiftCellPreselectWithGiftInfo(GiftCell* cell, const GiftInfoPtr& gift) {
    Q_UNUSED(cell);
    Q_UNUSED(gift);
  }
};

// The free gift's countdown: a small half-transparent disc in the cell's corner whose white
// wedge fills once per 180 seconds. Small and off the icon, so it never reads as a selection.
class GiftProgressView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kSize = 20;
  explicit GiftProgressView(QWidget* parent = nullptr);
  ~GiftProgressView() override;
  // Starts the ring's one-second timer; nothing while it runs.
  void startCountTimer();
  void removeProgressTimer();
  bool isCounting() const { return timer_ != 0; }
  float progress() const { return progress_; }
  void updateProgress();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  float progress_ = 0.0f;
  quint64 timer_ = 0;
};

// One cell of the grid: icon, name, price line, selection mark, free label and ring.
class GiftCell : public QWidget {
  Q_OBJECT
 public:
  GiftCell(int width, int height, QWidget* parent = nullptr);
  ~GiftCell() override;

  platform::ImageView* ivGiftIcon;
  QLabel* lblGiftName;
  QLabel* lblGiftPrice;
  platform::ImageView* ivGIftSelect;  // the selection mark
  QLabel* freeLabel;
  GiftProgressView* countDownView;

  std::function<void()> onTap;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

// The little page indicator under the grid.
class GiftPageControl : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;
  int numberOfPages() const { return pages_; }
  void setNumberOfPages(int pages);
  int currentPage() const { return current_; }
  void setCurrentPage(int page);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int pages_ = 0;
  int current_ = 0;
};

// One tab of the gift panel: a horizontally paged grid of cells, two rows to a screen page
// (gifts read along the top row, then the bottom row), and a page control. At the phone's width
// a row holds four cells; a wider page fits more columns of the same cells, spaced as evenly.
class GiftPage : public QWidget {
  Q_OBJECT
 public:
  explicit GiftPage(QWidget* parent = nullptr);
  ~GiftPage() override;

  // The phone whose longer screen side is 736 points gets the larger cells and panel.
  static bool isPlusPhone();

  int giftType = 0;
  QString selectRoseType;
  qint64 freeGiftNumber = 0;
  bool isEndProductFreeGift = false;
  // The page's gifts; the panel shares the list object with the page.
  std::shared_ptr<GiftList> arrayGift;
  GiftCellSelectDelegate* giftCelldelegate = nullptr;

  // Recounts the screen pages and reloads the cells in view.
  void resetWithData();
  // Re-fills the cells in view from the gifts (the grid's reload). Cells exist only for the
  // screen page in view and its two neighbours; a page its owner has hidden waits until it
  // shows again.
  void reloadData();

  qint64 sectionNum() const { return sectionNum_; }
  int lineItemSpace() const { return lineItemSpace_; }
  int cellWidth() const { return cellWidth_; }
  int cellHeight() const { return cellHeight_; }
  GiftPageControl* giftPageControl() const { return pageControl_; }
  // The cell at a section and row while that screen page is in view or next to it (made or
  // taken from the spare cells then), nullptr otherwise.
  GiftCell* cellAt(int section, int row);
  // The screen pages that have cells now, in order.
  QList<int> builtSections() const;
  // Cells made over the page's life (shown and spare alike).
  int cellsMade() const { return cellsMade_; }
  // The gift position of a row within a screen page of the given columns.
  static int resetRow(int row, int columns = 4);
  // Columns of cells in a screen page, and gifts to a screen page (two rows of them).
  int columns() const { return columns_; }
  int giftsPerPage() const { return 2 * columns_; }
  // The grid's horizontal offset; the page control follows when scrolling stops.
  int contentOffsetX() const { return offsetX_; }
  void setContentOffsetX(int x);
  void scrollViewDidEndDecelerating();
  // A tap on the cell at section and row.
  void didSelectItemAtIndexPath(int section, int row);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void initView();
  void fillCell(GiftCell* cell, int section, int row);
  void layoutCells();
  int gridWidth() const;
  // Columns and their spacing for the page's width; cells for the old grid are given back.
  void fitColumns();
  int sectionInView() const;
  bool nearView(int section) const;
  bool shelved() const;
  // Gives the cells of pages out of view to the spares, and cells to the positions near the
  // view that have none; fills the new ones, or every one when refill is set.
  void placeCells(bool refill);

  qint64 sectionNum_ = 0;
  int lineItemSpace_ = 0;
  int cellWidth_ = 65, cellHeight_ = 80, cellSpace_ = 5;
  int columns_ = 4;
  int pageWidth_ = 0;       // the width the columns and the offset were last fitted to
  int phoneItemSpace_ = 0;  // the spacing at the phone's width, the least a wider page gets
  int offsetX_ = 0;
  int pressX_ = 0;
  QWidget* grid_;
  QWidget* content_;
  GiftPageControl* pageControl_;
  // By absolute position (row + section x giftsPerPage), near the view only.
  QHash<int, GiftCell*> cells_;
  QList<GiftCell*> spareCells_;   // hidden, waiting for another position
  bool stale_ = false;            // a reload waits for the page to show
  int cellsMade_ = 0;
};

// The small table of a popover: one row per title, 30 points each.
class KAVPopoverTableViewController : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kRowHeight = 30;
  explicit KAVPopoverTableViewController(QWidget* parent = nullptr);

  void setArrayTitle(const QStringList& titles);
  QStringList arrayTitle() const { return arrayTitle_; }
  std::function<void(qint64)> selectRowAtIndex;
  // The text of a row: the title, or "" past the end of the titles.
  QString textForRow(int row) const { return row < arrayTitle_.size() ? arrayTitle_[row] : ""; }
  void tapRow(int row);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QStringList arrayTitle_;
  int pressedRow_ = -1;
};
