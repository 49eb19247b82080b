// The rankings reached from the drawer, against the stand-in service: the tiles, the combined
// ranking with its periods, the gift stars of this and last week, and a room's fans ranking;
// each name opens the right profile, and bad replies end in a message, never a half-drawn screen.
#include <gtest/gtest.h>

#include "platform/Label.h"
#include "platform/ScreenFactory.h"

#include <QApplication>
#include <QPushButton>
#include <functional>

#include "RankingTestSupport.h"
#include "core/widgets/FixedTabbarView.h"
#include "core/widgets/ZvScrollTabbarView.h"
#include "ranking/ComplexViewController.h"
#include "ranking/KAVFansRankViewController.h"
#include "ranking/KAVGiftStarViewController.h"
#include "ranking/RankingLayout.h"
#include "ranking/RankingListViewController.h"
#include "ranking/RankingWidgets.h"

using namespace rankingtest;

namespace {

void clickRow(RankTable* table, int row) {
  ASSERT_NE(table, nullptr);
  ASSERT_LT(row, table->rowCount());
  ASSERT_NE(table->rowWidget(row), nullptr);  // scrolled into view
  QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                    table->visualRowRect(row).center());
  testsupport::processEvents();
}

RankRowCell* cellAt(RankTable* table, int row) { return table ? table->rowWidget(row) : nullptr; }

class Rankings : public RankingSuite {
 protected:
  // The rankings home with its tiles loaded.
  void openHome(int tiles = 2) {
    home = new RankingListViewController();
    open(home);
    ASSERT_TRUE(waitFor([&] { return home->tiles().size() == tiles; }));
  }
  template <typename T>
  T* pushed() {
    testsupport::processEvents(50);
    return qobject_cast<T*>(nav->topViewController());
  }
  // Taps a period on the open sheet.
  void choose(const QString& name) {
    auto* button = window->findChild<QPushButton*>(name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    click(button);
    testsupport::processEvents(400);
  }

  RankingListViewController* home = nullptr;
};

TEST_F(Rankings, HomeTilesOpenGiftStarsAndTheCombinedRankingWithItsCode) {
  coretest::signInViewer();
  standin->control("ranking-tiles", {{"extra", 1}});
  openHome(3);
  EXPECT_EQ(Standin::dataOf(standin->requests(2047).value(0)), (QVariantMap{{"uid", 10001}}));
  EXPECT_EQ(state->messages.visibleLoadingCount(), 0);
  // A later tile does nothing.
  click(home->tiles()[2]);
  EXPECT_EQ(nav->viewControllers().size(), 1);
  click(home->tiles()[0]);
  ASSERT_NE(pushed<KAVGiftStarViewController>(), nullptr);
  nav->popViewController(false);
  testsupport::processEvents(50);
  click(home->tiles()[1]);
  auto* complex = pushed<ComplexViewController>();
  ASSERT_NE(complex, nullptr);
  ASSERT_TRUE(waitFor([&] { return standin->requests(2049).size() == 1; }));
  // The code goes back exactly as the tiles gave it: a number.
  const QVariant code = Standin::dataOf(standin->requests(2049)[0]).value("rankCode");
  EXPECT_EQ(code.typeId(), QMetaType::LongLong) << code.typeName();
  EXPECT_EQ(code.toInt(), 1001);
}

TEST_F(Rankings, HomeTilesGrowWithTheWindowUpToTwiceThenStandCentred) {
  coretest::signInViewer();
  openHome();
  const double phoneTile = (375 - 30) / 2.0;
  const struct {
    QSize size;
    double tileWidth;
  } cases[] = {{{375, 667}, phoneTile},
               {{600, 800}, (600 - 30) / 2.0},
               {{1920, 1080}, 2 * phoneTile},
               {{375, 667}, phoneTile}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size.width());
    window->resize(c.size);
    testsupport::processEvents();
    const QList<TapImageView*> tiles = home->tiles();
    ASSERT_EQ(tiles.size(), 2);
    const QRect a(tiles[0]->mapTo(home, QPoint(0, 0)), tiles[0]->size());
    const QRect b(tiles[1]->mapTo(home, QPoint(0, 0)), tiles[1]->size());
    // The pictures' proportions, side by side, as far from the left edge as from the right.
    for (const QRect& r : {a, b}) {
      EXPECT_NEAR(r.width(), c.tileWidth, 1);
      EXPECT_NEAR(r.height(), c.tileWidth * 127 / 152, 1);
    }
    EXPECT_EQ(a.top(), b.top());
    EXPECT_NEAR(b.left() - a.right() - 1, 10, 1);
    EXPECT_NEAR(a.left(), home->width() - b.right() - 1, 1);
  }
}

