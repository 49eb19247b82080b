// Bets and the balance in the fruit room against the stand-in's fruit server: each fruit's tag,
// the refusals reported against their fruit, the status line's pace on the manual clock, the
// largest stake's VIP rule, the one-key repeat and the insufficient-balance alert.

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUrlQuery>

#include "FruitRoomFixture.h"
#include "core/AppLinks.h"
#include "core/model/GlobalData.h"
#include "room/input/FacePanel.h"
#include "room/input/RoomChatInput.h"

using namespace fruittest;

namespace {

class FruitBets : public FruitRoom {
 protected:
  // Opens the room in the betting stage of a pinned round.
  void openBetting(QVariantMap extra = {}) {
    QVariantMap args{{"status", 1}, {"remaining", 15}, {"waiting", 3}, {"cells", QVariantList{10}}};
    for (auto it = extra.begin(); it != extra.end(); ++it) args[it.key()] = it.value();
    pin(args);
    open();
    ASSERT_TRUE(waitRequests(300, 1));
    ASSERT_TRUE(testsupport::runUntil([&] { return fruit->betView()->isVisible(); }, 10000));
  }
  void bet(int fruitId, int stake) {
    QTest::mouseClick(fruit->fruitButton(fruitId), Qt::LeftButton);
    QTest::mouseClick(fruit->stakeButton(stake), Qt::LeftButton);
  }
  QVariantMap betQuery(int i) { return fruitRequests(301).value(i).toMap().value("query").toMap(); }
  QString status() const { return fruit->betStatusLabel()->text(); }
};

TEST_F(FruitBets, EachFruitBetsUnderItsOwnTagAndTheBalanceFollowsTheServer) {
  standin->control("fruit-user", {{"uid", 10001}, {"beans", 50000}});
  openBetting();
  EXPECT_EQ(fruit->selectFruitId(), 1);
  EXPECT_FALSE(fruit->oneKeyButton()->isVisible());
  struct Case {
    int fruit;
    int stake;
    const char* coin;
    const char* label;
    const char* name;
  };
  const Case cases[] = {{1, 0, "1000", "1千", "苹果"},   {2, 1, "5000", "5千", "葡萄"},
                        {3, 2, "10000", "1万", "橘子"},  {4, 0, "1000", "1千", "草莓"},
                        {5, 1, "5000", "5千", "菠萝"},   {6, 2, "10000", "1万", "香蕉"}};
  qint64 beans = 50000;
  int sent = 0;
  for (const Case& c : cases) {
    bet(c.fruit, c.stake);
    ++sent;
    ASSERT_TRUE(waitRequests(301, sent)) << c.name;
    const QVariantMap q = betQuery(sent - 1);
    EXPECT_EQ(q.value("fruitId"), QString::number(c.fruit)) << c.name;
    EXPECT_EQ(q.value("coin"), c.coin) << c.name;
    EXPECT_EQ(q.value("coinType"), "1");
    EXPECT_EQ(q.value("serialId"), "1");
    beans -= QString(c.coin).toLongLong();
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return fruit->balanceLabel()->text().endsWith(QString::number(beans)); }, 10000))
        << c.name << qPrintable(fruit->balanceLabel()->text());
    EXPECT_EQ(fruit->betLabel(c.fruit)->text(), U(c.label)) << c.name;
    EXPECT_EQ(status(), U(c.name) + U(" 押注成功"));
    // Every status stands 0.5 s, the last is cleared 0.5 s after it is dropped.
    clock.advance(1000);
    EXPECT_EQ(status(), "");
  }
  // The balance reached the login record and the room state.
  EXPECT_EQ(Value::longLongValue(GlobalData::sharedInstance()->getUserInfo().value("beanNum")), beans);
  EXPECT_EQ(Value::longLongValue(ChatroomInfo::sharedInstance()->amount), beans);
  EXPECT_EQ(standin->requests(1033).size(), 6);
  testsupport::renderToPng(window.get(), "fruit_betting.png");
}

