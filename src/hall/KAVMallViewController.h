#pragma once

#include "core/screens/PlaceholderScreen.h"

// 商城: a placeholder until its subsystem is built.
class KAVMallViewController : public PlaceholderScreenOf<BaseViewController> {
 public:
  explicit KAVMallViewController(QWidget* parent = nullptr);
};
