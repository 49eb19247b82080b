// The rankings as the running program reaches them through its own composition: the drawer's
// 排行榜 opens the rankings home (and its names open profiles), the room's menu opens the room's
// fans ranking, and the room's 荣誉 tab shows the honour page.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "core/AppLinks.h"
#include "core/api/ServerConfig.h"
#include "core/model/GlobalData.h"
#include "platform/DrawerController.h"
#include "platform/MainWindow.h"
#include "platform/NavigationController.h"
#include "ranking/ComplexViewController.h"
#include "ranking/HonorViewController.h"
#include "ranking/KAVFansRankViewController.h"
#include "ranking/RankingListViewController.h"
#include "ranking/RankingWidgets.h"
#include "room/ChatService.h"
#include "room/ChatroomInfo.h"
#include "room/KAVChatRoomViewController.h"
#include "room/extras/RoomExtras.h"
#include "shell/AppDelegate.h"
#include "shell/Composition.h"
#include "shell/LeftViewController.h"
#include "shell/ShellLinks.h"
#include "support/core/ScreenState.h"
#include "support/core/StandinFixture.h"
#include "support/core/WidgetTestSupport.h"

namespace {

using coretest::U;

class RankingComposition : public coretest::StandinSuite {
 protected:
  void SetUp() override {
    ShellLinks::reset();
    coretest::StandinSuite::SetUp();
    widgettest::useBuildResources();
  }
  void TearDown() override {
    delete nav.data();
    app.reset();
    if (ChatService* s = ChatService::existingInstance()) s->close();
    testsupport::processEvents();
  }
  bool waitFor(const std::function<bool()>& cond) { return testsupport::runUntil(cond, 10000); }

  coretest::ScreenState state;
  std::unique_ptr<AppDelegate> app;
  QPointer<platform::NavigationController> nav;
};

TEST_F(RankingComposition, TheDrawersRankingsRowOpensTheRankingsHome) {
  coretest::signInViewer();
  const QVariantMap stored = GlobalData::sharedInstance()->getUserInfo();
  GlobalData::sharedInstance()->setUserInfoWithDictMailPasswordZone(stored, stored.value("email"),
                                                                    QVariant(), stored.value("zoneId"));
  app = std::make_unique<AppDelegate>();
  app->didFinishLaunchingWithOptions({});
  auto* drawer = qobject_cast<platform::DrawerController*>(app->window()->rootViewController());
  ASSERT_NE(drawer, nullptr);
  LeftViewController* menu = app->leftVC();
  drawer->openDrawerSide(platform::DrawerController::Side::Left, false);
  testsupport::processEvents();
  QListWidget* list = menu->leftTabView();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
  testsupport::processEvents(100);
  platform::NavigationController* rankings = menu->navRankingListVC();
  ASSERT_EQ(drawer->centerViewController(), rankings);
  auto* home = qobject_cast<RankingListViewController*>(rankings->topViewController());
  ASSERT_NE(home, nullptr);
  ASSERT_TRUE(waitFor([&] { return home->tiles().size() == 2; }));
  // The combined ranking, and a name in it opens a profile on the same stack.
  QWidget* tile = home->tiles()[1];
  QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
  testsupport::processEvents(100);
  auto* complex = qobject_cast<ComplexViewController*>(rankings->topViewController());
  ASSERT_NE(complex, nullptr);
  ASSERT_TRUE(waitFor([&] {
    return complex->listController(0)->mTableView() && complex->listController(0)->mTableView()->rowCount() == 20;
  }));
  RankTable* table = complex->listController(0)->mTableView();
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRowRect(0).center());
  testsupport::processEvents(100);
  ASSERT_EQ(rankings->viewControllers().size(), 3);
  EXPECT_EQ(rankings->topViewController()->objectName(), "KAVHostProfileViewController");
}

TEST_F(RankingComposition, TheRoomsHonourTabAndMenuReachTheRankings) {
  coretest::signInViewer();
  Composition::install();
  ChatroomInfo* info = ChatroomInfo::sharedInstance();
  info->clearData();
  info->roomId = "1234";
  info->hostId = 20001;
  auto* root = new platform::ViewController;
  nav = new platform::NavigationController(root);
  nav->resize(375, 667);
  nav->show();
  auto* room = new KAVChatRoomViewController;
  nav->pushViewController(room, false);
  testsupport::processEvents(100);

  QPushButton* honourTab = nullptr;
  for (QPushButton* b : room->findChildren<QPushButton*>())
    if (b->text() == U("荣誉")) honourTab = b;
  ASSERT_NE(honourTab, nullptr);
  QTest::mouseClick(honourTab, Qt::LeftButton);
  testsupport::processEvents(50);
  HonorViewController* page = room->findChild<HonorViewController*>();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->isVisible());
  ASSERT_TRUE(waitFor([&] { return page->honorPageInfo().monthRankModelArr.size() == 15; }));
  EXPECT_EQ(coretest::Standin::dataOf(standin->requests(2182).last()).value("emceeId"), 20001);

  // The menu's fans ranking of this room.
  room->extras()->tabSelectedForUser(std::nullopt, 7);
  testsupport::processEvents(100);
  auto* fans = qobject_cast<KAVFansRankViewController*>(nav->topViewController());
  ASSERT_NE(fans, nullptr);
  EXPECT_EQ(fans->roomId(), "1234");
  ASSERT_TRUE(waitFor([&] { return fans->periodArray(0).size() == 10; }));
}

}  // namespace
