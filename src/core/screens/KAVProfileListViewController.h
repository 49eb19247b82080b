#pragma once

#include "core/screens/KAVPagedListBase.h"

// The paged list counted in row offsets from 0: currentPage is the number of rows loaded.
class KAVProfileListViewController : public KAVPagedListBase {
  Q_OBJECT
 public:
  explicit KAVProfileListViewController(QWidget* parent = nullptr);
  void loadDataWithCurrentpage(qint64 page) override;

 protected:
  void viewDidLoad() override;
  void pullDown() override;
  void pullUp() override;
};
