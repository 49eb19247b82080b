// The hall's links as the program composes them: the room's menu opens the mall, a page link
// enters a room, the hall's menu opens the sign-in and the missions, and the table reaches the
// hall's task state.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <memory>

#include "core/AppLinks.h"
#include "hall/ActivityCenterViewController.h"
#include "hall/KAVDailyAttendanceViewController.h"
#include "hall/KAVMallViewController.h"
#include "hall/KAVNewMissonViewController.h"
#include "hall/KAVWebViewController.h"
#include "hall/LiveHallViewController.h"
#include "platform/ImageLoader.h"
#include "platform/MainWindow.h"
#include "platform/NavigationController.h"
#include "platform/WebView.h"
#include "room/ChatroomInfo.h"
#include "room/KAVChatRoomViewController.h"
#include "room/RoomEntry.h"
#include "room/extras/KAVShakeMoreView.h"
#include "room/extras/RoomExtras.h"
#include "shell/Composition.h"
#include "support/core/ScreenState.h"
#include "support/core/WidgetTestSupport.h"

namespace {

using coretest::U;

class CompositionHall : public coretest::StandinSuite {
 protected:
  void SetUp() override {
    coretest::StandinSuite::SetUp();
    widgettest::useBuildResources();
    // The shared image loader is reset for each test.
    platform::ImageLoader::resetShared();
    ChatroomInfo::sharedInstance()->clearData();
    // The composition is installed after the room state is cleared.
    Composition::install();
  }
  void TearDown() override {
    window.reset();
    testsupport::processEvents();
  }
  // Each call creates a new main window whose root is a new navigation stack over the given root.
  void show(platform::ViewController* root) {
    window = std::make_unique<platform::MainWindow>();
    nav = new platform::NavigationController(root);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    testsupport::processEvents();
  }
  platform::ViewController* top() const { return nav->topViewController(); }
  // True if any logged acid request carries value under key, compared as strings; the order of
  // requests does not matter.
  bool asked(int acid, const QString& key, const QString& value) {
    for (const QVariant& r : standin->requests(acid))
      if (coretest::Standin::dataOf(r).value(key).toString() == value) return true;
    return false;
  }

