// The rankings with long replies from the stand-in (its inflate control grows every list of a
// reply to a thousand rows): the combined ranking's four boards, a room's fans by period, the
// gift stars' leaders and super fans, and the honour page's four fans sections. Only the rows in
// view get a cell; a reused cell shows its own row after a scroll and after a board, tab or
// period switch; a ranking without rows says so. The honour page's bubble hides no row and its
// button no text.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <cmath>

#include "RankingTestSupport.h"
#include "core/widgets/FixedTabbarView.h"
#include "platform/Value.h"
#include "platform/ValueText.h"
#include "ranking/ComplexViewController.h"
#include "ranking/HonorViewController.h"
#include "ranking/KAVFansRankViewController.h"
#include "ranking/KAVGiftStarViewController.h"
#include "ranking/RankingWidgets.h"
#include "room/ChatroomInfo.h"
#include "platform/Label.h"

using namespace rankingtest;

namespace {

constexpr int kRows = 1000;

// The rows a list can show at once, a partly shown one at each end included.
int fits(platform::ListView* list, int rowHeight) {
  return int(std::ceil(double(list->viewport()->height()) / rowHeight)) + 1;
}

template <typename Cell>
int cellsOf(QWidget* list) {
  return list ? int(list->findChildren<Cell*>().size()) : 0;
}

// The rows of one cell class a list has made.
int rowsOfClass(QWidget* list, const QString& cellClass) {
  return int(list->findChildren<RankRowCell*>(cellClass).size());
}

// Counts the fills of a list's rows from now on.
struct FillCounter {
  explicit FillCounter(RankTable* table) {
    auto inner = table->fillRow;
    table->fillRow = [this, inner](RankRowCell* cell, int row) {
      ++fills;
      inner(cell, row);
    };
  }
  int fills = 0;
};

// Every row in view shows the name the screen holds for it.
template <typename NameOf>
void expectRowsInViewShow(RankTable* table, NameOf nameOf) {
  const QList<platform::IndexPath> rows = table->visibleRows();
  ASSERT_FALSE(rows.isEmpty());
  for (const platform::IndexPath& p : rows) {
    auto* cell = qobject_cast<RankRowCell*>(table->cellForRow(p));
    ASSERT_NE(cell, nullptr);
    // The whole name (a long one is drawn cut with an ellipsis).
    auto* name = dynamic_cast<platform::Label*>(cell->nameLabel);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->fullText(), nameOf(p.row)) << p.row;
    EXPECT_EQ(cell->rankImage->imageName, RankingLayout::rankImageName(p.row)) << p.row;
  }
}

