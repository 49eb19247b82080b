// Guards (the bar's tiles, the list, the purchase), the year-ticket countdown on the manual
// clock, follow, and the mount panel's animation.

#include <QApplication>
#include <QGraphicsEffect>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "room/Notifications.h"
#include "support/ManualClock.h"
#include "test_extras_support.h"

namespace {

using namespace extrastest;

QList<GuardInfo> guards(int n) {
  QList<GuardInfo> out;
  for (int i = 0; i < n; ++i)
    out << GuardInfo::initWithDic({{"uid", 30001 + i}, {"nickname", QString("g%1").arg(i)}});
  return out;
}

int tiles(GuardBarView* bar) { return bar->content()->findChildren<QLabel*>("guardAvatar").size(); }

class Guards : public ExtrasSuite {};

TEST_F(Guards, SevenGuardsGeometry) {
  GuardBarView bar;
  bar.rebuildTiles(guards(7));
  const QList<QLabel*> avatars = bar.content()->findChildren<QLabel*>("guardAvatar");
  ASSERT_EQ(avatars.size(), 7);
  QList<int> xs;
  for (QLabel* a : avatars) xs << a->x();
  std::sort(xs.begin(), xs.end());
  EXPECT_EQ(xs, (QList<int>{15, 68, 121, 174, 227, 280, 333}));
  EXPECT_EQ(avatars.last()->size(), QSize(48, 48));
  // The content holds the last tile (ending at 381) with the same margin as the first.
  EXPECT_EQ(bar.content()->width(), 396);
  // The tiles past the strip's width come into view by the wheel or a drag; no desktop bar.
  bar.initSelf(375, 667);
  bar.show();
  QScrollBar* sideways = bar.svContent->horizontalScrollBar();
  EXPECT_EQ(sideways->maximum(), 396 - 305);
  EXPECT_FALSE(sideways->isVisible());
  EXPECT_FALSE(bar.svContent->verticalScrollBar()->isVisible());
  QWidget* strip = bar.svContent->viewport();
  QWheelEvent down(QPointF(100, 20), strip->mapToGlobal(QPointF(100, 20)), QPoint(), QPoint(0, -120),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(strip, &down);
  EXPECT_EQ(sideways->value(), 60);
  QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(200, 55));
  QTest::mouseMove(strip, QPoint(150, 55));
  QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(150, 55));
  EXPECT_EQ(sideways->value(), sideways->maximum());
  // A rebuild replaces the tiles instead of laying new ones over them.
  bar.rebuildTiles(guards(7));
  EXPECT_EQ(tiles(&bar), 7);
  EXPECT_EQ(bar.content()->findChildren<QLabel*>("guardName").size(), 7);
  // An empty list removes the tiles and keeps the size.
  bar.rebuildTiles({});
  EXPECT_EQ(tiles(&bar), 0);
  EXPECT_EQ(bar.content()->width(), 396);

  const GuardInfo bare = GuardInfo::initWithDic({{"uid", "7"}, {"nickname", 5}});
  EXPECT_EQ(bare.nickName, "");
  EXPECT_EQ(bare.avartarUrl, "");
  EXPECT_EQ(bare.userId, QVariant("7"));
}

TEST_F(Guards, ListFromTheStandinAndTheViewerAmongThem) {
  extras->didEnterRoom(U("主播甜甜"));
  GuardBarView* bar = extras->guardBar();
  EXPECT_EQ(bar->lblHostName->text(), U("主播甜甜的守护"));
  ASSERT_TRUE(waitFor([&] { return tiles(bar) == 6; }));
  EXPECT_FALSE(bar->btnGuard->isHidden());
  EXPECT_EQ(sent(2110).value(0), (QVariantMap{{"uid", "10001"}, {"roomId", "1234"}}));
  standin->fault(
      {{"acid", 2110},
       {"times", 1},
       {"body", R"({"code":200,"message":"","data":{"list":[{"uid":30001,"nickname":"a",)"
                R"("avatar":""},{"uid":10001,"nickname":"me","avatar":""}]}})"}});
  extras->reqGuardList();
  ASSERT_TRUE(waitFor([&] { return tiles(bar) == 2; }));
  EXPECT_TRUE(bar->btnGuard->isHidden());
  EXPECT_EQ(bar->svContent->geometry(), QRect(0, 34, 375, 59));
}

