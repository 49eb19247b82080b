#pragma once

#include <QString>
#include <QVariant>

namespace platform {
class ViewController;
}

// The room entry hand-off shared by every place that opens a live room (the hall, its search,
// pushes, the family home, the fruit room): it fills
// the room state with the viewer and the chosen room, makes the room screen (storyboard
// "ChatRoom", identifier "ChatRoom"), pushes it on the entering screen's navigation controller and
// hands it to the room's message service. The room screen then enters the room on its own.
// Main thread only.
namespace RoomEntry {

// What an entry point knows of the room and its host.
struct Target {
  QVariant roomId;
  bool knowsHost = false;
  QVariant hostId;
  QVariant level;
  QVariant nickName;
};

inline constexpr char kRefusalTitle[] = "温馨提示";

// The viewer's host flag as the login record holds it ("isEmcee").
QVariant viewerHostFlag();
bool isHostFlag(const QVariant& flag);  // integer value 1
// The alert "温馨提示" with the message and the one button "确定".
void showRefusal(const QString& message);

// The room state: uid := the record's uid (0 for a guest), roomId := the room id as text (a
// number becomes its decimal text), and the host fields where the entry point knows them.
void fillRoomState(const Target& target);

// Makes the room screen and pushes it on entry's navigation controller; a room opened before
// through here that is still on a navigation stack is closed first (one room at a time).
// Returns the room screen, or nullptr when there is no navigation controller or no room screen.
platform::ViewController* pushRoomScreen(platform::ViewController* entry);

// Makes the room screen and presents it from `from` in a navigation controller of its own (a
// push notification opens the room this way). Returns the room screen, or nullptr when it
// could not be presented (then nothing is left open).
platform::ViewController* presentRoomScreen(platform::ViewController* from);

// The room screen opened last through the hand-off while it exists.
platform::ViewController* openRoomScreen();

}  // namespace RoomEntry
