// The room's honour page against the stand-in service: the fans sections, the badge row and its
// pop-ups, the floating line with "秀一把", its period following the scroll, and the toasts.
#include <gtest/gtest.h>

#include <QScrollBar>

#include "RankingTestSupport.h"
#include "ranking/HonorViewController.h"
#include "ranking/RankingWidgets.h"
#include "room/ChatroomInfo.h"
#include "room/Notifications.h"

using namespace rankingtest;

namespace {

// A point of the list's content where it shows in the viewport now.
QPoint viewportPoint(platform::ListView* list, const QPoint& content) {
  // Subtracts only the vertical scroll offset: content y 500 with the bar at 300 lands at viewport
  // y 200; horizontal scrolling is not taken into account.
  return content - QPoint(0, list->verticalScrollBar()->value());
}

class Honour : public RankingSuite {
 protected:
  // The shared room info is cleared so earlier tests leave no state, then given host 20001, which
  // the 2182 request sends as emceeId.
  void SetUp() override {
    RankingSuite::SetUp();
    ChatroomInfo::sharedInstance()->clearData();
    ChatroomInfo::sharedInstance()->hostId = 20001;
  }
  void TearDown() override {
    // QPointer reads null once the holder has been destroyed, and deleting null does nothing, so
    // this line is harmless in that case.
    delete holder.data();
    RankingSuite::TearDown();
  }
  // The page as the room holds it: hidden in the tab area, then shown as the fourth tab.
  void showPage(QSize screen = QSize(375, 667)) {
    open(new platform::ViewController(), screen);
    holder = new QWidget(window.get());
    holder->setGeometry(0, 300, screen.width(), 360);
    holder->show();
    page = new HonorViewController(nullptr, holder);
    page->hide();
    page->loadViewIfNeeded();
    page->setGeometry(0, 0, screen.width(), 360);
    const int before = standin->requests(2182).size();
    page->show();
    ASSERT_TRUE(waitFor([&] {
      return standin->requests(2182).size() > before &&
             page->honorPageInfo().monthRankModelArr.size() == 15;
    }));
    testsupport::processEvents(100);
  }

  QPointer<QWidget> holder;
  HonorViewController* page = nullptr;
};

TEST_F(Honour, FansSectionsShowEachRanking) {
  coretest::signInViewer();
  showPage();
  // One request for the first appearance, one for each later one.
  EXPECT_EQ(standin->requests(2182).size(), 1);
  page->hide();
  page->show();
  ASSERT_TRUE(waitFor([&] { return standin->requests(2182).size() == 2; }));
  // Waiting 200 ms more and counting again shows that the second appearance sent exactly one
  // request, and that it left the refresh header not refreshing.
  testsupport::processEvents(200);
  EXPECT_EQ(standin->requests(2182).size(), 2);
  EXPECT_FALSE(page->refreshHeader()->isRefreshing());
  EXPECT_EQ(Standin::dataOf(standin->requests(2182).last()),
            (QVariantMap{{"userId", 10001}, {"emceeId", 20001}}));
  const KAVHonorPageInfo& info = page->honorPageInfo();
  // Index 0 is unused, so sizes[s] is the row count of section s: 5, 10, 12 and 15 rows. Each
  // section must have its last row and nothing past it.
  const int sizes[] = {0, 5, 10, 12, 15};
  for (int s = 1; s <= 4; ++s) {
    EXPECT_NE(page->fansCell(s, sizes[s] - 1), nullptr) << s;
    EXPECT_EQ(page->fansCell(s, sizes[s]), nullptr) << s;
  }
  // Rank pictures are numbered from 01, so row 9 of the month section takes icon10.
  EXPECT_EQ(page->fansCell(1, 0)->rankImage->imageName, "kav_index_icon01");
  EXPECT_EQ(page->fansCell(4, 9)->rankImage->imageName, "kav_index_icon10");
  EXPECT_EQ(page->fansCell(4, 9)->objectName(), "KAVFansMonthListTableViewCell");
  // Pretty numbers: 0 hides the mark; five digits and six digits take their own pictures.
  for (int r = 0; r < 15; ++r) {
    const KAVHonorRankInfo& rec = info.monthRankModelArr[r];
    RankRowCell* cell = page->fansCell(4, r);
    const QString good = rec.goodnum.toString();
    EXPECT_EQ(cell->beautifulImg->isHidden(), good == "0") << r;
    if (good.size() == 5) { EXPECT_EQ(cell->beautifulImg->imageName, "kav_profile_beautiful"); }
    if (good.size() == 6) {
      EXPECT_EQ(cell->beautifulImg->imageName, "kav_profile_beautiful_other");
    }
    // A vip below 1 hides the VIP picture; the count label shows the score as text.
    EXPECT_EQ(cell->vipImage->isHidden(), rec.vip < 1) << r;
    EXPECT_EQ(cell->countLabel->text(), rec.score.toString()) << r;
  }
  // A row tap closes the room's second pages.
  coretest::NotificationRecorder posts({RoomNotifications::kHideSecondPages});
  platform::ListView* list = page->honorTableView();
  // Each row is scrolled into view before the click, and viewportPoint turns its content rectangle
  // into viewport coordinates. The first row is hit 2 pixels inside its corner. Both taps must
  // post, giving two names.
  list->scrollToRow({2, 1});
  testsupport::processEvents();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                    viewportPoint(list, page->rowRect(2, 1).center()));
  list->scrollToRow({0, 0});
  testsupport::processEvents();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                    viewportPoint(list, page->rowRect(0, 0).topLeft() + QPoint(2, 2)));
  EXPECT_EQ(posts.names().size(), 2);
  EXPECT_FALSE(list->selectedRow().isValid());  // deselected after the tap
}