class LongRankings : public RankingSuite {
 protected:
  void inflate(int acid, const QStringList& fields) {
    standin->control("inflate", {{"acid", acid}, {"rows", kRows}, {"fields", fields}});
  }
  void choose(const QString& name) {
    auto* button = window->findChild<QPushButton*>(name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    click(button);
    testsupport::processEvents(400);
  }
};

TEST_F(LongRankings, CombinedBoardsOfAThousandRowsFillOnlyTheRowsInView) {
  inflate(2049, {"rankDayList", "rankWeekList", "rankMonthList"});
  auto* complex = new ComplexViewController();
  complex->setCodeString(1001);
  open(complex);
  ASSERT_TRUE(waitFor([&] { return complex->board(0).rows.size() == kRows; }));
  testsupport::processEvents(50);
  RankTable* stars = complex->listController(0)->mTableView();
  ASSERT_NE(stars, nullptr);
  ASSERT_EQ(stars->rowCount(), kRows);
  const int shown = fits(stars, 60);
  const int cells = cellsOf<RankRowCell>(stars);
  EXPECT_GT(cells, 0);
  EXPECT_LE(cells, shown);
  EXPECT_FALSE(stars->emptyLine()->isVisible());
  // The boards not on show have made no row.
  for (int b = 1; b < 4; ++b) EXPECT_EQ(cellsOf<RankRowCell>(complex->listController(b)), 0) << b;

  // Far down, a reused row shows its own person, picture and place.
  const auto dayName = [&](int row) { return Value::text(complex->board(0).rows[row].nickname); };
  RankRowCell* far = stars->rowWidget(737);
  ASSERT_NE(far, nullptr);
  EXPECT_EQ(far->nameLabel->text(), dayName(737));
  EXPECT_EQ(far->avatar->imageURL(), QUrl(Value::describe(complex->board(0).rows[737].imgUrl)));
  EXPECT_EQ(far->rankImage->imageName, "kav_index_icon738");
  expectRowsInViewShow(stars, dayName);
  EXPECT_LE(cellsOf<RankRowCell>(stars), shown + 1);

  // The week, from the period sheet: the rows in view are filled again with the week's people,
  // no row is made, and no row is left drawn as chosen once the sheet has closed.
  stars->verticalScrollBar()->setValue(0);
  testsupport::processEvents();
  FillCounter counter(stars);
  const int before = cellsOf<RankRowCell>(stars);
  complex->rightButtonItemClicked();
  choose("period1");
  ASSERT_EQ(complex->index(), 1);
  EXPECT_GT(counter.fills, 0);
  EXPECT_LE(counter.fills, shown);
  EXPECT_EQ(cellsOf<RankRowCell>(stars), before);
  expectRowsInViewShow(stars,
                       [&](int row) { return Value::text(complex->board(0).rows[row].nickname); });
  EXPECT_FALSE(stars->selectedRow().isValid());
  const QImage drawn = stars->viewport()->grab().toImage();
  const QPoint blank(stars->viewport()->width() - 130, 4);  // between the name and the score
  const QColor first = drawn.pixelColor(stars->visualRowRect(0).topLeft() + blank);
  EXPECT_EQ(first, drawn.pixelColor(stars->visualRowRect(1).topLeft() + blank));
  EXPECT_EQ(first, drawn.pixelColor(stars->visualRowRect(2).topLeft() + blank));

  // Another board: made when first shown, for its rows in view only.
  complex->tabSlideView()->setSelectedIndex(2);
  testsupport::processEvents(50);
  RankTable* rich = complex->listController(2)->mTableView();
  ASSERT_NE(rich, nullptr);
  EXPECT_LE(cellsOf<RankRowCell>(rich), fits(rich, 60));
  RankRowCell* last = rich->rowWidget(kRows - 1);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->nameLabel->text(), Value::text(complex->board(2).rows[kRows - 1].nickname));
  EXPECT_FALSE(last->levelImage->isHidden());  // a viewers' board: wealth levels
  EXPECT_TRUE(last->hostLevelImage->isHidden());

  // 新丁 has no month list however long the others are: its board says so.
  complex->rightButtonItemClicked();
  choose("period2");
  complex->tabSlideView()->setSelectedIndex(3);
  testsupport::processEvents(50);
  RankTable* newcomers = complex->listController(3)->mTableView();
  ASSERT_NE(newcomers, nullptr);
  EXPECT_EQ(newcomers->rowCount(), 0);
  EXPECT_TRUE(newcomers->emptyLine()->isVisible());
  EXPECT_EQ(newcomers->emptyLine()->text(), U("暂无排行数据"));
  EXPECT_EQ(cellsOf<RankRowCell>(newcomers), 0);
  // Back to the day, the line goes.
  complex->rightButtonItemClicked();
  choose("period0");
  EXPECT_EQ(newcomers->rowCount(), kRows);
  EXPECT_FALSE(newcomers->emptyLine()->isVisible());
}

TEST_F(LongRankings, FansPeriodsOfAThousandAndAnEmptyMonth) {
  inflate(1087, {"dayRankList", "weekRankList", "monthRankList"});
  auto* fans = new KAVFansRankViewController();
  fans->setRoomId("1235");  // its month list is empty
  open(fans);
  ASSERT_TRUE(waitFor([&] { return fans->periodArray(0).size() == kRows; }));
  testsupport::processEvents(50);
  RankTable* day = fans->listController(0)->tableViewFans();
  ASSERT_EQ(day->rowCount(), kRows);
  EXPECT_LE(cellsOf<RankRowCell>(day), fits(day, 60));
  RankRowCell* cell = day->rowWidget(kRows - 2);
  ASSERT_NE(cell, nullptr);
  const FansRankInfo& fan = fans->periodArray(0)[kRows - 2];
  EXPECT_EQ(cell->nameLabel->text(), fan.nickName);
  EXPECT_EQ(cell->countLabel->text(), Value::text(fan.score));
  EXPECT_EQ(cell->avatar->imageURL(), QUrl(fan.avatar));
  EXPECT_LE(cellsOf<RankRowCell>(day), fits(day, 60) + 1);

  fans->tabSlideView()->setSelectedIndex(1);
  testsupport::processEvents(50);
  RankTable* week = fans->listController(1)->tableViewFans();
  EXPECT_LE(cellsOf<RankRowCell>(week), fits(week, 60));
  expectRowsInViewShow(week, [&](int row) { return fans->periodArray(1)[row].nickName; });

  fans->tabSlideView()->setSelectedIndex(2);
  testsupport::processEvents(50);
  RankTable* month = fans->listController(2)->tableViewFans();
  EXPECT_EQ(month->rowCount(), 0);
  EXPECT_TRUE(month->emptyLine()->isVisible());
  EXPECT_FALSE(day->emptyLine()->isVisible());
}

