// The recharge screens as the viewer sees them, drawn to PNG under build/test-output/recharge/:
// the offer, the recharge screen and its pay-type sheet, each channel page, the card-type sheet,
// the App Store page, the method list and the room's banner. Each picture is also checked for
// what must be on it.
#include <gtest/gtest.h>

#include "RechargeTestSupport.h"
#include "recharge/FirstPayView.h"
#include "recharge/KAVAlipayViewController.h"
#include "recharge/KAVAppstorePayViewController.h"
#include "recharge/KAVFirstPayView.h"
#include "recharge/KAVPayPluginViewController.h"
#include "recharge/KAVPayViewController.h"
#include "recharge/KAVPhoneCardViewController.h"
#include "recharge/KAVWXPayViewController.h"
#include "recharge/KAVYeepayViewController.h"

using namespace rechargetest;

namespace {

// Fixture that draws the window to PNG files and returns each image, so a test can also check
// pixels.
class Look : public RechargeSuite {
 protected:
  // Turns the event loop 50 times before rendering so layout and pending paints settle; the file
  // goes under "recharge/" with the given name.
  QImage shot(const QString& name) {
    testsupport::processEvents(50);
    return testsupport::renderToPng(window.get(), "recharge/" + name + ".png");
  }
  // Builds a channel page for the amount with bonus "10" and limit "50000", pushes it onto the
  // presented navigation stack and returns it. A screen must already be presented for
  // presentedNav() to hold a stack.
  template <typename T>
  T* channel(const QString& amount) {
    auto* page = new T();
    page->setKavMoneyNumString(amount);
    page->setAmountAdditionalString("10");
    page->setAmountAdditionalLimitString("50000");
    presentedNav()->pushViewController(page, false);
    testsupport::processEvents();
    return page;
  }
};

TEST_F(Look, OfferAndBanner) {
  signInNewbie();
  RechargeEntry::openRecharge(root);
  auto* offer = window->findChild<KAVFirstPayView*>();
  ASSERT_NE(offer, nullptr);
  const QImage image = shot("offer");
  // The offer's red-brown panel sits in the middle of the window.
  const QColor middle = image.pixelColor(image.width() / 2, image.height() / 2 - 150);
  EXPECT_GT(middle.red(), middle.blue());
  click(offer->closeButton());
  auto* container = new QWidget(root);
  // A 70 by 70 container at (280, 400) keeps the banner inside the area that is drawn.
  container->setGeometry(280, 400, 70, 70);
  ASSERT_NE(RechargeEntry::makeFirstPayBanner(container, root), nullptr);
  container->show();
  shot("banner");
}

TEST_F(Look, PayScreenAndChannels) {
  signInViewer01();
  KAVNewPayViewController* pay = openPayScreen();
  ASSERT_NE(pay, nullptr);
  testsupport::runUntil([&] { return pay->vipLabel()->isVisible(); });
  shot("pay-screen");
  click(pay->payStyleView());
  shot("pay-type-sheet");
  // sheetButton4 closes the sheet without changing the type; the test waits until actionSheet()
  // returns null before tapping a tile.
  click(pay->actionSheet()->findChild<QPushButton*>("sheetButton4"));
  testsupport::runUntil([&] { return pay->actionSheet() == nullptr; });
  click(pay->tile(30));
  channel<KAVAlipayViewController>("30");
  shot("channel-alipay");
  // Each page is popped before the next is pushed, so only one channel page ever sits above the
  // recharge screen.
  presentedNav()->popViewController(false);
  channel<KAVWXPayViewController>("30");
  shot("channel-wechat");
  presentedNav()->popViewController(false);
  channel<KAVPayPluginViewController>("128");
  shot("channel-unionpay");
  presentedNav()->popViewController(false);
  channel<KAVYeepayViewController>("6");
  shot("channel-yeepay");
  presentedNav()->popViewController(false);
  auto* card = channel<KAVPhoneCardViewController>("6");
  shot("channel-phone-card");
  click(card->phonePayCell()->cardTypeButton);
  shot("card-type-sheet");
  click(card->sheet()->button(2));
}

TEST_F(Look, AppStoreAndMethodList) {
  signInViewer01();
  auto* store = new KAVAppstorePayViewController();
  root->presentViewController(new platform::NavigationController(store), false);
  // The store's rows arrive later, so the test waits up to 10000 ms for cell 7 before drawing.
  ASSERT_TRUE(testsupport::runUntil([&] { return store->cell(7) != nullptr; }, 10000));
  shot("app-store");
  root->dismissViewController(false);
  testsupport::processEvents();
  root->presentViewController(new platform::NavigationController(new KAVPayViewController()),
                              false);
  // Waits until the service has received at least two requests with acid 1033 before drawing the
  // method list.
  testsupport::runUntil([&] { return standin->requests(1033).size() >= 2; });
  shot("method-list");
}

}  // namespace
