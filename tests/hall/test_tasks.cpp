// The hall's tasks against the stand-in: the task button's place and its summary, the
// year-festival flag, the daily and festival pop-ups with their claims, and replies that cannot
// be read.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include "HallTestSupport.h"
#include "core/widgets/DialogView.h"
#include "hall/Notifications.h"
#include "hall/TaskViews.h"
#include "platform/ImageView.h"
#include "support/core/ScrollBarChecks.h"

using namespace halltest;

namespace {

class Tasks : public HallSuite {
 protected:
  // Changes the stand-in's task state of a user (-1: the guest).
  void setTasks(int uid, const QVariantMap& parts) {
    standin->control("tasks", {{"uid", uid}, {"set", parts}});
  }
  bool waitAsked(int acid, int count = 1) {
    return testsupport::runUntil([&] { return standin->requests(acid).size() >= count; }, 10000);
  }
  // Gives one entry per logged request, in log order. Comparing against {1000, 2, 3} therefore
  // also checks that exactly three requests were sent.
  QVariantList sent(int acid, const char* key) {
    QVariantList out;
    for (const QVariant& r : standin->requests(acid)) out.append(Standin::dataOf(r).value(key));
    return out;
  }
  // Opens the hall and waits for its task summary to have been applied.
  void openAndSettle(QSize screen = QSize(375, 667)) {
    // An ASSERT inside this void helper only returns from the helper, so a failed wait still lets
    // the calling test run on.
    open(screen);
    ASSERT_TRUE(waitAsked(2163));
    ASSERT_TRUE(waitAsked(2161));
    // The condition also holds when the button is gone, since a summary can remove it. The result
    // is not asserted, so after 5 s the test goes on either way.
    testsupport::runUntil([&] { return !hall->allTaskView() || hall->allTaskView()->hasSummary(); },
                          5000);
  }
};

// In both screen sizes the signed-in y is 30 below the guest y (487 to 517, 556 to 586), while x
// stays at 15 and the width at 205.
TEST_F(Tasks, TheButtonSitsAboveTheGuestBarAndMovesWhenItGoes) {
  struct Case {
    QSize screen;
    int guestY, signedInY;
  };
  for (const Case& c : {Case{{375, 667}, 487, 517}, Case{{414, 736}, 556, 586}}) {
    SCOPED_TRACE(c.screen.height());
    // Each pass signs in, so the user info is cleared to make the next pass start as a guest
    // again.
    GlobalData::sharedInstance()->clearUserInfo();
    openAndSettle(c.screen);
    ASSERT_NE(hall->allTaskView(), nullptr);
    EXPECT_EQ(hall->allTaskView()->geometry().topLeft(), QPoint(15, c.guestY));
    EXPECT_EQ(hall->allTaskView()->width(), 205);
    // A login: the hall rebuilds the button for the new user, who has no guest bar.
    signInViewer();
    // QPointer turns null if the rebuild destroys the old button, so the inequality below still
    // compares against a real new pointer and never a dangling one.
    QPointer<KAVTaskView> old = hall->allTaskView();
    platform::NotificationCenter::defaultCenter().post(
        HallNotifications::kLoginRefreshDailyTaskState);
    // The rebuild runs from the posted notification, so events are pumped before the new button is
    // read.
    testsupport::processEvents();
    ASSERT_NE(hall->allTaskView(), nullptr);
    EXPECT_NE(hall->allTaskView(), old.data());
    EXPECT_EQ(hall->allTaskView()->y(), c.signedInY);
    // Dropping the window between cases makes the next openAndSettle build a fresh hall.
    window.reset();
    testsupport::processEvents();
  }
}

// Traced from the table: with no festival, dayTask 1 drops the button and dayTask 0 keeps it; with
// a festival, festivalTask 0 keeps it and 1 drops it.
TEST_F(Tasks, TheSummaryKeepsOrRemovesTheButton) {
  struct Case {
    const char* name;
    int festival, newUser, day, festivalDone;
    bool kept;
  };
  const Case cases[] = {
      {"no festival, all done", 0, 1, 1, 0, false},
      {"no festival, daily open", 0, 1, 0, 0, true},
      {"festival with its tasks open", 1, 1, 1, 0, true},
      {"festival, all done", 1, 1, 1, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // uid -1 sets the guest's state, and openAndSettle runs as a guest here.
    setTasks(-1, {{"summary", QVariantMap{{"hasFestivalTask", c.festival},
                                          {"newUserTask", c.newUser},
                                          {"dayTask", c.day},
                                          {"festivalTask", c.festivalDone},
                                          {"festivalTaskName", U("灯会")}}}});
    openAndSettle();
    testsupport::processEvents();
    EXPECT_EQ(hall->allTaskView() != nullptr, c.kept);
    if (c.kept) {
      // A kept button is expected to be animating as soon as the summary is applied.
      EXPECT_TRUE(hall->allTaskView()->isAnimating());
      if (c.festival) { EXPECT_EQ(hall->allTaskView()->festivalNameLabel()->text(), U("灯会")); }
    }
    window.reset();
    testsupport::processEvents();
  }
}

// Each case first stores 7, a value no reply carries, so the wait below ends only once the
// festival reply has been applied. "missing" expects the key to be removed, which is the invalid
// QVariant.
TEST_F(Tasks, TheYearFestivalFlagFollowsTheLastReply) {
  struct Case {
    const char* name;
    QVariant needTimer;  // invalid: the reply has none
    QVariant stored;     // invalid: the key is gone
  };
  const Case cases[] = {{"on", 1, 1}, {"off", 0, 0}, {"missing", QVariant(), QVariant()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GlobalData::sharedInstance()->setIsOpenYearFestival(7);
    if (c.needTimer.isValid()) {
      setTasks(-1, {{"festival", QVariantMap{{"needTimer", c.needTimer}}}});
    } else {
      // Overrides one 2161 reply with data that has no needTimer field, to cover the case where
      // the flag is absent.
      replyOnce(2161, {{"code", 200}, {"message", "ok"}, {"data", QVariantMap{{"name", "x"}}}});
    }
    openAndSettle();
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return GlobalData::sharedInstance()->getUserInfo().value("isOpenYear") != 7; },
        5000));
    EXPECT_EQ(GlobalData::sharedInstance()->getUserInfo().value("isOpenYear"), c.stored);
    window.reset();
    testsupport::processEvents();
  }
}

