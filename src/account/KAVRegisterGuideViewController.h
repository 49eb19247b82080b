#pragma once

#include "core/screens/PlaceholderScreen.h"

// 注册引导: a placeholder until its subsystem is built.
class KAVRegisterGuideViewController : public PlaceholderScreenOf<KAVHttpViewController> {
 public:
  explicit KAVRegisterGuideViewController(QWidget* parent = nullptr);
};