TEST_F(LongRankings, GiftStarsOfAThousandLeadersAndFans) {
  inflate(2048, {"top6", "topFans"});
  auto* stars = new KAVGiftStarViewController();
  open(stars);
  ASSERT_TRUE(waitFor([&] { return stars->thisWVC() != nullptr; }));
  testsupport::processEvents(50);
  KAVGiftStarThisWeekVController* thisWeek = stars->thisWVC();
  auto* list = qobject_cast<KAVGSThisWeekContentVController*>(thisWeek->controllerAry()[0]);
  ASSERT_NE(list, nullptr);
  RankTable* table = list->mTableView();
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->rowCount(), kRows);
  EXPECT_LE(cellsOf<RankRowCell>(table), fits(table, 60));
  RankRowCell* cell = table->rowWidget(500);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->nameLabel->text(), Value::text(stars->thisWeekData()[0].dataAry[500].nickname));
  EXPECT_EQ(cell->countLabel->text(), Value::text(stars->thisWeekData()[0].dataAry[500].count));
  EXPECT_FALSE(table->emptyLine()->isVisible());

  // The gift without leaders says so.
  thisWeek->slideView()->setSelectedIndex(2);
  testsupport::processEvents(50);
  auto* none = qobject_cast<KAVGSThisWeekContentVController*>(thisWeek->controllerAry()[2]);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->mTableView()->rowCount(), 0);
  EXPECT_TRUE(none->mTableView()->emptyLine()->isVisible());

  // Last week: a thousand super fans, three to a line, cells for the lines in view only.
  stars->choosePeriod(1);
  testsupport::processEvents(50);
  auto* page = qobject_cast<KAVGSLastWeekVController*>(stars->lastWVC()->controllerAry()[0]);
  ASSERT_NE(page, nullptr);
  platform::ListView* grid = page->contentCollectionView();
  ASSERT_EQ(grid->numberOfRows(0), kRows);
  EXPECT_EQ(grid->columns(), 3);
  const int lines = int(std::ceil(double(grid->viewport()->height()) / (145 + 10))) + 1;
  EXPECT_GT(page->fanCells().size(), 0);
  EXPECT_LE(page->fanCells().size(), lines * 3);
  grid->scrollToRow({0, 901});
  testsupport::processEvents();
  QWidget* fan = grid->cellForRow({0, 901});
  ASSERT_NE(fan, nullptr);
  auto* name = fan->findChild<QLabel*>("nameLabel");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text(), Value::text(stars->lastWeekData()[0].dataAry[901].nickname));
  EXPECT_LE(grid->findChildren<QWidget*>("rankGSLastWeekCellID").size(), (lines + 1) * 3);
  click(fan);
  ASSERT_EQ(profiles.size(), 1);
  EXPECT_EQ(profiles[0].uid, stars->lastWeekData()[0].dataAry[901].userId.toLongLong());
}

TEST_F(LongRankings, GiftStarsWithoutGiftsSayThereIsNoRanking) {
  replyOnce(2048, R"({"code": 200, "data": {"rankThisWeek": [], "rankLastWeek": []}})");
  auto* stars = new KAVGiftStarViewController();
  open(stars);
  ASSERT_TRUE(waitFor([&] { return stars->thisWVC() != nullptr; }));
  testsupport::processEvents(50);
  ASSERT_NE(stars->thisWVC()->emptyLine(), nullptr);
  EXPECT_TRUE(stars->thisWVC()->emptyLine()->isVisible());
  EXPECT_EQ(stars->thisWVC()->emptyLine()->text(), U("暂无排行数据"));
}

