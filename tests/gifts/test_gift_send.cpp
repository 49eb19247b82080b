// Sending from the gift panel as one decision table against the stand-in: every refusal, every
// store use, the exact request bodies of 1006, 2190 and 1102, and the balance and notifications
// after each reply.
#include <gtest/gtest.h>

#include "GiftPanelFixture.h"
#include "core/model/MyTimerTool.h"
#include "gifts/Notifications.h"
#include "support/ManualClock.h"

namespace {

using namespace giftstest;
using coretest::NotificationRecorder;

// Counts pushToPay calls, so a test can check that the recharge button reaches the delegate.
class PayProbe : public GiftShowPayControllerDelegate {
 public:
  void pushToPay() override { ++pays; }
  int pays = 0;
};

class GiftSend : public PanelSuite {
 protected:
  // Matches id and kind together, because the store lists 701 both as a treasure and as stuff. It
  // returns nullptr when nothing matches, which the tests use to check that an entry has left the
  // store.
  GiftInfoPtr storeItem(GiftInfo::StoreKind kind, int id) {
    for (const auto& g : *panel->tabList(5))
      if (g->id == id && g->storeKind() == kind) return g;
    return nullptr;
  }
  // Chooses a gift on a tab (quick mode off) and presses send.
  void sendFrom(int tab, const GiftInfoPtr& gift) {
    // On failure these ASSERTs end only this helper, since gtest returns from the void function;
    // the calling test goes on.
    panel->setButtonSelectedAtIndex(tab);
    ASSERT_EQ(panel->currentIndex(), tab);
    ASSERT_TRUE(gift);
    // A null cell is enough to choose the gift.
    panel->didGiftCellSelectWithGiftInfo(nullptr, gift);
    panel->btnSend->click();
  }
  // Collects alert texts in order from the recorded messages; titles are checked separately.
  QStringList alerts() {
    QStringList out;
    for (const auto& e : state->messages.eventsOf(RecordingUserMessages::Kind::Alert))
      out.append(e.text);
    return out;
  }
  // Moved by hand in the tests that wait on the alert flag and the time prompt.
  testsupport::ManualClock clock;
};

TEST_F(GiftSend, RefusalsSendNothing) {
  // One row per case: the tab and gift, the viewer's wealth level and VIP text, and the expected
  // alert.
  const struct Row {
    const char* name;
    int tab;
    int giftId;  // 0: none chosen
    int rich;
    const char* vip;
    QString alert;  // "" : the send goes out
  } rows[] = {
      {"nothing chosen", 0, 0, 5, "2", U("请点击礼物选中后，再赠送.")},
      {"castle below 龙王", 4, 1524, 27, "9", U("您的财富等级需要达到龙王,才可以使用本礼物哦。")},
      {"castle at 龙王", 4, 1524, 28, "0", ""},
      {"cat below 仙君", 1, 1612, 26, "9", U("您的财富等级需要达到仙君,才可以使用本礼物哦。")},
      {"ingot below 仙君", 1, 1613, 3, "9", U("您的财富等级需要达到仙君,才可以使用本礼物哦。")},
      {"bouquet at VIP4", 3, 1520, 30, "4", U("您的VIP等级达到VIP5，才可以使用本礼物哦.")},
      {"bouquet at VIP5", 3, 1520, 30, "5", ""},
      {"true love at VIP5", 3, 1521, 30, "5", U("您的VIP等级达到VIP6，才可以使用本礼物哦.")},
      {"chocolate at VIP1", 3, 1502, 30, "1", U("您的VIP等级达到VIP2，才可以使用本礼物哦.")},
      {"ring below its wealth", 3, 1401, 7, "9", U("您的财富等级需要达到衙役,才能使用该礼物哦。")},
      {"diamond below its VIP", 3, 1402, 30, "2", U("您的VIP等级需要达到VIP3,才能使用该礼物哦。")},
      {"diamond at its VIP", 3, 1402, 0, "3", ""},
  };
  // The rows set these thresholds. The castle fails at wealth 27 and passes at 28 even with VIP 0.
  // 1612 fails at wealth 26 and 1613 at 3. 1520 needs VIP5, 1521 VIP6 and 1502 VIP2. 1401 and 1402
  // use their own wording, and 1402 passes at VIP3 with wealth 0.
  makePanel();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Cleared on each row, so alerts() holds only that row's alerts.
    state->messages.clear();
    // setRoom sets the viewer's levels for the row.
    setRoom(row.rich, row.vip);
    const int before = count(1006);
    if (row.giftId) {
      sendFrom(row.tab, find(row.tab, row.giftId));
    } else {
      // Switching quick mode on and back off drops the choice and leaves the send button in use.
      panel->onClcikQuickMode();
      panel->onClcikQuickMode();  // forgets the choice
      panel->btnSend->click();
    }
    // A passing row waits for one more send carrying its gift id. A refused row lets events run
    // and checks that the count did not move.
    if (row.alert.isEmpty()) {
      waitFor(1006, before + 1);
      EXPECT_EQ(lastData(1006).value("giftId"), QVariant(row.giftId));
    } else {
      testsupport::processEvents(50);
      EXPECT_EQ(alerts(), QStringList{row.alert});
      EXPECT_EQ(state->messages.alertTitles(), QStringList{U("提示")});
      EXPECT_EQ(count(1006), before);
    }
  }
}

