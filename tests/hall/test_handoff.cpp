// The room entry hand-off from the hall: card taps, the host viewer's refusal, the banner, the
// launch push, and one room at a time.
#include <gtest/gtest.h>

#include <QTest>

#include "HallTestSupport.h"
#include "hall/KAVWebViewController.h"

using namespace halltest;

namespace {

class HandOff : public HallSuite {
 protected:
  ChatroomInfo* room() { return ChatroomInfo::sharedInstance(); }
  // Opens the hall with these cards on the all tab.
  void openWith(const QVariantList& cards, const QVariant& banner = QVariant()) {
    replyOnce(2075, pageReply("fullList", cards, banner));
    replyOnce(2075, pageReply("fullList", {}));
    open();
    ASSERT_TRUE(waitCards(all(), cards.size()));
  }
};

TEST_F(HandOff, AGuestTapOpensTheRoomWithTheCardsHost) {
  room()->hostId = 1;
  openWith({hostCard(20001, "20001", U("甲")), hostCard(20002, 8002, U("乙"))});
  tapItem(all()->collectionView(), 1);
  EXPECT_EQ(topScreenName(), "KAVChatRoomViewController");
  EXPECT_EQ(room()->uid, 0);
  EXPECT_EQ(room()->hostId, 20002u);
  EXPECT_EQ(room()->roomId, "8002");  // a number in the reply reaches the room as text
  EXPECT_EQ(room()->zLevel, 7u);
  EXPECT_EQ(room()->zNickName, U("乙"));
  EXPECT_EQ(messageServiceRoom(), nav->topViewController());
  EXPECT_EQ(RoomEntry::openRoomScreen(), nav->topViewController());
}

TEST_F(HandOff, ASignedInViewerEntersWithTheirUid) {
  signInViewer();
  openWith({hostCard(20001, "20001", U("甲"))});
  tapItem(all()->collectionView(), 0);
  EXPECT_EQ(topScreenName(), "KAVChatRoomViewController");
  EXPECT_EQ(room()->uid, 10001);
  EXPECT_TRUE(state.messages.alertTitles().isEmpty());
}

TEST_F(HandOff, AHostViewerIsRefusedButTheRoomStateHoldsTheCard) {
  signInViewer();
  GlobalData::sharedInstance()->setUserInfoIsEmcee(1);
  openWith({hostCard(20001, "20001", U("甲"))});
  tapItem(all()->collectionView(), 0);
  EXPECT_EQ(nav->viewControllers().size(), 1);
  ASSERT_EQ(state.messages.eventsOf(RecordingUserMessages::Kind::Alert).size(), 1);
  const auto alert = state.messages.eventsOf(RecordingUserMessages::Kind::Alert)[0];
  EXPECT_EQ(alert.title, U("温馨提示"));
  EXPECT_EQ(alert.text, U("您已经是主播不能观看他人直播"));
  EXPECT_EQ(alert.buttons, QStringList{U("确定")});
  EXPECT_EQ(room()->roomId, "20001");
  EXPECT_EQ(room()->hostId, 20001u);
  EXPECT_EQ(messageServiceRoom(), nullptr);
  // The card now carries the viewer's own flag.
  EXPECT_EQ(HallValues::integer(all()->cards()[0].isEmcee), 1);
}

TEST_F(HandOff, ATapBesideTheCardsDoesNothing) {
  openWith({hostCard(20001, "20001", U("甲"))});
  all()->didSelectItem(all()->collectionView(), 5);
  EXPECT_EQ(nav->viewControllers().size(), 1);
  EXPECT_EQ(all()->lastSelectedIndex(), 5);
}

TEST_F(HandOff, TheAdvertisementBannerOpensItsPage) {
  signInViewer();
  const QVariantMap banner{
      {"isOpen", 1},
      {"content", QVariantMap{{"type", 1},
                              {"advertisement", QVariantMap{{"imgUrl", ""},
                                                            {"tips", U("新人主播招募")},
                                                            {"url", "http://example.test/p"}}}}}};
  openWith({hostCard(20001, "20001", U("甲"))}, banner);
  ASSERT_TRUE(all()->bannerHeader()->isVisible());
  QTest::mouseClick(all()->collectionView()->viewport(), Qt::LeftButton, {}, QPoint(180, 40));
  testsupport::processEvents();
  auto* web = dynamic_cast<KAVWebViewController*>(nav->topViewController());
  ASSERT_NE(web, nullptr);
  EXPECT_EQ(web->webTitle(), U("新人主播招募"));
  EXPECT_EQ(web->webUrl(), "http://example.test/p");
  EXPECT_FALSE(web->isEmcee().isValid());  // the viewer's record has no flag
}

TEST_F(HandOff, AHostBannerEntersItsRoom) {
  openWith({hostCard(20001, "20001", U("甲"))});
  const QVariantMap banner{{"isOpen", 1},
                           {"content", QVariantMap{{"type", 2},
                                                   {"emcee", QVariantMap{{"uid", 20009},
                                                                         {"roomId", "20009"},
                                                                         {"level", "4"},
                                                                         {"nickName", U("丙")}}}}}};
  replyOnce(2075, pageReply("fullList", {hostCard(20001, "20001", U("甲"))}, banner));
  replyOnce(2075, pageReply("fullList", {}));
  all()->loadDataWithAllPage();
  ASSERT_TRUE(testsupport::runUntil([&] { return all()->bannerInfo().uid.isValid(); }, 10000));
  EXPECT_FALSE(all()->showsBannerHeader());
  all()->bannerTapClickedWithType(2);
  EXPECT_EQ(topScreenName(), "KAVChatRoomViewController");
  EXPECT_EQ(room()->hostId, 20009u);
  EXPECT_EQ(room()->zLevel, 4u);
  EXPECT_EQ(room()->zNickName, U("丙"));
}

TEST_F(HandOff, TheLaunchPushOpensItsRoomOnceHandedOn) {
  open();
  room()->hostId = 77;
  room()->zNickName = U("旧");
  platform::NotificationCenter::defaultCenter().post(
      "RemoteNotificationFirst", QVariantMap{{"type", "host"}, {"roomid", "20005"}});
  EXPECT_EQ(nav->viewControllers().size(), 1);  // kept until the version check has answered
  hall->senderRemote();
  EXPECT_EQ(topScreenName(), "KAVChatRoomViewController");
  EXPECT_EQ(room()->roomId, "20005");
  EXPECT_EQ(room()->hostId, 77u);  // the push names no host
  EXPECT_EQ(room()->zNickName, U("旧"));
  EXPECT_EQ(messageServiceRoom(), nav->topViewController());
  hall->senderRemote();  // acted on once
  EXPECT_EQ(nav->viewControllers().size(), 2);
}

TEST_F(HandOff, AnActivityPushOpensItsPage) {
  open();
  platform::NotificationCenter::defaultCenter().post(
      "RemoteNotificationFirst",
      QVariantMap{{"type", "activity"}, {"url", "http://example.test/a"}, {"title", U("活动")}});
  hall->senderRemote();
  auto* web = dynamic_cast<KAVWebViewController*>(nav->topViewController());
  ASSERT_NE(web, nullptr);
  EXPECT_EQ(web->webTitle(), U("活动"));
}

TEST_F(HandOff, OneRoomAtATime) {
  openWith({hostCard(20001, "20001", U("甲"))});
  tapItem(all()->collectionView(), 0);
  QPointer<platform::ViewController> first = nav->topViewController();
  ASSERT_EQ(first->objectName(), "KAVChatRoomViewController");
  // A push naming another room arrives while the first is open: it closes, the new one opens.
  all()->receivedRomoteNotification({{"type", "host"}, {"roomid", "20002"}});
  testsupport::processEvents();
  ASSERT_EQ(nav->viewControllers().size(), 2);
  EXPECT_NE(nav->topViewController(), first.data());
  EXPECT_EQ(topScreenName(), "KAVChatRoomViewController");
  EXPECT_TRUE(first.isNull());  // the closed room is gone
  EXPECT_EQ(room()->roomId, "20002");
}

}  // namespace
