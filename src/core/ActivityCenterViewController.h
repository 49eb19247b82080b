#pragma once

#include "core/PlaceholderScreen.h"

// 活动中心: a placeholder until its subsystem is built.
class ActivityCenterViewController : public PlaceholderScreenOf<KAVHttpViewController> {
 public:
  explicit ActivityCenterViewController(QWidget* parent = nullptr)
      : PlaceholderScreenOf<KAVHttpViewController>("ActivityCenterViewController",
                                                   QString::fromUtf8("活动中心"), parent) {}
};
