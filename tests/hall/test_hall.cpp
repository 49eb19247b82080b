// The hall screen itself: its bar, tabs, "more" menu, drawer button, login entries and guest
// handling; and pictures of each tab.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "HallTestSupport.h"
#include "account/KAVQQLoginViewController.h"
#include "account/KAVRegisterFloatView.h"
#include "core/widgets/FixedTabbarView.h"
#include "platform/UserDefaults.h"
#include "core/widgets/SlideView.h"
#include "hall/Notifications.h"
#include "platform/DrawerController.h"

using namespace halltest;

namespace {

class Hall : public HallSuite {};

TEST_F(Hall, BarAndTabs) {
  open();
  auto* title = qobject_cast<QLabel*>(hall->navigationItem()->titleView());
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), U("直播大厅"));
  EXPECT_GE(title->width(), title->sizeHint().width());  // the whole title shows
  EXPECT_EQ(hall->navigationItem()->leftItem(), hall->leftButton());
  const QList<FixedTabbarItem> tabs = hall->contentView()->tabbar()->tabbarItems();
  ASSERT_EQ(tabs.size(), 4);
  QStringList titles;
  for (const auto& t : tabs) titles.append(t.title);
  EXPECT_EQ(titles, (QStringList{U("全部"), U("人气"), U("新秀"), U("关注")}));
  EXPECT_EQ(hall->contentView()->tabbar()->titleColorAt(0), QColor(255, 89, 85));
  EXPECT_EQ(hall->contentView()->tabbar()->titleColorAt(1), QColor(88, 88, 88));
  EXPECT_EQ(hall->zvFixTabedSlideViewControllerAt(hall->contentView(), 4), nullptr);
  // Each tab asks for its own list when first shown.
  ASSERT_TRUE(waitCards(all(), 12));
  for (int i = 1; i < 4; ++i) {
    QTest::mouseClick(hall->contentView()->tabbar(), Qt::LeftButton, {},
                      hall->contentView()->tabbar()->tabRect(i).center());
    testsupport::processEvents();
  }
  ASSERT_TRUE(waitCards(hall->popularityVC(), 12));
  ASSERT_TRUE(waitCards(hall->starVC(), 12));
  EXPECT_EQ(hall->contentView()->slideView()->selectedIndex(), 3);
}

TEST_F(Hall, MoreMenuOpensClosesAndIgnoresTapsWhileMoving) {
  open();
  platform::setAnimationsInstant(false);
  QTest::mouseClick(hall->moreBtn(), Qt::LeftButton);
  EXPECT_TRUE(hall->menuVisible());
  EXPECT_FALSE(hall->moreBtn()->isEnabled());  // while it grows
  testsupport::runUntil([&] { return hall->moreBtn()->isEnabled(); }, 4000);
  EXPECT_EQ(hall->menuView()->geometry(), QRect(278 - 87, 0, 175, 180));
  // With the menu open the drawer button only closes it.
  QTest::mouseClick(hall->leftButton(), Qt::LeftButton);
  EXPECT_FALSE(hall->menuVisible());
  EXPECT_TRUE(hall->moreBtn()->isEnabled());
  // A tap on the backdrop closes it too.
  QTest::mouseClick(hall->moreBtn(), Qt::LeftButton);
  testsupport::runUntil([&] { return hall->moreBtn()->isEnabled(); }, 4000);
  testsupport::renderToPng(window.get(), "hall_menu.png");
  QWidget* under = window->childAt(40, 400);
  ASSERT_NE(under, nullptr);
  EXPECT_EQ(under->objectName(), "layerView");
  QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(window.get(), QPoint(40, 400)));
  EXPECT_FALSE(hall->menuVisible());
}

TEST_F(Hall, MenuCentreFollowsThePhone) {
  const struct {
    QSize screen;
    int centreX;
  } cases[] = {{{414, 736}, 313}, {{375, 667}, 278}, {{320, 568}, 223}};
  for (const auto& c : cases) {
    open(c.screen);
    hall->gotoMore();
    EXPECT_EQ(hall->menuView()->geometry().center().x(), c.centreX) << c.screen.width();
    hall->gotoMore();
  }
}

