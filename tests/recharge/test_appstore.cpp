// The App Store page and the older method list: products in price order, a purchase whose
// receipt the service refuses once (the transaction kept, across a restart) and accepts next
// time (then finished), cancel and failure, and the method list's marks.
#include <gtest/gtest.h>

#include <QScrollBar>

#include "RechargeTestSupport.h"
#include "core/services/OutsideServices.h"
#include "recharge/KAVAppstorePayViewController.h"
#include "recharge/KAVNewPayPopSelectView.h"
#include "recharge/KAVPayViewController.h"
#include "support/ManualClock.h"

using namespace rechargetest;

namespace {

// Tests the store page and the older method list with viewer01 signed in, so the service answers
// with that viewer's balance.
class AppStore : public RechargeSuite {
 protected:
  void SetUp() override {
    RechargeSuite::SetUp();
    signInViewer01();
  }
  KAVAppstorePayViewController* openStore() {
    // The page is built directly and presented inside a fresh navigation controller, without going
    // through RechargeEntry.
    auto* page = new KAVAppstorePayViewController();
    root->presentViewController(new platform::NavigationController(page), false);
    testsupport::processEvents();
    return page;
  }
  // The first cell exists only once the store's product list has arrived, so this waits up to ten
  // seconds for it.
  bool waitProducts(KAVAppstorePayViewController* page) {
    return testsupport::runUntil([&] { return page->cell(0) != nullptr; }, 10000);
  }
  static constexpr qint64 kViewer = 10001;
};

TEST_F(AppStore, ProductsInPriceOrderWithTheBalance) {
  auto* page = openStore();
  ASSERT_TRUE(waitProducts(page));
  QList<double> prices;
  for (const StoreProduct& p : page->products()) prices.append(p.price);
  EXPECT_EQ(prices, (QList<double>{6, 12, 30, 68, 98, 198, 298, 488}));
  // The price label holds rich text, so the test checks the closing span after the amount rather
  // than the visible text.
  EXPECT_TRUE(page->cell(0)->payCountLabel->text().contains("6.00</span>"));
  EXPECT_EQ(page->cell(0)->markImage(), "kav_pay_select");
  EXPECT_EQ(page->cell(1)->markImage(), "kav_pay_notSelect");
  // The balance is shown with a thousands separator.
  EXPECT_TRUE(page->headMoneyLabel()->text().contains("8,800"));
  // The test uses tap and not click, because the row hands its taps on to the list under it.
  tap(page->cell(2));
  // The third pack was tapped, so the selected index is 2, and only its mark shows as selected.
  EXPECT_EQ(page->countNum(), 2);
  EXPECT_EQ(page->cell(2)->markImage(), "kav_pay_select");
  EXPECT_EQ(page->cell(0)->markImage(), "kav_pay_notSelect");
  // The eight packs are rows of a list: no desktop bar, a cell for each row in view only.
  platform::ListView* table = page->mTableView();
  EXPECT_FALSE(table->verticalScrollBar()->isVisibleTo(table));
  // Only rows in view get cells, at 44 pixels a row plus two partly shown rows. A 264-pixel
  // viewport, for example, allows 264 / 44 + 2 = 8.
  EXPECT_LE(table->findChildren<KAVPayTableViewCell*>().size(),
            table->viewport()->height() / 44 + 2);
  // Asking for row 7 brings the last pack into view, so its cell exists even though it started off
  // screen.
  KAVPayTableViewCell* last = page->cell(7);
  ASSERT_NE(last, nullptr);
  EXPECT_TRUE(last->payCountLabel->text().contains("488.00</span>"));
  EXPECT_EQ(last->markImage(), "kav_pay_notSelect");
}

TEST_F(AppStore, ReceiptKeptUntilTheServiceAcceptsItAcrossARestart) {
  const qint64 before = balanceOf(kViewer, "SESSION-VIEWER01");
  auto* page = openStore();
  ASSERT_TRUE(waitProducts(page));
  click(page->payButton());  // the 6-yuan pack
  // The stand-in's first check of a receipt fails: "购买失败", nothing finished.
  ASSERT_TRUE(testsupport::runUntil(
      [&] { return page->buyInfoView() && page->buyInfoView()->labelText() == U("购买失败"); },
      10000));
  // One receipt check was sent, and none was finished.
  EXPECT_EQ(standin->requests(1044).size(), 1);
  EXPECT_TRUE(OutsideServices::standinStore().finished.isEmpty());
  // The refused purchase stays in the store's queue.
  ASSERT_EQ(OutsideServices::standinStore().unfinished().size(), 1);
  EXPECT_EQ(balanceOf(kViewer, "SESSION-VIEWER01"), before);

  // A restart: the page and the store go; the queue's file stays.
  root->dismissViewController(false);
  testsupport::processEvents();
  // The reset drops the in-memory store. The unfinished transaction is read back from its file, so
  // the count is still 1.
  OutsideServices::reset();
  ASSERT_EQ(OutsideServices::standinStore().unfinished().size(), 1);

  page = openStore();
  ASSERT_TRUE(
      testsupport::runUntil([&] { return root->presentedViewController() == nullptr; }, 10000))
      << "the accepted receipt closes the page";
  EXPECT_EQ(standin->requests(1044).size(), 2);
  EXPECT_EQ(OutsideServices::standinStore().finished.size(), 1);
  EXPECT_TRUE(OutsideServices::standinStore().unfinished().isEmpty());
  // The 6-yuan pack credits 6000 beans plus a bonus of 10 per yuan: 6000 + 60.
  EXPECT_EQ(balanceOf(kViewer, "SESSION-VIEWER01"), before + 6000 + 60);
}

TEST_F(AppStore, CancelAndFailureAreFinishedAndTheOverlayGoes) {
  struct Case {
    StandinPayOutcome outcome;
    const char* text;
    int hideAfterMs;
  } cases[] = {{StandinPayOutcome::Cancel, "您已经取消购买", 500},
               {StandinPayOutcome::Fail, "无法连接到 iTunes Store", 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto* page = openStore();
    ASSERT_TRUE(waitProducts(page));
    OutsideServices::standinStore().outcome = c.outcome;
    // From here on, timers run on the manual clock. The wait below fires the due ones through
    // runPending.
    testsupport::ManualClock clock;
    click(page->payButton());
    ASSERT_TRUE(testsupport::runUntil([&] {
      testsupport::processEvents();
      clock.runPending();
      return page->buyInfoView() && page->buyInfoView()->labelText() == U(c.text);
    }));
    // Cancel and failure both finish the transaction, so none is left to retry.
    EXPECT_EQ(OutsideServices::standinStore().finished.size(), 1);
    // The overlay is still there one millisecond before its delay; for cancel that is 499 of 500
    // ms. One more millisecond removes it.
    clock.advance(c.hideAfterMs - 1);
    EXPECT_NE(page->buyInfoView(), nullptr);
    clock.advance(1);
    EXPECT_EQ(page->buyInfoView(), nullptr);
    // Neither outcome sends a receipt to the service.
    EXPECT_TRUE(standin->requests(1044).isEmpty());
    // Clearing the list makes the next case's count start from zero.
    OutsideServices::standinStore().finished.clear();
    root->dismissViewController(false);
    testsupport::processEvents();
  }
}

TEST_F(AppStore, NoProductsHidesTheOverlayAndSaysSo) {
  OutsideServices::standinStore().productsAvailable = false;
  auto* page = openStore();
  ASSERT_TRUE(testsupport::runUntil([&] { return !messages().alertTitles().isEmpty(); }));
  EXPECT_EQ(messages().eventsOf(RecordingUserMessages::Kind::Alert)[0].text,
            U("获取可购买产品信息失败"));
  // Every loading overlay on the page is hidden once the failure alert shows.
  for (LoadingHud* hud : page->findChildren<LoadingHud*>()) EXPECT_FALSE(hud->isShowing());
  click(page->payButton());  // nothing to buy: nothing happens
  EXPECT_TRUE(OutsideServiceLog::shared().callsOf("store.addPayment").isEmpty());
}

TEST_F(AppStore, NegativeRatioClosesThePage) {
  // Only the next balance reply (1033) carries a negative ratio; later requests are answered
  // normally.
  standin->fault(
      {{"acid", 1033}, {"body", R"({"code":200,"jdnumber":1,"amountRatio":-1})"}, {"times", 1}});
  testsupport::ManualClock clock;
  auto* page = openStore();
  ASSERT_TRUE(testsupport::runUntil(
      [&] { return messages().toastTexts().contains(U("参数错误, 请重试!")); }));
  Q_UNUSED(page);
  // The page stops before it asks the store for products.
  EXPECT_TRUE(OutsideServiceLog::shared().callsOf("store.requestProducts").isEmpty());
  // The page closes on the manual clock after the toast, so the clock must be advanced before the
  // dismissal can happen.
  clock.advance(2000);
  EXPECT_TRUE(waitDismissed());
}

class MethodList : public RechargeSuite {};

TEST_F(MethodList, MarksAndBonusDefaults) {
  signInViewer01();
  // The balance request fails once, so the list shows the bonus text it starts with: 10 per yuan,
  // up to 50000 a day.
  standin->fault({{"acid", 1033}, {"code", 701}, {"message", "x"}, {"times", 1}});
  auto* list = new KAVPayViewController();
  root->presentViewController(new platform::NavigationController(list), false);
  testsupport::processEvents();
  EXPECT_EQ(list->promptLabel()->text(), U("1. 每充值1元额外奖励10金豆,每天最多可奖励50000金豆!"));
  EXPECT_EQ(list->cell(0)->markImage(), "kav_pay_select");
  click(list->cell(1));
  EXPECT_EQ(list->selectTag(), 4);
  EXPECT_EQ(list->cell(1)->markImage(), "kav_pay_select");
  EXPECT_EQ(list->cell(0)->markImage(), "kav_pay_notSelect");
  click(list->nextButton());
  // The navigation stack still holds only the list.
  EXPECT_EQ(presentedNav()->viewControllers().size(), 1) << "下一步 leads nowhere";
}

}  // namespace