TEST_F(Rankings, CombinedRankingSwitchesAllBoardsTogetherAndOpensProfilesByBoardKind) {
  auto* complex = new ComplexViewController();
  complex->setCodeString(1001);
  open(complex);
  ASSERT_TRUE(waitFor([&] { return complex->board(0).rows.size() == 20; }));
  RankTable* stars = complex->listController(0)->mTableView();
  ASSERT_TRUE(waitFor([&] { return stars->rowCount() == 20; }));
  EXPECT_EQ(cellAt(stars, 8)->rankImage->imageName, "kav_index_icon09");
  EXPECT_EQ(cellAt(stars, 9)->rankImage->imageName, "kav_index_icon10");
  EXPECT_TRUE(cellAt(stars, 0)->hostLevelImage->isVisibleTo(cellAt(stars, 0)));
  const QVariant dayFirst = complex->board(3).rows[0].userId;

  // The viewers' board shows wealth levels and opens personal profiles.
  complex->tabSlideView()->setSelectedIndex(2);
  testsupport::processEvents(50);
  RankTable* rich = complex->listController(2)->mTableView();
  ASSERT_NE(rich, nullptr);
  EXPECT_FALSE(cellAt(rich, 0)->levelImage->imageName.isEmpty());
  clickRow(rich, 1);
  // A tapped list takes no focus: given it back later (as the period sheet closes) it would
  // draw its current row highlighted.
  EXPECT_FALSE(rich->hasFocus());
  ASSERT_EQ(profiles.size(), 1);
  EXPECT_FALSE(profiles[0].isHost);
  EXPECT_EQ(profiles[0].uid, complex->board(2).rows[1].userId.toLongLong());

  // Month: every board changes, the tab stays, the empty month of 新丁 shows no rows.
  complex->rightButtonItemClicked();
  choose("period2");
  EXPECT_EQ(complex->index(), 2);
  EXPECT_EQ(complex->tabSlideView()->selectedIndex(), 2);
  EXPECT_TRUE(complex->board(3).rows.isEmpty());
  EXPECT_EQ(complex->board(0).rows.size(), 20);
  EXPECT_NE(complex->board(0).rows[0].userId, QVariant());
  // Back to the day: the lists come back.
  complex->rightButtonItemClicked();
  choose("period0");
  EXPECT_EQ(complex->board(3).rows.value(0).userId, dayFirst);
  EXPECT_FALSE(rich->hasFocus());  // nor does the closed sheet give it any

  // A host board opens host profiles.
  complex->tabSlideView()->setSelectedIndex(0);
  testsupport::processEvents(50);
  clickRow(complex->listController(0)->mTableView(), 0);
  ASSERT_EQ(profiles.size(), 2);
  EXPECT_TRUE(profiles[1].isHost);
}

// A combined row shows neither count nor pretty number: a host's long name is shown whole.
TEST_F(Rankings, CombinedRowShowsALongNameWhole) {
  const QString name = U("夜空中最亮的星星主播");  // a host of the stand-in's hall
  auto* complex = new ComplexViewController();
  complex->setCodeString(1001);
  open(complex);
  ASSERT_TRUE(waitFor([&] { return complex->board(1).rows.size() == 20; }));
  int board = -1, row = -1;
  for (int b = 0; b < 2 && row < 0; ++b)
    for (int r = 0; r < complex->board(b).rows.size() && row < 0; ++r)
      if (complex->board(b).rows[r].nickname.toString() == name) board = b, row = r;
  ASSERT_GE(row, 0) << "the name is on no host board";
  complex->tabSlideView()->setSelectedIndex(board);
  testsupport::processEvents(50);
  RankTable* table = complex->listController(board)->mTableView();
  ASSERT_TRUE(waitFor([&] { return table->rowCount() == 20; }));
  RankRowCell* cell = cellAt(table, row);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->nameLabel->text(), name);
  EXPECT_LE(cell->nameLabel->geometry().right(), cell->width());
}