TEST_F(Guards, BuyingAddsTheViewerOnce) {
  // A record without an avatar: the viewer's tile keeps name and id.
  GlobalData::sharedInstance()->setUserInfoWithDictMailPasswordZone(
      {{"uid", 10001}, {"nickName", U("小鱼儿")}, {"sessionId", "SESSION-VIEWER01"}}, "viewer01",
      "kavuno123", 1);
  extras->reqGuardList();
  GuardBarView* bar = extras->guardBar();
  ASSERT_TRUE(waitFor([&] { return tiles(bar) == 6; }));
  extras->showBuyGuard();
  GuardPopView* pop = extras->guardPopView();
  ASSERT_TRUE(pop);
  EXPECT_EQ(pop->buyTag(), 1);
  pop->didTapYear();
  standin->fault({{"acid", 2109}, {"times", 1}, {"body", R"({"code":200,"message":"ok"})"}});
  pop->btnBuy->click();
  EXPECT_EQ(extras->dialogView(), nullptr);
  ASSERT_TRUE(waitFor([&] { return extras->arrayGuard().size() == 7; }));
  EXPECT_EQ(sent(2109).value(0),
            (QVariantMap{{"uid", "10001"}, {"roomId", "1234"}, {"type", "2"}}));
  const GuardInfo me = extras->arrayGuard().last();
  EXPECT_EQ(me.nickName, U("小鱼儿"));
  EXPECT_EQ(Value::longLongValue(me.userId), 10001);
  EXPECT_EQ(tiles(bar), 7);
  EXPECT_TRUE(bar->btnGuard->isHidden());
  EXPECT_EQ(bar->svContent->geometry(), QRect(0, 34, 375, 59));
  EXPECT_EQ(state.messages.centerToastTexts().last(), U("购买守护成功"));

  // A refusal: its message; a guest: the login alert and nothing sent.
  extras->showBuyGuard();
  extras->guardPopView()->btnBuy->click();
  ASSERT_TRUE(waitFor([&] { return state.messages.centerToastTexts().last() == U("余额不足"); }));
  GlobalData::sharedInstance()->clearUserInfo();
  extras->showBuyGuard();
  extras->guardPopView()->btnBuy->click();
  EXPECT_EQ(state.messages.alertTitles().size(), 1);
  EXPECT_EQ(extras->dialogView(), nullptr);
  EXPECT_EQ(sent(2109).size(), 2);
}

TEST_F(Guards, BuyDialogChoice) {
  GuardPopView pop;
  EXPECT_EQ(pop.buyTag(), 1);
  EXPECT_EQ(pop.monthIconName(), "kav_guard_type_onchick");
  pop.didTapYear();
  EXPECT_EQ(pop.buyTag(), 2);
  EXPECT_EQ(pop.yearIconName(), "kav_guard_type_onchick");
  pop.didTapMonth();  // the month tip
  EXPECT_EQ(pop.buyTag(), 1);
  EXPECT_EQ(pop.monthIconName(), "kav_guard_type_onchick");
  EXPECT_EQ(pop.yearIconName(), "kav_guard_type_normal");
}

TEST_F(Guards, BarSlidesAndHidesAfterFiveSeconds) {
  testsupport::ManualClock clock;
  GuardBarView* bar = extras->guardBar();
  // It comes with the title bar, whose buttons the tap catcher leaves alone.
  extras->host().titleBarShown = [] { return true; };
  extras->host().titleBarBottom = [] { return 44; };
  extras->showGuardBar();
  EXPECT_TRUE(bar->isShow);
  EXPECT_EQ(bar->y(), 667 - bar->height());
  ASSERT_TRUE(extras->placeholdView());
  EXPECT_EQ(extras->placeholdView()->geometry(), QRect(0, 44, 375, 667 - 44 - bar->height()));
  clock.advance(3000);
  extras->showGuardBar();  // up already: nothing, the first hide stays
  clock.advance(2000);
  EXPECT_FALSE(bar->isShow);
  EXPECT_EQ(bar->y(), 667);
  extras->showGuardBar();
  extras->removePlaceView();  // a tap on the catcher
  EXPECT_FALSE(bar->isShow);
}

