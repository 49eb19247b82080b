// The daily sign-in calendar against the stand-in: the month's cells, the award boxes, signing
// in and making up a day, and the service's refusals.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "HallTestSupport.h"
#include "hall/KAVDailyAttendanceViewController.h"
#include "platform/ImageView.h"
#include "support/ManualClock.h"

using namespace halltest;

namespace {

using Box = KAVDailyAttendanceViewController::BoxState;

class SignIn : public HallSuite {
 protected:
  void SetUp() override {
    HallSuite::SetUp();
    signInViewer();
  }
  void TearDown() override {
    KAVDailyAttendanceViewController::calendarToday() = [] { return QDate::currentDate(); };
    HallSuite::TearDown();
  }
  // The service's month: today, the signed days, the boxes and the viewer's VIP state.
  void month(const QDate& today, const QVariantList& signedDays, const QVariantList& awards = {},
             bool vip = false) {
    KAVDailyAttendanceViewController::calendarToday() = [today] { return today; };
    QVariantMap signIn{
        {"today", today.toString("yyyy-MM-dd")}, {"signed", signedDays}, {"vip", vip}};
    if (!awards.isEmpty()) signIn.insert("awards", awards);
    standin->control("tasks", {{"uid", 10001}, {"set", QVariantMap{{"signIn", signIn}}}});
  }
  static QVariantMap box(int days, int finished) {
    return {{"accumuDay", QString::number(days)}, {"awardCount", "50"}, {"isFinished", finished}};
  }
  // The screen alone on a navigation controller (the hall's own requests stay out of the log).
  void openBare() {
    window = std::make_unique<platform::MainWindow>();
    nav = new platform::NavigationController(new platform::ViewController());
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    testsupport::processEvents();
  }
  KAVDailyAttendanceViewController* openScreen() {
    openBare();
    auto* screen = new KAVDailyAttendanceViewController();
    nav->pushViewController(screen, false);
    testsupport::processEvents();
    EXPECT_TRUE(waitMonth(1));
    return screen;
  }
  bool waitMonth(int replies) {
    return testsupport::runUntil([&] { return standin->requests(1045).size() >= replies; },
                                 10000) &&
           testsupport::runUntil([&] { return screenLoaded(); }, 10000);
  }
  bool screenLoaded() {
    auto* s = qobject_cast<KAVDailyAttendanceViewController*>(nav->topViewController());
    return s && !s->arrList().isEmpty() &&
           s->NetRequestState() != KAVHttpViewController::kRequestRunning;
  }
  static QString look(SignInCollectionViewCell* c) {
    return QString("%1|%2|%3|%4")
        .arg(c->dateLab()->text(), c->promptLab()->text(), c->background().name(),
             c->sameDayImg()->isVisible() ? "marker" : "");
  }
};

TEST_F(SignIn, TheTenthOfAThirtyOneDayMonth) {
  month(QDate(2026, 3, 10), {1, 3, 4});
  KAVDailyAttendanceViewController* screen = openScreen();
  const QString grey = "#b6b5b6", yellow = "#fdcb02", blue = "#7dc7fe", white = "#ffffff";
  for (int i = 0; i < 35; ++i) {
    SCOPED_TRACE(i);
    const QString day = i < 31 ? QString::number(i + 1) : QString();
    QString expected;
    if (i == 0 || i == 2 || i == 3)
      expected = day + "|" + U("已签") + "|" + grey + "|";
    else if (i < 9)
      expected = day + "|" + U("补签") + "|" + yellow + "|";
    else if (i == 9)
      expected = day + "||" + blue + "|marker";
    else
      expected = day + "||" + white + "|";
    EXPECT_EQ(look(screen->cell(i)), expected);
    EXPECT_EQ(screen->shouldSelectItem(i), i <= 9);
  }
  EXPECT_EQ(screen->cell(0)->labelColor(screen->cell(0)->dateLab()), QColor(Qt::white));
  EXPECT_TRUE(screen->cell(9)->markerBlinking());
}

TEST_F(SignIn, MonthEdges) {
  struct Case {
    QDate today;
    QVariantList signedDays;
    int lastNumbered;  // the last cell with a day number
    int signedCell;    // a cell shown signed, or -1
  };
  for (const Case& c : {Case{QDate(2026, 4, 1), {}, 29, -1}, Case{QDate(2026, 4, 30), {29}, 29, 28},
                        Case{QDate(2026, 2, 28), {40, 0}, 27, -1}}) {
    SCOPED_TRACE(c.today.toString().toStdString());
    month(c.today, c.signedDays);
    KAVDailyAttendanceViewController* screen = openScreen();
    EXPECT_FALSE(screen->cell(c.lastNumbered)->dateLab()->text().isEmpty());
    EXPECT_TRUE(screen->cell(c.lastNumbered + 1)->dateLab()->text().isEmpty());
    EXPECT_EQ(screen->cell(34)->background().name(), "#ffffff");
    EXPECT_FALSE(screen->shouldSelectItem(c.today.day()));
    if (c.signedCell >= 0) { EXPECT_EQ(screen->cell(c.signedCell)->promptLab()->text(), U("已签")); }
    window.reset();
    testsupport::processEvents();
  }
}

TEST_F(SignIn, BoxesFollowTheSignedDays) {
  QVariantList twelve;
  for (int d = 1; d <= 12; ++d) twelve.append(d);
  month(QDate(2026, 3, 20), twelve, {box(5, 1), box(10, 0), box(20, 0), box(28, 0)});
  KAVDailyAttendanceViewController* screen = openScreen();
  EXPECT_EQ(screen->accumuDay(1)->text(), U("5天"));
  EXPECT_EQ(screen->boxState(1), Box::Claimed);
  EXPECT_EQ(screen->boxState(2), Box::Claimable);
  EXPECT_TRUE(screen->boxBlinking(2));
  EXPECT_EQ(screen->boxState(3), Box::NotYet);
  EXPECT_EQ(screen->boxState(4), Box::Closed);
  // Not yet: a toast; closed: nothing.
  QTest::mouseClick(screen->giftImg(3), Qt::LeftButton);
  QTest::mouseClick(screen->giftImg(4), Qt::LeftButton);
  EXPECT_EQ(state.messages.toastTexts(), QStringList{U("未达到领奖条件")});
  // A claim opens the box at once and asks for it by its position.
  QTest::mouseClick(screen->giftImg(2), Qt::LeftButton);
  EXPECT_FALSE(screen->boxBlinking(2));
  EXPECT_FALSE(screen->giftImg(2)->isVisible());
  ASSERT_TRUE(testsupport::runUntil([&] { return standin->requests(1047).size() == 1; }, 10000));
  EXPECT_EQ(Standin::dataOf(standin->requests(1047).first()).value("rank"), "2");
}

TEST_F(SignIn, AWiderWindowShowsTheCalendarAsThePhonesColumnInTheMiddle) {
  month(QDate(2026, 3, 20), {1, 2}, {box(5, 0), box(10, 0), box(20, 0), box(28, 0)});
  KAVDailyAttendanceViewController* screen = openScreen();
  const QSize phone = window->size();
  const auto places = [&] {
    QList<QRect> at;
    for (QWidget* cell : screen->findChildren<SignInCollectionViewCell*>())
      at.append(QRect(cell->mapTo(screen, QPoint(0, 0)), cell->size()));
    for (int k = 1; k <= 4; ++k)
      for (QWidget* w :
           {static_cast<QWidget*>(screen->giftImg(k)), static_cast<QWidget*>(screen->accumuDay(k))})
        at.append(QRect(w->mapTo(screen, QPoint(0, 0)), w->size()));
    return at;
  };
  const QList<QRect> atPhone = places();
  ASSERT_EQ(atPhone.size(), 35 + 8);
  for (const QSize size : {QSize(800, 1000), QSize(1920, 1080), phone}) {
    SCOPED_TRACE(size.width());
    window->resize(size);
    testsupport::processEvents();
    const int shift = (screen->width() - phone.width()) / 2;
    QList<QRect> expected;
    for (const QRect& r : atPhone) expected.append(r.translated(shift, 0));
    EXPECT_EQ(places(), expected);
  }
}

TEST_F(SignIn, ARefusedClaimLeavesTheBoxClosed) {
  QVariantList ten;
  for (int d = 1; d <= 10; ++d) ten.append(d);
  month(QDate(2026, 3, 20), ten, {box(5, 0), box(10, 0), box(20, 0), box(28, 0)});
  KAVDailyAttendanceViewController* screen = openScreen();
  replyOnce(1047, {{"code", 10361}, {"message", "x"}});
  QTest::mouseClick(screen->giftImg(1), Qt::LeftButton);
  ASSERT_TRUE(testsupport::runUntil([&] { return !state.messages.toastTexts().isEmpty(); }, 10000));
  EXPECT_EQ(state.messages.toastTexts().last(), U("今天已领取，明天在领取哦~"));
  EXPECT_EQ(screen->boxState(1), Box::Claimable);
  EXPECT_TRUE(screen->giftImg(1)->isVisible());
  EXPECT_TRUE(screen->giftWindow(1)->image().isNull());
}

TEST_F(SignIn, NoSignedDayLeavesTheBoxesAlone) {
  month(QDate(2026, 3, 5), {}, {box(5, 0), box(10, 0), box(20, 0), box(28, 0)});
  KAVDailyAttendanceViewController* screen = openScreen();
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(screen->boxState(k), Box::Untouched);
  QTest::mouseClick(screen->giftImg(1), Qt::LeftButton);
  testsupport::processEvents(100);
  EXPECT_TRUE(standin->requests(1047).isEmpty());
  EXPECT_TRUE(state.messages.toastTexts().isEmpty());
}

TEST_F(SignIn, SigningInAndMakingUpADay) {
  struct Case {
    const char* name;
    int cell;
    bool vip;
    QVariantList signedDays;
    QString toast;
    bool signs;
  };
  const Case cases[] = {
      {"today", 9, false, {}, U("签到成功,获得10金豆"), true},
      {"today again", 9, false, {10}, U("您今天已经签到"), false},
      {"a past day, not VIP", 2, false, {}, U("VIP用户才可以补签哦~"), false},
      {"a past day, VIP", 2, true, {}, U("签到成功,获得10金豆"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin->reset();
    month(QDate(2026, 3, 10), c.signedDays, {}, c.vip);
    KAVDailyAttendanceViewController* screen = openScreen();
    state.messages.clear();
    const QString before = look(screen->cell(c.cell));
    QTest::mouseClick(screen->cell(c.cell), Qt::LeftButton);
    ASSERT_TRUE(
        testsupport::runUntil([&] { return !state.messages.toastTexts().isEmpty(); }, 10000));
    EXPECT_EQ(state.messages.toastTexts().first(), c.toast);
    EXPECT_EQ(Standin::dataOf(standin->requests(1046).first()).value("targetDate"),
              QString("2026-03-%1").arg(c.cell + 1, 2, 10, QChar('0')));
    if (c.signs) {
      ASSERT_TRUE(waitMonth(2));
      EXPECT_EQ(screen->cell(c.cell)->promptLab()->text(), U("已签"));
      EXPECT_FALSE(screen->cell(c.cell)->sameDayImg()->isVisible());
    } else {
      testsupport::processEvents(100);
      EXPECT_EQ(standin->requests(1045).size(), 1);
      EXPECT_EQ(look(screen->cell(c.cell)), before);
    }
    window.reset();
    testsupport::processEvents();
  }
  // A later day cannot be chosen.
  standin->reset();
  month(QDate(2026, 3, 10), {});
  KAVDailyAttendanceViewController* screen = openScreen();
  QTest::mouseClick(screen->cell(20), Qt::LeftButton);
  testsupport::processEvents(100);
  EXPECT_TRUE(standin->requests(1046).isEmpty());
}

TEST_F(SignIn, UnreadableMonthRepliesKeepTheCalendar) {
  struct Case {
    const char* name;
    QVariantMap fault;
    QString toast;
  };
  const Case cases[] = {
      {"not JSON", {{"nonJson", true}}, U("数据请求失败")},
      {"lists of the wrong type",
       {{"body",
         "{\"code\":200,\"data\":{\"accumuSignedAwardList\":7,\"signedDateList\":[1,\"x\",{"
         "\"signedDate\":\"2026-03-99\"}]}}"}},
       QString()},
      {"501", {{"code", 501}}, U("系统无响应")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin->reset();
    KAVDailyAttendanceViewController::calendarToday() = [] { return QDate(2026, 3, 10); };
    QVariantMap fault = c.fault;
    fault.insert("acid", 1045);
    fault.insert("times", 1);
    standin->fault(fault);
    openBare();
    auto* screen = new KAVDailyAttendanceViewController();
    nav->pushViewController(screen, false);
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return screen->NetRequestState() == KAVHttpViewController::kRequestLoaded; }, 10000));
    testsupport::processEvents(50);
    if (c.toast.isEmpty())
      EXPECT_TRUE(state.messages.toastTexts().isEmpty());
    else
      EXPECT_EQ(state.messages.toastTexts(), QStringList{c.toast});
    EXPECT_EQ(screen->cell(9)->dateLab()->text(), "10");
    window.reset();
    state.messages.clear();
    testsupport::processEvents();
  }
}

}  // namespace
