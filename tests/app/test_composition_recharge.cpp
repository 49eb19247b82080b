// Recharge reached from the running program (the application delegate's launch and its
// composition root): the left menu's recharge button, the room's charge button, its chat links
// and its first-recharge banner all run the one entry (the offer for a viewer who never
// recharged, the recharge screen otherwise); a payment through a channel stand-in raises the
// balance the left menu shows.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "core/AppLinks.h"
#include "platform/DrawerController.h"
#include "platform/MainWindow.h"
#include "platform/NavigationController.h"
#include "recharge/FirstPayView.h"
#include "recharge/KAVAlipayViewController.h"
#include "recharge/KAVFirstPayView.h"
#include "recharge/KAVNewPayViewController.h"
#include "recharge/KAVWXPayViewController.h"
#include "room/ChatroomInfo.h"
#include "room/KAVChatPanes.h"
#include "room/KAVChatRoomViewController.h"
#include "room/RoomChatPanes.h"
#include "shell/AppDelegate.h"
#include "shell/LeftViewController.h"
#include "support/core/ScreenState.h"
#include "support/core/StandinFixture.h"
#include "support/core/WidgetTestSupport.h"

namespace {

using coretest::U;

void click(QWidget* w) {
  ASSERT_NE(w, nullptr);
  QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
  testsupport::processEvents();
}

struct Viewer {
  const char* name;
  const char* password;
  qint64 uid;
  const char* session;
  int hasRecharged;
  bool offer;
};
const Viewer kNewbie{"newbie", "newbie123", 10003, "SESSION-NEWBIE", 0, true};
const Viewer kViewer01{"viewer01", "kavuno123", 10001, "SESSION-VIEWER01", 1, false};

class CompositionRecharge : public coretest::StandinSuite {
 protected:
  void launch(const Viewer& v) {
    state = std::make_unique<coretest::ScreenState>();
    ServerConfig::setServiceBase(standin->base());
    qputenv("KAVUNO_STANDIN_PAY_NOTIFY", "1");  // as scripts/run asks beside the stand-in
    widgettest::useBuildResources();
    coretest::signInViewer(v.uid, {{"sessionId", v.session}});
    // The start's automatic login signs in with the stored account: it must be this viewer's,
    // or its reply turns the viewer into another one while the test runs.
    GlobalData::sharedInstance()->setUserInfoWithDictMailPasswordZone(
        GlobalData::sharedInstance()->userinfo().value_or(QVariantMap()), v.name, v.password, 1);
    GlobalData::sharedInstance()->setUserinfoHasRecharged(v.hasRecharged);
    app = std::make_unique<AppDelegate>();
    app->didFinishLaunchingWithOptions({});
    testsupport::processEvents();
  }
  void TearDown() override {
    app.reset();
    testsupport::processEvents();
    state.reset();
  }
  QWidget* window() const { return app->window(); }
  KAVFirstPayView* offer() const { return window()->findChild<KAVFirstPayView*>(); }
  KAVNewPayViewController* payScreen() const {
    for (auto* pay : window()->findChildren<KAVNewPayViewController*>())
      if (pay->isVisible()) return pay;
    return nullptr;
  }
  // Waits for what the entry shows for this viewer, and closes it again.
  void expectEntry(const Viewer& v, const char* caller) {
    SCOPED_TRACE(caller);
    if (v.offer) {
      ASSERT_TRUE(testsupport::runUntil([&] { return offer() != nullptr; })) << "no offer";
      EXPECT_EQ(payScreen(), nullptr);
      click(offer()->closeButton());
      testsupport::runUntil([&] { return offer() == nullptr; });
    } else {
      ASSERT_TRUE(testsupport::runUntil([&] { return payScreen() != nullptr; })) << "no screen";
      EXPECT_EQ(offer(), nullptr);
      payScreen()->dismissViewController(false);
      testsupport::runUntil([&] { return payScreen() == nullptr; });
    }
  }
  LeftViewController* openLeftMenu() {
    auto* drawer = qobject_cast<platform::DrawerController*>(app->window()->rootViewController());
    if (drawer) drawer->openDrawerSide(platform::DrawerController::Side::Left, false);
    testsupport::processEvents();
    return app->leftVC();
  }
  KAVChatRoomViewController* openRoom() {
    ChatroomInfo* room = ChatroomInfo::sharedInstance();
    room->roomId = "1234";
    auto* screen = qobject_cast<KAVChatRoomViewController*>(
        platform::ScreenFactory::instantiate("ChatRoom", "ChatRoom"));
    app->window()->rootViewController()->presentViewController(
        new platform::NavigationController(screen), false);
    testsupport::processEvents();
    return screen;
  }

