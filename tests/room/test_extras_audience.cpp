// The audience pane against the stand-in: pages of 30, page 0 replaces and later pages append,
// the page count from "userTotal", the row contents and what a row tap tells the room; a room of
// thousands shows them with a few reused rows.

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <cmath>

#include "core/widgets/ImageLevelUtil.h"
#include "platform/Background.h"
#include "platform/ImageView.h"
#include "platform/ScrollIndicator.h"
#include "room/Notifications.h"
#include "test_extras_support.h"

namespace {

using namespace extrastest;

class Audience : public ExtrasSuite {
 protected:
  KAVAudienceViewController* list() {
    KAVAudienceViewController* a = extras->audience();
    a->refreshAudienceNum = [this](int n) { counts << n; };
    a->resize(375, 400);
    a->show();
    a->loadViewIfNeeded();
    return a;
  }
  QList<int> counts;
};

TEST_F(Audience, PagesReplaceThenAppend) {
  KAVAudienceViewController* a = list();
  ASSERT_TRUE(waitFor([&] { return a->rows().size() == 30; }));
  EXPECT_EQ(a->totalPages(), 3);  // 70 people
  EXPECT_EQ(counts, QList<int>{70});
  EXPECT_EQ(a->rows()[0].userId, 20001);
  EXPECT_EQ(a->rows()[0].isHost, 1);
  platform::ListView* table = a->tableViewAudience();
  EXPECT_EQ(table->numberOfRows(0), 30);
  // Thirty rows overflow the pane: the thin indicator shows it, no desktop bar with arrows.
  testsupport::processEvents();
  EXPECT_GT(table->verticalScrollBar()->maximum(), 0);
  EXPECT_FALSE(table->verticalScrollBar()->isVisibleTo(table));
  EXPECT_FALSE(table->horizontalScrollBar()->isVisibleTo(table));
  table->verticalScrollBar()->setValue(120);
  ASSERT_NE(table->scrollIndicator(), nullptr);
  EXPECT_FALSE(table->scrollIndicator()->barRect().isEmpty());

  // The footer's step: the next page is added under the first.
  a->setCurrentPage(1);
  a->loadDataWithCurrentpage(1);
  ASSERT_TRUE(waitFor([&] { return a->rows().size() == 60; }));
  EXPECT_EQ(a->rows()[30].userId, a->rows()[29].userId + 1);
  // The room's refresh: page 0 again replaces everything.
  a->loadDataWithFirstPage();
  ASSERT_TRUE(waitFor([&] { return a->rows().size() == 30 && counts.size() == 3; }));

  const QList<QVariantMap> asked = sent(1007);
  ASSERT_EQ(asked.size(), 3);
  EXPECT_EQ(asked[0].value("uid").toLongLong(), 10001);
  EXPECT_EQ(asked[0].value("roomId"), "1234");
  EXPECT_EQ(Value::intValue(asked[1].value("begin")), 1);
  EXPECT_EQ(Value::intValue(asked[2].value("begin")), 0);
}

TEST_F(Audience, PageCountFromTheTotal) {
  struct Case {
    const char* body;
    qint64 pages;
    QList<int> counts;
  } cases[] = {
      {R"({"code":200,"message":"","userTotal":30,"data":{"infoList":[]}})", 2, {30}},
      {R"({"code":200,"message":"","userTotal":29,"data":{"infoList":[]}})", 1, {29}},
      {R"({"code":200,"message":"","userTotal":0,"data":{"infoList":[]}})", 1, {}},
      {R"({"code":200,"message":"","data":{}})", 1, {}},
      // A negative total is no count: the tab's title never reads "观众(-30)".
      {R"({"code":200,"message":"","userTotal":-30,"data":{"infoList":[]}})", 1, {}},
  };
  KAVAudienceViewController* a = list();
  ASSERT_TRUE(waitFor([&] { return a->rows().size() == 30; }));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    counts.clear();
    standin->fault({{"acid", 1007}, {"body", QString::fromUtf8(c.body)}, {"times", 1}});
    const int before = a->reloadCount();
    a->loadDataWithFirstPage();
    ASSERT_TRUE(waitFor([&] { return a->reloadCount() > before; }));
    EXPECT_EQ(a->totalPages(), c.pages);
    EXPECT_EQ(counts, c.counts);
    EXPECT_TRUE(a->rows().isEmpty());  // page 0 without rows empties the list
  }
}

