#pragma once

#include "core/screens/PlaceholderScreen.h"

// 活动中心: a placeholder until its subsystem is built.
class ActivityCenterViewController : public PlaceholderScreenOf<KAVHttpViewController> {
 public:
  explicit ActivityCenterViewController(QWidget* parent = nullptr);
};
