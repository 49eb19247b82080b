// The one-time guide on its own: shown only while the installation has not seen it, its mark on
// the follow button's frame however the screen is sized, three steps in turn, and taps after the
// third only counted.
#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>
#include <memory>

#include "platform/UserDefaults.h"
#include "room/extras/RoomOverlays.h"
#include "support/TestSupport.h"
#include "support/core/ScreenState.h"

namespace {

class Guide : public ::testing::Test {
 protected:
  void SetUp() override {
    screen = std::make_unique<QWidget>();
    screen->resize(375, 667);
    screen->show();
  }
  NewGuideView* make(const QRect& focus = QRect(200, 9, 56, 26)) {
    NewGuideView* guide = NewGuideView::instanceNewGuideView();
    guide->addNewGuideWithFocusFrame(screen.get(), focus);
    return guide;
  }
  void tap(NewGuideView* guide) {
    QTest::mouseClick(guide, Qt::LeftButton, {}, guide->rect().center());
  }

  coretest::ScreenState state;  // fresh user defaults, instant animations
  std::unique_ptr<QWidget> screen;
};

TEST_F(Guide, ShowsOnlyWhileTheInstallationHasNotSeenIt) {
  NewGuideView* first = make();
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(first->parentWidget(), screen.get());
  // Another room later, also after an update of the program: made, never shown.
  platform::UserDefaults::standard().setObject("0.0.1", "isShowNewGuideDailyNew");
  NewGuideView* later = make();
  EXPECT_EQ(later->parentWidget(), screen.get());  // it goes with the screen
  EXPECT_FALSE(later->isVisible());
  EXPECT_EQ(later->stepShown(), -1);
}

TEST_F(Guide, MarkFollowsTheButtonAndTheScreen) {
  NewGuideView* guide = make(QRect(300, 9, 56, 26));
  EXPECT_TRUE(guide->stepIcon(0)->geometry().contains(QRect(300, 9, 56, 26)));
  // The host's name moves the button; the window grows.
  screen->resize(414, 736);
  guide->followScreen(QRect(120, 9, 56, 26));
  EXPECT_EQ(guide->geometry(), QRect(0, 0, 414, 736));
  EXPECT_TRUE(guide->stepIcon(0)->geometry().contains(QRect(120, 9, 56, 26)));
  // The text under the mark stays inside the screen.
  EXPECT_TRUE(guide->rect().contains(guide->stepPicture(0)->geometry()));
}

TEST_F(Guide, SecondStepRingsTheGiftButton) {
  const QRect gift(290, 623, 40, 36);  // the input bar's 礼物 button
  NewGuideView* guide = NewGuideView::instanceNewGuideView();
  guide->setGiftButtonFrame(gift);
  guide->addNewGuideWithFocusFrame(screen.get(), QRect(200, 9, 56, 26));
  tap(guide);
  ASSERT_EQ(guide->stepShown(), 1);
  EXPECT_TRUE(guide->stepIcon(1)->geometry().contains(gift.center()));
  EXPECT_TRUE(guide->rect().contains(guide->stepPicture(1)->geometry()));
  EXPECT_LT(guide->stepPicture(1)->geometry().bottom(), guide->stepIcon(1)->y());
  // The screen grows and the bar with it.
  screen->resize(414, 736);
  guide->setGiftButtonFrame(gift.translated(39, 69));
  guide->followScreen(QRect(200, 9, 56, 26));
  EXPECT_TRUE(guide->stepIcon(1)->geometry().contains(gift.translated(39, 69).center()));
  EXPECT_TRUE(guide->rect().contains(guide->stepPicture(1)->geometry()));
}

TEST_F(Guide, StaysOverWhatTheScreenRaisesOrAddsMeanwhile) {
  auto* bar = new QWidget(screen.get());  // there before the guide
  bar->setGeometry(0, 600, 375, 44);
  bar->show();
  NewGuideView* guide = make();
  bar->raise();
  auto* banner = new QWidget(screen.get());  // a banner that comes later
  banner->setGeometry(0, 300, 375, 30);
  banner->show();
  banner->raise();
  testsupport::processEvents();
  EXPECT_EQ(screen->childAt(10, 620), guide);
  EXPECT_EQ(screen->childAt(10, 310), guide);
}

TEST_F(Guide, ThreeStepsThenGoneLaterTapsOnlyCounted) {
  NewGuideView* guide = make();
  QPointer<NewGuideView> alive(guide);
  for (int step = 0; step < 3; ++step) {
    EXPECT_EQ(guide->stepShown(), step);
    EXPECT_TRUE(guide->stepPicture(step)->isVisible());
    tap(guide);
    EXPECT_FALSE(guide->stepPicture(step)->isVisible());
  }
  EXPECT_FALSE(guide->isVisible());
  // A tap that reaches it before it is deleted changes nothing but the count.
  tap(guide);
  EXPECT_EQ(guide->tapTime(), 4);
  EXPECT_EQ(guide->stepShown(), -1);
  ASSERT_TRUE(testsupport::runUntil([&] { return alive.isNull(); }, 5000));
}

}  // namespace
