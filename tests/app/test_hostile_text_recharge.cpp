// Hostile texts from the service in the recharge screens: the VIP hint and the bonus line of the
// recharge screen (values it shows as text), the order summary of a channel page and the older
// recharge page show each text as the characters it is (see HostileText.h for the checks).
#include <gtest/gtest.h>

#include <memory>

#include "HostileText.h"
#include "core/api/ServerConfig.h"
#include "core/model/GlobalData.h"
#include "platform/MainWindow.h"
#include "platform/NavigationController.h"
#include "recharge/KAVAlipayViewController.h"
#include "recharge/KAVNewPayViewController.h"
#include "recharge/KAVPayViewController.h"
#include "recharge/RechargeEntry.h"
#include "shell/Composition.h"
#include "support/core/WidgetTestSupport.h"

namespace {

using hostiletest::Hostile;

class HostileRecharge : public hostiletest::HostileSuite {
 protected:
  void SetUp() override {
    StandinSuite::SetUp();
    state = std::make_unique<coretest::ScreenState>();
    widgettest::useBuildResources();
    ServerConfig::setServiceBase(standin->base());
    Composition::install();
    coretest::signInViewer();
    GlobalData::sharedInstance()->setUserinfoHasRecharged(1);
  }
  void TearDown() override {
    window.reset();
    HostileSuite::TearDown();
    state.reset();
  }
  platform::NavigationController* presented() const {
    return qobject_cast<platform::NavigationController*>(root->presentedViewController());
  }

  std::unique_ptr<coretest::ScreenState> state;
  std::unique_ptr<platform::MainWindow> window;
  platform::ViewController* root = nullptr;
};

TEST_F(HostileRecharge, VipHintBonusLineAndChannelPagesShowTextsAsTyped) {
  const QList<Hostile> all = hostiletest::texts();
  for (int k = 0; k < all.size(); ++k) {
    const Hostile& h = all[k];
    SCOPED_TRACE(h.what);
    useText(k);
    window = std::make_unique<platform::MainWindow>();
    root = new platform::ViewController();
    window->setRootViewController(root);
    window->resize(375, 667);
    window->makeKeyAndVisible();
    testsupport::processEvents();

    const int bonusAsked = int(standin->requests(1033).size());
    const int vipAsked = int(standin->requests(2117).size());
    RechargeEntry::presentPayScreen(root);
    testsupport::processEvents();
    ASSERT_NE(presented(), nullptr);
    auto* pay = qobject_cast<KAVNewPayViewController*>(presented()->topViewController());
    ASSERT_NE(pay, nullptr);
    ASSERT_TRUE(pump([&] {
      return int(standin->requests(1033).size()) > bonusAsked &&
             int(standin->requests(2117).size()) > vipAsked &&
             !pay->youhuiOneLabel()->text().isEmpty();
    }));
    testsupport::processEvents(50);
    // The bonus line and the VIP hint carry the service's values within their own words.
    hostiletest::expectScreenShowsItAsTyped(pay, h, "recharge screen");
    if (k == 0) testsupport::renderToPng(window.get(), "app/hostile_recharge.png");

    // "下一步" hands the bonus on to the channel page's order summary.
    auto* channel = new KAVAlipayViewController();
    channel->setKavMoneyNumString("30");
    channel->setAmountAdditionalString(pay->amountAdditionalString());
    channel->setAmountAdditionalLimitString(pay->amountAdditionalLimitString());
    presented()->pushViewController(channel, false);
    testsupport::processEvents(50);
    hostiletest::expectScreenShowsItAsTyped(channel, h, "order summary");

    // The older recharge page asks for the bonus itself.
    const int asked = int(standin->requests(1033).size());
    auto* older = new KAVPayViewController();
    presented()->pushViewController(older, false);
    ASSERT_TRUE(pump([&] {
      return int(standin->requests(1033).size()) > asked &&
             older->NetRequestState() != KAVHttpViewController::kRequestRunning;
    }));
    testsupport::processEvents(50);
    hostiletest::expectScreenShowsItAsTyped(older, h, "older recharge page");
    window.reset();
    testsupport::processEvents();
  }
}

}  // namespace