TEST_F(Hall, TheMenuOpensUnderTheMoreButtonAsTheWindowGrows) {
  open();
  const QRect atPhone(278 - 87, 0, 175, 180);
  // Opened in a wider window, then kept under the button while the window is resized open.
  for (const bool openFirst : {false, true}) {
    SCOPED_TRACE(openFirst ? "resized open" : "opened wide");
    if (openFirst) hall->gotoMore();
    window->resize(1200, 800);
    testsupport::processEvents();
    if (!openFirst) hall->gotoMore();
    ASSERT_TRUE(hall->menuVisible());
    for (const QSize size : {QSize(1200, 800), QSize(1920, 1080)}) {
      window->resize(size);
      testsupport::processEvents();
      const QRect menu = hall->menuView()->geometry();
      EXPECT_EQ(menu, atPhone.translated(hall->width() - 375, 0)) << size.width();
      // The button is on the navigation bar, outside the hall: both as the window has them.
      const QPoint button = hall->moreBtn()->mapTo(window.get(), hall->moreBtn()->rect().center());
      const QRect menuInWindow(hall->mapTo(window.get(), menu.topLeft()), menu.size());
      EXPECT_TRUE(menuInWindow.left() < button.x() && button.x() < menuInWindow.right())
          << size.width();
    }
    window->resize(375, 667);
    testsupport::processEvents();
    EXPECT_EQ(hall->menuView()->geometry(), atPhone);
    hall->gotoMore();
    EXPECT_FALSE(hall->menuVisible());
  }
}

TEST_F(Hall, AGuestGetsTheLoginAlertForSignInAndMissionsButReachesSettings) {
  int settingsMade = 0;
  platform::ScreenFactory::registerNibScreen("KAVSettingViewController", [&] {
    ++settingsMade;
    auto* s = new platform::ViewController();
    s->setObjectName("KAVSettingViewController");
    return s;
  });
  open();
  for (int row : {0, 1}) {
    hall->gotoMore();
    hall->didSelectMenuRow(row);
    EXPECT_FALSE(hall->menuVisible());
  }
  EXPECT_EQ(state.messages.alertTitles(), (QStringList{U("提示"), U("提示")}));
  EXPECT_EQ(nav->viewControllers().size(), 1);
  // Chosen with the mouse, as a user does: the press and release land on the menu's third row.
  hall->gotoMore();
  QWidget* menu = hall->menuView();
  ASSERT_TRUE(testsupport::runUntil([&] { return menu->height() > 150; }, 5000));
  const QPoint third(menu->width() / 2, menu->height() * 5 / 6);
  QTest::mouseClick(menu, Qt::LeftButton, {}, third);
  EXPECT_EQ(settingsMade, 1);
  EXPECT_EQ(topScreenName(), "KAVSettingViewController");
}

TEST_F(Hall, LoginAlertAnswers) {
  platform::ScreenFactory::registerNibScreen("LoginViewController",
                                             [] { return new LoginViewController(); });
  signInViewer(0);
  // The record keeps its password, so the hall logs in again at once; that reply would turn the
  // signed-out viewer into 10001 mid-test. Hold it past the test.
  standin->fault({{"acid", 1002}, {"delay", 30}});
  open();
  hall->gotoMore();
  hall->didSelectMenuRow(0);
  ASSERT_EQ(state.messages.alertTitles(), QStringList{U("提示")});
  // "现在登录" opens the login screen on the next turn, without the zone choice.
  state.messages.tapAlertButton(0, 1);
  EXPECT_EQ(hall->presentedViewController(), nullptr);
  testsupport::processEvents();
  auto* presented = qobject_cast<platform::NavigationController*>(hall->presentedViewController());
  ASSERT_NE(presented, nullptr);
  auto* login = dynamic_cast<LoginViewController*>(presented->topViewController());
  ASSERT_NE(login, nullptr);
  EXPECT_FALSE(login->isChooseSVREnabled());
  hall->dismissViewController(false);
  testsupport::processEvents();
  // "稍后登录" clears the login record.
  hall->gotoMore();
  hall->didSelectMenuRow(1);
  state.messages.tapAlertButton(1, 0);
  EXPECT_FALSE(GlobalData::sharedInstance()->getUserInfo().contains("uid"));
}

