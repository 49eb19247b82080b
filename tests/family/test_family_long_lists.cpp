// The family lists with real-sized replies from the stand-in: thousands of families on the boards
// and in the search, thousands of members and resident hosts, pages of ten thousand donations.
// Only the rows that fit get a cell, cells are reused with the right row's content, and a second
// reply or a board switch fills the rows in view again without making cells. A long reply, read a
// row at a time, shows what a short one would (the shop's badges included), a long malformed one
// fails as a short one, and donation rows measured together are as high as each laid out.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <cmath>
#include <utility>

#include "FamilyTestSupport.h"
#include "family/FamilyDonateController.h"
#include "family/FamilyShopController.h"
#include "family/KAVFamilyDetailsViewController.h"
#include "family/KAVFamilyPopularityViewController.h"
#include "family/KAVSearchFamilyViewController.h"
#include "platform/Background.h"
#include "platform/Value.h"

using namespace familytest;

namespace {

constexpr int kExtraFamilies = 3000;

// Counts the fills of a list's rows from now on.
struct FillCounter {
  explicit FillCounter(FamilyRowTable* table) {
    auto inner = table->cellForRowAt;
    table->cellForRowAt = [this, inner](int row) {
      ++fills;
      return inner(row);
    };
  }
  int fills = 0;
};

// The rows a list can show at once, a partly shown one at each end included.
int fits(FamilyRowTable* table, int rowHeight) {
  return int(std::ceil(double(table->viewport()->height()) / rowHeight)) + 1;
}

template <typename Cell>
int cellsOf(QWidget* list) {
  return int(list->findChildren<Cell*>().size());
}

class FamilyLongLists : public FamilySuite {
 protected:
  void SetUp() override {
    FamilySuite::SetUp();
    standin->control("family-board-families",
                     {{"count", kExtraFamilies}, {"prefix", "Zq"}, {"firstId", 700000}});
  }

  KAVFamilyPopularityViewController* openBoards(int tag) {
    signInWithFamily(301);
    KAVFamilyHomeViewController* home = openLoaded(301);
    if (!home) return nullptr;
    KAVFamilyPageHeaderCell* h = home->headerCell();
    click(tag == 1 ? h->popularRankBtn : tag == 2 ? h->consumeRankBtn : h->fightRankBtn);
    auto* boards = qobject_cast<KAVFamilyPopularityViewController*>(state->nav->topViewController());
    EXPECT_NE(boards, nullptr);
    if (!boards) return nullptr;
    EXPECT_TRUE(waitForReply(standin, boards, 2140, 1));
    testsupport::processEvents();
    return boards;
  }
};

TEST_F(FamilyLongLists, BoardsMakeCellsOnlyForShownRowsAndASwitchRefillsThoseOnly) {
  // tag 2 opens on the board the reply is read into first: it must still be filled once.
  const struct {
    int tag;
    int switchTo;
  } cases[] = {{1, KAVFamilyPopularityViewController::kFight},
               {2, KAVFamilyPopularityViewController::kPopular},
               {3, KAVFamilyPopularityViewController::kConsume}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    if (c.tag != 1) {
      restart();
      standin->control("family-board-families",
                       {{"count", kExtraFamilies}, {"prefix", "Zq"}, {"firstId", 700000}});
    }
    KAVFamilyPopularityViewController* boards = openBoards(c.tag);
    ASSERT_NE(boards, nullptr);
    KAVFamilyRankContentViewController* day = boards->pageAt(0);
    FamilyRowTable* table = day->mTableView();
    ASSERT_GT(day->numberOfRows(), kExtraFamilies);
    const int shown = fits(table, FamilyRankTableViewCell::kHeight);
    EXPECT_LE(cellsOf<FamilyRankTableViewCell>(table), shown);
    EXPECT_GT(cellsOf<FamilyRankTableViewCell>(table), 0);
    // The pages not on show make no cells at all.
    EXPECT_EQ(cellsOf<FamilyRankTableViewCell>(boards->pageAt(1)), 0);
    EXPECT_EQ(cellsOf<FamilyRankTableViewCell>(boards->pageAt(2)), 0);
    // One reload when the page was made, one for the reply.
    EXPECT_EQ(table->reloadCount(), 2);

    // A board switch fills the rows in view again, with the new board's families.
    FillCounter counter(table);
    const int cellsBefore = cellsOf<FamilyRankTableViewCell>(table);
    boards->switchBoard(c.switchTo);
    testsupport::processEvents();
    EXPECT_EQ(table->reloadCount(), 3);
    EXPECT_GT(counter.fills, 0);
    EXPECT_LE(counter.fills, shown);
    EXPECT_EQ(cellsOf<FamilyRankTableViewCell>(table), cellsBefore);
    EXPECT_EQ(day->cellAt(0)->familyNameLab->text(),
              FamilyRules::text(day->familyRankArr()[0].familyName));

    // Far down the list a reused cell shows its own row.
    const int row = kExtraFamilies - 500;
    FamilyRankTableViewCell* cell = day->cellAt(row);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->familyNameLab->text(), FamilyRules::text(day->familyRankArr()[row].familyName));
    EXPECT_EQ(cell->scoreLab->text(), FamilyRules::text(day->familyRankArr()[row].score));
    EXPECT_EQ(cell->badgeName, "kav_familyHp_rank");
    EXPECT_LE(cellsOf<FamilyRankTableViewCell>(table), shown + 1);
  }
}

