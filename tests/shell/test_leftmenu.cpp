// The left menu against the stand-in service: the card from the record and the ACID 1075 reply,
// the refresh on "充值", the signed-out card, and the rows.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QAbstractButton>
#include <QTest>
#include <functional>

#include "ShellTestSupport.h"
#include "fruit/KAVFruitViewController.h"
#include "room/KAVChatRoomViewController.h"
#include "shell/KAVShareViewController.h"
#include "shell/LeftViewController.h"
#include "account/LoginViewController.h"
#include "core/api/ServerConfig.h"
#include "shell/ViewController.h"
#include "hall/KAVMallViewController.h"
#include "core/model/RoomStateAccess.h"
#include "platform/ImageView.h"
#include "platform/MainWindow.h"
#include "platform/NavigationController.h"
#include "support/core/ScrollBarChecks.h"

using namespace shelltest;

namespace {

class LeftMenu : public StandinSuite {
 protected:
  void launch() {
    // The hall logs a stored account in again at start-up, which would change the card under
    // these tests: the record they wrote keeps no password.
    const QVariantMap stored = GlobalData::sharedInstance()->getUserInfo();
    if (stored.contains("password"))
      GlobalData::sharedInstance()->setUserInfoWithDictMailPasswordZone(
          stored, stored.value("email"), QVariant(), stored.value("zoneId"));
    ServerConfig::setServiceBase(standin->base());
    app = std::make_unique<AppDelegate>();
    app->didFinishLaunchingWithOptions({});
    drawer = qobject_cast<ViewController*>(app->window()->rootViewController());
    menu = app->leftVC();
  }
  void open() {
    drawer->openDrawerSide(platform::DrawerController::Side::Left, false);
    testsupport::processEvents();
  }
  void TearDown() override {
    app.reset();
    testsupport::processEvents();
  }
  QVariantMap record() { return GlobalData::sharedInstance()->getUserInfo(); }

