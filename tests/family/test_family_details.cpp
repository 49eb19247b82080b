// The family details against the stand-in, opened from the home as the user does: what it shows,
// who gets the leave button, the leave (the home hears of it before the details go), and its
// failed and malformed replies; and the home's donation ticker on the manual clock.
#include <gtest/gtest.h>

#include "FamilyTestSupport.h"
#include "support/core/ScrollBarChecks.h"
#include "platform/DeviceProfile.h"
#include "platform/DrawerController.h"
#include "support/ManualClock.h"

using namespace familytest;

namespace {

class FamilyDetails : public FamilySuite {
 protected:
  // Opens the details of a family directly, as the home does, with a member type.
  KAVFamilyDetailsViewController* openDetails(qint64 familyId, int memberType) {
    auto* details = qobject_cast<KAVFamilyDetailsViewController*>(
        platform::ScreenFactory::screenFromNib("KAVFamilyDetailsViewController"));
    details->setFamilyId(familyId);
    details->setFamilyMemberStatus(memberType);
    const int before = int(standin->requests(2145).size());
    state->nav->pushViewController(details, false);
    testsupport::processEvents();
    EXPECT_TRUE(waitForReply(standin, details, 2145, before + 1));
    return details;
  }
};

TEST_F(FamilyDetails, OpenedFromTheHomePicture) {
  signInWithFamily(301);
  KAVFamilyHomeViewController* home = openLoaded(301);
  ASSERT_NE(home, nullptr);
  click(home->headerCell()->familyheaderImageView);
  testsupport::processEvents();
  auto* details = qobject_cast<KAVFamilyDetailsViewController*>(state->nav->topViewController());
  ASSERT_NE(details, nullptr);
  ASSERT_TRUE(waitForReply(standin, details, 2145, 1));
  const QVariantMap sent = Standin::dataOf(standin->requests(2145)[0]);
  EXPECT_EQ(sent.value("familyId").toInt(), 301);
  EXPECT_EQ(sent.value("uid").toInt(), 10001);
  EXPECT_EQ(details->familyMemberStatus(), FamilyRoles::kFamilyVip);
  EXPECT_EQ(details->familyNameLab()->text(), U("星河"));
  EXPECT_EQ(details->familyLevelBarImg()->width(), 37);
  // The members' list and the deputies' strip scroll without a desktop bar.
  EXPECT_EQ(widgettest::desktopScrollBarsUnder(details), "");
  // 9 members on a 667-point phone: 3 rows, the last with one slot shown.
  EXPECT_EQ(details->numberOfBadgeRows(), 3);
  EXPECT_EQ(details->badgeHeaderLabel()->text(), U("徽章成员（9）"));
  ASSERT_EQ(details->memberSlots().size(), 3);
  int shown = 0;
  for (platform::ImageView* slot : details->memberSlots()[2]) shown += slot->isVisibleTo(details);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(details->deputyScrollerContent()->width(), 190);  // 3 deputies
  ASSERT_NE(details->exitNavButton(), nullptr);  // a family VIP who does not own it
  testsupport::processEvents(300);
  testsupport::renderToPng(state->window.get(), "family/details.png");

  // A member's avatar opens the profile.
  click(details->memberSlots()[0][1]);
  testsupport::processEvents();
  EXPECT_EQ(state->nav->topViewController()->objectName(), "KAVHostProfileViewController");
}

TEST_F(FamilyDetails, WhoGetsTheLeaveButton) {
  const struct {
    const char* name;
    QVariant uid;  // the viewer; invalid: nobody logged in
    int memberType;
    bool button;
  } cases[] = {
      {"family VIP", 10001, 3, true},   {"member", 10001, 1, true},
      {"guest VIP", 10001, 2, true},    {"no relation", 10001, 0, false},
      {"resident host", 10001, 4, false}, {"owner", 20005, 1, false},
      {"nobody", QVariant(), 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    if (c.uid.isValid()) signInViewer(c.uid);
    KAVFamilyDetailsViewController* details = openDetails(301, c.memberType);
    EXPECT_EQ(details->exitNavButton() != nullptr, c.button);
    if (!c.uid.isValid()) {
      EXPECT_EQ(Standin::dataOf(standin->requests(2145)[0]).value("uid").toInt(), -1);
    }
  }
}

TEST_F(FamilyDetails, ExitBarSlidesAndGuestVipGetsTheShortConfirmation) {
  signInViewer();
  KAVFamilyDetailsViewController* details = openDetails(302, FamilyRoles::kGuestVip);
  ASSERT_NE(details->exitNavButton(), nullptr);
  KAVExitFamilyView* bar = details->exitFamView();
  const int outY = bar->y();
  click(details->exitNavButton());
  EXPECT_TRUE(bar->isExitFamilyViewShow);
  EXPECT_EQ(bar->geometry().bottom() + 1, details->height());
  click(details->exitNavButton());
  EXPECT_FALSE(bar->isExitFamilyViewShow);
  EXPECT_EQ(bar->y(), outY);
  click(details->exitNavButton());
  click(bar->exitButton);  // posts the notification the screen shows its confirmation on
  testsupport::processEvents();
  EXPECT_FALSE(bar->isExitFamilyViewShow);
  ASSERT_NE(details->customAlertView(), nullptr);
  auto* confirm = details->customAlertView()->findChild<KAVExitFamilyPopAlertView*>();
  ASSERT_NE(confirm, nullptr);
  EXPECT_FALSE(confirm->exitTipOne->isVisibleTo(confirm));
  EXPECT_FALSE(confirm->exitTipFour->isVisibleTo(confirm));
  expectConfirmationTextInMargins(confirm, U("月光"));
  testsupport::renderToPng(state->window.get(), "family/details_exit_guest.png");
  click(confirm->cancelButton);
  testsupport::processEvents(50);
  EXPECT_TRUE(standin->requests(2146).isEmpty());
}

// The exit confirmation answers the keys: Esc is its 取消 (nothing sent), Enter its 确定.
TEST_F(FamilyDetails, KeysOnTheExitConfirmation) {
  signInViewer();
  // Leaving may take the screen away.
  QPointer<KAVFamilyDetailsViewController> details = openDetails(302, FamilyRoles::kGuestVip);
  const struct {
    const char* name;
    Qt::Key key;
    int sent;  // leave requests so far
  } cases[] = {{"Esc", Qt::Key_Escape, 0}, {"Enter", Qt::Key_Return, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(details);
    click(details->exitNavButton());
    click(details->exitFamView()->exitButton);
    testsupport::processEvents();
    ASSERT_NE(details->customAlertView(), nullptr);
    auto* confirm = details->customAlertView()->findChild<KAVExitFamilyPopAlertView*>();
    ASSERT_NE(confirm, nullptr);
    ASSERT_TRUE(waitFor([&] { return confirm->confirmButton->isVisible(); }));  // grown
    QTest::keyClick(state->window.get(), c.key);
    EXPECT_TRUE(waitFor([&] { return !details || details->customAlertView() == nullptr; }));
    if (c.sent > 0)
      ASSERT_TRUE(waitFor([&] { return int(standin->requests(2146).size()) == c.sent; }));
    testsupport::processEvents(50);
    EXPECT_EQ(standin->requests(2146).size(), c.sent);
  }
}

// The home the details were opened from lists the viewer in a row of its page (a family VIP
// among the VIPs, a member host among the hosts); after the leave it shows the page as the
// service has it, without the viewer.
TEST_F(FamilyDetails, LeavingTellsTheHomeBeforeTheDetailsGo) {
  const struct {
    const char* name;
    QVariantMap membership;  // of 10001; none: the world's (a family VIP of 301, guest of 302)
    QVariantList hosts;      // of 301, when changed
    int memberType;
    int rowsAfter;  // the switch pop-up's rows once the page is back
  } cases[] = {
      {"family VIP", {}, {}, FamilyRoles::kFamilyVip, 1},
      {"member host",
       {{"hasFamily", 1}, {"familyId", 301}, {"isFamilyGuest", 0}, {"isEmcee", 1},
        {"guest", QVariantList{}}},
       {20001, 10001, 20002},
       FamilyRoles::kMember,
       0},
  };
  const auto listed = [](KAVFamilyHomeViewController* home) {
    QList<qint64> uids;
    for (const KAVFamilyPageVipsInfo& v : home->familyPageInfo()->vipsMAry)
      uids << FamilyRules::integer(v.userId);
    for (const KAVFamilyPageEmceesInfo& e : home->familyPageInfo()->emceesMAry)
      uids << FamilyRules::integer(e.uid);
    return uids;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    if (!c.membership.isEmpty()) setMembership(10001, c.membership);
    if (!c.hosts.isEmpty())
      standin->control("family-page", {{"familyId", 301}, {"hosts", c.hosts}});
    signInWithFamily(301);
    KAVFamilyHomeViewController* home = openLoaded(301);
    ASSERT_NE(home, nullptr);
    ASSERT_EQ(home->memberType(), c.memberType);
    ASSERT_TRUE(listed(home).contains(10001));
    click(home->headerCell()->familyheaderImageView);
    testsupport::processEvents();
    auto* details = qobject_cast<KAVFamilyDetailsViewController*>(state->nav->topViewController());
    ASSERT_NE(details, nullptr);
    ASSERT_TRUE(waitForReply(standin, details, 2145, 1));
    // The delegate the home set, watched: it must run while the details are still on the stack.
    bool onStack = false;
    QPointer<KAVFamilyHomeViewController> homeGuard = home;
    QPointer<KAVFamilyDetailsViewController> detailsGuard = details;
    details->setDelegate([&, homeGuard, detailsGuard](const QVariant& id) {
      onStack = state->nav->viewControllers().contains(detailsGuard.data());
      if (homeGuard) homeGuard->exitFamilyId(id);
    });
    click(details->exitNavButton());
    click(details->exitFamView()->exitButton);
    testsupport::processEvents();
    auto* confirm = details->customAlertView()->findChild<KAVExitFamilyPopAlertView*>();
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(confirm->exitTipOne->isVisibleTo(confirm));  // the full confirmation
    expectConfirmationTextInMargins(confirm, U("星河"));
    click(confirm->confirmButton);
    ASSERT_TRUE(waitFor([&] { return state->nav->topViewController() == home; }));
    EXPECT_TRUE(onStack);
    EXPECT_EQ(GlobalData::sharedInstance()->getUserInfo().value("hasFamily").toInt(), 0);
    EXPECT_EQ(home->headerCell()->joinOrSignButton->text(), U("加入家族"));
    // The page and the viewer's state asked for again: the viewer is in none of its rows.
    ASSERT_TRUE(waitForReply(standin, home, 2142, 2));
    EXPECT_EQ(standin->requests(2141).size(), 2);
    EXPECT_FALSE(listed(home).contains(10001));
    EXPECT_FALSE(listed(home).isEmpty());
    EXPECT_EQ(home->memberType(), FamilyRoles::kNone);
    EXPECT_EQ(home->popViewDataMAry().size(), c.rowsAfter);
    EXPECT_EQ(home->headerCell()->joinOrSignButton->text(), U("加入家族"));
  }
}

TEST_F(FamilyDetails, PlusPhoneAndEmptyFamily) {
  platform::DeviceProfile plus;
  plus.screenSize = QSize(414, 736);
  platform::DeviceProfile::setCurrent(plus);
  standin->control("family-page", {{"familyId", 303},
                                   {"members", QVariantList{20001, 20002, 20003, 20004, 20005,
                                                            20006, 20007, 20008, 20009, 20010}}});
  KAVFamilyDetailsViewController* details = openDetails(303, 0);
  EXPECT_EQ(details->numberOfBadgeRows(), 2);  // 10 members, five to a row
  EXPECT_EQ(details->memberSlots().value(1).size(), 5);
  EXPECT_EQ(details->familyLevelBarImg()->width(), 100);

  restart();
  KAVFamilyDetailsViewController* empty = openDetails(302, 0);
  EXPECT_EQ(empty->numberOfBadgeRows(), 0);
  EXPECT_EQ(empty->badgeHeaderLabel()->text(), U("徽章成员（0）"));
  EXPECT_FALSE(empty->familyLevelBarImg()->isVisibleTo(empty));  // "0" percent
  testsupport::renderToPng(state->window.get(), "family/details_empty.png");
}

TEST_F(FamilyDetails, FailedAndMalformedRepliesShowAToastOnly) {
  const struct {
    QVariantMap fault;
    const char* toast;
  } cases[] = {
      {{{"code", 401}, {"message", "x"}}, "session超时"},
      {{{"code", 501}, {"message", "x"}}, "系统无响应"},
      {{{"code", 701}, {"message", "x"}}, "请求参数错误"},
      {{{"code", 10141}, {"message", U("家族不存在")}}, "家族不存在"},
      {{{"nonJson", true}}, "数据请求失败"},
      {{{"body", R"({"code":200,"data":"x"})"}}, "数据请求失败"},
      {{{"body", R"({"code":200,"data":{"owner":[1],"deputy":{"a":1},"members":7,"familyName":3}})"}},
       nullptr},
  };
  for (const auto& c : cases) {
    restart();
    QVariantMap fault = c.fault;
    fault.insert("acid", 2145);
    standin->fault(fault);
    KAVFamilyDetailsViewController* details = openDetails(301, 1);
    testsupport::processEvents(50);
    if (c.toast) {
      EXPECT_TRUE(state->messages.toastTexts().contains(QString::fromUtf8(c.toast)))
          << state->messages.toastTexts().join("|").toStdString();
    }
    EXPECT_EQ(details->numberOfBadgeRows(), 0);
    EXPECT_TRUE(details->deputyContentArr().isEmpty());
  }
}

// ---- the donation ticker ------------------------------------------------------------------------

class FamilyTicker : public FamilySuite {
 protected:
  KAVFamilyHomeViewController* openWithLines(testsupport::ManualClock&, int lines) {
    QVariantList log;
    for (int i = 0; i < lines; ++i) log << QString("line %1").arg(i);
    standin->control("family-page", {{"familyId", 301}, {"donateLog", log}});
    signInWithFamily(301);
    return openLoaded(301);
  }
};

TEST_F(FamilyTicker, ScrollsThroughItsLinesAndStopsWhenThePageShrinks) {
  testsupport::ManualClock clock;
  KAVFamilyHomeViewController* home = openWithLines(clock, 3);
  ASSERT_NE(home, nullptr);
  ASSERT_TRUE(home->tickerRunning());
  FamilyTickerView* ticker = home->headerCell()->logScrollView;
  clock.advance(50 * 64);
  EXPECT_EQ(ticker->contentOffsetY(), 64);
  clock.advance(50);
  EXPECT_EQ(ticker->contentOffsetY(), 0);
  clock.advance(50 * 64);
  ASSERT_EQ(ticker->contentOffsetY(), 64);

  // A page with one line under a scrolled ticker: back to the start, and there it stays.
  standin->control("family-page", {{"familyId", 301}, {"donateLog", QVariantList{"only"}}});
  home->familyPageRequest();
  ASSERT_TRUE(waitForReply(standin, home, 2142, 2));
  clock.advance(50);
  EXPECT_EQ(ticker->contentOffsetY(), 0);
  clock.advance(5000);
  EXPECT_EQ(ticker->contentOffsetY(), 0);

  // No line at all: the timer stops and the ticker invites to the donations.
  standin->control("family-page", {{"familyId", 301}, {"donateLog", QVariantList{}}});
  home->familyPageRequest();
  ASSERT_TRUE(waitForReply(standin, home, 2142, 3));
  EXPECT_FALSE(home->tickerRunning());
  auto* invite = ticker->content()->findChild<QLabel*>();
  ASSERT_NE(invite, nullptr);
  EXPECT_EQ(invite->text(), U("查看捐赠记录"));
}

TEST_F(FamilyTicker, LeavingTheScreenAnyWayStopsTheTimer) {
  const char* ways[] = {"back button", "Esc", "drawer"};
  for (const char* way : ways) {
    SCOPED_TRACE(way);
    restart();
    testsupport::ManualClock clock;
    platform::DrawerController* drawer = nullptr;
    if (QString(way) == "drawer") {
      // The navigation stack as the drawer's centre; the left menu then puts another centre.
      auto* left = new platform::ViewController();
      auto* nav = new platform::NavigationController(new platform::ViewController());
      drawer = new platform::DrawerController(nav, left);
      state->window->setRootViewController(drawer);
      state->nav = nav;
      state->root = nav->viewControllers().first();
      testsupport::processEvents();
    }
    KAVFamilyHomeViewController* home = openWithLines(clock, 3);
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(home->tickerRunning());
    QPointer<FamilyTickerView> ticker = home->headerCell()->logScrollView;
    clock.advance(50 * 10);
    ASSERT_EQ(ticker->contentOffsetY(), 10);
    if (QString(way) == "back button") {
      click(home->navigationItem()->leftItem());
    } else if (QString(way) == "Esc") {
      ASSERT_TRUE(state->window->escape());
    } else {
      drawer->setCenterViewController(new platform::ViewController(), false);
    }
    testsupport::processEvents();
    const int at = ticker ? ticker->contentOffsetY() : -1;
    clock.advance(5000);
    if (ticker) { EXPECT_EQ(ticker->contentOffsetY(), at); }
    EXPECT_EQ(clock.pendingCount(), 0);
  }
}

}  // namespace
