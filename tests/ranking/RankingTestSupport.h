#pragma once

// Shared set-up of the rankings' tests: a clean process state, the stand-in service, the build's
// pictures, a phone-sized key window with a navigation controller, and a record of the profiles
// the rankings open through the table of links.

#include <QTest>
#include <memory>

#include "core/AppLinks.h"
#include "platform/ImageLoader.h"
#include "platform/MainWindow.h"
#include "platform/NavigationController.h"
#include "support/core/ScreenState.h"
#include "support/core/StandinFixture.h"
#include "support/core/WidgetTestSupport.h"

namespace rankingtest {

using coretest::Standin;
using coretest::U;

struct OpenedProfile {
  qint64 uid;
  bool isHost;
  QPointer<platform::ViewController> from;
};

class RankingSuite : public coretest::StandinSuite {
 protected:
  void SetUp() override {
    state = std::make_unique<coretest::ScreenState>();
    coretest::StandinSuite::SetUp();
    widgettest::useBuildResources();
    platform::ImageLoader::resetShared();
    AppLinks::table().openProfile = [this](AppLinks::Screen* from, qint64 uid, bool isHost) {
      profiles.append({uid, isHost, from});
    };
  }
  void TearDown() override {
    window.reset();
    testsupport::processEvents();
    state.reset();
  }

  // A root screen in a navigation controller in a key window of this phone.
  void open(platform::ViewController* root, QSize screen = QSize(375, 667)) {
    platform::DeviceProfile profile;
    profile.screenSize = screen;
    platform::DeviceProfile::setCurrent(profile);
    window = std::make_unique<platform::MainWindow>();
    nav = new platform::NavigationController(root);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    testsupport::processEvents();
  }
  bool waitFor(const std::function<bool()>& cond, int ms = 10000) {
    return testsupport::runUntil(cond, ms);
  }
  // Clicks a widget in its middle.
  static void click(QWidget* w) {
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
    testsupport::processEvents();
  }
  // The one fault of the next request of acid: this raw reply body.
  void replyOnce(int acid, const QString& body) {
    standin->fault({{"acid", acid}, {"body", body}, {"times", 1}});
  }

  std::unique_ptr<coretest::ScreenState> state;
  std::unique_ptr<platform::MainWindow> window;
  QPointer<platform::NavigationController> nav;
  QList<OpenedProfile> profiles;
};

}  // namespace rankingtest
