// The profile of a user or host against the stand-in: what the screen shows of a rich host,
// following while logged out (the login alert, the login screen, then the follow), the car
// choice on the own garage, the rows that open other screens, and every malformed or refused
// reply of the profile request.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "ProfileTestSupport.h"
#include "account/LoginViewController.h"
#include "profile/KAVPersonListViewController.h"
#include "profile/Notifications.h"

using namespace profiletest;

namespace {

class ProfileScreen : public StandinSuite {
 protected:
  void SetUp() override {
    StandinSuite::SetUp();
    state = std::make_unique<ProfileState>();
    ServerConfig::setServiceBase(standin->base());
  }
  void TearDown() override { state.reset(); }

  KAVHostProfileViewController* openLoaded(qint64 uid, bool isHost) {
    KAVHostProfileViewController* screen = state->open(uid, isHost);
    EXPECT_NE(screen, nullptr);
    if (screen) { EXPECT_TRUE(waitForReply(standin, screen, 1005, 1)); }
    return screen;
  }

  std::unique_ptr<ProfileState> state;
};

TEST_F(ProfileScreen, RichHostSeenByAViewer) {
  signInViewer();
  KAVHostProfileViewController* screen = openLoaded(20001, true);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->titleNameString(), U("主播档案"));
  const QVariantMap sent = Standin::dataOf(standin->requests(1005).value(0));
  EXPECT_EQ(sent.value("uId").toLongLong(), 10001);
  EXPECT_EQ(sent.value("zUserId").toLongLong(), 20001);

  auto* header = cell<KAVUserProfileHeaderTableViewCell>(screen, 0, 0);
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->userNameLabel->text(), U("主播甜甜"));
  EXPECT_EQ(header->userIdLabel->text(), "888888");
  EXPECT_TRUE(header->beautifulImageView->isVisible());
  EXPECT_TRUE(header->userLevelImageView->isVisible());  // VIP 3
  EXPECT_FALSE(header->changeUserInfoButton->isVisible());
  // Nine badges and VIP: only seven are drawn, the VIP badge first.
  EXPECT_EQ(screen->badgeIdMostCount(), 7);
  QStringList drawn;
  for (platform::ImageView* badge : header->makeBadgeIdsImageView())
    drawn << badge->imageURL().fileName();
  EXPECT_EQ(drawn, (QStringList{"122.png", "7.png", "12.png", "25.png", "41.png", "52.png",
                                "63.png"}));
  ASSERT_NE(screen->careButton(), nullptr);
  EXPECT_TRUE(screen->careButton()->isVisible());
  EXPECT_EQ(screen->careButton()->text(), U("关注"));

  // Host level first, then wealth.
  ASSERT_EQ(screen->numberOfRowsInSection(1), 2);
  EXPECT_EQ(cell<KAVUserProfileAchieveTableViewCell>(screen, 1, 0)->nameTitleLabel->text(),
            U("主播等级"));
  EXPECT_EQ(cell<KAVUserProfileAchieveTableViewCell>(screen, 1, 0)->numberLabel->text(),
            "52340/80000");
  EXPECT_EQ(cell<KAVUserProfileAchieveTableViewCell>(screen, 1, 1)->nameTitleLabel->text(),
            U("财富等级"));
  // Residences of a host, then the own family last.
  QStringList families;
  for (int row = 0; row < screen->numberOfRowsInSection(3); ++row) {
    auto* f = cell<KAvProfileFamilysCell>(screen, 3, row);
    families << f->shenFenLabel->text() + "|" + f->badgeNameLabel->text();
  }
  EXPECT_EQ(families, (QStringList{U("入驻主播|月光"), U("入驻主播|晨风"), U("家族成员|星河")}));
  // Three cars: two rows, the second half empty; the permanent one says so; only the car in
  // use carries a mark on another's garage.
  ASSERT_EQ(screen->numberOfRowsInSection(4), 2);
  auto* first = cell<KAVUserProfileParkingLotTableViewCell>(screen, 4, 0);
  auto* second = cell<KAVUserProfileParkingLotTableViewCell>(screen, 4, 1);
  EXPECT_EQ(first->periodValidityLab->text(), U("有效期至:2027-03-01"));
  EXPECT_EQ(first->periodValidityLab1->text(), U("有效期至:永久"));
  EXPECT_TRUE(first->selectCarImg->image().isNull());
  EXPECT_FALSE(first->selectOtherCarImg->image().isNull());
  EXPECT_TRUE(second->carImageView->isVisible());
  EXPECT_FALSE(second->carImgaeView1->isVisible());
  EXPECT_FALSE(first->carTapsEnabled());
  EXPECT_EQ(screen->titleForHeaderInSection(4), U("车库"));

  // The badge and car pictures arrive from the static host (not the placeholders).
  const QString badges = "/hix/images/badge_show_mobile/png/";
  const QString cars = "/hix/images/car_show_mobile/png/";
  EXPECT_TRUE(waitFor([&] {
    const QList<platform::ImageView*> views = header->makeBadgeIdsImageView();
    for (int i = 0; i < drawn.size(); ++i)
      if (!showsStandinPicture(views[i], badges + drawn[i])) return false;
    return true;
  }));
  EXPECT_TRUE(waitFor([&] {
    return showsStandinPicture(first->carImageView, cars + "4.png") &&
           showsStandinPicture(first->carImgaeView1, cars + "35.png") &&
           showsStandinPicture(second->carImageView, cars + "2.png");
  }));
  testsupport::renderToPng(state->window.get(), "profile/host_profile.png");
  testsupport::renderToPng(screen->mTableView(), "profile/host_profile_table.png");
}