TEST_F(Audience, AGuestAsksWithMinusOne) {
  GlobalData::sharedInstance()->clearUserInfo();
  KAVAudienceViewController* a = list();
  ASSERT_TRUE(waitFor([&] { return !a->rows().isEmpty(); }));
  EXPECT_EQ(Value::longLongValue(sent(1007).value(0).value("uid")), -1);
}

TEST_F(Audience, RowFill) {
  struct Case {
    const char* what;
    QVariantMap member;
    QString level, vip, seal;
  } cases[] = {
      {"host",
       {{"uid", 20001}, {"level", 12}, {"levelName", 3}, {"isAuthentication", 1}},
       ImageLevelUtil::hostLevelImageName(12),
       "",
       ""},
      {"isHost 2 is no host",
       {{"uid", 1}, {"level", 12}, {"levelName", 3}, {"isAuthentication", 2}},
       ImageLevelUtil::richLevelImageName(3),
       "",
       ""},
      {"VIP 0 hidden, VIP 3 shown",
       {{"uid", 2}, {"levelName", 5}, {"vip", 3}},
       ImageLevelUtil::richLevelImageName(5),
       ImageLevelUtil::vipLevelImageName(3),
       ""},
      {"seal -1 hidden", {{"uid", 3}, {"seal", -1}}, ImageLevelUtil::richLevelImageName(0), "", ""},
      {"seal shown, numbers as text",
       {{"uid", "4"}, {"levelName", "7"}, {"vip", "1"}, {"seal", "4003"}},
       ImageLevelUtil::richLevelImageName(7),
       ImageLevelUtil::vipLevelImageName(1),
       "hix_common_seal_4003.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AudienceCell cell;
    cell.fill(UserInfo::initWithDic(c.member));
    EXPECT_EQ(cell.levelImageName(), c.level);
    EXPECT_EQ(cell.vipImageName(), c.vip);
    EXPECT_EQ(cell.sealImageName(), c.seal);
  }
  const UserInfo text = UserInfo::initWithDic(
      {{"uid", "30001"}, {"nickName", U("星河")}, {"phoneAvatar", "http://x/a.png"}});
  EXPECT_EQ(text.userId, 30001);
  EXPECT_EQ(text.headPortraitUrl, "http://x/a.png");
  EXPECT_TRUE(UserInfo::initWithDic({}).nickName.isNull());
}

TEST_F(Audience, RowTapTellsGagStateThenOpensTheCard) {
  KAVAudienceViewController* a = list();
  ASSERT_TRUE(waitFor([&] { return a->rows().size() == 30; }));
  coretest::NotificationRecorder notes(
      {RoomNotifications::kHiddenGag, RoomNotifications::kShowGag});
  QList<qint64> opened;
  a->showPopView = [&](const QString&, qint64 uid) {
    opened << uid;
    EXPECT_EQ(notes.posts.size(), opened.size());  // the notification came first
  };
  a->didSelectRow(0);  // the host
  a->didSelectRow(1);  // the viewer's own row
  a->didSelectRow(2);
  EXPECT_EQ(notes.names(), QStringList({"HIDDENGAG", "SHOWGAG", "SHOWGAG"}));
  EXPECT_EQ(opened, QList<qint64>({20001, 10001, a->rows()[2].userId}));
  // The room keeps the last audience tap for the next card.
  EXPECT_EQ(extras->isHidenGag(), 0);

  // The row's menu: its actions carry the row's user; a seal stamps that user, not the card's.
  a->didSelectAttachment(2, 0);
  EXPECT_EQ(log.mid(0, 1), QStringList{"insertUser:" + QString::number(a->rows()[2].userId)});
  a->didSelectAttachment(4, 5);
  ASSERT_TRUE(extras->sealPanel());
  EXPECT_EQ(extras->sealPanel()->cardInfo()->userId, a->rows()[4].userId);
  EXPECT_EQ(extras->sealPanel()->cardInfo()->nickName, a->rows()[4].nickName);
  a->didSelectAttachment(99, 5);  // no such row

  a->updateSealWithSealId(a->rows()[3].userId, 4005);
  EXPECT_EQ(a->cellAt(3)->sealImageName(), "hix_common_seal_4005.png");
  a->updateSealWithSealId(999, 4006);  // nobody listed: nothing changes
  a->clear();
  EXPECT_TRUE(a->rows().isEmpty());
  a->updateSealWithSealId(999, 4006);
}

// A reply long enough to be read off the main thread, its members a row at a time: the same
// members in the same order as the reply lists them, whether the list is rows (all members
// dictionaries) or an ordinary list; a seal far down lands on its member; a long reply cut
// short leaves the list as it was.
TEST_F(Audience, ALongReplyShowsItsMembersInOrder) {
  KAVAudienceViewController* a = list();
  ASSERT_TRUE(waitFor([&] { return a->rows().size() == 30; }));
  constexpr int kPeople = 2500;
  QVariantList members;
  for (int i = 0; i < kPeople; ++i)
    members.append(QVariantMap{{"uid", 500000 + i},
                               {"nickName", QString("member %1").arg(i)},
                               {"levelName", i % 20},
                               {"seal", i == 7 ? 4002 : 0}});
  const QVariantMap reply{
      {"code", 200}, {"userTotal", kPeople}, {"data", QVariantMap{{"infoList", members}}}};
  const QByteArray body = Value::toJson(reply);
  ASSERT_GT(body.size(), platform::kBackgroundParseThreshold);
  for (const bool withNonMember : {false, true}) {
    SCOPED_TRACE(withNonMember ? "ordinary list" : "rows");
    QVariantList list = members;
    if (withNonMember) list.insert(5, "no member");
    QVariantMap r = reply;
    r.insert("data", QVariantMap{{"infoList", list}});
    standin->fault({{"acid", 1007}, {"body", QString::fromUtf8(Value::toJson(r))}, {"times", 1}});
    counts.clear();
    const int before = a->reloadCount();
    a->loadDataWithFirstPage();
    ASSERT_TRUE(waitFor([&] { return a->reloadCount() > before; }));
    ASSERT_EQ(a->rows().size(), kPeople);
    EXPECT_EQ(counts, QList<int>{kPeople});
    for (int i = 0; i < kPeople; i += 97) {
      EXPECT_EQ(a->rows()[i].userId, 500000 + i) << i;
      EXPECT_EQ(a->rows()[i].nickName, QString("member %1").arg(i)) << i;
    }
    EXPECT_EQ(a->rows()[7].seal, 4002);
    EXPECT_EQ(a->rows()[kPeople - 1].userId, 500000 + kPeople - 1);

    a->updateSealWithSealId(500000 + 1800, 4005);
    EXPECT_EQ(a->rows()[1800].seal, 4005);
    EXPECT_EQ(a->rows()[1799].seal, 0);
    AudienceCell* cell = a->cellAt(1800);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->sealImageName(), "hix_common_seal_4005.png");
    EXPECT_EQ(cell->lblNickName->text(), "member 1800");
  }

  const int reloads = a->reloadCount();
  standin->fault(
      {{"acid", 1007}, {"body", QString::fromUtf8(body.left(body.size() / 2))}, {"times", 1}});
  counts.clear();
  a->loadDataWithFirstPage();
  ASSERT_TRUE(waitFor([&] { return a->reloadCount() > reloads; }));
  EXPECT_EQ(a->rows().size(), kPeople);
  EXPECT_EQ(a->rows()[1800].seal, 4005);
  EXPECT_TRUE(counts.isEmpty());
}