// The name takes the room the row leaves it: up to the count's text, less the pretty number
// and its mark; whole where that is enough, else cut and reaching what follows it, never under it.
TEST_F(Rankings, RowNameLeavesRoomForTheCountAndThePrettyNumber) {
  const QString name = U("夜空中最亮的星星主播");
  const QString longer = U("夜空中最亮的星星主播今晚也在唱歌直到天亮");
  const struct {
    const char* what;
    QString name, count, pretty;
  } cases[] = {
      {"nothing after the name", name, "", ""},
      {"a count", name, "1234567", ""},
      {"a pretty number and a count", name, "1234567", "12345678"},
      {"a pretty number and a count, longer name", longer, "1234567", "12345678"},
      {"longer than the row", longer + longer, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RankRowCell cell("ComplexTableViewCell", 60);
    cell.resize(375, 60);
    platform::setOneLineText(cell.nameLabel, c.name);
    cell.countLabel->setText(c.count);
    cell.beautifulImg->setVisible(!c.pretty.isEmpty());
    cell.beautifulLabel->setVisible(!c.pretty.isEmpty());
    cell.beautifulLabel->setText(c.pretty);
    cell.show();
    cell.updateLayout();
    // Where the next text begins: the pretty number's mark, the count's right-aligned text, or
    // the row's end.
    const QRect count = cell.countLabel->geometry();
    const int countLeft =
        c.count.isEmpty() ? cell.width()
                          : count.right() + 1 - cell.countLabel->fontMetrics().horizontalAdvance(c.count);
    const int next = c.pretty.isEmpty() ? countLeft : cell.beautifulImg->x();
    const QRect shown = cell.nameLabel->geometry();
    EXPECT_LT(shown.right(), next);
    if (!c.pretty.isEmpty()) {
      EXPECT_LT(cell.beautifulLabel->geometry().right(), countLeft);
      EXPECT_GE(cell.beautifulLabel->width(),
                cell.beautifulLabel->fontMetrics().horizontalAdvance(c.pretty));
    }
    if (cell.nameLabel->text() != c.name) {
      EXPECT_TRUE(cell.nameLabel->text().endsWith(QChar(0x2026)));
      EXPECT_GE(shown.right(), next - 16) << "cut while room was left";
    }
    if (c.name == name && c.pretty.isEmpty()) {
      EXPECT_EQ(cell.nameLabel->text(), name);
    }
  }
}

TEST_F(Rankings, CombinedRankingWithFewerBoardsAndNoIsEmceeShowsWhatThereIs) {
  replyOnce(2049, R"({"code": 200, "data": {"combinedRanksDesc": [{"name": "x"}],
      "combinedRanks": [{"rankDayList": [{"nickname": "甲", "userId": 5, "level": 3}]}]}})");
  auto* complex = new ComplexViewController();
  complex->setCodeString(1001);
  open(complex);
  ASSERT_TRUE(waitFor([&] { return complex->board(0).rows.size() == 1; }));
  EXPECT_EQ(complex->board(0).isEmcee, 0);  // missing counts as a viewer board
  for (int i = 1; i < 4; ++i) EXPECT_TRUE(complex->board(i).rows.isEmpty());
  RankTable* table = complex->listController(0)->mTableView();
  ASSERT_TRUE(waitFor([&] { return table->rowCount() == 1; }));
  clickRow(table, 0);
  ASSERT_EQ(profiles.size(), 1);
  EXPECT_EQ(profiles[0].uid, 5);
  EXPECT_FALSE(profiles[0].isHost);
}

// A board that is neither a host's nor a viewer's opens the profile with an empty title.
TEST_F(Rankings, CombinedBoardOfAnotherKindOpensAProfileWithoutTitle) {
  platform::ScreenFactory::registerNibScreen("KAVHostProfileViewController", [] {
    auto* screen = new platform::ViewController();
    screen->setObjectName("KAVHostProfileViewController");
    return screen;
  });
  replyOnce(2049, R"({"code": 200, "data": {"combinedRanksDesc": [{"name": "x", "isEmcee": 2}],
      "combinedRanks": [{"rankDayList": [{"nickname": "甲", "userId": 5, "level": 3}]}]}})");
  auto* complex = new ComplexViewController();
  complex->setCodeString(1001);
  open(complex);
  ASSERT_TRUE(waitFor([&] { return complex->board(0).rows.size() == 1; }));
  RankTable* table = complex->listController(0)->mTableView();
  ASSERT_TRUE(waitFor([&] { return table->rowCount() == 1; }));
  clickRow(table, 0);
  testsupport::processEvents(50);
  EXPECT_TRUE(profiles.isEmpty());  // not through the two-title link
  platform::ViewController* profile = nav->topViewController();
  ASSERT_EQ(profile->objectName(), "KAVHostProfileViewController");
  EXPECT_EQ(profile->property("kav_uid").toLongLong(), 5);
  EXPECT_EQ(profile->property("_titleNameString"), QVariant(QString()));
}

