// The recharge screen: amounts (tiles and the custom field), the pay-type sheet, the VIP hint and
// the bonus line from the service, and "下一步" opening the channel pages.
#include <gtest/gtest.h>

#include "RechargeTestSupport.h"
#include "recharge/KAVAlipayViewController.h"
#include "recharge/KAVNewPayPopSelectView.h"
#include "recharge/KAVPhoneCardViewController.h"
#include "recharge/KAVWXPayViewController.h"
#include "recharge/KAVYeepayViewController.h"

using namespace rechargetest;

namespace {

class PayScreen : public RechargeSuite {
 protected:
  // Every test here starts from signInViewer01, so the recharge screen opens directly with no
  // offer in front of it.
  void SetUp() override {
    RechargeSuite::SetUp();
    signInViewer01();
  }
  // Types into the custom field as a user would (focus, then keys).
  void type(KAVNewPayViewController* pay, const QString& text) {
    // Clicking first gives the field focus, so the keys go through the same filters a user's
    // typing would.
    click(pay->uTextField());
    QTest::keyClicks(pay->uTextField(), text);
    testsupport::processEvents();
  }
  // A fault answering the next request of acid with body.
  void answer(int acid, const QString& body) {
    // With "times" at 1 only the next matching request gets this body; later requests get the
    // service's usual answer again.
    standin->fault({{"acid", acid}, {"body", body}, {"times", 1}});
  }
};

// Amount rules: tapping a tile uses its value, and with no action the starting tile 6 is used. A
// typed value replaces the tile. Below 6 a toast appears and nothing opens. Non-digits are dropped
// as they are typed, so "3a0" becomes 30.
TEST_F(PayScreen, AmountRulesAndTheChannelPageGetsTheAmount) {
  struct Case {
    const char* name;
    int tile;            // 0: none tapped
    const char* typed;   // into the custom field ("" none)
    const char* toast;   // expected toast, or nullptr when the channel page opens
    const char* amount;  // the page's amount
  } cases[] = {
      {"tile 128", 128, "", nullptr, "128"},
      {"the starting tile", 0, "", nullptr, "6"},
      {"custom 50", 0, "50", nullptr, "50"},
      {"custom 5 is too small", 0, "5", "充值金额不能少于6元!", nullptr},
      {"custom left empty", 0, "", "请选择充值金额", nullptr},
      {"letters are refused", 0, "3a0", nullptr, "30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KAVNewPayViewController* pay = openPayScreen();
    ASSERT_NE(pay, nullptr);
    messages().clear();
    if (c.tile) click(pay->tile(c.tile));
    // Focusing the field clears the starting tile without typing anything, which leaves no amount
    // at all and brings the "请选择充值金额" toast.
    if (QString(c.name) == "custom left empty") click(pay->uTextField());  // clears the tile
    // An empty typed string has a zero first byte, so nothing is typed for it.
    if (*c.typed) type(pay, c.typed);
    click(pay->nextButton());
    if (c.toast) {
      EXPECT_EQ(messages().toastTexts(), QStringList{U(c.toast)});
      // After a toast nothing has been pushed: the presented stack still holds only the recharge
      // screen.
      EXPECT_EQ(presentedNav()->viewControllers().size(), 1);
    } else {
      // No pay type is chosen in these cases, so the next button is expected to open
      // KAVAlipayViewController.
      auto* page = top<KAVAlipayViewController>();
      ASSERT_NE(page, nullptr);
      EXPECT_EQ(page->kavMoneyNumString(), c.amount);
    }
    root->dismissViewController(false);
    testsupport::processEvents();
  }
}

TEST_F(PayScreen, TilesAndTheCustomFieldExcludeEachOther) {
  KAVNewPayViewController* pay = openPayScreen();
  ASSERT_NE(pay, nullptr);
  EXPECT_TRUE(pay->checkMark(6)->isVisible());
  type(pay, "50");
  // Typing in the field clears moneyNum, so the tile and the field never both hold an amount.
  EXPECT_EQ(pay->moneyNum(), "");
  EXPECT_FALSE(pay->checkMark(6)->isVisible());
  click(pay->payStyleView());  // the pay-type row keeps the field
  EXPECT_EQ(pay->uTextField()->text(), "50");
  ASSERT_NE(pay->actionSheet(), nullptr);
  click(pay->actionSheet()->findChild<QPushButton*>("sheetButton4"));  // cancel
  click(pay->tile(128));
  // Tapping a tile does the reverse: it empties the field and moves the check mark to that tile
  // alone.
  EXPECT_EQ(pay->uTextField()->text(), "");
  EXPECT_EQ(pay->moneyNum(), "128");
  EXPECT_TRUE(pay->checkMark(128)->isVisible());
  EXPECT_FALSE(pay->checkMark(30)->isVisible());
}

TEST_F(PayScreen, SixDigitsAtMostAndDeletingIsAllowed) {
  KAVNewPayViewController* pay = openPayScreen();
  ASSERT_NE(pay, nullptr);
  type(pay, "999999");
  messages().clear();
  // Six nines fill the limit. A seventh digit is refused and a centre toast is shown, but
  // Backspace is still accepted at the limit.
  QTest::keyClick(pay->uTextField(), Qt::Key_7);
  EXPECT_EQ(pay->uTextField()->text(), "999999");
  EXPECT_EQ(messages().centerToastTexts(), QStringList{U("数字长度不能超过6位")});
  QTest::keyClick(pay->uTextField(), Qt::Key_Backspace);
  EXPECT_EQ(pay->uTextField()->text(), "99999");
}

TEST_F(PayScreen, PayTypeSheetChoosesTheChannelPage) {
  struct Case {
    int button;
    const char* label;
    const char* pageClass;
  } cases[] = {{1, "微信支付", "KAVWXPayViewController"},
               {2, "易宝支付", "KAVYeepayViewController"},
               {3, "手机充值卡", "KAVPhoneCardViewController"},
               {0, "支付宝支付", "KAVAlipayViewController"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    KAVNewPayViewController* pay = openPayScreen();
    ASSERT_NE(pay, nullptr);
    click(pay->tile(30));
    click(pay->payStyleView());
    ASSERT_NE(pay->actionSheet(), nullptr);
    // The sheet's buttons are named "sheetButton0" to "sheetButton3" by index. The label must
    // change to the chosen type, and the next button must open the matching page.
    click(pay->actionSheet()->findChild<QPushButton*>(QString("sheetButton%1").arg(c.button)));
    EXPECT_EQ(pay->payTypeLabel()->text(), U(c.label));
    click(pay->nextButton());
    // Cast to the common channel base. The four pages are told apart by objectName, which holds
    // the class name.
    auto* page = qobject_cast<KAVRechargeChannelPage*>(presentedNav()->topViewController());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->objectName(), c.pageClass);
    EXPECT_EQ(page->kavMoneyNumString(), "30");
    // The bonus values the screen holds are passed on to the channel page along with the amount.
    EXPECT_EQ(page->amountAdditionalString(), "10");
    EXPECT_EQ(page->amountAdditionalLimitString(), "50000");
    root->dismissViewController(false);
    testsupport::processEvents();
  }
}

// The pay-method pop-up the screen builds: the four types as rows of a list; a tap on a row tells
// the delegate its name and icon.
TEST_F(PayScreen, PayMethodPopUpRows) {
  // Records each delegate call as "name|icon", so one string compares both values.
  struct Probe : KAVNewPayPopSelectViewDelegate {
    QStringList told;
    void closePopViewIcon(const QString& name, const QString& icon) override {
      told << name + "|" + icon;
    }
  } probe;
  KAVNewPayPopSelectView pop(QRect(0, 0, 275, 176));
  pop.setDelegate(&probe);
  pop.initWithData();
  pop.show();
  testsupport::processEvents();
  QStringList names;
  // The names read from the visible cells must equal payTypes() in the same order.
  for (const platform::IndexPath& p : pop.mTableView->visibleRows())
    names << static_cast<KAVNewPayPopTableViewCell*>(pop.mTableView->cellForRow(p))
                 ->nameLabel->text();
  EXPECT_EQ(names, KAVNewPayViewController::payTypes());
  // Row {0, 2} is the third row of section 0; tapping it must report "易宝支付" with its icon.
  QTest::mouseClick(pop.mTableView->viewport(), Qt::LeftButton, {},
                    pop.mTableView->rectForRow({0, 2}).center());
  EXPECT_EQ(probe.told, QStringList{U("易宝支付|pop_pay_yee_icon")});
}

// Code 200 with numbers fills the line and the bonus values. An empty bonus keeps the defaults 10
// and 50000. Any other code shows "数据错误！" and toasts the message. A body that is not a JSON object
// shows the same line and toasts "系统错误". The text "200" counts as code 200, but "200abc" does not.
TEST_F(PayScreen, BonusLineFromTheService) {
  struct Case {
    const char* name;
    const char* body;  // nullptr: the stand-in's own answer
    const char* line;
    const char* toast;
    const char* bonus;
    const char* limit;
  } cases[] = {
      {"stand-in", nullptr, "1. 每充值1元额外奖励10金豆,每天最多可奖励50000金豆!", nullptr, "10",
       "50000"},
      {"celebration", R"({"code":200,"amountAdditional":100,"amountAdditionalLimit":30000})",
       "1. 庆祝iOS版本发布,每充值1元额外奖励100金豆,每天最多可奖励30000金豆!", nullptr, "100",
       "30000"},
      {"empty bonus", R"({"code":200,"amountAdditional":"","amountAdditionalLimit":7})",
       "1. 每充值1元额外奖励10金豆,每天最多可奖励50000金豆!", nullptr, "10", "50000"},
      {"refused", R"({"code":701,"message":"请求参数错误"})", "数据错误！", "请求参数错误", "10",
       "50000"},
      {"not JSON", "<html>502</html>", "数据错误！", "系统错误", "10", "50000"},
      {"an array", "[1,2,3]", "数据错误！", "系统错误", "10", "50000"},
      // A code sent as decimal text is that code; a text that is no integer is no code.
      {"code as text", R"({"code":"200","amountAdditional":100,"amountAdditionalLimit":"30000"})",
       "1. 庆祝iOS版本发布,每充值1元额外奖励100金豆,每天最多可奖励30000金豆!", nullptr, "100",
       "30000"},
      {"code text that is no integer", R"({"code":"200abc"})", "数据错误！", "系统错误", "10",
       "50000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears any fault an earlier case left unused; cases without a body then get the service's
    // usual answer.
    standin->control("clear-faults");
    if (c.body) answer(1033, c.body);
    messages().clear();
    KAVNewPayViewController* pay = openPayScreen();
    ASSERT_NE(pay, nullptr);
    // The answer arrives later, so the test waits until the line has text before comparing.
    ASSERT_TRUE(testsupport::runUntil([&] { return !pay->youhuiOneLabel()->text().isEmpty(); }));
    EXPECT_EQ(pay->youhuiOneLabel()->text(), U(c.line));
    if (c.toast) {
      // contains is used, so other toasts shown during opening do not fail the case.
      EXPECT_TRUE(messages().toastTexts().contains(U(c.toast)));
    }
    EXPECT_EQ(pay->amountAdditionalString(), c.bonus);
    EXPECT_EQ(pay->amountAdditionalLimitString(), c.limit);
    root->dismissViewController(false);
    testsupport::processEvents();
  }
}

// tipsType 2 shows the next level's amount and currVipLevel plus one, so 5000 and level 3 give
// "...升级到VIP4". tipsType 1 shows currVipChargeAmt for keeping the level. A non-200 code, type 0 or
// 3, or data that is not an object hides both the label and the image.
TEST_F(PayScreen, VipHintFromTheService) {
  struct Case {
    const char* name;
    const char* body;
    bool shown;
    const char* text;
  } cases[] = {
      {"next level",
       R"({"code":200,"data":{"tipsType":2,"nextVipChargeAmt":5000,"currVipLevel":3}})", true,
       "再充值5000金豆,即可升级到VIP4"},
      {"keep level", R"({"code":200,"data":{"tipsType":1,"currVipChargeAmt":20000}})", true,
       "再充值20000金豆,就可以保级"},
      {"code as text", R"({"code":"200","data":{"tipsType":2,"nextVipChargeAmt":5000,"currVipLevel":3}})",
       true, "再充值5000金豆,即可升级到VIP4"},
      {"refused", R"({"code":701,"data":{"tipsType":2,"nextVipChargeAmt":5000,"currVipLevel":3}})",
       false, ""},
      {"no hint", R"({"code":200,"data":{"tipsType":0}})", false, ""},
      {"unknown type keeps the nib", R"({"code":200,"data":{"tipsType":3}})", false, ""},
      {"data not an object", R"({"code":200,"data":"x"})", false, ""},
      {"huge", nullptr, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin->control("clear-faults");
    QString body =
        c.body ? QString(c.body) : "{\"code\":200,\"message\":\"" + QString(2'000'000, 'x') + "\"}";
    answer(2117, body);
    KAVNewPayViewController* pay = openPayScreen();
    ASSERT_NE(pay, nullptr);
    // A fixed 50 turns are used instead of runUntil, because the hidden cases have no change to
    // wait for.
    testsupport::processEvents(50);
    EXPECT_EQ(pay->vipLabel()->isVisible(), c.shown);
    EXPECT_EQ(pay->vipImageView()->isVisible(), c.shown);
    if (c.shown) {
      EXPECT_EQ(pay->vipLabel()->text(), U(c.text));
    }
    root->dismissViewController(false);
    testsupport::processEvents();
  }
}

TEST_F(PayScreen, BackButtonDismisses) {
  KAVNewPayViewController* pay = openPayScreen();
  ASSERT_NE(pay, nullptr);
  // The back button is found by its objectName "kav_main_back"; tapping it must dismiss the
  // presented screen.
  click(presentedNav()->findChild<QPushButton*>("kav_main_back"));
  EXPECT_TRUE(waitDismissed());
}

}  // namespace
