// The login screen against the stand-in service: how the account text is routed (phone pattern
// or account name, sent trimmed), every refusal, the completion sequence (record, push tag and
// alias, notifications in order, room state, delegates, one drawer root), the expired-session
// form, the mode switch and the zone chooser; the screens rendered to PNG.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "AccountTestSupport.h"
#include "account/KAVQQLoginViewController.h"
#include "account/KAVServerViewController.h"
#include "account/LoginViewController.h"
#include "account/Notifications.h"
#include "core/api/Acid.h"
#include "support/TestSupport.h"

using namespace accounttest;

namespace {

// Records the two delegate callbacks a successful login makes: how often the screen asked to be
// returned, and the uid and amount it reported.
class Callers : public QObject, public LoginViewControllerDelegate, public LoginSuccessDelegate {
 public:
  void returnViewController() override { ++returned; }
  void onLoginSuccessWithUidWithAmount(const QVariant& uid, const QVariant& amount) override {
    successUid = uid;
    successAmount = amount;
  }
  int returned = 0;
  QVariant successUid, successAmount;
};

// Each test, and each table case, runs on a fresh AccountState aimed at the standin.
class LoginScreen : public StandinSuite {
 protected:
  void SetUp() override {
    StandinSuite::SetUp();
    freshState();
  }
  // A clean process state pointed at the stand-in service.
  void freshState() {
    // The old state goes first because its destructor resets AccountLinks and the login delegate;
    // run after construction, that reset would wipe the drawer factory the new state just
    // installed.
    state.reset();
    state = std::make_unique<AccountState>();
    // Pointed at the standin again for each fresh state, so each case's requests reach it.
    ServerConfig::setServiceBase(standin->base());
  }
  void TearDown() override { state.reset(); }

  LoginViewController* openLogin() {
    auto* login = new LoginViewController();
    // Opened with zone choosing turned off; the zone-chooser test builds its screen without this
    // call.
    login->setIsChooseSVREnabled(false);
    return state->presentInNav(login);
  }

  // Types account and password and taps the login button.
  static void logIn(LoginViewController* login, const QString& account, const QString& password) {
    // Sets the texts directly with no key events, so only the click handler of the button starts
    // the request; ReturnInThePasswordFieldLogsIn covers the keyboard path.
    login->mailTextField()->setText(account);
    login->psdTextField()->setText(password);
    login->loginBtn()->click();
  }

  // A positive uid in the stored record counts as logged in; refusals leave it absent or zero.
  bool loggedIn() { return record().value("uid").toInt() > 0; }