TEST_F(FamilyLongLists, SearchShowsThousandsOfFamiliesWithAFewCells) {
  KAVFamilyPopularityViewController* boards = openBoards(2);
  ASSERT_NE(boards, nullptr);
  click(boards->searchButton());
  testsupport::processEvents();
  auto* search = qobject_cast<KAVSearchFamilyViewController*>(state->nav->topViewController());
  ASSERT_NE(search, nullptr);
  FamilyRowTable* table = search->searchFamilyTableView();
  const auto find = [&](int count) {
    QLineEdit* field = search->searchFamilyText();
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    typeText(field, "Zq");
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(waitForReply(standin, search, 2152, count));
    testsupport::processEvents();
  };
  find(1);
  ASSERT_EQ(table->rowCount(), kExtraFamilies);
  const int shown = fits(table, KAVSearchFamilyTableViewCell::kHeight);
  const int cells = cellsOf<KAVSearchFamilyTableViewCell>(table);
  EXPECT_GT(cells, 0);
  EXPECT_LE(cells, shown);

  // The same search again: the rows in view are filled again, no cell is made.
  FillCounter counter(table);
  find(2);
  EXPECT_GT(counter.fills, 0);
  EXPECT_LE(counter.fills, shown);
  EXPECT_EQ(cellsOf<KAVSearchFamilyTableViewCell>(table), cells);

  auto* cell = qobject_cast<KAVSearchFamilyTableViewCell*>(table->rowWidget(1234));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->familyNameLab->text(), FamilyRules::text(search->results()[1234].familyName));
}