TEST_F(GiftSend, LimitsOutsideTheTitleTableAndTheComputerOnlyGift) {
  makePanel();
  // Three copies of the lollipop are sent: one with wealth limit 40, one with id 15009, and one
  // with both limits at -1. Only the last goes out, so one send is awaited, and the two alerts
  // come in that order.
  auto beyond = std::make_shared<GiftInfo>(*find(0, 1008));
  beyond->richLimit = 40;
  sendFrom(0, beyond);
  auto pcOnly = std::make_shared<GiftInfo>(*find(0, 1008));
  pcOnly->id = 15009;
  sendFrom(0, pcOnly);
  // A limit of -1 (a store entry without "richLevel") refuses nothing.
  auto noLimit = std::make_shared<GiftInfo>(*find(0, 1008));
  noLimit->richLimit = -1;
  noLimit->vipLimit = -1;
  sendFrom(0, noLimit);
  waitFor(1006, 1);
  EXPECT_EQ(alerts(), (QStringList{U("您的财富等级不足,还不能使用该礼物哦。"),
                                   U("本道具当前只支持在电脑版使用,欢迎移步kavuno.com体验~")}));
}

TEST_F(GiftSend, GuestIsAskedToLogIn) {
  makePanel(false);
  // The guest chooses a gift and calls sendGift directly: the login alert shows and nothing is
  // sent.
  panel->didGiftCellSelectWithGiftInfo(nullptr, find(0, 1008));
  panel->sendGift();
  testsupport::processEvents(50);
  EXPECT_EQ(alerts(), QStringList{U("此功能需要您登录后才能使用")});
  EXPECT_EQ(count(1006), 0);
}

TEST_F(GiftSend, SendBodyBalanceAndNotifications) {
  makePanel();
  // Records the three gift notifications in order; the extra observer keeps the userInfo of the
  // sent-gift post.
  NotificationRecorder posts({GiftNotifications::kUpdateFreeGift, GiftNotifications::kHaveSendGift,
                              GiftNotifications::kLongPressChangeBeanAmount});
  QVariantMap userInfo;
  platform::NotificationCenter::defaultCenter().addObserver(
      &posts, GiftNotifications::kHaveSendGift,
      [&](const platform::Notification& n) { userInfo = n.userInfo; });
  // Row 1 gives 5 pieces, and the inserted user becomes the receiver.
  panel->onClickGiftNum();
  panel->countList()->tapRow(1);  // 5
  panel->insertUser({10003, U("新来的")});
  sendFrom(0, find(0, 1110));
  waitFor(1006, 1);
  const QVariantMap body = lastData(1006);
  const QVariantMap expected{{"giftId", 1110},  {"uid", 10001},     {"receiveUid", 10003},
                             {"roomId", "123"}, {"type", 1},        {"fromType", "1214"},
                             {"giftNum", 5},    {"giftLevel", 1},   {"isConsumeStorage", 0},
                             {"isLianSong", 0}, {"lianSongTime", 0}};
  // The key sets must match exactly. Values are compared as strings, so "123" and 123 both pass.
  EXPECT_EQ(body.keys(), expected.keys());
  for (auto it = expected.begin(); it != expected.end(); ++it)
    EXPECT_EQ(body.value(it.key()).toString(), it.value().toString()) << it.key().toStdString();
  // 8795 is 5 below 8800, and the new balance reaches the shared user info too.
  EXPECT_EQ(panel->lblMyGoldBean->text(), "8795");
  EXPECT_EQ(GlobalData::sharedInstance()->getUserInfo().value("beanNum").toInt(), 8795);
  EXPECT_EQ(posts.names(), QStringList{GiftNotifications::kHaveSendGift});
  // The sent-gift post carries the gift as its object and the count in its userInfo.
  EXPECT_EQ(posts.posts[0].second.value<GiftInfoPtr>()->id, 1110);
  EXPECT_EQ(userInfo.value("selectGiftNum"), QVariant(5));
  EXPECT_EQ(panel->selectGiftInfo()->id, 1110);  // stays chosen

  // The free gift: "isConsumeStorage" 1, the free-gift refresh first.
  posts.posts.clear();
  // The list is opened again and row 0, one piece, is chosen.
  panel->countList();
  panel->onClickGiftNum();
  panel->countList()->tapRow(0);
  sendFrom(0, find(0, 1921));
  waitFor(1006, 2);
  EXPECT_EQ(lastData(1006).value("isConsumeStorage"), QVariant(1));
  // The free-gift refresh is posted before the sent-gift post, and the balance does not change.
  EXPECT_EQ(posts.names(),
            (QStringList{GiftNotifications::kUpdateFreeGift, GiftNotifications::kHaveSendGift}));
  EXPECT_EQ(panel->lblMyGoldBean->text(), "8795");
}

