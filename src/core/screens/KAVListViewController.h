#pragma once

#include "core/screens/KAVPagedListBase.h"

// The paged list counted in page indexes from 0: currentPage is the last page asked for.
class KAVListViewController : public KAVPagedListBase {
  Q_OBJECT
 public:
  explicit KAVListViewController(QWidget* parent = nullptr);

 protected:
  void viewDidLoad() override;
  void pullDown() override;
  void pullUp() override;
};
