#pragma once

#include <QAbstractScrollArea>
#include <QPointer>
#include <QVariantList>

#include "core/screens/KAVHttpViewController.h"
#include "core/widgets/RefreshControl.h"

// What the three paged-list screens share: a scroll view with a pull-down header and a pull-up
// footer, a page counter, a total bounding the pull-up and a growing row array. How a pull
// counts pages is each screen's own (KAVMainListViewController, KAVListViewController,
// KAVProfileListViewController).
class KAVPagedListBase : public KAVHttpViewController, public RefreshControlDelegate {
  Q_OBJECT
 public:
  explicit KAVPagedListBase(QWidget* parent = nullptr);
  ~KAVPagedListBase() override;

  void addRefreshHeaderAndFooterView(QAbstractScrollArea* scrollView);
  void setTotalPages(qint64 total) { totalPages_ = total; }
  qint64 totalPages() const { return totalPages_; }
  // Fetches one page in the screen's unit; subclasses post their list operation here.
  virtual void loadDataWithCurrentpage(qint64 page);
  // Ends both controls' refreshing, then reloads the list.
  void endRefreshControlLoading();

  QVariantList& pageDataArr() { return pageDataArr_; }
  qint64 currentPage() const { return currentPage_; }
  void setCurrentPage(qint64 page) { currentPage_ = page; }

  QAbstractScrollArea* dataScrollView() const { return dataScrollView_; }
  RefreshControl* refreshHeader() const { return refreshHeader_; }
  RefreshControl* refreshFooter() const { return refreshFooter_; }
  int reloadCount() const { return reloadCount_; }

  void refreshViewBeginRefreshing(RefreshControl* control) override;
  void refreshViewEndRefreshing(RefreshControl* control) override;
  void refreshViewStateChanged(RefreshControl* control) override { Q_UNUSED(control); }

 protected:
  // The page step of a pull-down (header) or pull-up (footer).
  virtual void pullDown() = 0;
  virtual void pullUp() = 0;
  // Reloads the rows shown; subclasses with models of their own refill them here.
  virtual void reloadDataScrollView();
  // The toast of a pull-up past the end of the list.
  void showNoMoreData();
  void attachHeader(RefreshControl* header);

  QVariantList pageDataArr_;
  qint64 currentPage_ = 0;
  qint64 totalPages_ = 0;

 private:
  QPointer<QAbstractScrollArea> dataScrollView_;
  QPointer<RefreshControl> refreshHeader_;
  QPointer<RefreshControl> refreshFooter_;
  int reloadCount_ = 0;
};
