// The exchange panel against the stand-in: opened over the fruit room, the stock and balance
// from the API, manual exchanges, an automatic exchange while a gift is chosen, prizes added
// to the stock, and the counts that are refused.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "FruitRoomFixture.h"
#include "core/AppLinks.h"
#include "core/model/GlobalData.h"
#include "fruit/FruitPanel.h"
#include "fruit/Notifications.h"
#include "platform/ImageView.h"
#include "platform/NotificationCenter.h"
#include "room/extras/KAVAudienceViewController.h"

using namespace fruittest;

namespace {

class FruitExchange : public FruitRoom {
 protected:
  // Opens the room with a stock of gift 1110 and shows the panel as its openers do.
  FruitPanel* openPanel(int stock) {
    standin->control("fruit-user", {{"uid", 10001}, {"beans", 8800},
                                    {"stock", QVariantMap{{"1110", stock}}}});
    pin({{"status", 4}, {"remaining", 20}});
    open();
    EXPECT_TRUE(waitRequests(300, 1));
    platform::NotificationCenter::defaultCenter().post(FruitNotifications::kOpenExchange);
    FruitPanel* panel = fruit->fruitPanel();
    EXPECT_TRUE(panel && panel->isVisible() && panel->isShow);
    EXPECT_TRUE(testsupport::runUntil([&] { return panel->arrayGiftStore().size() == 1; }, 10000));
    return panel;
  }
  void choose(FruitPanel* panel) {
    QTest::mouseClick(panel->pageStore()->cellAt(0, 0), Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_TRUE(panel->selectGiftInfo());
  }
  void type(FruitPanel* panel, const QString& text) {
    panel->tfFruitNum->clear();
    QTest::keyClicks(panel->tfFruitNum, text);
  }
  QVariantList exchanges() { return fruitRequests(304); }
};

TEST_F(FruitExchange, ExchangingOneOfThreeKeepsTheChoiceAndFollowsTheServersBalance) {
  FruitPanel* panel = openPanel(3);
  EXPECT_EQ(panel->lblMyGoldBean->text(), "8800");
  choose(panel);
  EXPECT_TRUE(panel->pageStore()->cellAt(0, 0)->ivGIftSelect->isVisible());
  type(panel, "1");
  QTest::mouseClick(panel->btnSend, Qt::LeftButton);
  ASSERT_TRUE(waitRequests(304, 1));
  const QVariantMap q = exchanges()[0].toMap().value("query").toMap();
  EXPECT_EQ(q.value("giftId"), "1110");
  EXPECT_EQ(q.value("nums"), "1");
  EXPECT_EQ(q.value("hostId"), "9002");
  EXPECT_EQ(q.value("callback"), "mobile");
  ASSERT_TRUE(testsupport::runUntil([&] { return panel->lblMyGoldBean->text() == "9800"; }, 10000));
  EXPECT_TRUE(state.messages.toastTexts().contains(U("兑换成功")));
  ASSERT_TRUE(panel->selectGiftInfo());
  EXPECT_EQ(panel->selectGiftInfo()->storeNum, 2);
  EXPECT_EQ(panel->pageStore()->cellAt(0, 0)->lblGiftPrice->text(), "x2");
  // The new balance reached the room's label and the login record.
  EXPECT_EQ(fruit->balanceLabel()->text(), U("金豆: 9800"));
  EXPECT_EQ(Value::longLongValue(GlobalData::sharedInstance()->getUserInfo().value("beanNum")), 9800);
  testsupport::renderToPng(window.get(), "fruit_exchange.png");

  // The last two: the choice is dropped and the fetched stock has no such gift any more.
  type(panel, "2");
  QTest::mouseClick(panel->btnSend, Qt::LeftButton);
  ASSERT_TRUE(testsupport::runUntil([&] { return panel->arrayGiftStore().isEmpty(); }, 10000));
  EXPECT_FALSE(panel->selectGiftInfo());
  EXPECT_EQ(panel->lblMyGoldBean->text(), "11800");
}

TEST_F(FruitExchange, AnAutomaticExchangeNeverChangesTheChosenGift) {
  FruitPanel* panel = openPanel(3);
  choose(panel);
  // A prize of the same gift arrives and is exchanged at once (the server holds 3 + 2).
  standin->control("fruit-user", {{"uid", 10001}, {"stock", QVariantMap{{"1110", 5}}}});
  panel->autoExchangeGift(1110, 2);
  ASSERT_TRUE(waitRequests(304, 1));
  ASSERT_TRUE(testsupport::runUntil(
      [&] { return state.messages.toastTexts().contains(U("兑换成功")); }, 10000));
  settle();
  EXPECT_EQ(panel->selectGiftInfo()->storeNum, 3);
  EXPECT_EQ(panel->arrayGiftStore().size(), 1);
  // A manual exchange afterwards counts its own number.
  type(panel, "1");
  QTest::mouseClick(panel->btnSend, Qt::LeftButton);
  ASSERT_TRUE(waitRequests(304, 2));
  ASSERT_TRUE(testsupport::runUntil([&] { return panel->selectGiftInfo()->storeNum == 2; }, 10000));
}

TEST_F(FruitExchange, CountsThatCannotBeExchangedAreRefused) {
  FruitPanel* panel = openPanel(3);
  QTest::mouseClick(panel->btnSend, Qt::LeftButton);
  EXPECT_EQ(state.messages.toastTexts().value(0), U("请点击礼物选中后，再赠送。"));
  choose(panel);
  struct Case {
    const char* typed;
    const char* field;  // what the field holds: digits only
  };
  const Case cases[] = {{"", ""}, {"0", "0"}, {"abc", ""}, {"-1", "1"}, {"1.5", "15"}};
  for (const Case& c : cases) {
    state.messages.clear();
    type(panel, U(c.typed));
    EXPECT_EQ(panel->tfFruitNum->text(), U(c.field)) << c.typed;
    if (QString(c.field).toInt() >= 1) continue;  // a valid count, not this test's business
    QTest::mouseClick(panel->btnSend, Qt::LeftButton);
    EXPECT_EQ(state.messages.toastTexts(), QStringList{U("请输入兑换数量。")}) << c.typed;
  }
  settle();
  EXPECT_TRUE(exchanges().isEmpty());
  // More than the stock holds is the server's to refuse, not the panel's.
  state.messages.clear();
  type(panel, "4");
  QTest::mouseClick(panel->btnSend, Qt::LeftButton);
  ASSERT_TRUE(waitRequests(304, 1));
  EXPECT_EQ(exchanges()[0].toMap().value("query").toMap().value("nums"), "4");
  settle();
  EXPECT_FALSE(state.messages.toastTexts().contains(U("请输入兑换数量。")));
}

// The panel is above the bet board, which raises itself when betting opens; the merchant's
// label beside the gift box opens the panel as the box does.
TEST_F(FruitExchange, ThePanelStaysAboveTheBoardAndTheLabelOpensItToo) {
  FruitPanel* panel = openPanel(3);
  ASSERT_TRUE(testsupport::runUntil([&] { return !fruit->countDownText().isEmpty(); }, 10000));
  clock.advance(21000);  // betting opens: the board shows and raises itself
  ASSERT_EQ(fruit->game()->currentStatus(), FruitGame::kBetting);
  QWidget* above = fruit->childAt(panel->geometry().center());
  EXPECT_TRUE(above == panel || panel->isAncestorOf(above))
      << (above ? above->objectName().toStdString() : "nothing");
  fruit->hideExchangePanel();
  fruit->didRoomClickTabButtonAction(2);
  testsupport::processEvents();
  QWidget* header = fruit->audiencePane()->headerView();
  auto* label = header->findChild<QLabel*>("merchantExchangeLabel");
  ASSERT_TRUE(label && label->isVisible());
  const QPoint at = label->mapTo(header, label->rect().center());
  QWidget* hit = header->childAt(at);
  ASSERT_TRUE(hit);
  QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(header, at));
  EXPECT_TRUE(panel->isShow);
}

TEST_F(FruitExchange, PrizesKeptInTheStockShowAtOnce) {
  FruitPanel* panel = openPanel(3);
  panel->autoUpdateGift(1110, 10);
  EXPECT_EQ(panel->arrayGiftStore()[0]->storeNum, 13);
  panel->autoUpdateGift(1808, 10);
  ASSERT_EQ(panel->arrayGiftStore().size(), 2);
  EXPECT_EQ(panel->arrayGiftStore()[1]->id, 1808);
  EXPECT_EQ(panel->arrayGiftStore()[1]->price, 500);
  EXPECT_EQ(panel->arrayGiftStore()[1]->storeNum, 10);
  EXPECT_TRUE(panel->pageStore()->cellAt(0, 1)->isVisible() ||
              panel->pageStore()->cellAt(0, 2)->isVisible());
  EXPECT_TRUE(exchanges().isEmpty());
}

TEST_F(FruitExchange, CloseHidesThePanelAndRechargeOpensRecharge) {
  QList<platform::ViewController*> opened;
  AppLinks::table().openRecharge = [&](platform::ViewController* from) { opened << from; };
  FruitPanel* panel = openPanel(1);
  QTest::mouseClick(panel->btnCharge, Qt::LeftButton);
  EXPECT_EQ(opened.size(), 1);
  QTest::mouseClick(panel->btnClose, Qt::LeftButton);
  EXPECT_FALSE(panel->isShow);
  EXPECT_FALSE(panel->isVisible());
}

TEST_F(FruitExchange, StockRepliesThatCannotBeReadLeaveThePanelWhole) {
  const char* bodies[] = {"not json", R"({"code":200})", R"({"code":200,"data":{"gifts":"x"}})",
                          R"({"code":200,"data":{"gifts":[1,"a",null],"virtualCurrency":"7"}})",
                          R"({"code":500,"message":"忙"})", ""};
  for (const char* body : bodies) {
    standin->fault({{"acid", 1100}, {"times", 1}, {"body", U(body)}});
    pin({{"status", 4}, {"remaining", 20}});
    open();
    ASSERT_TRUE(testsupport::runUntil([&] { return standin->requests(1100).size() == 1; }, 10000));
    settle();
    FruitPanel* panel = fruit->fruitPanel();
    ASSERT_TRUE(panel) << body;
    EXPECT_TRUE(panel->arrayGiftStore().isEmpty()) << body;
    EXPECT_FALSE(panel->lblMyGoldBean->text().isEmpty()) << body;
    fruit->didCloseRoom();
    window.reset();
    standin->reset();
    ChatroomInfo::sharedInstance()->clearData();
  }
}

}  // namespace
