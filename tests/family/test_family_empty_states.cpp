// Family lists that the service answers empty say so in a line instead of a blank page: a board
// period without families, a search without a match, a family without donations. A list still
// loading, or one whose request failed, stays without the line; the first row takes it away.
// None of these screens shows a desktop scroll bar.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "FamilyTestSupport.h"
#include "family/FamilyDonateController.h"
#include "family/KAVFamilyPopularityViewController.h"
#include "family/KAVSearchFamilyViewController.h"
#include "support/core/ScrollBarChecks.h"

using namespace familytest;

namespace {

// Whether the list shows its empty line, with the text expected.
::testing::AssertionResult showsLine(FamilyRowTable* table, const QString& text) {
  QLabel* line = table->emptyLabel();
  if (!line->isVisible()) return ::testing::AssertionFailure() << "no line shown";
  if (line->text() != text)
    return ::testing::AssertionFailure() << "line says " << line->text().toStdString();
  if (!table->rect().contains(line->geometry()))
    return ::testing::AssertionFailure() << "line outside the list";
  return ::testing::AssertionSuccess();
}

// Every scroll area under root hides the desktop bars and has the program's indicator instead.
void expectNoDesktopScrollBars(QWidget* root) {
  EXPECT_FALSE(widgettest::scrollAreasUnder(root).isEmpty());
  EXPECT_EQ(widgettest::desktopScrollBarsUnder(root), "");
}

QVariantList families(const QString& prefix, int count) {
  QVariantList out;
  for (int i = 0; i < count; ++i)
    out << QVariantMap{{"familyId", 301 + i},
                       {"familyName", prefix + QString::number(i + 1)},
                       {"familyLevel", 1},
                       {"familyImgUrl", ""},
                       {"score", 100 - i}};
  return out;
}

class FamilyEmptyStates : public FamilySuite {
 protected:
  KAVFamilyPopularityViewController* openBoards(bool waitForTheReply = true) {
    signInWithFamily(301);
    KAVFamilyHomeViewController* home = openLoaded(301);
    if (!home) return nullptr;
    click(home->headerCell()->consumeRankBtn);
    auto* boards =
        qobject_cast<KAVFamilyPopularityViewController*>(state->nav->topViewController());
    if (boards && waitForTheReply) EXPECT_TRUE(waitForReply(standin, boards, 2140, 1));
    testsupport::processEvents();
    return boards;
  }
};

TEST_F(FamilyEmptyStates, ABoardPeriodWithoutFamiliesSaysSoOnceTheBoardsHaveCome) {
  const QString line = KAVFamilyRankContentViewController::emptyText();
  // Consumption: a day with families, an empty week, no month list at all.
  standin->control("family-rank-raw",
                   {{"data", QVariantMap{{"consume", QVariantMap{{"day", families("C", 3)},
                                                                 {"week", QVariantList()}}}}}});
  standin->fault({{"acid", 2140}, {"delay", 0.5}, {"times", 1}});
  KAVFamilyPopularityViewController* boards = openBoards(false);
  ASSERT_NE(boards, nullptr);
  // Still loading: empty pages, no line.
  ASSERT_EQ(boards->pageAt(0)->numberOfRows(), 0);
  EXPECT_FALSE(boards->pageAt(0)->mTableView()->emptyLabel()->isVisible());
  ASSERT_TRUE(waitForReply(standin, boards, 2140, 1));
  testsupport::processEvents();

  KAVFamilyRankContentViewController* day = boards->pageAt(0);
  ASSERT_EQ(day->numberOfRows(), 3);
  EXPECT_FALSE(day->mTableView()->emptyLabel()->isVisible());
  EXPECT_EQ(day->cellAt(2)->familyNameLab->text(), "C3");
  expectNoDesktopScrollBars(boards);
  // The other periods say they are empty when shown.
  for (int period : {1, 2}) {
    SCOPED_TRACE(period);
    boards->tabSlideView()->setSelectedIndex(period);
    testsupport::processEvents();
    EXPECT_TRUE(showsLine(boards->pageAt(period)->mTableView(), line));
  }
  testsupport::renderToPng(state->window.get(), "family/boards_empty_month.png");
  // A board the reply lacks is empty in every period.
  boards->switchBoard(KAVFamilyPopularityViewController::kFight);
  testsupport::processEvents();
  EXPECT_TRUE(showsLine(boards->pageAt(2)->mTableView(), line));
  boards->tabSlideView()->setSelectedIndex(0);
  testsupport::processEvents();
  EXPECT_TRUE(showsLine(boards->pageAt(0)->mTableView(), line));
  // Back on a board with families, the line goes.
  boards->switchBoard(KAVFamilyPopularityViewController::kConsume);
  testsupport::processEvents();
  EXPECT_FALSE(boards->pageAt(0)->mTableView()->emptyLabel()->isVisible());
}

TEST_F(FamilyEmptyStates, FailedBoardsShowNoLine) {
  standin->fault({{"acid", 2140}, {"code", 501}, {"message", "x"}});
  KAVFamilyPopularityViewController* boards = openBoards();
  ASSERT_NE(boards, nullptr);
  for (int board = 0; board < 3; ++board) {
    boards->switchBoard(board);
    testsupport::processEvents();
    EXPECT_EQ(boards->pageAt(0)->numberOfRows(), 0);
    EXPECT_FALSE(boards->pageAt(0)->mTableView()->emptyLabel()->isVisible()) << board;
  }
}

TEST_F(FamilyEmptyStates, ASearchWithoutAMatchSaysSoUntilOneFindsFamilies) {
  KAVFamilyPopularityViewController* boards = openBoards();
  ASSERT_NE(boards, nullptr);
  click(boards->searchButton());
  testsupport::processEvents();
  auto* search = qobject_cast<KAVSearchFamilyViewController*>(state->nav->topViewController());
  ASSERT_NE(search, nullptr);
  FamilyRowTable* table = search->searchFamilyTableView();
  int sent = 0;
  const auto find = [&](const QString& keyword) {
    QLineEdit* field = search->searchFamilyText();
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    typeText(field, keyword);
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(waitForReply(standin, search, 2152, ++sent));
    testsupport::processEvents();
  };
  find(U("没有这个"));
  EXPECT_EQ(table->rowCount(), 0);
  EXPECT_TRUE(showsLine(table, KAVSearchFamilyViewController::emptyText()));
  EXPECT_TRUE(state->messages.toastTexts().isEmpty());
  testsupport::renderToPng(state->window.get(), "family/search_nothing.png");
  find(U("月光"));
  ASSERT_EQ(table->rowCount(), 1);
  EXPECT_FALSE(table->emptyLabel()->isVisible());
  find(U("还是没有"));
  EXPECT_TRUE(showsLine(table, KAVSearchFamilyViewController::emptyText()));
  expectNoDesktopScrollBars(search);
}

TEST_F(FamilyEmptyStates, AFamilyWithoutDonationsSaysSoUntilTheFirstOne) {
  // A plain member of 302, whose history is empty, opens its donations from the home's ticker.
  setMembership(10001, {{"hasFamily", 1},
                        {"familyId", 302},
                        {"isFamilyGuest", 0},
                        {"isEmcee", 0},
                        {"userBadgeType", 1},
                        {"guest", QVariantList()}});
  signInWithFamily(302);
  standin->fault({{"acid", 2148}, {"delay", 0.5}, {"times", 1}});
  KAVFamilyHomeViewController* home = openLoaded(302);
  ASSERT_NE(home, nullptr);
  expectNoDesktopScrollBars(home);
  click(home->headerCell()->logScrollView);
  auto* screen = qobject_cast<FamilyDonateController*>(state->nav->topViewController());
  ASSERT_NE(screen, nullptr);
  FamilyRowTable* table = screen->tableView();
  EXPECT_FALSE(table->emptyLabel()->isVisible());  // still loading
  ASSERT_TRUE(waitForReply(standin, screen, 2148, 1));
  testsupport::processEvents();
  EXPECT_TRUE(screen->donationArray().isEmpty());
  EXPECT_TRUE(showsLine(table, FamilyDonateController::emptyText()));
  expectNoDesktopScrollBars(screen);
  testsupport::renderToPng(state->window.get(), "family/donations_empty.png");

  // A failed page keeps the line; the first donation replaces it with its row.
  standin->fault({{"acid", 2148}, {"times", 1}, {"code", 10999}, {"message", "x"}});
  screen->refreshHeader()->beginRefreshing();
  ASSERT_TRUE(waitForReply(standin, screen, 2148, 2));
  EXPECT_TRUE(showsLine(table, FamilyDonateController::emptyText()));
  click(screen->leftDonateBtn());
  ASSERT_TRUE(waitForReply(standin, screen, 2147, 1));
  ASSERT_TRUE(waitForReply(standin, screen, 2148, 3));
  testsupport::processEvents();
  ASSERT_EQ(screen->donationArray().size(), 1);
  EXPECT_FALSE(table->emptyLabel()->isVisible());
  ASSERT_NE(screen->cellAt(0), nullptr);
  EXPECT_EQ(FamilyRules::integer(screen->donationArray()[0].uid), 10001);
}

}  // namespace