// A room of 5,000: the pane makes cells for the rows in view only and reuses them as it
// scrolls; taps, the row menu and the card act on the row shown; a second reply fills the rows
// in view again without making cells.
TEST_F(Audience, ThousandsOfPeopleGetAFewReusedRows) {
  constexpr int kPeople = 5000;
  standin->control("room-audience", {{"count", kPeople}, {"page", kPeople}});
  KAVAudienceViewController* a = list();
  ASSERT_TRUE(waitFor([&] { return a->rows().size() == kPeople; }));
  EXPECT_EQ(counts, QList<int>{kPeople});
  platform::ListView* table = a->tableViewAudience();
  testsupport::processEvents();
  const int fits = int(std::ceil(double(table->viewport()->height()) / AudienceCell::kHeight)) + 1;
  const auto cells = [&] { return int(table->findChildren<AudienceCell*>().size()); };
  EXPECT_GT(cells(), 0);
  EXPECT_LE(cells(), fits);

  // Far down, a reused row shows its own member, picture address included.
  const int row = 4321;
  AudienceCell* cell = a->cellAt(row);
  ASSERT_NE(cell, nullptr);
  const UserInfo member = a->rows()[row];
  EXPECT_EQ(cell->lblNickName->text(), member.nickName);
  EXPECT_EQ(cell->ivHeadPortrait->imageURL(), QUrl(member.headPortraitUrl));
  EXPECT_EQ(cell->levelImageName(), ImageLevelUtil::richLevelImageName(member.richLevel));
  EXPECT_EQ(cell->vipImageName(),
            member.vip >= 1 ? ImageLevelUtil::vipLevelImageName(member.vip) : QString());
  EXPECT_LE(cells(), fits + 1);

  // A click on the row opens that member's card.
  const QPoint at = table->rectForRow({0, row}).center() -
                    QPoint(0, table->verticalScrollBar()->value());
  ASSERT_EQ(table->indexPathAt(at).row, row);
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
  ASSERT_TRUE(waitFor([&] {
    return extras->dialogShown() && extras->personCardInfo() &&
           extras->personCardInfo()->userId == member.userId;
  }));
  EXPECT_EQ(extras->personCardView()->nameLabel->text(), member.nickName);
  EXPECT_FALSE(table->selectedRow().isValid());  // the tap leaves no row marked
  extras->closeNamePOPView();

  // The right button's menu on a row: "公聊" takes that member as the chat target.
  log.clear();
  QTimer::singleShot(0, [] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    for (QAction* action : menu->actions())
      if (action->text() == U("公聊")) action->trigger();
    menu->close();
  });
  QWidget* under = cell->childAt(cell->lblNickName->geometry().center());
  ASSERT_NE(under, nullptr);
  QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, under->rect().center(),
                              under->mapToGlobal(under->rect().center()));
  QApplication::sendEvent(under, &menuEvent);
  EXPECT_EQ(log.mid(0, 1), QStringList{"insertUser:" + name(member)});

  // The member leaves; the next refresh moves the next one up into the row in view.
  const int before = cells();
  const int reloads = table->reloadCount();
  standin->control("room-moderate",
                   {{"roomId", "1234"}, {"uid", member.userId}, {"kick", true}});
  a->loadDataWithFirstPage();
  ASSERT_TRUE(waitFor([&] { return table->reloadCount() > reloads; }));
  ASSERT_EQ(a->rows().size(), kPeople - 1);
  EXPECT_EQ(cells(), before);
  AudienceCell* shown = qobject_cast<AudienceCell*>(table->cellForRow({0, row}));
  ASSERT_NE(shown, nullptr) << "the scroll position stays";
  EXPECT_EQ(shown->lblNickName->text(), a->rows()[row].nickName);
  EXPECT_NE(shown->lblNickName->text(), member.nickName);
}

}  // namespace