// During a festival the first tap only unfolds the icons, with the festival icon at x 130 and the
// daily icon shown, and sends no daily request. Tapping the festival icon then opens its pop-up
// and folds the icons back. Without a festival the same first tap opens the daily pop-up directly.
TEST_F(Tasks, DuringAFestivalTheFirstTapUnfoldsElseItOpensTheDailyPopUp) {
  setTasks(-1, {{"summary", QVariantMap{{"hasFestivalTask", 1}}}});
  openAndSettle();
  KAVTaskView* button = hall->allTaskView();
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(button->taskImageView(), Qt::LeftButton);
  EXPECT_TRUE(button->isOpen());
  EXPECT_EQ(button->festivalTaskBgImageView()->x(), 130);
  EXPECT_TRUE(button->dailyTaskImageView()->isVisible());
  testsupport::processEvents(200);
  EXPECT_TRUE(standin->requests(2155).isEmpty());
  // The festival icon opens the festival pop-up and folds the icons.
  QTest::mouseClick(button->festivalTaskBgImageView(), Qt::LeftButton);
  ASSERT_TRUE(testsupport::runUntil([&] { return hall->festivalTaskV() != nullptr; }, 10000));
  EXPECT_FALSE(button->isOpen());
  EXPECT_FALSE(button->dailyTaskImageView()->isVisible());
  window.reset();
  testsupport::processEvents();

  setTasks(-1, {{"summary", QVariantMap{{"hasFestivalTask", 0}}}});
  openAndSettle();
  QTest::mouseClick(hall->allTaskView()->taskImageView(), Qt::LeftButton);
  ASSERT_TRUE(testsupport::runUntil([&] { return hall->dailyTaskV() != nullptr; }, 10000));
  // The guest gets the new-user layout with its login row.
  EXPECT_EQ(hall->dailyTaskV()->objectName(), "KAVDailyTaskNewUserView");
  EXPECT_EQ(hall->dailyTaskV()->height(), 250);
  EXPECT_EQ(hall->dailyTaskV()->cellForRow(0)->receiveButton()->text(), U("领取"));
  // The daily request of the guest carries uid -1.
  EXPECT_EQ(sent(2155, "uid"), QVariantList{-1});
}

