#pragma once

#include <QString>
#include <QVariantMap>
#include <functional>
#include <QVariant>

class QWidget;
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

// What a screen that enters a room (the live room, the fruit room) does with the entry reply's
// code: 200 entered, 401 the session ran out, 10045 kicked; 501 and 701 toast "服务器异常", any
// other code toasts the reply's "message" on toastView.
struct EntryReplyActions {
  std::function<void(const QVariantMap& reply)> entered;
  std::function<void()> sessionTimeOut;
  std::function<void()> kickOut;
};
void handleEntryReply(int code, const QVariantMap& reply, QWidget* toastView,
                      const EntryReplyActions& actions);

}  // namespace RoomEntry
