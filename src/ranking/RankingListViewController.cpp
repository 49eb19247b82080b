#include "ranking/RankingListViewController.h"

RankingListViewController::RankingListViewController(QWidget* parent)
    : PlaceholderScreenOf<KAVHttpViewController>("RankingListViewController", QString::fromUtf8("排行榜"), parent) {}
