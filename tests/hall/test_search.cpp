// Host search against the stand-in service: empty keyword, results, no results, the cap of
// 24, the grid of the largest phones and the host viewer's refusal.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "HallTestSupport.h"
#include "hall/HallCells.h"
#include "platform/Background.h"
#include "platform/Label.h"

using namespace halltest;

namespace {

class Search : public HallSuite {
 protected:
  void openSearch(QSize screen = QSize(375, 667)) {
    open(screen);
    QTest::mouseClick(hall->searchButton(), Qt::LeftButton);
    testsupport::processEvents();
    search = qobject_cast<KAVSearchAnchorViewController*>(nav->topViewController());
    ASSERT_NE(search, nullptr);
  }
  // Types the keyword and presses return; waits for the reply when one is due.
  void find(const QString& keyword) {
    const int before = standin->requests(2000).size();
    search->searchText()->setFocus();
    search->searchText()->setText(keyword);
    QTest::keyClick(search->searchText(), Qt::Key_Return);
    if (!keyword.isEmpty())
      ASSERT_TRUE(testsupport::runUntil(
          [&] {
            return standin->requests(2000).size() == before + 1 &&
                   search->NetRequestState() != KAVHttpViewController::kRequestRunning;
          },
          10000));
    testsupport::processEvents(50);
  }
  int shown() { return search->numberOfItems(search->searchCollectionView()); }

  KAVSearchAnchorViewController* search = nullptr;
};

TEST_F(Search, ReturnOnAnEmptyFieldSendsNothingASpaceIsSearchedAsTyped) {
  openSearch();
  EXPECT_EQ(search->navigationItem()->leftItem()->objectName(), "kav_main_back");
  find("");
  testsupport::processEvents(200);
  EXPECT_TRUE(standin->requests(2000).isEmpty());
  find("  ");
  const QVariantList sent = standin->requests(2000);
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(Standin::dataOf(sent[0]), (QVariantMap{{"uid", "-1"}, {"keyword", "  "}}));
  EXPECT_EQ(shown(), 0);
}

TEST_F(Search, ResultsReplaceEachOtherAndAnEmptyResultEmptiesTheGrid) {
  signInViewer();
  openSearch();
  EXPECT_FALSE(search->noResultLabel()->isVisible());  // nothing said before a search
  find(U("琪琪"));
  ASSERT_EQ(shown(), 1);
  EXPECT_FALSE(search->noResultLabel()->isVisible());
  EXPECT_EQ(HallValues::text(search->cards()[0].anchorNickName), U("琪琪"));
  EXPECT_EQ(Standin::dataOf(standin->requests(2000).last()).value("uid"), "10001");
  auto* cell = qobject_cast<CollectionCell*>(search->searchCollectionView()->cellForItemAtIndex(0));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->hostName(), U("琪琪"));
  find(U("没有这个主播"));
  EXPECT_EQ(shown(), 0);
  EXPECT_TRUE(search->searchCollectionView()->visibleItems().isEmpty());
  // The page says that nothing was found, in view below the field.
  QLabel* none = search->noResultLabel();
  ASSERT_TRUE(none->isVisible());
  EXPECT_FALSE(none->text().isEmpty());
  EXPECT_TRUE(search->rect().contains(none->geometry()));
  // The next hits take the line away again.
  find(U("琪琪"));
  EXPECT_EQ(shown(), 1);
  EXPECT_FALSE(none->isVisible());
  find(U("没有这个主播"));
  search->searchCollectionView()->verticalScrollBar()->setValue(500);  // scrolling it is safe
  testsupport::processEvents();
}

TEST_F(Search, AtMost24HostsShow) {
  openSearch();
  find("200");
  EXPECT_EQ(search->cards().size(), 60);
  EXPECT_EQ(shown(), 24);
  HallCollectionView* grid = search->searchCollectionView();
  grid->scrollToItem(23);
  testsupport::processEvents();
  EXPECT_NE(grid->cellForItemAtIndex(23), nullptr);
  EXPECT_EQ(grid->cellForItemAtIndex(24), nullptr);
  grid->verticalScrollBar()->setValue(0);
  testsupport::processEvents(300);
  testsupport::renderToPng(window.get(), "hall_search.png");
}

