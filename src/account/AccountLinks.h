#pragma once

#include <QString>
#include <QVariant>
#include <functional>

namespace platform {
class ViewController;
}

// What the account screens need of subsystems above or beside them, installed by those that
// own it: the room state's login fields (the live room) and the drawer root (the shell). Until
// something is installed the room fields are kept here and no drawer root can be built (logged).
// Main thread only.
namespace AccountLinks {

// The login fields of the room state (`ChatroomInfo`).
struct RoomLogin {
  bool hasLogin = false;
  QVariant amount;  // the viewer's bean balance as the reply gave it
  QString nickName;
  qint64 uid = 0;  // 0 for a guest
};
RoomLogin roomLogin();
void setRoomLogin(const RoomLogin& fields);
void installRoomLogin(std::function<RoomLogin()> get, std::function<void(const RoomLogin&)> set);

// The side-drawer root with the left menu and the hall, as the launch builds it.
void setDrawerRootFactory(std::function<platform::ViewController*()> factory);
// Whether the key window shows a side drawer, as its root or presented above it.
bool drawerRootOnScreen();
// "INITLIVEHALL": makes the drawer the key window's root unless one is on screen already, so
// that however many screens hear the notification there is one drawer root. Returns whether
// one was built.
bool initLiveHall();

// Forgets what was installed and kept (tests).
void reset();

}  // namespace AccountLinks
