// The room screen against the stand-in service (API and room message server) and a live stream
// from nginx-rtmp fed by ffmpeg, offscreen, on the manual clock.

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

#include "core/api/ServerConfig.h"
#include "LiveRoomSuite.h"
#include "RoomTestSupport.h"
#include "core/model/GlobalData.h"
#include "media/MediaTestSupport.h"
#include "media/QvAudioManager.h"
#include "media/RtmpTestServer.h"
#include "platform/ManualScheduler.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "room/ChatService.h"
#include "room/KAVChatRoomViewController.h"
#include "room/Notifications.h"
#include "room/RoomLayout.h"
#include "support/ManualClock.h"
#include "support/core/PageReady.h"
#include "support/core/StandinFixture.h"

namespace {

using namespace roomtest;

class RoomScreen : public LiveRoomSuite {};

TEST_F(RoomScreen, EnterWatchChatAndLeave) {
  KAVChatRoomViewController* screen = open();
  ASSERT_TRUE(pump([&] {
    return ChatService::existingInstance() && ChatService::existingInstance()->isChatConnect();
  }));
  ChatroomInfo* room = ChatroomInfo::sharedInstance();
  EXPECT_TRUE(room->isInChatroom);
  EXPECT_EQ(screen->chatRoomId(), "1234");
  // The ten connect parameters as the message server saw them.
  QVariantList connects = events("connect");
  ASSERT_FALSE(connects.isEmpty());
  const QStringList params = connects.last().toMap().value("params").toStringList();
  ASSERT_EQ(params.size(), 10);
  EXPECT_EQ(params.mid(0, 8),
            QStringList({"10001", U("小鱼儿"), "20001", "viewer", "1234", "1", "1", "2"}));
  EXPECT_EQ(Value::fromJson(params[8].toUtf8()).toMap().value("userBadgeIds"), "7");
  EXPECT_EQ(params[9], "7B1C59F2-6E3D-4b81-9C47-E5A06B2D13F8");
  // The client it presents comes from the service configuration.
  EXPECT_EQ(connects.last().toMap().value("flashVer").toString(), ServerConfig::flashVersion());
  EXPECT_EQ(connects.last().toMap().value("swfUrl").toString(), ServerConfig::playerAddress());
  // The title bar and the chat targets.
  EXPECT_EQ(screen->titleText(), U("主播甜甜"));
  ASSERT_EQ(screen->listUser().size(), 3);
  EXPECT_EQ(screen->listUser()[1].userId, 20001);

  // Pictures of the live stream reach the view.
  ASSERT_TRUE(pump(
      [&] {
        return screen->videoPlayerView() && screen->videoPlayerView()->presentedPictures() > 3;
      },
      30000));

  // A seed sent by the stand-in appears in the public pane; the private notice in the private one.
  standin->control("room-seeds", {{"roomId", "1234"}, {"kinds", QStringList{"public chat"}}});
  KAVChatPaneBase* pub = screen->panes()->publicPane();
  ASSERT_TRUE(pump([&] { return paneTexts(pub).join("\n").contains(U("路人甲说：大家好")); }));
  // The private pane's page may be ready later than the public one's.
  EXPECT_TRUE(pump([&] {
    return paneTexts(screen->panes()->privatePane()).join("\n").contains(U("谢谢你来看我的直播"));
  }));
  EXPECT_EQ(screen->badgeNum(), 1);
  EXPECT_TRUE(screen->unreadMarkShown());

  // What a viewer sees (build/test-output/room/room_entered.png).
  standin->control("room-seeds",
                   {{"roomId", "1234"},
                    {"kinds", QStringList{"enter", "enter riding", "chat to the viewer",
                                          "system level", "seal", "site horn"}}});
  pump([&] { return screen->hornShown(); }, 5000);
  screen->showTitleBar();
  pump([&] { return paneTexts(pub).size() >= 8; }, 5000);
  testsupport::processEvents(300);
  testsupport::renderToPng(nav, "room/room_entered_" + QGuiApplication::platformName() + ".png");

  // A line the viewer sends goes through the server to the room's participants (this one too).
  screen->sendChatMsg(U("晚上好`欢迎"));
  ASSERT_TRUE(pump([&] { return paneTexts(pub).join("\n").contains(U("你说：晚上好")); }));
  bool relayed = false;
  for (const QVariant& e : events("call"))
    if (e.toMap().value("method") == "sendMsg") relayed = true;
  EXPECT_TRUE(relayed);

  // Leave: the server sees the viewer go, the stream closes, no timer of the room is left.
  QPointer<QvMovieView> player = screen->videoPlayerView();
  QPointer<KAVChatRoomViewController> guard(screen);
  screen->didCloseRoom();
  EXPECT_FALSE(player);
  EXPECT_EQ(ChatService::existingInstance(), nullptr);
  EXPECT_FALSE(ChatroomInfo::sharedInstance()->isInChatroom);
  ASSERT_TRUE(pump([&] {
    return standin->control("room-participants", {{"roomId", "1234"}})
        .value("uids")
        .toList()
        .isEmpty();
  }));
  ASSERT_TRUE(pump([&] { return guard.isNull(); }));
  testsupport::processEvents(100);
  EXPECT_EQ(clock.scheduler().pendingCount(), 0);
}

TEST_F(RoomScreen, EntryReplyCodes) {
  struct Case {
    int code;
    bool noData;
    QString toast;
    bool connects;
    bool closes;
  } cases[] = {
      {401, false, U("会话超时，请重新登陆"), false, false},
      {501, false, U("服务器异常"), false, false},
      {701, false, U("服务器异常"), false, false},
      {10045, false, U("您被踢出房间一小时"), false, true},
      {10099, false, U("房间维护中"), false, false},
      {200, true, U("进入房间失败"), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    coretest::signInViewer(kViewer);
    ChatroomInfo* room = enterRoomState();
    room->isInChatroom = false;
    room->roomId = "1234";
    state.messages.clear();
    standin->reset();
    if (c.noData)
      standin->control("room-entry", {{"roomId", "1234"}, {"noData", true}});
    else
      standin->fault({{"acid", 1004}, {"code", c.code}, {"message", U("房间维护中")}});
    KAVChatRoomViewController* screen = open();
    QPointer<KAVChatRoomViewController> guard(screen);
    ASSERT_TRUE(pump([&] { return state.messages.toastTexts().contains(c.toast); }))
        << state.messages.toastTexts().join(",").toStdString();
    EXPECT_FALSE(ChatroomInfo::sharedInstance()->isInChatroom);
    EXPECT_FALSE(ChatService::existingInstance() &&
                 ChatService::existingInstance()->isConnecting());
    EXPECT_FALSE(screen->videoPlayerView());
    if (c.code == 401) {
      EXPECT_FALSE(GlobalData::sharedInstance()->getUserInfo().contains("uid"));
    }
    clock.advance(1900);
    EXPECT_TRUE(guard);
    clock.advance(200);
    testsupport::processEvents(50);
    EXPECT_EQ(nav->topViewController() != screen, c.closes);
    delete nav.data();
    testsupport::processEvents();
    if (ChatService* s = ChatService::existingInstance()) s->close();
    testsupport::processEvents();
  }
}

TEST_F(RoomScreen, LossesReconnectThreeTimesThenTheAlert) {
  const int connectsBefore = events("connect").size();
  KAVChatRoomViewController* screen = open();
  ASSERT_TRUE(pump([&] {
    return ChatService::existingInstance() && ChatService::existingInstance()->isChatConnect();
  }));
  ChatService* service = ChatService::existingInstance();
  int failed = 0;
  QObject::connect(service, &ChatService::connectFinished, [&](bool ok) { failed += ok ? 0 : 1; });
  // First loss: the reconnect succeeds.
  standin->control("room-fault", {{"kind", "close"}, {"roomId", "1234"}});
  ASSERT_TRUE(pump([&] { return service->reConnectNum() == 1 && service->isChatConnect(); }));
  EXPECT_EQ(events("connect").size(), connectsBefore + 2);
  // The server goes away: each reconnect fails and counts as the next loss.
  ChatroomInfo::sharedInstance()->messageFmsUrl =
      QString("rtmp://127.0.0.1:%1/hix").arg(coretest::Standin::closedPort());
  standin->control("room-fault", {{"kind", "close"}, {"roomId", "1234"}});
  ASSERT_TRUE(pump([&] { return state.messages.alertTitles().size() == 1; }, 30000));
  EXPECT_EQ(failed, 2);  // the second and third reconnects
  EXPECT_EQ(service->reConnectNum(), 0);
  EXPECT_FALSE(service->isChatConnect());
  // Nothing more is tried.
  clock.advance(10000);
  testsupport::processEvents(100);
  EXPECT_EQ(state.messages.alertTitles().size(), 1);
  EXPECT_EQ(failed, 2);
  Q_UNUSED(screen);
}

TEST_F(RoomScreen, RepeatedEntriesKeepOneStreamAndOneRegistration) {
  KAVChatRoomViewController* screen = open();
  ASSERT_TRUE(pump([&] {
    return ChatService::existingInstance() && ChatService::existingInstance()->isChatConnect();
  }));
  auto streams = [&] { return screen->findChildren<QvMovieView*>().size(); };
  EXPECT_EQ(streams(), 1);
  // A login made in the room enters again.
  screen->onLoginSuccess();
  ASSERT_TRUE(pump([&] {
    return ChatService::existingInstance() && ChatService::existingInstance()->isChatConnect();
  }));
  // Covered and shown again, background and foreground, a stream start from the server.
  auto* other = new platform::ViewController;
  nav->pushViewController(other, false);
  nav->popViewController(false);
  auto& center = platform::NotificationCenter::defaultCenter();
  for (int i = 0; i < 3; ++i) {
    center.post(RoomNotifications::kApplicationDidEnterBackground);
    center.post(RoomNotifications::kApplicationWillEnterForeground);
  }
  screen->startVideoPlay();
  testsupport::processEvents(100);
  EXPECT_EQ(streams(), 1);
  EXPECT_EQ(screen->enterObserverRegistrations(), 1);
  EXPECT_EQ(center.observerCount(RoomNotifications::kApplicationWillEnterForeground), 1);
  // The push observer came back after the screen was covered; a push without a room is ignored.
  EXPECT_EQ(center.observerCount(RoomNotifications::kChatRoomRemoteNotification), 1);
  center.post(RoomNotifications::kChatRoomRemoteNotification, QVariantMap{{"type", "host"}});
  EXPECT_TRUE(ChatroomInfo::sharedInstance()->isInChatroom);
  EXPECT_EQ(ChatroomInfo::sharedInstance()->roomId, "1234");
}

TEST_F(RoomScreen, ServerCallsStopAndStartTheStreamAndCloseOnALoginElsewhere) {
  KAVChatRoomViewController* screen = open();
  ASSERT_TRUE(pump([&] {
    return ChatService::existingInstance() && ChatService::existingInstance()->isChatConnect();
  }));
  ASSERT_TRUE(screen->videoPlayerView());
  auto push = [&](const QString& method, const QVariantList& args) {
    standin->control("room-push", {{"roomId", "1234"}, {"method", method}, {"args", args}});
  };
  // Another host, or one whose id differs by 2^32 (ids are compared whole): nothing.
  ChatService* service = ChatService::existingInstance();
  const qint64 alias = kHost + (qint64(1) << 32);
  qint64 delivered = service->callsDelivered();
  push("videoStartAndStop", {"20999", "stopBroad"});
  push("videoStartAndStop", {QString::number(alias), "stopBroad"});
  ASSERT_TRUE(pump([&] { return service->callsDelivered() >= delivered + 2; }));
  EXPECT_TRUE(screen->videoPlayerView());
  push("videoStartAndStop", {"20001", "stopBroad"});
  ASSERT_TRUE(pump([&] { return !screen->videoPlayerView(); }));
  EXPECT_EQ(screen->noVideoText(), U("本房间暂无直播"));
  delivered = service->callsDelivered();
  push("creatStream", {"stream", "1234", "1", 20001, true});  // not "0": nothing
  push("creatStream", {"stream", "1234", "0", double(alias), true});
  ASSERT_TRUE(pump([&] { return service->callsDelivered() >= delivered + 2; }));
  EXPECT_FALSE(screen->videoPlayerView());
  push("creatStream", {"stream", "1234", "0", 20001, true});
  ASSERT_TRUE(pump([&] { return screen->videoPlayerView() != nullptr; }));
  EXPECT_TRUE(ChatService::existingInstance()->onLive());
  // A horn arriving while the title bar waits for its hide cancels only its own earlier hide.
  screen->showTitleBar();
  screen->addHornViewWithContent("one");
  screen->addHornViewWithContent("two");
  clock.advance(5100);
  EXPECT_FALSE(screen->titleBarShown());
  QPointer<KAVChatRoomViewController> guard(screen);
  push("userExist", {"10001"});
  ASSERT_TRUE(
      pump([&] { return state.messages.toastTexts().contains(U("该账号已在其他地方登录！")); }));
  ASSERT_TRUE(pump([&] { return !ChatroomInfo::sharedInstance()->isInChatroom; }));
  EXPECT_EQ(ChatService::existingInstance(), nullptr);
}

// Leaving lets go of the audio output (the next entry opens it again and plays) and of every
// widget of the room: what is alive after the first entry is alive after the third, no more.
TEST_F(RoomScreen, LeavingLetsGoOfTheOutputAndTheWidgetsAndTheNextEntryPlays) {
  QvAudioManager& audio = QvAudioManager::audioManager();
  auto aliveWidgets = [] {
    QStringList names;
    for (QWidget* w : QApplication::allWidgets())
      names << QString::fromLatin1(w->metaObject()->className()) + "/" + w->objectName();
    names.sort();
    return names;
  };
  QStringList afterFirst;
  for (int entry = 1; entry <= 3; ++entry) {
    SCOPED_TRACE(entry);
    if (entry > 1) {
      ChatroomInfo* room = enterRoomState();
      room->isInChatroom = false;
      room->roomId = "1234";
    }
    KAVChatRoomViewController* screen = open();
    // The host's sound plays: the player's position in it moves on. The panes show their pages.
    double heard = 0;
    ASSERT_TRUE(pump(
        [&] {
          QvMovieView* player = screen->videoPlayerView();
          if (!player || player->playedAudioPosition() <= 0) return false;
          if (heard == 0) heard = player->playedAudioPosition();
          return player->playedAudioPosition() >= heard + 0.3;
        },
        30000));
    ASSERT_TRUE(coretest::pagesReady(
        {coretest::paneToLoad("the public pane", screen->panes()->publicPane()),
         coretest::paneToLoad("the private pane", screen->panes()->privatePane())},
        [&] { clock.advance(20); }));
    EXPECT_TRUE(audio.playing());
    EXPECT_NE(audio.outputDeviceId(), 0u);
    EXPECT_EQ(mediatest::sdlPlaybackThreads(), 1);

    screen->didCloseRoom();
    EXPECT_FALSE(audio.playing());
    EXPECT_EQ(audio.outputDeviceId(), 0u);
    EXPECT_FALSE(audio.hasOutputBlock());
    EXPECT_EQ(mediatest::sdlPlaybackThreads(), 0);
    delete nav.data();
    testsupport::processEvents(300);
    if (entry == 1) afterFirst = aliveWidgets();
  }
  EXPECT_EQ(aliveWidgets(), afterFirst);
}

TEST_F(RoomScreen, ATapOnThePlayingVideoTogglesTheBarsOnce) {
  KAVChatRoomViewController* screen = open();
  ASSERT_TRUE(pump(
      [&] {
        return screen->videoPlayerView() && screen->videoPlayerView()->presentedPictures() > 3;
      },
      30000));
  // Where the user clicks: on whatever widget shows the picture there.
  auto tap = [&] {
    QWidget* window = screen->window();
    const QPoint at = screen->mapTo(window, QPoint(187, 120));
    QWidget* target = window->childAt(at);
    ASSERT_NE(target, nullptr);
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window, at));
    testsupport::processEvents();
  };
  const bool before = screen->titleBarShown();
  tap();
  EXPECT_NE(screen->titleBarShown(), before);
  tap();
  EXPECT_EQ(screen->titleBarShown(), before);
}