TEST_F(Honour, BadgeRowAndItsPopUps) {
  coretest::signInViewer();
  // The 320-wide screen checks the badges' spacing: the second badge sits where
  // RankingLayout::badgeX puts index 1 for that width.
  showPage(QSize(320, 568));
  const QList<ProgressImageView*> badges = page->badgeViews();
  ASSERT_EQ(badges.size(), 5);  // one activity badge, then the four host badges
  EXPECT_EQ(badges[1]->imageName, "GuardianStar.png");
  EXPECT_EQ(badges[4]->imageName, "BeautyCar.png");
  // The last host badge is complete (progress 1.0) and the activity badge is 45 percent done.
  EXPECT_NEAR(badges[4]->progress(), 1.0, 1e-6);
  EXPECT_NEAR(badges[0]->progress(), 0.45, 1e-6);
  EXPECT_EQ(badges[1]->x(), int(RankingLayout::badgeX(1, 320)));

  // One post is expected per pop-up round, five in all: the activity badge and the four cases
  // below.
  coretest::NotificationRecorder posts({RoomNotifications::kHideShakeFloatView});
  // The activity badge: its two gifts with their counts.
  QTest::mouseClick(badges[0], Qt::LeftButton, Qt::NoModifier, badges[0]->rect().center());
  testsupport::processEvents(50);
  KAVAchieveBadgePopView* pop = page->badgePopView();
  ASSERT_NE(pop, nullptr);
  EXPECT_EQ(pop->badgeNameLab->text(), U("浪漫七夕"));
  EXPECT_TRUE(pop->rows[0].isVisible() && pop->rows[1].isVisible());
  EXPECT_FALSE(pop->rows[2].isVisible() || pop->rows[3].isVisible());
  EXPECT_TRUE(pop->guardLab->isHidden());
  EXPECT_EQ(pop->rows[0].current->text(), "520");
  EXPECT_EQ(pop->rows[0].target->text(), "1314");
  EXPECT_EQ(pop->rows[1].target->text(), "100");
  // The 400 ms wait lets the pop-up close; afterwards it may be gone or only hidden.
  click(pop->knowClosePopView);
  testsupport::processEvents(400);
  EXPECT_TRUE(!page->badgePopView() || !page->badgePopView()->isVisible());

  // A single-goal badge shows its guard line with current and target and no rows. The others show
  // rows, the first holding current and target. Badge 4 comes before 3 so that a layout kept from
  // 香车美人 would show on 梦中情人.
  const struct {
    int badge;
    const char* name;
    bool single;
    int rowsShown;
    const char* current;
    const char* target;
  } cases[] = {{1, "守护之星", true, 0, "3", "5"},
               {2, "幸运天使", true, 0, "2", "10"},
               {4, "香车美人", false, 2, "10", "50"},
               {3, "梦中情人", false, 3, "12", "100"}};
  for (const auto& c : cases) {
    QTest::mouseClick(badges[c.badge], Qt::LeftButton, Qt::NoModifier, badges[c.badge]->rect().center());
    testsupport::processEvents(50);
    pop = page->badgePopView();
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->badgeNameLab->text(), U(c.name));
    EXPECT_EQ(!pop->guardLab->isHidden(), c.single) << c.name;
    int shown = 0;
    for (const auto& row : pop->rows) shown += row.isVisible();
    EXPECT_EQ(shown, c.rowsShown) << c.name;
    if (c.single) {
      EXPECT_EQ(pop->guardLeftLab->text(), c.current);
      EXPECT_EQ(pop->guardRirhtLab->text(), c.target);
    } else {
      EXPECT_EQ(pop->rows[0].current->text(), c.current);
      EXPECT_EQ(pop->rows[0].target->text(), c.target);
    }
    // 香车美人 puts its two items on one line; 梦中情人 after it has the usual layout.
    if (c.badge == 4) { EXPECT_EQ(pop->rows[1].bg->geometry(), QRect(165, 221, 30, 30)); }
    if (c.badge == 3) { EXPECT_NE(pop->rows[1].bg->geometry(), QRect(165, 221, 30, 30)); }
    click(pop->closeAchieveBadgeView);
    testsupport::processEvents(400);
  }
  EXPECT_EQ(posts.names().size(), 5);
}