TEST_F(Rankings, GiftStarsShowThisWeekAndLastWeekAndOpenProfilesThroughTheScreen) {
  auto* stars = new KAVGiftStarViewController();
  open(stars);
  ASSERT_TRUE(waitFor([&] { return stars->thisWVC() && stars->lastWVC(); }));
  EXPECT_EQ(Standin::dataOf(standin->requests(2048)[0]).value("uid"), -1);
  KAVGiftStarThisWeekVController* thisWeek = stars->thisWVC();
  ASSERT_FALSE(thisWeek->isHidden());
  EXPECT_TRUE(stars->lastWVC()->isHidden());
  // One tab per gift, width by its name.
  const QList<ZvScrollTabbarItem> items = thisWeek->tabbar()->tabbarItems();
  ASSERT_EQ(items.size(), stars->thisWeekData().size());
  for (const ZvScrollTabbarItem& item : items)
    EXPECT_EQ(item.width, RankingLayout::giftTabWidth(item.title)) << item.title.toStdString();

  // The second gift has ten leaders; the third none.
  thisWeek->slideView()->setSelectedIndex(1);
  testsupport::processEvents(50);
  auto* tenList = qobject_cast<KAVGSThisWeekContentVController*>(thisWeek->controllerAry()[1]);
  ASSERT_NE(tenList, nullptr);
  ASSERT_EQ(tenList->mTableView()->rowCount(), 10);
  EXPECT_EQ(cellAt(tenList->mTableView(), 9)->rankImage->imageName, "kav_index_icon10");
  clickRow(tenList->mTableView(), 9);
  ASSERT_EQ(profiles.size(), 1);
  EXPECT_TRUE(profiles[0].isHost);
  EXPECT_EQ(profiles[0].uid, stars->thisWeekData()[1].dataAry[9].userId.toLongLong());
  EXPECT_EQ(profiles[0].from, stars);
  thisWeek->slideView()->setSelectedIndex(2);
  testsupport::processEvents(50);
  auto* emptyList = qobject_cast<KAVGSThisWeekContentVController*>(thisWeek->controllerAry()[2]);
  ASSERT_NE(emptyList, nullptr);
  EXPECT_EQ(emptyList->mTableView()->rowCount(), 0);

  // Last week: the star and a fan.
  stars->rightButtonItemClicked();
  choose("period1");
  EXPECT_EQ(stars->index(), 1);
  EXPECT_TRUE(stars->thisWVC()->isHidden());
  ASSERT_FALSE(stars->lastWVC()->isHidden());
  auto* page = qobject_cast<KAVGSLastWeekVController*>(stars->lastWVC()->controllerAry()[0]);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->isViewLoaded());
  EXPECT_EQ(page->cellNib(), "RankGSLastWeekSixCell");
  EXPECT_EQ(page->countLabel()->text(), U("%1个").arg(stars->lastWeekData()[0].giftCount.toInt()));
  click(page->headImageView());
  ASSERT_EQ(profiles.size(), 2);
  EXPECT_TRUE(profiles[1].isHost);
  EXPECT_EQ(profiles[1].uid, stars->lastWeekData()[0].emceeId.toLongLong());
  ASSERT_EQ(page->fanCells().size(), 6);
  click(page->fanCells()[2]);
  ASSERT_EQ(profiles.size(), 3);
  EXPECT_FALSE(profiles[2].isHost);
  EXPECT_EQ(profiles[2].uid, stars->lastWeekData()[0].dataAry[2].userId.toLongLong());

  // After the back button the screen no longer answers the lists.
  stars->backTapped();
  testsupport::processEvents(50);
  platform::NotificationCenter::defaultCenter().post(
      "observeNextController", QVariant(), {{"userID", 1}, {"userInfo", U("主播档案")}});
  EXPECT_EQ(profiles.size(), 3);
}