TEST(RoomPanels, TabsInputBarAndTitle) {
  using namespace RoomLayout;
  struct Row {
    int tag;
    bool input, floats;
    int redDot;
    bool inputRoom;
  } rows[] = {{0, true, true, 2, true},
              {1, true, false, 1, true},
              {2, false, false, 1, false},
              {3, false, false, 1, false}};
  for (const Row& r : rows) {
    const TabState s = tabState(r.tag);
    EXPECT_TRUE(s.known);
    EXPECT_EQ(s.inputBarShown, r.input) << r.tag;
    EXPECT_EQ(s.floatsShown, r.floats) << r.tag;
    EXPECT_EQ(s.isShowShakeRedDot, r.redDot) << r.tag;
    EXPECT_EQ(s.paneLeavesInputRoom, r.inputRoom) << r.tag;
  }
  EXPECT_TRUE(tabState(2).reloadsAudience);
  EXPECT_FALSE(tabState(3).resetsSecondPages);
  EXPECT_FALSE(tabState(4).known);
  const double W = 375, H = 647;
  struct Place {
    InputMode mode;
    double y, top, bottom;
  } places[] = {{InputMode::Rest, H - 44, 0, 0},
                {InputMode::Keyboard, H - 44 - 216, -(0.75 * W + 35), 216},
                {InputMode::Emotions, H - 140, -(0.75 * W + 35), 96}};
  for (const Place& p : places) {
    const InputPlacement got = inputPlacement(p.mode, 0.75 * W, H, 216);
    EXPECT_EQ(got.barY, p.y);
    EXPECT_EQ(got.contentTop, p.top);
    EXPECT_EQ(got.contentBottom, p.bottom);
  }
  // Host names cut by GB 18030 bytes.
  EXPECT_EQ(gb18030Length(U("主播a")), 5);
  EXPECT_EQ(titleName("abcdefghijklmno", 15), "abcdefghijklmno");
  EXPECT_EQ(titleName(U("一二三四五六七a"), 15), U("一二三四五六七a"));
  EXPECT_EQ(titleName(U("一二三四五六七八"), 15), U("一二三四五六七..."));
  EXPECT_EQ(titleName("abcdefghijklmnop", 15), "abcdefghijklmno...");
  EXPECT_EQ(titleName(U("一二三四五六七八九十一二三"), 26), U("一二三四五六七八九十一二三"));
  EXPECT_EQ(titleLimitForScreenLongerSide(736), 26);
  EXPECT_EQ(titleLimitForScreenLongerSide(667), 15);
}

}  // namespace
