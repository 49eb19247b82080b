#include "core/model/BadgeIdsUtil.h"

int BadgeIdsUtil::getVipBadgeId(int vipLevel) {
  return vipLevel >= 1 && vipLevel <= 10 ? vipLevel + 119 : 0;
}

int BadgeIdsUtil::getRichLevelBadgeId(int richLevel) {
  static const int kBadges[] = {104, 104, 105, 132, 106, 107, 108, 109, 131, 133};
  if (richLevel < 23 || richLevel > 32) return 0;
  return kBadges[richLevel - 23];
}
