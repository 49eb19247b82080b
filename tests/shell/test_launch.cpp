// Start-up: the ordered calls of the launch sequence, the root chosen from the login record, the
// drawer width per device, push registration per system version, reachability, the launch push,
// and the two roots rendered against the stand-in service.
#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "core/api/AppInfo.h"
#include "core/api/AppNetwork.h"
#include "account/AccountLinks.h"
#include "room/ChatroomInfo.h"
#include "shell/HixPushNotification.h"
#include "shell/ShellScreens.h"
#include "account/KAVRegisterGuideViewController.h"
#include "shell/LeftViewController.h"
#include "hall/LiveHallViewController.h"
#include "core/api/ServerConfig.h"
#include "shell/ViewController.h"
#include "platform/MainWindow.h"
#include "platform/NavigationController.h"
#include "platform/PropertyList.h"
#include "support/ManualClock.h"

using namespace shelltest;

namespace {

// Each test gets a fresh ShellState and a manual clock; work scheduled during launch waits for
// runPending or advance, which the launch-push test relies on.
class Launch : public ::testing::Test {
 protected:
  // Members are built in declaration order and destroyed in reverse, so the clean process state is
  // set up before the clock and undone after it.
  ShellState state;
  testsupport::ManualClock clock;
};

TEST_F(Launch, CallsTheOutsideServicesInOrder) {
  AppDelegate app;
  EXPECT_TRUE(app.didFinishLaunchingWithOptions({}));
  // EXPECT_EQ on a QStringList compares element by element, so this pins the order of the calls as
  // well as which calls are made; the 7 passed to registerForRemoteNotification is the same types
  // mask the registration test checks.
  const QStringList expected = {
      "weibo.enableDebugMode(NO)",
      QString("weibo.registerApp(%1)").arg(OutsideServices::kWeiboAppKey),
      QString("push.startWithAppkey(%1)").arg(OutsideServices::kAnalyticsAppKey),
      "push.registerForRemoteNotification(7)",
      "push.setLogEnabled(YES)",
      "analytics.setLogEnabled(NO)",
      "analytics.setAppVersion(" + AppInfo::bundleShortVersion() + ")",
      QString("analytics.startWithAppkey(%1, 1, 1000)").arg(OutsideServices::kAnalyticsAppKey),
      QString("wechat.registerApp(%1, kavuno 4.0)").arg(OutsideServices::kWeChatAppId),
  };
  EXPECT_EQ(OutsideServiceLog::shared().calls(), expected);
  // The reminder poll is started, reachability is watched, and nothing has been probed yet.
  ASSERT_NE(app.pushNotification(), nullptr);
  // Launch leaves the reminder poll in the foreground state, with its next run exactly one poll
  // interval away on the manual clock.
  EXPECT_TRUE(app.pushNotification()->isForeground());
  // The reachable flag starts true before any probe has run, which is why bNetworkInited can still
  // be false here.
  EXPECT_TRUE(app.bIsNetworkReachable());
  EXPECT_FALSE(app.bNetworkInited());
  EXPECT_EQ(clock.scheduler().msUntilNext(), HixPushNotification::kIntervalMs);
}

// The root depends on the type of the stored uid, not its value: numbers give the drawer even at 0
// or -5, while the text "10001" gives the register guide as if there were no record.
TEST_F(Launch, RootFollowsTheRecordsUid) {
  struct Case {
    const char* name;
    // An invalid QVariant makes the loop skip signInViewer, so the case launches with no stored
    // record.
    QVariant uid;  // invalid: no record at all
    bool drawer;
  } cases[] = {
      {"no record", QVariant(), false},
      {"uid number", 10001, true},
      {"uid zero still gets the drawer", 0, true},
      {"negative uid", -5, true},
      {"uid stored as text", QString("10001"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh data directory keeps the record written by an earlier case from deciding this case's
    // root.
    coretest::freshDataDir();
    if (c.uid.isValid()) signInViewer(c.uid);
    AppDelegate app;
    app.didFinishLaunchingWithOptions({});
    platform::ViewController* root = app.window()->rootViewController();
    if (c.drawer) {
      auto* drawer = qobject_cast<ViewController*>(root);
      ASSERT_NE(drawer, nullptr);
      ASSERT_NE(app.leftVC(), nullptr);
      EXPECT_EQ(drawer->leftDrawerViewController(), app.leftVC());
      EXPECT_EQ(drawer->centerViewController(), app.leftVC()->navLiveHallVC());
      auto* hall = app.leftVC()->navLiveHallVC()->topViewController();
      EXPECT_NE(dynamic_cast<LiveHallViewController*>(hall), nullptr);
      // The drawer root starts closed, with the hall as its centre.
      EXPECT_EQ(drawer->openSide(), platform::DrawerController::Side::None);
    } else {
      auto* nav = qobject_cast<platform::NavigationController*>(root);
      ASSERT_NE(nav, nullptr);
      EXPECT_NE(dynamic_cast<KAVRegisterGuideViewController*>(nav->topViewController()), nullptr);
      // On the guide path no left menu is made at all.
      EXPECT_EQ(app.leftVC(), nullptr);
    }
    EXPECT_TRUE(app.window()->isVisible());
    EXPECT_EQ(platform::MainWindow::keyWindow(), app.window());
  }
}

// Phones get 275 whatever their size; in both pad rows the width is the screen width less 45 (768
// gives 723, 414 gives 369).
TEST_F(Launch, DrawerWidthPerDevice) {
  struct Row {
    QSize screen;
    platform::DeviceIdiom idiom;
    int width;
  } rows[] = {
      {{414, 736}, platform::DeviceIdiom::Phone, 275},
      {{375, 667}, platform::DeviceIdiom::Phone, 275},
      {{320, 568}, platform::DeviceIdiom::Phone, 275},
      {{320, 480}, platform::DeviceIdiom::Phone, 275},
      {{768, 1024}, platform::DeviceIdiom::Pad, 723},
      // A pad counts as "every other device" whatever its size.
      {{414, 736}, platform::DeviceIdiom::Pad, 369},
  };
  // One sign-in before the loop, so every row launches onto the drawer root whose width is
  // checked.
  signInViewer();
  for (const Row& r : rows) {
    SCOPED_TRACE(QString("%1x%2").arg(r.screen.width()).arg(r.screen.height()).toStdString());
    platform::DeviceProfile device;
    device.screenSize = r.screen;
    device.idiom = r.idiom;
    // The profile is set before each delegate is made, so each launch sees that row's screen and
    // idiom.
    platform::DeviceProfile::setCurrent(device);
    AppDelegate app;
    app.didFinishLaunchingWithOptions({});
    auto* drawer = qobject_cast<ViewController*>(app.window()->rootViewController());
    ASSERT_NE(drawer, nullptr);
    EXPECT_EQ(drawer->maximumLeftDrawerWidth(), r.width);
    // Opening slides the centre by that width and the menu with parallax.
    drawer->openDrawerSide(platform::DrawerController::Side::Left, false);
    // Opening without animation puts the centre at its final x at once, so it can be compared
    // straight away.
    EXPECT_EQ(drawer->centerViewController()->x(), r.width);
  }
}

// Only the 8.x rows register a category; 7.1 and 9.0 register none, while the types mask is 7 in
// every row.
TEST_F(Launch, PushRegistrationPerSystemVersion) {
  struct Row {
    const char* version;
    bool category;
  } rows[] = {{"7.1", false}, {"8.0", true}, {"8.4", true}, {"9.0", false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.version);
    OutsideServices::reset();
    platform::DeviceProfile device;
    device.systemVersion = r.version;
    platform::DeviceProfile::setCurrent(device);
    AppDelegate app;
    // The registration is called directly, without a full launch, so only its own effects are
    // recorded.
    app.addRemoteNItification({});
    const StandinPush& push = OutsideServices::standinPush();
    EXPECT_EQ(push.types, 7);
    if (!r.category) {
      EXPECT_TRUE(push.categories.isEmpty());
      continue;
    }
    ASSERT_EQ(push.categories.size(), 1);
    const NotificationCategory& c = push.categories.first();
    EXPECT_EQ(c.identifier, "category1");
    ASSERT_EQ(c.actions.size(), 2);
    EXPECT_EQ(c.actions[0].identifier, "action1");
    EXPECT_EQ(c.actions[0].title, "Accept");
    EXPECT_EQ(c.actions[0].activationMode, 0);
    EXPECT_FALSE(c.actions[0].authenticationRequired);
    EXPECT_FALSE(c.actions[0].destructive);
    EXPECT_EQ(c.actions[1].identifier, "action2");
    EXPECT_EQ(c.actions[1].title, "Reject");
    EXPECT_EQ(c.actions[1].activationMode, 1);
    EXPECT_TRUE(c.actions[1].authenticationRequired);
    EXPECT_TRUE(c.actions[1].destructive);
  }
}

// The launch options' payload is posted as "RemoteNotificationFirst" after launch returns and only
// once: ten more seconds on the clock post nothing further.
TEST_F(Launch, LaunchPushIsPostedOnceAfterLaunchReturns) {
  signInViewer();
  NotificationRecorder recorder({"RemoteNotificationFirst"});
  const QVariantMap payload{
      {"type", "host"}, {"roomid", "8001"}, {"aps", QVariantMap{{"badge", 3}}}};
  AppDelegate app;
  EXPECT_TRUE(app.didFinishLaunchingWithOptions({{kLaunchOptionsRemoteNotificationKey, payload}}));
  // This is checked before the clock runs anything, so a post made inside launch would fail here.
  EXPECT_TRUE(recorder.posts.isEmpty());  // not inside launch
  clock.runPending();
  ASSERT_EQ(recorder.posts.size(), 1);
  EXPECT_EQ(recorder.posts[0].second.toMap(), payload);
  clock.advance(10000);
  EXPECT_EQ(recorder.posts.size(), 1);
  // The hall keeps it for its all-hosts tab.
  auto* hall =
      dynamic_cast<LiveHallViewController*>(app.leftVC()->navLiveHallVC()->topViewController());
  ASSERT_NE(hall, nullptr);
  EXPECT_EQ(hall->launchPushPayload(), payload);
}

TEST_F(Launch, NoLaunchPushWithoutPayload) {
  NotificationRecorder recorder({"RemoteNotificationFirst"});
  AppDelegate app;
  app.didFinishLaunchingWithOptions({});
  clock.advance(1000);
  EXPECT_TRUE(recorder.posts.isEmpty());
}

// Asking hasNetwork before inited probes first: with the fake status NotReachable it answers false
// and marks the delegate inited. After that, the flag follows each status change, polled for up to
// 2000 ms.
TEST_F(Launch, ReachabilityAnswers) {
  platform::Reachability::setFakeStatus(platform::NotReachable);
  AppDelegate app;
  app.didFinishLaunchingWithOptions({});
  // The launch probe is skipped only once inited: the first question probes.
  EXPECT_FALSE(app.hasNetwork());
  EXPECT_TRUE(app.bNetworkInited());
  EXPECT_FALSE(AppNetwork::hasNetwork());  // the request layer asks the delegate
  platform::Reachability::setFakeStatus(platform::ReachableViaWWAN);
  testsupport::runUntil([&] { return app.bIsNetworkReachable(); }, 2000);
  EXPECT_TRUE(app.hasNetwork());
  platform::Reachability::setFakeStatus(platform::NotReachable);
  testsupport::runUntil([&] { return !app.bIsNetworkReachable(); }, 2000);
  EXPECT_FALSE(app.hasNetwork());
}

// A status value the handler does not map (2 here) leaves the flag as it was, while 0 clears it.
TEST_F(Launch, ReachabilityStatusOutsideTheTableKeepsTheFlag) {
  AppDelegate app;
  app.setBIsNetworkReachable(true);
  platform::Notification n;
  n.name = platform::kNetworkReachabilityChangedNotification;
  n.userInfo["status"] = 2;
  app.reachabilityChanged(n);
  EXPECT_TRUE(app.bIsNetworkReachable());
  n.userInfo["status"] = 0;
  app.reachabilityChanged(n);
  EXPECT_FALSE(app.bIsNetworkReachable());
}

// The program as it starts against the stand-in service: the guide without a uid, the drawer with
// the left menu (filled from the service) and the hall with one.
TEST(LaunchAgainstStandin, ShowsTheTwoRoots) {
  // This test has no fixture, so it makes its own clean state.
  ShellState state;
  UserMessages::setCurrent(nullptr);  // the real widgets, as the program shows them
  Standin standin;
  ASSERT_TRUE(standin.start());
  ServerConfig::setServiceBase(standin.base());
  {
    AppDelegate app;
    app.didFinishLaunchingWithOptions({});
    ASSERT_NE(qobject_cast<platform::NavigationController*>(app.window()->rootViewController()),
              nullptr);
    testsupport::processEvents(50);
    const QImage guide = testsupport::renderToPng(app.window(), "launch_guide_root.png");
    // The rendered guide root has the 375 by 667 size of the window.
    EXPECT_EQ(guide.size(), QSize(375, 667));
  }
  // With the first delegate gone, pending events run before the second launch so nothing from the
  // guide root is left over.
  testsupport::processEvents();
  signInViewer();
  ServerConfig::setServiceBase(standin.base());
  {
    AppDelegate app;
    app.didFinishLaunchingWithOptions({});
    auto* drawer = qobject_cast<ViewController*>(app.window()->rootViewController());
    ASSERT_NE(drawer, nullptr);
    testsupport::renderToPng(app.window(), "launch_drawer_root_closed.png");
    drawer->openDrawerSide(platform::DrawerController::Side::Left, false);
    // The menu asks the service for the card when it appears.
    ASSERT_TRUE(
        testsupport::runUntil([&] { return !app.leftVC()->accountAmount().isEmpty(); }, 10000));
    testsupport::processEvents(100);
    testsupport::renderToPng(app.window(), "launch_drawer_root_open.png");
    EXPECT_EQ(app.leftVC()->accountAmount(), "8800");
  }
  testsupport::processEvents();
}

}  // namespace

// The shell ties the subsystems together: the account screens' login fields are the room state's.
TEST(ShellWiring, AccountLoginFieldsReachTheRoomState) {
  // registerDefaults connects the account side's login setter to the shared room state, which is
  // what this test checks.
  shelltest::ShellState state;
  ShellScreens::registerDefaults();
  ChatroomInfo* room = ChatroomInfo::sharedInstance();
  // The fields are, in order, signed in, amount, nickname and uid; each one is checked on the room
  // state below.
  AccountLinks::setRoomLogin({true, 4321, QString::fromUtf8("小鱼儿"), 10001});
  EXPECT_TRUE(room->hasLogin);
  EXPECT_EQ(room->amount.toInt(), 4321);
  EXPECT_EQ(room->nickName, QString::fromUtf8("小鱼儿"));
  EXPECT_EQ(room->uid, 10001);
  // An empty login clears the room state (no login, uid 0), and roomLogin reads back the same
  // cleared uid.
  AccountLinks::setRoomLogin({});  // logout
  EXPECT_FALSE(room->hasLogin);
  EXPECT_EQ(room->uid, 0);
  EXPECT_EQ(AccountLinks::roomLogin().uid, 0);
  // The room state is reached through sharedInstance, so it is cleared here to keep this login out
  // of later tests.
  room->clearData();
}
