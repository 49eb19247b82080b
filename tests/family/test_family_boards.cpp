// The family boards and the family search against the stand-in: one 2140 reply fills the three
// boards' pages, the home's rank buttons pick the board, the menu and the period tabs end on the
// board and period chosen last whatever the reply's timing, failed and malformed replies leave
// empty pages; the search sends only a keyword that is not blank, trimmed, replaces its rows
// and a row opens that family's home.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "FamilyTestSupport.h"
#include "core/widgets/FixedTabbarView.h"
#include "family/KAVFamilyPopularityViewController.h"
#include "family/KAVSearchFamilyViewController.h"

using namespace familytest;

namespace {

// Builds `count` rank records with consecutive ids from `firstId`, names of `prefix` plus a
// 1-based number, levels cycling 1 to 9, no picture and scores counting down from 1000. For
// example, `families("C", 2, 301)` gives C1 (id 301, score 1000) and C2 (id 302, score 999).
QVariantList families(const QString& prefix, int count, int firstId) {
  QVariantList out;
  for (int i = 0; i < count; ++i)
    out << QVariantMap{{"familyId", firstId + i}, {"familyName", prefix + QString::number(i + 1)},
                       {"familyLevel", 1 + i % 9}, {"familyImgUrl", ""}, {"score", 1000 - i}};
  return out;
}

// A reply fixture: consumption with a short day list and an empty month, popularity with 22
// families a day, no fighting-power board at all.
QVariantMap boardsWithoutFight() {
  // The popularity week and month lists reuse the ids from 401 that the day list starts with, so
  // only the names tell the periods apart. The 22 day rows reach past the 20 numbered badges.
  return {{"consume", QVariantMap{{"day", families("C", 2, 301)},
                                  {"week", families("W", 1, 302)},
                                  {"month", QVariantList()}}},
          {"popular", QVariantMap{{"day", families("P", 22, 401)},
                                  {"week", families("PW", 3, 401)},
                                  {"month", families("PM", 4, 401)}}}};
}

// Reads the rows a page holds, in its own order, through `FamilyRules::text`, so a name of the
// wrong type comes out as that function renders it.
QStringList names(KAVFamilyRankContentViewController* page) {
  QStringList out;
  const FamilyRankList& families = page->familyRankArr();
  for (qsizetype i = 0; i < families.size(); ++i) out << FamilyRules::text(families[i].familyName);
  return out;
}

// The period whose page is on show, checked against the tab bar's selection.
int shownPeriod(KAVFamilyPopularityViewController* boards) {
  // Returns -1 both when the slide view shows none of the three period pages and when the tab
  // bar's selection disagrees with the page shown. A test cannot tell those two mismatches apart.
  platform::ViewController* shown = boards->tabSlideView()->slideView()->currentController();
  for (int period = 0; period < 3; ++period)
    if (shown == boards->pageAt(period))
      return boards->tabSlideView()->tabbar()->selectedIndex() == period ? period : -1;
  return -1;
}

// An empty string stands for a title view that is not a `QLabel`, so a missing title fails the
// comparison instead of crashing.
QString titleOf(platform::ViewController* screen) {
  auto* label = qobject_cast<QLabel*>(screen->navigationItem()->titleView());
  return label ? label->text() : QString();
}

class FamilyBoards : public FamilySuite {
 protected:
  // From the home of 301, the rank button of the tag (1 popularity, 2 consumption, 3 fight).
  KAVFamilyPopularityViewController* openBoards(int tag, bool waitForReply = true) {
    // Signing in with 301 makes the home a viewer's home, so `openLoaded` waits for both the page
    // (2141) and the family state (2142) before the rank button is pressed.
    signInWithFamily(301);
    KAVFamilyHomeViewController* home = openLoaded(301);
    if (!home) return nullptr;
    KAVFamilyPageHeaderCell* h = home->headerCell();
    // Any tag other than 1 or 2 presses the fight button.
    click(tag == 1 ? h->popularRankBtn : tag == 2 ? h->consumeRankBtn : h->fightRankBtn);
    auto* boards = qobject_cast<KAVFamilyPopularityViewController*>(state->nav->topViewController());
    // With `waitForReply` false the caller can act on the boards while a delayed 2140 reply is
    // still outstanding.
    if (boards && waitForReply) {
      // The `familytest::` qualifier is needed because the `bool` parameter of the same name hides
      // the free function.
      EXPECT_TRUE(familytest::waitForReply(standin, boards, 2140, 1));
    }
    return boards;
  }