TEST_F(Honour, FloatLineShowsAndFollowsTheScroll) {
  coretest::signInViewer();
  showPage();
  KAVHonorFloatView* bubble = page->honorFloatView();
  // A signed-in viewer sees the floating line; a guest does not, as the guest test checks.
  ASSERT_FALSE(bubble->isHidden());
  const KAVHonorPageInfo& info = page->honorPageInfo();
  EXPECT_FALSE(bubble->InitializationRankLab()->isHidden());
  EXPECT_EQ(bubble->currontTemplate(),
            RankingLayout::floatLine(RankingLayout::Period::Hour, info.hourTemplate, info.hourDataArr).text);
  // On a 375-wide screen that is x 113 and y 260 within the bubble's parent.
  EXPECT_EQ(bubble->pos(), QPoint(375 - 262, 375 - 115));
  // The line with its values escaped on the way into the label.
  EXPECT_TRUE(bubble->InitializationRankLab()->text().contains(info.hourDataArr[0].toString()));

  // "秀一把" hands the line on, then asks for the public chat.
  coretest::NotificationRecorder posts({RoomNotifications::kShowRanking, RoomNotifications::kSwitchPublicChat});
  QVariantMap shown;
  // The observer keeps the userInfo of the last kShowRanking post, so the template handed on can
  // be compared with the bubble's own.
  platform::NotificationCenter::defaultCenter().addObserver(
      this->page, RoomNotifications::kShowRanking,
      [&shown](const platform::Notification& n) { shown = n.userInfo; });
  click(bubble->showBtn());
  // The order is checked too: the line is handed on before the switch to public chat.
  EXPECT_EQ(posts.names(), (QStringList{RoomNotifications::kShowRanking, RoomNotifications::kSwitchPublicChat}));
  EXPECT_EQ(shown.value("currontTemplate").toString(), bubble->currontTemplate());

  // Scrolled into the week section: the week line, the first label hidden.
  const int hourEnd = 140 + 60 * 5, dayEnd = hourEnd + 30 + 60 * 10;
  page->honorTableView()->verticalScrollBar()->setValue(dayEnd + 1);
  testsupport::processEvents();
  EXPECT_TRUE(bubble->InitializationRankLab()->isHidden());
  EXPECT_EQ(bubble->currontTemplate(),
            RankingLayout::floatLine(RankingLayout::Period::Week, info.weekTemplate, info.weekDataArr).text);
  click(bubble->showBtn());
  EXPECT_EQ(shown.value("currontTemplate").toString(), bubble->currontTemplate());
  // Scrolling back to 440, the hour section's end, shows the hour line again, so that edge still
  // counts as the hour period.
  page->honorTableView()->verticalScrollBar()->setValue(hourEnd);
  testsupport::processEvents();
  EXPECT_EQ(bubble->currontTemplate(),
            RankingLayout::floatLine(RankingLayout::Period::Hour, info.hourTemplate, info.hourDataArr).text);
}

TEST_F(Honour, GuestSendsMinusOneAndSeesNoFloat) {
  showPage();
  // Without signInViewer the request carries userId -1.
  EXPECT_EQ(Standin::dataOf(standin->requests(2182).last()).value("userId"), -1);
  EXPECT_TRUE(page->honorFloatView()->isHidden());
}

TEST_F(Honour, RepliesItDoesNotTakeKeepThePageAndToast) {
  coretest::signInViewer();
  showPage();
  // The known codes 401, 501 and 701 take fixed toasts; any other code, such as 500, shows the
  // reply's message.
  const struct {
    const char* body;
    const char* toast;
  } cases[] = {{R"({"code": 401})", "session超时"},
               {R"({"code": 501})", "系统无响应"},
               {R"({"code": 701})", "请求参数错误"},
               {R"({"code": 500, "message": "忙"})", "忙"}};
  for (const auto& c : cases) {
    state->messages.clear();
    replyOnce(2182, QString::fromUtf8(c.body));
    const int before = standin->requests(2182).size();
    // A new 2182 request goes out, which replyOnce has set to be answered with the body. The
    // earlier 15 month rows must survive each refusal.
    page->loadDataWithCurrentpage(1);
    ASSERT_TRUE(waitFor([&] { return standin->requests(2182).size() > before; }));
    ASSERT_TRUE(waitFor([&] { return state->messages.toastTexts().contains(U(c.toast)); })) << c.body;
    EXPECT_EQ(page->honorPageInfo().monthRankModelArr.size(), 15);
  }
  // Not JSON, wrong types: the page keeps what it showed and stays usable.
  for (const char* body : {"<html>", R"({"code": 200, "data": {"hourRank": 5, "emceeBadges": []}})"}) {
    replyOnce(2182, QString::fromUtf8(body));
    const int before = standin->requests(2182).size();
    page->loadDataWithCurrentpage(1);
    ASSERT_TRUE(waitFor([&] { return standin->requests(2182).size() > before; }));
    // No toast is checked here. 200 ms of events let the reply be handled before the badge row, at
    // least four views, is checked.
    testsupport::processEvents(200);
    EXPECT_EQ(page->badgeViews().size() >= 4, true) << body;
  }
}

}  // namespace