TEST_F(GiftSend, ComboSendsGoToTheHostWithoutChecks) {
  makePanel();
  NotificationRecorder posts({GiftNotifications::kUpdateFreeGift, GiftNotifications::kHaveSendGift,
                              GiftNotifications::kLongPressChangeBeanAmount});
  // A receiver is inserted to show that the combo sends below ignore it.
  panel->insertUser({10003, U("新来的")});
  GiftInfo blank;  // the free-gift button's blank record
  blank.isFreeGiftBlank = true;
  blank.id = 0;
  // The blank free-gift record sends 1921 from storage to the host, 10002, not to 10003.
  panel->singleTapSendGiftSelectGiftNumber(blank, 2);
  waitFor(1006, 1);
  EXPECT_EQ(lastData(1006).value("giftId"), QVariant(1921));
  EXPECT_EQ(lastData(1006).value("receiveUid"), QVariant(10002));
  EXPECT_EQ(lastData(1006).value("isConsumeStorage"), QVariant(1));
  EXPECT_EQ(blank.id, 0);  // the record itself is not rewritten

  // The copies are taken before any combo send; the castle passes here with no level check.
  GiftInfo castle = *find(4, 1524);  // no level check on this path
  GiftInfo rose = *find(0, 1110);
  // A 1.5 press gives isLianSong 1 and lianSongTime 3. The last post carries the new balance,
  // 8799, as text.
  panel->longPressSendGiftSelectGiftNumberPressTime(rose, 1, 1.5);
  waitFor(1006, 2);
  EXPECT_EQ(lastData(1006).value("isLianSong"), QVariant(1));
  EXPECT_EQ(lastData(1006).value("lianSongTime"), QVariant(3));
  EXPECT_EQ(posts.posts.last().first, GiftNotifications::kLongPressChangeBeanAmount);
  EXPECT_EQ(posts.posts.last().second.toString(), "8799");

  // A held send over the balance: the low-balance alert, the combo stopped, and further ticks
  // send nothing while it shows.
  int stops = 0;
  // Counts the calls of the block that stops the combo.
  panel->giftLongPressBlock = [&] { ++stops; };
  // The request still goes out as the third one; its reply brings the recharge alert and one stop.
  panel->longPressSendGiftSelectGiftNumberPressTime(castle, 1, 2.0);
  waitFor(1006, 3);
  EXPECT_EQ(state->messages.alertTitles().last(), U("充值提示"));
  EXPECT_EQ(stops, 1);
  // A further tick while the alert shows sends nothing, and the count stays 3 after events run.
  panel->longPressSendGiftSelectGiftNumberPressTime(castle, 1, 2.5);
  testsupport::processEvents(100);
  EXPECT_EQ(count(1006), 3);
}

