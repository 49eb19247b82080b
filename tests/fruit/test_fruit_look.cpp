// The fruit room's social side rendered for a person to look at (build/test-output/fruit/):
// the public and private chat, the audience tab with the merchant, a user card and the seal
// panel. The checks only make sure each screen was there to be drawn.

#include <QPushButton>

#include "FruitRoomFixture.h"
#include "core/model/HixHelper.h"
#include "room/KAVChatPanes.h"
#include "room/extras/KAVAudienceViewController.h"
#include "room/extras/RoomExtras.h"

using namespace fruittest;

namespace {

QString enc(const QString& s) { return HixHelper::urlEncode(s).value_or(QString()); }

class FruitLook : public FruitRoom {};

TEST_F(FruitLook, ChatAudienceCardAndSeals) {
  standin->control("room-lively", {{"on", false}});
  pin({{"status", 4}, {"remaining", 20}});
  open();
  window->resize(375, 667);
  ASSERT_TRUE(waitRequests(300, 1));
  ASSERT_TRUE(panesReady());
  auto send = [&](const QVariantMap& s) { fruit->recvSeed(QString::fromUtf8(Value::toJson(s))); };
  send({{"code", 0}, {"type", 9}, {"msg", enc(U("本轮开出苹果"))}});
  send({{"code", 0}, {"type", 2}, {"act", 0}, {"fi", 30001}, {"fn", U("星河")},
        {"msg", enc(U("这把押香蕉`赞"))}});
  send({{"code", 0}, {"type", 2}, {"act", 1}, {"fi", 30002}, {"fn", U("阿紫")}, {"ti", 10001},
        {"tn", U("小鱼儿")}, {"msg", enc(U("一起押苹果吧"))}});
  send({{"code", 0}, {"type", 3}, {"act", 0}, {"fi", 30003}, {"fn", U("木木")}, {"ti", 10001},
        {"msg", enc(U("悄悄告诉你，下一把是幸运轮"))}});
  send({{"code", 0}, {"type", 10}, {"msg",
        enc("{'userId': 30001, 'nickname': '\\u661f\\u6cb3', 'gifts': [{'giftId': 1110, "
            "'nums': 5, 'giftName': '\\u82f9\\u679c\\u793c\\u76d2'}]}")}});
  send({{"code", 3}, {"act", 0}, {"fi", 9002}, {"fn", U("云游商人")}, {"ti", 30004},
        {"tn", U("大熊")}});
  clock.runPending();
  settle();
  settle();
  testsupport::renderToPng(window.get(), "fruit/chat_public.png");
  // A tap where the tab shows reaches the tab (nothing lies over the tab bar).
  for (int i = 0; i < 3; ++i) {
    QWidget* at = fruit->childAt(fruit->tabButton(i)->mapTo(fruit, QPoint(20, 10)));
    EXPECT_EQ(at, fruit->tabButton(i)) << (at ? at->metaObject()->className() : "nothing") << " "
                                       << (at ? qPrintable(at->objectName()) : "");
  }
  fruit->didRoomClickTabButtonAction(1);
  settle();
  testsupport::renderToPng(window.get(), "fruit/chat_private.png");
  fruit->didRoomClickTabButtonAction(2);
  KAVAudienceViewController* list = fruit->audiencePane();
  ASSERT_TRUE(testsupport::runUntil([&] { return list->rows().size() == 30; }, 10000));
  settle();
  testsupport::renderToPng(window.get(), "fruit/audience.png");
  list->didSelectRow(2);
  ASSERT_TRUE(testsupport::runUntil([&] { return fruit->extras()->dialogShown(); }, 10000));
  settle();
  testsupport::renderToPng(window.get(), "fruit/card.png");
  fruit->extras()->personCardView()->secondPageView()->buttonWithTag(101)->click();
  settle();
  EXPECT_TRUE(fruit->extras()->dialogShown());
  testsupport::renderToPng(window.get(), "fruit/seal_panel.png");
  fruit->extras()->closeDialogView();
}

}  // namespace