  ShellState state;
  std::unique_ptr<AppDelegate> app;
  ViewController* drawer = nullptr;
  LeftViewController* menu = nullptr;
};

TEST_F(LeftMenu, SignedInCardFromTheRecordAndTheService) {
  signInViewer();
  launch();
  ASSERT_NE(menu, nullptr);
  open();
  // From the record at once.
  EXPECT_TRUE(menu->showsSignedInCard());
  EXPECT_EQ(menu->userNickName()->text(), U("小鱼儿"));
  EXPECT_EQ(menu->userBean()->text(), "0");
  EXPECT_FALSE(menu->loginBtn()->isVisible());
  EXPECT_TRUE(menu->rechargeBtn()->isVisible());
  // Then from the service's reply: the second start cancelled the first, one reply is handled.
  ASSERT_TRUE(testsupport::runUntil([&] { return !menu->accountAmount().isEmpty(); }, 10000));
  // Two starts; the second cancels the first, which may never have reached the service.
  const QVariantList sent = standin->requests(1075);
  ASSERT_GE(sent.size(), 1);
  ASSERT_LE(sent.size(), 2);
  for (const QVariant& r : sent) {
    EXPECT_EQ(Standin::dataOf(r).value("flag"), "00001000");
    EXPECT_EQ(Standin::dataOf(r).value("uid"), QVariant(10001));
    EXPECT_EQ(r.toMap().value("headers").toMap().value("sessionid"), "SESSION-VIEWER01");
  }
  EXPECT_EQ(menu->userBean()->text(), "8800");
  EXPECT_EQ(menu->accountVIP(), "2");
  EXPECT_FALSE(menu->userVIP()->image().isNull());
  EXPECT_EQ(record().value("beanNum"), QVariant(8800));
  EXPECT_EQ(record().value("uploadHeadImageUrl"), standin->base() + "/app/upload/avatar?uid=10001");
  EXPECT_EQ(record().value("isEmcee"), QVariant(0));
  testsupport::processEvents(100);
  testsupport::renderToPng(app->window(), "leftmenu_signed_in.png");
  // The round avatar has a white border of one point; outside the circle is the menu.
  const QImage head = menu->userHead()->grab().toImage();
  ASSERT_EQ(head.size(), QSize(64, 64));
  // (Antialiasing may take the last bit off the edge.)
  auto white = [](const QColor& c) {
    return c.red() >= 240 && c.green() >= 240 && c.blue() >= 240;
  };
  EXPECT_TRUE(white(head.pixelColor(32, 0)));
  EXPECT_TRUE(white(head.pixelColor(0, 32)));
  EXPECT_TRUE(white(head.pixelColor(63, 32)));
  EXPECT_FALSE(white(head.pixelColor(32, 3)));
  const QImage card = menu->grab().toImage();
  const QPoint corner = menu->userHead()->geometry().topLeft() + QPoint(1, 1);
  EXPECT_EQ(card.pixelColor(corner), card.pixelColor(QPoint(5, 5)));
}

TEST_F(LeftMenu, RefreshesOnRechargeWhileOpenAndAtTheNextOpening) {
  signInViewer();
  launch();
  open();
  ASSERT_TRUE(testsupport::runUntil([&] { return menu->accountAmount() == "8800"; }, 10000));
  const int before = standin->requests(1075).size();
  // The service now answers with the recharged balance.
  standin->control(
      "fault",
      {{"acid", 1075},
       {"times", 1},
       {"body", QString::fromUtf8(Value::toJson(QVariantMap{
                    {"code", 200},
                    {"data", QVariantMap{{"uploadUrl", "u"},
                                         {"wxUrl", "w"},
                                         {"isEmcee", 0},
                                         {"account",
                                          QVariantMap{{"amount", 9900}, {"vipLevel", "3"}}}}}}))}});
  platform::NotificationCenter::defaultCenter().post(U("充值"));
  ASSERT_TRUE(testsupport::runUntil([&] { return menu->accountAmount() == "9900"; }, 10000));
  EXPECT_EQ(standin->requests(1075).size(), before + 1);
  EXPECT_EQ(menu->userBean()->text(), "9900");
  EXPECT_EQ(menu->accountVIP(), "3");
  // Closed: "充值" is not heard; the next opening asks again.
  drawer->closeDrawer(false);
  testsupport::processEvents();
  const int closed = standin->requests(1075).size();
  platform::NotificationCenter::defaultCenter().post(U("充值"));
  testsupport::processEvents(200);
  EXPECT_EQ(standin->requests(1075).size(), closed);
  open();
  ASSERT_TRUE(testsupport::runUntil([&] { return menu->accountAmount() == "8800"; }, 10000));
}

TEST_F(LeftMenu, ReplyWithoutAccountKeepsBalanceButStoresTheRest) {
  signInViewer();
  launch();
  standin->control(
      "fault", {{"acid", 1075},
                {"body", QString::fromUtf8(Value::toJson(
                             QVariantMap{{"code", 200}, {"data", QVariantMap{{"isEmcee", 1}}}}))}});
  open();
  ASSERT_TRUE(
      testsupport::runUntil([&] { return record().value("isEmcee") == QVariant(1); }, 10000));
  EXPECT_EQ(record().value("uploadHeadImageUrl"), "");
  EXPECT_EQ(record().value("wxUrl"), "");
  EXPECT_EQ(menu->userBean()->text(), "0");
  EXPECT_TRUE(menu->accountVIP().isEmpty());
}

TEST_F(LeftMenu, SignedOutCard) {
  signInViewer(0);  // a record whose uid number is 0 starts on the drawer, signed out
  // Without its password, so the hall does not log in again while the card is checked.
  QVariantMap stored = GlobalData::sharedInstance()->getUserInfo();
  stored.remove("sessionId");
  GlobalData::sharedInstance()->setUserInfoWithDictMailPasswordZone(
      stored, stored.value("email"), QVariant(), stored.value("zoneId"));
  launch();
  open();
  ASSERT_TRUE(testsupport::runUntil([&] { return standin->requests(1075).size() == 1; }, 10000));
  testsupport::processEvents(200);
  const QVariantList sent = standin->requests(1075);
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(Standin::dataOf(sent[0]).value("uid"), QVariant(-1));
  EXPECT_EQ(Standin::dataOf(sent[0]).value("flag"), "00000000");
  EXPECT_FALSE(menu->showsSignedInCard());
  EXPECT_TRUE(menu->loginBtn()->isVisible());
  EXPECT_TRUE(menu->registerBtn()->isVisible());
  EXPECT_FALSE(menu->rechargeBtn()->isVisible());
  EXPECT_FALSE(menu->userHead()->isVisible());
  testsupport::renderToPng(app->window(), "leftmenu_signed_out.png");
  // The login button presents the login screen with the menu as its delegate.
  QTest::mouseClick(menu->loginBtn(), Qt::LeftButton);
  auto* nav = qobject_cast<platform::NavigationController*>(drawer->presentedViewController());
  ASSERT_NE(nav, nullptr);
  auto* login = dynamic_cast<LoginViewController*>(nav->topViewController());
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(login->delegate(), static_cast<LoginViewControllerDelegate*>(menu));
}

TEST_F(LeftMenu, PageRowsSwitchTheCentre) {
  signInViewer();
  launch();
  open();
  EXPECT_EQ(menu->rowTitles(), QStringList({U("直播大厅"), U("排行榜"), U("商城"), U("活动中心"),
                                            U("水果总动员"), U("分享")}));
  // The six rows fit the list: it does not scroll, and no desktop bar is drawn beside it.
  QListWidget* rows = menu->leftTabView();
  EXPECT_EQ(rows->verticalScrollBar()->maximum(), 0);
  EXPECT_EQ(widgettest::desktopScrollBarsUnder(menu), "");
  EXPECT_EQ(menu->selectedRow(), 0);
  // The hall right after launch: set as centre again, the drawer closes.
  menu->didSelectRowAtIndexPath(0);
  EXPECT_EQ(drawer->centerViewController(), menu->navLiveHallVC());
  EXPECT_EQ(menu->selectedController(), menu->navLiveHallVC());
  EXPECT_EQ(drawer->openSide(), platform::DrawerController::Side::None);
  // A second time only toggles.
  menu->didSelectRowAtIndexPath(0);
  EXPECT_EQ(drawer->openSide(), platform::DrawerController::Side::Left);
  // Clicking the rankings row.
  QListWidget* list = menu->leftTabView();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(1)).center());
  EXPECT_EQ(drawer->centerViewController(), menu->navRankingListVC());
  EXPECT_EQ(menu->lastIndexPath(), 1);
  // Share: presented, and the rankings row is shown selected again.
  open();
  menu->didSelectRowAtIndexPath(5);
  auto* nav = qobject_cast<platform::NavigationController*>(drawer->presentedViewController());
  ASSERT_NE(nav, nullptr);
  EXPECT_NE(dynamic_cast<KAVShareViewController*>(nav->topViewController()), nullptr);
  EXPECT_EQ(menu->navShareVC(), nav);
  EXPECT_EQ(menu->selectedRow(), 1);
}

