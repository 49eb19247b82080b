// Social-account login through the outside services' stand-ins and the stand-in service: the
// WeChat road (authorisation, code exchange 2172, login 1040) from a shown and from a hidden
// login screen, its cancel and refusals; the QQ screen's success, cancel and failures (each
// leaves the blank screen); the QQ nickname's escapes; the Weibo entry.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "AccountTestSupport.h"
#include "account/KAVQQLoginViewController.h"
#include "account/LoginViewController.h"
#include "account/Notifications.h"
#include "account/UserLoginTool.h"
#include "core/api/Acid.h"
#include "core/api/HixProtocolHelper.h"

using namespace accounttest;

namespace {

// What the application delegate does with the WeChat app's answers: a granted authorisation
// goes to the login tool, anything else nowhere.
class AppDelegateDouble : public WeChatReplyReceiver {
 public:
  // Only a granted authorisation (kind Auth, errCode 0) goes on to the login tool. A cancel such
  // as errCode -2 stops here, so the cancel test sees one handleOpenURL call and no service
  // request.
  void onWeChatResp(const WeChatReply& reply) override {
    if (reply.kind == WeChatReply::Kind::Auth && reply.errCode == 0)
      UserLoginTool::sharedUserLoginTool()->getWeixinLoginAccessTokenWithCode(reply);
  }
};

class SocialLogin : public StandinSuite {
 protected:
  void SetUp() override {
    StandinSuite::SetUp();
    state = std::make_unique<AccountState>();
    ServerConfig::setServiceBase(standin->base());
    // The lambda captures this, so every opened URL is handled with this fixture's app as the
    // reply receiver. That is how a WeChat answer reaches AppDelegateDouble and, through it, the
    // login tool.
    OutsideServices::setApplicationURLOpener(
        [this](const QUrl& url) { return OutsideServices::wechat().handleOpenURL(url, &app); });
  }
  void TearDown() override { state.reset(); }

  LoginViewController* openLogin() { return state->presentInNav(new LoginViewController()); }
  // Logged in means the record holds a positive uid. An empty record reads as 0, so it counts as
  // not logged in.
  bool loggedIn() { return record().value("uid").toInt() > 0; }
  // Returns the data of the latest request with that acid, or an empty map when there is none. An
  // expected request that never came then fails the comparison instead of reading past an empty
  // list.
  QVariantMap sent(int acid) {
    const QVariantList requests = standin->requests(acid);
    return requests.isEmpty() ? QVariantMap() : Standin::dataOf(requests.last());
  }