// A viewer id above 2^31 - 1 goes out whole in the profile and follow requests.
TEST_F(ProfileScreen, BigViewerIdIsSentWhole) {
  const qint64 big = (qint64(1) << 32) + 10001;  // truncated: user 10001
  signInViewer(big);
  KAVHostProfileViewController* screen = openLoaded(20001, true);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(Standin::dataOf(standin->requests(1005).value(0)).value("uId").toLongLong(), big);
  screen->careRequest();  // the stand-in knows no such viewer: its refusal does not matter
  ASSERT_TRUE(waitForReply(standin, screen, 1025, 1));
  EXPECT_EQ(Standin::dataOf(standin->requests(1025)[0]).value("uid").toLongLong(), big);
}

// An id of ten digits is shown whole in each place the header's id line takes (the VIP
// picture's place without VIP, right of the VIP picture, right of the pretty number's mark),
// and ends before the follow button beside it.
TEST_F(ProfileScreen, LongIdsShowWholeBesideTheFollowButton) {
  signInViewer();
  const struct {
    qint64 uid;  // made-up viewers of the stand-in
    const char* id;
    bool vip, pretty;
  } cases[] = {
      {4294967298, "4294967298", false, false},
      {4294967297, "4294967297", true, false},
      {4294967296, "123456", true, true},
  };
  int opened = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    KAVHostProfileViewController* screen = state->open(c.uid, false);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitForReply(standin, screen, 1005, ++opened));
    auto* header = cell<KAVUserProfileHeaderTableViewCell>(screen, 0, 0);
    ASSERT_NE(header, nullptr);
    QLabel* id = header->userIdLabel;
    EXPECT_EQ(id->text(), c.id);
    EXPECT_GE(id->width(), QFontMetrics(id->font()).horizontalAdvance(c.id));
    ASSERT_TRUE(header->isCareButton->isVisible());
    EXPECT_LT(id->geometry().right(), header->isCareButton->geometry().left());
    EXPECT_EQ(header->userLevelImageView->isVisible(), c.vip);
    EXPECT_EQ(header->beautifulImageView->isVisible(), c.pretty);
    for (platform::ImageView* before : {header->userLevelImageView, header->beautifulImageView})
      if (before->isVisible()) {
        EXPECT_GT(id->x(), before->geometry().right());
      }
  }
}