TEST_F(FamilyLongLists, ThousandsOfMembersAndHostsGetAFewRows) {
  QVariantList members, hosts;
  for (int i = 0; i < kExtraFamilies; ++i) {
    members << 60000 + i;
    hosts << 90000 + i;
  }
  standin->control("family-page", {{"familyId", 301}, {"members", members}, {"hosts", hosts}});

  // The home: two hosts a row.
  signInWithFamily(301);
  KAVFamilyHomeViewController* home = openLoaded(301);
  ASSERT_NE(home, nullptr);
  testsupport::processEvents();
  FamilyRowTable* homeTable = home->familyTableView();
  EXPECT_EQ(homeTable->rowCount(), kExtraFamilies / 2);
  const int hostRow = int(homeTable->rowHeight());
  EXPECT_GT(cellsOf<KAVFamilyPageEmceesCell>(homeTable), 0);
  EXPECT_LE(cellsOf<KAVFamilyPageEmceesCell>(homeTable), fits(homeTable, hostRow));
  // The last row, reached by reusing cells, shows the last two hosts.
  auto* last = qobject_cast<KAVFamilyPageEmceesCell*>(homeTable->rowWidget(kExtraFamilies / 2 - 1));
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->row, kExtraFamilies / 2 - 1);
  ASSERT_TRUE(home->familyPageInfo().has_value());
  const QList<KAVFamilyPageEmceesInfo>& hostInfo = home->familyPageInfo()->emceesMAry;
  ASSERT_EQ(hostInfo.size(), kExtraFamilies);
  EXPECT_EQ(FamilyRules::integer(hostInfo.last().uid), 90000 + kExtraFamilies - 1);
  EXPECT_EQ(last->oneNameLabel->text(), FamilyRules::text(hostInfo[kExtraFamilies - 2].nickName));
  EXPECT_EQ(last->twoNameLabel->text(), FamilyRules::text(hostInfo[kExtraFamilies - 1].nickName));
  EXPECT_NE(last->oneNameLabel->text(), last->twoNameLabel->text());
  EXPECT_LE(cellsOf<KAVFamilyPageEmceesCell>(homeTable), fits(homeTable, hostRow) + 1);

  // The details: four members a row on this phone.
  click(home->headerCell()->familyheaderImageView);
  testsupport::processEvents();
  auto* details = qobject_cast<KAVFamilyDetailsViewController*>(state->nav->topViewController());
  ASSERT_NE(details, nullptr);
  ASSERT_TRUE(waitForReply(standin, details, 2145, 1));
  testsupport::processEvents();
  FamilyRowTable* table = details->familyDetailTableView();
  const int k = details->membersPerRow();
  EXPECT_EQ(table->rowCount(), (kExtraFamilies + k - 1) / k);
  const int shown = fits(table, KAVFamilyMemberBadgeCell::kHeight);
  EXPECT_GT(cellsOf<KAVFamilyMemberBadgeCell>(table), 0);
  EXPECT_LE(cellsOf<KAVFamilyMemberBadgeCell>(table), shown);
  const int row = table->rowCount() - 3;
  auto* cell = qobject_cast<KAVFamilyMemberBadgeCell*>(table->rowWidget(row));
  ASSERT_NE(cell, nullptr);
  ASSERT_EQ(details->memberListArr().size(), kExtraFamilies);
  EXPECT_EQ(cell->names[1]->text(),
            FamilyRules::text(details->memberListArr()[row * k + 1].userNickname));
  EXPECT_NE(cell->names[1]->text(), cell->names[2]->text());
  EXPECT_LE(cellsOf<KAVFamilyMemberBadgeCell>(table), shown + 1);
}

