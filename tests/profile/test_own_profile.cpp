// The viewer's own profile against the stand-in: the level rows of each kind of viewer, the
// header's edit entry, the relation rows opening the viewer's own lists, the back button, and
// an expired session that hands over to the login screen half a second later.
#include <gtest/gtest.h>

#include <QTest>

#include "ProfileTestSupport.h"
#include "account/LoginViewController.h"
#include "platform/ScreenFactory.h"
#include "profile/KAVPersonListViewController.h"
#include "profile/KAVUserProfileViewController.h"
#include "support/ManualClock.h"

using namespace profiletest;

namespace {

TEST(OwnProfileRows, LevelRowsByKindOfViewer) {
  struct Case {
    const char* json;
    QStringList names;
  };
  const QList<Case> cases = {
      {R"({"isAuthentication":1,"vip":3})", {U("主播等级"), U("VIP等级"), U("财富等级")}},
      {R"({"isAuthentication":1,"vip":0})", {U("主播等级"), U("财富等级")}},
      {R"({"isAuthentication":0,"vip":2})", {U("VIP等级"), U("财富等级")}},
      {R"({"isAuthentication":0,"vip":0})", {U("财富等级")}},
      {R"({"isAuthentication":0,"vip":-1})", {U("财富等级")}},  // a negative VIP is none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const UserProfileInfo info =
        UserProfileInfo::initWithDictionary(Value::fromJson(QByteArray(c.json)).toMap());
    QStringList names;
    for (const ProfileRules::LevelRow& row : ProfileRules::ownLevelRows(info.view(10001)))
      names << row.name;
    EXPECT_EQ(names, c.names);
  }
  const UserProfileInfo vip = UserProfileInfo::initWithDictionary(
      Value::fromJson(R"({"vip":2,"vipChargeAmt":300,"nextVipChargeAmt":1000,"gender":2})")
          .toMap());
  const ProfileRules::LevelRow row = ProfileRules::ownLevelRows(vip.view(1)).first();
  EXPECT_EQ(row.number, "300/1000");
  EXPECT_EQ(row.kind, ProfileRules::LevelRow::Vip);
  EXPECT_EQ(vip.sexText(), std::optional<QString>(U("女")));
  EXPECT_EQ(UserProfileInfo().sexText(), std::nullopt);  // "gender" 0 or none: no sex text
}

class OwnProfile : public StandinSuite {
 protected:
  void SetUp() override {
    StandinSuite::SetUp();
    state = std::make_unique<ProfileState>();
    ServerConfig::setServiceBase(standin->base());
  }
  void TearDown() override { state.reset(); }

  // Presents the own profile as the left menu does.
  KAVUserProfileViewController* present() {
    auto* screen = qobject_cast<KAVUserProfileViewController*>(
        platform::ScreenFactory::screenFromNib("KAVUserProfileViewController"));
    if (!screen) return nullptr;
    state->nav->presentViewController(new platform::NavigationController(screen), false);
    testsupport::processEvents();
    return screen;
  }

  std::unique_ptr<ProfileState> state;
};

TEST_F(OwnProfile, ShowsTheViewerAndOpensItsLists) {
  signInViewer();
  KAVUserProfileViewController* screen = present();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(waitForReply(standin, screen, 1020, 1));
  const QVariantList sent = standin->requests(1020);
  const QVariantMap envelope =
      Value::fromJson(sent[0].toMap().value("body").toString().toUtf8()).toMap();
  EXPECT_EQ(envelope.value("fromType"), "1214");  // beside "data"
  EXPECT_EQ(envelope.value("data").toMap().value("uid").toLongLong(), 10001);

  EXPECT_EQ(screen->title(), U("我的档案"));
  auto* header = cell<KAVUserProfileHeaderTableViewCell>(screen, 0, 0);
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->userNameLabel->text(), U("小鱼儿"));
  EXPECT_EQ(header->userIdLabel->text(), "12345");
  EXPECT_TRUE(header->changeUserInfoButton->isVisible());
  EXPECT_FALSE(header->isCareButton->isVisible());
  QStringList levels;
  for (int row = 0; row < screen->numberOfRowsInSection(1); ++row)
    levels << cell<KAVUserProfileAchieveTableViewCell>(screen, 1, row)->nameTitleLabel->text();
  EXPECT_EQ(levels, (QStringList{U("VIP等级"), U("财富等级")}));
  EXPECT_EQ(screen->numberOfRowsInSection(3), 2);  // a guest place, then the own family
  EXPECT_TRUE(cell<KAVUserProfileParkingLotTableViewCell>(screen, 4, 0)->carTapsEnabled());
  testsupport::renderToPng(screen->mTableView(), "profile/own_profile_screen.png");

  auto* nav = screen->navigationController();
  struct Case {
    int row;
    const char* screenClass;
    qint64 total;
  };
  for (const Case& c : {Case{0, "KAVCareListViewController", 6},
                        Case{1, "KAVFansListViewController", 25}}) {
    SCOPED_TRACE(c.screenClass);
    QTest::mouseClick(screen->cellAt(2, c.row), Qt::LeftButton, {}, QPoint(200, 30));
    testsupport::processEvents();
    auto* list = qobject_cast<KAVPersonListViewController*>(nav->topViewController());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->objectName(), c.screenClass);
    EXPECT_EQ(list->totalNum(), c.total);
    nav->popViewController(false);
    testsupport::processEvents();
  }
  // The edit entry opens profile editing; the back button closes the presentation.
  QTest::mouseClick(cell<KAVUserProfileHeaderTableViewCell>(screen, 0, 0)->changeUserInfoButton,
                    Qt::LeftButton);
  testsupport::processEvents();
  EXPECT_EQ(nav->topViewController()->objectName(), "KAVChangePersonInfoViewController");
  nav->popViewController(false);
  testsupport::processEvents();
  screen->leftButtonItemClicked();
  EXPECT_TRUE(testsupport::runUntil([&] { return !state->nav->presentedViewController(); }));
}

TEST_F(OwnProfile, ExpiredSessionHandsOverToTheLoginScreen) {
  testsupport::ManualClock clock;
  signInViewer(10001, {{"sessionId", "SESSION-EXPIRED"}});
  KAVUserProfileViewController* screen = present();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(waitForReply(standin, screen, 1020, 1));
  testsupport::processEvents();
  EXPECT_TRUE(state->messages.toastTexts().contains(U("登录信息已失效，请重新登录")));
  auto* nav = screen->navigationController();
  EXPECT_EQ(nav->topViewController(), screen);  // not yet
  clock.advance(499);
  EXPECT_EQ(nav->topViewController(), screen);
  clock.advance(1);
  testsupport::processEvents();
  auto* login = qobject_cast<LoginViewController*>(nav->topViewController());
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(login->type_sessionId(), LoginViewController::kSessionExpired);
  EXPECT_FALSE(screen->mTableView()->isVisible());
  // A login from there comes back and loads the profile again.
  EXPECT_EQ(login->delegate(), screen);
  // (the push has ended: the profile's disappearance no longer cancels what it sends)
  ASSERT_TRUE(testsupport::runUntil([&] {
    return screen->appearance() == platform::ViewController::Appearance::Disappeared;
  }));
  const qsizetype before = standin->requests(1020).size();
  screen->returnViewController();
  EXPECT_TRUE(waitFor([&] { return standin->requests(1020).size() > before; }));
}

}  // namespace
