// The profiles in the program's own composition: from a live room, the audience row's "资料"
// entry (entry 6 of the user card's actions) opens the host's profile, whose follow reaches the
// room; the badge pop-up and the catalogue check come through the table of links.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "core/AppLinks.h"
#include "core/api/ServerConfig.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "profile/KAVHostProfileViewController.h"
#include "profile/KAVPersonBadgeView.h"
#include "profile/UserBadgeDownload.h"
#include "room/ChatService.h"
#include "room/ChatroomInfo.h"
#include "room/KAVChatRoomViewController.h"
#include "room/extras/KAVAudienceViewController.h"
#include "room/extras/RoomExtras.h"
#include "profile/KAVUserProfileViewController.h"
#include "shell/AppDelegate.h"
#include "shell/Composition.h"
#include "shell/LeftViewController.h"
#include "shell/ViewController.h"
#include "platform/MainWindow.h"
#include "support/ManualClock.h"
#include "support/core/ScreenState.h"
#include "support/core/StandinFixture.h"
#include "support/core/WidgetTestSupport.h"

namespace {

using coretest::U;

class CompositionProfile : public coretest::StandinSuite {
 protected:
  void SetUp() override {
    StandinSuite::SetUp();
    state = std::make_unique<coretest::ScreenState>();
    widgettest::useBuildResources();
    ServerConfig::setServiceBase(standin->base());
    UserBadgeDownload::resetSharedInstance();
    Composition::install();
  }
  void TearDown() override {
    if (nav) delete nav.data();
    if (ChatService* s = ChatService::existingInstance()) s->close();
    testsupport::processEvents();
    UserBadgeDownload::resetSharedInstance();
    state.reset();
  }

  bool pump(const std::function<bool()>& cond, int boundMs = 20000) {
    return testsupport::runUntil(
        [&] {
          clock.advance(20);
          return cond();
        },
        boundMs);
  }

  // The viewer in host 20001's room 1234, entered as the hall hands a room over.
  KAVChatRoomViewController* enterRoom() {
    coretest::signInViewer();
    ChatroomInfo* room = ChatroomInfo::sharedInstance();
    ChatroomInfo::installRoomStateAccess();
    room->clearData();
    room->uid = 10001;
    room->hostId = 20001;
    room->roomId = "1234";
    auto* root = new platform::ViewController;
    nav = new platform::NavigationController(root);
    nav->resize(375, 667);
    nav->show();
    auto* screen = qobject_cast<KAVChatRoomViewController*>(
        platform::ScreenFactory::instantiate("ChatRoom", "ChatRoom"));
    if (!screen) return nullptr;
    nav->pushViewController(screen, false);
    ChatService::sharedInstance()->setChatRoomViewControler(screen);
    return screen;
  }

