// What the running program shows after a reward and a purchase: a daily login reward claimed in
// the hall and a VIP membership bought on the mall page (the page's own form, through the mall's
// link rules) both move the balance the left menu shows, and the purchase its VIP badge.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "hall/KAVMallViewController.h"
#include "hall/LiveHallViewController.h"
#include "hall/TaskViews.h"
#include "platform/DrawerController.h"
#include "platform/ImageView.h"
#include "platform/MainWindow.h"
#include "platform/WebView.h"
#include "shell/AppDelegate.h"
#include "shell/LeftViewController.h"
#include "support/core/ScreenState.h"
#include "support/core/StandinFixture.h"
#include "support/core/WidgetTestSupport.h"

namespace {

using coretest::U;

class CompositionMall : public coretest::StandinSuite {
 protected:
  void SetUp() override {
    coretest::StandinSuite::SetUp();
    state = std::make_unique<coretest::ScreenState>();
    ServerConfig::setServiceBase(standin->base());
    widgettest::useBuildResources();
    coretest::signInViewer(10001, {{"sessionId", "SESSION-VIEWER01"}});
    // The start's automatic login signs in with the stored account: viewer01's own.
    GlobalData::sharedInstance()->setUserInfoWithDictMailPasswordZone(
        GlobalData::sharedInstance()->userinfo().value_or(QVariantMap()), "viewer01", "kavuno123",
        1);
    GlobalData::sharedInstance()->setUserinfoHasRecharged(1);
    app = std::make_unique<AppDelegate>();
    app->didFinishLaunchingWithOptions({});
    testsupport::processEvents();
  }
  void TearDown() override {
    app.reset();
    testsupport::processEvents();
    state.reset();
    coretest::StandinSuite::TearDown();
  }
  LeftViewController* openLeftMenu() {
    auto* drawer = qobject_cast<platform::DrawerController*>(app->window()->rootViewController());
    if (drawer) drawer->openDrawerSide(platform::DrawerController::Side::Left, false);
    testsupport::processEvents();
    return app->leftVC();
  }
  bool balanceReads(LeftViewController* left, const char* text) {
    return testsupport::runUntil([&] { return left->userBean()->text() == text; }, 15000);
  }

  std::unique_ptr<coretest::ScreenState> state;
  std::unique_ptr<AppDelegate> app;
};

TEST_F(CompositionMall, ARewardAndAPurchaseMoveTheLeftMenusBalance) {
  LeftViewController* left = openLeftMenu();
  ASSERT_NE(left, nullptr);
  ASSERT_TRUE(balanceReads(left, "8800")) << left->userBean()->text().toStdString();
  const QImage vipBefore = left->userVIP()->image();

  // The daily login reward (50 beans), claimed while the drawer is open.
  standin->control("tasks", {{"uid", 10001},
                             {"set", QVariantMap{{"daily", QVariantMap{{"login", 1},
                                                                       {"freshmanTask", 1}}}}}});
  auto* hall = app->window()->findChild<LiveHallViewController*>();
  ASSERT_NE(hall, nullptr);
  hall->showTaskView(1);
  ASSERT_TRUE(testsupport::runUntil([&] { return hall->dailyTaskV() != nullptr; }, 10000));
  QPushButton* claim = hall->dailyTaskV()->cellForRow(0)->receiveButton();
  QTest::mouseClick(claim, Qt::LeftButton);
  ASSERT_TRUE(testsupport::runUntil([&] { return !claim->isEnabled(); }, 10000));
  EXPECT_TRUE(balanceReads(left, "8850")) << left->userBean()->text().toStdString();
  hall->closeDailyTaskView(1001);
  testsupport::processEvents();

  // The mall from the drawer; the gold membership (3000 beans) bought on its page.
  left->didSelectRowAtIndexPath(2);
  testsupport::processEvents();
  auto* mall = app->window()->findChild<KAVMallViewController*>();
  ASSERT_NE(mall, nullptr);
  ASSERT_TRUE(testsupport::runUntil([&] { return mall->vipWebViewController() != nullptr; }, 5000));
  platform::WebView* page = mall->vipWebViewController()->mallWebView();
  ASSERT_TRUE(testsupport::runUntil(
      [&] { return !page->isLoading() && page->url().path() == "/wx/mall/vip"; }, 20000))
      << page->url().toString().toStdString();
  QString shown;
  ASSERT_TRUE(testsupport::runUntil(
      [&] {
        page->evaluateScript("document.getElementById('buyGold').tagName",
                             [&](const QVariant& v) { shown = v.toString(); });
        testsupport::processEvents(50);
        return shown == "BUTTON";
      },
      10000))
      << shown.toStdString();
  page->evaluateScript("document.getElementById('buyGold').click()");
  ASSERT_TRUE(testsupport::runUntil(
      [&] { return !page->isLoading() && page->url().path() == "/wx/mall/buy"; }, 20000))
      << page->url().toString().toStdString();
  shown.clear();
  EXPECT_TRUE(testsupport::runUntil(
      [&] {
        page->evaluateScript("document.getElementById('result').innerText",
                             [&](const QVariant& v) { shown = v.toString(); });
        testsupport::processEvents(50);
        return shown.contains(U("购买成功"));
      },
      10000))
      << shown.toStdString();
  EXPECT_EQ(mall->presentedViewController(), nullptr);  // neither recharge nor login

  left = openLeftMenu();
  EXPECT_TRUE(balanceReads(left, "5850")) << left->userBean()->text().toStdString();
  EXPECT_TRUE(testsupport::runUntil([&] { return left->userVIP()->image() != vipBefore; }, 10000));
}

}  // namespace
