#pragma once

#include "core/screens/PlaceholderScreen.h"

// 个人资料: a placeholder until its subsystem is built.
class KAVUserProfileViewController : public PlaceholderScreenOf<KAVHttpViewController> {
 public:
  explicit KAVUserProfileViewController(QWidget* parent = nullptr);
};
