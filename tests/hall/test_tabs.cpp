// The hall's tab lists against the stand-in service: first page, paging by the last card,
// pull-down refresh, overlapping requests, reply codes, the banner, the followed tab and the
// 200 s clock.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPushButton>
#include <QTest>

#include "HallTestSupport.h"
#include "core/widgets/RefreshControl.h"
#include "hall/Notifications.h"
#include "platform/Background.h"
#include "support/ManualClock.h"

using namespace halltest;

namespace {

class Tabs : public HallSuite {};

TEST_F(Tabs, GuestFirstPageThenTheLastCardLoadsTheNextPageOnce) {
  open();
  ASSERT_TRUE(waitCards(all(), 12));
  const QVariantList sent = standin->requests(2075);
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(Standin::dataOf(sent[0]),
            (QVariantMap{{"uid", "-1"}, {"tabId", "1"}, {"pagenum", "1"}}));
  EXPECT_EQ(all()->currentPage(), 2);
  // Only the cards in view were asked for: the first rows, not the last card.
  EXPECT_FALSE(all()->collectionView()->visibleItems().contains(11));

  // The last card comes into view, goes and comes back while its page is on the way: one
  // request for page 2.
  HallCollectionView* grid = all()->collectionView();
  showLastCard(grid, 12);
  grid->verticalScrollBar()->setValue(0);
  showLastCard(grid, 12);
  ASSERT_TRUE(waitCards(all(), 24));
  EXPECT_EQ(pagesAsked("1"), (QStringList{"1", "2"}));
  EXPECT_EQ(all()->currentPage(), 3);
  // The next pages down to the end of the list: an empty page 6 ends it.
  for (int shown = 24; shown < 60; shown += 12) {
    showLastCard(grid, shown);
    ASSERT_TRUE(waitCards(all(), shown + 12)) << shown;
  }
  showLastCard(grid, 60);
  ASSERT_TRUE(testsupport::runUntil([&] { return pagesAsked("1").size() == 6; }, 10000));
  testsupport::processEvents(300);
  EXPECT_EQ(pagesAsked("1"), (QStringList{"1", "2", "3", "4", "5", "6"}));
  EXPECT_EQ(all()->cards().size(), 60);
  QSet<qint64> uids;
  for (const AnchorInfo& card : all()->cards()) uids.insert(HallValues::integer(card.anchorUid));
  EXPECT_EQ(uids.size(), 60);
}

TEST_F(Tabs, PullDownReplacesTheListAndStartsAgainFromPageTwo) {
  open();
  ASSERT_TRUE(waitCards(all(), 12));
  showLastCard(all()->collectionView(), 12);
  ASSERT_TRUE(waitCards(all(), 24));
  all()->collectionView()->verticalScrollBar()->setValue(0);
  all()->refreshHeader()->pull();
  EXPECT_TRUE(all()->refreshHeader()->isRefreshing());
  ASSERT_TRUE(waitCards(all(), 12));
  EXPECT_FALSE(all()->refreshHeader()->isRefreshing());
  EXPECT_EQ(all()->currentPage(), 2);
  EXPECT_EQ(pagesAsked("1"), (QStringList{"1", "2", "1"}));
}

TEST_F(Tabs, AStaleNextPageNeverReplacesOrExtendsARefreshedList) {
  open();
  ASSERT_TRUE(waitCards(all(), 12));
  const qint64 firstUid = HallValues::integer(all()->cards().first().anchorUid);
  // Page 2 is slow; a pull-down meanwhile asks for page 1, which answers first.
  standin->fault({{"acid", 2075}, {"times", 1}, {"delay", 1.5}});
  showLastCard(all()->collectionView(), 12);
  ASSERT_TRUE(all()->isRequestRunning());
  all()->collectionView()->verticalScrollBar()->setValue(0);
  all()->refreshHeader()->pull();
  ASSERT_TRUE(testsupport::runUntil([&] { return pagesAsked("1").size() == 3; }, 10000));
  // Both replies have come back by now: the slow one after 1.5 s.
  testsupport::processEvents(2500);
  ASSERT_TRUE(waitCards(all(), 12));
  EXPECT_EQ(all()->currentPage(), 2);
  EXPECT_EQ(HallValues::integer(all()->cards().first().anchorUid), firstUid);
  QSet<qint64> uids;
  for (const AnchorInfo& card : all()->cards()) uids.insert(HallValues::integer(card.anchorUid));
  EXPECT_EQ(uids.size(), 12);
}

TEST_F(Tabs, ALongPageKeepsItsOrderAndListsAHostOnce) {
  open();
  ASSERT_TRUE(waitCards(all(), 12));
  HallCollectionView* grid = all()->collectionView();
  // Page 2 is long enough to be read off the main thread: a host of page 1 again, 1,000 new
  // hosts and one of them twice; with an entry that is no dictionary it is an ordinary list,
  // without one it is read a row at a time.
  for (const bool withNonCard : {true, false}) {
    SCOPED_TRACE(withNonCard ? "ordinary list" : "rows");
    grid->verticalScrollBar()->setValue(0);
    all()->refreshHeader()->pull();
    ASSERT_TRUE(waitCards(all(), 12));
    const qint64 shownUid = HallValues::integer(all()->cards()[3].anchorUid);
    QVariantList list{hostCard(int(shownUid), 1, "again")};
    if (withNonCard) list.append("not a card");
    for (int i = 0; i < 1000; ++i)
      list.append(hostCard(900000 + i, 5000 + i, QString("host %1").arg(i)));
    list.append(hostCard(900005, 1, "twice"));
    const QVariantMap reply = pageReply("fullList", list);
    ASSERT_GT(Value::toJson(reply).size(), platform::kBackgroundParseThreshold);
    replyOnce(2075, reply);
    showLastCard(grid, 12);
    ASSERT_TRUE(waitCards(all(), 1012));
    EXPECT_EQ(all()->currentPage(), 3);
    for (int i = 0; i < 1000; ++i)
      ASSERT_EQ(HallValues::integer(all()->cards()[12 + i].anchorUid), 900000 + i) << i;
    EXPECT_EQ(HallValues::text(all()->cards()[17].userName), "host 5");
    EXPECT_EQ(HallValues::integer(all()->cards()[3].anchorUid), shownUid);
  }
}

TEST_F(Tabs, ALongFirstPageListsAHostOnceAndTheNextPageChecksAgainstIt) {
  open();
  ASSERT_TRUE(waitCards(all(), 12));
  // A first page of 600 hosts, read a row at a time: one host twice, and two cards without a
  // uid, which are never taken for each other.
  QVariantMap noUid = hostCard(0, 77, "nobody");
  noUid.insert("uid", QVariant());
  QVariantList first;
  for (int i = 0; i < 600; ++i) {
    first.append(hostCard(700000 + i, 100 + i, QString("first %1").arg(i)));
    if (i == 10) first.append(hostCard(700003, 1, "again on page 1"));
    if (i == 20 || i == 30) first.append(noUid);
  }
  replyOnce(2075, pageReply("fullList", first));
  all()->collectionView()->verticalScrollBar()->setValue(0);
  all()->refreshHeader()->pull();
  ASSERT_TRUE(waitCards(all(), 602));
  EXPECT_EQ(HallValues::text(all()->cards()[3].userName), "first 3");
  EXPECT_EQ(HallValues::text(all()->cards()[11].userName), "first 11");
  for (int at : {21, 32}) {
    EXPECT_EQ(HallValues::text(all()->cards()[at].userName), "nobody") << at;
    EXPECT_FALSE(all()->cards()[at].anchorUid.isValid()) << at;
  }
  EXPECT_EQ(HallValues::text(all()->cards()[601].userName), "first 599");

  // Page 2 lists a host of page 1 again and one new host.
  replyOnce(2075,
            pageReply("fullList", {hostCard(700500, 1, "moved"), hostCard(800000, 2, "new")}));
  showLastCard(all()->collectionView(), 602);
  ASSERT_TRUE(waitCards(all(), 603));
  EXPECT_EQ(HallValues::text(all()->cards()[500 + 2].userName), "first 500");
  EXPECT_EQ(HallValues::text(all()->cards()[602].userName), "new");
}

TEST_F(Tabs, ReplyCodesOtherThan200LeaveTheListAndToast) {
  open();
  ASSERT_TRUE(waitCards(all(), 12));
  const struct {
    int code;
    const char* message;
    const char* toast;
  } cases[] = {{501, "x", "系统无响应"},
               {401, "x", "session超时"},
               {701, "x", "请求参数错误"},
               {10086, "服务维护中", "服务维护中"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    state.messages.clear();
    standin->fault({{"acid", 2075}, {"times", 1}, {"code", c.code}, {"message", U(c.message)}});
    all()->refreshHeader()->pull();
    ASSERT_TRUE(testsupport::runUntil([&] { return !all()->isRequestRunning(); }, 10000));
    EXPECT_EQ(state.messages.toastTexts(), QStringList{U(c.toast)});
    EXPECT_EQ(all()->cards().size(), 12);
    EXPECT_EQ(all()->currentPage(), 1);  // the pull-down set it; no reply moved it
    EXPECT_FALSE(all()->refreshHeader()->isRefreshing());
  }
}

TEST_F(Tabs, ARequestWithoutReplyStopsThePullAndKeepsTheList) {
  open();
  ASSERT_TRUE(waitCards(all(), 12));
  standin->fault({{"acid", 2075}, {"times", 1}, {"drop", true}});
  all()->refreshHeader()->pull();
  ASSERT_TRUE(testsupport::runUntil([&] { return !all()->isRequestRunning(); }, 10000));
  EXPECT_FALSE(all()->refreshHeader()->isRefreshing());
  EXPECT_EQ(all()->cards().size(), 12);
  EXPECT_EQ(state.messages.visibleLoadingCount(), 0);
}

TEST_F(Tabs, BannerHeaderOnlyForAnOpenAdvertisement) {
  const QVariantMap ad{{"imgUrl", standin->base() + "/static/hall/banner/1.png"},
                       {"tips", U("活动")},
                       {"url", standin->base() + "/static/index.html"}};
  const QVariantMap emcee{{"uid", 20001}, {"roomId", "20001"}, {"level", 3}, {"nickName", U("甲")}};
  const struct {
    const char* what;
    QVariantMap banner;
    bool header;
    double top, left;
  } cases[] = {
      {"open advertisement",
       {{"isOpen", 1}, {"content", QVariantMap{{"type", 1}, {"advertisement", ad}}}},
       true,
       -20,
       10},
      {"open host banner",
       {{"isOpen", 1}, {"content", QVariantMap{{"type", 2}, {"emcee", emcee}}}},
       false,
       10,
       10},
      {"closed", {{"isOpen", 0}}, false, 10, 10},
  };
  open();
  ASSERT_TRUE(waitCards(all(), 12));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    replyOnce(2075, pageReply("fullList", {hostCard(20001, "20001", U("甲"))}, c.banner));
    replyOnce(2075, pageReply("fullList", {}));  // the page its last card asks for
    all()->loadDataWithAllPage();
    ASSERT_TRUE(waitCards(all(), 1));
    EXPECT_EQ(all()->showsBannerHeader(), c.header);
    EXPECT_EQ(all()->bannerHeader()->isVisible(), c.header);
    const HallInsets insets = all()->insetForSection(all()->collectionView());
    EXPECT_EQ(insets.top, c.top);
    EXPECT_EQ(insets.left, c.left);
    EXPECT_EQ(all()->referenceSizeForHeader(all()->collectionView()),
              c.header ? QSizeF(355, 162) : QSizeF(0, 0));
    if (c.header) {
      // The first row reaches into the header, never into its picture, which spans the width.
      testsupport::processEvents();
      const QRect picture = all()->bannerHeader()->bannerHeaderImg()->geometry();
      const QRect header = all()->bannerHeader()->geometry();
      EXPECT_EQ(picture.left() + header.left(), 0);
      EXPECT_EQ(picture.width(), all()->collectionView()->viewport()->width());
      EXPECT_LT(header.top() + picture.bottom(), all()->collectionView()->rectForItem(0).top());
      EXPECT_GT(picture.height(), 0);
    }
  }
  // The host banner was kept although never shown.
  EXPECT_EQ(HallValues::integer(all()->bannerInfo().uid), 20001);
}

TEST_F(Tabs, FollowedTabShowsAGuestTheLoginPlaceholder) {
  platform::ScreenFactory::registerNibScreen("LoginViewController",
                                             [] { return new LoginViewController(); });
  open();
  ASSERT_TRUE(waitCards(all(), 12));
  hall->contentView()->setSelectedIndex(3);
  testsupport::processEvents();
  AttentionViewController* followed = hall->attentionVC();
  EXPECT_TRUE(followed->showsPlaceholder());
  EXPECT_FALSE(followed->collectionView()->isVisible());
  EXPECT_TRUE(followed->noLoginLoginButton()->isVisible());
  testsupport::renderToPng(window.get(), "hall_followed_guest.png");
  // The placeholder's button opens the login screen with the tab as its delegate.
  QTest::mouseClick(followed->noLoginLoginButton(), Qt::LeftButton);
  testsupport::processEvents();
  auto* presented = qobject_cast<platform::NavigationController*>(hall->presentedViewController());
  ASSERT_NE(presented, nullptr);
  auto* login = dynamic_cast<LoginViewController*>(presented->topViewController());
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(login->delegate(), static_cast<LoginViewControllerDelegate*>(followed));
  // A login: the grid comes back and the followed hosts load from page 1.
  signInViewer();
  coretest::NotificationRecorder recorder({U(HallNotifications::kRefreshServer)});
  followed->returnViewController();
  EXPECT_EQ(recorder.names(), QStringList{U(HallNotifications::kRefreshServer)});
  platform::NotificationCenter::defaultCenter().post(HallNotifications::kChangeAttention);
  ASSERT_TRUE(waitCards(followed, 6));
  EXPECT_FALSE(followed->showsPlaceholder());
  const QVariantMap last = Standin::dataOf(standin->requests(2075).last());
  EXPECT_EQ(last.value("tabId"), "4");
  EXPECT_EQ(last.value("uid"), "10001");
}

// A viewer who follows nobody is told so on the followed tab; the line goes with the first card.
TEST_F(Tabs, FollowedTabSaysWhenTheViewerFollowsNobody) {
  signInViewer();
  open();
  ASSERT_TRUE(waitCards(all(), 12));
  AttentionViewController* followed = hall->attentionVC();
  replyOnce(2075, pageReply("followedList", {}));
  hall->contentView()->setSelectedIndex(3);
  ASSERT_TRUE(testsupport::runUntil(
      [&] { return followed->emptyLabel() && followed->emptyLabel()->isVisible(); }));
  EXPECT_EQ(followed->emptyLabel()->text(), U("还没有关注的主播"));
  EXPECT_TRUE(followed->cards().isEmpty());
  testsupport::renderToPng(window.get(), "hall_followed_none.png");
  // Other tabs never show such a line; a followed host arriving takes it away.
  EXPECT_EQ(all()->emptyLabel(), nullptr);
  replyOnce(2075, pageReply("followedList", {hostCard(20001, "20001", U("甲"))}));
  replyOnce(2075, pageReply("followedList", {}));
  followed->loadDataAttentionPage();
  ASSERT_TRUE(waitCards(followed, 1));
  EXPECT_FALSE(followed->emptyLabel()->isVisible());
}

TEST_F(Tabs, AShortListAsksOnceMoreAndStopsAtTheEmptyPage) {
  signInViewer();
  open();
  ASSERT_TRUE(waitCards(all(), 12));
  hall->contentView()->setSelectedIndex(3);
  AttentionViewController* followed = hall->attentionVC();
  ASSERT_TRUE(waitCards(followed, 6));
  // All six fit on the screen: the last card asked for page 2, which is empty.
  ASSERT_TRUE(testsupport::runUntil([&] { return pagesAsked("4").size() == 2; }, 10000));
  testsupport::processEvents(300);
  EXPECT_EQ(pagesAsked("4"), (QStringList{"1", "2"}));
  EXPECT_TRUE(followed->isAtEnd());
  EXPECT_EQ(followed->currentPage(), 2);
  EXPECT_EQ(followed->cards().size(), 6);
  testsupport::renderToPng(window.get(), "hall_followed.png");

  // Past the end nothing more is asked: not by pulls up, nor by the last card shown again.
  for (int pull = 0; pull < 3; ++pull) {
    followed->refreshFooter()->pull();
    testsupport::processEvents(200);
    EXPECT_FALSE(followed->refreshFooter()->isRefreshing());
  }
  followed->collectionView()->reloadData();
  testsupport::processEvents(200);
  EXPECT_EQ(pagesAsked("4"), (QStringList{"1", "2"}));
  // A refresh starts the list again, and with it the paging.
  followed->refreshHeader()->pull();
  ASSERT_TRUE(testsupport::runUntil([&] { return pagesAsked("4").size() == 4; }, 10000));
  testsupport::processEvents(300);
  EXPECT_EQ(pagesAsked("4"), (QStringList{"1", "2", "1", "2"}));
  EXPECT_EQ(followed->cards().size(), 6);
}

TEST_F(Tabs, TheClockReloadsTheFirstPageOfTheTabOnScreen) {
  testsupport::ManualClock clock;
  open();
  ASSERT_TRUE(waitCards(all(), 12));
  hall->contentView()->setSelectedIndex(1);
  ASSERT_TRUE(waitCards(hall->popularityVC(), 12));
  EXPECT_EQ(pagesAsked("1"), QStringList{"1"});
  clock.advance(LiveHallViewController::kRefreshIntervalMs);
  ASSERT_TRUE(testsupport::runUntil([&] { return pagesAsked("2").size() == 2; }, 10000));
  testsupport::processEvents(200);
  EXPECT_EQ(pagesAsked("1"), QStringList{"1"}) << pagesAsked("2").join(",").toStdString();
  // Covered by a pushed screen, the hall still ticks; its tabs listen only while on screen.
  hall->gotoSearch();
  testsupport::processEvents();
  coretest::NotificationRecorder ticks({U(HallNotifications::kRefreshAnchorRanking)});
  clock.advance(LiveHallViewController::kRefreshIntervalMs);
  testsupport::processEvents(200);
  EXPECT_EQ(ticks.posts.size(), 1);
  EXPECT_EQ(pagesAsked("2").size(), 2) << pagesAsked("2").join(",").toStdString();
}

TEST_F(Tabs, ThreeColumnsOfTheOtherCellOnTheLargestPhone) {
  open(QSize(414, 736));
  ASSERT_TRUE(testsupport::runUntil([&] { return all()->cards().size() >= 12; }, 10000));
  HallCollectionView* grid = all()->collectionView();
  EXPECT_EQ(grid->columns(), 3);
  ASSERT_NE(grid->cellForItemAtIndex(0), nullptr);
  EXPECT_EQ(grid->cellForItemAtIndex(0)->objectName(), "OtherCollectionCell");
  EXPECT_EQ(all()->sizeForItem(grid).width(), (414 - 48) / 3.0);
  testsupport::renderToPng(window.get(), "hall_all_736.png");
}

}  // namespace

