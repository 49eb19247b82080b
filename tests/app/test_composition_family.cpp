// The families in the program's own composition: a profile's family row opens that family's
// home; on the home a VIP opens a profile and a live resident host opens the host's room (the
// stand-in sees the entry); with a room open the same tap opens the host's profile instead. The
// home's rank buttons open the family boards, whose search button opens the family search; its
// shop-cart button opens the family shop and its donation ticker the donations; a board's or a
// search's row opens that family's home.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include "CompositionFixture.h"
#include "core/AppLinks.h"
#include "core/api/ServerConfig.h"
#include "family/FamilyDonateController.h"
#include "family/FamilyShopController.h"
#include "family/KAVFamilyHomeViewController.h"
#include "family/KAVFamilyPopularityViewController.h"
#include "family/KAVSearchFamilyViewController.h"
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

class CompositionFamily : public apptest::ClockedSuite {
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
    // nav is a QPointer, so it reads null if the stack was already destroyed and the delete is
    // skipped.
    if (nav) delete nav.data();
    // Only a chat service that some test already created is closed; existingInstance returning
    // null means none was made, so none is created just to be closed.
    if (ChatService* s = ChatService::existingInstance()) s->close();
    // Clearing the room state again keeps an isInChatroom flag set by one test from deciding what
    // a host tap opens in the next.
    ChatroomInfo::sharedInstance()->clearData();
    // Pending events run before the screen state is dropped, so deferred work from the deleted
    // stack still finds it alive.
    testsupport::processEvents();
    state.reset();
  }

  // The click lands at the centre of the widget's own rect, in its local coordinates.
  static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

  // From host 20001's profile, the family row of family 302 (its first residence).
  KAVFamilyHomeViewController* openHomeFromProfile() {
    // The test reads the stack's top right after this call, so the profile must already be pushed
    // when the call returns.
    AppLinks::table().openProfile(root, 20001, true);
    auto* profile = qobject_cast<KAVHostProfileViewController*>(nav->topViewController());
    if (!profile) return nullptr;
    // The home is reached only once section 3 has exactly three rows; cellAt(3, 0) is the first of
    // those rows.
    if (!pump([&] { return profile->numberOfRowsInSection(3) == 3; })) return nullptr;
    QWidget* row = profile->cellAt(3, 0);
    if (!row) return nullptr;
    click(row);
    auto* home = qobject_cast<KAVFamilyHomeViewController*>(nav->topViewController());
    if (!home) return nullptr;
    // The wait's result is not checked: if it times out, the home is still returned and the
    // callers' later expectations fail instead. A second call finds the 2142 count already at one
    // or more, so it waits only for the home to go idle.
    pump([&] {
      return standin->requests(2142).size() >= 1 &&
             home->NetRequestState() != KAVHttpViewController::kRequestRunning;
    });
    return home;
  }

  std::unique_ptr<coretest::ScreenState> state;
  // A QPointer lets TearDown tell whether the stack still exists.
  QPointer<platform::NavigationController> nav;
  // The root is handed to nav's constructor, and only nav is deleted in TearDown.
  platform::ViewController* root = nullptr;
};

TEST_F(CompositionFamily, ProfileFamilyRowOpensTheHomeAndAVipOpensAProfile) {
  KAVFamilyHomeViewController* home = openHomeFromProfile();
  ASSERT_NE(home, nullptr);
  // 101 is the entry type the home records when it is opened from a profile row.
  EXPECT_EQ(home->enter_Type(), 101);
  // The home's first 2141 request names the family it loads; 302 is host 20001's first residence.
  EXPECT_EQ(Standin::dataOf(standin->requests(2141).value(0)).value("familyId").toInt(), 302);
  EXPECT_EQ(home->headerCell()->familyNameLabel->text(), U("月光"));

  ASSERT_FALSE(home->vipsCell()->slots_.isEmpty());
  click(home->vipsCell()->slots_[0]);
  auto* profile = qobject_cast<KAVHostProfileViewController*>(nav->topViewController());
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(profile->kav_uid(), 10001);
  // The VIP's profile title differs from the one the host's profile shows in the next test.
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
  // Popping without animation and processing events brings the home back to the top before the
  // second tap.
  nav->popViewController(false);
  testsupport::processEvents();
  // Clearing the flag is what turns the same tap into a room entry.
  ChatroomInfo::sharedInstance()->isInChatroom = false;

  click(home->emceeCells()[0]->oneImageView);
  auto* room = qobject_cast<KAVChatRoomViewController*>(nav->topViewController());
  ASSERT_NE(room, nullptr);
  // The room id is kept as a string and the host id as an unsigned number, hence "20001" and
  // 20001u.
  EXPECT_EQ(ChatroomInfo::sharedInstance()->roomId, "20001");
  EXPECT_EQ(ChatroomInfo::sharedInstance()->hostId, 20001u);
  // Entering the room sends a 1004 request whose roomId must match the host tapped.
  ASSERT_TRUE(pump([&] { return !standin->requests(1004).isEmpty(); }));
  EXPECT_EQ(Standin::dataOf(standin->requests(1004)[0]).value("roomId").toString(), "20001");
  // A condition that never holds makes pump run to its limit, giving the room time to draw before
  // the snapshot.
  pump([] { return false; }, 500);
  testsupport::renderToPng(nav, "app/family_host_room.png");
}

