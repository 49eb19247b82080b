#pragma once

#include "core/screens/PlaceholderScreen.h"

// 排行榜: a placeholder until its subsystem is built.
class RankingListViewController : public PlaceholderScreenOf<KAVHttpViewController> {
 public:
  explicit RankingListViewController(QWidget* parent = nullptr);
};