// Rows 0 to 2 are all claimable. Each claim disables its button, relabels it and raises a message
// over the daily pop-up, which stays open. The ids sent are 1000, 2 and 3 in row order, and only
// one kRecharged post is recorded over all three claims.
TEST_F(Tasks, DailyClaimsSendTheRowsTaskIdAndOnlyTheLoginRewardRefreshesTheBalance) {
  signInViewer();
  setTasks(10001,
           {{"daily",
             QVariantMap{{"login", 1}, {"gift100", 1}, {"rechargeAny", 1}, {"freshmanTask", 1}}}});
  openAndSettle();
  // The recorder is created before any claim and listens only for kRecharged, so names() holds
  // exactly the posts that the claims caused.
  coretest::NotificationRecorder posts({HallNotifications::kRecharged});
  hall->showTaskView(1);
  ASSERT_TRUE(testsupport::runUntil([&] { return hall->dailyTaskV() != nullptr; }, 10000));
  KAVDailyTaskView* daily = hall->dailyTaskV();
  EXPECT_EQ(daily->objectName(), "KAVDailyTaskView");
  // The signed-in layout has no go button, unlike the guest's new-user layout.
  EXPECT_EQ(daily->goButton(), nullptr);
  const char* messages[] = {"恭喜你获得50金豆登录奖励!", "恭喜你获得了精灵礼包A, 请到仓库打开.",
                            "恭喜你获得了神龙果*5"};
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    QPushButton* claim = daily->cellForRow(row)->receiveButton();
    EXPECT_EQ(claim->text(), U("领取"));
    QTest::mouseClick(claim, Qt::LeftButton);
    ASSERT_TRUE(testsupport::runUntil([&] { return !claim->isEnabled(); }, 10000));
    EXPECT_EQ(claim->text(), U("已领取"));
    ASSERT_NE(hall->getTaskDownAView(), nullptr);
    auto* message =
        qobject_cast<KAVGetTaskDownAlertView*>(hall->getTaskDownAView()->containerView());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->titleLabel()->text(), U(messages[row]));
    EXPECT_EQ(hall->mainTaskAlerView()->containerView(), daily);  // still open beneath
    // Each message is closed before the next claim, so getTaskDownAView then refers to the new
    // alert.
    QTest::mouseClick(message->closeButton(), Qt::LeftButton);
    testsupport::processEvents();
  }
  EXPECT_EQ(sent(2156, "taskId"), (QVariantList{1000, 2, 3}));
  EXPECT_EQ(posts.names(), QStringList{HallNotifications::kRecharged});
  // A second claim is refused by the service: its "data" "msg" is the toast.
  hall->receiveDailyTaskRequest(0);
  ASSERT_TRUE(testsupport::runUntil([&] { return !state.messages.toastTexts().isEmpty(); }, 10000));
  EXPECT_EQ(state.messages.toastTexts().last(), U("任务还未完成,不能领取"));
}

// Traced from the state: login 2 leaves row 0 disabled, gift100 0 gives row 1 the gray background
// with its button still enabled, and rechargeAny 0 labels row 2 as a recharge. Neither open row
// sends a claim (2156).
TEST_F(Tasks, DailyButtonsOfOpenRows) {
  signInViewer();
  setTasks(10001,
           {{"daily",
             QVariantMap{{"login", 2}, {"gift100", 0}, {"rechargeAny", 0}, {"freshmanTask", 1}}}});
  int recharges = 0;
  // Replaces the recharge entry with a counter, so the test sees the call without opening the real
  // screen.
  AppLinks::table().openRecharge = [&](AppLinks::Screen*) { ++recharges; };
  openAndSettle();
  hall->showTaskView(3);
  ASSERT_TRUE(testsupport::runUntil([&] { return hall->dailyTaskV() != nullptr; }, 10000));
  KAVDailyTaskView* daily = hall->dailyTaskV();
  EXPECT_FALSE(daily->cellForRow(0)->receiveButton()->isEnabled());
  EXPECT_EQ(daily->cellForRow(1)->buttonBackground(), "kav_dt_grayBg");
  EXPECT_TRUE(daily->cellForRow(1)->receiveButton()->isEnabled());
  EXPECT_EQ(daily->cellForRow(2)->receiveButton()->text(), U("充值"));
  // Row 1 open: the encouragement over the still open pop-up.
  QTest::mouseClick(daily->cellForRow(1)->receiveButton(), Qt::LeftButton);
  ASSERT_NE(hall->getTaskDownAView(), nullptr);
  EXPECT_EQ(qobject_cast<KAVGetTaskDownAlertView*>(hall->getTaskDownAView()->containerView())
                ->titleLabel()
                ->text(),
            U("你今日送礼物还没有获得100倍大奖,继续加油!"));
  EXPECT_NE(hall->mainTaskAlerView(), nullptr);
  // Row 2 open: the pop-up closes and the recharge entry runs.
  QTest::mouseClick(daily->cellForRow(2)->receiveButton(), Qt::LeftButton);
  EXPECT_EQ(recharges, 1);
  EXPECT_EQ(hall->mainTaskAlerView(), nullptr);
  testsupport::processEvents(300);
  EXPECT_TRUE(standin->requests(2156).isEmpty());
}

