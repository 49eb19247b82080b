// The automatic login and the version check the hall runs when it loads, on their own against
// the stand-in service: which login is sent for what is stored, the start-up sequence, the
// refusals, the update alerts and their answers on the manual clock, and the launch push being
// handed on whatever the version check's fate.
#include <gtest/gtest.h>

#include "AccountTestSupport.h"
#include "account/AutomaticLogin.h"
#include "account/Notifications.h"
#include "core/api/Acid.h"
#include "core/api/HixProtocolHelper.h"
#include "support/ManualClock.h"

using namespace accounttest;

namespace {

// The hall as far as the account sees it: a request screen that hands its replies on.
class HallDouble : public KAVHttpViewController {
 public:
  // Replaces each follow-up callback of the automatic login with a counter, so the tests can count
  // how often each one fires.
  HallDouble() : automatic(new AutomaticLogin(this)) {
    automatic->senderRemote = [this] { ++remotes; };
    automatic->requestAllTaskState = [this] { ++taskStates; };
    automatic->checkAndDownloadMount = [this] { ++mounts; };
    automatic->checkAndDownloadUserBadge = [this] { ++badges; };
  }
  // Hands the replies this request screen receives on to the automatic login; this is how its
  // network answers reach it in these tests.
  void didFinishLoadingData(const std::optional<QByteArray>& data) override {
    automatic->didFinishLoadingData(data);
  }
  AutomaticLogin* automatic;
  int remotes = 0, taskStates = 0, mounts = 0, badges = 0;
};

// Each test gets a fresh AccountState pointed at the standin, and the exit and URL-opening hooks
// are replaced by recorders, so update answers can be checked without leaving the process.
class AutomaticLoginTest : public StandinSuite {
 protected:
  void SetUp() override {
    StandinSuite::SetUp();
    state = std::make_unique<AccountState>();
    ServerConfig::setServiceBase(standin->base());
    // Records exit statuses instead of exiting, so that quitting on a required update can be
    // asserted.
    AutomaticLogin::setExitHandler([this](int status) { exits.append(status); });
    // Records each address the login asks to open and reports that opening it succeeded.
    AutomaticLogin::setOpenURLHandler([this](const QUrl& url) {
      opened.append(url.toString());
      return true;
    });
  }
  // Clears both hooks before the state goes, so no later call reaches the lists of this destroyed
  // fixture.
  void TearDown() override {
    AutomaticLogin::setExitHandler({});
    AutomaticLogin::setOpenURLHandler({});
    state.reset();
  }

