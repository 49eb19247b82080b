// The hall's 200 s clock against a long hall (the stand-in's inflate control): the clock still
// asks page 1, but a viewer scrolled far down keeps the cards and the place on screen, while a
// viewer at the top gets page 1 afresh as before.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QSet>

#include "HallTestSupport.h"
#include "support/ManualClock.h"

using namespace halltest;

namespace {

class RefreshPlace : public HallSuite {
 protected:
  static qint64 uidOf(const AnchorInfo& card) { return HallValues::integer(card.anchorUid); }
  // Where a card's top is on the grid's screen.
  static int screenTop(HallCollectionView* grid, int index) {
    return grid->rectForItem(index).top() - grid->verticalScrollBar()->value();
  }
};

TEST_F(RefreshPlace, TheClockKeepsAViewerDeepInALongHallWhereTheyAre) {
  testsupport::ManualClock clock;
  constexpr int kPage = 1000;
  standin->control("inflate",
                   {{"acid", 2075}, {"rows", kPage}, {"fields", QVariantList{"fullList"}}});
  open();
  ASSERT_TRUE(waitCards(all(), kPage, 20000));
  HallCollectionView* grid = all()->collectionView();
  for (int shown = kPage; shown < 4 * kPage; shown += kPage) {
    showLastCard(grid, shown);
    ASSERT_TRUE(waitCards(all(), shown + kPage, 20000)) << shown;
  }
  ASSERT_EQ(all()->currentPage(), 5);
  ASSERT_EQ(grid->columns(), 2);

  // The viewer reads host 3,000, its line 7 points scrolled out at the top.
  QScrollBar* bar = grid->verticalScrollBar();
  bar->setValue(grid->rectForItem(3000).top() + 7);
  testsupport::processEvents();
  const platform::ListPlace before = grid->topPlace();
  ASSERT_EQ(before.path.row, 3000);
  ASSERT_EQ(before.offset, -7);
  const qint64 readUid = uidOf(all()->cards()[3000]);
  const qint64 firstUid = uidOf(all()->cards()[0]);
  ASSERT_EQ(firstUid, 20001);

  // Meanwhile a new host goes live with the biggest audience, and the first host's changes:
  // page 1 now starts with the new host's copies, and the first host's cards carry the change.
  standin->control("hall-host", {{"uid", 29999}, {"roomPeople", 100000}});
  standin->control("hall-host", {{"uid", 20001}, {"roomPeople", 12345}});
  clock.advance(LiveHallViewController::kRefreshIntervalMs);
  ASSERT_TRUE(testsupport::runUntil(
      [&] { return pagesAsked("1").size() >= 5 && !all()->isRequestRunning(); }, 20000));
  testsupport::processEvents(100);
  EXPECT_EQ(pagesAsked("1"), (QStringList{"1", "2", "3", "4", "1"}));

  // Every card stays; the new host's 84 copies (one in every 12 cards of page 1) go on top.
  constexpr int kOnTop = (kPage + 11) / 12;
  ASSERT_EQ(all()->cards().size(), 4 * kPage + kOnTop);
  EXPECT_EQ(uidOf(all()->cards()[0]), 29999);
  EXPECT_EQ(uidOf(all()->cards()[kOnTop]), firstUid);
  EXPECT_EQ(HallValues::text(all()->cards()[kOnTop].roomPeople), "12345");
  QSet<qint64> uids;
  for (const AnchorInfo& card : all()->cards()) uids.insert(uidOf(card));
  EXPECT_EQ(uids.size(), all()->cards().size()) << "a host listed twice";
  // The card read stays at its place on screen, shown, and paging goes on after page 4.
  const platform::ListPlace after = grid->topPlace();
  EXPECT_EQ(after.path.row, 3000 + kOnTop);
  EXPECT_EQ(after.offset, before.offset);
  EXPECT_EQ(uidOf(all()->cards()[after.path.row]), readUid);
  EXPECT_EQ(screenTop(grid, after.path.row), -7);
  EXPECT_NE(grid->cellForItemAtIndex(after.path.row), nullptr);
  EXPECT_EQ(all()->currentPage(), 5);

  // At the top of the list the clock's page 1 replaces the list, as a pull-down does.
  bar->setValue(0);
  testsupport::processEvents();
  clock.advance(LiveHallViewController::kRefreshIntervalMs);
  ASSERT_TRUE(waitCards(all(), kPage, 20000));
  EXPECT_EQ(pagesAsked("1").size(), 6);
  EXPECT_EQ(uidOf(all()->cards()[0]), 29999);
  EXPECT_EQ(all()->currentPage(), 2);
  EXPECT_EQ(bar->value(), 0);
}

}  // namespace