// A long reply of known people: every row shows its own, in the reply's order, to the last; a
// tap opens the right one. The fans ranking's day list holds a non-object early on: it is
// skipped, the rows after it move up one.
TEST_F(LongRankings, LongRepliesShowTheirRowsInTheirOrder) {
  constexpr int n = 1500;
  QStringList people, mixed;
  for (int i = 0; i < n; ++i) {
    const QString row =
        QStringLiteral(
            R"({"userId": %1, "nickname": "star-%1", "nickName": "fan-%1", "score": %2, "level": 3})")
            .arg(i + 1)
            .arg(10 * i);
    people.append(row);
    mixed.append(row);
    if (i == 4) mixed.append("\"not a fan\"");
  }
  replyOnce(2049, QStringLiteral(R"({"code": 200, "data": {"combinedRanksDesc": [{"isEmcee": 1}],
      "combinedRanks": [{"rankDayList": [%1], "rankWeekList": [], "rankMonthList": []}]}})")
                      .arg(people.join(',')));
  auto* complex = new ComplexViewController();
  complex->setCodeString(1001);
  open(complex);
  ASSERT_TRUE(waitFor([&] { return complex->board(0).rows.size() == n; }));
  testsupport::processEvents(50);
  RankTable* stars = complex->listController(0)->mTableView();
  ASSERT_NE(stars, nullptr);
  for (int row : {0, 1, 777, n - 1}) {
    RankRowCell* cell = stars->rowWidget(row);
    ASSERT_NE(cell, nullptr) << row;
    EXPECT_EQ(cell->nameLabel->text(), QStringLiteral("star-%1").arg(row + 1)) << row;
    EXPECT_FALSE(cell->hostLevelImage->isHidden()) << row;  // a hosts' board
  }
  complex->listController(0)->didSelectRow(n - 1);
  ASSERT_EQ(profiles.size(), 1);
  EXPECT_EQ(profiles[0].uid, n);

  replyOnce(1087, QStringLiteral(R"({"code": 200, "data": {"dayRankList": [%1],
      "weekRankList": [%2], "monthRankList": []}})")
                      .arg(mixed.join(','), people.join(',')));
  auto* fans = new KAVFansRankViewController();
  fans->setRoomId("1234");
  nav->pushViewController(fans, false);
  ASSERT_TRUE(waitFor([&] { return fans->periodArray(1).size() == n; }));
  testsupport::processEvents(50);
  ASSERT_EQ(fans->periodArray(0).size(), n);
  RankTable* day = fans->listController(0)->tableViewFans();
  for (int row : {4, 5, n - 1}) {
    RankRowCell* cell = day->rowWidget(row);
    ASSERT_NE(cell, nullptr) << row;
    EXPECT_EQ(cell->nameLabel->text(), QStringLiteral("fan-%1").arg(row + 1)) << row;
    EXPECT_EQ(cell->countLabel->text(), QString::number(10 * row)) << row;
  }
  // The week has no stray entry: it is read a row at a time, each fan from its own row.
  for (int row : {0, 4, 5, n - 1}) {
    const FansRankInfo fan = fans->periodArray(1)[row];
    EXPECT_EQ(fan.userId, row + 1) << row;
    EXPECT_EQ(fan.nickName, QStringLiteral("fan-%1").arg(row + 1)) << row;
    EXPECT_EQ(fan.score.toLongLong(), 10 * row) << row;
    EXPECT_EQ(fan.level, 3) << row;
  }
}

