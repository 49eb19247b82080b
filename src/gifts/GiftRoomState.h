#pragma once

#include <QString>
#include <QVariant>
#include <functional>

// What the gift panel reads of the current room's state: the viewer, the host, the room id and
// the viewer's wealth and VIP levels. The room installs a reader of its room state; until then
// the values set here are used (the room id comes from the core's room-state access).
struct GiftRoomInfo {
  QVariant uid;     // the viewer's uid as the room keeps it
  QVariant roomId;  // as the room keeps it (a text or a number)
  int hostId = 0;
  QString zNickName;  // the host's nickname
  int richLevel = 0;  // the viewer's wealth level
  QString vip;        // the viewer's VIP level as text
};

namespace GiftRoomState {

GiftRoomInfo current();
// Tests and the room before its state lands: the values used when no reader is installed.
void set(const GiftRoomInfo& info);
void install(std::function<GiftRoomInfo()> reader);
void uninstall();

}  // namespace GiftRoomState
