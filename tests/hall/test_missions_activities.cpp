// The new-user missions and the activity centre against the stand-in, short lists and long ones
// (cells only for the rows in view, reused with the right row's content).
#include <gtest/gtest.h>

#include <QLabel>
#include <QSet>
#include <QTest>
#include <cmath>

#include "HallTestSupport.h"
#include "account/BindPhoneNumberController.h"
#include "account/Notifications.h"
#include "hall/ActivityCenterViewController.h"
#include "hall/KAVDailyAttendanceViewController.h"
#include "hall/KAVNewMissonViewController.h"
#include "hall/KAVWebViewController.h"
#include "platform/ImageView.h"
#include "support/core/ScrollBarChecks.h"
#include "platform/UserDefaults.h"

using namespace halltest;

namespace {

// The rows a list can show at once, a partly shown one at each end included.
int fits(platform::ListView* list, int rowHeight) {
  return int(std::ceil(double(list->viewport()->height()) / rowHeight)) + 1;
}

template <typename Cell>
int cellsOf(QWidget* list) {
  return int(list->findChildren<Cell*>().size());
}

// Every scroll area under root hides the desktop bars and has the program's indicator instead.
void expectNoDesktopScrollBars(QWidget* root) {
  EXPECT_FALSE(widgettest::scrollAreasUnder(root).isEmpty());
  EXPECT_EQ(widgettest::desktopScrollBarsUnder(root), "");
}

class Missions : public HallSuite {
 protected:
  void SetUp() override {
    HallSuite::SetUp();
    signInViewer();
    LiveHallViewController::registerHallScreens();
  }
  void openBare() {
    window = std::make_unique<platform::MainWindow>();
    nav = new platform::NavigationController(new platform::ViewController());
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    testsupport::processEvents();
  }
  KAVNewMissonViewController* openMissions(QObject* delegate = nullptr) {
    openBare();
    auto* screen = new KAVNewMissonViewController();
    screen->setDelegate(delegate);
    nav->pushViewController(screen, false);
    testsupport::processEvents();
    EXPECT_TRUE(waitRows(screen, 1));
    return screen;
  }
  bool waitRows(KAVNewMissonViewController* screen, int replies) {
    return testsupport::runUntil([&] { return standin->requests(1037).size() >= replies; },
                                 10000) &&
           testsupport::runUntil(
               [&] { return screen->NetRequestState() == KAVHttpViewController::kRequestLoaded; },
               10000);
  }
  void setMissions(const QVariantList& list) {
    standin->control(
        "tasks",
        {{"uid", 10001}, {"set", QVariantMap{{"missions", QVariantMap{{"missionList", list}}}}}});
  }
  static QVariantMap mission(int id, int status) {
    return {{"id", id},
            {"missionName", QString("m%1").arg(id)},
            {"rewardCurrency", "50"},
            {"status", status}};
  }
};

struct Delegate : QObject, KAVNewMissonViewControllerDelegate {
  int told = 0;
  void nnewUserTaskState() override { ++told; }
};

TEST_F(Missions, RowsShowTheirStateAndARefreshListsEachOnce) {
  KAVNewMissonViewController* screen = openMissions();
  ASSERT_EQ(screen->missonContentArray().size(), 5);
  EXPECT_EQ(screen->cell(0)->statusLab()->text(), U("立即领取"));
  EXPECT_EQ(screen->cell(1)->statusLab()->text(), U("做任务"));
  EXPECT_EQ(screen->roomId(), "1234");
  platform::NotificationCenter::defaultCenter().post(AccountNotifications::kRefreshMission);
  ASSERT_TRUE(waitRows(screen, 2));
  EXPECT_EQ(screen->missonContentArray().size(), 5);
  EXPECT_NE(screen->cell(4), nullptr);
  EXPECT_EQ(screen->cell(5), nullptr);
}

TEST_F(Missions, ALongListShowsItsRowsWithAFewCellsAndFlagsOnlyWhatWasShown) {
  // Claimed rows first, open ones below them, and one claimable far down.
  QVariantList list;
  for (int id = 1; id <= 300; ++id) list.append(mission(id, id <= 30 ? 2 : id == 280 ? 1 : 0));
  setMissions(list);
  KAVNewMissonViewController* screen = openMissions();
  ASSERT_EQ(screen->missonContentArray().size(), 300);
  platform::ListView* table = screen->missonTabView();
  const int shown = fits(table, 60);
  EXPECT_GT(cellsOf<KAVNewMissonTableViewCell>(table), 0);
  EXPECT_LE(cellsOf<KAVNewMissonTableViewCell>(table), shown);
  // Only claimed rows have been on show: leaving now would tell the hall.
  EXPECT_EQ(screen->received(), 1);
  EXPECT_EQ(screen->notReceiving(), 0);
  expectNoDesktopScrollBars(screen);

  // Far down, reused cells show their own missions; the open row shown counts from now on.
  KAVNewMissonTableViewCell* far = screen->cell(250);
  ASSERT_NE(far, nullptr);
  EXPECT_EQ(far->missonName()->text(), "m251");
  EXPECT_EQ(far->statusLab()->text(), U("做任务"));
  EXPECT_EQ(screen->notReceiving(), 1);
  EXPECT_EQ(screen->cell(2)->statusLab()->text(), U("已领取"));
  EXPECT_EQ(screen->cell(2)->missonName()->text(), "m3");
  EXPECT_LE(cellsOf<KAVNewMissonTableViewCell>(table), shown + 1);

  // A click on a scrolled row claims that row's mission.
  QTest::mouseClick(screen->cell(279), Qt::LeftButton);
  ASSERT_TRUE(waitRows(screen, 2));
  EXPECT_EQ(Standin::dataOf(standin->requests(1038).first()).value("missionId"), 280);
  EXPECT_EQ(screen->cell(279)->statusLab()->text(), U("已领取"));
}

TEST_F(Missions, ALongListReadOnAWorkerKeepsItsRowsInOrderAndClaimsTheRowClicked) {
  // Long enough to be read off the main thread; an entry that is not a mission is left out
  // whether the list is kept lazily or read whole.
  for (const bool withJunk : {false, true}) {
    SCOPED_TRACE(withJunk);
    standin->reset();  // its missions and the requests it has seen
    QVariantList list;
    for (int id = 1; id <= 3000; ++id) {
      if (withJunk && id == 1000) list.append("not a mission");
      list.append(mission(id, id == 2990 ? 1 : 2));
    }
    setMissions(list);
    KAVNewMissonViewController* screen = openMissions();
    ASSERT_EQ(screen->missonContentArray().size(), 3000);
    EXPECT_EQ(screen->missonContentArray()[100].missonId, 101);
    KAVNewMissonTableViewCell* far = screen->cell(2000);
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(far->missonName()->text(), "m2001");
    EXPECT_EQ(far->statusLab()->text(), U("已领取"));
    KAVNewMissonTableViewCell* open = screen->cell(2989);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->statusLab()->text(), U("立即领取"));
    QTest::mouseClick(open, Qt::LeftButton);
    ASSERT_TRUE(waitRows(screen, 2));
    EXPECT_EQ(Standin::dataOf(standin->requests(1038).first()).value("missionId"), 2990);
    EXPECT_EQ(screen->missonContentArray().size(), 3000);
    nav->popViewController(false);
  }
}

