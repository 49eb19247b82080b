// The audience's timed refresh against the stand-in: it asks page 0 as before, but a viewer who
// scrolled down keeps the rows (updated where page 0 lists the same user, its new users on top),
// the row at the top of the view keeps its place on screen and paging goes on where it was; at
// the top of the list the refresh replaces the list as before. In the room, the 30 s tick of
// the audience tab does this.

#include <QScrollBar>

#include "LiveRoomSuite.h"
#include "RoomTestSupport.h"
#include "room/KAVChatRoomViewController.h"
#include "test_extras_support.h"

namespace {

// Where a row's top is on the table's screen.
int screenTop(platform::ListView* table, int row) {
  return table->rectForRow({0, row}).top() - table->verticalScrollBar()->value();
}

// Scrolls the table so that row's top is `above` points out of the view at the top.
void scrollTo(platform::ListView* table, int row, int above) {
  table->verticalScrollBar()->setValue(table->rectForRow({0, row}).top() + above);
  testsupport::processEvents();
}

class AudienceRefresh : public extrastest::ExtrasSuite {
 protected:
  // The pane with 3,000 people in the room, served 1,000 a page.
  KAVAudienceViewController* bigRoom() {
    standin->control("room-audience", {{"count", 3000}, {"page", 1000}});
    KAVAudienceViewController* a = extras->audience();
    a->refreshAudienceNum = [this](int n) { counts << n; };
    a->resize(375, 400);
    a->show();
    a->loadViewIfNeeded();
    EXPECT_TRUE(waitFor([&] { return a->rows().size() == 1000; }));
    return a;
  }
  QList<qint64> begins() {
    QList<qint64> out;
    for (const QVariantMap& data : sent(1007)) out << Value::longLongValue(data.value("begin"));
    return out;
  }
  QList<int> counts;
};

TEST_F(AudienceRefresh, ScrolledDownTheRowsAndThePlaceStay) {
  KAVAudienceViewController* a = bigRoom();
  a->refreshFooter()->pull();
  ASSERT_TRUE(waitFor([&] { return a->rows().size() == 2000; }));
  platform::ListView* table = a->tableViewAudience();
  scrollTo(table, 1500, 9);
  const platform::ListPlace before = table->topPlace();
  ASSERT_EQ(before.path.row, 1500);
  ASSERT_EQ(before.offset, -9);
  const qint32 readUid = a->rows()[1500].userId;
  const qint32 hostUid = a->rows()[0].userId;
  const qint32 farUid = a->rows()[1600].userId;

  // Page 0 now: somebody new first, the host renamed and stamped, a listed viewer's VIP up.
  const QVariantList members{
      QVariantMap{{"uid", 90001}, {"nickName", coretest::U("新来的")}},
      QVariantMap{{"uid", hostUid},
                  {"nickName", coretest::U("主播改名")},
                  {"seal", 4003},
                  {"isAuthentication", 1}},
      QVariantMap{{"uid", farUid}, {"nickName", a->rows()[1600].nickName}, {"vip", 8}},
  };
  const QVariantMap page{{"code", 200},
                         {"message", ""},
                         {"userTotal", 3001},
                         {"data", QVariantMap{{"infoList", members}}}};
  standin->fault({{"acid", 1007}, {"times", 1}, {"body", QString::fromUtf8(Value::toJson(page))}});
  const int reloads = table->reloadCount();
  a->reloadFirstPageKeepingPlace();
  ASSERT_TRUE(waitFor([&] { return table->reloadCount() > reloads; }));
  EXPECT_EQ(begins(), (QList<qint64>{0, 1, 0}));
  EXPECT_EQ(counts.last(), 3001);

  ASSERT_EQ(a->rows().size(), 2001);
  EXPECT_EQ(a->rows()[0].userId, 90001);
  EXPECT_EQ(a->rows()[1].userId, hostUid);
  EXPECT_EQ(a->rows()[1].nickName, coretest::U("主播改名"));
  EXPECT_EQ(a->rows()[1].seal, 4003);
  EXPECT_EQ(a->rows()[1601].userId, farUid);
  EXPECT_EQ(a->rows()[1601].vip, 8);
  const platform::ListPlace after = table->topPlace();
  EXPECT_EQ(after.path.row, 1501);
  EXPECT_EQ(after.offset, -9);
  EXPECT_EQ(a->rows()[after.path.row].userId, readUid);
  EXPECT_EQ(screenTop(table, 1501), -9);
  AudienceCell* shown = qobject_cast<AudienceCell*>(table->cellForRow({0, 1501}));
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->lblNickName->text(), a->rows()[1501].nickName);