TEST_F(ProfileScreen, FollowWhileLoggedOutLogsInThenFollows) {
  NotificationRecorder posts({ProfileNotifications::kRefreshAttentionAnchor});
  KAVHostProfileViewController* screen = openLoaded(20001, true);
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(screen->careButton() && screen->careButton()->isVisible());
  QTest::mouseClick(screen->careButton(), Qt::LeftButton);
  ASSERT_EQ(state->messages.alertTitles(), QStringList{U("提示")});
  EXPECT_TRUE(standin->requests(1025).isEmpty());

  state->messages.tapAlertButton(0, 1);  // "现在登录"
  testsupport::processEvents();
  auto* loginNav = qobject_cast<platform::NavigationController*>(state->nav->presentedViewController());
  ASSERT_NE(loginNav, nullptr);
  auto* login = qobject_cast<LoginViewController*>(loginNav->topViewController());
  ASSERT_NE(login, nullptr);
  login->mailTextField()->setText("viewer01");
  login->psdTextField()->setText("kavuno123");
  login->LoginBtnClick();

  ASSERT_TRUE(waitFor([&] { return posts.posts.size() == 1; }));
  const QVariantList follows = standin->requests(1025);
  ASSERT_EQ(follows.size(), 1);
  EXPECT_EQ(Standin::dataOf(follows[0]).value("uid").toLongLong(), 10001);
  EXPECT_EQ(Standin::dataOf(follows[0]).value("followingUid").toLongLong(), 20001);
  EXPECT_TRUE(state->messages.toastTexts().contains(U("关注成功")));
  // The follow's reply reloads the profile, which now says followed; the garage is drawn once.
  ASSERT_TRUE(waitFor([&] {
    return screen->hostProfileInfo().isFollowingUser == QVariant(qint64(1)) &&
           screen->NetRequestState() != KAVHttpViewController::kRequestRunning;
  }));
  EXPECT_EQ(screen->careButton()->text(), U("已关注"));
  EXPECT_FALSE(screen->careButton()->isEnabled());
  EXPECT_EQ(screen->carListArr().size(), 3);
  EXPECT_EQ(screen->numberOfRowsInSection(4), 2);
}

