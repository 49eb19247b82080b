#include "gifts/GiftRoomState.h"

#include "core/model/RoomStateAccess.h"

namespace {
GiftRoomInfo g_info;
std::function<GiftRoomInfo()> g_reader;
}  // namespace

namespace GiftRoomState {

GiftRoomInfo current() {
  if (g_reader) return g_reader();
  GiftRoomInfo info = g_info;
  const QVariant roomId = RoomStateAccess::roomId();
  if (roomId.isValid()) info.roomId = roomId;
  return info;
}

void set(const GiftRoomInfo& info) { g_info = info; }
void install(std::function<GiftRoomInfo()> reader) { g_reader = std::move(reader); }
void uninstall() {
  g_reader = nullptr;
  g_info = GiftRoomInfo();
}

}  // namespace GiftRoomState
