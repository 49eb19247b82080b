// The combo button against the stand-in on the manual clock: taps and holds send action 1006
// with the combo fields, a cancelled or failed hold stops, and the free-gift clock asks for one
// free gift every 180 s until the limit, and stops with the room.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>

#include "GiftPanelFixture.h"
#include "gifts/GiftLongPressView.h"
#include "gifts/Notifications.h"
#include "platform/NotificationCenter.h"
#include "support/ManualClock.h"
#include "support/TestSupport.h"

namespace {

using giftstest::U;

class GiftCombo : public giftstest::PanelSuite {
 protected:
  void SetUp() override {
    PanelSuite::SetUp();
    coretest::signInViewer(10001, {{"richLevel", 5}});
    GlobalData::sharedInstance()->setUserInfoBeanNum(8800);
    fetchCatalogue();
    clock = std::make_unique<testsupport::ManualClock>(1000000);
  }
  void TearDown() override {
    delete room;
    room = nullptr;
    testsupport::processEvents(50);
    clock.reset();
    PanelSuite::TearDown();
  }
  // The room's combo view, once its stock reply is in.
  GiftLongPressView* makeView() {
    room = new QWidget();
    room->resize(375, 667);
    GiftLongPressView* view = GiftLongPressView::instanceGiftLongPressView(room);
    view->move(300, 500);
    room->show();
    // The view's own stock request and its panel's.
    EXPECT_TRUE(testsupport::runUntil([&] { return count(2179) >= 2; }));
    testsupport::processEvents(150);
    return view;
  }
  // Advances the clock second by second, letting each send's reply come back.
  void seconds(int n) {
    for (int i = 0; i < n; ++i) {
      const int before = count(1006);
      clock->advance(1000);
      testsupport::runUntil([&] { return count(1006) == before; }, 0);
      testsupport::processEvents(30);
    }
  }
  void settle() { testsupport::processEvents(200); }
  QList<QVariantMap> sends() {
    QList<QVariantMap> out;
    for (const QVariant& r : standin->requests(1006)) out.append(coretest::Standin::dataOf(r));
    return out;
  }
  static void mouse(QWidget* w, QEvent::Type type, QPoint at = {30, 30}) {
    QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
  }

