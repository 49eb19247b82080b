// Pushes: while active they go to the open rooms, opened from the background they are routed by
// the drawer root ("host" opens a room, "activity" a web page).
#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "room/KAVChatRoomViewController.h"
#include "shell/LeftViewController.h"
#include "shell/RemoteNotificationWebViewController.h"
#include "core/model/RoomStateAccess.h"
#include "shell/ViewController.h"
#include "platform/MainWindow.h"
#include "platform/NavigationController.h"
#include "support/ManualClock.h"

using namespace shelltest;

namespace {

const QStringList kAll = {"ChatRoomRemoteNotification", "FruitRoomRemoteNotificationThird",
                          "RemoteNotificationFromBackground"};

class Push : public ::testing::Test {
 protected:
  void launch() {
    app = std::make_unique<AppDelegate>();
    app->didFinishLaunchingWithOptions({});
    testsupport::processEvents();
  }
  ViewController* drawer() {
    return qobject_cast<ViewController*>(app->window()->rootViewController());
  }
  ShellState state;
  testsupport::ManualClock clock;
  std::unique_ptr<AppDelegate> app;
};

TEST_F(Push, WhileActiveGoesToTheOpenRoomsInOrder) {
  signInViewer();
  launch();
  NotificationRecorder recorder(kAll);
  const QVariantMap payload{
      {"type", "host"}, {"roomid", "8001"}, {"aps", QVariantMap{{"badge", 4}}}};
  app->didReceiveRemoteNotification(payload);
  EXPECT_EQ(recorder.names(),
            QStringList({"ChatRoomRemoteNotification", "FruitRoomRemoteNotificationThird"}));
  EXPECT_EQ(recorder.posts[0].second.toMap(), payload);
  EXPECT_EQ(recorder.posts[1].second.toMap(), payload);
  EXPECT_EQ(app->applicationIconBadgeNumber(), 4);
  // Nothing is presented: with no room open only the badge changed.
  EXPECT_EQ(drawer()->presentedViewController(), nullptr);
  // Without "aps" -> "badge" the badge is 0.
  app->didReceiveRemoteNotification({{"type", "host"}});
  EXPECT_EQ(app->applicationIconBadgeNumber(), 0);
}

TEST_F(Push, OpenedFromTheBackgroundIsRoutedByTheDrawer) {
  for (auto s :
       {AppDelegate::ApplicationState::Background, AppDelegate::ApplicationState::Inactive}) {
    SCOPED_TRACE(int(s));
    coretest::freshDataDir();
    signInViewer();
    launch();
    NotificationRecorder recorder(kAll);
    app->setApplicationState(s);
    app->didReceiveRemoteNotification({{"type", "host"}, {"roomid", 8001}});
    EXPECT_EQ(recorder.names(), QStringList({"RemoteNotificationFromBackground"}));
    // No room open: the room screen is presented in a navigation controller over the drawer.
    auto* nav = qobject_cast<platform::NavigationController*>(drawer()->presentedViewController());
    ASSERT_NE(nav, nullptr);
    auto* room = dynamic_cast<KAVChatRoomViewController*>(nav->topViewController());
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(ShellLinks::chatRoomViewController(), room);
    EXPECT_EQ(ShellLinks::roomUid(), 10001);
    EXPECT_EQ(RoomStateAccess::roomId(), QVariant(8001));  // as sent
    app.reset();
    testsupport::processEvents();
  }
}

TEST_F(Push, HostPushWhileARoomIsOpenSwitchesThatRoom) {
  signInViewer();
  launch();
  RoomStateAccess::setRoomId("7000");
  NotificationRecorder recorder(kAll);
  drawer()->receivedRomoteNotification({{"type", "host"}, {"roomid", "8001"}});
  EXPECT_EQ(recorder.names(),
            QStringList({"ChatRoomRemoteNotification", "FruitRoomRemoteNotificationThird"}));
  EXPECT_EQ(drawer()->presentedViewController(), nullptr);
  EXPECT_EQ(RoomStateAccess::roomId(), QVariant("7000"));
}

TEST_F(Push, HostAccountIsRefused) {
  signInViewer();
  GlobalData::sharedInstance()->setUserInfoIsEmcee(1);
  launch();
  drawer()->receivedRomoteNotification({{"type", "host"}, {"roomid", "8001"}});
  ASSERT_EQ(state.messages.alertTitles(), QStringList({U("温馨提示")}));
  EXPECT_EQ(state.messages.eventsOf(RecordingUserMessages::Kind::Alert)[0].text,
            U("您已经是主播不能观看他人直播"));
  EXPECT_EQ(drawer()->presentedViewController(), nullptr);
}

TEST_F(Push, ActivityPushOpensAndThenReloadsTheWebPage) {
  signInViewer();
  GlobalData::sharedInstance()->setUserInfoIsEmcee(0);
  launch();
  app->setApplicationState(AppDelegate::ApplicationState::Background);
  app->didReceiveRemoteNotification(
      {{"type", "activity"}, {"url", "http://a/1.html"}, {"title", U("活动一")}});
  auto* nav = qobject_cast<platform::NavigationController*>(drawer()->presentedViewController());
  ASSERT_NE(nav, nullptr);
  auto* web = dynamic_cast<RemoteNotificationWebViewController*>(nav->topViewController());
  ASSERT_NE(web, nullptr);
  EXPECT_EQ(web->webUrl(), "http://a/1.html");
  EXPECT_EQ(web->webTitle(), U("活动一"));
  EXPECT_EQ(web->isEmcee(), QVariant(0));
  EXPECT_EQ(web->loadCount(), 1);
  // A second one while the page shows: the page loads it; the drawer, presenting already, adds
  // none.
  app->didReceiveRemoteNotification(
      {{"type", "activity"}, {"url", "http://a/2.html"}, {"title", U("活动二")}});
  EXPECT_EQ(drawer()->presentedViewController(), nav);
  EXPECT_EQ(web->webUrl(), "http://a/2.html");
  EXPECT_EQ(web->webTitle(), U("活动二"));
  EXPECT_EQ(web->loadCount(), 2);
}

TEST_F(Push, OtherTypesAndTheGuideRootDoNothing) {
  signInViewer();
  launch();
  app->setApplicationState(AppDelegate::ApplicationState::Background);
  app->didReceiveRemoteNotification({{"type", "gift"}});
  app->didReceiveRemoteNotification({{"roomid", "1"}});
  EXPECT_EQ(drawer()->presentedViewController(), nullptr);
  app.reset();
  testsupport::processEvents();

  coretest::freshDataDir();  // no record: the guide is the root, nobody routes
  launch();
  app->setApplicationState(AppDelegate::ApplicationState::Background);
  app->didReceiveRemoteNotification({{"type", "activity"}, {"url", "http://a/1.html"}});
  EXPECT_EQ(app->window()->rootViewController()->presentedViewController(), nullptr);
}

TEST_F(Push, DrawerStopsObservingWhenDestroyed) {
  signInViewer();
  launch();
  EXPECT_EQ(platform::NotificationCenter::defaultCenter().observerCount(
                "RemoteNotificationFromBackground"),
            1);
  app.reset();
  testsupport::processEvents();
  EXPECT_EQ(platform::NotificationCenter::defaultCenter().observerCount(
                "RemoteNotificationFromBackground"),
            0);
}

}  // namespace
