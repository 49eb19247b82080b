// The extras inside the room screen, end to end against the stand-in (API and room message
// server) and nginx-rtmp: the audience tab, gag and kick from the card announced by the server
// as seeds, the viewer muted by a gag of its own, and the room menu's shortcut.

#include <QShortcut>

#include "RoomTestSupport.h"
#include "media/RtmpTestServer.h"
#include "platform/NavigationController.h"
#include "room/ChatService.h"
#include "room/KAVChatRoomViewController.h"
#include "support/ManualClock.h"
#include "support/core/StandinFixture.h"

namespace {

using namespace roomtest;

class ExtrasInTheRoom : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    nginx = new testpeer::RtmpTestServer;
    testpeer::RtmpTestServer::Options options;
    options.applications = {{"live/1234"}};
    ASSERT_TRUE(nginx->start(options));
    publisher = new testpeer::RtmpPublisher;
    ASSERT_TRUE(publisher->start(nginx->baseUrl() + "/live/1234/0"));
    ASSERT_TRUE(nginx->waitForPublish("0"));
    qputenv("KAVUNO_LIVE_STREAM", (nginx->baseUrl() + "/live").toUtf8());
    standin = new coretest::Standin;
    ASSERT_TRUE(standin->start());
  }
  static void TearDownTestSuite() {
    delete standin;
    delete publisher;
    delete nginx;
  }
  void SetUp() override {
    widgettest::useBuildResources();
    standin->reset();
    standin->control("room-lively", {{"on", false}});
    ServerConfig::setServiceBase(standin->base());
    coretest::signInViewer(kViewer);
    ChatroomInfo* room = enterRoomState();
    room->isInChatroom = false;
    room->roomId = "1234";
  }
  void TearDown() override {
    if (nav) {
      delete nav.data();
      testsupport::processEvents();
    }
    if (ChatService* s = ChatService::existingInstance()) s->close();
    testsupport::processEvents();
  }
  bool pump(const std::function<bool()>& cond, int boundMs = 20000) {
    return testsupport::runUntil(
        [&] {
          clock.advance(20);
          return cond();
        },
        boundMs);
  }
  KAVChatRoomViewController* open() {
    auto* root = new platform::ViewController;
    nav = new platform::NavigationController(root);
    nav->resize(375, 667);
    nav->show();
    auto* screen = new KAVChatRoomViewController;
    nav->pushViewController(screen, false);
    return screen;
  }
  // Opens uid's card and presses one of its action buttons.
  void press(KAVChatRoomViewController* screen, qint64 uid, int tag) {
    screen->showPopView("", uid);
    ASSERT_TRUE(pump([&] { return screen->extras()->dialogShown(); }));
    screen->extras()->personCardView()->secondPageView()->buttonWithTag(tag)->click();
  }

  static inline testpeer::RtmpTestServer* nginx = nullptr;
  static inline testpeer::RtmpPublisher* publisher = nullptr;
  static inline coretest::Standin* standin = nullptr;
  coretest::ScreenState state;
  testsupport::ManualClock clock;
  QPointer<platform::NavigationController> nav;
};

TEST_F(ExtrasInTheRoom, GagAndKickReachTheRoom) {
  KAVChatRoomViewController* screen = open();
  ASSERT_TRUE(pump([&] {
    return ChatService::existingInstance() && ChatService::existingInstance()->isChatConnect();
  }));
  RoomExtras* extras = screen->extras();
  ASSERT_TRUE(extras);
  KAVAudienceViewController* audience = extras->audience();
  ASSERT_TRUE(pump([&] { return audience->rows().size() == 30; }));
  screen->didRoomClickTabButtonAction(2);
  EXPECT_TRUE(audience->isVisible());
  const QList<QPushButton*> buttons = screen->findChildren<QPushButton*>();
  EXPECT_TRUE(std::any_of(buttons.begin(), buttons.end(),
                          [](QPushButton* b) { return b->text() == U("观众(70)"); }));
  screen->showTitleBar();
  testsupport::runUntil([] { return false; }, 500);  // pictures arrive
  testsupport::renderToPng(nav, "room/extras_in_the_room.png");
  // The guard bar's title and guards came with the entry.
  ASSERT_TRUE(pump([&] { return extras->arrayGuard().size() == 6; }));
  EXPECT_EQ(extras->guardBar()->lblHostName->text(), U("主播甜甜的守护"));

  KAVChatPaneBase* pub = screen->panes()->publicPane();
  press(screen, 30002, 105);  // gag
  ASSERT_TRUE(pump([&] { return paneTexts(pub).join("\n").contains(U("禁言5分钟")); }));
  EXPECT_TRUE(paneTexts(pub).join("\n").contains(U("阿紫")));
  EXPECT_FALSE(ChatroomInfo::sharedInstance()->isShutup);  // somebody else
  EXPECT_TRUE(pump([&] { return state.messages.toastTexts().contains(U("禁言成功")); }));

  auto listed = [&](qint64 uid) {
    for (const UserInfo& u : audience->rows())
      if (u.userId == uid) return true;
    return false;
  };
  EXPECT_TRUE(listed(30003));
  press(screen, 30003, 106);  // kick: the list reloads without the user
  ASSERT_TRUE(pump([&] { return state.messages.toastTexts().contains(U("踢人成功")); }));
  ASSERT_TRUE(pump([&] { return !listed(30003) && audience->rows().size() == 30; }));
  ASSERT_TRUE(pump([&] { return paneTexts(pub).join("\n").contains(U("踢出房间一小时")); }));

  // The card's private-chat action makes that user the chat input's current target.
  press(screen, 30002, 103);
  ASSERT_TRUE(pump([&] { return screen->currentUserInfo().userId == 30002; }));
  EXPECT_TRUE(std::any_of(screen->listUser().begin(), screen->listUser().end(),
                          [](const RoomChatTarget& t) { return t.userId == 30002; }));

  // The host gags the viewer: the room mutes the viewer.
  standin->control("room-moderate", {{"roomId", "1234"}, {"uid", kViewer}});
  ASSERT_TRUE(pump([&] { return ChatroomInfo::sharedInstance()->isShutup; }));

  // The room menu: its button and its shortcut.
  QShortcut* shortcut = screen->findChild<QShortcut*>();
  ASSERT_TRUE(shortcut);
  emit shortcut->activated();
  ASSERT_TRUE(extras->shakeMoreView());
  EXPECT_TRUE(extras->shakeMoreView()->isShakeViewShow());
  extras->shakeButton()->click();
  EXPECT_FALSE(extras->shakeMoreView()->isShakeViewShow());
}

}  // namespace