TEST_F(FruitBets, RefusalsAreAnnouncedAgainstTheirFruitAndChangeNothing) {
  struct Case {
    const char* body;  // the 301 reply ("" for a blank one)
    int fruit;
    const char* line;  // "" when the line stays as it was
    bool red;
    const char* alert;  // the alert's message, when one shows
  };
  const Case cases[] = {
      {R"({"result":-14,"msg":"ERROR","data":{}})", 6, "香蕉 已押注，请勿重复押注！", true, ""},
      {R"({"result":-7,"msg":"ERROR","data":{}})", 2, "葡萄 押注失败，当前不是押注环节！", true, ""},
      {"", 3, "橘子 押注失败，网速不给力！", true, ""},
      {R"({"result":-8,"msg":"ERROR","data":{}})", 4, "", false, "你的余额不足，是否现在充值？"},
      {R"({"result":-12,"msg":"ERROR","data":{}})", 5, "", false, "敬请期待新版本"},
      {R"({"result":-3,"msg":"ERROR","data":{}})", 1, "", false, ""},
      {R"({"result":"one","data":[]})", 1, "", false, ""},
      // A result as decimal text is that integer; a text that is no integer is no result.
      {R"({"result":" -7","msg":"ERROR","data":{}})", 2, "葡萄 押注失败，当前不是押注环节！", true, ""},
      {R"({"result":"-7x","msg":"ERROR","data":{}})", 2, "", false, ""},
      {"<html>busy</html>", 2, "", false, "网速不给力"},
  };
  openBetting();
  const QString balance = fruit->balanceLabel()->text();
  for (const Case& c : cases) {
    state.messages.clear();
    standin->control("fruit-fault", {{"op", 301}, {"times", 1}, {"body", U(c.body)}});
    const int before = fruitRequests(301).size();
    bet(c.fruit, 0);
    ASSERT_TRUE(waitRequests(301, before + 1)) << c.body;
    EXPECT_EQ(betQuery(before).value("fruitId"), QString::number(c.fruit)) << c.body;
    settle();
    EXPECT_EQ(status(), U(c.line)) << c.body;
    if (c.red) { EXPECT_TRUE(fruit->betStatusLabel()->styleSheet().contains("red")) << c.body; }
    QStringList alerts;
    for (const auto& e : state.messages.eventsOf(RecordingUserMessages::Kind::Alert)) alerts << e.text;
    EXPECT_EQ(alerts, *c.alert ? QStringList{U(c.alert)} : QStringList{}) << c.body;
    for (int i = 0; i < alerts.size(); ++i) state.messages.tapAlertButton(i, 0);
    if (fruit->isViewFinishing()) {
      // "敬请期待新版本" leaves; come back for the next case.
      window.reset();
      openBetting();
    }
    for (int f = 1; f <= 6; ++f) EXPECT_EQ(fruit->betLabel(f)->text(), "") << c.body;
    EXPECT_EQ(fruit->balanceLabel()->text(), balance) << c.body;
    clock.advance(1000);
  }
  EXPECT_EQ(standin->requests(1033).size(), 0);
}

TEST_F(FruitBets, QuickBetsAreAnnouncedOneAfterAnother) {
  openBetting();
  // Replies come back in the order they are sent (each is waited for), all before the
  // first message has stood its 0.5 s.
  bet(1, 0);
  ASSERT_TRUE(testsupport::runUntil([&] { return !status().isEmpty(); }, 10000));
  bet(2, 0);
  ASSERT_TRUE(testsupport::runUntil([&] { return !fruit->betLabel(2)->text().isEmpty(); }, 10000));
  bet(1, 1);  // the same fruit again: one request per tap, refused by the server
  ASSERT_TRUE(waitRequests(301, 3));
  settle();
  EXPECT_EQ(status(), U("苹果 押注成功"));
  clock.advance(500);
  EXPECT_EQ(status(), U("葡萄 押注成功"));
  clock.advance(500);
  EXPECT_EQ(status(), U("苹果 已押注，请勿重复押注！"));
  EXPECT_EQ(fruit->betLabel(1)->text(), U("1千"));  // the refused 5000 did not replace it
  clock.advance(500);
  EXPECT_EQ(status(), U("苹果 已押注，请勿重复押注！"));
  clock.advance(500);
  EXPECT_EQ(status(), "");
}

