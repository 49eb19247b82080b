#pragma once

#include "core/PlaceholderScreen.h"

// 排行榜: a placeholder until its subsystem is built.
class RankingListViewController : public PlaceholderScreenOf<KAVHttpViewController> {
 public:
  explicit RankingListViewController(QWidget* parent = nullptr)
      : PlaceholderScreenOf<KAVHttpViewController>("RankingListViewController",
                                                   QString::fromUtf8("排行榜"), parent) {}
};
