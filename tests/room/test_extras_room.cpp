// The extras inside the room screen, end to end against the stand-in (API and room message
// server) and nginx-rtmp: the audience tab, gag and kick from the card announced by the server
// as seeds, the viewer muted by a gag of its own, and the room menu's shortcut.

#include <QShortcut>

#include "LiveRoomSuite.h"
#include "RoomTestSupport.h"
#include "media/RtmpTestServer.h"
#include "platform/NavigationController.h"
#include "room/ChatService.h"
#include "room/KAVChatRoomViewController.h"
#include "support/ManualClock.h"
#include "support/core/StandinFixture.h"

namespace {

using namespace roomtest;

class ExtrasInTheRoom : public LiveRoomSuite {
 protected:
  // Opens uid's card and presses one of its action buttons.
  void press(KAVChatRoomViewController* screen, qint64 uid, int tag) {
    screen->showPopView("", uid);
    ASSERT_TRUE(pump([&] { return screen->extras()->dialogShown(); }));
    screen->extras()->personCardView()->secondPageView()->buttonWithTag(tag)->click();
  }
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

  // The card's private-chat action (index 1) makes that user the chat input's current target.
  UserInfo azi;
  azi.userId = 30002;
  azi.nickName = U("阿紫");
  extras->tabSelectedForUser(azi, 1);
  ASSERT_TRUE(pump([&] { return screen->currentUserInfo().userId == 30002; }));
  const QList<RoomChatTarget> targets = screen->listUser();
  EXPECT_TRUE(std::any_of(targets.begin(), targets.end(),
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