  std::unique_ptr<coretest::ScreenState> state;
  std::unique_ptr<AppDelegate> app;
};

TEST_F(CompositionRecharge, LeftMenuRechargeRunsTheEntry) {
  for (const Viewer& v : {kNewbie, kViewer01}) {
    SCOPED_TRACE(v.name);
    launch(v);
    LeftViewController* left = openLeftMenu();
    ASSERT_NE(left, nullptr);
    click(left->rechargeBtn());
    expectEntry(v, "left menu");
    TearDown();
  }
}

TEST_F(CompositionRecharge, RoomCallersRunTheEntry) {
  for (const Viewer& v : {kNewbie, kViewer01}) {
    SCOPED_TRACE(v.name);
    launch(v);
    KAVChatRoomViewController* room = openRoom();
    ASSERT_NE(room, nullptr);
    // The private pane's first-recharge link and the public pane's charge link.
    room->panes()->privatePane()->handleLink(QUrl("http://pane/onEnterRecharge:1"));
    expectEntry(v, "private pane onEnterRecharge");
    room->panes()->publicPane()->handleLink(QUrl("http://pane/kavuno_charge:1"));
    expectEntry(v, "public pane charge link");
    // The gift panel's charge button.
    room->showGiftPanel();
    testsupport::processEvents();
    QPushButton* charge = nullptr;
    for (QPushButton* b : room->findChildren<QPushButton*>())
      if (b->text() == U("充值") && b->isVisible()) charge = b;
    ASSERT_NE(charge, nullptr);
    click(charge);
    expectEntry(v, "gift panel charge button");
    room->hideGiftPanel();
    // The banner shows only for a viewer who never recharged; its tap runs the entry.
    QWidget* container = room->firstPayView();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->isVisible(), v.offer);
    if (v.offer) {
      auto* banner = container->findChild<FirstPayView*>();
      ASSERT_NE(banner, nullptr);
      click(banner);
      expectEntry(v, "room banner");
    }
    TearDown();
  }
}

TEST_F(CompositionRecharge, PaymentRaisesTheLeftMenuBalance) {
  launch(kViewer01);
  OutsideServices::standinAlipay().outcome = StandinPayOutcome::Success;
  LeftViewController* left = openLeftMenu();
  ASSERT_TRUE(testsupport::runUntil([&] { return left->userBean()->text() == "8800"; }, 10000))
      << left->userBean()->text().toStdString();
  click(left->rechargeBtn());
  ASSERT_TRUE(testsupport::runUntil([&] { return payScreen() != nullptr; }));
  QPointer<KAVNewPayViewController> pay = payScreen();
  click(pay->tile(30));
  click(pay->nextButton());
  auto* alipay = window()->findChild<KAVAlipayViewController*>();
  ASSERT_NE(alipay, nullptr);
  testsupport::processEvents(50);
  click(alipay->confirmButton());
  ASSERT_TRUE(testsupport::runUntil([&] { return !pay; }, 15000)) << "a paid order closes the flow";
  EXPECT_TRUE(testsupport::runUntil([&] { return left->userBean()->text() == "39100"; }, 10000))
      << left->userBean()->text().toStdString();
}

TEST_F(CompositionRecharge, WeChatAndWalletResultsComeBackThroughTheApplication) {
  struct Case {
    const char* name;
    bool wechat;
  } cases[] = {{"wechat", true}, {"alipay wallet", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    launch(kNewbie);
    OutsideServices::standinAlipay().viaWallet = true;
    auto* from = app->window()->rootViewController();
    AppLinks::table().openRecharge(from);
    ASSERT_TRUE(testsupport::runUntil([&] { return offer() != nullptr; }));
    click(offer()->payButton());
    ASSERT_TRUE(testsupport::runUntil([&] { return payScreen() != nullptr; }));
    QPointer<KAVNewPayViewController> pay = payScreen();
    if (c.wechat) {
      click(pay->payStyleView());
      click(pay->actionSheet()->findChild<QPushButton*>("sheetButton1"));
    }
    click(pay->nextButton());
    auto* page = qobject_cast<KAVOrderSummaryViewController*>(
        qobject_cast<platform::NavigationController*>(pay->navigationController())
            ->topViewController());
    ASSERT_NE(page, nullptr);
    testsupport::processEvents(50);
    click(page->confirmButton());
    ASSERT_TRUE(testsupport::runUntil([&] { return !pay; }, 15000)) << "the flow closes";
    EXPECT_EQ(Value::intValue(GlobalData::sharedInstance()->getUserInfo().value("hasRecharged")),
              1);
    TearDown();
  }
}

}  // namespace