  std::unique_ptr<coretest::ScreenState> state;
  testsupport::ManualClock clock;
  QPointer<platform::NavigationController> nav;
};

TEST_F(CompositionProfile, AudienceProfileEntryOpensTheHostsProfile) {
  KAVChatRoomViewController* room = enterRoom();
  ASSERT_NE(room, nullptr);
  ASSERT_TRUE(pump([&] { return room->extras() != nullptr; }));
  KAVAudienceViewController* audience = room->extras()->audience();
  ASSERT_TRUE(pump([&] { return !audience->rows().isEmpty(); }));
  room->didRoomClickTabButtonAction(2);  // the audience tab
  ASSERT_TRUE(pump([&] { return audience->tableViewAudience()->count() > 0; }));
  int hostRow = -1;
  for (int i = 0; i < audience->rows().size(); ++i)
    if (audience->rows()[i].userId == 20001) hostRow = i;
  ASSERT_GE(hostRow, 0);

  // The host's row's "资料" entry (its context menu's action; the menu itself is the room's).
  audience->didSelectAttachment(hostRow, 6);

  ASSERT_TRUE(pump([&] {
    return qobject_cast<KAVHostProfileViewController*>(nav->topViewController()) != nullptr;
  }));
  auto* profile = qobject_cast<KAVHostProfileViewController*>(nav->topViewController());
  EXPECT_EQ(profile->kav_uid(), 20001);
  EXPECT_EQ(profile->titleNameString(), U("主播档案"));
  ASSERT_TRUE(pump([&] {
    return profile->hostProfileInfo().userNickname.isValid() &&
           profile->NetRequestState() != KAVHttpViewController::kRequestRunning;
  }));
  EXPECT_EQ(profile->hostProfileInfo().userNickname.toString(), U("主播甜甜"));

  // Following from the profile marks the room's host as followed.
  ChatroomInfo::sharedInstance()->isFollow = 0;
  ASSERT_TRUE(profile->careButton() && profile->careButton()->isVisible());
  QTest::mouseClick(profile->careButton(), Qt::LeftButton);
  ASSERT_TRUE(pump([&] { return ChatroomInfo::sharedInstance()->isFollow == 1; }));
  ASSERT_TRUE(pump([&] { return profile->careButton() && !profile->careButton()->isEnabled(); }));
  testsupport::renderToPng(nav, "app/profile_from_room.png");
}

TEST_F(CompositionProfile, BadgePopUpAndCatalogueCheckThroughTheTable) {
  coretest::signInViewer();
  AppLinks::table().checkAndDownloadUserBadge();
  ASSERT_TRUE(pump([] {
    return UserBadgeDownload::sharedInstance()->getUserBadgeInfo().contains("badgeData");
  }));
  bool closed = false;
  QWidget* view = AppLinks::table().badgeDetailView(7, [&] { closed = true; });
  auto* popUp = qobject_cast<KAVPersonBadgeView*>(view);
  ASSERT_NE(popUp, nullptr);
  std::unique_ptr<QWidget> owner(view);
  EXPECT_EQ(popUp->size(), QSize(313, 336));
  EXPECT_EQ(popUp->nameLabel()->text(), U("新人"));
  popUp->show();
  QTest::mouseClick(popUp->knowButton(), Qt::LeftButton);
  EXPECT_TRUE(closed);
  pump([] { return false; }, 300);  // the picture arrives
  testsupport::renderToPng(popUp, "app/badge_pop_up.png");
}

TEST_F(CompositionProfile, LeftMenuHeaderOpensTheOwnProfile) {
  coretest::signInViewer();
  // The record keeps no password: the hall's automatic login would change the card under us.
  const QVariantMap stored = GlobalData::sharedInstance()->getUserInfo();
  GlobalData::sharedInstance()->setUserInfoWithDictMailPasswordZone(
      stored, stored.value("email"), QVariant(), stored.value("zoneId"));
  AppDelegate app;
  app.didFinishLaunchingWithOptions({});
  auto* drawer = qobject_cast<ViewController*>(app.window()->rootViewController());
  ASSERT_NE(drawer, nullptr);
  drawer->openDrawerSide(platform::DrawerController::Side::Left, false);
  testsupport::processEvents();
  LeftViewController* menu = app.leftVC();
  ASSERT_NE(menu, nullptr);
  // The header: the user card's tap area over the avatar and name.
  QWidget* header = menu->childAt(QPoint(150, 80));
  while (header && !qobject_cast<QPushButton*>(header)) header = header->parentWidget();
  ASSERT_NE(header, nullptr);
  QTest::mouseClick(header, Qt::LeftButton);
  testsupport::processEvents();
  auto* nav = qobject_cast<platform::NavigationController*>(menu->presentedViewController());
  ASSERT_NE(nav, nullptr);
  auto* own = qobject_cast<KAVUserProfileViewController*>(nav->topViewController());
  ASSERT_NE(own, nullptr);
  ASSERT_TRUE(pump([&] {
    return own->userProfileInfo().nickname.isValid() &&
           own->NetRequestState() != KAVHttpViewController::kRequestRunning;
  }));
  EXPECT_EQ(own->userProfileInfo().nickname.toString(), U("小鱼儿"));
  testsupport::renderToPng(app.window(), "app/own_profile_from_menu.png");
  own->leftButtonItemClicked();
  EXPECT_TRUE(pump([&] { return menu->presentedViewController() == nullptr; }));
}

}  // namespace