TEST_F(FruitBets, TheLargestStakeNeedsVipSix) {
  struct Case {
    int vip;
    bool sends;
  };
  for (const Case c : {Case{5, false}, Case{6, true}}) {
    standin->control("room-entry", {{"roomId", kRoom}, {"data", QVariantMap{{"vip", c.vip}}}});
    standin->control("fruit-user", {{"uid", 10001}, {"vip", c.vip}, {"beans", 200000}});
    state.messages.clear();
    openBetting();
    auto* dim = qobject_cast<QGraphicsOpacityEffect*>(fruit->stakeButton(3)->graphicsEffect());
    ASSERT_NE(dim, nullptr);
    EXPECT_DOUBLE_EQ(dim->opacity(), c.sends ? 1.0 : 0.5) << c.vip;
    EXPECT_TRUE(fruit->stakeButton(3)->isEnabled());
    bet(6, 3);
    if (c.sends) {
      ASSERT_TRUE(waitRequests(301, 1));
      EXPECT_EQ(betQuery(0).value("coin"), "100000");
      ASSERT_TRUE(testsupport::runUntil([&] { return !fruit->betLabel(6)->text().isEmpty(); }, 10000));
      EXPECT_EQ(fruit->betLabel(6)->text(), U("10万"));
    } else {
      settle();
      EXPECT_TRUE(state.messages.toastTexts().contains(U("VIP6及以上等级可选")));
      EXPECT_EQ(fruitRequests(301).size(), 0);
      EXPECT_EQ(fruit->betLabel(6)->text(), "");
    }
    fruit->didCloseRoom();
    window.reset();
    standin->reset();
    ChatroomInfo::sharedInstance()->clearData();
  }
}

TEST_F(FruitBets, EarlierBetsShowOnEntryAndBecomeTheOneKeyBets) {
  openBetting({{"bet", QVariantList{QVariantMap{{"fruitId", 2}, {"coin", 5000}},
                                    QVariantMap{{"fruitId", 6}, {"coin", 1000}}}}});
  EXPECT_EQ(fruit->betLabel(2)->text(), U("5千"));
  EXPECT_EQ(fruit->betLabel(6)->text(), U("1千"));
  ASSERT_TRUE(fruit->oneKeyButton()->isVisible());
  QTest::mouseClick(fruit->oneKeyButton(), Qt::LeftButton);
  EXPECT_FALSE(fruit->oneKeyButton()->isVisible());
  ASSERT_TRUE(waitRequests(301, 2));
  settle();
  // Two connections: the server may see them in either order.
  QStringList sent;
  for (int i = 0; i < fruitRequests(301).size(); ++i)
    sent << betQuery(i).value("fruitId").toString() + ":" + betQuery(i).value("coin").toString();
  sent.sort();
  EXPECT_EQ(sent, (QStringList{"2:5000", "6:1000"}));
}

TEST_F(FruitBets, ARoundsBetsAreOfferedAgainAtTheNextBettingStage) {
  pin({{"status", 1}, {"remaining", 1}, {"waiting", 2}, {"cells", QVariantList{10}}});
  open();
  ASSERT_TRUE(waitRequests(300, 1));
  ASSERT_TRUE(testsupport::runUntil([&] { return fruit->betView()->isVisible(); }, 10000));
  bet(3, 1);
  ASSERT_TRUE(testsupport::runUntil([&] { return !fruit->betLabel(3)->text().isEmpty(); }, 10000));
  clock.advance(1000);  // betting ends
  EXPECT_FALSE(fruit->betView()->isVisible());
  clock.advance(3000);
  ASSERT_TRUE(waitRequests(302, 1));
  settle();
  for (int i = 0; i < 400 && fruit->game()->scrolling(); ++i) clock.advance(100);
  clock.advance(4000);  // the stop's blink, then the result stands 2 s before waiting
  ASSERT_TRUE(waitRequests(303, 1));
  settle();
  EXPECT_EQ(fruit->betLabel(3)->text(), "");  // labels emptied when waiting begins
  for (int i = 0; i < 10 && !fruit->betView()->isVisible(); ++i) clock.advance(1000);
  ASSERT_TRUE(fruit->betView()->isVisible());
  ASSERT_TRUE(fruit->oneKeyButton()->isVisible());
  ASSERT_EQ(fruit->lastBetFruits().size(), 1);
  EXPECT_EQ(fruit->lastBetFruits()[0].toMap().value("fruitId").toInt(), 3);
  // The first stake tap of the stage withdraws the offer.
  bet(1, 0);
  EXPECT_FALSE(fruit->oneKeyButton()->isVisible());
  // The bet reaches the stand-in before the next test resets it (else it lands in that test).
  ASSERT_TRUE(waitRequests(301, 2));
}

