#pragma once

// Badge ids of the VIP and wealth levels.
struct BadgeIdsUtil {
  // level + 119 for VIP levels 1 to 10, else 0.
  static int getVipBadgeId(int vipLevel);
  // The badge of wealth levels 23 to 32, else 0.
  static int getRichLevelBadgeId(int richLevel);
};