TEST_F(Rankings, FansRankShowsThreePeriodsOfTheRoom) {
  auto* fans = new KAVFansRankViewController();
  fans->setRoomId("1235");
  open(fans);
  ASSERT_TRUE(waitFor([&] { return fans->periodArray(1).size() == 12; }));
  EXPECT_EQ(Standin::dataOf(standin->requests(1087)[0]), (QVariantMap{{"roomId", "1235"}}));
  EXPECT_EQ(fans->periodArray(0).size(), 10);
  EXPECT_TRUE(fans->periodArray(2).isEmpty());
  RankTable* day = fans->listController(0)->tableViewFans();
  ASSERT_EQ(day->rowCount(), 10);
  EXPECT_EQ(cellAt(day, 0)->countLabel->text(), fans->periodArray(0)[0].score.toString());
  EXPECT_EQ(cellAt(day, 9)->rankImage->imageName, "kav_index_icon10");
  clickRow(day, 3);
  ASSERT_EQ(profiles.size(), 1);
  EXPECT_FALSE(profiles[0].isHost);
  EXPECT_EQ(profiles[0].uid, fans->periodArray(0)[3].userId);
  // The week page is grey, the others light grey; the month list is empty.
  fans->tabSlideView()->setSelectedIndex(1);
  testsupport::processEvents(50);
  const QColor week = fans->listController(1)->palette().color(QPalette::Window);
  fans->tabSlideView()->setSelectedIndex(2);
  testsupport::processEvents(50);
  EXPECT_NE(week, fans->listController(2)->palette().color(QPalette::Window));
  EXPECT_EQ(fans->listController(2)->tableViewFans()->rowCount(), 0);
}

TEST_F(Rankings, FansWithoutScoreOrWithWrongTypesStillMakeRows) {
  replyOnce(1087, R"({"code": 200, "data": {"dayRankList": [
      {"userId": "77", "nickName": 3, "avatar": null},
      {"userId": [1], "nickName": "乙", "score": "12"}], "weekRankList": "x"}})");
  auto* fans = new KAVFansRankViewController();
  fans->setRoomId("1234");
  open(fans);
  ASSERT_TRUE(waitFor([&] { return fans->periodArray(0).size() == 2; }));
  RankTable* day = fans->listController(0)->tableViewFans();
  ASSERT_EQ(day->rowCount(), 2);
  EXPECT_EQ(cellAt(day, 0)->nameLabel->text(), QString());
  EXPECT_EQ(cellAt(day, 1)->countLabel->text(), QString());
  EXPECT_EQ(fans->periodArray(0)[0].userId, 77);
  EXPECT_EQ(fans->periodArray(0)[1].userId, -1);
  EXPECT_TRUE(fans->periodArray(1).isEmpty());
}

// A closed ranking leaves none of its pages behind, those of the tabs it never showed included:
// each holds its rows (with a long reply's bytes under them), and its board a screen now gone.
TEST_F(Rankings, ClosedRankingsLeaveNoPagesBehind) {
  struct Case {
    const char* name;
    std::function<platform::ViewController*()> make;
    std::function<bool(platform::ViewController*)> loaded;
    std::function<void(platform::ViewController*)> browse;  // shows a tab other than the first
  };
  const Case cases[] = {
      {"gift stars", [] { return new KAVGiftStarViewController(); },
       [](platform::ViewController* s) {
         return static_cast<KAVGiftStarViewController*>(s)->lastWVC() != nullptr;
       },
       [](platform::ViewController* s) {
         auto* stars = static_cast<KAVGiftStarViewController*>(s);
         stars->thisWVC()->slideView()->setSelectedIndex(3);
         stars->choosePeriod(1);
       }},
      {"combined ranking",
       [] {
         auto* complex = new ComplexViewController();
         complex->setCodeString(1001);
         return complex;
       },
       [](platform::ViewController* s) {
         return static_cast<ComplexViewController*>(s)->board(0).rows.size() == 20;
       },
       [](platform::ViewController* s) {
         static_cast<ComplexViewController*>(s)->tabSlideView()->setSelectedIndex(2);
       }},
      {"fans ranking",
       [] {
         auto* fans = new KAVFansRankViewController();
         fans->setRoomId("1234");
         return fans;
       },
       [](platform::ViewController* s) {
         return static_cast<KAVFansRankViewController*>(s)->periodArray(0).size() == 10;
       },
       [](platform::ViewController* s) {
         static_cast<KAVFansRankViewController*>(s)->tabSlideView()->setSelectedIndex(1);
       }},
  };
  const char* const pageClasses[] = {
      "KAVGiftStarViewController",       "GiftStarPeriodPage",
      "KAVGSThisWeekContentVController", "KAVGSLastWeekVController",
      "ComplexViewController",           "KAVComplexContentViewController",
      "KAVFansRankViewController",       "KAVFansRankContentViewController"};
  open(new platform::ViewController());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ViewController* screen = c.make();
    nav->pushViewController(screen, false);
    ASSERT_TRUE(waitFor([&] { return c.loaded(screen); }));
    c.browse(screen);
    testsupport::processEvents(50);
    nav->popViewController(false);
    testsupport::processEvents(50);
    QStringList left;
    for (QWidget* w : QApplication::allWidgets())
      for (const char* name : pageClasses)
        if (w->inherits(name)) left.append(w->metaObject()->className());
    EXPECT_TRUE(left.isEmpty()) << left.join(", ").toStdString();
  }
}