TEST_F(LeftMenu, FruitRow) {
  signInViewer();
  launch();
  open();
  menu->didSelectRowAtIndexPath(4);
  auto* nav = qobject_cast<platform::NavigationController*>(drawer->presentedViewController());
  ASSERT_NE(nav, nullptr);
  auto* fruit = dynamic_cast<KAVFruitViewController*>(nav->topViewController());
  ASSERT_NE(fruit, nullptr);
  EXPECT_EQ(ShellLinks::msgDelegate(), fruit);
  // The menu, covered by the fruit room, has disappeared and dropped its reference.
  EXPECT_EQ(menu->fruitVC(), nullptr);
  EXPECT_EQ(menu->selectedRow(), 0);
  drawer->dismissViewController(false);
  testsupport::processEvents();

  // A host account is refused.
  signInViewer(10002, {{"isAuthenticated", 1}});
  menu->didSelectRowAtIndexPath(4);
  EXPECT_EQ(drawer->presentedViewController(), nullptr);
  ASSERT_EQ(state.messages.alertTitles().size(), 1);
  EXPECT_EQ(state.messages.eventsOf(RecordingUserMessages::Kind::Alert)[0].text,
            U("主播账号不可以进入水果房哦~"));
}

// Whatever the menu presents, and what pushes open over the drawer, can be left: by a control
// on its bar and by Esc.
TEST_F(LeftMenu, EveryScreenItOpensCanBeLeft) {
  signInViewer();
  launch();
  open();
  const QList<QPair<const char*, std::function<void()>>> opens = {
      {"fruit row", [&] { menu->didSelectRowAtIndexPath(4); }},
      {"share row", [&] { menu->didSelectRowAtIndexPath(5); }},
      {"login", [&] { menu->loginBtnClcik(); }},
      {"register", [&] { menu->registerBtnClick(); }},
      {"recharge", [&] { menu->pushToPay(); }},
      {"avatar", [&] { menu->userInfoTapClicked(); }},
      {"host push",
       [&] {
         drawer->receivedRomoteNotification({{"type", "host"}, {"roomid", 1}});
       }},
      {"activity push",
       [&] {
         drawer->receivedRomoteNotification({{"type", "activity"}, {"url", "http://a/1.html"}});
       }},
  };
  for (int way = 0; way < 2; ++way) {
    for (const auto& [name, openIt] : opens) {
      SCOPED_TRACE(std::string(name) + (way ? " by Esc" : " by its control"));
      RoomStateAccess::setRoomId(QVariant());
      openIt();
      auto* nav = qobject_cast<platform::NavigationController*>(drawer->presentedViewController());
      ASSERT_NE(nav, nullptr);
      testsupport::processEvents();
      QAbstractButton* control = nullptr;
      if (auto* room = dynamic_cast<KAVChatRoomViewController*>(nav->topViewController())) {
        // The room hides the bar: its own title bar carries the close button.
        room->showTitleBar();
        control = room->closeButton();
      } else if (auto* fruit = dynamic_cast<KAVFruitViewController*>(nav->topViewController())) {
        // So does the fruit room, with its quit button.
        control = fruit->quitButton();
      } else {
        ASSERT_FALSE(nav->isNavigationBarHidden());
        platform::NavigationBar* bar = nav->navigationBar();
        QWidget* own = nav->topViewController()->navigationItem()->leftItem();
        control = bar->closeButton()->isVisible() ? bar->closeButton()
                  : own && own->isVisible()       ? qobject_cast<QAbstractButton*>(own)
                                                  : nullptr;
      }
      ASSERT_NE(control, nullptr);
      if (way == 0)
        control->click();
      else
        EXPECT_TRUE(app->window()->escape());
      testsupport::processEvents();
      EXPECT_EQ(drawer->presentedViewController(), nullptr);
    }
  }
  RoomStateAccess::setRoomId(QVariant());
}