TEST_F(Missions, ClaimsAndTheirRefusals) {
  KAVNewMissonViewController* screen = openMissions();
  QTest::mouseClick(screen->cell(0), Qt::LeftButton);
  ASSERT_TRUE(waitRows(screen, 2));  // the claim reloads the list
  EXPECT_EQ(Standin::dataOf(standin->requests(1038).first()).value("missionId"), 1);
  EXPECT_EQ(screen->cell(0)->statusLab()->text(), U("已领取"));
  // A claimed row is sent again; the service refuses it.
  QTest::mouseClick(screen->cell(0), Qt::LeftButton);
  ASSERT_TRUE(testsupport::runUntil([&] { return !state.messages.toastTexts().isEmpty(); }, 10000));
  EXPECT_EQ(state.messages.toastTexts().last(), U("已领取过任务"));
}

TEST_F(Missions, OpenRowsLeadWhereTheMissionIsDone) {
  struct Case {
    int row;
    const char* screen;
  };
  for (const Case& c : {Case{0, ""}, Case{1, "KAVDailyAttendanceViewController"},
                        Case{2, "KAVChatRoomViewController"}, Case{3, "KAVChatRoomViewController"},
                        Case{4, "BindPhoneNumberController"}, Case{5, ""}}) {
    SCOPED_TRACE(c.row);
    QVariantList list;
    for (int id = 1; id <= 6; ++id) list.append(mission(id, 0));
    setMissions(list);
    platform::UserDefaults::standard().removeObjectForKey("rose");
    ChatroomInfo::sharedInstance()->clearData();
    KAVNewMissonViewController* screen = openMissions();
    QTest::mouseClick(screen->cell(c.row), Qt::LeftButton);
    testsupport::processEvents();
    QString shown;
    if (nav->topViewController() != screen) shown = nav->topViewController()->objectName();
    if (auto* presented =
            qobject_cast<platform::NavigationController*>(screen->presentedViewController()))
      shown = presented->topViewController()->objectName();
    EXPECT_EQ(shown, c.screen);
    EXPECT_TRUE(standin->requests(1038).isEmpty());
    if (c.row == 2 || c.row == 3) { EXPECT_EQ(ChatroomInfo::sharedInstance()->roomId, "1234"); }
    EXPECT_EQ(platform::UserDefaults::standard().objectForKey("rose"),
              c.row == 3 ? QVariant("10") : QVariant());
    if (c.row == 3) { EXPECT_EQ(ChatroomInfo::sharedInstance()->hostId, 20001); }
    window.reset();
    testsupport::processEvents();
  }
}

