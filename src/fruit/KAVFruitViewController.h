#pragma once

#include "core/screens/PlaceholderScreen.h"

// 水果总动员: a placeholder until its subsystem is built.
class KAVFruitViewController : public PlaceholderScreenOf<KAVHttpViewController> {
 public:
  explicit KAVFruitViewController(QWidget* parent = nullptr);
};
