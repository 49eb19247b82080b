/*
 * Counts in page indexes from 0: a pull-down restarts at page 0, and a pull-up steps on by one
 * until currentPage_ reaches totalPages_, then shows the end-of-list toast instead.
 */
#include "core/screens/KAVListViewController.h"

KAVListViewController::KAVListViewController(QWidget* parent) : KAVPagedListBase(parent) {}

void KAVListViewController::viewDidLoad() {
  KAVPagedListBase::viewDidLoad();
  currentPage_ = 0;
  pageDataArr_.clear();
}

void KAVListViewController::pullDown() {
  currentPage_ = 0;
  loadDataWithCurrentpage(0);
}

void KAVListViewController::pullUp() {
  if (currentPage_ >= totalPages_) {
    showNoMoreData();
    endRefreshControlLoading();
    return;
  }
  currentPage_ += 1;
  loadDataWithCurrentpage(currentPage_);
}