// Each screen's own messages for the replies it does not take.
TEST_F(Rankings, GiftStarToastsByReplyCode) {
  const struct {
    const char* body;
    const char* toast;
  } cases[] = {{R"({"code": 501, "message": "m"})", "服务器错误"},
               {R"({"code": 701, "message": "m"})", "服务器错误"},
               {R"({"code": 600, "message": "礼物之星暂停"})", "礼物之星暂停"},
               {R"({"code": 401, "message": "m"})", "服务器超时"}};
  for (const auto& c : cases) {
    state->messages.clear();
    replyOnce(2048, QString::fromUtf8(c.body));
    auto* stars = new KAVGiftStarViewController();
    open(stars);
    ASSERT_TRUE(waitFor([&] { return stars->NetRequestState() == KAVHttpViewController::kRequestLoaded; }));
    EXPECT_TRUE(state->messages.toastTexts().contains(U(c.toast))) << c.body;
    EXPECT_EQ(stars->thisWVC(), nullptr) << c.body;
    EXPECT_EQ(state->messages.visibleLoadingCount(), 0) << c.body;
    window.reset();
    testsupport::processEvents();
  }
}

// Replies that are not JSON, have wrong types or miss their fields leave each screen empty and
// without its overlay; the fans ranking shows the base's centred message.
TEST_F(Rankings, MalformedRepliesLeaveEveryScreenEmptyAndAwake) {
  const char* bodies[] = {"<html>busy</html>", "", R"({"code": "200", "data": []})",
                          R"({"code": 200, "data": {"normal": 5, "combinedRanks": {"a": 1},
                              "rankThisWeek": "x", "dayRankList": 7}})",
                          R"([1, 2, 3])"};
  for (const char* body : bodies) {
    for (int acid : {2047, 2049, 2048, 1087}) replyOnce(acid, QString::fromUtf8(body));
    state->messages.clear();
    auto* home = new RankingListViewController();
    open(home);
    ASSERT_TRUE(waitFor([&] { return home->NetRequestState() == KAVHttpViewController::kRequestLoaded; })) << body;
    EXPECT_TRUE(home->tiles().isEmpty()) << body;
    auto* complex = new ComplexViewController();
    complex->setCodeString(1001);
    nav->pushViewController(complex, false);
    ASSERT_TRUE(waitFor([&] { return complex->NetRequestState() == KAVHttpViewController::kRequestLoaded; })) << body;
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(complex->board(i).rows.isEmpty()) << body;
    auto* stars = new KAVGiftStarViewController();
    nav->pushViewController(stars, false);
    ASSERT_TRUE(waitFor([&] { return stars->NetRequestState() == KAVHttpViewController::kRequestLoaded; })) << body;
    auto* fans = new KAVFansRankViewController();
    fans->setRoomId("1234");
    nav->pushViewController(fans, false);
    ASSERT_TRUE(waitFor([&] { return standin->requests(1087).size() >= 1; })) << body;
    testsupport::processEvents(300);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(fans->periodArray(i).isEmpty()) << body;
    EXPECT_EQ(state->messages.visibleLoadingCount(), 0) << body;
    window.reset();
    testsupport::processEvents();
    standin->reset();
  }
}

TEST_F(Rankings, WithoutNetworkNoOverlayStaysUp) {
  platform::Reachability::setFakeStatus(platform::NotReachable);
  auto* home = new RankingListViewController();
  open(home);
  testsupport::processEvents(100);
  EXPECT_EQ(state->messages.alertTitles(), QStringList{U("网络不稳定")});
  EXPECT_EQ(state->messages.visibleLoadingCount(), 0);
  EXPECT_TRUE(standin->requests(2047).isEmpty());
}

}  // namespace
