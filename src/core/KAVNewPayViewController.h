#pragma once

#include "core/PlaceholderScreen.h"

// 充值: a placeholder until its subsystem is built.
class KAVNewPayViewController : public PlaceholderScreenOf<KAVHttpViewController> {
 public:
  explicit KAVNewPayViewController(QWidget* parent = nullptr)
      : PlaceholderScreenOf<KAVHttpViewController>("KAVNewPayViewController",
                                                   QString::fromUtf8("充值"), parent) {}
};