TEST_F(GiftSend, LowBalanceAlertOnceAndOnlyForItsCodes) {
  makePanel();
  PayProbe pay;
  panel->giftShowPayControllerDelegate = &pay;
  // The first sendFrom chooses the castle, which the default room's levels refuse. setRoom(30,
  // "9") then lets the two clicks send.
  sendFrom(4, find(4, 1524));  // level rules would stop it: use a viewer who passes them
  setRoom(30, "9");
  state->messages.clear();
  panel->btnSend->click();
  waitFor(1006, 1);
  panel->btnSend->click();
  waitFor(1006, 2);
  // Two low-balance replies give one recharge alert, and the balance stays at 8800.
  EXPECT_EQ(state->messages.alertTitles(), QStringList{U("充值提示")});
  EXPECT_EQ(alerts(), QStringList{U("你的余额不足,是否现在充值?")});
  EXPECT_EQ(panel->lblMyGoldBean->text(), "8800");
  // Button 1 of alert 0 calls pushToPay once.
  state->messages.tapAlertButton(0, 1);  // 马上充值
  EXPECT_EQ(pay.pays, 1);
  // The alert flag stays set until the clock moves 1000 forward.
  EXPECT_TRUE(panel->isShowAlert());
  clock.advance(1000);
  EXPECT_FALSE(panel->isShowAlert());

  // Any other failure shows the server's message, never the recharge alert.
  state->messages.clear();
  // The next send fails once with code 10433: its message shows as a toast and no alert appears.
  standin->fault({{"acid", 1006}, {"code", 10433}, {"message", U("道具数量不足")}, {"times", 1}});
  sendFrom(0, find(0, 1008));
  waitFor(1006, 3);
  EXPECT_EQ(state->messages.toastTexts(), QStringList{U("道具数量不足")});
  EXPECT_TRUE(state->messages.alertTitles().isEmpty());
}

TEST_F(GiftSend, StoreUseByKind) {
  makePanel();
  using K = GiftInfo::StoreKind;
  // Refusals of the store tab.
  sendFrom(5, storeItem(K::Package, 9003));
  sendFrom(5, storeItem(K::Stuff, 4001));
  sendFrom(5, storeItem(K::Stuff, 5001));
  testsupport::processEvents(50);
  EXPECT_EQ(alerts(), (QStringList{U("本道具当前只支持在电脑版使用,欢迎移步 www.kavuno.com体验~"),
                                   U("请在玩家列表选择操作对象盖章，使用后道具自动扣除。"),
                                   U("请在聊天框区域点击飞屏按钮，使用后道具自动扣除。")}));
  EXPECT_EQ(count(1006), 0);

  // The stuff item that shares its number with the treasure box: the item is lowered, the box
  // is left alone.
  const int stores = count(1101);
  // Stuff 701 goes out from storage as one piece and its count falls to 4. The treasure with the
  // same id stays at 1, and no store request follows because no count reached 0.
  sendFrom(5, storeItem(K::Stuff, 701));
  waitFor(1006, 1);
  EXPECT_EQ(lastData(1006).value("isConsumeStorage"), QVariant(1));
  EXPECT_EQ(lastData(1006).value("giftNum"), QVariant(1));
  EXPECT_EQ(storeItem(K::Stuff, 701)->storeNum, 4);
  EXPECT_EQ(storeItem(K::Treasure, 701)->storeNum, 1);
  EXPECT_EQ(count(1101), stores);                   // nothing reached 0
  EXPECT_EQ(panel->lblMyGoldBean->text(), "8800");  // a store send leaves the balance

  // Another item of kind 4 is sent like a gift; all 5 of 5 pieces: the store is asked again.
  standin->control(
      "gift-store",
      {{"uid", 10001},
       {"stuff", QVariantList{QVariantMap{
                     {"stuffSn", 4002}, {"name", "seal2"}, {"stuffNums", 5}, {"useType", 4}}}}});
  panel->getGiftStore();
  waitFor(1101, stores + 1);
  panel->onClickGiftNum();
  // Sending 5 of 5 pieces brings the count to 0, so the store is asked again and comes back
  // without 4002.
  panel->countList()->tapRow(1);
  sendFrom(5, storeItem(K::Stuff, 4002));
  waitFor(1006, 2);
  EXPECT_EQ(lastData(1006).value("giftNum"), QVariant(5));
  waitFor(1101, stores + 2);
  EXPECT_FALSE(storeItem(K::Stuff, 4002));  // the service no longer lists it
}