TEST_F(Missions, LeavingTellsTheHallWhenOnlyClaimedRowsWereSeenOrARewardWasClaimed) {
  struct Case {
    const char* name;
    QVariantList list;
    bool claim;
    int told;
  };
  const Case cases[] = {
      {"all claimed", {mission(1, 2), mission(2, 2)}, false, 1},
      {"open rows seen", {mission(1, 2), mission(2, 0)}, false, 0},
      {"a reward claimed here", {mission(1, 1), mission(2, 2)}, true, 1},
      {"empty list", {}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setMissions(c.list);
    Delegate delegate;
    KAVNewMissonViewController* screen = openMissions(&delegate);
    EXPECT_EQ(screen->missonContentArray().size(), c.list.size());
    if (c.claim) {
      const int before = int(standin->requests(1037).size());
      QTest::mouseClick(screen->cell(0), Qt::LeftButton);
      ASSERT_TRUE(waitRows(screen, before + 1));
    }
    screen->leftDrawerButtonPress();
    EXPECT_EQ(delegate.told, c.told);
    window.reset();
    testsupport::processEvents();
  }
}

class Activities : public HallSuite {
 protected:
  ActivityCenterViewController* openCentre(QSize screen = QSize(375, 667)) {
    platform::DeviceProfile profile;
    profile.screenSize = screen;
    platform::DeviceProfile::setCurrent(profile);
    window = std::make_unique<platform::MainWindow>();
    auto* centre = new ActivityCenterViewController();
    nav = new platform::NavigationController(centre);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    testsupport::processEvents();
    return centre;
  }
  bool waitLoaded(ActivityCenterViewController* centre, int replies = 1) {
    return testsupport::runUntil([&] { return standin->requests(2001).size() >= replies; },
                                 10000) &&
           testsupport::runUntil(
               [&] { return centre->NetRequestState() != KAVHttpViewController::kRequestRunning; },
               10000);
  }
};

TEST_F(Activities, RowsOpenTheirPageAndTheListIsAskedOnce) {
  ActivityCenterViewController* centre = openCentre();
  ASSERT_TRUE(waitLoaded(centre));
  ASSERT_EQ(centre->avtivityContentArr().size(), 2);
  EXPECT_EQ(Standin::dataOf(standin->requests(2001).first()).value("uid"), -1);
  ASSERT_NE(centre->rowImage(1), nullptr);
  EXPECT_EQ(centre->rowImage(0)->height(), 136);
  EXPECT_FALSE(centre->emptyLab()->isVisible());
  QTest::mouseClick(centre->rowImage(1), Qt::LeftButton);
  auto* web = qobject_cast<KAVWebViewController*>(nav->topViewController());
  ASSERT_NE(web, nullptr);
  EXPECT_EQ(web->webTitle(), U("新人礼包"));
  EXPECT_EQ(web->webUrl(), standin->base() + "/static/mall/activity/newcomer.html");
  nav->popViewController(false);
  testsupport::processEvents(100);
  EXPECT_EQ(standin->requests(2001).size(), 1);
}

// count activities t0, t1 ... with their pictures and pages; junkAt: an entry that is not an
// activity stands before that one.
QVariantList activities(int count, int junkAt = -1) {
  QVariantList list;
  for (int i = 0; i < count; ++i) {
    if (i == junkAt) list << "not an activity";
    list << QVariantMap{{"imgUrl", QString("{base}/static/mall/pic/act%1.png").arg(i)},
                        {"tips", QString("t%1").arg(i)},
                        {"url", QString("{base}/static/mall/activity/a%1.html").arg(i)}};
  }
  return list;
}

TEST_F(Activities, ALongListReusesItsRowsAndAsksForAPictureWhenItsRowShows) {
  standin->control("tasks", {{"uid", -1}, {"set", QVariantMap{{"activities", activities(200)}}}});
  ActivityCenterViewController* centre = openCentre();
  ASSERT_TRUE(waitLoaded(centre));
  ASSERT_EQ(centre->avtivityContentArr().size(), 200);
  platform::ListView* table = centre->activityTableView();
  const int shown = fits(table, ActivityCenterViewController::rowHeight());
  const auto rows = [&] { return table->findChildren<platform::ImageView*>(); };
  EXPECT_GT(rows().size(), 0);
  EXPECT_LE(rows().size(), shown);
  // Only the rows in view have asked for a picture.
  QSet<QUrl> inView;
  for (int i = 0; i < shown; ++i) inView.insert(QUrl(centre->avtivityContentArr()[i].imgUrl));
  for (platform::ImageView* row : rows())
    EXPECT_TRUE(inView.contains(row->imageURL())) << row->imageURL().toString().toStdString();
  expectNoDesktopScrollBars(centre);

  platform::ImageView* far = centre->rowImage(150);
  ASSERT_NE(far, nullptr);
  EXPECT_EQ(far->imageURL(), QUrl(centre->avtivityContentArr()[150].imgUrl));
  EXPECT_TRUE(testsupport::runUntil([&] { return !far->image().isNull(); }, 10000));
  EXPECT_LE(rows().size(), shown + 1);
  // A reused row back at the top shows its own picture again.
  EXPECT_EQ(centre->rowImage(1)->imageURL(), QUrl(centre->avtivityContentArr()[1].imgUrl));

  QTest::mouseClick(centre->rowImage(150), Qt::LeftButton);
  auto* web = qobject_cast<KAVWebViewController*>(nav->topViewController());
  ASSERT_NE(web, nullptr);
  EXPECT_EQ(web->webTitle(), "t150");
  EXPECT_EQ(web->webUrl(), standin->base() + "/static/mall/activity/a150.html");
}

TEST_F(Activities, ALongReplyReadOnAWorkerKeepsItsRowsInOrder) {
  // Long enough to be read off the main thread; an entry that is not an activity is left out
  // whether the list is kept lazily or read whole.
  constexpr int kCount = 3000;
  for (const bool withJunk : {false, true}) {
    SCOPED_TRACE(withJunk);
    standin->control(
        "tasks", {{"uid", -1},
                  {"set", QVariantMap{{"activities", activities(kCount, withJunk ? 1000 : -1)}}}});
    ActivityCenterViewController* centre = openCentre();
    ASSERT_TRUE(waitLoaded(centre));
    ASSERT_EQ(centre->avtivityContentArr().size(), kCount);
    for (int i : {0, 999, 1000, kCount - 1})
      EXPECT_EQ(centre->avtivityContentArr()[i].tips, QString("t%1").arg(i));
    platform::ImageView* last = centre->rowImage(kCount - 1);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->imageURL(),
              QUrl(standin->base() + QString("/static/mall/pic/act%1.png").arg(kCount - 1)));
    QTest::mouseClick(last, Qt::LeftButton);
    auto* web = qobject_cast<KAVWebViewController*>(nav->topViewController());
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->webUrl(),
              standin->base() + QString("/static/mall/activity/a%1.html").arg(kCount - 1));
    window.reset();
    testsupport::processEvents();
  }
}

