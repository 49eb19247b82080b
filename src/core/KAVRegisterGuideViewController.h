#pragma once

#include "core/PlaceholderScreen.h"

// 注册引导: a placeholder until its subsystem is built.
class KAVRegisterGuideViewController : public PlaceholderScreenOf<KAVHttpViewController> {
 public:
  explicit KAVRegisterGuideViewController(QWidget* parent = nullptr)
      : PlaceholderScreenOf<KAVHttpViewController>("KAVRegisterGuideViewController",
                                                   QString::fromUtf8("注册引导"), parent) {}
};