// The back item the HTTP screens put on their bar goes back when pushed and closes the stack at
// the root of a presented one, so it is never a dead control.
TEST_F(LeftMenu, BackItemOfAPresentedHttpScreenCloses) {
  signInViewer();
  launch();
  auto* root = new KAVHttpViewController();
  root->customNavgationLeftItem();
  auto* nav = new platform::NavigationController(root);
  drawer->presentViewController(nav, false);
  auto* pushed = new KAVHttpViewController();
  pushed->customNavgationLeftItem();
  nav->pushViewController(pushed, false);
  auto back = [](KAVHttpViewController* screen) {
    return qobject_cast<QAbstractButton*>(screen->navigationItem()->leftItem());
  };
  ASSERT_NE(back(pushed), nullptr);
  back(pushed)->click();
  EXPECT_EQ(nav->viewControllers().size(), 1);
  EXPECT_EQ(drawer->presentedViewController(), nav);
  ASSERT_NE(back(root), nullptr);
  EXPECT_FALSE(back(root)->icon().isNull());
  back(root)->click();
  EXPECT_EQ(drawer->presentedViewController(), nullptr);
}

TEST_F(LeftMenu, FruitAndShareRowsAskForALoginWithoutUid) {
  launch();  // no record: the menu is made by hand, as the account subsystem does
  auto* left = new LeftViewController();
  std::unique_ptr<ViewController> root(ViewController::drawerWithLeftMenu(left));
  root->resize(375, 667);
  root->show();
  root->openDrawerSide(platform::DrawerController::Side::Left, false);
  for (int row : {4, 5}) {
    SCOPED_TRACE(row);
    left->didSelectRowAtIndexPath(row);
    auto* nav = qobject_cast<platform::NavigationController*>(root->presentedViewController());
    ASSERT_NE(nav, nullptr);
    auto* login = dynamic_cast<LoginViewController*>(nav->topViewController());
    ASSERT_NE(login, nullptr);
    EXPECT_FALSE(login->isChooseSVREnabled());
    EXPECT_EQ(login->delegate(), nullptr);
    root->dismissViewController(false);
    testsupport::processEvents();
  }
}

}  // namespace