  AppDelegateDouble app;
  std::unique_ptr<AccountState> state;
};

// A click on the WeChat button runs the whole road: authorisation request, code exchange (2172)
// and login (1040). The login sends and stores a zero expiry, written with six decimals as
// "0.000000", and sends no cerCode.
TEST_F(SocialLogin, WeChatFromTheLoginScreenLogsInWithThePlaceholderToken) {
  NotificationRecorder posts({AccountNotifications::kInitLiveHall});
  LoginViewController* login = openLogin();
  login->weixinButton()->click();
  // Every step of the road is asynchronous, so the test waits on the record instead of reading it
  // at once.
  ASSERT_TRUE(waitFor([&] { return loggedIn(); }));
  EXPECT_EQ(OutsideServiceLog::shared().callsOf("wechat.sendAuthReq"),
            QStringList{"wechat.sendAuthReq(snsapi_userinfo, 123)"});
  EXPECT_EQ(sent(Acid::kWeChatOpenId),
            (QVariantMap{{"code", "0a1b2c3d"}, {"fromType", HixProtocolHelper::kClientType}}));
  const QVariantMap login1040 = sent(Acid::kThirdPartyLogin);
  EXPECT_EQ(login1040.value("token").toString(), "reduzova");
  EXPECT_EQ(login1040.value("openId").toString(), "wx0a1b2c3d");
  EXPECT_EQ(login1040.value("expiresIn").toString(), "0.000000");
  EXPECT_EQ(login1040.value("type").toString(), "3");
  EXPECT_EQ(login1040.value("nickname").toString(), U("微信用户2c3d"));
  EXPECT_EQ(login1040.value("regTerm").toString(), "1214");
  EXPECT_EQ(login1040.value("vendorId").toString(), "1000");
  EXPECT_FALSE(login1040.value("imei").toString().isEmpty());
  EXPECT_FALSE(login1040.contains("cerCode"));

  const QVariantMap stored = record();
  EXPECT_EQ(stored.value("loginType").toInt(), 3);
  EXPECT_EQ(stored.value("expirationDate").toString(), "0.000000");
  EXPECT_EQ(stored.value("baseUrl").toString(),
            HixProtocolHelper::loginUrlWithACID(Acid::kThirdPartyLogin));
  EXPECT_EQ(stored.value("accessToken").toString(), "reduzova");
  EXPECT_EQ(stored.value("email").toString(), "");
  EXPECT_EQ(platform::UserDefaults::standard().stringForKey("openId"), "wx0a1b2c3d");
  // The road posts INITLIVEHALL exactly once and builds exactly one drawer root.
  EXPECT_EQ(posts.names(), QStringList{"INITLIVEHALL"});
  EXPECT_EQ(state->drawersBuilt, 1);
}

// The same road on a screen that is never shown still logs in. Unlike the shown case, the record
// keeps no email or password key and no drawer root is built.
TEST_F(SocialLogin, WeChatOnAHiddenScreenStoresNoFieldsAndBuildsNoRoot) {
  NotificationRecorder posts({AccountNotifications::kInitLiveHall});
  // Form 3: the caller keeps a screen that is never shown.
  LoginViewController hidden;
  hidden.weixinBtnClick();
  // The test waits for the notification rather than for loggedIn; the uid is checked afterwards.
  ASSERT_TRUE(waitFor([&] { return posts.names().size() == 1; }));
  // The road runs without ever loading the hidden screen's view.
  EXPECT_FALSE(hidden.isViewLoaded());
  const QVariantMap stored = record();
  EXPECT_GT(stored.value("uid").toInt(), 10000);
  EXPECT_FALSE(stored.contains("email"));
  EXPECT_FALSE(stored.contains("password"));
  EXPECT_EQ(state->drawersBuilt, 0);
}

// Three phases share one shown screen. Each phase sets its own WeChat answer or a fault for the
// next service reply.
TEST_F(SocialLogin, WeChatCancelRefusalAndMissingNickname) {
  // Cancelled in the WeChat app: the application delegate stops it; nothing is sent or shown.
  OutsideServices::standinWeChat().authAnswer = WeChatReply{WeChatReply::Kind::Auth, -2, {}, {}};
  LoginViewController* login = openLogin();
  login->weixinBtnClick();
  // A fixed pump, since nothing is expected to happen and there is no condition to wait for.
  testsupport::processEvents(50);
  EXPECT_EQ(OutsideServiceLog::shared().callsOf("wechat.handleOpenURL").size(), 1);
  EXPECT_TRUE(standin->requests().isEmpty());

  // The exchange refused: nothing shown, no login, no open id kept.
  OutsideServices::standinWeChat().authAnswer =
      WeChatReply{WeChatReply::Kind::Auth, 0, {}, "0a1b2c3d"};
  // times 1 makes only the next 2172 reply fail with this code and message.
  standin->fault({{"acid", Acid::kWeChatOpenId},
                  {"code", 10030},
                  {"message", U("微信授权失败")},
                  {"times", 1}});
  login->weixinBtnClick();
  ASSERT_TRUE(waitFor([&] { return standin->requests(Acid::kWeChatOpenId).size() == 1; }));
  // Extra processing after the refused exchange, so a 1040 sent by mistake would be caught.
  testsupport::processEvents(100);
  EXPECT_TRUE(standin->requests(Acid::kThirdPartyLogin).isEmpty());
  EXPECT_TRUE(state->messages.events().isEmpty());
  EXPECT_TRUE(platform::UserDefaults::standard().stringForKey("openId").isEmpty());

  // An exchange without a nickname: only that field is left out of the login.
  standin->fault({{"acid", Acid::kWeChatOpenId},
                  {"body", R"({"code": 200, "message": "ok", "data": {"openId": "wxNONAME"}})"},
                  {"times", 1}});
  // Phase two's authAnswer still holds, so this click runs the exchange again.
  login->weixinBtnClick();
  ASSERT_TRUE(waitFor([&] { return loggedIn(); }));
  const QVariantMap data = sent(Acid::kThirdPartyLogin);
  EXPECT_FALSE(data.contains("nickname"));
  EXPECT_EQ(data.value("regTerm").toString(), "1214");
  EXPECT_EQ(data.value("vendorId").toString(), "1000");
  EXPECT_TRUE(data.contains("imei"));
}

// The two-week flag is set before login, and the stored record must carry that same 7 afterwards.
TEST_F(SocialLogin, QQSuccessSendsTheDecodedNicknameAndRunsItsCompletion) {
  GlobalData::sharedInstance()->setUserInfoIsTwoWeekUser(7);
  NotificationRecorder posts(
      {AccountNotifications::kChangeAttention, AccountNotifications::kRefreshMission,
       AccountNotifications::kLoginRefreshDailyTaskState, AccountNotifications::kInitLiveHall});
  LoginViewController* login = openLogin();
  login->qqButton()->click();
  ASSERT_TRUE(waitFor([&] { return posts.names().contains("INITLIVEHALL"); }));
  EXPECT_EQ(OutsideServices::standinQQ().lastPermissions, KAVQQLoginViewController::permissions());
  EXPECT_EQ(OutsideServices::standinQQ().lastPermissions.size(), 22);
  EXPECT_EQ(OutsideServiceLog::shared().callsOf("qq.authorize"),
            QStringList{"qq.authorize(101847362, 22 permissions, NO)"});
  const QVariantMap data = sent(Acid::kThirdPartyLogin);
  EXPECT_EQ(data.value("nickname").toString(), U("小企鹅"));
  EXPECT_EQ(data.value("type").toString(), "1");
  EXPECT_EQ(data.value("token").toString(), "QQTOKEN0001");
  EXPECT_EQ(data.value("openId").toString(), "QQOPEN0001");
  const double expires = data.value("expiresIn").toString().toDouble();
  // The sent expiry is seconds remaining, so it may sit up to 60 s below 7776000 depending on
  // elapsed time.
  EXPECT_GT(expires, 7776000 - 60);
  EXPECT_LE(expires, 7776000);

  const QVariantMap stored = record();
  EXPECT_GT(stored.value("uid").toInt(), 10000);
  EXPECT_EQ(stored.value("email").toString(), "");
  EXPECT_EQ(stored.value("password").toString(), "");
  EXPECT_EQ(stored.value("loginType").toInt(), 1);
  EXPECT_EQ(stored.value("isTwoWeekUser").toInt(), 7);
  EXPECT_FALSE(stored.contains("flyPingMindViewShow"));
  EXPECT_EQ(platform::UserDefaults::standard().stringForKey("openId"), "QQOPEN0001");
  // The order of the four posts is part of the expectation, not just their presence.
  EXPECT_EQ(posts.names(), (QStringList{"CHANGEATTENTION", "REFRESHMISSON",
                                        "loginRefreshDailyTaskState", "INITLIVEHALL"}));
  EXPECT_TRUE(AccountLinks::roomLogin().hasLogin);
  EXPECT_EQ(state->drawersBuilt, 1);
}

// Each case must end with one toast and the QQ screen dismissed, and never with a login. Only the
// cases whose QQ outcome is Login keep the open id, even though a later step then fails.
TEST_F(SocialLogin, QQFailuresToastAndLeaveTheBlankScreen) {
  struct Case {
    const char* name;
    StandinQQ::Outcome outcome;
    int userInfoCode;
    // A value of 0 installs no login fault.
    int loginFault;  // 0: none
    const char* toast;
    bool openIdKept;
  } cases[] = {
      {"cancelled", StandinQQ::Outcome::Cancel, 0, 0, "用户取消登录", false},
      {"failed", StandinQQ::Outcome::Fail, 0, 0, "登录失败", false},
      {"no network", StandinQQ::Outcome::NoNetwork, 0, 0, "无网络连接，请设置网络", false},
      {"user info refused", StandinQQ::Outcome::Login, 100030, 0, "获取用户信息失败", true},
      {"login refused", StandinQQ::Outcome::Login, 0, 10004, "该账号已被冻结", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the previous case's requests, toasts and open id, so they cannot leak into this
    // case's checks.
    standin->reset();
    state->messages.clear();
    platform::UserDefaults::standard().removeObjectForKey("openId");
    OutsideServices::standinQQ().outcome = c.outcome;
    OutsideServices::standinQQ().userInfoRetCode = c.userInfoCode;
    if (c.loginFault)
      standin->fault(
          {{"acid", Acid::kThirdPartyLogin}, {"code", c.loginFault}, {"message", U(c.toast)}});
    auto* qq = new KAVQQLoginViewController();
    qq->setFloatQQtype(1);
    state->presentInNav(qq);
    // Presenting the QQ screen starts authorisation at once. The log is then cleared, so each case
    // counts its own single authorize call.
    EXPECT_EQ(OutsideServiceLog::shared().callsOf("qq.authorize").size(), 1);
    OutsideServiceLog::shared().clear();
    // Being dismissed from guideNav is what "leaves the blank screen" means here.
    ASSERT_TRUE(waitFor([&] { return state->guideNav->presentedViewController() == nullptr; }));
    EXPECT_EQ(state->messages.toastTexts(), QStringList{U(c.toast)});
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("openId") == "QQOPEN0001",
              c.openIdKept);
    // No case in the table leaves a positive uid.
    EXPECT_FALSE(record().value("uid").toInt() > 0);
  }
}

TEST_F(SocialLogin, QQNicknameEscapesBecomeCharacters) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"\\u5c0f\\u4f01\\u9e45", "小企鹅"},
      {"Tom\\u7684", "Tom的"},
      {"say \"hi\"", "say \"hi\""},
      {"plain", "plain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    const std::optional<QString> decoded = KAVQQLoginViewController::decodeUnicode(U(c.in));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, U(c.out));
  }
}

// A click on the Weibo button only opens Weibo's authorisation: no service request is sent and no
// third-party login info is kept.
TEST_F(SocialLogin, WeiboOnlyOpensItsAuthorisation) {
  LoginViewController* login = openLogin();
  login->weiboButton()->click();
  testsupport::processEvents(50);
  // The "weibo." prefix catches the authorize call, and would also catch any other Weibo call,
  // which would then fail this comparison.
  EXPECT_EQ(OutsideServiceLog::shared().callsOf("weibo."),
            QStringList{"weibo.authorize(https://api.weibo.com/oauth2/default.html, all)"});
  EXPECT_EQ(OutsideServices::standinWeibo().lastAuthorizeUserInfo.value("SSO_From").toString(),
            "SendMessageToWeiboViewController");
  EXPECT_TRUE(standin->requests().isEmpty());
  EXPECT_FALSE(login->hasDictThirdPartyLoginInfo());
}

}  // namespace