TEST_F(FamilyLongLists, DetailsWithThousandsOfMembersAndDeputiesShowOnlyWhatFits) {
  // A reply long enough to be read off the main thread.
  constexpr int kMembers = 8000, kDeputies = 2000;
  QVariantList members, deputies;
  for (int i = 0; i < kMembers; ++i) members << 60000 + i;
  for (int i = 0; i < kDeputies; ++i) deputies << 80000 + i;
  standin->control("family-page",
                   {{"familyId", 301}, {"members", members}, {"deputies", deputies}});
  signInWithFamily(301);
  auto* details = qobject_cast<KAVFamilyDetailsViewController*>(
      platform::ScreenFactory::screenFromNib("KAVFamilyDetailsViewController"));
  ASSERT_NE(details, nullptr);
  details->setFamilyId(301);
  details->setFamilyMemberStatus(1);
  state->nav->pushViewController(details, false);
  ASSERT_TRUE(waitForReply(standin, details, 2145, 1));
  testsupport::processEvents();

  // The members: rows of four, cells only for the rows that fit.
  ASSERT_EQ(details->memberListArr().size(), kMembers);
  EXPECT_EQ(details->badgeHeaderLabel()->text(), U("徽章成员（%1）").arg(kMembers));
  // The title with a four-digit count is whole, and centred on the screen.
  QLabel* title = details->badgeHeaderLabel();
  EXPECT_LE(title->fontMetrics().horizontalAdvance(title->text()), title->contentsRect().width());
  EXPECT_NEAR(title->geometry().center().x(), title->parentWidget()->width() / 2, 1);
  FamilyRowTable* table = details->familyDetailTableView();
  const int k = details->membersPerRow();
  ASSERT_EQ(table->rowCount(), kMembers / k);
  const int shown = fits(table, KAVFamilyMemberBadgeCell::kHeight);
  const int cells = cellsOf<KAVFamilyMemberBadgeCell>(table);
  EXPECT_GT(cells, 0);
  EXPECT_LE(cells, shown);
  // Far down, a reused cell shows its own members and opens its own member's profile.
  for (int row : {kMembers / k / 2, kMembers / k - 1, 7}) {
    SCOPED_TRACE(row);
    auto* cell = qobject_cast<KAVFamilyMemberBadgeCell*>(table->rowWidget(row));
    ASSERT_NE(cell, nullptr);
    for (int i = 0; i < k; ++i) {
      const KAVFamilyMembersInfo& m = details->memberListArr()[row * k + i];
      EXPECT_EQ(FamilyRules::integer(m.userId), 60000 + row * k + i);
      EXPECT_EQ(cell->names[i]->text(), FamilyRules::text(m.userNickname));
      EXPECT_TRUE(cell->images[i]->isVisibleTo(table));
    }
    EXPECT_LE(cellsOf<KAVFamilyMemberBadgeCell>(table), shown + 1);
  }

  // The deputies: a strip as wide as all of them, pictures only for those in its view, the
  // same few reused for the deputies further along.
  ASSERT_EQ(details->deputyContentArr().size(), kDeputies);
  QWidget* strip = details->deputyScrollerContent();
  EXPECT_EQ(strip->width(), 58 * kDeputies + 16);
  const int inView = details->deputyScroller()->viewport()->width() / 58 + 2;
  const auto pictureSlots = [&] { return strip->findChildren<platform::ImageView*>(); };
  const int made = int(pictureSlots().size());
  EXPECT_GT(made, 0);
  EXPECT_LE(made, inView);
  for (int deputy : {1500, kDeputies - 1, 3}) {
    SCOPED_TRACE(deputy);
    details->deputyScroller()->horizontalScrollBar()->setValue(58 * deputy);
    testsupport::processEvents();
    const KAVFamilyDetailLeaderInfo& d = details->deputyContentArr()[deputy];
    EXPECT_EQ(FamilyRules::integer(d.userId), 80000 + deputy);
    QLabel* name = nullptr;
    for (QLabel* l : strip->findChildren<QLabel*>())
      if (l->isVisibleTo(strip) && l->x() == 14 + 58 * deputy) name = l;
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), FamilyRules::text(d.userNickname));
    int pictures = 0;
    for (platform::ImageView* image : pictureSlots())
      pictures += image->isVisibleTo(strip) && image->property("tag").toInt() == deputy &&
                  image->x() == 16 + 58 * deputy;
    EXPECT_EQ(pictures, 1);
    EXPECT_LE(int(pictureSlots().size()), inView);
  }
}

}  // namespace

TEST_F(FamilyLongLists, DonationHistoryPagesOfTenThousandKeepTheServersOrderAndHeights) {
  // Pages long enough to be read, rows and heights made, off the main thread.
  constexpr int kRows = 10000;
  standin->control("inflate",
                   {{"acid", 2148}, {"rows", kRows}, {"fields", QVariantList{"donateHistory"}}});
  signInWithFamily(301);
  auto* screen = new FamilyDonateController();
  screen->setFamilyId(301);
  state->nav->pushViewController(screen, false);
  ASSERT_TRUE(waitForReply(standin, screen, 2148, 1));
  ASSERT_TRUE(waitFor([&] { return screen->donationArray().size() == kRows; }));
  EXPECT_EQ(screen->tableView()->rowCount(), kRows);
  EXPECT_EQ(screen->currentPage(), 2);
  const HistoryDonateList first = screen->donationArray();

  // The next page is appended after the rows held.
  screen->refreshFooter()->beginRefreshing();
  ASSERT_TRUE(waitForReply(standin, screen, 2148, 2));
  ASSERT_TRUE(waitFor([&] { return screen->donationArray().size() == 2 * kRows; }));
  EXPECT_EQ(screen->tableView()->rowCount(), 2 * kRows);
  EXPECT_EQ(screen->currentPage(), 3);
  for (int row : {0, kRows / 2, kRows - 1})
    EXPECT_EQ(FamilyRules::text(screen->donationArray()[row].donationTime),
              FamilyRules::text(first[row].donationTime));
  // Far down, a row is as high as its own text wraps and shows its own donation.
  const int width = platform::DeviceProfile::current().screenSize.width();
  for (int row : {kRows + 7, 2 * kRows - 1}) {
    SCOPED_TRACE(row);
    HistoryDonateCell* cell = screen->cellAt(row);
    ASSERT_NE(cell, nullptr);
    const HistoryDonateModel& entry = screen->donationArray()[row];
    EXPECT_EQ(cell->donationLabel->text(), FamilyDonateRules::donationText(entry));
    EXPECT_EQ(cell->height(), HistoryDonateCell::heightFor(entry, width));
  }
}

