#pragma once

#include <optional>

#include "room/extras/RoomUsers.h"

// Receives every action of the user card, the audience rows' attachments and the room menu: an
// action index with the user it aims at (none for the menus).
class TabSelectDelegate {
 public:
  virtual ~TabSelectDelegate() = default;
  virtual void tabSelectedForUser(const std::optional<UserInfo>& user, int index) = 0;
};

// Receives the card's own requests.
class KAVNamePopViewDelegate {
 public:
  virtual ~KAVNamePopViewDelegate() = default;
  virtual void closeNamePOPView() = 0;
  virtual void postBadgeIdToBadgeView(int badgeId) = 0;
};
