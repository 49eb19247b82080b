#pragma once

// Shared set-up of the account tests: a clean process state, a window whose root is a stand-in
// for the registration guide (a navigation controller), a drawer-root factory that counts what
// it builds, and helpers to present a screen and wait for the stand-in's answers.

#include <QLineEdit>

#include "account/AccountLinks.h"
#include "account/UserLoginTool.h"
#include "core/model/GlobalData.h"
#include "platform/DrawerController.h"
#include "platform/MainWindow.h"
#include "platform/NavigationController.h"
#include "platform/UserDefaults.h"
#include "support/core/ScreenState.h"
#include "support/core/StandinFixture.h"

namespace accounttest {

using coretest::NotificationRecorder;
using coretest::signInViewer;
using coretest::Standin;
using coretest::StandinSuite;
using coretest::U;

// Clean state, a window with a guide-like root and a counting drawer-root factory.
class AccountState : public coretest::ScreenState {
 public:
  AccountState() {
    AccountLinks::reset();
    UserLoginTool::sharedUserLoginTool()->setDelegate(nullptr);
    guide = new platform::ViewController();
    guide->setObjectName("guide");
    guideNav = new platform::NavigationController(guide);
    window = std::make_unique<platform::MainWindow>();
    window->setRootViewController(guideNav);
    window->makeKeyAndVisible();
    AccountLinks::setDrawerRootFactory([this]() -> platform::ViewController* {
      ++drawersBuilt;
      return new platform::DrawerController(new platform::ViewController(),
                                            new platform::ViewController());
    });
  }
  ~AccountState() {
    AccountLinks::reset();
    UserLoginTool::sharedUserLoginTool()->setDelegate(nullptr);
    window.reset();
    testsupport::processEvents();
  }

  // Presents screen in a new navigation controller over the guide, as the to-login form 1.
  template <typename T>
  T* presentInNav(T* screen) {
    auto* nav = new platform::NavigationController(screen);
    guideNav->presentViewController(nav, false);
    testsupport::processEvents();
    return screen;
  }

  platform::ViewController* root() const { return window->rootViewController(); }
  bool rootIsDrawer() const { return qobject_cast<platform::DrawerController*>(root()) != nullptr; }

  std::unique_ptr<platform::MainWindow> window;
  platform::NavigationController* guideNav = nullptr;
  platform::ViewController* guide = nullptr;
  int drawersBuilt = 0;
};

inline QVariantMap record() {
  GlobalData::sharedInstance()->loadUserInfo();
  return GlobalData::sharedInstance()->getUserInfo();
}

inline bool waitFor(const std::function<bool()>& cond) {
  return testsupport::runUntil(cond, 10000);
}

}  // namespace accounttest
