// The family home against the stand-in: the own family's page and the viewer's relation to it,
// the header button in each of its states (sign in, apply, host leave, refusals), the reply
// codes and malformed replies, the switch pop-ups and the invitation bar.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QScrollArea>

#include "FamilyTestSupport.h"
#include "account/LoginViewController.h"
#include "core/model/GlobalData.h"
#include "family/Notifications.h"
#include "profile/KAVHostProfileViewController.h"

using namespace familytest;

namespace {

class FamilyHome : public FamilySuite {};

QVariantMap hostResidentIn(const QVariantList& families) {
  QVariantList guest;
  for (const QVariant& f : families) guest.append(QVariant(QVariantList{f, 1}));
  return {{"hasFamily", 0}, {"isEmcee", 1}, {"guest", guest}};
}

TEST_F(FamilyHome, OwnFamilyPageThenTheViewersRelation) {
  signInWithFamily(301);
  KAVFamilyHomeViewController* home = openLoaded(0);
  ASSERT_NE(home, nullptr);
  // Asked for the own family, by the record's family id.
  const QVariantMap sent = Standin::dataOf(standin->requests(2141).value(0));
  EXPECT_EQ(sent.value("familyId").toLongLong(), 301);
  EXPECT_EQ(sent.value("uid").toLongLong(), 10001);
  EXPECT_EQ(home->shownFamilyId(), 301);

  KAVFamilyPageHeaderCell* header = home->headerCell();
  EXPECT_EQ(header->familyNameLabel->text(), U("星河"));
  EXPECT_EQ(header->joinOrSignButton->text(), U("签到"));  // a member who has not signed in
  EXPECT_TRUE(header->joinOrSignButton->isEnabled());
  // Ranks 3, 21 and 20: 21 is past the medals.
  EXPECT_FALSE(header->popularRankImageView->image().isNull());
  EXPECT_EQ(home->numberOfRowsInSection(2), 6);  // 12 hosts, two to a row
  EXPECT_EQ(home->vipsCell()->slots_.size(), 6);
  EXPECT_EQ(home->emceeCells()[0]->oneNumLabel->text(), "9999");
  EXPECT_EQ(home->emceeCells()[1]->oneNumLabel->text(), U("休息中"));  // 20003 rests

  // A family VIP of 301 and guest VIP of 302: the own family's row last.
  EXPECT_EQ(home->memberType(), FamilyRoles::kFamilyVip);
  ASSERT_EQ(home->popViewDataMAry().size(), 2);
  EXPECT_EQ(home->popViewDataMAry()[0].value(FamilyRoles::kRole).toString(), U("客座贵宾"));
  EXPECT_EQ(home->popViewDataMAry()[1].value(FamilyRoles::kRole).toString(), U("家族贵宾"));
  EXPECT_TRUE(home->switchButton()->isVisible());
  EXPECT_EQ(home->familyEmcee(), KAVFamilyHomeViewController::kFamilyEmceeNo);

  testsupport::runUntil([&] { return !header->familyheaderImageView->imageURL().isEmpty(); }, 2000);
  testsupport::processEvents(300);
  testsupport::renderToPng(state->window.get(), "family/home_own.png");
  testsupport::renderToPng(home->familyTableView(), "family/home_own_table.png");
}

TEST_F(FamilyHome, SignInShowsTheContributionOnceADay) {
  signInWithFamily(301);
  KAVFamilyHomeViewController* home = openLoaded(301);
  ASSERT_NE(home, nullptr);
  click(home->headerCell()->joinOrSignButton);
  ASSERT_TRUE(waitForReply(standin, home, 2143, 1));
  ASSERT_NE(home->customAlertView(), nullptr);
  auto* pop = home->customAlertView()->findChild<KAVPopSignSuccessView*>();
  ASSERT_NE(pop, nullptr);
  EXPECT_EQ(pop->contentLabel->text(), U("获得40点家族贡献"));  // level 5
  EXPECT_EQ(home->headerCell()->joinOrSignButton->text(), U("已签到"));
  EXPECT_FALSE(home->headerCell()->joinOrSignButton->isEnabled());
  testsupport::renderToPng(state->window.get(), "family/home_signed.png");
  click(pop->closeButton);
  testsupport::processEvents();
  EXPECT_EQ(home->customAlertView(), nullptr);

  // The next page says signed: the button stays disabled and pressing it sends nothing.
  home->familyPageRequest();
  ASSERT_TRUE(waitForReply(standin, home, 2142, 2));
  EXPECT_EQ(home->headerCell()->joinOrSignButton->text(), U("已签到"));
  home->joinOrSignButtonClicked();
  testsupport::processEvents(100);
  EXPECT_EQ(standin->requests(2143).size(), 1);
}

TEST_F(FamilyHome, HeaderButtonCases) {
  // Who presses on which family, and what follows: a request (with its reply's message or
  // alert) or a refusal without one.
  const struct {
    const char* name;
    QVariantMap membership;  // of viewer 10001; empty keeps the world's
    qint64 family;
    int acid;                // request expected, 0 none
    const char* alertMessage;
  } cases[] = {
      {"apply", {{"hasFamily", 0}, {"isEmcee", 0}}, 302, 2144,
       "申请加入家族中,请耐心等待"},
      {"second family", {}, 303, 0, "无法同时加入2个家族哦"},
      {"host not invited", hostResidentIn({302}), 303, 0,
       "亲,主播账号只有收到邀请后才可以加入家族哦"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    if (!c.membership.isEmpty()) setMembership(10001, c.membership);
    signInViewer();
    KAVFamilyHomeViewController* home = openLoaded(c.family);
    ASSERT_NE(home, nullptr);
    const int before = int(state->messages.alertTitles().size());
    click(home->headerCell()->joinOrSignButton);
    if (c.acid)
      ASSERT_TRUE(waitForReply(standin, home, c.acid, 1));
    else
      testsupport::processEvents(100);
    for (int acid : {2143, 2144, 2146})
      if (acid != c.acid) { EXPECT_TRUE(standin->requests(acid).isEmpty()) << acid; }
    if (c.alertMessage) {
      ASSERT_EQ(state->messages.alertTitles().size(), before + 1);
      EXPECT_EQ(state->messages.alertTitles().last(), U("温馨提示"));
      EXPECT_TRUE(alertMessages(state->messages).contains(QString::fromUtf8(c.alertMessage)));
    }
  }
}

TEST_F(FamilyHome, NobodyLoggedInAsksForNoStateAndGetsTheLoginPrompt) {
  KAVFamilyHomeViewController* home = openLoaded(302, false);
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(Standin::dataOf(standin->requests(2141).value(0)).value("uid").toInt(), -1);
  testsupport::processEvents(100);
  EXPECT_TRUE(standin->requests(2142).isEmpty());
  EXPECT_EQ(home->memberType(), 0);
  EXPECT_FALSE(home->switchButton()->isVisible());
  click(home->headerCell()->joinOrSignButton);
  ASSERT_EQ(state->messages.alertTitles().size(), 1);
  EXPECT_TRUE(standin->requests(2144).isEmpty());

  // "现在登录": the login screen; after a login the page comes again, with the viewer's state.
  state->messages.tapAlertButton(0, 1);
  testsupport::processEvents();
  auto* loginNav = qobject_cast<platform::NavigationController*>(state->nav->presentedViewController());
  ASSERT_NE(loginNav, nullptr);
  auto* login = qobject_cast<LoginViewController*>(loginNav->topViewController());
  ASSERT_NE(login, nullptr);
  login->mailTextField()->setText("viewer01");
  login->psdTextField()->setText("kavuno123");
  login->LoginBtnClick();
  ASSERT_TRUE(waitForReply(standin, home, 2142, 1));
  EXPECT_EQ(standin->requests(2141).size(), 2);
  EXPECT_EQ(Standin::dataOf(standin->requests(2141)[1]).value("uid").toInt(), 10001);
  EXPECT_EQ(home->memberType(), FamilyRoles::kGuestVip);  // 302 is a guest place of 10001
}

TEST_F(FamilyHome, ResidentHostLeavesAfterConfirming) {
  setMembership(10001, hostResidentIn({301, 302}));
  signInViewer();
  KAVFamilyHomeViewController* home = openLoaded(301);
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(home->memberType(), FamilyRoles::kResidentHost);
  EXPECT_EQ(home->familyEmcee(), KAVFamilyHomeViewController::kFamilyEmceeYes);
  EXPECT_EQ(home->headerCell()->joinOrSignButton->text(), U("退出家族"));

  click(home->headerCell()->joinOrSignButton);
  auto* confirm = home->customAlertView() ? home->customAlertView()->findChild<KAVExitFamilyPopAlertView*>()
                                          : nullptr;
  ASSERT_NE(confirm, nullptr);
  expectConfirmationTextInMargins(confirm, U("星河"));
  testsupport::renderToPng(state->window.get(), "family/home_exit_confirm.png");
  click(confirm->cancelButton);  // cancel: nothing sent
  testsupport::processEvents(50);
  EXPECT_TRUE(standin->requests(2146).isEmpty());

  click(home->headerCell()->joinOrSignButton);
  confirm = home->customAlertView()->findChild<KAVExitFamilyPopAlertView*>();
  ASSERT_NE(confirm, nullptr);
  click(confirm->confirmButton);
  ASSERT_TRUE(waitForReply(standin, home, 2146, 1));
  EXPECT_EQ(Standin::dataOf(standin->requests(2146)[0]).value("familyId").toInt(), 301);
  EXPECT_TRUE(state->messages.toastTexts().contains(U("退出家族成功")));
  ASSERT_TRUE(waitForReply(standin, home, 2142, 2));  // the page again, then the state
  EXPECT_EQ(standin->requests(2141).size(), 2);
  EXPECT_EQ(home->familyEmcee(), KAVFamilyHomeViewController::kFamilyEmceeNo);
  EXPECT_EQ(home->headerCell()->joinOrSignButton->text(), U("加入家族"));
}

// The exit confirmation answers the keys: Esc is its 取消 (nothing sent), Enter its 确定.
TEST_F(FamilyHome, KeysOnTheExitConfirmation) {
  setMembership(10001, hostResidentIn({301, 302}));
  signInViewer();
  KAVFamilyHomeViewController* home = openLoaded(301);
  ASSERT_NE(home, nullptr);
  const struct {
    const char* name;
    Qt::Key key;
    int sent;  // leave requests so far
  } cases[] = {{"Esc", Qt::Key_Escape, 0}, {"Enter", Qt::Key_Return, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    click(home->headerCell()->joinOrSignButton);
    ASSERT_NE(home->customAlertView(), nullptr);
    auto* confirm = home->customAlertView()->findChild<KAVExitFamilyPopAlertView*>();
    ASSERT_NE(confirm, nullptr);
    ASSERT_TRUE(waitFor([&] { return confirm->confirmButton->isVisible(); }));  // grown
    QTest::keyClick(state->window.get(), c.key);
    EXPECT_TRUE(waitFor([&] { return home->customAlertView() == nullptr; }));
    if (c.sent > 0) ASSERT_TRUE(waitForReply(standin, home, 2146, c.sent));
    testsupport::processEvents(50);
    EXPECT_EQ(standin->requests(2146).size(), c.sent);
  }
  EXPECT_EQ(Standin::dataOf(standin->requests(2146)[0]).value("familyId").toInt(), 301);
}

TEST_F(FamilyHome, ReplyCodesAndMalformedRepliesLeaveThePageAsItWas) {
  signInWithFamily(301);
  KAVFamilyHomeViewController* home = openLoaded(301);
  ASSERT_NE(home, nullptr);
  const struct {
    const char* name;
    QVariantMap fault;
    const char* toast;  // nullptr: none expected beyond the base's
  } cases[] = {
      {"401", {{"code", 401}, {"message", "x"}}, "session超时"},
      {"501", {{"code", 501}, {"message", "x"}}, "服务器异常"},
      {"701", {{"code", 701}, {"message", "x"}}, "服务器异常"},
      {"other", {{"code", 10141}, {"message", U("家族不存在")}}, "家族不存在"},
      {"not json", {{"nonJson", true}}, "数据请求失败"},
      {"array", {{"body", "[1,2,3]"}}, "数据请求失败"},
      {"data a list", {{"body", R"({"code":200,"data":[1]})"}}, "数据请求失败"},
      {"wrong types", {{"body", R"({"code":200,"data":{"baseInfo":7,"familyEmcees":"x","donateLog":{"a":1}}})"}}, nullptr},
      {"huge", {{"body", QString(R"({"code":200,"data":{"donateLog":[)") +
                             QString(R"({"log":"%1"},)").arg(QString(200000, 'x')).repeated(20) +
                             R"({"log":"end"}]}})"}}, nullptr},
  };
  int page = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QVariantMap fault = c.fault;
    fault.insert("acid", 2141);
    fault.insert("times", 1);
    standin->fault(fault);
    state->messages.clear();
    home->familyPageRequest();
    ++page;
    ASSERT_TRUE(waitForReply(standin, home, 2141, page));
    testsupport::processEvents(50);
    if (c.toast) {
      EXPECT_TRUE(state->messages.toastTexts().contains(QString::fromUtf8(c.toast)))
          << state->messages.toastTexts().join("|").toStdString();
      // A failed page changes nothing on screen.
      EXPECT_EQ(home->headerCell()->familyNameLabel->text(), U("星河"));
      EXPECT_EQ(home->numberOfRowsInSection(2), 6);
    }
  }
  // A page of the wrong kinds draws as an empty page, and the last one's ticker holds 21 lines.
  ASSERT_TRUE(home->familyPageInfo().has_value());
  EXPECT_EQ(home->familyPageInfo()->logMAry.size(), 21);
}

TEST_F(FamilyHome, SwitchPopUpsReloadAnotherFamily) {
  signInWithFamily(301);
  KAVFamilyHomeViewController* home = openLoaded(301);
  ASSERT_NE(home, nullptr);
  click(home->switchButton());
  auto* pop = home->customAlertView()->findChild<KAVChangeFamilyPopView*>();
  ASSERT_NE(pop, nullptr);
  EXPECT_FALSE(pop->forHost());
  EXPECT_EQ(pop->size(), QSize(212, 183));
  ASSERT_EQ(pop->cells().size(), 2);
  EXPECT_EQ(pop->cells()[0]->memberLabel->text(), U("客座贵宾"));
  EXPECT_EQ(pop->cells()[0]->badgeName->text(), U("月光"));
  EXPECT_EQ(pop->cells()[1]->memberLabel->text(), U("家族贵宾"));
  testsupport::renderToPng(state->window.get(), "family/switch_viewer.png");

  // Closing without a choice keeps the family and sends nothing.
  click(pop->closeButton);
  testsupport::processEvents(50);
  EXPECT_EQ(standin->requests(2141).size(), 1);

  click(home->switchButton());
  pop = home->customAlertView()->findChild<KAVChangeFamilyPopView*>();
  click(pop->cells()[0]);
  ASSERT_TRUE(waitForReply(standin, home, 2142, 2));
  EXPECT_EQ(Standin::dataOf(standin->requests(2141).value(1)).value("familyId").toInt(), 302);
  EXPECT_EQ(home->headerCell()->familyNameLabel->text(), U("月光"));
  EXPECT_EQ(home->memberType(), FamilyRoles::kGuestVip);
  EXPECT_EQ(home->headerCell()->joinOrSignButton->text(), U("加入家族"));
}

TEST_F(FamilyHome, HostSwitchPopUpShowsBadgesOnly) {
  setMembership(10001, hostResidentIn({301, 302}));
  signInViewer();
  KAVFamilyHomeViewController* home = openLoaded(301);
  ASSERT_NE(home, nullptr);
  click(home->switchButton());
  auto* pop = home->customAlertView()->findChild<KAVChangeFamilyPopView*>();
  ASSERT_NE(pop, nullptr);
  EXPECT_TRUE(pop->forHost());
  EXPECT_EQ(pop->size(), QSize(120, 132));
  ASSERT_EQ(pop->cells().size(), 2);
  EXPECT_EQ(pop->cells()[0]->memberLabel, nullptr);
  EXPECT_EQ(pop->cells()[1]->badgeName->text(), U("月光"));
  testsupport::renderToPng(state->window.get(), "family/switch_host.png");
}

TEST_F(FamilyHome, InvitationAnsweredFromTheBar) {
  for (int answer : {3, 2}) {
    SCOPED_TRACE(answer);
    restart();
    setMembership(10001, {{"hasFamily", 0}, {"isEmcee", 0}});
    standin->control("family-invite", {{"uid", 10001}, {"familyId", 302}, {"kind", "both"}});
    signInViewer();
    KAVFamilyHomeViewController* home = openLoaded(302);
    ASSERT_NE(home, nullptr);
    KAVInviteMemberView* bar = home->inviteMView();
    ASSERT_NE(bar, nullptr);
    // Both invitations: only the VIP one is on screen.
    EXPECT_EQ(bar->contentLabel->text(), U("当前家族月光邀请您成为入驻贵宾"));
    testsupport::processEvents();
    EXPECT_EQ(home->findChildren<KAVInviteMemberView*>().size(), 1);
    EXPECT_TRUE(bar->isInvitedViewShow);
    if (answer == 2) testsupport::renderToPng(state->window.get(), "family/home_invitation.png");
    click(answer == 2 ? bar->agreeButton : bar->refuseButton);
    ASSERT_TRUE(waitForReply(standin, home, 2151, 1));
    EXPECT_EQ(Standin::dataOf(standin->requests(2151)[0]).value("userState").toInt(), answer);
    EXPECT_FALSE(bar->isInvitedViewShow);
    if (answer == 2) {
      // The family's name fills the text as it is, "家族" and all.
      EXPECT_TRUE(alertMessages(state->messages).contains(U("成功入驻月光家族")));
      ASSERT_TRUE(waitForReply(standin, home, 2142, 2));
      EXPECT_EQ(standin->requests(2141).size(), 2);
      EXPECT_EQ(home->memberType(), FamilyRoles::kGuestVip);
    } else {
      testsupport::processEvents(100);
      EXPECT_TRUE(state->messages.alertTitles().isEmpty());
      EXPECT_EQ(standin->requests(2141).size(), 1);
    }
  }
}

// Records where every invitation bar is moved to, and the height of the screen it is on then.
class BarMoves : public QObject {
 public:
  BarMoves() { qApp->installEventFilter(this); }
  ~BarMoves() override { qApp->removeEventFilter(this); }
  QList<QPair<int, int>> moves;  // y, the screen's height

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Move)
      if (auto* bar = qobject_cast<KAVInviteMemberView*>(watched))
        if (bar->parentWidget()) moves.append({bar->y(), bar->parentWidget()->height()});
    return false;
  }
};

