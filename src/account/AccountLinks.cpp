/*
 * Keeps, in one lazily built static, the room login fields (or the functions installed to read and
 * write them elsewhere) and the factory for the drawer root. Reads and writes go through the
 * installed functions when they are set, else through the kept copy. initLiveHall uses the factory
 * only after checking the key window's chain of presented screens for a drawer.
 */
#include "account/AccountLinks.h"

#include <QDebug>

#include "platform/DrawerController.h"
#include "platform/MainWindow.h"
#include "platform/ViewController.h"

namespace AccountLinks {

namespace {

struct State {
  RoomLogin kept;
  std::function<RoomLogin()> get;
  std::function<void(const RoomLogin&)> set;
  std::function<platform::ViewController*()> drawerFactory;
};

State& state() {
  static State s;
  return s;
}

}  // namespace

// The getter and setter are tested separately: if only a setter is installed, writes go there
// while reads still return the kept copy.
RoomLogin roomLogin() { return state().get ? state().get() : state().kept; }

void setRoomLogin(const RoomLogin& fields) {
  if (state().set)
    state().set(fields);
  else
    state().kept = fields;
}

void installRoomLogin(std::function<RoomLogin()> get, std::function<void(const RoomLogin&)> set) {
  state().get = std::move(get);
  state().set = std::move(set);
}

void setDrawerRootFactory(std::function<platform::ViewController*()> factory) {
  state().drawerFactory = std::move(factory);
}

bool drawerRootOnScreen() {
  platform::MainWindow* window = platform::MainWindow::keyWindow();
  if (!window) return false;
  // Walks from the root through each screen it presents, until a screen presents nothing.
  for (platform::ViewController* screen = window->rootViewController(); screen;
       screen = screen->presentedViewController()) {
    if (qobject_cast<platform::DrawerController*>(screen)) return true;
  }
  return false;
}

bool initLiveHall() {
  platform::MainWindow* window = platform::MainWindow::keyWindow();
  if (!window || drawerRootOnScreen()) return false;
  if (!state().drawerFactory) {
    qWarning().noquote() << "==> no drawer root can be built yet";
    return false;
  }
  platform::ViewController* drawer = state().drawerFactory();
  if (!drawer) return false;
  // The drawer replaces the guide (and the login screen leaving it) as the window's root: the
  // screens below would never be seen again.
  window->setRootViewController(drawer);
  return true;
}

void reset() { state() = State(); }

}  // namespace AccountLinks