namespace {

void sendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
  QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)),
                    type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, {});
  QApplication::sendEvent(target, &event);
}

void drag(QWidget* viewport, QPoint from, QPoint to) {
  sendMouse(viewport, QEvent::MouseButtonPress, from, Qt::LeftButton);
  for (int step = 1; step <= 5; ++step)
    sendMouse(viewport, QEvent::MouseMove, from + (to - from) * step / 5, Qt::LeftButton);
  sendMouse(viewport, QEvent::MouseButtonRelease, to, Qt::NoButton);
  testsupport::processEvents();
}

void wheel(QWidget* viewport, int dy) {
  const QPointF at(100, 100);
  QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton, {},
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(viewport, &event);
  testsupport::processEvents();
}

class Scrolling : public HallSuite {};

TEST_F(Scrolling, DragAndWheelScrollTheGridAndPullAtItsTop) {
  open();
  ASSERT_TRUE(waitCards(all(), 12));
  HallCollectionView* grid = all()->collectionView();
  QWidget* viewport = grid->viewport();
  // A drag up scrolls the list (its last card then asks for page 2) and selects nothing.
  drag(viewport, QPoint(100, 400), QPoint(100, 100));
  EXPECT_GT(grid->verticalScrollBar()->value(), 250);
  EXPECT_EQ(nav->viewControllers().size(), 1);
  ASSERT_TRUE(waitCards(all(), 24));
  // The wheel scrolls back up; at the top a further turn pulls the list down: page 1 again.
  wheel(viewport, 120 * 20);
  EXPECT_EQ(grid->verticalScrollBar()->value(), 0);
  EXPECT_EQ(pagesAsked("1"), (QStringList{"1", "2"}));
  wheel(viewport, 120);
  ASSERT_TRUE(testsupport::runUntil([&] { return pagesAsked("1").size() == 3; }, 10000));
  ASSERT_TRUE(waitCards(all(), 12));
  // A drag down at the top pulls too.
  drag(viewport, QPoint(100, 200), QPoint(100, 320));
  ASSERT_TRUE(testsupport::runUntil([&] { return pagesAsked("1").size() == 4; }, 10000));
  EXPECT_EQ(pagesAsked("1"), (QStringList{"1", "2", "1", "1"}));
}