  QWidget* room = nullptr;
  std::unique_ptr<testsupport::ManualClock> clock;
};

TEST_F(GiftCombo, FreshViewTapsTheFreeGiftAndAdoptsTheLastSentGift) {
  GiftLongPressView* view = makeView();
  EXPECT_EQ(view->giftNumberLabel->text(), "x1");
  mouse(view, QEvent::MouseButtonPress);
  clock->advance(300);
  mouse(view, QEvent::MouseButtonRelease);
  ASSERT_TRUE(testsupport::runUntil([&] { return count(1006) == 1; }));
  QVariantMap sent = sends().last();
  EXPECT_EQ(sent.value("giftId").toInt(), 1921);
  EXPECT_EQ(sent.value("isConsumeStorage").toInt(), 1);
  EXPECT_EQ(sent.value("isLianSong").toInt(), 0);
  EXPECT_EQ(sent.value("lianSongTime").toInt(), 0);
  // The room's panel sent 99 roses: the button takes them over.
  auto rose = std::make_shared<GiftInfo>(*GiftDownload::sharedInstance()->giftWithId(1110));
  platform::NotificationCenter::defaultCenter().post(
      GiftNotifications::kHaveSendGift, QVariant::fromValue(rose), {{"selectGiftNum", 99}});
  EXPECT_EQ(view->giftNumberLabel->text(), "x99");
  // A notification without a gift (the button's own sends) keeps it.
  platform::NotificationCenter::defaultCenter().post(GiftNotifications::kHaveSendGift);
  EXPECT_EQ(view->giftNumberLabel->text(), "x99");
  view->tapView();
  ASSERT_TRUE(testsupport::runUntil([&] { return count(1006) == 2; }));
  sent = sends().last();
  EXPECT_EQ(sent.value("giftId").toInt(), 1110);
  EXPECT_EQ(sent.value("giftNum").toInt(), 99);
  testsupport::renderToPng(view, "gifts/combo_button.png");
}

TEST_F(GiftCombo, HeldPressSendsOnceASecondWithTheComboFields) {
  GiftLongPressView* view = makeView();
  mouse(view, QEvent::MouseButtonPress);
  clock->advance(500);  // recognised
  ASSERT_TRUE(view->isRepeating());
  seconds(3);
  clock->advance(500);
  mouse(view, QEvent::MouseButtonRelease);  // 3.5 s after recognition
  EXPECT_FALSE(view->isRepeating());
  seconds(3);
  settle();
  const QList<QVariantMap> s = sends();
  ASSERT_EQ(s.size(), 3);
  for (const QVariantMap& d : s) {
    EXPECT_EQ(d.value("isLianSong").toInt(), 1);
    EXPECT_EQ(d.value("lianSongTime").toInt(), 3);
    EXPECT_EQ(d.value("giftId").toInt(), 1921);
  }
  EXPECT_EQ(view->pressTime(), 3.0);
  // A hold released within its first second sends nothing.
  mouse(view, QEvent::MouseButtonPress);
  clock->advance(1400);
  mouse(view, QEvent::MouseButtonRelease);
  seconds(2);
  settle();
  EXPECT_EQ(count(1006), 3);
}

TEST_F(GiftCombo, CancelledFailedOrCutOffPressesStopRepeating) {
  GiftLongPressView* view = makeView();
  // Cancelled and failed gesture states stop like an ended one.
  for (Qt::GestureState end : {Qt::GestureCanceled, Qt::NoGesture}) {
    const int before = count(1006);
    view->longPressView(Qt::GestureStarted);
    seconds(1);
    view->longPressView(end);
    seconds(4);
    settle();
    EXPECT_EQ(count(1006), before + 1) << end;
  }
  // The view hidden under a finger (the room covers it) cancels the press.
  const int before = count(1006);
  mouse(view, QEvent::MouseButtonPress);
  clock->advance(500);
  seconds(1);
  view->hide();
  seconds(4);
  settle();
  EXPECT_EQ(count(1006), before + 1);
  EXPECT_FALSE(view->isRepeating());
  view->show();
  // Moving away before the hold is recognised is neither a hold nor a tap.
  mouse(view, QEvent::MouseButtonPress);
  mouse(view, QEvent::MouseMove, {30 + 60, 30});
  clock->advance(2000);
  mouse(view, QEvent::MouseButtonRelease, {30 + 60, 30});
  seconds(2);
  settle();
  EXPECT_EQ(count(1006), before + 1);
}

TEST_F(GiftCombo, LowBalanceStopsTheHold) {
  GiftLongPressView* view = makeView();
  standin->fault({{"acid", 1006}, {"code", 10431}, {"message", U("余额不足")}});
  view->longPressView(Qt::GestureStarted);
  seconds(1);
  ASSERT_TRUE(testsupport::runUntil([&] { return !view->isRepeating(); }));
  seconds(3);
  settle();
  EXPECT_EQ(count(1006), 1);
}

TEST_F(GiftCombo, FreeGiftClockAsksEvery180SecondsUntilTheLimit) {
  standin->control("gift-store", {{"uid", 10001}, {"free", 3}, {"freeLimit", 5}});
  int changes = 0;
  QObject observer;
  platform::NotificationCenter::defaultCenter().addObserver(
      &observer, GiftNotifications::kFreeGiftChangeAmount,
      [&](const platform::Notification&) { ++changes; });
  GiftLongPressView* view = makeView();
  ASSERT_TRUE(testsupport::runUntil([&] { return view->isClockRunning(); }));
  clock->advance(179 * 1000);
  settle();
  EXPECT_EQ(count(2178), 0);
  EXPECT_GT(view->progress(), 0.99f);
  clock->advance(1000);
  ASSERT_TRUE(testsupport::runUntil([&] { return changes == 1; }));
  EXPECT_EQ(view->progress(), 0.0f);
  const QVariantMap asked = lastData(2178);
  EXPECT_EQ(asked.value("userId").toInt(), 10001);
  EXPECT_EQ(asked.value("roomId").toString(), "123");
  EXPECT_TRUE(view->isClockRunning());
  // The second production reaches the limit: the clock stops.
  clock->advance(180 * 1000);
  ASSERT_TRUE(testsupport::runUntil([&] { return changes == 2; }));
  ASSERT_TRUE(testsupport::runUntil([&] { return !view->isClockRunning(); }));
  clock->advance(600 * 1000);
  settle();
  EXPECT_EQ(count(2178), 2);
}

TEST_F(GiftCombo, FreeGiftClockStaysStoppedAtTheLimitAndGoesWithTheRoom) {
  standin->control("gift-store", {{"uid", 10001}, {"free", 5}, {"freeLimit", 5}});
  GiftLongPressView* limited = makeView();
  settle();
  EXPECT_FALSE(limited->isClockRunning());
  delete room;
  room = nullptr;

  standin->control("gift-store", {{"uid", 10001}, {"free", 0}, {"freeLimit", 5}});
  GiftLongPressView* view = makeView();
  ASSERT_TRUE(testsupport::runUntil([&] { return view->isClockRunning(); }));
  view->longPressView(Qt::GestureStarted);
  const int sent = count(1006);
  // The room closes: its combo view, clock and repeat go with it.
  delete room;
  room = nullptr;
  clock->advance(400 * 1000);
  settle();
  EXPECT_EQ(count(2178), 0);
  EXPECT_EQ(count(1006), sent);
  EXPECT_EQ(clock->pendingCount(), 0);
}

TEST_F(GiftCombo, GuestsNeverStartTheClock) {
  GlobalData::sharedInstance()->clearUserInfo();
  GiftLongPressView* view = nullptr;
  room = new QWidget();
  view = GiftLongPressView::instanceGiftLongPressView(room);
  testsupport::processEvents(300);
  EXPECT_FALSE(view->isClockRunning());
  view->productFreeGiftRequest();
  settle();
  EXPECT_EQ(count(2178), 0);
}

}  // namespace