// A reply that is no list fails with the toast and leaves the page empty, whether it is short
// and no JSON at all or long with its fault in the last row, after the rows that are only
// checked. Not loaded, the page asks again when it appears, and shows the list then.
TEST_F(Activities, AFailedListIsAskedForAgainOnAppearing) {
  QByteArray longBody = R"({"code":200,"data":{"activities":[)";
  for (int i = 0; i < 3000; ++i)
    longBody += QString(R"({"imgUrl":"http://127.0.0.1:9/%1.png","tips":"t%1","url":"u%1"},)")
                    .arg(i)
                    .toUtf8();
  longBody += R"({"tips":tru}]}})";
  const struct {
    const char* name;
    QVariantMap fault;
  } cases[] = {
      {"no JSON", {{"nonJson", true}}},
      {"long, broken in its last row", {{"body", QString::fromUtf8(longBody)}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    state.messages.clear();
    QVariantMap fault = c.fault;
    fault.insert("acid", 2001);
    fault.insert("times", 1);
    standin->fault(fault);
    const int asked = int(standin->requests(2001).size());
    ActivityCenterViewController* centre = openCentre();
    ASSERT_TRUE(waitLoaded(centre, asked + 1));
    EXPECT_TRUE(state.messages.toastTexts().contains(U("数据请求失败")));
    EXPECT_TRUE(centre->avtivityContentArr().isEmpty());
    EXPECT_FALSE(centre->emptyLab()->isVisible());
    nav->pushViewController(new platform::ViewController(), false);
    nav->popViewController(false);
    testsupport::processEvents();
    ASSERT_TRUE(waitLoaded(centre, asked + 2));
    EXPECT_TRUE(
        testsupport::runUntil([&] { return centre->avtivityContentArr().size() == 2; }, 10000));
  }
}

TEST_F(Activities, AnEmptyListShowsThePlaceholderAndPlusPhonesTallerRows) {
  standin->control("tasks", {{"uid", -1}, {"set", QVariantMap{{"activities", QVariantList{}}}}});
  ActivityCenterViewController* centre = openCentre(QSize(414, 736));
  ASSERT_TRUE(waitLoaded(centre));
  EXPECT_TRUE(centre->emptyLab()->isVisible());
  EXPECT_TRUE(centre->emptyImg()->isVisible());
  EXPECT_FALSE(centre->activityTableView()->isVisible());
  EXPECT_EQ(ActivityCenterViewController::rowHeight(), 167);
  EXPECT_EQ(ActivityCenterViewController::headerHeight(), 10);
}

}  // namespace