  // Paging goes on after page 1.
  a->refreshFooter()->pull();
  ASSERT_TRUE(waitFor([&] { return a->rows().size() == 3001; }));
  EXPECT_EQ(begins().last(), 2);

  // At the top, the refresh takes page 0 in place of everything, as before.
  table->verticalScrollBar()->setValue(0);
  a->reloadFirstPageKeepingPlace();
  ASSERT_TRUE(waitFor([&] { return a->rows().size() == 1000; }));
  EXPECT_EQ(a->currentPage(), 0);
  EXPECT_EQ(a->rows()[0].userId, hostUid);
}

// A page still on its way when the refresh is sent is dropped by it; the next pull asks it
// again rather than skip a thousand people.
TEST_F(AudienceRefresh, APageDroppedByTheRefreshIsAskedAgain) {
  KAVAudienceViewController* a = bigRoom();
  platform::ListView* table = a->tableViewAudience();
  scrollTo(table, 500, 0);
  standin->fault({{"acid", 1007}, {"times", 1}, {"delay", 1.5}});
  a->refreshFooter()->pull();
  ASSERT_TRUE(waitFor([&] { return begins().size() == 2; }));
  const int reloads = table->reloadCount();
  a->reloadFirstPageKeepingPlace();
  ASSERT_TRUE(waitFor([&] { return table->reloadCount() > reloads; }));
  testsupport::processEvents(1800);  // the slow page has had its time
  EXPECT_EQ(a->rows().size(), 1000);
  EXPECT_EQ(table->topPlace().path.row, 500);
  a->refreshFooter()->pull();
  ASSERT_TRUE(waitFor([&] { return a->rows().size() == 2000; }));
  EXPECT_EQ(begins(), (QList<qint64>{0, 1, 0, 1}));
  EXPECT_EQ(a->rows()[1000].userId, a->rows()[999].userId + 1);
}

// The room's own clock: with the audience tab selected, its 30 s tick asks page 0 again and the
// viewer scrolled down stays where they were.
class AudienceRefreshInTheRoom : public roomtest::LiveRoomSuite {};

TEST_F(AudienceRefreshInTheRoom, TheThirtySecondTickKeepsTheScrollPlace) {
  standin->control("room-audience", {{"count", 3000}, {"page", 1000}});
  KAVChatRoomViewController* screen = open();
  ASSERT_TRUE(pump([&] { return screen->extras() != nullptr; }));
  KAVAudienceViewController* audience = screen->extras()->audience();
  screen->didRoomClickTabButtonAction(2);
  // Loads without the clock moving: no tick comes in between.
  ASSERT_TRUE(testsupport::runUntil([&] { return audience->rows().size() == 1000; }, 20000));
  audience->refreshFooter()->pull();
  ASSERT_TRUE(testsupport::runUntil([&] { return audience->rows().size() == 2000; }, 20000));
  platform::ListView* table = audience->tableViewAudience();
  ASSERT_TRUE(audience->isVisible());
  scrollTo(table, 1700, 13);
  const qint32 readUid = audience->rows()[1700].userId;
  const int asked = int(standin->requests(1007).size());

  const int reloads = table->reloadCount();
  clock.advance(30000);
  ASSERT_TRUE(testsupport::runUntil([&] { return table->reloadCount() > reloads; }, 20000));
  EXPECT_EQ(standin->requests(1007).size(), asked + 1);
  EXPECT_EQ(audience->rows().size(), 2000);
  EXPECT_EQ(table->topPlace().path.row, 1700);
  EXPECT_EQ(screenTop(table, 1700), -13);
  EXPECT_EQ(audience->rows()[1700].userId, readUid);
}

}  // namespace