  std::unique_ptr<AccountState> state;
  QList<int> exits;
  QStringList opened;
};

TEST_F(AutomaticLoginTest, StoredCredentialsLogInWithTheStartUpSequence) {
  // Created before startUp, so the delayed follow-up work is scheduled on the manual clock and
  // fires only when the test advances it.
  testsupport::ManualClock clock;
  signInViewer();  // "viewer01" / "kavuno123", with an old session id
  NotificationRecorder posts({AccountNotifications::kAutomaticLoginRefresh,
                              AccountNotifications::kInitLiveHall,
                              AccountNotifications::kChangeAttention});
  HallDouble hall;
  hall.automatic->startUp();
  // Waits for a posted notification and for the launch push being handed on, which show that the
  // login and the version check have both answered.
  ASSERT_TRUE(waitFor([&] { return !posts.posts.isEmpty() && hall.remotes == 1; }));
  const QVariantMap data = Standin::dataOf(standin->requests(Acid::kLogin).first());
  EXPECT_EQ(data.value("email").toString(), "viewer01");
  EXPECT_EQ(data.value("password").toString(), "kavuno123");
  EXPECT_EQ(standin->requests(Acid::kThirdPartyLogin).size(), 0);
  EXPECT_EQ(standin->requests(Acid::kVersionCheck).size(), 1);

  const QVariantMap stored = record();
  // The session id must differ from the old one signInViewer stored, so the login reply replaced
  // it.
  EXPECT_NE(stored.value("sessionId").toString(), "SESSION-VIEWER01");
  EXPECT_EQ(stored.value("email").toString(), "viewer01");
  EXPECT_EQ(stored.value("password").toString(), "kavuno123");
  EXPECT_EQ(stored.value("beanNum").toInt(), 8800);
  EXPECT_EQ(stored.value("hasRecharged").toInt(), 1);
  // Of the three names listened for, only the automatic-login refresh is posted on this path.
  EXPECT_EQ(posts.names(), QStringList{"AUTOMATICLOGINREFRESH"});
  EXPECT_EQ(AccountLinks::roomLogin().uid, 10001);
  EXPECT_TRUE(AccountLinks::roomLogin().hasLogin);
  // Up to date: no alert; the launch push is handed on.
  EXPECT_TRUE(state->messages.alertTitles().isEmpty());
  // With no update alert the task-state request stays at zero; VersionRepliesAndTheirAlerts shows
  // it is made only together with an alert.
  EXPECT_EQ(hall.taskStates, 0);

  // The mount and badge checks are delayed by exactly 3000 ms: nothing has run at 2999, and both
  // have run one millisecond later.
  clock.advance(2999);
  EXPECT_EQ(hall.mounts, 0);
  clock.advance(1);
  EXPECT_EQ(hall.mounts, 1);
  EXPECT_EQ(hall.badges, 1);
}

// Each case starts from an empty data directory and a reset standin and stores only what it names.
// It expects at most one login request, of the listed kind. A stored open id with its login type,
// token and nickname takes precedence over an e-mail and password.
TEST_F(AutomaticLoginTest, WhatIsStoredChoosesTheLogin) {
  struct Case {
    const char* name;
    bool openId, email, password;
    int acid;  // 0: no login
  } cases[] = {
      {"open id wins over e-mail and password", true, true, true, Acid::kThirdPartyLogin},
      {"e-mail and password", false, true, true, Acid::kLogin},
      {"e-mail without password", false, true, false, 0},
      {"nothing stored", false, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin->reset();
    coretest::freshDataDir();
    // Pointed at the standin again for each case once the data directory has been replaced.
    ServerConfig::setServiceBase(standin->base());
    GlobalData* g = GlobalData::sharedInstance();
    // An e-mail without a password is stored with a null password, and that must lead to no login
    // at all.
    if (c.email)
      g->setUserInfoWithDictMailPasswordZone({{"uid", 10001}}, "viewer01",
                                             c.password ? QVariant("kavuno123") : QVariant(), 1);
    if (c.openId) {
      platform::UserDefaults::standard().setObject("QQOPEN0001", "openId");
      // Sets the stored base URL to the third-party login address for that acid.
      g->setBaseUrl(HixProtocolHelper::loginUrlWithACID(Acid::kThirdPartyLogin));
      g->setUserLoginType(1);
      g->setAccessToken("QQTOKEN0001");
      g->setExpirationDate("7776000.000000");
      g->setNickname(U("小企鹅"));
    }
    HallDouble hall;
    hall.automatic->startUp();
    // The launch push is counted in every case, even when no login is sent, so it shows that
    // start-up has run.
    ASSERT_TRUE(waitFor([&] { return hall.remotes == 1; }));
    // Waits for a login request only when the case expects one.
    if (c.acid) { ASSERT_TRUE(waitFor([&] { return standin->requests(c.acid).size() == 1; })); }
    // Gives any stray second request 50 ms to arrive before the counts are checked.
    testsupport::processEvents(50);
    EXPECT_EQ(standin->requests(Acid::kVersionCheck).size(), 1);
    EXPECT_EQ(standin->requests(Acid::kLogin).size(), c.acid == Acid::kLogin ? 1 : 0);
    EXPECT_EQ(standin->requests(Acid::kThirdPartyLogin).size(),
              c.acid == Acid::kThirdPartyLogin ? 1 : 0);
    if (c.acid == Acid::kThirdPartyLogin) {
      const QVariantMap data = Standin::dataOf(standin->requests(c.acid).first());
      EXPECT_EQ(data.value("openId").toString(), "QQOPEN0001");
      EXPECT_EQ(data.value("type").toString(), "1");
      EXPECT_EQ(data.value("token").toString(), "QQTOKEN0001");
      EXPECT_EQ(data.value("nickname").toString(), U("小企鹅"));
      EXPECT_EQ(data.value("regTerm").toString(), "1214");
    }
  }
}

// A faulted 401 on the login must give two toasts with the refusal message and then a login prompt
// whose second button leaves the stored record unchanged and does not exit.
TEST_F(AutomaticLoginTest, ExpiredSessionToastsTwiceAndPromptsWithoutEffect) {
  signInViewer();
  standin->fault(
      {{"acid", Acid::kLogin}, {"code", 401}, {"message", U("登录信息已失效，请重新登录")}});
  HallDouble hall;
  hall.automatic->requestAutomaticLogin();
  // The alert comes after the toasts, so waiting for it means both toasts are already recorded.
  ASSERT_TRUE(waitFor([&] { return !state->messages.alertTitles().isEmpty(); }));
  EXPECT_EQ(state->messages.toastTexts(),
            (QStringList{U("登录信息已失效，请重新登录"), U("登录信息已失效，请重新登录")}));
  const auto alert = state->messages.eventsOf(RecordingUserMessages::Kind::Alert).first();
  EXPECT_EQ(alert.title, U("登录提示"));
  EXPECT_EQ(alert.text, U("您还未登录,或登录信息已失效，请登录再试"));
  EXPECT_EQ(alert.buttons, (QStringList{U("取消"), U("确定")}));
  const QVariantMap before = record();
  // Taps the second of the two buttons of alert 0.
  state->messages.tapAlertButton(0, 1);
  EXPECT_EQ(record(), before);
  EXPECT_TRUE(exits.isEmpty());
}

TEST_F(AutomaticLoginTest, OfflineStartShowsTheNetworkAlertAndKeepsTheRecord) {
  signInViewer();
  // With reachability faked as unreachable, no request ever reaches the standin.
  platform::Reachability::setFakeStatus(platform::NotReachable);
  HallDouble hall;
  hall.automatic->requestAutomaticLogin();
  // Asserted right after the call with no event processing, so the network alert must be shown
  // synchronously.
  ASSERT_EQ(state->messages.alertTitles(), QStringList{U("网络不稳定")});
  const QVariantMap before = record();
  // Taps the first button of the alert; the stored record must stay as it was.
  state->messages.tapAlertButton(0, 0);
  EXPECT_EQ(record(), before);
  EXPECT_TRUE(standin->requests().isEmpty());
}

// Each case makes the standin answer the version check with the given body, or drop the connection
// when the body is empty. It then checks the alert count, its buttons, what the tapped button
// opens and when exit is called. A required update exits at once on its first button, and 200 ms
// after its second button opens the download. Without an address it does neither. An offered
// update never exits.
TEST_F(AutomaticLoginTest, VersionRepliesAndTheirAlerts) {
  const QString url = standin->base() + "/static/download/index.html";
  struct Case {
    const char* name;
    QString body;  // empty: the connection is dropped
    int alerts;    // 0 or 1
    QStringList buttons;
    int tapButton;  // -1: none
    QStringList opened;
    QList<int> exitsNow, exitsLater;  // at once, and after 0.2 s
  } cases[] = {
      {"required, download",
       R"({"code":200,"message":"success","is_update":1,"version_message":"新版本","file_path":")" +
           url + "\"}",
       1,
       {U("退出"), U("下载")},
       1,
       {url},
       {},
       {0}},
      {"required, quit",
       R"({"code":200,"message":"success","is_update":1,"version_message":"新版本","file_path":")" +
           url + "\"}",
       1,
       {U("退出"), U("下载")},
       0,
       {},
       {0},
       {0}},
      {"required without an address",
       R"({"code":200,"message":"success","is_update":1,"version_message":"x","file_path":""})",
       1,
       {U("退出"), U("下载")},
       1,
       {},
       {},
       {}},
      {"offered, download",
       R"({"code":200,"message":"success","is_update":0,"version_message":"x","file_path":")" +
           url + "\"}",
       1,
       {U("取消"), U("下载")},
       1,
       {url},
       {},
       {}},
      {"missing is_update is offered",
       R"({"code":200,"message":"success","version_message":"x","file_path":")" + url + "\"}",
       1,
       {U("取消"), U("下载")},
       0,
       {},
       {},
       {}},
      {"up to date", R"({"code":200,"message":"failed"})", 0, {}, -1, {}, {}, {}},
      {"no version published", R"({"code":10092,"message":"暂无版本信息"})", 0, {}, -1, {}, {}, {}},
      {"transport failure", QString(), 0, {}, -1, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin->reset();
    state->messages.clear();
    exits.clear();
    opened.clear();
    // Each case gets its own manual clock, created before the request, so its delayed exit is
    // scheduled on that clock.
    testsupport::ManualClock clock;
    // An empty body stands for a dropped connection, the transport-failure case.
    if (c.body.isEmpty())
      standin->fault({{"acid", Acid::kVersionCheck}, {"drop", true}});
    else
      standin->fault({{"acid", Acid::kVersionCheck}, {"body", c.body}});
    HallDouble hall;
    hall.automatic->requestCheckNewVersion();
    // The launch push is handed on for every reply, and after a failure too.
    ASSERT_TRUE(waitFor([&] { return hall.remotes == 1; }));
    EXPECT_EQ(state->messages.alertTitles().size(), c.alerts);
    EXPECT_TRUE(state->messages.toastTexts().isEmpty());
    // The task-state request is made once when an alert is shown and never otherwise.
    EXPECT_EQ(hall.taskStates, c.alerts);
    // Cases without an alert stop here, because there is no button to tap; they are the only ones
    // with tapButton -1.
    if (!c.alerts) continue;
    EXPECT_EQ(state->messages.alertTitles().first(), U("更新提示"));
    EXPECT_EQ(state->messages.eventsOf(RecordingUserMessages::Kind::Alert).first().buttons,
              c.buttons);
    state->messages.tapAlertButton(0, c.tapButton);
    EXPECT_EQ(opened, c.opened);
    EXPECT_EQ(exits, c.exitsNow);
    // After 199 ms nothing has changed; the 200th millisecond brings the delayed exit when the
    // case has one.
    clock.advance(199);
    EXPECT_EQ(exits, c.exitsNow);
    clock.advance(1);
    EXPECT_EQ(exits, c.exitsLater);
  }
}

}  // namespace
