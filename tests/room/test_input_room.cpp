// The chat input inside the room screen, against the stand-in service and its room message
// server, with a second participant in the room: typed lines, a whisper, a horn and a fly
// screen reach the other participant; the horn comes back to the room as a banner.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "InputTestSupport.h"
#include "core/api/ServerConfig.h"
#include "core/model/GlobalData.h"
#include "platform/NavigationController.h"
#include "room/ChatService.h"
#include "room/input/ExtensionLabel.h"
#include "room/input/RoomChatInput.h"
#include "support/ManualClock.h"
#include "support/core/RoomParticipant.h"
#include "support/core/StandinFixture.h"

namespace {

using coretest::U;

class InputInRoom : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // No live stream here: the player finds nothing listening and the room stays without video.
    qputenv("KAVUNO_LIVE_STREAM",
            QString("rtmp://127.0.0.1:%1/live").arg(coretest::Standin::closedPort()).toUtf8());
    standin = new coretest::Standin;
    ASSERT_TRUE(standin->start());
  }
  static void TearDownTestSuite() {
    delete standin;
    qunsetenv("KAVUNO_LIVE_STREAM");
  }
  void SetUp() override {
    widgettest::useBuildResources();
    standin->reset();
    standin->control("room-lively", {{"on", false}});
    ServerConfig::setServiceBase(standin->base());
    coretest::signInViewer(roomtest::kViewer);
    GlobalData::sharedInstance()->setUserInfoHornMindViewShow(1);
    GlobalData::sharedInstance()->setUserInfoBeanNum(9000);
    ChatroomInfo* room = roomtest::enterRoomState();
    room->isInChatroom = false;
    room->roomId = "1234";
  }
  void TearDown() override {
    if (nav) delete nav.data();
    if (ChatService* s = ChatService::existingInstance()) s->close();
    testsupport::processEvents();
  }
  bool pump(const std::function<bool()>& cond, int boundMs = 20000) {
    return clock.runUntil(
        [&] {
          other.poll();
          return cond();
        },
        boundMs);
  }

  static inline coretest::Standin* standin = nullptr;
  coretest::ScreenState state;
  testsupport::ManualClock clock;
  QPointer<platform::NavigationController> nav;
  coretest::RoomParticipant other;
};