  coretest::ScreenState state;
  std::unique_ptr<platform::MainWindow> window;
  platform::NavigationController* nav = nullptr;
};

TEST_F(CompositionHall, APageLinkEntersTheRoom) {
  coretest::signInViewer();
  show(new platform::ViewController());
  AppLinks::table().openWebPage(top(), standin->base() + "/static/mall/activity/festival.html",
                                U("元宵灯会"), {});
  auto* web = qobject_cast<KAVWebViewController*>(top());
  ASSERT_NE(web, nullptr);
  // The page counts as ready only once the web view has stopped loading and no loading indicator
  // is visible, within 20000.
  ASSERT_TRUE(testsupport::runUntil(
      [&] { return !web->wvContainer()->isLoading() && state.messages.visibleLoadingCount() == 0; },
      20000));
  // The script clicks the page's enterRoom element, the link under test.
  web->wvContainer()->evaluateScript("document.getElementById('enterRoom').click()");
  ASSERT_TRUE(testsupport::runUntil(
      [&] { return qobject_cast<KAVChatRoomViewController*>(top()) != nullptr; }, 10000));
  // The page's link leads into room 1234, as the 1004 request shows.
  EXPECT_TRUE(testsupport::runUntil([&] { return asked(1004, "roomId", "1234"); }, 10000));
}

TEST_F(CompositionHall, TheRoomsMenuOpensTheMall) {
  coretest::signInViewer();
  show(new platform::ViewController());
  RoomEntry::Target target;
  target.roomId = "1234";
  // The room state is filled before the room screen is pushed.
  RoomEntry::fillRoomState(target);
  auto* room = qobject_cast<KAVChatRoomViewController*>(RoomEntry::pushRoomScreen(top()));
  ASSERT_NE(room, nullptr);
  testsupport::processEvents();
  ASSERT_NE(room->extras(), nullptr);
  // The float menu is created only if the room has not made it yet.
  if (!room->extras()->shakeMoreView()) room->extras()->addShakeMoreFloatView();
  KAVShakeMoreView* menu = room->extras()->shakeMoreView();
  ASSERT_NE(menu, nullptr);
  QPushButton* mallEntry = nullptr;
  // The mall entry is found by its button text; if several buttons match, the last one wins.
  for (QPushButton* b : menu->findChildren<QPushButton*>())
    if (b->text() == U("商")) mallEntry = b;
  ASSERT_NE(mallEntry, nullptr);
  // The menu is shown and raised so the click reaches its button.
  menu->show();
  menu->raise();
  QTest::mouseClick(mallEntry, Qt::LeftButton);
  ASSERT_TRUE(testsupport::runUntil(
      [&] { return qobject_cast<KAVMallViewController*>(top()) != nullptr; }, 5000));
  auto* mall = qobject_cast<KAVMallViewController*>(top());
  EXPECT_EQ(mall->from(), 1);
  ASSERT_NE(mall->vipWebViewController(), nullptr);
  // The mall's VIP page is loaded for the signed-in viewer, 10001.
  EXPECT_TRUE(mall->vipWebViewController()->loadedAddress().startsWith(standin->base() +
                                                                       "/mall/vip?userId=10001&"));
}

TEST_F(CompositionHall, TheHallsMenuOpensTheSignInAndTheMissions) {
  coretest::signInViewer();
  auto* hall = qobject_cast<LiveHallViewController*>(
      platform::ScreenFactory::instantiate("LiveHall", "LiveVC"));
  ASSERT_NE(hall, nullptr);
  show(hall);
  struct Case {
    int row;
    const char* screen;
    int acid;  // what the screen asks for on opening
  };
  for (const Case c : {Case{0, "KAVDailyAttendanceViewController", 1045},
                       Case{1, "KAVNewMissonViewController", 1037}}) {
    SCOPED_TRACE(c.screen);
    QTest::mouseClick(hall->moreBtn(), Qt::LeftButton);
    QWidget* menu = hall->menuView();
    // The menu counts as open once its height passes 150.
    ASSERT_TRUE(testsupport::runUntil([&] { return menu->height() > 150; }, 5000));
    // The menu is treated as three equal bands and each click hits the middle of one. Row 0 lands
    // at height / 6 and row 1 at height / 2.
    QTest::mouseClick(menu, Qt::LeftButton, {},
                      QPoint(menu->width() / 2, menu->height() * (2 * c.row + 1) / 6));
    testsupport::processEvents();
    ASSERT_NE(top(), hall);
    EXPECT_EQ(top()->objectName(), c.screen);
    // Each screen opened from the menu must be a KAVHttpViewController.
    EXPECT_NE(qobject_cast<KAVHttpViewController*>(top()), nullptr);
    EXPECT_TRUE(testsupport::runUntil([&] { return asked(c.acid, "uid", "10001"); }, 10000));
    // The screen is popped so the next case starts from the hall again.
    nav->popViewController(false);
    testsupport::processEvents();
  }
}

// No viewer is signed in for this test.
TEST_F(CompositionHall, TheTableReachesTheActivityCentreAndTheTaskState) {
  auto* hall = qobject_cast<LiveHallViewController*>(
      platform::ScreenFactory::instantiate("LiveHall", "LiveVC"));
  show(hall);
  // The hall sends 2163 on its own when shown; that count is the baseline for the table's call.
  ASSERT_TRUE(testsupport::runUntil([&] { return !standin->requests(2163).isEmpty(); }, 10000));
  const int before = int(standin->requests(2163).size());
  // Each requestAllTaskState call must add exactly one 2163 request.
  AppLinks::table().requestAllTaskState();
  EXPECT_TRUE(
      testsupport::runUntil([&] { return standin->requests(2163).size() == before + 1; }, 10000));
  // An empty parameter map opens the activity centre.
  AppLinks::table().openActivity(hall, {});
  EXPECT_NE(qobject_cast<ActivityCenterViewController*>(top()), nullptr);
  // With an address and a name, the table opens a web screen titled with the name.
  AppLinks::table().openActivity(
      top(), {{"activityUrl", standin->base() + "/static/mall/activity/newcomer.html"},
              {"activityName", U("新人礼包")}});
  auto* web = qobject_cast<KAVWebViewController*>(top());
  ASSERT_NE(web, nullptr);
  EXPECT_EQ(web->webTitle(), U("新人礼包"));
}

}  // namespace
