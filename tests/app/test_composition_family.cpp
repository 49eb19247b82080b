// The families in the program's own composition: a profile's family row opens that family's
// home; on the home a VIP opens a profile and a live resident host opens the host's room (the
// stand-in sees the entry); with a room open the same tap opens the host's profile instead.
#include <gtest/gtest.h>

#include <QTest>

#include "core/AppLinks.h"
#include "core/api/ServerConfig.h"
#include "family/KAVFamilyHomeViewController.h"
#include "platform/NavigationController.h"
#include "profile/KAVHostProfileViewController.h"
#include "profile/ProfileCells.h"
#include "room/ChatService.h"
#include "room/ChatroomInfo.h"
#include "room/KAVChatRoomViewController.h"
#include "shell/Composition.h"
#include "support/ManualClock.h"
#include "support/core/ScreenState.h"
#include "support/core/StandinFixture.h"
#include "support/core/WidgetTestSupport.h"

namespace {

using coretest::Standin;
using coretest::U;

class CompositionFamily : public coretest::StandinSuite {
 protected:
  void SetUp() override {
    StandinSuite::SetUp();
    state = std::make_unique<coretest::ScreenState>();
    widgettest::useBuildResources();
    ServerConfig::setServiceBase(standin->base());
    Composition::install();
    ChatroomInfo::sharedInstance()->clearData();
    coretest::signInViewer();
    root = new platform::ViewController;
    nav = new platform::NavigationController(root);
    nav->resize(375, 667);
    nav->show();
  }
  void TearDown() override {
    if (nav) delete nav.data();
    if (ChatService* s = ChatService::existingInstance()) s->close();
    ChatroomInfo::sharedInstance()->clearData();
    testsupport::processEvents();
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

  static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

  // From host 20001's profile, the family row of family 302 (its first residence).
  KAVFamilyHomeViewController* openHomeFromProfile() {
    AppLinks::table().openProfile(root, 20001, true);
    auto* profile = qobject_cast<KAVHostProfileViewController*>(nav->topViewController());
    if (!profile) return nullptr;
    if (!pump([&] { return profile->numberOfRowsInSection(3) == 3; })) return nullptr;
    QWidget* row = profile->cellAt(3, 0);
    if (!row) return nullptr;
    click(row);
    auto* home = qobject_cast<KAVFamilyHomeViewController*>(nav->topViewController());
    if (!home) return nullptr;
    pump([&] {
      return standin->requests(2142).size() >= 1 &&
             home->NetRequestState() != KAVHttpViewController::kRequestRunning;
    });
    return home;
  }

  std::unique_ptr<coretest::ScreenState> state;
  testsupport::ManualClock clock;
  QPointer<platform::NavigationController> nav;
  platform::ViewController* root = nullptr;
};

TEST_F(CompositionFamily, ProfileFamilyRowOpensTheHomeAndAVipOpensAProfile) {
  KAVFamilyHomeViewController* home = openHomeFromProfile();
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(home->enter_Type(), 101);
  EXPECT_EQ(Standin::dataOf(standin->requests(2141).value(0)).value("familyId").toInt(), 302);
  EXPECT_EQ(home->headerCell()->familyNameLabel->text(), U("月光家族"));

  ASSERT_FALSE(home->vipsCell()->slots_.isEmpty());
  click(home->vipsCell()->slots_[0]);
  auto* profile = qobject_cast<KAVHostProfileViewController*>(nav->topViewController());
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(profile->kav_uid(), 10001);
  EXPECT_EQ(profile->titleNameString(), U("个人档案"));
}

TEST_F(CompositionFamily, LiveHostOpensTheRoomUnlessOneIsOpen) {
  KAVFamilyHomeViewController* home = openHomeFromProfile();
  ASSERT_NE(home, nullptr);
  ASSERT_FALSE(home->emceeCells().isEmpty());
  // 302's first host is 20001, live.
  ChatroomInfo::sharedInstance()->isInChatroom = true;
  click(home->emceeCells()[0]->oneImageView);
  auto* profile = qobject_cast<KAVHostProfileViewController*>(nav->topViewController());
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(profile->kav_uid(), 20001);
  EXPECT_EQ(profile->titleNameString(), U("主播档案"));
  nav->popViewController(false);
  testsupport::processEvents();
  ChatroomInfo::sharedInstance()->isInChatroom = false;

  click(home->emceeCells()[0]->oneImageView);
  auto* room = qobject_cast<KAVChatRoomViewController*>(nav->topViewController());
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(ChatroomInfo::sharedInstance()->roomId, "20001");
  EXPECT_EQ(ChatroomInfo::sharedInstance()->hostId, 20001u);
  ASSERT_TRUE(pump([&] { return !standin->requests(1004).isEmpty(); }));
  EXPECT_EQ(Standin::dataOf(standin->requests(1004)[0]).value("roomId").toString(), "20001");
  pump([] { return false; }, 500);
  testsupport::renderToPng(nav, "app/family_host_room.png");
}

}  // namespace
