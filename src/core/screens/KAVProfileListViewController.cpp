/*
 * Counts in row offsets: loading only records the requested offset in currentPage_. A pull-up asks
 * again from that offset unless it has reached totalPages_, and in that case it shows the
 * end-of-list toast.
 */
#include "core/screens/KAVProfileListViewController.h"

KAVProfileListViewController::KAVProfileListViewController(QWidget* parent)
    : KAVPagedListBase(parent) {}

void KAVProfileListViewController::viewDidLoad() {
  KAVPagedListBase::viewDidLoad();
  currentPage_ = 0;
  pageDataArr_.clear();
}

void KAVProfileListViewController::loadDataWithCurrentpage(qint64 page) { currentPage_ = page; }

void KAVProfileListViewController::pullDown() {
  currentPage_ = 0;
  loadDataWithCurrentpage(0);
}

void KAVProfileListViewController::pullUp() {
  if (currentPage_ >= totalPages_) {
    showNoMoreData();
    endRefreshControlLoading();
    return;
  }
  loadDataWithCurrentpage(currentPage_);
}