  void chooseBoard(KAVFamilyPopularityViewController* boards, int board) {
    // The menu's sheet buttons are indexed by the board constants: 0 consumption, 1 fight, 2
    // popularity, as the title mapping of the timing test shows.
    click(boards->menuButton());
    testsupport::processEvents();
    ASSERT_NE(boards->sheet(), nullptr);
    click(boards->sheetButtons()[board]);
    testsupport::processEvents();
  }

  void chooseTab(KAVFamilyPopularityViewController* boards, int tab) {
    FixedTabbarView* bar = boards->tabSlideView()->tabbar();
    // Clicks the centre of the tab's rectangle so the tab bar's own click handling picks the
    // period, rather than setting the selection directly.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    testsupport::processEvents();
  }
};

TEST_F(FamilyBoards, EachRankButtonShowsItsBoardFromOneReply) {
  const struct {
    int tag;
    int index;
    const char* title;
    QStringList day;
  } cases[] = {
      {1, KAVFamilyPopularityViewController::kPopular, "家族人气榜", {"P1", "P2"}},
      {2, KAVFamilyPopularityViewController::kConsume, "家族消费榜", {"C1", "C2"}},
      {3, KAVFamilyPopularityViewController::kFight, "家族战力榜", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    restart();
    standin->control("family-rank-raw", {{"data", boardsWithoutFight()}});
    KAVFamilyPopularityViewController* boards = openBoards(c.tag);
    ASSERT_NE(boards, nullptr);
    // One request serves all three boards, whichever button opened them.
    EXPECT_EQ(standin->requests(2140).size(), 1);
    EXPECT_EQ(Standin::dataOf(standin->requests(2140)[0]).value("uid").toLongLong(), 10001);
    EXPECT_EQ(boards->index(), c.index);
    EXPECT_EQ(titleOf(boards), U(c.title));
    EXPECT_EQ(boards->leftButton()->objectName(), "kav_main_back");
    // Only the first two day names are compared. The fight board's day page is empty, so `mid`
    // yields an empty list there.
    EXPECT_EQ(names(boards->pageAt(0)).mid(0, 2), c.day);
    testsupport::renderToPng(state->window.get(),
                             QStringLiteral("family/boards_tag%1.png").arg(c.tag));
  }
  // Popularity's day page: badges by rank up to 20, the plain badge after.
  KAVFamilyRankContentViewController* day = nullptr;
  // A fresh state again, since the loop's last case left the fight board open.
  restart();
  standin->control("family-rank-raw", {{"data", boardsWithoutFight()}});
  KAVFamilyPopularityViewController* boards = openBoards(1);
  ASSERT_NE(boards, nullptr);
  day = boards->pageAt(0);
  ASSERT_EQ(day->numberOfRows(), 22);
  EXPECT_EQ(day->cellAt(0)->badgeName, "kav_familyHp_rank1");
  EXPECT_EQ(day->cellAt(19)->badgeName, "kav_familyHp_rank20");
  EXPECT_EQ(day->cellAt(20)->badgeName, "kav_familyHp_rank");
  EXPECT_EQ(day->cellAt(21)->badgeName, "kav_familyHp_rank");
  // The second row's score is 1000 - 1.
  EXPECT_EQ(day->cellAt(1)->scoreLab->text(), "999");
  EXPECT_EQ(names(boards->pageAt(1)), QStringList({"PW1", "PW2", "PW3"}));
  EXPECT_EQ(boards->pageAt(2)->numberOfRows(), 4);

  // Consumption's empty month stays empty beside its other periods.
  chooseBoard(boards, KAVFamilyPopularityViewController::kConsume);
  EXPECT_EQ(titleOf(boards), U("家族消费榜"));
  EXPECT_EQ(names(boards->pageAt(1)), QStringList({"W1"}));
  EXPECT_EQ(boards->pageAt(2)->numberOfRows(), 0);
}

TEST_F(FamilyBoards, StandInBoardsRenderedForEachBoard) {
  KAVFamilyPopularityViewController* boards = openBoards(2);
  ASSERT_NE(boards, nullptr);
  const char* files[] = {"family/boards_consume.png", "family/boards_fight.png",
                         "family/boards_popular.png"};
  for (int board = 0; board < 3; ++board) {
    chooseBoard(boards, board);
    ASSERT_EQ(boards->pageAt(0)->numberOfRows(), 25);
    // The extra 200 ms lets row pictures arrive before the screenshot.
    testsupport::processEvents(200);
    testsupport::renderToPng(state->window.get(), files[board]);
  }
  chooseTab(boards, 2);
  EXPECT_EQ(shownPeriod(boards), 2);
  testsupport::renderToPng(state->window.get(), "family/boards_popular_month.png");
  // The menu is opened and left open so that the last picture shows the sheet.
  click(boards->menuButton());
  testsupport::processEvents();
  testsupport::renderToPng(state->window.get(), "family/boards_menu.png");
}

TEST_F(FamilyBoards, TheBoardAndPeriodChosenLastWinWhateverTheReplysTiming) {
  using B = KAVFamilyPopularityViewController;
  // Steps: 'c', 'f', 'p' pick a board from the menu, '0'..'2' a period tab, 'r' lets the
  // (delayed) reply in.
  const struct {
    int tag;
    const char* steps;
    int board;
    int tab;
  } cases[] = {
      {1, "rf", B::kFight, 0},
      {1, "fr", B::kFight, 0},        // picked before the reply: the tag does not override it
      {3, "1pr", B::kPopular, 1},
      {2, "rfc", B::kConsume, 0},
      {1, "r2f0", B::kFight, 0},
      {3, "r", B::kFight, 0},
      {2, "p2r", B::kPopular, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.steps);
    restart();
    standin->fault({{"acid", 2140}, {"delay", 1.0}, {"times", 1}});
    KAVFamilyPopularityViewController* boards = openBoards(c.tag, false);
    ASSERT_NE(boards, nullptr);
    for (const char* s = c.steps; *s; ++s) {
      switch (*s) {
        case 'c': chooseBoard(boards, B::kConsume); break;
        case 'f': chooseBoard(boards, B::kFight); break;
        case 'p': chooseBoard(boards, B::kPopular); break;
        case 'r': ASSERT_TRUE(waitForReply(standin, boards, 2140, 1)); break;
        // A digit step becomes a tab index by subtracting '0'. For example, '2' picks the month
        // tab.
        default: chooseTab(boards, *s - '0'); break;
      }
    }
    // A second wait makes sure the reply has been handled even in a case whose steps end before
    // anything more happens.
    ASSERT_TRUE(waitForReply(standin, boards, 2140, 1));
    ASSERT_EQ(boards->boards().size(), 3);
    EXPECT_EQ(boards->index(), c.board);
    EXPECT_EQ(titleOf(boards), U(c.board == 0 ? "家族消费榜" : c.board == 1 ? "家族战力榜" : "家族人气榜"));
    EXPECT_EQ(shownPeriod(boards), c.tab);
    for (int period = 0; period < 3; ++period) {
      QStringList expected;
      // Expected names come from the controller's own parsed `boards()`, so the check is that each
      // page shows the last chosen board's list for its period, not fixed names.
      const FamilyRankList& families = boards->boards()[c.board][period];
      for (qsizetype i = 0; i < families.size(); ++i)
        expected << FamilyRules::text(families[i].familyName);
      EXPECT_EQ(names(boards->pageAt(period)), expected) << period;
    }
    // Choosing boards and tabs never sends another 2140, even around a late reply.
    EXPECT_EQ(standin->requests(2140).size(), 1);
  }
}

TEST_F(FamilyBoards, FailedAndMalformedRepliesLeaveEmptyPages) {
  const struct {
    QVariantMap fault;
    QVariant raw;
    // A null toast means no toast text is checked, not that none may appear.
    const char* toast;
  } cases[] = {
      {{{"code", 401}, {"message", "x"}}, {}, "session超时"},
      {{{"code", 501}, {"message", "x"}}, {}, "系统无响应"},
      {{{"code", 701}, {"message", "x"}}, {}, "请求参数错误"},
      {{{"code", 10999}, {"message", "other"}}, {}, nullptr},
      {{{"nonJson", true}}, {}, "数据请求失败"},
      {{{"body", R"({"code":200,"data":[1,2]})"}}, {}, nullptr},
      {{}, QVariantMap{{"consume", QVariantList{1, 2}},
                       {"fight", QVariantMap{{"day", "x"}, {"week", QVariantList{1, "a"}}}},
                       {"popular", 7}},
       nullptr},
  };
  for (const auto& c : cases) {
    restart();
    // An empty fault map leaves the request untouched, as in the last case, where only the data is
    // malformed.
    if (!c.fault.isEmpty()) {
      QVariantMap fault = c.fault;
      // The fault is tied to 2140 so the home's own requests in `openBoards` still succeed.
      fault.insert("acid", 2140);
      standin->fault(fault);
    }
    if (c.raw.isValid()) standin->control("family-rank-raw", {{"data", c.raw}});
    KAVFamilyPopularityViewController* boards = openBoards(1);
    ASSERT_NE(boards, nullptr);
    // Gives the toast time to be posted after the failed reply.
    testsupport::processEvents(50);
    if (c.toast) {
      EXPECT_TRUE(state->messages.toastTexts().contains(QString::fromUtf8(c.toast)))
          << state->messages.toastTexts().join("|").toStdString();
    }
    // Every board, not only the one opened, must stay empty after a failed or malformed reply.
    for (int board = 0; board < 3; ++board) {
      chooseBoard(boards, board);
      for (int period = 0; period < 3; ++period)
        EXPECT_EQ(boards->pageAt(period)->numberOfRows(), 0);
    }
  }
}

TEST_F(FamilyBoards, ARankedFamilyOpensItsHome) {
  KAVFamilyPopularityViewController* boards = openBoards(2);
  ASSERT_NE(boards, nullptr);
  KAVFamilyRankContentViewController* day = boards->pageAt(0);
  ASSERT_GT(day->numberOfRows(), 2);
  const qint64 id = FamilyRules::integer(day->familyRankArr()[2].familyId);
  click(day->cellAt(2));
  auto* home = qobject_cast<KAVFamilyHomeViewController*>(state->nav->topViewController());
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(home->enter_Type(), 101);
  // The first 2141 came from the home opened in `openBoards`; the second belongs to the family
  // clicked.
  ASSERT_TRUE(waitForReply(standin, home, 2141, 2));
  EXPECT_EQ(Standin::dataOf(standin->requests(2141).last()).value("familyId").toLongLong(), id);
}

// ---- search ------------------------------------------------------------------------------------

class FamilySearch : public FamilyBoards {
 protected:
  KAVSearchFamilyViewController* openSearch() {
    KAVFamilyPopularityViewController* boards = openBoards(2);
    if (!boards) return nullptr;
    click(boards->searchButton());
    testsupport::processEvents();
    return qobject_cast<KAVSearchFamilyViewController*>(state->nav->topViewController());
  }
  // Clears the field with select-all and Backspace. `typeText` is used for the text because it may
  // be Chinese. Return then submits, so an empty `text` submits an empty field.
  void type(KAVSearchFamilyViewController* search, const QString& text) {
    QLineEdit* field = search->searchFamilyText();
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    if (!text.isEmpty()) typeText(field, text);
    QTest::keyClick(field, Qt::Key_Return);
    testsupport::processEvents();
  }
  // Reads the family name label of each row in table order.
  QStringList rows(KAVSearchFamilyViewController* search) {
    QStringList out;
    for (int i = 0; i < search->searchFamilyTableView()->rowCount(); ++i)
      out << qobject_cast<KAVSearchFamilyTableViewCell*>(search->searchFamilyTableView()->rowWidget(i))
                 ->familyNameLab->text();
    return out;
  }
};

TEST_F(FamilySearch, OnlyAKeywordThatIsNotBlankIsSentTrimmedAndItsRowsReplaceTheLast) {
  KAVSearchFamilyViewController* search = openSearch();
  ASSERT_NE(search, nullptr);
  EXPECT_EQ(titleOf(search), U("搜索"));
  EXPECT_FALSE(search->searchFamilyTableView()->isVisible());
  EXPECT_FALSE(search->clearBtn()->isVisible());

  type(search, "");
  type(search, "   ");
  testsupport::processEvents(100);
  EXPECT_TRUE(standin->requests(2152).isEmpty());
  EXPECT_FALSE(search->searchFamilyTableView()->isVisible());

  type(search, U("家族"));
  ASSERT_TRUE(waitForReply(standin, search, 2152, 1));
  EXPECT_TRUE(search->searchFamilyTableView()->isVisible());
  EXPECT_EQ(search->results().size(), 25);
  testsupport::processEvents(200);
  testsupport::renderToPng(state->window.get(), "family/search_all.png");

  type(search, U("  月光 "));
  ASSERT_TRUE(waitForReply(standin, search, 2152, 2));
  // The second request, index 1, carries the keyword with its spaces stripped.
  EXPECT_EQ(Standin::dataOf(standin->requests(2152)[1]).value("keyword").toString(), U("月光"));
  EXPECT_EQ(rows(search), QStringList({U("月光")}));

  // A search with no match still shows the table, now with zero rows, and raises no toast.
  type(search, U("没有这个"));
  ASSERT_TRUE(waitForReply(standin, search, 2152, 3));
  EXPECT_TRUE(search->searchFamilyTableView()->isVisible());
  EXPECT_EQ(search->searchFamilyTableView()->rowCount(), 0);
  EXPECT_TRUE(state->messages.toastTexts().isEmpty());
}

TEST_F(FamilySearch, TypingShowsTheClearButtonWhichEmptiesTheField) {
  KAVSearchFamilyViewController* search = openSearch();
  ASSERT_NE(search, nullptr);
  search->searchFamilyText()->setFocus();
  // `keyClicks` is enough here because "ab" is Latin-1.
  QTest::keyClicks(search->searchFamilyText(), "ab");
  EXPECT_TRUE(search->clearBtn()->isVisible());
  EXPECT_EQ(search->clearBtnImage(), "kav_search_normal");
  click(search->clearBtn());
  EXPECT_TRUE(search->searchFamilyText()->text().isEmpty());
  EXPECT_EQ(search->clearBtnImage(), "kav_search_quxiao");
}

TEST_F(FamilySearch, FailuresToastAndKeepTheRows) {
  KAVSearchFamilyViewController* search = openSearch();
  ASSERT_NE(search, nullptr);
  type(search, U("星河"));
  ASSERT_TRUE(waitForReply(standin, search, 2152, 1));
  ASSERT_EQ(rows(search), QStringList({U("星河")}));
  const struct {
    QVariantMap fault;
    const char* toast;
  } cases[] = {
      {{{"code", 401}, {"message", "x"}}, "session超时"},
      {{{"code", 501}, {"message", "x"}}, "系统无响应"},
      {{{"code", 701}, {"message", "x"}}, "请求参数错误"},
      {{{"code", 10999}, {"message", U("搜索太频繁")}}, "搜索太频繁"},
      {{{"nonJson", true}}, "数据请求失败"},
  };
  // Counts every 2152 sent so far, starting with the 星河 search, so each wait targets the request
  // this case provokes.
  int sent = 1;
  for (const auto& c : cases) {
    QVariantMap fault = c.fault;
    fault.insert("acid", 2152);
    // With `times` 1 only the next search fails, leaving the following case's fault to be
    // installed fresh.
    fault.insert("times", 1);
    standin->fault(fault);
    type(search, U("月光"));
    ASSERT_TRUE(waitForReply(standin, search, 2152, ++sent));
    EXPECT_TRUE(state->messages.toastTexts().contains(QString::fromUtf8(c.toast)))
        << state->messages.toastTexts().join("|").toStdString();
    // A failed search keeps the rows of the last successful one.
    EXPECT_EQ(rows(search), QStringList({U("星河")}));
  }
  // A list of the wrong kind reads as nothing found.
  standin->fault({{"acid", 2152}, {"times", 1}, {"body", R"({"code":200,"data":{"list":{"a":1}}})"}});
  type(search, U("月光"));
  ASSERT_TRUE(waitForReply(standin, search, 2152, ++sent));
  EXPECT_EQ(search->searchFamilyTableView()->rowCount(), 0);
}

TEST_F(FamilySearch, ARowOpensThatFamilysHome) {
  KAVSearchFamilyViewController* search = openSearch();
  ASSERT_NE(search, nullptr);
  type(search, U("晨风"));
  ASSERT_TRUE(waitForReply(standin, search, 2152, 1));
  ASSERT_EQ(search->searchFamilyTableView()->rowCount(), 1);
  click(search->searchFamilyTableView()->rowWidget(0));
  auto* home = qobject_cast<KAVFamilyHomeViewController*>(state->nav->topViewController());
  ASSERT_NE(home, nullptr);
  // The first 2141 is from the home of 301 that `openBoards` opened; the second is the family the
  // row names.
  ASSERT_TRUE(waitForReply(standin, home, 2141, 2));
  EXPECT_EQ(Standin::dataOf(standin->requests(2141).last()).value("familyId").toLongLong(), 303);
}

}  // namespace