// taskNum says 9, but only three tasks arrive, and the pop-up shows three rows. Row 1 is in
// progress, row 0 is claimed with idx 1 and taskId 7 and its stored state becomes "2", and row 2's
// refusal shows the reply's top-level msg.
TEST_F(Tasks, FestivalRowsAreBoundedByTheTasksThatArrivedAndClaimsStay) {
  signInViewer();
  setTasks(10001, {{"festival", QVariantMap{{"taskNum", 9}}}});
  openAndSettle();
  hall->showTaskView(2);
  ASSERT_TRUE(testsupport::runUntil([&] { return hall->festivalTaskV() != nullptr; }, 10000));
  KAVFestivalTaskView* festival = hall->festivalTaskV();
  ASSERT_EQ(festival->rowCount(), 3);
  EXPECT_EQ(festival->festivalNameLabel()->text(), U("元宵灯会"));
  EXPECT_EQ(festival->timeLabel()->text(), "02-01~02-15");
  // Row 1 is in progress: 12 of 30, the count in its own colour.
  KAVDailyTaskViewCell* progress = festival->cellForRow(1);
  EXPECT_FALSE(progress->receiveButton()->isVisible());
  // The plainText property holds the bare "12/30", while text() holds the rich text in which only
  // the current count is wrapped in a coloured span.
  EXPECT_EQ(progress->moneyNumLabel()->property("plainText").toString(), "12/30");
  EXPECT_TRUE(progress->moneyNumLabel()->text().contains("color:#B69F3E\">12</span>/30"));
  // Row 0 claimable: claimed by its task index.
  QTest::mouseClick(festival->cellForRow(0)->receiveButton(), Qt::LeftButton);
  ASSERT_TRUE(testsupport::runUntil([&] { return hall->getTaskDownAView() != nullptr; }, 10000));
  EXPECT_EQ(sent(2162, "idx"), QVariantList{1});
  EXPECT_EQ(sent(2162, "taskId"), QVariantList{7});
  EXPECT_EQ(festival->cellForRow(0)->receiveButton()->text(), U("已领取"));
  // The claimed state is kept in the festival array as the string "2", not as a number.
  EXPECT_EQ(hall->festivalMArray().value(0).toMap().value("state"), "2");
  // A claim the service refuses shows its top-level "msg".
  hall->receiveFestivalTask(festival->cellForRow(2)->receiveButton());
  ASSERT_TRUE(testsupport::runUntil([&] { return !state.messages.toastTexts().isEmpty(); }, 10000));
  EXPECT_EQ(state.messages.toastTexts().last(), U("任务未完成或已领取"));
}