TEST_F(CompositionFamily, TheHomeOpensTheBoardsSearchShopAndDonations) {
  KAVFamilyHomeViewController* home = openHomeFromProfile();
  ASSERT_NE(home, nullptr);
  // The standin's request log keeps growing for the whole test, so idle takes a cumulative count.
  // It returns true only after at least that many acid requests have been logged and the screen
  // has no request running.
  auto idle = [&](KAVHttpViewController* screen, int acid, int count) {
    return pump([&] {
      return int(standin->requests(acid).size()) >= count &&
             screen->NetRequestState() != KAVHttpViewController::kRequestRunning;
    });
  };
  KAVFamilyPageHeaderCell* header = home->headerCell();
  // Each rank button must open the boards with its own tag: 1 popularity, 2 consumption, 3
  // fighting power, each with its own title.
  const struct {
    QPushButton* button;
    int tag;
    const char* title;
  } buttons[] = {{header->popularRankBtn, 1, "家族人气榜"},
                 {header->consumeRankBtn, 2, "家族消费榜"},
                 {header->fightRankBtn, 3, "家族战力榜"}};
  // This counts board loads across all visits, so the third button waits for three 2140 requests
  // and the consumption visit below waits for four.
  int boardsLoaded = 0;
  for (const auto& b : buttons) {
    click(b.button);
    auto* boards = qobject_cast<KAVFamilyPopularityViewController*>(nav->topViewController());
    ASSERT_NE(boards, nullptr);
    EXPECT_EQ(boards->rankTag().toInt(), b.tag);
    ASSERT_TRUE(idle(boards, 2140, ++boardsLoaded));
    EXPECT_EQ(boards->titleName(), U(b.title));
    EXPECT_EQ(boards->pageAt(0)->numberOfRows(), 25);
    // The left button is the back control. The pop is given up to 2000 to finish before the home
    // must be on top again.
    click(boards->leftButton());
    pump([&] { return nav->topViewController() == home; }, 2000);
    ASSERT_EQ(nav->topViewController(), home);
  }

  // Boards: a row opens its family's home; the search finds a family whose row opens its home.
  click(header->consumeRankBtn);
  auto* boards = qobject_cast<KAVFamilyPopularityViewController*>(nav->topViewController());
  ASSERT_NE(boards, nullptr);
  ASSERT_TRUE(idle(boards, 2140, ++boardsLoaded));
  // The 2141 requests logged so far are counted, so the ranked row's home must raise the total to
  // pages + 1.
  const int pages = int(standin->requests(2141).size());
  click(boards->pageAt(0)->cellAt(0));
  auto* rankedHome = qobject_cast<KAVFamilyHomeViewController*>(nav->topViewController());
  ASSERT_NE(rankedHome, nullptr);
  ASSERT_TRUE(idle(rankedHome, 2141, pages + 1));
  // The raw familyId of the first ranked row goes through FamilyRules::integer before it is
  // compared with the 64-bit value in the request.
  EXPECT_EQ(Standin::dataOf(standin->requests(2141).last()).value("familyId").toLongLong(),
            FamilyRules::integer(boards->pageAt(0)->familyRankArr()[0].familyId));
  // Popping the ranked home leaves the boards on top, where the search button is.
  nav->popViewController(false);
  click(boards->searchButton());
  auto* search = qobject_cast<KAVSearchFamilyViewController*>(nav->topViewController());
  ASSERT_NE(search, nullptr);
  search->searchFamilyText()->setFocus();
  // One key press with Key_unknown that carries the whole text inserts both characters into the
  // field at once.
  QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, U("星河"));
  QCoreApplication::sendEvent(search->searchFamilyText(), &typed);
  // Return starts the search; its 2152 request is what idle then waits for.
  QTest::keyClick(search->searchFamilyText(), Qt::Key_Return);
  ASSERT_TRUE(idle(search, 2152, 1));
  ASSERT_EQ(search->searchFamilyTableView()->rowCount(), 1);
  click(search->searchFamilyTableView()->rowWidget(0));
  auto* foundHome = qobject_cast<KAVFamilyHomeViewController*>(nav->topViewController());
  ASSERT_NE(foundHome, nullptr);
  // The ranked home was the pages + 1th 2141 request, so the found family's home is the pages +
  // 2th.
  ASSERT_TRUE(idle(foundHome, 2141, pages + 2));
  EXPECT_EQ(Standin::dataOf(standin->requests(2141).last()).value("familyId").toLongLong(), 301);

  // The shop and the donations of the family shown (302, where the viewer is a guest VIP).
  nav->popToRootViewController(false);
  home = openHomeFromProfile();
  ASSERT_NE(home, nullptr);
  click(home->shopButton());
  auto* shop = qobject_cast<FamilyShopController*>(nav->topViewController());
  ASSERT_NE(shop, nullptr);
  ASSERT_TRUE(idle(shop, 2149, 1));
  EXPECT_EQ(Standin::dataOf(standin->requests(2149)[0]).value("familyId").toLongLong(), 302);
  // The shop for family 302 lists four rows.
  EXPECT_EQ(shop->tableView()->rowCount(), 4);
  testsupport::renderToPng(nav, "app/family_shop.png");
  nav->popViewController(false);
  // A click on the header's logScrollView, the donation ticker, opens the donations screen.
  click(home->headerCell()->logScrollView);
  auto* donations = qobject_cast<FamilyDonateController*>(nav->topViewController());
  ASSERT_NE(donations, nullptr);
  ASSERT_TRUE(idle(donations, 2148, 1));
  EXPECT_EQ(Standin::dataOf(standin->requests(2148)[0]).value("familyId").toLongLong(), 302);
  testsupport::renderToPng(nav, "app/family_donations.png");
}

}  // namespace