TEST_F(ProfileScreen, ReplyCodesOfTheFollow) {
  signInViewer();
  struct Case {
    const char* name;
    QVariantMap fault;
    QString toast;
    int posts;
  };
  const QList<Case> cases = {
      {"success", {}, U("关注成功"), 1},
      {"server error", {{"code", 501}}, U("服务器异常"), 0},
      {"parameter error", {{"code", 701}}, U("服务器异常"), 0},
      {"the service's own refusal", {{"code", 10030}, {"message", U("关注太频繁")}},
       U("关注太频繁"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin->reset();
    state->messages.clear();
    NotificationRecorder posts({ProfileNotifications::kRefreshAttentionAnchor});
    KAVHostProfileViewController* screen = openLoaded(20001, true);
    ASSERT_NE(screen, nullptr);
    if (!c.fault.isEmpty()) {
      QVariantMap fault = c.fault;
      fault.insert("acid", 1025);
      fault.insert("times", 1);
      standin->fault(fault);
    }
    QTest::mouseClick(screen->careButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForReply(standin, screen, 1025, 1));
    testsupport::processEvents();
    EXPECT_TRUE(state->messages.toastTexts().contains(c.toast)) << state->messages.toastTexts().join(",").toStdString();
    EXPECT_EQ(posts.posts.size(), c.posts);
    state->nav->popToRootViewController(false);
    testsupport::processEvents();
  }
}

TEST_F(ProfileScreen, OwnGarageChoosesTheCarInUse) {
  signInViewer();
  KAVHostProfileViewController* screen = openLoaded(10001, false);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->titleNameString(), U("个人档案"));
  EXPECT_FALSE(screen->careButton()->isVisible());  // no follow on the own profile
  ASSERT_EQ(screen->numberOfRowsInSection(1), 1);   // a viewer: the wealth row only
  auto* garage = cell<KAVUserProfileParkingLotTableViewCell>(screen, 4, 0);
  ASSERT_NE(garage, nullptr);
  EXPECT_TRUE(garage->carTapsEnabled());
  const QImage click = platform::imageNamed("kav_login_click");
  const QImage normal = platform::imageNamed("kav_login_normal");
  EXPECT_EQ(garage->selectCarImg->image(), click);  // car 2 in use
  EXPECT_EQ(garage->selectOtherCarImg->image(), normal);

  QTest::mouseClick(garage->carImgaeView1, Qt::LeftButton);
  // The mark moves at once.
  EXPECT_EQ(garage->selectCarImg->image(), normal);
  EXPECT_EQ(garage->selectOtherCarImg->image(), click);
  ASSERT_TRUE(waitForReply(standin, screen, 1097, 1));
  const QVariantMap sent = Standin::dataOf(standin->requests(1097)[0]);
  EXPECT_EQ(sent.value("carSn"), QVariant("35"));  // as text
  EXPECT_EQ(sent.value("userId").toLongLong(), 10001);
  // The service now has car 35 in use: a new appearance shows it so.
  state->nav->pushViewController(new platform::ViewController(), false);
  state->nav->popViewController(false);
  ASSERT_TRUE(waitForReply(standin, screen, 1005, 2));
  auto* again = cell<KAVUserProfileParkingLotTableViewCell>(screen, 4, 0);
  EXPECT_EQ(again->selectOtherCarImg->image(), click);
  EXPECT_EQ(again->selectCarImg->image(), normal);
  EXPECT_TRUE(waitFor([&] {
    return showsStandinPicture(again->carImageView, "/hix/images/car_show_mobile/png/2.png") &&
           showsStandinPicture(again->carImgaeView1, "/hix/images/car_show_mobile/png/35.png");
  }));
  testsupport::renderToPng(screen->mTableView(), "profile/own_profile_table.png");
}

TEST_F(ProfileScreen, RowsOpenTheirScreens) {
  signInViewer();
  QList<qint64> familiesOpened;
  AppLinks::table().openFamilyHome = [&](AppLinks::Screen*, qint64 id) { familiesOpened << id; };
  KAVHostProfileViewController* screen = openLoaded(20001, true);
  ASSERT_NE(screen, nullptr);
  for (int row = 0; row < 3; ++row) {
    QTest::mouseClick(screen->cellAt(3, row), Qt::LeftButton, {}, QPoint(200, 30));
  }
  EXPECT_EQ(familiesOpened, (QList<qint64>{302, 303, 301}));

  // A user nobody follows and who follows nobody: the relation rows only say so.
  state->nav->popToRootViewController(false);
  testsupport::processEvents();
  KAVHostProfileViewController* newbie = openLoaded(10003, false);
  ASSERT_NE(newbie, nullptr);
  QTest::mouseClick(newbie->cellAt(2, 0), Qt::LeftButton, {}, QPoint(200, 30));
  QTest::mouseClick(newbie->cellAt(2, 1), Qt::LeftButton, {}, QPoint(200, 30));
  EXPECT_EQ(state->messages.toastTexts(), (QStringList{U("关注人数为空"), U("粉丝人数为空")}));
  EXPECT_EQ(state->nav->topViewController(), newbie);
  // The rich host has fans: the row opens their list.
  state->nav->popToRootViewController(false);
  testsupport::processEvents();
  KAVHostProfileViewController* host = openLoaded(20001, true);
  QTest::mouseClick(host->cellAt(2, 1), Qt::LeftButton, {}, QPoint(200, 30));
  testsupport::processEvents();
  auto* fans = qobject_cast<KAVPersonListViewController*>(state->nav->topViewController());
  ASSERT_NE(fans, nullptr);
  EXPECT_EQ(fans->objectName(), "KAVHostOrVisitorProfileViewController");
  EXPECT_EQ(fans->kavTargetId(), 20001);
  EXPECT_EQ(fans->listtype(), 0);
  EXPECT_EQ(fans->totalNum(), 45);
  // A row of the list opens that person's profile, without a title.
  ASSERT_TRUE(waitFor([&] { return fans->rowCount() == 20; }));
  QTest::mouseClick(fans->cellAt(1), Qt::LeftButton, {}, QPoint(120, 30));
  testsupport::processEvents();
  auto* person = qobject_cast<KAVHostProfileViewController*>(state->nav->topViewController());
  ASSERT_NE(person, nullptr);
  EXPECT_EQ(person->kav_uid(), 30002);
  EXPECT_EQ(person->titleNameString(), QString());
}

TEST_F(ProfileScreen, MalformedAndRefusedProfileReplies) {
  signInViewer();
  const QByteArray huge = "{\"code\":200,\"data\":{\"userNickname\":\"" + QByteArray(2000000, 'a') +
                          "\",\"car\":[]}}";
  struct Case {
    const char* name;
    QVariantMap fault;
    QString toast;  // "" when none
    bool shown;     // the profile was taken
  };
  const QList<Case> cases = {
      {"server error", {{"code", 501}}, U("服务器异常"), false},
      {"parameter error", {{"code", 701}}, U("服务器异常"), false},
      {"the service's refusal", {{"code", 10005}, {"message", U("该用户不存在")}},
       U("该用户不存在"), false},
      {"not JSON", {{"nonJson", true}}, U("数据请求失败"), false},
      {"a JSON array", {{"body", "[1,2]"}}, U("数据请求失败"), false},
      {"data not an object", {{"body", R"({"code":200,"data":"x"})"}}, U("数据请求失败"), false},
      {"no data", {{"body", R"({"code":200})"}}, U("数据请求失败"), false},
      {"empty body", {{"body", ""}}, U("数据请求失败"), false},
      {"fields of the wrong kinds",
       {{"body", R"({"code":200,"data":{"car":"x","familyRoleInfo":5,"badgeIds":7,"vip":"abc",
                   "goodnum":null,"isAuthenticated":"1","followingNum":[1]}})"}},
       "", true},
      {"huge", {{"body", QString::fromLatin1(huge)}}, "", true},
      // Qt sends a request again once when a kept-alive connection closes under it.
      {"connection dropped", {{"drop", true}, {"times", 2}}, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin->reset();
    state->messages.clear();
    QVariantMap fault = c.fault;
    fault.insert("acid", 1005);
    if (!fault.contains("times")) fault.insert("times", 1);
    standin->fault(fault);
    KAVHostProfileViewController* screen = state->open(20001, true);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitFor([&] {
      return !standin->requests(1005).isEmpty() &&
             screen->NetRequestState() != KAVHttpViewController::kRequestRunning;
    }));
    testsupport::processEvents();
    EXPECT_EQ(state->messages.toastTexts(), c.toast.isEmpty() ? QStringList() : QStringList{c.toast});
    EXPECT_EQ(state->messages.visibleLoadingCount(), 0);
    EXPECT_EQ(screen->hostProfileInfo().userNickname.isValid() ||
                  screen->hostProfileInfo().isAuthenticated.isValid(),
              c.shown);
    // Every section still draws: at least the header, the level row and the relations.
    EXPECT_NE(screen->cellAt(0, 0), nullptr);
    EXPECT_NE(screen->cellAt(2, 1), nullptr);
    state->nav->popToRootViewController(false);
    testsupport::processEvents();
  }
}

}  // namespace