TEST_F(GiftSend, StoreSendOfATimedItemShowsTheTimePrompt) {
  makePanel();
  // Sending the timed item leaves a count of 1 and shows the time prompt at offset 0.
  sendFrom(5, storeItem(GiftInfo::StoreKind::Stuff, 8001));
  waitFor(1006, 1);
  EXPECT_EQ(storeItem(GiftInfo::StoreKind::Stuff, 8001)->storeNum, 1);
  EXPECT_EQ(panel->bottomContraint(), 0);
  clock.advance(1000);
  // One second into ten minutes the label reads 09:59. After 600 more seconds the prompt is moved
  // out by its own height.
  EXPECT_EQ(panel->timeLabel->text(), "09:59");
  clock.advance(600 * 1000);
  EXPECT_EQ(panel->bottomContraint(), -GiftPanel::kTimePromptHeight);
}

TEST_F(GiftSend, TreasureBoxIsOpened) {
  makePanel();
  const int stores = count(1101);
  // Opening the box sends exactly these four fields and asks for the store again.
  sendFrom(5, storeItem(GiftInfo::StoreKind::Treasure, 701));
  waitFor(2190, 1);
  const QVariantMap body = lastData(2190);
  EXPECT_EQ(body,
            (QVariantMap{{"userId", 10001}, {"id", 701}, {"roomId", "123"}, {"fromType", "1214"}}));
  waitFor(1101, stores + 1);
  // One toast with its picture per prize, on the panel.
  QStringList shown;
  // Each prize shows as its own label on the panel; the texts are sorted because their order is
  // not checked.
  for (QLabel* label : panel->findChildren<QLabel*>())
    if (label->text().startsWith(U("您获得了"))) shown.append(label->text());
  shown.sort();
  EXPECT_EQ(shown, (QStringList{U("您获得了1辆宝马"), U("您获得了5个玫瑰")}));
  testsupport::processEvents(300);
  // Writes a picture of the toasts to gifts/treasure_toasts.png.
  testsupport::renderToPng(host, "gifts/treasure_toasts.png");
  EXPECT_EQ(count(1006), 0);
  // Opening it again: the service's message.
  state->messages.clear();
  // Opening the same id a second time gets the service's refusal as a toast.
  panel->openTreasureWithId(701);
  waitFor(2190, 2);
  EXPECT_EQ(state->messages.toastTexts(), QStringList{U("宝箱不存在")});
}

TEST_F(GiftSend, PackagePopUpAndClaim) {
  makePanel();
  // Choosing package 9001 opens its view with five entries.
  sendFrom(5, storeItem(GiftInfo::StoreKind::Package, 9001));
  ASSERT_TRUE(panel->giftPackageView());
  ASSERT_TRUE(panel->giftPackageView()->giftList());
  EXPECT_EQ(panel->giftPackageView()->giftList()->size(), 5);
  // Wealth 5 is below 地主: a toast and no request.
  panel->giftPackageView()->btnGet->click();
  EXPECT_EQ(state->messages.centerToastTexts(),
            QStringList{U("您当前等级未达到地主, 请升级后领取。")});
  EXPECT_EQ(count(1102), 0);
  // At wealth 7 the claim goes out with both ids as strings. The reply sets the balance to 9800 in
  // the label and the shared info, and the reloaded store no longer has the package or the box.
  coretest::signInViewer(10001, {{"richLevel", 7}});
  panel->giftPackageView()->btnGet->click();
  waitFor(1102, 1);
  EXPECT_EQ(lastData(1102), (QVariantMap{{"userId", "10001"}, {"pkgId", "9001"}}));
  EXPECT_EQ(panel->lblMyGoldBean->text(), "9800");
  EXPECT_EQ(GlobalData::sharedInstance()->getUserInfo().value("beanNum").toInt(), 9800);
  EXPECT_FALSE(storeItem(GiftInfo::StoreKind::Package, 9001));
  EXPECT_FALSE(storeItem(GiftInfo::StoreKind::Treasure, 701));  // this reply has no treasures
  // No loading indicator is left showing.
  EXPECT_EQ(state->messages.visibleLoadingCount(), 0);
}

}  // namespace
