// The family shop against the stand-in: the goods, balances and next-level good of one 2149
// reply with the three badges drawn locally; the purchase checks in their order; a confirmed
// purchase buys one piece, reloads the list, keeps the record's beans and, for a badge, makes
// the home ask for the viewer's family state again; failures and malformed replies.
#include <gtest/gtest.h>

#include "FamilyTestSupport.h"
#include "family/FamilyShopController.h"
#include "family/Notifications.h"

using namespace familytest;

namespace {

const QVariantMap kMember{{"hasFamily", 1}, {"familyId", 301}, {"isFamilyGuest", 0},
                          {"isEmcee", 0}, {"userBadgeType", 1}, {"guest", QVariantList()}};

QVariantMap guestOf(int familyId) {
  return {{"hasFamily", 0}, {"isEmcee", 0},
          {"guest", QVariantList{QVariant(QVariantList{familyId, 1})}}};
}

class FamilyShop : public FamilySuite {
 protected:
  // Viewer 10001 with the record given opens 301's home, then its shop.
  FamilyShopController* openShop(const QVariantMap& record, KAVFamilyHomeViewController** home = nullptr) {
    setMembership(10001, record);
    signInViewer();
    KAVFamilyHomeViewController* h = openLoaded(301);
    if (!h) return nullptr;
    if (home) *home = h;
    click(h->shopButton());
    auto* shop = qobject_cast<FamilyShopController*>(state->nav->topViewController());
    if (shop) EXPECT_TRUE(waitForReply(standin, shop, 2149, 1));
    return shop;
  }
};

TEST_F(FamilyShop, OneReplyFillsBalancesNextLevelAndTheGoodsWithDrawnBadges) {
  FamilyShopController* shop = openShop(kMember);
  ASSERT_NE(shop, nullptr);
  const QVariantMap sent = Standin::dataOf(standin->requests(2149)[0]);
  EXPECT_EQ(sent.value("uid").toLongLong(), 10001);
  EXPECT_EQ(sent.value("familyId").toLongLong(), 301);
  EXPECT_EQ(shop->myWalletLabel()->text(), U("剩余：贡献1200，金豆8800"));
  EXPECT_EQ(shop->familyLevelLabel()->text(), U("   家族升至6级即可购买"));
  EXPECT_EQ(shop->nextLevelGoodNameLabel()->text(), U("家族王冠"));
  EXPECT_FALSE(shop->nextPicture().shopBadgeLabel->isVisibleTo(shop));
  EXPECT_EQ(GlobalData::sharedInstance()->getUserInfo().value("beanNum").toInt(), 8800);

  ASSERT_EQ(shop->tableView()->rowCount(), 6);
  const char* kinds[] = {"1", "2", "3"};
  for (int row = 0; row < 3; ++row) {
    FamilyShopCell* cell = shop->cellAt(row);
    EXPECT_EQ(FamilyRules::text(cell->familyShopGiftModel().giftImageUrl), kinds[row]);
    EXPECT_TRUE(cell->picture.shopBadgeLabel->isVisibleTo(cell));
    EXPECT_EQ(cell->picture.shopBadgeLabel->text(), U("星河"));
    EXPECT_FALSE(cell->picture.shopBadgeImageView->image().isNull());
  }
  FamilyShopCell* horn = shop->cellAt(3);
  EXPECT_FALSE(horn->picture.shopBadgeLabel->isVisibleTo(horn));
  EXPECT_TRUE(horn->picture.shopImageView->imageURL().toString().endsWith("/static/family/1101.png"));
  EXPECT_EQ(horn->shopName->text(), U("家族喇叭"));
  EXPECT_EQ(horn->shopPrice->text(), U("单价:贡献50,金豆20"));
  EXPECT_EQ(horn->shopNumber->text(), U("今日限购:0/5"));
  EXPECT_EQ(shop->cellAt(4)->shopNumber->text(), QString());  // no daily limit
  testsupport::runUntil([&] { return !horn->picture.shopImageView->image().isNull(); }, 3000);
  testsupport::processEvents(200);
  testsupport::renderToPng(state->window.get(), "family/shop.png");
}

TEST_F(FamilyShop, PurchaseChecksInTheirOrder) {
  const struct {
    const char* name;
    QVariantMap record;
    int row;
    QVariantMap wallet;    // points, beans
    QVariantMap limit;     // giftSn, bought, limit
    const char* refusal;  // nullptr: the confirmation opens
  } cases[] = {
      {"member, badge", kMember, 0, {}, {}, nullptr},
      {"guest of this family, good", guestOf(301), 3, {}, {}, nullptr},
      {"guest of this family, badge", guestOf(301), 0, {}, {}, "只有本家族成员可以购买本家族徽章"},
      {"guest of another family", guestOf(302), 3, {}, {}, "亲,本小店只对本家族成员开放哦~"},
      {"VIP of another family",
       {{"hasFamily", 1}, {"familyId", 302}, {"isFamilyGuest", 1}, {"isEmcee", 0}},
       3, {}, {}, "亲,本小店只对本家族成员开放哦~"},
      {"no family at all", {{"hasFamily", 0}, {"isEmcee", 0}}, 4, {}, {},
       "亲,本小店只对本家族成员开放哦~"},
      {"daily limit reached", kMember, 3, {}, {{"giftSn", 1101}, {"bought", 5}}, "剩余购买数量不足"},
      {"no limit", kMember, 4, {}, {{"giftSn", 1102}, {"bought", 99}}, nullptr},
      {"points exactly enough", kMember, 3, {{"points", 50}, {"beans", 20}}, {}, nullptr},
      {"points short", kMember, 3, {{"points", 49}, {"beans", 800}}, {}, "当前贡献点不足"},
      {"beans short", kMember, 3, {{"points", 800}, {"beans", 19}}, {}, "当前金豆不足"},
      {"limit before points", kMember, 3, {{"points", 0}, {"beans", 0}},
       {{"giftSn", 1101}, {"bought", 5}}, "剩余购买数量不足"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    if (!c.wallet.isEmpty()) {
      QVariantMap w = c.wallet;
      w.insert("uid", 10001);
      standin->control("family-wallet", w);
    }
    if (!c.limit.isEmpty()) {
      QVariantMap l = c.limit;
      l.insert("uid", 10001);
      standin->control("family-shop", l);
    }
    FamilyShopController* shop = openShop(c.record);
    ASSERT_NE(shop, nullptr);
    ASSERT_GT(shop->tableView()->rowCount(), c.row);
    click(shop->cellAt(c.row)->buyBtn);
    testsupport::processEvents();
    if (c.refusal) {
      EXPECT_EQ(state->messages.toastTexts(), QStringList{QString::fromUtf8(c.refusal)});
      EXPECT_EQ(shop->customAlertView(), nullptr);
    } else {
      EXPECT_TRUE(state->messages.toastTexts().isEmpty()) << state->messages.toastTexts().join("|").toStdString();
      ASSERT_NE(shop->buyAlertView(), nullptr);
      EXPECT_EQ(shop->buyAlertView()->shopNameLabel->text(),
                shop->cellAt(c.row)->shopName->text());
    }
    testsupport::processEvents(50);
    EXPECT_TRUE(standin->requests(2150).isEmpty());  // the checks alone never buy
  }
}

TEST_F(FamilyShop, BuyingABadgeSpendsOnceReloadsAndTellsTheHome) {
  KAVFamilyHomeViewController* home = nullptr;
  FamilyShopController* shop = openShop(kMember, &home);
  ASSERT_NE(shop, nullptr);
  NotificationRecorder posts({FamilyNotifications::kNotificationBuyBadge});
  const int statesBefore = int(standin->requests(2142).size());

  // Cancelling sends nothing and keeps the list.
  click(shop->cellAt(1)->buyBtn);
  ASSERT_NE(shop->buyAlertView(), nullptr);
  EXPECT_TRUE(shop->buyAlertView()->alertLabel->text().contains(U("确认")));
  testsupport::renderToPng(state->window.get(), "family/shop_confirm.png");
  click(shop->buyAlertView()->closeBtn);
  testsupport::processEvents(50);
  EXPECT_EQ(shop->customAlertView(), nullptr);
  EXPECT_TRUE(standin->requests(2150).isEmpty());
  EXPECT_EQ(shop->tableView()->rowCount(), 6);

  // The ordinary badge, confirmed; a second try while the purchase is on its way buys nothing.
  standin->fault({{"acid", 2150}, {"delay", 0.5}, {"times", 1}});
  click(shop->cellAt(0)->buyBtn);
  ASSERT_NE(shop->buyAlertView(), nullptr);
  click(shop->buyAlertView()->buyBtn);
  testsupport::processEvents();
  click(shop->cellAt(0)->buyBtn);
  EXPECT_EQ(shop->buyAlertView(), nullptr);
  ASSERT_TRUE(waitForReply(standin, shop, 2149, 2));
  ASSERT_EQ(standin->requests(2150).size(), 1);
  const QVariantMap sent = Standin::dataOf(standin->requests(2150)[0]);
  EXPECT_EQ(sent.value("giftSn").toInt(), 1);
  EXPECT_EQ(sent.value("giftNum").toInt(), 1);
  EXPECT_EQ(sent.value("familyId").toInt(), 301);
  EXPECT_TRUE(state->messages.toastTexts().contains(U("购买成功")));
  ASSERT_EQ(posts.posts.size(), 1);
  EXPECT_EQ(posts.posts[0].second.toString(), "1");
  ASSERT_TRUE(waitFor([&] { return int(standin->requests(2142).size()) == statesBefore + 1; }));

  // The list follows the server: balances, the bought count and the record's beans.
  EXPECT_EQ(shop->myWalletLabel()->text(), U("剩余：贡献1100，金豆8800"));
  EXPECT_EQ(shop->cellAt(0)->shopNumber->text(), U("今日限购:1/1"));
  click(shop->cellAt(3)->buyBtn);
  click(shop->buyAlertView()->buyBtn);
  ASSERT_TRUE(waitForReply(standin, shop, 2149, 3));
  EXPECT_EQ(GlobalData::sharedInstance()->getUserInfo().value("beanNum").toInt(), 8780);
  EXPECT_EQ(posts.posts.size(), 1);  // not a badge
  (void)home;
}

// The confirmation answers the keys: Esc is its close button (nothing bought), Enter and Space
// its buy button.
TEST_F(FamilyShop, KeysOnTheConfirmation) {
  FamilyShopController* shop = openShop(kMember);
  ASSERT_NE(shop, nullptr);
  const struct {
    const char* name;
    Qt::Key key;
    int row;
    int bought;  // purchases sent so far
  } cases[] = {{"Esc", Qt::Key_Escape, 1, 0},
               {"Enter", Qt::Key_Return, 3, 1},
               {"Space", Qt::Key_Space, 4, 2}};
  int lists = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    click(shop->cellAt(c.row)->buyBtn);
    ASSERT_NE(shop->buyAlertView(), nullptr);
    QPushButton* buy = shop->buyAlertView()->buyBtn;
    ASSERT_TRUE(waitFor([&] { return buy->isVisible(); }));  // grown into place
    QTest::keyClick(state->window.get(), c.key);
    if (c.bought > 0) ASSERT_TRUE(waitForReply(standin, shop, 2149, ++lists));
    EXPECT_EQ(standin->requests(2150).size(), c.bought);
    EXPECT_TRUE(waitFor([&] { return shop->customAlertView() == nullptr; }));
  }
  EXPECT_EQ(Standin::dataOf(standin->requests(2150).last()).value("giftSn").toInt(), 1102);
}

TEST_F(FamilyShop, RefusedPurchaseAndBrokenListsKeepTheShop) {
  FamilyShopController* shop = openShop(kMember);
  ASSERT_NE(shop, nullptr);
  // The server refuses what the local checks let through: its message in an untitled alert.
  standin->fault({{"acid", 2150}, {"times", 1}, {"code", 10163}, {"message", U("剩余购买数量不足")}});
  click(shop->cellAt(3)->buyBtn);
  click(shop->buyAlertView()->buyBtn);
  ASSERT_TRUE(waitForReply(standin, shop, 2150, 1));
  ASSERT_EQ(state->messages.alertTitles(), QStringList{QString()});
  EXPECT_TRUE(alertMessages(state->messages).contains(U("剩余购买数量不足")));
  EXPECT_EQ(standin->requests(2149).size(), 1);

  const struct {
    QVariantMap fault;
    int rows;
  } cases[] = {
      {{{"nonJson", true}}, 6},
      {{{"body", R"({"code":200,"data":"x"})"}}, 6},
      {{{"code", 10160}, {"message", "no"}}, 6},
      {{{"body", R"({"code":200,"data":{"goods":{"a":1},"nextLevelGoods":7,"userPoint":"x"}})"}}, 0},
      {{{"body", R"({"code":200,"data":{"goods":[1,{"giftName":[1]},null]}})"}}, 1},
  };
  int sent = 1;
  for (const auto& c : cases) {
    QVariantMap fault = c.fault;
    fault.insert("acid", 2149);
    fault.insert("times", 1);
    standin->fault(fault);
    shop->getShopgiftData();
    ASSERT_TRUE(waitForReply(standin, shop, 2149, ++sent));
    testsupport::processEvents(20);
    EXPECT_EQ(shop->tableView()->rowCount(), c.rows) << Value::toJson(c.fault).toStdString();
  }
  // The good of the last broken list is a badge by its place, drawn with no word.
  EXPECT_EQ(shop->cellAt(0)->picture.shopBadgeLabel->text(), QString());
}

TEST_F(FamilyShop, LevelNineMovesTheNextLevelPanelAway) {
  for (int level : {8, 9}) {
    restart();
    auto* shop = new FamilyShopController();
    shop->setFamilyId(301);
    shop->setFamilyLevel(level);
    state->nav->pushViewController(shop, false);
    testsupport::processEvents();
    EXPECT_EQ(shop->bottomContraint(), level == 9 ? -86 : 0);
    ASSERT_TRUE(waitForReply(standin, shop, 2149, 1));
  }
}

// A pull-down asks again for the pictures that failed before.
TEST_F(FamilyShop, APullForgetsFailedPictures) {
  FamilyShopController* shop = openShop(kMember);
  ASSERT_NE(shop, nullptr);
  const QUrl failed = rememberAFailedPicture(standin);
  shop->refreshHeader()->beginRefreshing();
  ASSERT_TRUE(waitForReply(standin, shop, 2149, 2));
  EXPECT_FALSE(platform::ImageLoader::shared().isRememberedFailure(failed));
}

}  // namespace
