// Hostile texts from the service in the hall's screens: the hosts' cards, the festival task
// pop-up, the sign-in month and the new-user missions show each text as the characters it is
// (see HostileText.h for the checks).
#include <gtest/gtest.h>

#include <QTest>
#include <memory>

#include "HostileText.h"
#include "core/api/ServerConfig.h"
#include "hall/ActivityCenterViewController.h"
#include "hall/HallTabs.h"
#include "hall/KAVDailyAttendanceViewController.h"
#include "hall/KAVNewMissonViewController.h"
#include "hall/LiveHallViewController.h"
#include "hall/TaskViews.h"
#include "platform/ImageLoader.h"
#include "platform/ImageView.h"
#include "platform/MainWindow.h"
#include "platform/NavigationController.h"
#include "room/ChatroomInfo.h"
#include "shell/Composition.h"
#include "support/core/WidgetTestSupport.h"

namespace {

using hostiletest::Hostile;

// Each pass builds a fresh hall. SetUp signs in and switches the festival flag on, and show()
// wraps the given screen in a navigation stack on a new window. idle() waits until a request under
// an id is recorded and the screen has none running.
class HostileHall : public hostiletest::HostileSuite {
 protected:
  void SetUp() override {
    StandinSuite::SetUp();
    state = std::make_unique<coretest::ScreenState>();
    widgettest::useBuildResources();
    ServerConfig::setServiceBase(standin->base());
    platform::ImageLoader::resetShared();
    ChatroomInfo::sharedInstance()->clearData();
    Composition::install();
    coretest::signInViewer();
    // A festival is on, so the hall's task button leads to its pop-up.
    standin->control(
        "tasks",
        {{"uid", 10001}, {"set", QVariantMap{{"summary", QVariantMap{{"hasFestivalTask", 1}}}}}});
  }
  void TearDown() override {
    window.reset();
    HostileSuite::TearDown();
    state.reset();
  }
  // The old window, if any, is deleted by the assignment. nav is handed to the new window and is
  // valid only until that window is dropped.
  void show(platform::ViewController* root) {
    window = std::make_unique<platform::MainWindow>();
    nav = new platform::NavigationController(root);
    window->setRootViewController(nav);
    window->resize(375, 667);
    window->makeKeyAndVisible();
    testsupport::processEvents();
  }
  bool idle(KAVHttpViewController* screen, int acid, int count) {
    return pump([&] {
      return int(standin->requests(acid).size()) >= count &&
             screen->NetRequestState() != KAVHttpViewController::kRequestRunning;
    });
  }

  std::unique_ptr<coretest::ScreenState> state;
  std::unique_ptr<platform::MainWindow> window;
  platform::NavigationController* nav = nullptr;
};

TEST_F(HostileHall, CardsFestivalTasksSignInAndMissionsShowTextsAsTyped) {
  const QList<Hostile> all = hostiletest::texts();
  for (int k = 0; k < all.size(); ++k) {
    const Hostile& h = all[k];
    SCOPED_TRACE(h.what);
    useText(k);
    // A new hall each pass, so its cards are asked for again under this pass's text.
    auto* hall = new LiveHallViewController();
    show(hall);
    AllViewController* cards = hall->allVC();
    // The cards are checked only once some have arrived and no request is running.
    ASSERT_TRUE(pump([&] { return !cards->cards().isEmpty() && !cards->isRequestRunning(); }));
    testsupport::processEvents();
    hostiletest::expectScreenShowsItAsTyped(cards, h, "hall cards");
    if (k == 0) testsupport::renderToPng(window.get(), "app/hostile_hall.png");

    // The festival pop-up: its name, its tasks and their rewards.
    ASSERT_TRUE(pump([&] { return hall->allTaskView() && hall->allTaskView()->hasSummary(); }));
    QTest::mouseClick(hall->allTaskView()->taskImageView(), Qt::LeftButton);
    QTest::mouseClick(hall->allTaskView()->festivalTaskBgImageView(), Qt::LeftButton);
    ASSERT_TRUE(pump([&] { return hall->festivalTaskV() != nullptr; }));
    // The pop-up is checked once the standin has recorded any request under 2161.
    ASSERT_TRUE(pump([&] { return !standin->requests(2161).isEmpty(); }));
    testsupport::processEvents(50);
    hostiletest::expectScreenShowsItAsTyped(hall->festivalTaskV(), h, "festival tasks");

    // The sign-in month and the missions, each on the hall's stack.
    int asked = int(standin->requests(1045).size());
    auto* signIn = new KAVDailyAttendanceViewController();
    nav->pushViewController(signIn, false);
    ASSERT_TRUE(idle(signIn, 1045, asked + 1));
    testsupport::processEvents();
    hostiletest::expectScreenShowsItAsTyped(signIn, h, "sign-in");
    // Each screen is popped before the next is pushed, so all three sit directly on the hall.
    nav->popViewController(false);

    asked = int(standin->requests(1037).size());
    auto* missions = new KAVNewMissonViewController();
    nav->pushViewController(missions, false);
    ASSERT_TRUE(idle(missions, 1037, asked + 1));
    testsupport::processEvents();
    hostiletest::expectScreenShowsItAsTyped(missions, h, "missions");
    nav->popViewController(false);

    asked = int(standin->requests(2001).size());
    auto* activities = new ActivityCenterViewController();
    nav->pushViewController(activities, false);
    ASSERT_TRUE(idle(activities, 2001, asked + 1));
    testsupport::processEvents();
    // The activity centre gets only the label check, not the whole-screen one.
    hostiletest::expectLabelsShowItAsTyped(activities, h);

    // Dropping the window deletes the hall and its stack, and the next pass builds them anew.
    window.reset();
    testsupport::processEvents();
  }
}

}  // namespace