TEST_F(Hall, GuestBarLoginNotificationOpensTheLoginScreen) {
  platform::ScreenFactory::registerNibScreen("LoginViewController",
                                             [] { return new LoginViewController(); });
  open();
  platform::NotificationCenter::defaultCenter().post(HallNotifications::kGoLogin);
  testsupport::processEvents();
  auto* presented = qobject_cast<platform::NavigationController*>(hall->presentedViewController());
  ASSERT_NE(presented, nullptr);
  auto* login = dynamic_cast<LoginViewController*>(presented->topViewController());
  ASSERT_NE(login, nullptr);
  EXPECT_TRUE(login->isChooseSVREnabled());
}

TEST_F(Hall, DrawerButtonTogglesTheDrawer) {
  platform::DeviceProfile::resetCurrent();
  window = std::make_unique<platform::MainWindow>();
  hall = new LiveHallViewController();
  nav = new platform::NavigationController(hall);
  auto* drawer = new platform::DrawerController(nav, new platform::ViewController());
  window->setRootViewController(drawer);
  window->makeKeyAndVisible();
  testsupport::processEvents();
  QTest::mouseClick(hall->leftButton(), Qt::LeftButton);
  EXPECT_EQ(drawer->openSide(), platform::DrawerController::Side::Left);
  QTest::mouseClick(hall->leftButton(), Qt::LeftButton);
  EXPECT_EQ(drawer->openSide(), platform::DrawerController::Side::None);
}

TEST_F(Hall, NoNetworkAlertOnAppearing) {
  platform::Reachability::setFakeStatus(platform::NotReachable);
  open();
  EXPECT_TRUE(state.messages.alertTitles().contains(U("网络不稳定")));
}

TEST_F(Hall, PicturesOfEachTab) {
  signInViewer();
  open();
  ASSERT_TRUE(waitCards(all(), 12));
  const char* names[] = {"hall_all.png", "hall_popularity.png", "hall_newstar.png",
                         "hall_followed_signed_in.png"};
  for (int i = 0; i < 4; ++i) {
    hall->contentView()->setSelectedIndex(i);
    auto* tab = qobject_cast<HallListViewController*>(
        hall->zvFixTabedSlideViewControllerAt(hall->contentView(), i));
    ASSERT_TRUE(testsupport::runUntil([&] { return tab->cards().size() >= 6; }, 10000));
    // Let the covers in view arrive.
    testsupport::runUntil(
        [&] {
          for (int index : tab->collectionView()->visibleItems()) {
            auto* cell =
                qobject_cast<CollectionCell*>(tab->collectionView()->cellForItemAtIndex(index));
            if (cell &&
                platform::ImageLoader::shared().cachedImage(cell->anchorImg()->imageURL()).isNull())
              return false;
          }
          return true;
        },
        10000);
    testsupport::processEvents(100);
    const QImage shot = testsupport::renderToPng(window.get(), names[i]);
    EXPECT_FALSE(shot.isNull());
  }
}

}  // namespace

namespace {

class GuestBar : public HallSuite {};

TEST_F(GuestBar, ShownToAGuestHiddenOnLoginAndBackOnLogout) {
  platform::ScreenFactory::registerNibView("KAVRegisterFloatView", [] {
    auto* bar = new QWidget();
    bar->setObjectName("KAVRegisterFloatView");
    bar->resize(375, 50);
    return bar;
  });
  open();
  ASSERT_NE(hall->registerFloatView(), nullptr);
  EXPECT_TRUE(hall->registerFloatView()->isVisible());
  platform::NotificationCenter::defaultCenter().post(HallNotifications::kInitLiveHall);
  EXPECT_FALSE(hall->registerFloatView()->isVisible());
  platform::NotificationCenter::defaultCenter().post(HallNotifications::kShowRegisterBottom);
  EXPECT_TRUE(hall->registerFloatView()->isVisible());
  // A signed-in user's next appearance hides it.
  signInViewer();
  hall->gotoSearch();
  testsupport::processEvents();
  nav->popViewController(false);
  testsupport::processEvents();
  EXPECT_FALSE(hall->registerFloatView()->isVisible());
}

class Zone : public HallSuite {};

TEST_F(Zone, AZoneChangeReloadsTheAllTabAtOnceAndTheOthersWhenTheyShowNext) {
  open();
  ASSERT_TRUE(waitCards(all(), 12));
  hall->contentView()->setSelectedIndex(1);
  ASSERT_TRUE(waitCards(hall->popularityVC(), 12));
  hall->contentView()->setSelectedIndex(0);
  testsupport::processEvents();
  platform::NotificationCenter::defaultCenter().post("HixZoneChangedNotification");
  ASSERT_TRUE(testsupport::runUntil([&] { return pagesAsked("1").size() == 2; }, 10000));
  EXPECT_EQ(pagesAsked("2").size(), 1);
  hall->contentView()->setSelectedIndex(1);
  ASSERT_TRUE(testsupport::runUntil([&] { return pagesAsked("2").size() == 2; }, 10000));
  EXPECT_FALSE(hall->popularityVC()->bNeedRefresh());
}

}  // namespace

