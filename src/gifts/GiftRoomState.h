#pragma once

#include <QString>
#include <QVariant>
#include <functional>

// What the gift panel reads of the current room's state: the viewer, the host, the room id and
// the viewer's wealth and VIP levels, taken from the room state (ChatroomInfo) unless a reader
// is installed in its place.
struct GiftRoomInfo {
  QVariant uid;     // the viewer's uid as the room keeps it
  QVariant roomId;  // the room id text
  qint64 hostId = 0;
  QString zNickName;  // the host's nickname
  int richLevel = 0;  // the viewer's wealth level
  int vip = 0;        // the integer value of the viewer's VIP level
};

namespace GiftRoomState {

GiftRoomInfo current();
void install(std::function<GiftRoomInfo()> reader);
void uninstall();

}  // namespace GiftRoomState