  std::unique_ptr<AccountState> state;
};

// The account text is trimmed first. It goes as a phone login only when it is eleven digits
// starting with 1; anything else, such as eleven digits starting with 2 or twelve starting with 1,
// goes as an account login in the email field.
TEST_F(LoginScreen, RoutesTheAccountTextByThePhonePatternAndSendsItTrimmed) {
  struct Case {
    const char* name;
    const char* account;
    int acid;
    const char* field;
    const char* sent;
  } cases[] = {
      {"phone number with blanks", " 13800000001 ", Acid::kPhoneLogin, "mobileNo", "13800000001"},
      {"eleven digits starting with 2", "23800000001", Acid::kLogin, "email", "23800000001"},
      {"twelve digits starting with 1", "138000000011", Acid::kLogin, "email", "138000000011"},
      {"account name with blanks", "  viewer01\t", Acid::kLogin, "email", "viewer01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin->reset();
    LoginViewController* login = openLogin();
    logIn(login, U(c.account), "kavuno123");
    // Waits for exactly one request of the expected kind; the other kind must then never have been
    // sent.
    ASSERT_TRUE(waitFor([&] { return standin->requests(c.acid).size() == 1; }));
    const QVariantMap data = Standin::dataOf(standin->requests(c.acid).first());
    EXPECT_EQ(data.value(c.field).toString(), U(c.sent));
    EXPECT_EQ(data.value("password").toString(), "kavuno123");
    EXPECT_EQ(standin->requests(c.acid == Acid::kLogin ? Acid::kPhoneLogin : Acid::kLogin).size(),
              0);
    // Account logins also carry the terminal, vendor and device fields. Their values are fixed,
    // except the device id, which only has to be present.
    if (c.acid == Acid::kLogin) {
      EXPECT_EQ(data.value("regTerm").toString(), "1214");
      EXPECT_EQ(data.value("vendorId").toString(), "1000");
      EXPECT_FALSE(data.value("imei").toString().isEmpty());
    }
    // Let the answer land before the next case starts afresh.
    waitFor([&] { return !state->messages.alertTitles().isEmpty() || loggedIn(); });
    freshState();
  }
}

// Empty fields are refused on the screen and send nothing. The rest reach the standin, which
// refuses unknown accounts and wrong passwords itself or answers with an injected fault code. Each
// case except the frozen account shows a one-button alert; the frozen account is shown only as a
// toast. No case stores a record, posts the hall notification or builds a drawer.
TEST_F(LoginScreen, EveryRefusalIsShownAndNothingIsStored) {
  struct Case {
    const char* name;
    const char* account;
    const char* password;
    int faultCode;  // 0: the service answers by itself
    const char* faultMessage;
    bool alert;
    const char* shown;
  } cases[] = {
      {"empty account", "", "kavuno123", 0, "", true, "账号不能为空"},
      {"empty password", "viewer01", "", 0, "", true, "密码不能为空"},
      {"unknown account", "nobody", "kavuno123", 0, "", true, "该账号不存在"},
      {"wrong password", "viewer01", "nope", 0, "", true, "密码不正确"},
      {"blank password is sent", "viewer01", "   ", 0, "", true, "密码不正确"},
      {"unknown phone number", "13899999999", "kavuno123", 0, "", true, "该账号不存在"},
      {"server error", "viewer01", "kavuno123", 501, "系统繁忙", true, "系统繁忙"},
      {"parameter error", "viewer01", "kavuno123", 701, "请求参数错误", true, "请求参数错误"},
      {"frozen account", "viewer01", "kavuno123", 10004, "该账号已被冻结", false, "该账号已被冻结"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin->reset();
    // The fault replaces the service's own answer with the case's code and message.
    if (c.faultCode) standin->fault({{"code", c.faultCode}, {"message", U(c.faultMessage)}});
    NotificationRecorder posts({AccountNotifications::kInitLiveHall});
    LoginViewController* login = openLogin();
    logIn(login, U(c.account), U(c.password));
    // Waits for whichever of alert or toast the refusal produces.
    ASSERT_TRUE(waitFor([&] {
      return !state->messages.alertTitles().isEmpty() || !state->messages.toastTexts().isEmpty();
    }));
    if (c.alert) {
      const auto alerts = state->messages.eventsOf(RecordingUserMessages::Kind::Alert);
      ASSERT_EQ(alerts.size(), 1);
      EXPECT_EQ(alerts.first().title, U("温馨提示"));
      EXPECT_EQ(alerts.first().text, U(c.shown));
      EXPECT_EQ(alerts.first().buttons, QStringList{U("确定")});
    } else {
      EXPECT_EQ(state->messages.toastTexts(), QStringList{U(c.shown)});
    }
    // Only empty fields must send nothing; a password of blanks is still sent, as its case expects
    // a refusal from the standin.
    if (QString(c.account).isEmpty() || QString(c.password).isEmpty())
      EXPECT_TRUE(standin->requests().isEmpty());
    EXPECT_FALSE(loggedIn());
    EXPECT_TRUE(posts.posts.isEmpty());
    EXPECT_EQ(state->drawersBuilt, 0);
    freshState();
  }
}

// A successful login must do all of the following: store the full record, tag and alias the push
// service, post the notifications in order, fill the room state, call both delegates, and replace
// the guide with one drawer root. A second login from inside the drawer must not build another.
TEST_F(LoginScreen, SuccessRunsTheCompletionSequenceAndBuildsOneDrawerRoot) {
  // Set before login, so the stored record can be checked to still carry this flag at 1
  // afterwards.
  GlobalData::sharedInstance()->setUserInfoFlyPingMindViewShow(1);
  Callers callers;
  NotificationRecorder posts(
      {AccountNotifications::kHixZoneChanged, AccountNotifications::kChangeAttention,
       AccountNotifications::kRefreshMission, AccountNotifications::kLoginRefreshDailyTaskState,
       AccountNotifications::kInitLiveHall});
  // A second screen that hears "INITLIVEHALL" too.
  LoginViewController other;
  // Its view is loaded so it reacts like a shown screen; even with two listeners, the drawer
  // factory must run only once.
  other.loadViewIfNeeded();

  LoginViewController* login = openLogin();
  login->setDelegate(&callers);
  login->setLoginSuccessDelegate(&callers);
  logIn(login, "viewer01", "kavuno123");
  // INITLIVEHALL is the last of the expected posts, so once it has arrived the whole sequence has
  // run.
  ASSERT_TRUE(waitFor([&] { return posts.names().contains("INITLIVEHALL"); }));

  const QVariantMap stored = record();
  EXPECT_EQ(stored.value("uid").toInt(), 10001);
  EXPECT_EQ(stored.value("email").toString(), "viewer01");
  EXPECT_EQ(stored.value("password").toString(), "kavuno123");
  EXPECT_EQ(stored.value("zoneId").toInt(), 1);
  EXPECT_FALSE(stored.value("sessionId").toString().isEmpty());
  EXPECT_EQ(stored.value("beanNum").toInt(), 8800);
  EXPECT_EQ(stored.value("isTwoWeekUser").toInt(), 0);
  EXPECT_EQ(stored.value("hasRecharged").toInt(), 1);
  EXPECT_EQ(stored.value("flyPingMindViewShow").toInt(), 1);
  EXPECT_EQ(stored.value("hornMindViewShow"), QVariant(0));
  // It holds the password: readable by its owner only.
  const QFileDevice::Permissions mode = QFileInfo(coretest::recordPath()).permissions();
  EXPECT_TRUE(mode.testFlag(QFileDevice::ReadOwner));
  EXPECT_FALSE(mode & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                       QFileDevice::WriteOther));

  // HixZoneChanged is listened for but must not appear in this list.
  EXPECT_EQ(posts.names(), (QStringList{"CHANGEATTENTION", "REFRESHMISSON",
                                        "loginRefreshDailyTaskState", "INITLIVEHALL"}));
  // Only the push calls named push.add are compared, in order: the zone tag first, then the alias.
  EXPECT_EQ(OutsideServiceLog::shared().callsOf("push.add"),
            (QStringList{"push.addTag(zone3)", "push.addAlias(10001, SINA_WEIBO)"}));
  const AccountLinks::RoomLogin room = AccountLinks::roomLogin();
  EXPECT_TRUE(room.hasLogin);
  EXPECT_EQ(room.uid, 10001);
  EXPECT_EQ(room.amount.toInt(), 8800);
  EXPECT_EQ(room.nickName, U("小鱼儿"));
  EXPECT_EQ(callers.returned, 1);
  EXPECT_EQ(callers.successUid.toLongLong(), 10001);
  EXPECT_EQ(callers.successAmount.toInt(), 8800);

  // Two screens heard it; one drawer root replaced the guide.
  EXPECT_EQ(state->drawersBuilt, 1);
  EXPECT_TRUE(state->rootIsDrawer());

  // A login opened from inside the drawer adds no second root.
  testsupport::processEvents();
  auto* again = new LoginViewController();
  state->root()->presentViewController(new platform::NavigationController(again), false);
  testsupport::processEvents();
  logIn(again, "viewer01", "kavuno123");
  // The second hall notification marks the end of the second login's sequence, so the drawer count
  // can be checked after it.
  ASSERT_TRUE(waitFor([&] { return posts.names().count("INITLIVEHALL") == 2; }));
  EXPECT_EQ(state->drawersBuilt, 1);
}

// Typed and entered from the keyboard: Return in the account field only ends its editing;
// Return in the password field logs in as the login button does.
TEST_F(LoginScreen, ReturnInThePasswordFieldLogsIn) {
  LoginViewController* login = openLogin();
  state->window->activateWindow();
  ASSERT_TRUE(testsupport::runUntil([&] { return state->window->isActiveWindow(); }, 2000));
  QLineEdit* account = login->mailTextField();
  QLineEdit* password = login->psdTextField();
  account->setFocus();
  ASSERT_TRUE(account->hasFocus());
  QTest::keyClicks(account, "viewer01");
  QTest::keyClick(account, Qt::Key_Return);
  EXPECT_FALSE(account->hasFocus());
  password->setFocus();
  QTest::keyClicks(password, "kavuno123");
  testsupport::processEvents(100);
  EXPECT_TRUE(standin->requests(Acid::kLogin).isEmpty());
  QTest::keyClick(password, Qt::Key_Return);
  ASSERT_TRUE(waitFor([&] { return loggedIn(); }));
  ASSERT_EQ(standin->requests(Acid::kLogin).size(), 1);
  const QVariantMap data = Standin::dataOf(standin->requests(Acid::kLogin).first());
  EXPECT_EQ(data.value("email").toString(), "viewer01");
  EXPECT_EQ(data.value("password").toString(), "kavuno123");
}

// A session-expired login pushed inside a drawer pops itself on success without building a root.
// Backing out of it clears the record and posts the recover notification once. Backing out of a
// login presented the usual way leaves the record and posts nothing.
TEST_F(LoginScreen, ExpiredSessionFormPopsOnSuccessAndClearsTheRecordOnBack) {
  signInViewer();
  // The expired-session form is opened inside the drawer (the viewer's own profile).
  auto* page = new platform::ViewController();
  auto* nav = new platform::NavigationController(page);
  state->window->setRootViewController(
      new platform::DrawerController(nav, new platform::ViewController()));
  testsupport::processEvents();
  NotificationRecorder posts({AccountNotifications::kRecover});
  auto pushLogin = [&] {
    auto* login = new LoginViewController();
    login->setType_sessionId(LoginViewController::kSessionExpired);
    nav->pushViewController(login, false);
    testsupport::processEvents();
    return login;
  };
  LoginViewController* login = pushLogin();
  logIn(login, "viewer01", "kavuno123");
  // Success shows as the form being popped, leaving only the page on the stack.
  ASSERT_TRUE(waitFor([&] { return nav->viewControllers().size() == 1; }));
  EXPECT_EQ(record().value("uid").toInt(), 10001);
  EXPECT_EQ(state->drawersBuilt, 0);

  login = pushLogin();
  // Back from the session-expired form empties the stored record, posts one recover notification
  // and pops the form.
  login->goBack();
  testsupport::processEvents();
  EXPECT_TRUE(record().isEmpty());
  EXPECT_EQ(posts.names(), QStringList{U("恢复")});
  EXPECT_EQ(nav->viewControllers().size(), 1);

  // Presented the usual way, back leaves the record and posts nothing.
  signInViewer();
  auto* presented = new LoginViewController();
  page->presentViewController(new platform::NavigationController(presented), false);
  testsupport::processEvents();
  presented->goBack();
  testsupport::processEvents();
  EXPECT_EQ(record().value("uid").toInt(), 10001);
  EXPECT_EQ(posts.names().size(), 1);
  // The usual back dismisses the presented navigation controller instead of popping.
  EXPECT_EQ(page->presentedViewController(), nullptr);
}

// Mobile mode starts with switchTag 1 and the mobile placeholder. Each click of the switch flips
// the placeholder and the label text, and the login routing does not follow the mode.
TEST_F(LoginScreen, ModeSwitchChangesOnlyItsTexts) {
  auto* login = new LoginViewController();
  login->setKindOfLogin(LoginViewController::kMobileMode);
  state->presentInNav(login);
  EXPECT_EQ(login->switchTag(), 1);
  EXPECT_EQ(login->mailTextField()->placeholderText(), U("请输入手机号码"));
  EXPECT_EQ(login->switchLoginLab()->text(), U("切换使用用户名登录"));
  login->switchLoginBtnClick();
  EXPECT_EQ(login->mailTextField()->placeholderText(), U("请输入用户名"));
  EXPECT_EQ(login->switchLoginLab()->text(), U("切换使用手机号码登录"));
  login->switchLoginBtnClick();
  EXPECT_EQ(login->mailTextField()->placeholderText(), U("请输入手机号码"));
  // In mobile-number mode a user name still goes as an account login.
  logIn(login, "viewer01", "kavuno123");
  ASSERT_TRUE(waitFor([&] { return loggedIn(); }));
  EXPECT_EQ(standin->requests(Acid::kLogin).size(), 1);
}

// Records which delegate callback the zone screen made: 1 for moodButtonClick, 2 for
// selelctButtonClicked.
class Chooser : public KAVServerDelegate {
 public:
  void moodButtonClick(KAVServerViewController*) override { told.append(1); }
  void selelctButtonClicked(KAVServerViewController*) override { told.append(2); }
  QList<int> told;
};

// With zone 2 the green image is marked clicked; a click on the mood button swaps the marks and
// tells the delegate. Within the login, choosing the green zone must close the chooser and set
// zone 2 on the button, the stored record and the cache. It must also post one zone-changed
// notification.
TEST_F(LoginScreen, ZoneChooserMarksTellsAndTheLoginCarriesTheZone) {
  {
    Chooser chooser;
    KAVServerViewController server;
    server.setDelegate(&chooser);
    server.setServerNum(2);
    server.loadViewIfNeeded();
    EXPECT_EQ(server.greenImgImage(), "kav_login_click");
    EXPECT_EQ(server.moodYearImage(), "kav_login_normal");
    server.moodButton()->click();
    EXPECT_EQ(server.moodYearImage(), "kav_login_click");
    EXPECT_EQ(server.greenImgImage(), "kav_login_normal");
    EXPECT_EQ(chooser.told, QList<int>{1});
    // Without a delegate the markers still move.
    KAVServerViewController lonely;
    lonely.loadViewIfNeeded();
    lonely.greenButton()->click();
    EXPECT_EQ(lonely.greenImgImage(), "kav_login_click");
  }

  NotificationRecorder posts({AccountNotifications::kHixZoneChanged});
  auto* login = new LoginViewController();
  state->presentInNav(login);
  EXPECT_EQ(login->chooseServerButton()->text(), U("花样年华"));
  // The zone button is hidden, yet chooseServerBtn still opens the chooser on the current zone 1.
  EXPECT_TRUE(login->chooseServerButton()->isHidden());
  login->chooseServerBtn();
  ASSERT_NE(login->serverVC(), nullptr);
  EXPECT_EQ(login->serverVC()->serverNum(), 1);
  // Rendered while the chooser is shown, so the image includes it.
  testsupport::renderToPng(login->window(), "account/login_zone_chooser.png");
  login->serverVC()->greenButton()->click();
  testsupport::processEvents();
  // Choosing closes the chooser and clears the login's pointer to it.
  EXPECT_EQ(login->serverVC(), nullptr);
  EXPECT_EQ(login->curZoneId(), 2);
  EXPECT_EQ(login->chooseServerButton()->text(), U("青葱岁月"));
  logIn(login, "viewer01", "kavuno123");
  ASSERT_TRUE(waitFor([&] { return loggedIn(); }));
  EXPECT_EQ(record().value("zoneId").toInt(), 2);
  EXPECT_EQ(GlobalData::sharedInstance()->nCachedZoneId(), 2);
  EXPECT_EQ(posts.names(), QStringList{"HixZoneChangedNotification"});
}

TEST_F(LoginScreen, RendersTheLoginAndQQScreens) {
  // Stores an account name with an empty password, so the form opens with the account field
  // already filled.
  GlobalData::sharedInstance()->setUserInfoWithDictMailPasswordZone({}, "viewer01", "", 1);
  LoginViewController* login = openLogin();
  EXPECT_EQ(login->mailTextField()->text(), "viewer01");
  // The button follows the password field (the zone row between them is hidden), and the
  // other ways in follow the button, in the same order.
  const int gap = login->loginBtn()->y() - login->psdTextField()->geometry().bottom();
  EXPECT_GT(gap, 0);
  // At most 30 pixels; with a hidden row still taking its place the gap would be larger.
  EXPECT_LE(gap, 30);
  EXPECT_GT(login->switchLoginLab()->y(), login->loginBtn()->geometry().bottom());
  EXPECT_GT(login->qqButton()->y(), login->switchLoginLab()->geometry().bottom());
  const QImage shot = testsupport::renderToPng(state->window.get(), "account/login.png");
  EXPECT_FALSE(shot.isNull());

  // Pending keeps the third-party sign-in from finishing, so its screen stays unchanged while it
  // is rendered.
  OutsideServices::standinQQ().outcome = StandinQQ::Outcome::Pending;
  auto* qq = new KAVQQLoginViewController();
  qq->setFloatQQtype(1);
  // The login form is dismissed first, so the next screen is presented over the guide alone.
  state->guideNav->dismissViewController(false);
  testsupport::processEvents();
  state->presentInNav(qq);
  EXPECT_FALSE(testsupport::renderToPng(state->window.get(), "account/qq_login.png").isNull());
}

}  // namespace