// A long reply cut short is no reply: every screen stays empty, as for a short one, with its
// overlay gone and the request counted as answered.
TEST_F(LongRankings, ALongReplyCutShortLeavesTheScreensEmpty) {
  QStringList rows;
  for (int i = 0; i < 3000; ++i)
    rows.append(QStringLiteral(R"({"userId": %1, "nickname": "n%1", "nickName": "n%1"})").arg(i));
  const QString cut = rows.join(',');  // no closing brackets
  replyOnce(2049, R"({"code": 200, "data": {"combinedRanks": [{"rankDayList": [)" + cut);
  replyOnce(2048, R"({"code": 200, "data": {"rankThisWeek": [{"giftSn": 1, "top6": [)" + cut);
  replyOnce(1087, R"({"code": 200, "data": {"dayRankList": [)" + cut);
  auto* complex = new ComplexViewController();
  complex->setCodeString(1001);
  open(complex);
  ASSERT_TRUE(
      waitFor([&] { return complex->NetRequestState() == KAVHttpViewController::kRequestLoaded; }));
  auto* stars = new KAVGiftStarViewController();
  nav->pushViewController(stars, false);
  ASSERT_TRUE(
      waitFor([&] { return stars->NetRequestState() == KAVHttpViewController::kRequestLoaded; }));
  auto* fans = new KAVFansRankViewController();
  fans->setRoomId("1234");
  nav->pushViewController(fans, false);
  // The newer path answers a reply that is no JSON with its connection-failure toast.
  ASSERT_TRUE(waitFor([&] {
    return state->messages.centerToastTexts().contains(QString::fromUtf8("与服务器连接失败"));
  }));
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(complex->board(i).rows.isEmpty()) << i;
  EXPECT_EQ(stars->thisWVC(), nullptr);
  EXPECT_TRUE(stars->thisWeekData().isEmpty());
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(fans->periodArray(i).isEmpty()) << i;
  EXPECT_EQ(state->messages.visibleLoadingCount(), 0);
}

class LongHonour : public LongRankings {
 protected:
  void SetUp() override {
    LongRankings::SetUp();
    ChatroomInfo::sharedInstance()->clearData();
    ChatroomInfo::sharedInstance()->hostId = 20001;
  }
  void TearDown() override {
    delete holder.data();
    LongRankings::TearDown();
  }
  // The page as the room holds it: hidden in the tab area, then shown as the fourth tab.
  void showPage(int fans) {
    open(new platform::ViewController());
    holder = new QWidget(window.get());
    holder->setGeometry(0, 300, 375, 360);
    holder->show();
    page = new HonorViewController(nullptr, holder);
    page->hide();
    page->loadViewIfNeeded();
    page->setGeometry(0, 0, 375, 360);
    page->show();
    ASSERT_TRUE(waitFor([&] { return page->honorPageInfo().monthRankModelArr.size() == fans; }));
    testsupport::processEvents(200);
  }

  QPointer<QWidget> holder;
  HonorViewController* page = nullptr;
};

TEST_F(LongHonour, FourThousandFansGetCellsForTheRowsInViewAndOneRequest) {
  coretest::signInViewer();
  inflate(2182, {"hourRank", "dayRank", "weekRank", "monthRank"});
  showPage(kRows);
  // The first appearance asks once.
  EXPECT_EQ(standin->requests(2182).size(), 1);
  platform::ListView* list = page->honorTableView();
  const int shown = fits(list, 60);
  EXPECT_GT(cellsOf<RankRowCell>(list), 0);
  EXPECT_LE(cellsOf<RankRowCell>(list), shown);
  const QList<ProgressImageView*> badges = page->badgeViews();
  ASSERT_EQ(badges.size(), 5);

  const KAVHonorPageInfo& info = page->honorPageInfo();
  RankRowCell* cell = page->fansCell(4, 987);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->nameLabel->text(), info.monthRankModelArr[987].nickName);
  EXPECT_EQ(cell->objectName(), "KAVFansMonthListTableViewCell");
  EXPECT_EQ(cell->countLabel->text(), Value::text(info.monthRankModelArr[987].score));
  EXPECT_EQ(cell->vipImage->isHidden(), info.monthRankModelArr[987].vip < 1);
  // The floating line follows the scroll into the month section.
  EXPECT_EQ(
      page->honorFloatView()->currontTemplate(),
      RankingLayout::floatLine(RankingLayout::Period::Month, info.monthTemplate, info.monthDataArr)
          .text);
  cell = page->fansCell(2, 432);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->nameLabel->text(), info.dayRankModelArr[432].nickName);
  EXPECT_EQ(cell->objectName(), "KAVFansDayTableViewCell");
  // Each section's rows are reused among themselves.
  for (const char* cellClass : {"KAVFansHoursTableViewCell", "KAVFansDayTableViewCell",
                                "KAVFansWeekListTableViewCell", "KAVFansMonthListTableViewCell"})
    EXPECT_LE(rowsOfClass(list, cellClass), shown + 1) << cellClass;

  // Back at the top, the badge row is the one made for this reply, not made again.
  list->verticalScrollBar()->setValue(0);
  testsupport::processEvents();
  ASSERT_EQ(page->badgeViews().size(), 5);
  EXPECT_EQ(page->badgeViews()[0], badges[0]);

  // A pull asks again: the rows in view are filled from the new reply, no cell is made.
  const int cells = cellsOf<RankRowCell>(list);
  page->refreshHeader()->pull();
  ASSERT_TRUE(waitFor([&] { return standin->requests(2182).size() == 2; }));
  ASSERT_TRUE(waitFor([&] { return !page->refreshHeader()->isRefreshing(); }));
  testsupport::processEvents(50);
  EXPECT_EQ(cellsOf<RankRowCell>(list), cells);
  EXPECT_EQ(page->fansCell(1, 3)->nameLabel->text(),
            page->honorPageInfo().hourRankModelArr[3].nickName);
}

