#pragma once

#include "core/screens/PlaceholderScreen.h"

// 充值: a placeholder until its subsystem is built.
class KAVNewPayViewController : public PlaceholderScreenOf<KAVHttpViewController> {
 public:
  explicit KAVNewPayViewController(QWidget* parent = nullptr);
};
