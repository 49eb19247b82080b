#pragma once

#include "core/PlaceholderScreen.h"

// 商城: a placeholder until its subsystem is built.
class KAVMallViewController : public PlaceholderScreenOf<BaseViewController> {
 public:
  explicit KAVMallViewController(QWidget* parent = nullptr)
      : PlaceholderScreenOf<BaseViewController>("KAVMallViewController", QString::fromUtf8("商城"),
                                                parent) {}
};
