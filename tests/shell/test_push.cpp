// Pushes: while active they go to the open rooms, opened from the background they are routed by
// the drawer root ("host" opens a room, "activity" a web page).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include "ShellTestSupport.h"
#include "room/ChatService.h"
#include "room/ChatroomInfo.h"
#include "room/KAVChatRoomViewController.h"
#include "room/RoomEntry.h"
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
    // The room state answers for the room id, as in the program (a fresh data folder undid it).
    ChatroomInfo::sharedInstance()->clearData();
    ChatroomInfo::installRoomStateAccess();
  }
  ViewController* drawer() {
    return qobject_cast<ViewController*>(app->window()->rootViewController());
  }
  ShellState state;
  testsupport::ManualClock clock;
  std::unique_ptr<AppDelegate> app;
};

// Qt's application state belongs to the process, and the offscreen platform makes it active
// when a window first shows and never inactive again (a window that goes takes the focus with it
// unannounced). So a test of the program's start runs itself again alone in a process of its
// own, in which no window has shown yet, whatever ran before it here and however often.
constexpr char kOwnProcess[] = "KAVUNO_TEST_IN_OWN_PROCESS";

void runInOwnProcess() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const QString name = QString::fromLatin1(test->test_suite_name()) + '.' + test->name();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Neither this run's repeats, order nor report files.
  for (const QString& key : env.keys())
    if (key.startsWith("GTEST_")) env.remove(key);
  env.insert(kOwnProcess, "1");
  QProcess child;
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + name});
  ASSERT_TRUE(child.waitForFinished(-1)) << child.errorString().toStdString();
  const QString out = QString::fromLocal8Bit(child.readAll());
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << out.toStdString();
  EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
  EXPECT_TRUE(out.contains("[       OK ] " + name)) << out.toStdString();
}

// Before its window is active the program is not active: a push then is one the user opened.
// Once the window is active, pushes go to the open rooms.
TEST_F(Push, StateIsReadFromQtAtStartAndFollowsIt) {
  if (!qEnvironmentVariableIsSet(kOwnProcess)) {
    runInOwnProcess();
    return;
  }
  ASSERT_EQ(QGuiApplication::applicationState(), Qt::ApplicationInactive);
  signInViewer();
  app = std::make_unique<AppDelegate>();
  app->followQtApplicationState();
  EXPECT_EQ(app->applicationState(), AppDelegate::ApplicationState::Inactive);
  NotificationRecorder recorder(kAll);
  app->didFinishLaunchingWithOptions({});
  app->didReceiveRemoteNotification({{"type", "activity"}, {"url", "http://a/1.html"}});
  EXPECT_EQ(recorder.names(), QStringList({"RemoteNotificationFromBackground"}));

  recorder.posts.clear();
  app->window()->activateWindow();
  ASSERT_TRUE(testsupport::runUntil(
      [&] { return app->applicationState() == AppDelegate::ApplicationState::Active; }));
  app->didReceiveRemoteNotification({{"type", "host"}, {"roomid", "8001"}});
  EXPECT_EQ(recorder.names(),
            QStringList({"ChatRoomRemoteNotification", "FruitRoomRemoteNotificationThird"}));
}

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

TEST(ApplicationState, QtStatesMapToThePhones) {
  EXPECT_EQ(AppDelegate::stateFromQt(Qt::ApplicationActive), AppDelegate::ApplicationState::Active);
  EXPECT_EQ(AppDelegate::stateFromQt(Qt::ApplicationInactive),
            AppDelegate::ApplicationState::Inactive);
  EXPECT_EQ(AppDelegate::stateFromQt(Qt::ApplicationHidden),
            AppDelegate::ApplicationState::Background);
  EXPECT_EQ(AppDelegate::stateFromQt(Qt::ApplicationSuspended),
            AppDelegate::ApplicationState::Background);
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
    // Opened through the room entry: the message service reports to it, the viewer enters.
    EXPECT_EQ(ChatService::sharedInstance()->chatRoomViewControler(), room);
    EXPECT_EQ(RoomEntry::openRoomScreen(), room);
    EXPECT_EQ(ChatroomInfo::sharedInstance()->uid, 10001);
    EXPECT_EQ(RoomStateAccess::roomId(), QVariant("8001"));  // kept as text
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

// A host push while the root already presents a screen cannot open the room: the room state
// stays as it was, so the next host push is not taken for one to an open room.
TEST_F(Push, HostPushThatCannotPresentLeavesTheRoomStateAlone) {
  signInViewer();
  launch();
  ChatroomInfo::sharedInstance()->uid = 5;
  drawer()->receivedRomoteNotification({{"type", "activity"}, {"url", "http://a/1.html"}});
  platform::ViewController* page = drawer()->presentedViewController();
  ASSERT_NE(page, nullptr);
  NotificationRecorder recorder(kAll);
  drawer()->receivedRomoteNotification({{"type", "host"}, {"roomid", "8001"}});
  EXPECT_EQ(drawer()->presentedViewController(), page);
  EXPECT_FALSE(RoomStateAccess::roomId().isValid());
  EXPECT_EQ(ChatroomInfo::sharedInstance()->uid, 5);
  EXPECT_EQ(ChatService::sharedInstance()->chatRoomViewControler(), nullptr);

  drawer()->dismissViewController(false);
  testsupport::processEvents();
  drawer()->receivedRomoteNotification({{"type", "host"}, {"roomid", "8002"}});
  EXPECT_TRUE(recorder.names().isEmpty());  // not swallowed as a switch of an open room
  auto* nav = qobject_cast<platform::NavigationController*>(drawer()->presentedViewController());
  ASSERT_NE(nav, nullptr);
  EXPECT_EQ(ChatService::sharedInstance()->chatRoomViewControler(), nav->topViewController());
  EXPECT_EQ(RoomStateAccess::roomId(), QVariant("8002"));
  EXPECT_EQ(ChatroomInfo::sharedInstance()->uid, 10001);
}

// With a room open, a host push that names no room leaves it where it is.
TEST_F(Push, HostPushWithoutRoomIdLeavesTheOpenRoom) {
  signInViewer();
  launch();
  RoomStateAccess::setRoomId("7000");
  NotificationRecorder recorder(kAll);
  drawer()->receivedRomoteNotification({{"type", "host"}});
  EXPECT_TRUE(recorder.names().isEmpty());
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
