/*
 * Builds the gift panel's room snapshot from the installed reader when one is set. Otherwise it
 * copies fields from the shared ChatroomInfo. install and uninstall switch between the two
 * sources.
 */
#include "gifts/GiftRoomState.h"

#include "platform/Value.h"
#include "room/ChatroomInfo.h"

namespace {
std::function<GiftRoomInfo()> g_reader;
}  // namespace

namespace GiftRoomState {

GiftRoomInfo current() {
  if (g_reader) return g_reader();
  const ChatroomInfo* room = ChatroomInfo::sharedInstance();
  GiftRoomInfo info;
  info.uid = room->uid;
  // A null room id becomes an invalid QVariant rather than an empty text.
  info.roomId = room->roomId.isNull() ? QVariant() : QVariant(room->roomId);
  info.hostId = static_cast<qint64>(room->hostId);
  info.zNickName = room->zNickName;
  info.richLevel = static_cast<int>(room->richLevel);
  info.vip = Value::intValue(room->vip);
  return info;
}

void install(std::function<GiftRoomInfo()> reader) { g_reader = std::move(reader); }
void uninstall() { g_reader = nullptr; }

}  // namespace GiftRoomState