TEST_F(Guards, YearTicketCountdown) {
  testsupport::ManualClock clock;
  auto replies = [&](int n) { return waitFor([&] { return sent(2191).size() == n; }); };
  // Not open, or a guest: nothing.
  extras->requestYearTicket();
  GlobalData::sharedInstance()->setIsOpenYearFestival(1);
  GlobalData::sharedInstance()->clearUserInfo();
  GlobalData::sharedInstance()->setIsOpenYearFestival(1);
  extras->requestYearTicket();
  testsupport::processEvents(100);
  EXPECT_TRUE(sent(2191).isEmpty());

  coretest::signInViewer(10001);
  GlobalData::sharedInstance()->setIsOpenYearFestival(1);
  standin->control("year-ticket", {{"seconds", 3}});
  extras->requestYearTicket();
  ASSERT_TRUE(replies(1));
  ASSERT_TRUE(waitFor([&] { return extras->yearTimerRunning(); }));
  EXPECT_EQ(sent(2191)[0].value("userId").toLongLong(), 10001);
  EXPECT_EQ(sent(2191)[0].value("roomId"), "1234");
  clock.advance(2000);
  EXPECT_EQ(extras->seconds(), 1);
  EXPECT_EQ(sent(2191).size(), 1);
  clock.advance(1000);  // zero: asked again
  ASSERT_TRUE(replies(2));
  ASSERT_TRUE(waitFor([&] { return extras->yearTimerRunning() && extras->seconds() == 3; }));

  // A second reply replaces the running countdown: one request when it runs out, not two.
  extras->requestYearFestival();
  ASSERT_TRUE(replies(3));
  testsupport::processEvents(200);
  clock.advance(3000);
  ASSERT_TRUE(replies(4));
  testsupport::processEvents(200);
  EXPECT_EQ(sent(2191).size(), 4);

  // Zero seconds: no countdown; a refusal: its toast.
  standin->control("year-ticket", {{"seconds", 0}});
  clock.advance(3000);
  ASSERT_TRUE(replies(5));
  ASSERT_TRUE(waitFor([&] { return !extras->yearTimerRunning(); }));
  standin->control("year-ticket", {{"code", 501}, {"message", "x"}});
  extras->requestYearFestival();
  ASSERT_TRUE(waitFor([&] { return state.messages.toastTexts().contains(U("系统无响应")); }));
}

TEST_F(Guards, Follow) {
  coretest::NotificationRecorder notes({RoomNotifications::kChangeAttention});
  QPushButton* button = extras->focusBtn();
  EXPECT_EQ(extras->focusImageName(), "focus_btn");
  ChatroomInfo::sharedInstance()->isFollow = 1;
  button->click();
  EXPECT_EQ(state.messages.toastTexts(), QStringList{U("已成功关注该主播")});
  for (int value : {0, 2}) {
    ChatroomInfo::sharedInstance()->isFollow = value;
    button->click();
    ASSERT_TRUE(waitFor([&] { return ChatroomInfo::sharedInstance()->isFollow == 1; }));
  }
  ASSERT_TRUE(waitFor([&] { return notes.posts.size() == 2; }));
  EXPECT_EQ(sent(1025).value(0), (QVariantMap{{"uid", "10001"}, {"followingUid", "20001"}}));
  EXPECT_EQ(extras->focusImageName(), "focus_cancle");
  GlobalData::sharedInstance()->clearUserInfo();
  button->click();
  EXPECT_EQ(state.messages.alertTitles().size(), 1);
  EXPECT_EQ(sent(1025).size(), 2);
}

// No operation of the room starts the mount panel; it is built and works when asked.
TEST_F(Guards, MountPanelRunsItsCourse) {
  platform::setAnimationsInstant(true);
  extras->showCarView();
  QWidget* car = extras->carView();
  EXPECT_EQ(extras->carBottom(), -car->height());
  EXPECT_EQ(car->y() + car->height(), 667 + car->height());
  EXPECT_EQ(car->graphicsEffect(), nullptr);  // alpha back to 1
}

}  // namespace