TEST_F(InputInRoom, TypedLinesHornAndFlyScreenReachTheOtherParticipant) {
  nav = new platform::NavigationController(new platform::ViewController);
  nav->resize(375, 667);
  nav->show();
  auto* screen = new KAVChatRoomViewController;
  nav->pushViewController(screen, false);
  ASSERT_TRUE(pump([&] {
    return ChatService::existingInstance() && ChatService::existingInstance()->isChatConnect();
  }));
  ChatroomInfo* room = ChatroomInfo::sharedInstance();
  room->richLevel = 9;
  ASSERT_TRUE(other.connect(room->messageFmsUrl + "/1234", "10003", "1234", "20001"));
  RoomChatInput* input = screen->chatInput();
  ASSERT_TRUE(input);
  FacePanel* bar = input->facePanel();
  EXPECT_EQ(bar->btnChat()->text(), U("所有人"));

  // A public line typed in the bar and sent with its button.
  bar->iTextfieldChat()->setText(U("晚上好`欢迎"));
  input->setChatSomeControls(111);
  bar->ibtnSendChat()->click();
  ASSERT_TRUE(pump([&] { return !other.seedsWith(U("晚上好`欢迎")).isEmpty(); }));
  QVariantMap seed = other.seedsWith(U("晚上好`欢迎")).first();
  EXPECT_EQ(seed.value("type").toInt(), 2);
  EXPECT_EQ(seed.value("fi").toLongLong(), roomtest::kViewer);
  EXPECT_EQ(seed.value("ti").toLongLong(), -1);
  EXPECT_TRUE(bar->iTextfieldChat()->text().isEmpty());
  // It comes back to the viewer's own public pane.
  KAVChatPaneBase* pub = screen->panes()->publicPane();
  ASSERT_TRUE(
      pump([&] { return roomtest::paneTexts(pub).join("\n").contains(U("你说：晚上好")); }));

  // A whisper to the host chosen from the card: a whisper seed addressed to the host.
  input->didClickPrivateChatBtn({roomtest::kHost, U("主播甜甜")});
  EXPECT_EQ(screen->currentTabIndex(), 1);
  bar->iTextfieldChat()->setText(U("悄悄话"));
  input->didClickSendChatText();
  ASSERT_TRUE(pump([&] { return !other.seedsWith(U("悄悄话")).isEmpty(); }));
  seed = other.seedsWith(U("悄悄话")).first();
  EXPECT_EQ(seed.value("type").toInt(), 3);
  EXPECT_EQ(seed.value("ti").toLongLong(), roomtest::kHost);
  input->facePanelCancelBtnClicked();
  EXPECT_EQ(screen->currentTabIndex(), 0);

  // A horn: bought, broadcast, and shown in this room's banner.
  const double beans =
      Value::doubleValue(GlobalData::sharedInstance()->getUserInfo().value("beanNum"));
  ASSERT_GE(beans, 4000 + 1600);
  input->ibtnSendLaba();
  input->hornFacelPanel()->hornTextField()->setText(U("全站喇叭测试`赞"));
  input->hornSendChatBtnClicked();
  ASSERT_TRUE(pump([&] { return !other.seedsWith(U("全站喇叭测试")).isEmpty(); }));
  EXPECT_EQ(other.seedsWith(U("全站喇叭测试")).first().value("code").toInt(), 50);
  ASSERT_TRUE(pump([&] { return screen->hornShown(); }));
  EXPECT_EQ(input->hornBanner()->content(), U("全站喇叭测试`赞"));
  // The purchase's reply and the relayed horn come on different connections, in either order.
  EXPECT_TRUE(pump([&] {
    return Value::doubleValue(GlobalData::sharedInstance()->getUserInfo().value("beanNum")) ==
           beans - 4000;
  }));
  testsupport::processEvents(100);
  testsupport::renderToPng(nav, "room/input_in_room.png");
  input->hornListViewTap();

  // A fly screen, confirmed in the reminder: relayed to the room.
  bar->iTextfieldChat()->setText(U("飞屏来了"));
  input->ibtnFlyPingClicked();
  ASSERT_TRUE(input->dialogView());
  input->remindViewButtonsClicked(1);
  ASSERT_TRUE(pump([&] { return !other.seedsWith(U("飞屏来了")).isEmpty(); }));
  seed = other.seedsWith(U("飞屏来了")).first();
  EXPECT_EQ(seed.value("type").toInt(), 4);
  EXPECT_EQ(seed.value("act").toInt(), 1);

  // A fly-screen line crossing the video (incoming fly screens are queued by the gift-message
  // translator), then the bar with its emotions open.
  platform::setAnimationsInstant(false);
  // The viewer's own fly screen comes back from the room too; whenever it comes, the line
  // added here flies after it.
  ExtensionLabel* layer = input->flyScreen();
  auto layerTexts = [&] {
    QStringList texts = layer->queue();
    for (QLabel* label : layer->flyingLabels()) texts << label->text();
    return texts;
  };
  ASSERT_TRUE(pump([&] { return !layerTexts().filter(U("飞屏来了")).isEmpty(); }));
  layer->addMsg(U("小鱼儿说:飞屏来了"));
  auto flying = [&](const QString& text) {
    for (QLabel* label : layer->flyingLabels())
      if (label->text() == text) return true;
    return false;
  };
  ASSERT_TRUE(pump([&] { return flying(U("小鱼儿说:飞屏来了")); }));
  clock.advance(3000);
  testsupport::processEvents(100);
  testsupport::renderToPng(nav, "room/input_in_room_fly.png");
  screen->didClickFaceButton();
  testsupport::processEvents(100);
  testsupport::renderToPng(nav, "room/input_in_room_emotions.png");
  screen->didTapPubViewOrPrivateToHidden();

  // Leaving stops the fly screen's timer with the room.
  QPointer<ExtensionLabel> fly = input->flyScreen();
  ASSERT_TRUE(fly);
  EXPECT_TRUE(fly->timerRunning());
  screen->didCloseRoom();
  if (fly) {
    EXPECT_FALSE(fly->timerRunning());
  }
}

}  // namespace
