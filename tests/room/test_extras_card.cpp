// The user card: opening it from the stand-in's card data, the variants, badges and mount, the
// vanity number, replies out of order, and the room's action table behind every card action.

#include "platform/DeviceProfile.h"
#include "room/GiftCatalogueLookup.h"
#include "room/Notifications.h"
#include "test_extras_support.h"

namespace {

using namespace extrastest;

class Card : public ExtrasSuite {
 protected:
  void SetUp() override {
    ExtrasSuite::SetUp();
    RoomExtrasHooks::showGiftPanel() = [this](QWidget*, const UserInfo& u) {
      log << "gift:" + name(u);
    };
    RoomExtrasHooks::mountDetailView() = [this](const QVariantMap& mount, int car,
                                                std::function<void(int)> onButton) {
      log << QString("mountDetail:%1:%2").arg(car).arg(mount.value("name").toString());
      mountButton = onButton;
      auto* w = new QWidget;
      w->resize(313, 336);
      return w;
    };
  }
  void TearDown() override {
    RoomExtrasHooks::showGiftPanel() = nullptr;
    RoomExtrasHooks::mountDetailView() = nullptr;
    ExtrasSuite::TearDown();
  }
  // Opens the card of uid and waits for it to show.
  KAVNamePopView* open(qint64 uid) {
    extras->showPopView("", uid);
    if (!waitFor([&] { return extras->dialogShown(); })) return nullptr;
    return extras->personCardView();
  }
  std::function<void(int)> mountButton;
};

TEST_F(Card, OpensWithTheRepliedData) {
  KAVNamePopView* card = open(30001);
  ASSERT_TRUE(card);
  EXPECT_EQ(sent(2185).value(0).value("userId").toLongLong(), 30001);
  EXPECT_EQ(card->nameLabel->text(), U("星河"));
  EXPECT_EQ(card->idLabel->text(), "123456");
  EXPECT_EQ(card->goodnumMark(), "kav_profile_beautiful_other");
  EXPECT_EQ(card->variant(), KAVNamePopView::Variant::Both);
  EXPECT_FALSE(card->secondPageView()->buttonWithTag(105)->isHidden());
  EXPECT_EQ(state.messages.visibleLoadingCount(), 0);
  // made-up viewer 30001 rides mount 1: the mount picture, no way to the mall.
  EXPECT_FALSE(card->firstPageView()->zuojiImageView->isHidden());
  EXPECT_TRUE(card->firstPageView()->goShoppingBtn->isHidden());
  EXPECT_TRUE(
      card->firstPageView()->mountAddress().endsWith("/hix/images/car_show_mobile/png/1.png"));

  // An unknown user: the toast, no card.
  extras->showPopView("", 5);
  ASSERT_TRUE(waitFor([&] { return state.messages.toastTexts().contains(U("请求数据错误")); }));
  EXPECT_FALSE(extras->dialogShown());
  EXPECT_EQ(state.messages.visibleLoadingCount(), 0);
}

TEST_F(Card, OnlyTheLastAskedUsersReplyFillsTheCard) {
  standin->fault({{"acid", 2185}, {"delay", 0.8}, {"times", 1}});
  extras->showPopView("", 30001);  // answered late
  extras->showPopView("", 30002);
  ASSERT_TRUE(waitFor([&] { return sent(2185).size() == 2 && extras->dialogShown(); }));
  EXPECT_EQ(extras->personCardView()->nameLabel->text(), U("阿紫"));
  testsupport::runUntil([] { return false; }, 1500);  // the late reply arrives and is dropped
  EXPECT_EQ(extras->personCardView()->nameLabel->text(), U("阿紫"));
  EXPECT_EQ(extras->personCardInfo()->userId, 30002);
  EXPECT_EQ(state.messages.visibleLoadingCount(), 0);
}

TEST_F(Card, VariantsFollowTheLastAudienceTapAndTheHonours) {
  auto& center = platform::NotificationCenter::defaultCenter();
  center.post(RoomNotifications::kHiddenGag);
  KAVNamePopView* host = open(20001);
  ASSERT_TRUE(host);
  EXPECT_EQ(host->variant(), KAVNamePopView::Variant::HiddenGag);
  EXPECT_TRUE(host->secondPageView()->buttonWithTag(105)->isHidden());
  EXPECT_TRUE(host->secondPageView()->captionWithTag(106)->isHidden());
  EXPECT_EQ(host->pageCount(), 2);
  // A chat name opened next keeps the host's variant.
  EXPECT_EQ(open(30003)->variant(), KAVNamePopView::Variant::HiddenGag);
  center.post(RoomNotifications::kShowGag);
  EXPECT_EQ(open(30003)->variant(), KAVNamePopView::Variant::Both);
  center.post(RoomNotifications::kHideSecondPages);
  KAVNamePopView* honour = open(30003);
  EXPECT_EQ(honour->variant(), KAVNamePopView::Variant::HonorClick);
  EXPECT_EQ(honour->pageCount(), 1);
  honour->showPage(1);
  EXPECT_EQ(honour->currentPage(), 0);
}

TEST_F(Card, BadgeSlotsVanityNumberAndFolders) {
  struct Case {
    qint64 userId;
    qint64 goodnum;
    QString mark, id;
    int x;  // where the id starts; -1: left of its own place, so that it ends before 公聊
  } cases[] = {
      {30009, 123456, "kav_profile_beautiful_other", "123456", 122},  // right of the mark
      {30009, 12345, "kav_profile_beautiful", "12345", 122},
      {30009, 2147483647, "kav_profile_beautiful_other", "2147483647", 122},
      {30009, 4294967297, "kav_profile_beautiful_other", "4294967297", 122},
      {30009, 0, "", "30009", 165},
      {4294967297, 0, "", "4294967297", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id.toStdString());
    KAVNamePopView card(KAVNamePopView::Variant::Both);
    KAVPersonCardInfo info;
    info.userId = c.userId;
    info.goodnum = c.goodnum;
    card.personalCardLoadData(info);
    EXPECT_EQ(card.goodnumMark(), c.mark);
    EXPECT_EQ(card.idLabel->text(), c.id);
    // The whole id, clear of the mark and of the 公聊 button beside it.
    const QRect id = card.idLabel->geometry();
    EXPECT_GE(id.width(), QFontMetrics(card.idLabel->font()).horizontalAdvance(c.id));
    auto* chat = card.findChild<QPushButton*>("btnSendChat");
    ASSERT_NE(chat, nullptr);
    EXPECT_LT(id.right(), chat->geometry().left());
    if (c.goodnum != 0) {
      EXPECT_GT(id.left(), card.vipLavelLabel->geometry().right());
    }
    if (c.x >= 0) {
      EXPECT_EQ(id.x(), c.x);
    } else {
      EXPECT_LT(id.x(), 165);
      EXPECT_GE(id.x(), card.nameLabel->x());
    }
  }

  // Eleven ids, VIP 3, wealth 25: the VIP badge first, ten slots shown, 130 left out.
  KAVNamePopView card(KAVNamePopView::Variant::Both);
  KAVPersonCardInfo info;
  info.badgeIds = "7,12,130,25,41,52,63,74,85,96,97";
  info.vipLevel = 3;
  info.richLevel = 25;
  QList<int> tags;
  card.setDelegate(nullptr);
  card.personalCardLoadData(info);
  for (QPushButton* slot : card.firstPageView()->badgeSlots()) {
    EXPECT_TRUE(slot->property("hasBadge").toBool());
    tags << slot->property("tag").toInt();
  }
  EXPECT_EQ(tags.first(), 122);
  EXPECT_FALSE(tags.contains(130));
  EXPECT_EQ(card.firstPageView()->badgeSlots()[0]->geometry(), QRect(11, 30, 35, 35));
  EXPECT_EQ(card.firstPageView()->badgeSlots()[9]->geometry(), QRect(11 + 44 * 4, 75, 35, 35));
  // A user with two badges: the rest are placeholders that ignore taps.
  info.badgeIds = "7,12";
  info.vipLevel = 0;
  info.richLevel = 0;
  card.personalCardLoadData(info);
  EXPECT_TRUE(card.firstPageView()->badgeSlots()[1]->isEnabled());
  EXPECT_FALSE(card.firstPageView()->badgeSlots()[2]->isEnabled());
  EXPECT_TRUE(card.firstPageView()->goShoppingBtn->isVisibleTo(&card));

  EXPECT_TRUE(KAVPDetailFirstPageView::badgeFolder(320).endsWith("/png_5s_big/"));
  EXPECT_TRUE(KAVPDetailFirstPageView::badgeFolder(375).endsWith("/png_big/"));
}

// What each index does, signed in and as a guest. "A" is a user of the card (30001).
TEST_F(Card, ActionTable) {
  const UserInfo a = UserInfo::make(30001, U("星河"));
  const UserInfo self = UserInfo::make(10001, U("小鱼儿"));
  const UserInfo zero = UserInfo::make(0, "");
  struct Case {
    int index;
    std::optional<UserInfo> user;
    bool guest;
    QStringList log;
    QString toast;
    bool loginAlert;
  } cases[] = {
      {0, a, false, {"insertUser:30001", "selectTab:0", "publicChat"}, "", false},
      {1, a, false, {"private:30001"}, "", false},
      {2, {}, false, {"selectTab:2"}, "", false},
      {3, {}, false, {"selectTab:3"}, "", false},
      {4, a, false, {"gift:30001"}, "", false},
      {4, self, false, {}, U("不能对自己送礼物"), false},
      {4, zero, true, {"gift:0"}, "", false},
      {6, a, false, {"profile:30001"}, "", false},
      {6, a, true, {}, "", true},
      {7, {}, false, {"fansRank"}, "", false},
      {8, {}, false, {"charge"}, "", false},
      {9, {}, false, {"mall"}, "", false},
      {10, self, false, {}, U("无法对自己使用禁言"), false},
      {10, a, true, {}, "", true},
      {11, self, false, {}, U("无法对自己使用踢人"), false},
      {11, a, true, {}, "", true},
      {12, {}, false, {}, "", false},  // no activity list yet
      {13, {}, false, {"horn"}, "", false},
      {14, {}, false, {"fruit"}, "", false},
      {15, a, false, {"whisper:30001"}, "", false},
      {16, {}, false, {}, "", false},
      {17, {}, false, {"ownProfile"}, "", false},
      {17, {}, true, {}, "", true},
      {1003, {}, false, {"mall"}, "", false},
      {99, a, false, {}, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    if (c.guest)
      GlobalData::sharedInstance()->clearUserInfo();
    else  // the record keeps the uid as text: still the viewer
      coretest::signInViewer("10001");
    log.clear();
    state.messages.clear();
    extras->showPopView("", 30001);  // a card open (its dialog closes first)
    extras->tabSelectedForUser(c.user, c.index);
    EXPECT_EQ(extras->dialogView(), nullptr);
    EXPECT_EQ(log, c.log);
    EXPECT_EQ(state.messages.toastTexts().join("|"), c.toast);
    EXPECT_EQ(state.messages.alertTitles().size(), c.loginAlert ? 1 : 0);
    testsupport::processEvents();
  }
  EXPECT_TRUE(sent(2186).isEmpty());
  EXPECT_TRUE(sent(2187).isEmpty());
}

TEST_F(Card, CardButtonsMapToIndexes) {
  struct Recorder : TabSelectDelegate {
    QList<QPair<int, int>> got;  // index, user id (-9 for none)
    void tabSelectedForUser(const std::optional<UserInfo>& u, int index) override {
      got << qMakePair(index, u ? u->userId : -9);
    }
  } rec;
  KAVNamePopView card(KAVNamePopView::Variant::Both);
  card.setTabDelegate(&rec);
  KAVPersonCardInfo info;
  info.userId = 30001;
  info.nickName = U("星河");
  card.personalCardLoadData(info);
  for (int tag = 101; tag <= 106; ++tag) card.secondPageView()->buttonWithTag(tag)->click();
  card.btnSendChat();
  card.popPersonbadgeViewOrZuojiView(2, 0);
  card.popPersonbadgeViewOrZuojiView(3, 0);
  card.popPersonbadgeViewOrZuojiView(7, 0);
  card.secondPageSelectDefferentAction(107);
  EXPECT_EQ(rec.got, (QList<QPair<int, int>>{{5, 30001},
                                             {4, 30001},
                                             {1, 30001},
                                             {15, 30001},
                                             {10, 30001},
                                             {11, 30001},
                                             {0, 30001},
                                             {1002, -9},
                                             {1003, -9}}));
  // Each caption says what its button does: 103 opens a private chat (index 1).
  const QStringList captions{U("盖章"), U("送礼"), U("私聊"), U("悄悄话"), U("禁言"), U("踢人")};
  for (int tag = 101; tag <= 106; ++tag)
    EXPECT_EQ(card.secondPageView()->captionWithTag(tag)->text(), captions[tag - 101]) << tag;
}

TEST_F(Card, MountDetailAndPurchase) {
  // The card's mount comes from the stored catalogue; the room reads it through its lookup.
  struct Mounts : GiftCatalogueLookup {
    std::optional<RoomGiftInfo> giftWithId(qint64) override { return std::nullopt; }
    bool giftEffectPresent(qint64) override { return false; }
    std::optional<QVariantMap> mountWithId(qint64 id) override {
      if (id != 1) return std::nullopt;
      return QVariantMap{
          {"id", 1}, {"name", U("自行车")}, {"getMethod", QVariantMap{{"gold", 30000}}}};
    }
  } mounts;
  GiftCatalogueLookup::install(&mounts);
  ASSERT_TRUE(open(30001));
  extras->tabSelectedForUser(std::nullopt, 1002);
  EXPECT_EQ(log, QStringList{U("mountDetail:1:自行车")});
  ASSERT_TRUE(mountButton);
  // 8800 beans for a 30000 mount: refused here, the dialog stays.
  GlobalData::sharedInstance()->setUserInfoBeanNum(8800);
  mountButton(2);
  EXPECT_EQ(state.messages.toastTexts().last(), U("金币不足，无法购买"));
  EXPECT_NE(extras->dialogView(), nullptr);
  // Equal to the price: bought through the mall host, the room not held up.
  GlobalData::sharedInstance()->setUserInfoBeanNum(30000);
  mountButton(2);
  waitFor([&] { return state.messages.toastTexts().last() != U("金币不足，无法购买"); });
  ASSERT_EQ(state.messages.toastTexts().last(), U("购买成功"));
  const QVariantList mall = standin->requests();
  QString path;
  for (const QVariant& r : mall)
    if (r.toMap().value("acid").toString() == "mall") path = r.toMap().value("path").toString();
  EXPECT_EQ(path, "/?userId=10001&carSn=1&sessionId=SESSION-VIEWER01");
  standin->control("mount-buy", {{"result", 0}, {"msg", U("座驾已售罄")}});
  ASSERT_TRUE(open(30001));
  extras->tabSelectedForUser(std::nullopt, 1002);
  mountButton(2);
  ASSERT_TRUE(
      waitFor([&] { return state.messages.toastTexts().last() == U("购买失败:座驾已售罄"); }));
  GiftCatalogueLookup::install(nullptr);
}

}  // namespace