// A wheel gesture at the top refreshes once, however many notches or strokes it has and even
// when the page came back before it ended; the strip shows while the page is asked for. A
// gesture ends after a quiet gap, or where the touchpad says (a new stroke begins).
TEST_F(Scrolling, OneWheelGestureAtTheTopIsOneRefresh) {
  testsupport::ManualClock clock;
  open();
  ASSERT_TRUE(waitCards(all(), 12));
  QWidget* viewport = all()->collectionView()->viewport();
  RefreshControl* header = all()->refreshHeader();
  ASSERT_TRUE(header);
  struct Event {
    Qt::ScrollPhase phase;
    int dy;
    int afterMs;  // since the event before
  };
  const auto repeated = [](int n, Event e) { return QList<Event>(n, e); };
  const Event begin{Qt::ScrollBegin, 0, 16}, end{Qt::ScrollEnd, 0, 16};
  const QList<Event> stroke = QList<Event>{begin} + repeated(4, {Qt::ScrollUpdate, 30, 16}) +
                              QList<Event>{end};
  struct Case {
    const char* what;
    QList<Event> events;
    int refreshes;
  };
  const Case cases[] = {
      {"eight notches of a mouse wheel", repeated(8, {Qt::NoScrollPhase, 120, 30}), 1},
      {"a touchpad stroke and its coasting",
       stroke + repeated(6, {Qt::ScrollMomentum, 20, 16}), 1},
      {"two strokes, the second at once", stroke + stroke, 2},
      {"notches with a quiet gap between",
       {{Qt::NoScrollPhase, 120, 0},
        {Qt::NoScrollPhase, 120, int(RefreshControl::kWheelQuietMs)},
        {Qt::NoScrollPhase, 120, 30}},
       2},
  };
  for (const Case& c : cases) {
    clock.advance(RefreshControl::kWheelQuietMs);  // the gesture before is over
    const qsizetype before = pagesAsked("1").size();
    int pulls = 0;
    for (const Event& e : c.events) {
      clock.advance(e.afterMs);
      const QPointF at(100, 100);
      QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(0, e.dy), QPoint(0, e.dy),
                        Qt::NoButton, {}, e.phase, false);
      QApplication::sendEvent(viewport, &event);
      if (header->isRefreshing()) {
        ++pulls;
        EXPECT_TRUE(header->isVisible()) << c.what;
        EXPECT_EQ(header->geometry().top(), viewport->geometry().top()) << c.what;
        // The page comes back before the next event: the gesture still asks no more.
        ASSERT_TRUE(testsupport::runUntil([&] { return !header->isRefreshing(); }, 10000))
            << c.what;
        EXPECT_FALSE(header->isVisible()) << c.what;
      }
    }
    EXPECT_EQ(pulls, c.refreshes) << c.what;
    testsupport::processEvents(100);
    EXPECT_EQ(pagesAsked("1").size() - before, c.refreshes) << c.what;
    EXPECT_EQ(all()->cards().size(), 12) << c.what;
  }
}

}  // namespace