TEST_F(FamilyHome, TheInvitationBarRisesFromTheWindowsFootAndStaysThere) {
  setMembership(10001, {{"hasFamily", 0}, {"isEmcee", 0}});
  standin->control("family-invite", {{"uid", 10001}, {"familyId", 302}, {"kind", "vip"}});
  signInViewer();
  // Opened in a maximised window, the bar sliding as it does for a user.
  state->window->resize(1920, 1080);
  testsupport::processEvents();
  platform::setAnimationsInstant(false);
  BarMoves record;
  KAVFamilyHomeViewController* home = openLoaded(302);
  ASSERT_NE(home, nullptr);
  QPointer<KAVInviteMemberView> bar = home->inviteMView();
  ASSERT_TRUE(bar);
  const auto placed = [&] {
    return bar->y() == home->height() - bar->height() && bar->isVisible();
  };
  ASSERT_TRUE(waitFor(placed)) << bar->y() << " in " << home->height();
  platform::setAnimationsInstant(true);
  // Up from just below the screen, never from higher than where it comes to rest.
  ASSERT_FALSE(record.moves.isEmpty());
  EXPECT_GE(record.moves.first().first, record.moves.first().second);
  for (const auto& [y, height] : record.moves) EXPECT_GE(y, home->height() - bar->height());

  // It keeps to the foot of the screen as the window is resized, across the page's column.
  for (const QSize size : {QSize(800, 1000), QSize(375, 667), QSize(1920, 1080)}) {
    SCOPED_TRACE(size.width());
    state->window->resize(size);
    testsupport::processEvents();
    ASSERT_EQ(home->width(), size.width());
    EXPECT_EQ(bar->geometry(),
              QRect((home->width() - 375) / 2, home->height() - bar->height(), 375, bar->height()));
  }
  // Answered, it leaves below the screen.
  click(bar->refuseButton);
  ASSERT_TRUE(waitForReply(standin, home, 2151, 1));
  EXPECT_FALSE(bar->isInvitedViewShow);
  EXPECT_GE(bar->y(), home->height());
  state->window->resize(800, 1000);
  testsupport::processEvents();
  EXPECT_GE(bar->y(), home->height());
}