namespace {

// count families of a board's period list, named prefix1.., ids from firstId.
QVariantList rankedFamilies(const QString& prefix, int count, int firstId) {
  QVariantList out;
  for (int i = 0; i < count; ++i)
    out << QVariantMap{{"familyId", firstId + i},
                       {"familyName", prefix + QString::number(i + 1)},
                       {"familyLevel", 1 + i % 9},
                       {"score", 100000 - i}};
  return out;
}

QStringList rankNames(KAVFamilyRankContentViewController* page) {
  QStringList out;
  const FamilyRankList& families = page->familyRankArr();
  for (qsizetype i = 0; i < families.size(); ++i) out << FamilyRules::text(families[i].familyName);
  return out;
}

QStringList namesOf(const QVariantList& families) {
  QStringList out;
  for (const QVariant& f : families)
    if (Value::isDictionary(f)) out << f.toMap().value("familyName").toString();
  return out;
}

}  // namespace

TEST_F(FamilyLongLists, LongBoardListsShowWhatTheirEntriesSayInOrder) {
  // A list long enough to be read a row at a time; one as long with entries that are not
  // families among them (left out, as from a short list); a short one.
  const QVariantList day = rankedFamilies("D", 3000, 400000);
  QVariantList week = rankedFamilies("W", 400, 500000);
  week.insert(150, 7);
  week.insert(0, "x");
  const QVariantList month = rankedFamilies("S", 5, 300000);
  standin->control(
      "family-rank-raw",
      {{"data",
        QVariantMap{{"consume", QVariantMap{{"day", day}, {"week", week}, {"month", month}}}}}});
  KAVFamilyPopularityViewController* boards = openBoards(2);
  ASSERT_NE(boards, nullptr);
  const QVariantList lists[] = {day, week, month};
  for (int period = 0; period < 3; ++period) {
    SCOPED_TRACE(period);
    KAVFamilyRankContentViewController* page = boards->pageAt(period);
    const QStringList expected = namesOf(lists[period]);
    ASSERT_EQ(page->numberOfRows(), expected.size());
    EXPECT_EQ(rankNames(page), expected);
  }
  // Far down the long list a cell shows its own family and opens its home.
  KAVFamilyRankContentViewController* page = boards->pageAt(0);
  FamilyRankTableViewCell* cell = page->cellAt(2500);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->familyNameLab->text(), "D2501");
  EXPECT_EQ(cell->scoreLab->text(), QString::number(100000 - 2500));
  EXPECT_EQ(FamilyRules::integer(page->familyRankArr()[2500].familyId), 402500);
  // The board the reply lacks: empty pages.
  boards->switchBoard(KAVFamilyPopularityViewController::kFight);
  for (int period = 0; period < 3; ++period) EXPECT_EQ(boards->pageAt(period)->numberOfRows(), 0);
}

TEST_F(FamilyLongLists, ALongMalformedBoardsReplyFailsAsAShortOne) {
  QByteArray body = Value::toJson(QVariantMap{
      {"code", 200},
      {"data", QVariantMap{{"consume", QVariantMap{{"day", rankedFamilies("D", 5000, 400000)}}}}}});
  ASSERT_GT(body.size(), platform::kBackgroundParseThreshold);
  body.chop(3);  // cut short
  standin->fault({{"acid", 2140}, {"body", QString::fromUtf8(body)}});
  KAVFamilyPopularityViewController* boards = openBoards(2);
  ASSERT_NE(boards, nullptr);
  ASSERT_TRUE(waitFor([&] { return state->messages.toastTexts().contains(U("数据请求失败")); }))
      << state->messages.toastTexts().join("|").toStdString();
  for (int board = 0; board < 3; ++board) {
    boards->switchBoard(board);
    for (int period = 0; period < 3; ++period) EXPECT_EQ(boards->pageAt(period)->numberOfRows(), 0);
  }
}

