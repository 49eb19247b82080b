// The honour tab in a live room (stand-in message server, nginx-rtmp stream): the page shows as
// the fourth tab, "秀一把" sends the line as the viewer's public chat and brings the public tab
// back, a fan's row opens the room's user card, and the menu opens the room's fans ranking.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QUrl>

#include "../room/LiveRoomSuite.h"
#include "core/AppLinks.h"
#include "ranking/HonorViewController.h"
#include "ranking/KAVFansRankViewController.h"
#include "ranking/RankingLinks.h"
#include "room/extras/RoomExtras.h"

namespace {

using namespace roomtest;

class HonourInRoom : public LiveRoomSuite {
 protected:
  QPushButton* tab(KAVChatRoomViewController* room, const char* title) {
    for (QPushButton* b : room->findChildren<QPushButton*>())
      if (b->text() == QString::fromUtf8(title)) return b;
    return nullptr;
  }
  QVariantList sent(int acid) {
    QVariantList out;
    for (const QVariant& r : standin->requests(acid)) out.append(coretest::Standin::dataOf(r));
    return out;
  }
};

TEST_F(HonourInRoom, ShowLineGoesToPublicChatAndNamesOpenTheCard) {
  RankingLinks::install(AppLinks::table());
  ChatroomInfo::sharedInstance()->hostId = 20001;
  KAVChatRoomViewController* room = open();
  ASSERT_TRUE(pump([&] {
    return ChatService::existingInstance() && ChatService::existingInstance()->isChatConnect() &&
           ChatroomInfo::sharedInstance()->isInChatroom;
  }));
  QPushButton* honour = tab(room, "荣誉");
  ASSERT_NE(honour, nullptr);
  QTest::mouseClick(honour, Qt::LeftButton);
  auto* page = room->findChild<HonorViewController*>();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(pump([&] { return page->honorPageInfo().dayRankModelArr.size() == 10; }));
  EXPECT_TRUE(page->isVisible());
  EXPECT_TRUE(tab(room, "荣誉")->isChecked());

  // "秀一把": the line reaches the message server as public chat, the public tab is back.
  KAVHonorFloatView* bubble = page->honorFloatView();
  ASSERT_TRUE(bubble->isVisible());
  const QString line = bubble->currontTemplate();
  ASSERT_FALSE(line.isEmpty());
  QTest::mouseClick(bubble->showBtn(), Qt::LeftButton);
  // The message as sent: a JSON text whose "msg" is percent-encoded.
  ASSERT_TRUE(pump([&] {
    for (const QVariant& e : events("call")) {
      const QVariantMap call = e.toMap();
      if (call.value("method") != "sendMsg") continue;
      const QVariantMap msg = Value::fromJson(call.value("args").toList().value(0).toString().toUtf8()).toMap();
      if (QUrl::fromPercentEncoding(msg.value("msg").toString().toUtf8()).startsWith(line)) return true;
    }
    return false;
  }));
  EXPECT_TRUE(tab(room, "公聊")->isChecked());
  EXPECT_FALSE(page->isVisible());

  // A fan's row opens the room's user card of that fan.
  QTest::mouseClick(honour, Qt::LeftButton);
  ASSERT_TRUE(pump([&] { return page->isVisible(); }));
  const KAVHonorRankInfo fan = page->honorPageInfo().hourRankModelArr.value(1);
  platform::ListView* list = page->honorTableView();
  list->scrollToRow({1, 1});
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                    page->rowRect(1, 1).center() - QPoint(0, list->verticalScrollBar()->value()));
  ASSERT_TRUE(pump([&] { return room->extras()->dialogShown(); }));
  ASSERT_FALSE(sent(2185).isEmpty());
  EXPECT_EQ(Value::longLongValue(sent(2185).last().toMap().value("userId")), fan.userId);
  room->extras()->closeDialogView();

  // The menu's fans ranking of this room.
  room->extras()->tabSelectedForUser(std::nullopt, 7);
  ASSERT_TRUE(pump([&] { return qobject_cast<KAVFansRankViewController*>(nav->topViewController()); }));
  EXPECT_EQ(qobject_cast<KAVFansRankViewController*>(nav->topViewController())->roomId(), "1234");
}

}  // namespace