TEST_F(FamilyHome, MembershipWithoutHasFamilyRemovesTheKey) {
  signInWithFamily(301);
  standin->control("family-state-raw", {{"data", QVariantMap{{"isEmcee", 0}}}});
  KAVFamilyHomeViewController* home = openLoaded(301);
  ASSERT_NE(home, nullptr);
  const QVariantMap record = GlobalData::sharedInstance()->getUserInfo();
  EXPECT_FALSE(record.contains("hasFamily"));
  EXPECT_FALSE(record.contains("familyId"));
  EXPECT_FALSE(home->switchButton()->isVisible());
}

TEST_F(FamilyHome, BoughtBadgeAsksForTheStateAgain) {
  signInWithFamily(301);
  KAVFamilyHomeViewController* home = openLoaded(301);
  ASSERT_NE(home, nullptr);
  platform::NotificationCenter::defaultCenter().post(FamilyNotifications::kNotificationBuyBadge, "1");
  ASSERT_TRUE(waitForReply(standin, home, 2142, 2));
}

TEST_F(FamilyHome, VipAndRestingHostOpenProfiles) {
  signInWithFamily(301);
  KAVFamilyHomeViewController* home = openLoaded(301);
  ASSERT_NE(home, nullptr);
  click(home->vipsCell()->slots_[1]);
  testsupport::processEvents();
  auto* profile = qobject_cast<KAVHostProfileViewController*>(state->nav->topViewController());
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(profile->kav_uid(), 20012);
  EXPECT_EQ(profile->titleNameString(), U("个人档案"));
  state->nav->popViewController(false);
  testsupport::processEvents();
  click(home->emceeCells()[1]->oneImageView);  // 20003 rests
  testsupport::processEvents();
  profile = qobject_cast<KAVHostProfileViewController*>(state->nav->topViewController());
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(profile->kav_uid(), 20003);
  EXPECT_EQ(profile->titleNameString(), U("主播档案"));
}

}  // namespace

