#pragma once

#include "core/screens/KAVPagedListBase.h"

// The paged list counted in page numbers from 1: currentPage is the next page to fetch. A server
// zone change only marks the list for a reload from page 1 when it next appears.
class KAVMainListViewController : public KAVPagedListBase {
  Q_OBJECT
 public:
  explicit KAVMainListViewController(QWidget* parent = nullptr);
  ~KAVMainListViewController() override;

  // A header only, told to begin refreshing before it is attached: it starts refreshing (and so
  // fetches page 1) when first laid out in a window.
  void addHonorRefreshHeader(QAbstractScrollArea* scrollView);

  bool bNeedRefresh() const { return bNeedRefresh_; }
  void setBNeedRefresh(bool need) { bNeedRefresh_ = need; }
  void setNeedRefreshFlag() { bNeedRefresh_ = true; }

 protected:
  void viewDidLoad() override;
  void pullDown() override;
  void pullUp() override;

 private:
  bool bNeedRefresh_ = false;
};