TEST_F(LongHonour, TheBubbleHidesNoRowAndItsButtonFollowsTheText) {
  coretest::signInViewer();
  showPage(15);
  KAVHonorFloatView* bubble = page->honorFloatView();
  ASSERT_TRUE(bubble->isVisible());
  platform::ListView* list = page->honorTableView();
  // Each period's line: the button sits after the text's last line and covers none of it.
  const KAVHonorPageInfo& info = page->honorPageInfo();
  const int hourEnd = 140 + 60 * 5, dayEnd = hourEnd + 30 + 60 * 10,
            weekEnd = dayEnd + 30 + 60 * 12;
  const struct {
    int offset;
    bool initial;
  } cases[] = {
      {-1, true}, {hourEnd + 1, false}, {dayEnd + 1, false}, {weekEnd + 1, false}, {0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    if (c.offset >= 0) {
      list->verticalScrollBar()->setValue(c.offset);
      testsupport::processEvents();
    }
    QLabel* label = c.initial ? bubble->InitializationRankLab() : bubble->userCurrentRankLab();
    ASSERT_TRUE(label->isVisible());
    ASSERT_FALSE(label->text().isEmpty());
    const QImage text = label->grab().toImage();
    const QRect button = bubble->showBtn()->geometry();
    const QRect buttonOnLabel = button.translated(-label->pos());
    int lastInkRow = -1, inkUnderButton = 0;
    for (int y = 0; y < text.height(); ++y)
      for (int x = 0; x < text.width(); ++x) {
        if (qAlpha(text.pixel(x, y)) < 60) continue;
        lastInkRow = y;
        if (buttonOnLabel.contains(x, y)) ++inkUnderButton;
      }
    ASSERT_GE(lastInkRow, 0);
    EXPECT_EQ(inkUnderButton, 0);
    // On the line's last line, and inside the bubble.
    EXPECT_LE(buttonOnLabel.top(), lastInkRow);
    EXPECT_GE(buttonOnLabel.bottom(), lastInkRow - 8);
    EXPECT_TRUE(bubble->rect().contains(button));
  }
  EXPECT_EQ(bubble->currontTemplate(), RankingLayout::floatLine(RankingLayout::Period::Hour,
                                                                info.hourTemplate, info.hourDataArr)
                                           .text);

  // The list ends where the bubble begins: no row in view lies under it.
  EXPECT_LE(list->geometry().bottom(), bubble->geometry().top());
  const auto rowsClearOfBubble = [&] {
    for (const platform::IndexPath& p : list->visibleRows()) {
      QWidget* row = list->cellForRow(p);
      const QRect onPage(row->mapTo(page, QPoint(0, 0)), row->size());
      const QRect shownPart = onPage.intersected(list->geometry());
      EXPECT_FALSE(shownPart.intersects(bubble->geometry())) << p.section << "," << p.row;
    }
  };
  rowsClearOfBubble();
  // The last rows scroll fully into view above it.
  list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
  testsupport::processEvents();
  const QRect last = page->rowRect(4, 14).translated(0, -list->verticalScrollBar()->value());
  EXPECT_GE(last.top(), 0);
  EXPECT_LE(last.bottom(), list->viewport()->height());
  rowsClearOfBubble();
}
TEST_F(LongHonour, WithoutTheBubbleTheListFillsThePage) {
  showPage(15);  // a guest: no bubble
  EXPECT_TRUE(page->honorFloatView()->isHidden());
  EXPECT_EQ(page->honorTableView()->geometry(), page->rect());
}

}  // namespace