namespace {

TEST_F(FamilyHome, LeaveReportedByTheDetailsByMemberType) {
  const struct {
    const char* name;
    QVariantMap membership;
    qint64 family;
    QVariantList hosts;  // of the family, when changed
    int typeBefore, typeAfter;
    int rowsAfter;
    bool ownFamilyCleared;
  } cases[] = {
      {"member", {{"hasFamily", 1}, {"familyId", 301}, {"isFamilyGuest", 0}, {"isEmcee", 0},
                  {"guest", QVariantList{QVariantList{302, 2}}}},
       301, {}, 1, 0, 1, true},
      {"guest VIP", {}, 302, {}, 2, 0, 1, false},
      {"resident host", hostResidentIn({301, 302}), 302, {20001, 10001, 20014}, 4, 0, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    if (!c.membership.isEmpty()) setMembership(10001, c.membership);
    if (!c.hosts.isEmpty())
      standin->control("family-page", {{"familyId", c.family}, {"hosts", c.hosts}});
    signInViewer();
    KAVFamilyHomeViewController* home = openLoaded(c.family);
    ASSERT_NE(home, nullptr);
    ASSERT_EQ(home->memberType(), c.typeBefore);
    if (!c.hosts.isEmpty()) {
      // Three hosts: two rows, the second row's second slot hidden.
      ASSERT_EQ(home->emceeCells().size(), 2);
      EXPECT_FALSE(home->emceeCells()[1]->twoBgView->isVisibleTo(home->emceeCells()[1]));
    }
    home->exitFamilyId(c.family);
    EXPECT_EQ(home->memberType(), c.typeAfter);
    // The button joins again, also for the host who left (never the leave a second time).
    EXPECT_EQ(home->familyEmcee(), KAVFamilyHomeViewController::kFamilyEmceeNo);
    EXPECT_EQ(home->popViewDataMAry().size(), c.rowsAfter);
    EXPECT_EQ(home->headerCell()->joinOrSignButton->text(), U("加入家族"));
    const QVariantMap record = GlobalData::sharedInstance()->getUserInfo();
    if (c.ownFamilyCleared) {
      EXPECT_EQ(record.value("hasFamily").toInt(), 0);
      EXPECT_EQ(record.value("familyId").toInt(), 0);
    }
    if (c.typeBefore == FamilyRoles::kGuestVip) {
      // The viewer was 302's only VIP: the seat is empty again.
      ASSERT_EQ(home->vipsCell()->slots_.size(), 1);
      EXPECT_EQ(home->vipsCell()->vipScrollView->widget()->width(), 75);
      EXPECT_EQ(home->popViewDataMAry()[0].value(FamilyRoles::kFamilyId).toInt(), 301);
    }
    if (c.typeBefore == FamilyRoles::kResidentHost) {
      EXPECT_EQ(home->familyPageInfo()->emceesMAry.size(), 2);
      EXPECT_EQ(home->emceeCells().size(), 1);
    }
    // Then the page is asked for again, its rows as the service has them.
    EXPECT_TRUE(waitForReply(standin, home, 2141, 2));
  }
}

}  // namespace