TEST_F(FruitBets, TooFewBeansAlertOnceAndItsRechargeButtonOpensRecharge) {
  QList<platform::ViewController*> opened;
  AppLinks::table().openRecharge = [&](platform::ViewController* from) { opened << from; };
  standin->control("fruit-user", {{"uid", 10001}, {"beans", 500}});
  openBetting();
  bet(1, 0);
  bet(2, 0);
  ASSERT_TRUE(waitRequests(301, 2));
  settle();
  ASSERT_EQ(state.messages.alertTitles().size(), 1);  // the second -8 while it shows is dropped
  const auto alert = state.messages.eventsOf(RecordingUserMessages::Kind::Alert)[0];
  EXPECT_EQ(alert.text, U("你的余额不足，是否现在充值？"));
  EXPECT_EQ(status(), "");
  state.messages.tapAlertButton(0, 1);  // "马上充值"
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0], fruit.data());
  // Answered: the next -8 alerts again.
  bet(3, 0);
  ASSERT_TRUE(waitRequests(301, 3));
  settle();
  EXPECT_EQ(state.messages.alertTitles().size(), 2);
}

TEST_F(FruitBets, BalanceRepliesThatCannotBeReadChangeNothing) {
  const char* bodies[] = {"not json", R"({"code":200})", R"({"code":200,"jdnumber":[1]})",
                          R"({"code":500,"message":"忙"})", ""};
  for (const char* body : bodies) {
    openBetting();
    const QString shown = fruit->balanceLabel()->text();
    standin->fault({{"acid", 1033}, {"times", 1}, {"body", U(body)}});
    bet(1, 0);
    ASSERT_TRUE(testsupport::runUntil([&] { return standin->requests(1033).size() == 1; }, 10000));
    settle();
    EXPECT_EQ(fruit->balanceLabel()->text(), shown) << body;
    EXPECT_EQ(fruit->betLabel(1)->text(), U("1千")) << body;
    fruit->didCloseRoom();
    window.reset();
    standin->reset();
    ChatroomInfo::sharedInstance()->clearData();
  }
}

// The chat raised over the game (its emotions open) stays over the betting strip, whether the
// round's betting opens while it is up or before it goes up: each of the strip's buttons that
// lies under the raised chat is covered by the chat's lines or its bar.
TEST_F(FruitBets, TheRaisedChatStaysOverTheBettingStrip) {
  for (const bool raisedFirst : {true, false}) {
    const char* what = raisedFirst ? "betting opened under the raised chat"
                                   : "the chat raised over the betting";
    SCOPED_TRACE(what);
    pin({{"status", 4}, {"remaining", 20}});
    open();
    ASSERT_TRUE(waitRequests(300, 1));
    FacePanel* bar = fruit->chatInput()->facePanel();
    QWidget* strip = fruit->betView();
    if (raisedFirst) QTest::mouseClick(bar->ibtnFace(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::runUntil([&] { return !fruit->countDownText().isEmpty(); }, 10000));
    ASSERT_FALSE(strip->isVisible());
    clock.advance(21000);  // betting opens: the strip shows and raises itself
    ASSERT_EQ(fruit->game()->currentStatus(), FruitGame::kBetting);
    if (!raisedFirst) QTest::mouseClick(bar->ibtnFace(), Qt::LeftButton);
    testsupport::processEvents();
    ASSERT_TRUE(fruit->barOpen());
    ASSERT_TRUE(strip->isVisible());
    ASSERT_TRUE(bar->facePage()->isVisible());

    QList<QWidget*> buttons;
    for (int i = 1; i <= 6; ++i) buttons << fruit->fruitButton(i);
    for (int i = 0; i < 4; ++i) buttons << fruit->stakeButton(i);
    int covered = 0;
    for (QWidget* button : buttons) {
      const QPoint at = button->mapTo(fruit, button->rect().center());
      if (!fruit->tabContent()->geometry().contains(at) && !bar->geometry().contains(at))
        continue;
      ++covered;
      QWidget* hit = fruit->childAt(at);
      ASSERT_TRUE(hit);
      EXPECT_FALSE(hit == strip || strip->isAncestorOf(hit))
          << button->objectName().toStdString() << " over the chat";
      EXPECT_TRUE(fruit->tabContent()->isAncestorOf(hit) || hit == bar || bar->isAncestorOf(hit))
          << hit->objectName().toStdString();
    }
    // The strip lies under the raised chat at this size: the checks above ran.
    EXPECT_GE(covered, 6);
    fruit->didCloseRoom();
    window.reset();
    standin->reset();
    ChatroomInfo::sharedInstance()->clearData();
    signInViewer();
  }
}

}  // namespace