namespace {

class StartUp : public HallSuite {};

TEST_F(StartUp, TheStoredLoginIsRenewedAndTheVersionChecked) {
  signInViewer();
  coretest::NotificationRecorder recorder({"AUTOMATICLOGINREFRESH"});
  open();
  ASSERT_TRUE(testsupport::runUntil(
      [&] { return recorder.posts.size() == 1 && standin->requests(1009).size() == 1; }, 10000));
  ASSERT_EQ(standin->requests(1002).size(), 1);
  EXPECT_EQ(Standin::dataOf(standin->requests(1002)[0]).value("email"), "viewer01");
  EXPECT_TRUE(standin->requests(1040).isEmpty());
}

TEST_F(StartUp, AStoredSocialOpenIdLogsInByToken) {
  signInViewer();
  platform::UserDefaults::standard().setObject("OPENID-1", "openId");
  open();
  ASSERT_TRUE(testsupport::runUntil([&] { return standin->requests(1040).size() == 1; }, 10000));
  EXPECT_TRUE(standin->requests(1002).isEmpty());
}

TEST_F(StartUp, AGuestIsNotLoggedInButTheVersionIsChecked) {
  open();
  ASSERT_TRUE(testsupport::runUntil([&] { return standin->requests(1009).size() == 1; }, 10000));
  testsupport::processEvents(200);
  EXPECT_TRUE(standin->requests(1002).isEmpty());
  EXPECT_TRUE(standin->requests(1040).isEmpty());
}

TEST_F(StartUp, TheLaunchPushIsActedOnOnceTheVersionCheckHasAnswered) {
  platform::DeviceProfile::resetCurrent();
  window = std::make_unique<platform::MainWindow>();
  hall = new LiveHallViewController();
  nav = new platform::NavigationController(hall);
  window->setRootViewController(nav);
  // Posted at launch, before the hall has loaded.
  platform::NotificationCenter::defaultCenter().post(
      "RemoteNotificationFirst", QVariantMap{{"type", "host"}, {"roomid", "20005"}});
  EXPECT_EQ(hall->launchPushPayload().value("roomid"), "20005");
  window->makeKeyAndVisible();
  ASSERT_TRUE(
      testsupport::runUntil([&] { return topScreenName() == "KAVChatRoomViewController"; }, 10000));
  EXPECT_EQ(standin->requests(1009).size(), 1);
  EXPECT_EQ(ChatroomInfo::sharedInstance()->roomId, "20005");
  EXPECT_TRUE(hall->launchPushPayload().isEmpty());
}

TEST_F(StartUp, TheGuestBarsOtherLoginsAndSettings) {
  open();
  auto* bar = qobject_cast<KAVRegisterFloatView*>(hall->registerFloatView());
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->geometry().bottom(), hall->height() - 1);  // along the hall's bottom edge
  testsupport::renderToPng(window.get(), "hall_guest.png");
  QTest::mouseClick(bar->qqButton(), Qt::LeftButton);
  testsupport::processEvents();
  auto* presented = qobject_cast<platform::NavigationController*>(hall->presentedViewController());
  ASSERT_NE(presented, nullptr);
  auto* qq = qobject_cast<KAVQQLoginViewController*>(presented->topViewController());
  ASSERT_NE(qq, nullptr);
  EXPECT_EQ(qq->floatQQtype(), 1);
  hall->dismissViewController(false);
  testsupport::processEvents();
  // Settings without a login check.
  hall->gotoMore();
  hall->didSelectMenuRow(2);
  testsupport::processEvents();
  EXPECT_EQ(topScreenName(), "KAVSettingViewController");
}

}  // namespace