TEST_F(Search, ALongResultShowsItsFirstHostsInOrderAndAMalformedOneChangesNothing) {
  openSearch();
  // Long enough to be read off the main thread, a row at a time; one entry is no dictionary.
  // Each pass finds other hosts, so what shows can only come from its own reply.
  for (const bool withNonCard : {false, true}) {
    SCOPED_TRACE(withNonCard ? "ordinary list" : "rows");
    const QString name = withNonCard ? "found again %1" : "found %1";
    const int uid = withNonCard ? 700000 : 600000;
    QVariantList list;
    for (int i = 0; i < 1000; ++i) list.append(hostCard(uid + i, 9000 + i, name.arg(i)));
    const QVariantMap reply{{"code", 200}, {"data", QVariantMap{{"searchedList", list}}}};
    ASSERT_GT(Value::toJson(reply).size(), platform::kBackgroundParseThreshold);
    if (withNonCard) list.insert(2, "not a card");
    replyOnce(2000, {{"code", 200}, {"data", QVariantMap{{"searchedList", list}}}});
    find("found");
    ASSERT_EQ(search->cards().size(), 1000);
    EXPECT_EQ(shown(), 24);
    int checked = 0;
    for (int i = 0; i < 24; ++i) {
      auto* cell =
          qobject_cast<CollectionCell*>(search->searchCollectionView()->cellForItemAtIndex(i));
      if (!cell) continue;  // not in view
      auto* nameLab = dynamic_cast<platform::Label*>(cell->nameLab());
      ASSERT_NE(nameLab, nullptr);
      EXPECT_EQ(nameLab->fullText(), name.arg(i)) << i;
      ++checked;
    }
    EXPECT_GT(checked, 3);
    EXPECT_EQ(HallValues::integer(search->cards()[23].anchorUid), uid + 23);
    EXPECT_EQ(HallValues::text(search->cards()[999].roomId), "9999");
  }
  // A long reply cut short is no reply: the hosts found before stay.
  QVariantList cutList;
  for (int i = 0; i < 1000; ++i)
    cutList.append(hostCard(800000 + i, 9000 + i, QString("cut %1").arg(i)));
  const QByteArray body =
      Value::toJson(QVariantMap{{"code", 200}, {"data", QVariantMap{{"searchedList", cutList}}}});
  standin->fault(
      {{"acid", 2000}, {"times", 1}, {"body", QString::fromUtf8(body.left(body.size() - 200))}});
  find("cut");
  EXPECT_EQ(search->cards().size(), 1000);
  EXPECT_EQ(HallValues::text(search->cards()[5].userName), "found again 5");
  EXPECT_EQ(search->NetRequestState(), KAVHttpViewController::kRequestLoaded);
}

TEST_F(Search, ThreeColumnsOnTheLargestPhone) {
  openSearch(QSize(414, 736));
  find("200");
  HallCollectionView* grid = search->searchCollectionView();
  EXPECT_EQ(grid->columns(), 3);
  EXPECT_EQ(grid->cellForItemAtIndex(0)->objectName(), "OtherCollectionCell");
}

TEST_F(Search, AHostViewerIsRefusedAndStays) {
  signInViewer();
  GlobalData::sharedInstance()->setUserInfoIsEmcee(1);
  openSearch();
  find(U("琪琪"));
  tapItem(search->searchCollectionView(), 0);
  EXPECT_EQ(nav->topViewController(), search);
  ASSERT_EQ(state.messages.eventsOf(RecordingUserMessages::Kind::Alert).size(), 1);
  EXPECT_EQ(state.messages.eventsOf(RecordingUserMessages::Kind::Alert)[0].text,
            U("您已经是主播不能观看她人直播"));
  EXPECT_EQ(ChatroomInfo::sharedInstance()->zNickName, U("琪琪"));
}

TEST_F(Search, AGuestEntersAFoundRoom) {
  openSearch();
  find(U("琪琪"));
  tapItem(search->searchCollectionView(), 0);
  EXPECT_EQ(topScreenName(), "KAVChatRoomViewController");
  EXPECT_EQ(ChatroomInfo::sharedInstance()->uid, 0);
  EXPECT_EQ(ChatroomInfo::sharedInstance()->roomId, search->cards()[0].roomId.toString());
}

TEST_F(Search, ClearButtonEmptiesTheField) {
  openSearch();
  search->searchText()->setFocus();
  QTest::keyClicks(search->searchText(), "abc");
  EXPECT_TRUE(search->clearBtn()->isVisible());
  QTest::mouseClick(search->clearBtn(), Qt::LeftButton);
  EXPECT_TRUE(search->searchText()->text().isEmpty());
  search->searchText()->clearFocus();
  EXPECT_FALSE(search->clearBtn()->isVisible());
}

}  // namespace