TEST_F(FamilyLongLists, AShopOfThousandsOfGoodsDrawsOnlyItsFirstThreeAsBadges) {
  constexpr int kGoods = 3000;
  // Every list of the reply: the goods and the goods of the next level.
  standin->control("inflate", {{"acid", 2149}, {"rows", kGoods}});
  signInWithFamily(301);
  auto* shop = new FamilyShopController();
  shop->setFamilyId(301);
  shop->setFamilyLevel(5);
  state->nav->pushViewController(shop, false);
  ASSERT_TRUE(waitForReply(standin, shop, 2149, 1));
  ASSERT_TRUE(waitFor([&] { return shop->tableView()->rowCount() == kGoods; }));
  ASSERT_EQ(shop->shopsArray().size(), kGoods);
  // The last good of the next level.
  EXPECT_EQ(shop->nextLevelGoodNameLabel()->text(), U("家族王冠 #%1").arg(kGoods - 1));
  const char* kinds[] = {"1", "2", "3"};
  for (int row = 0; row < 3; ++row) {
    FamilyShopCell* cell = shop->cellAt(row);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(FamilyRules::text(cell->familyShopGiftModel().giftImageUrl), kinds[row]);
    EXPECT_EQ(cell->picture.shopBadgeLabel->text(), U("星河"));
    EXPECT_TRUE(cell->picture.shopBadgeLabel->isVisibleTo(cell));
  }
  // Further down, the copies of the badges are goods like any other, each in its place (the
  // reply's six goods repeated in turn).
  constexpr int base = 6;
  ASSERT_EQ(FamilyRules::integer(shop->shopsArray()[base].giftId),
            FamilyRules::integer(shop->shopsArray()[0].giftId));
  for (int row : {base, base + 2, kGoods / 2, kGoods - 1}) {
    SCOPED_TRACE(row);
    FamilyShopCell* cell = shop->cellAt(row);
    ASSERT_NE(cell, nullptr);
    const FamilyShopGiftModel good = shop->shopsArray()[row];
    EXPECT_EQ(good.badgeKind(), QString());
    EXPECT_EQ(good.familyBadgeWord.toString(), U("星河"));
    EXPECT_FALSE(cell->picture.shopBadgeLabel->isVisibleTo(cell));
    EXPECT_EQ(cell->shopName->text(), FamilyRules::text(good.giftName));
    EXPECT_TRUE(cell->shopName->text().endsWith(QStringLiteral(" #%1").arg(row / base)));
  }
}

TEST(FamilyDonationHeights, RowsMeasuredTogetherAreAsHighAsEachLaidOut) {
  // Donors' names of every kind, from none to three lines long, their lengths passing each
  // line's edge; the numbers short and long; texts alike but for their digits.
  const QStringList pieces = {"a", "W", "阿",      "用户",       "7", "18", " ",
                              "#", "é", "e\u0301", "\U0001F600", "ب", "ñ1", "ｗ"};
  const QFont font = HistoryDonateCell::textFont();
  for (int width : {320, 375, 414}) {
    SCOPED_TRACE(width);
    HistoryDonateCell::Heights heights(font, width);
    QSet<int> seen;
    for (const QString& piece : pieces) {
      for (int n = 0; n <= 40; ++n) {
        for (const auto& [num, point] : {std::pair{5, 10}, std::pair{12345, 999999}}) {
          HistoryDonateModel entry;
          entry.userNickName =
              piece.repeated(n) + (n % 3 ? QStringLiteral(" #%1").arg(n * 37) : QString());
          entry.giftNum = num;
          entry.congtributionPoint = point;
          const int expected = HistoryDonateCell::heightFor(entry, width);
          seen.insert(expected);
          ASSERT_EQ(heights(entry), expected)
              << FamilyDonateRules::donationText(entry).toStdString();
        }
      }
    }
    EXPECT_GE(seen.size(), 3);  // one, two and three lines
  }
}