// Each task has curNum i out of floorNum 10, so with nine tasks the last row reads "task 9" and
// "9/10". Rows must stay 40 to 57 high in both cases, and only the nine-row list may scroll.
TEST_F(Tasks, ManyFestivalTasksKeepReadableRowsThatScroll) {
  // A few tasks share the pop-up's height; nine keep a readable height and scroll, without a
  // desktop scroll bar.
  for (int count : {3, 9}) {
    SCOPED_TRACE(count);
    QVariantList tasks;
    for (int i = 1; i <= count; ++i)
      tasks << QVariantMap{{"idx", i},    {"taskDesc", QString("task %1").arg(i)},
                           {"type", 1},   {"giftId", 0},
                           {"period", 1}, {"floorNum", 10},
                           {"curNum", i}, {"rewardTips", "x"},
                           {"status", 0}, {"icon", ""}};
    signInViewer();
    setTasks(10001, {{"festival", QVariantMap{{"taskNum", count}, {"taskList", tasks}}}});
    // The counts are taken before open() because the log keeps the requests of earlier passes; the
    // waits then need one more request than were logged.
    const int summaries = int(standin->requests(2163).size());
    const int festivals = int(standin->requests(2161).size());
    open();
    ASSERT_TRUE(waitAsked(2163, summaries + 1));
    ASSERT_TRUE(waitAsked(2161, festivals + 1));
    testsupport::runUntil([&] { return !hall->allTaskView() || hall->allTaskView()->hasSummary(); },
                          5000);
    hall->showTaskView(2);
    ASSERT_TRUE(testsupport::runUntil([&] { return hall->festivalTaskV() != nullptr; }, 10000));
    KAVFestivalTaskView* festival = hall->festivalTaskV();
    ASSERT_EQ(festival->rowCount(), count);
    QScrollArea* area = festival->mTableView();
    // An empty string means no desktop-style scroll bar was found under the pop-up.
    EXPECT_EQ(widgettest::desktopScrollBarsUnder(festival), "");
    const int rowHeight = festival->cellForRow(0)->height();
    EXPECT_GE(rowHeight, 40);
    EXPECT_LE(rowHeight, 57);
    QScrollBar* bar = area->verticalScrollBar();
    if (count == 3) {
      EXPECT_EQ(bar->maximum(), 0);  // all fit
    } else {
      EXPECT_GT(bar->maximum(), 0);
      // The last row is reached by scrolling and shows its own task.
      area->ensureWidgetVisible(festival->cellForRow(count - 1), 0, 0);
      EXPECT_EQ(bar->value(), bar->maximum());
      EXPECT_EQ(festival->cellForRow(count - 1)->titleLabel()->text(),
                QString("task %1").arg(count));
      EXPECT_EQ(festival->cellForRow(count - 1)->moneyNumLabel()->property("plainText"),
                QString("%1/10").arg(count));
    }
    window.reset();
    testsupport::processEvents();
  }
}

TEST_F(Tasks, RepliesThatCannotBeReadEndInAMessage) {
  struct Case {
    const char* name;
    int acid;
    QVariantMap fault;
    QString toast;
  };
  // A 200000-character msg must reach the toast whole, which the exact comparison checks.
  const QString huge(200000, QChar('x'));
  const Case cases[] = {
      {"summary not JSON", 2163, {{"nonJson", true}}, U("网络异常！")},
      {"summary an array", 2163, {{"body", "[1,2]"}}, U("网络异常！")},
      {"summary 401", 2163, {{"code", 401}}, U("session超时")},
      {"summary 701", 2163, {{"code", 701}}, U("服务器异常")},
      {"summary without a message", 2163, {{"body", "{\"code\": 10999}"}}, U("数据请求失败")},
      {"daily not JSON", 2155, {{"nonJson", true}}, U("每日任务结果请求失败,请检查网络")},
      {"daily refusal without msg",
       2155,
       {{"body", "{\"code\": 10356, \"data\": \"x\"}"}},
       U("数据请求失败")},
      {"daily huge msg",
       2155,
       {{"body", QString("{\"code\": 1, \"data\": {\"msg\": \"%1\"}}").arg(huge)}},
       huge},
      {"festival server error", 2161, {{"status", 500}, {"body", "oops"}}, U("网络异常！")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The reset makes sure no fault or reply armed by an earlier case carries over.
    standin->reset();
    openAndSettle();
    testsupport::processEvents(100);
    state.messages.clear();
    QVariantMap fault = c.fault;
    fault.insert("acid", c.acid);
    fault.insert("times", 1);
    // The fault is armed only after openAndSettle, so the requests made on opening succeed and
    // only the request triggered below meets it.
    standin->fault(fault);
    // Each acid is reached by its own entry point: refreshing the summary, opening the daily
    // pop-up, or opening the festival pop-up.
    if (c.acid == 2163) hall->requestAllTaskState();
    if (c.acid == 2155) hall->showTaskView(1);
    if (c.acid == 2161) hall->showTaskView(2);
    ASSERT_TRUE(
        testsupport::runUntil([&] { return !state.messages.toastTexts().isEmpty(); }, 15000));
    EXPECT_EQ(state.messages.toastTexts().first(), c.toast);
    EXPECT_EQ(hall->mainTaskAlerView(), nullptr);  // no half-made pop-up
    window.reset();
    testsupport::processEvents();
  }
}

// 17 frames are expected, and frame names from ten on are looked up with three digits, so "017"
// exists and "17" does not.
TEST_F(Tasks, TheAnimationFramesCountPastNineWithALeadingZero) {
  const QList<QImage> frames = AnimationImageAryUtil::getImageAry();
  EXPECT_EQ(frames.size(), 17);
  EXPECT_FALSE(platform::imageNamedIfPresent("kavi_dt_animation017").isNull());
  EXPECT_TRUE(platform::imageNamedIfPresent("kavi_dt_animation17").isNull());
}

}  // namespace
