// Registration against the stand-in service on the manual clock: the code sent and its caption
// counting 60 to 1, the registration that logs in (record, notifications, drawer root from the
// guide), every refusal as a table, the countdown ending with its screen; the send-code button;
// the guide's entries and the guest bar; the screens rendered to PNG.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "AccountTestSupport.h"
#include "account/KAVRegisterFloatView.h"
#include "account/KAVRegisterGuideViewController.h"
#include "account/LoginViewController.h"
#include "account/MyCountDownButton.h"
#include "account/Notifications.h"
#include "account/RegisterViewController.h"
#include "core/api/Acid.h"
#include "support/ManualClock.h"

using namespace accounttest;

namespace {

class Registration : public StandinSuite {
 protected:
  void SetUp() override {
    StandinSuite::SetUp();
    fresh();
  }
  // Dropping the AccountState also destroys the window it holds, along with every screen shown in
  // it, at the end of each test.
  void TearDown() override { state.reset(); }
  void fresh() {
    // The old state is reset before the new one is built, so two AccountStates and their windows
    // never exist at once. The service base is set again after each rebuild.
    state.reset();
    state = std::make_unique<AccountState>();
    ServerConfig::setServiceBase(standin->base());
  }
  // A real guide as the window's root.
  KAVRegisterGuideViewController* useGuide() {
    // The navigation controller wraps the guide and becomes the window's root. state->guideNav
    // keeps it so tests can compare root() and presented controllers against it. processEvents()
    // lets the window show it before any click.
    auto* guide = new KAVRegisterGuideViewController();
    state->guideNav = new platform::NavigationController(guide);
    state->window->setRootViewController(state->guideNav);
    testsupport::processEvents();
    return guide;
  }
  // kind is passed to setKindOfLogin before the screen is presented. presentInNav hands back the
  // same register screen after showing it inside a navigation controller.
  RegisterViewController* openRegister(int kind = 0) {
    auto* reg = new RegisterViewController();
    reg->setKindOfLogin(kind);
    return state->presentInNav(reg);
  }
  // Sets the four fields directly with setText. The phone number goes into the field named
  // mailTxtField.
  static void fill(RegisterViewController* reg, const QString& phone, const QString& code,
                   const QString& nick, const QString& password) {
    reg->mailTxtField()->setText(phone);
    reg->verificationCodeTxtField()->setText(code);
    reg->nickNameTxtField()->setText(nick);
    reg->psdTextField()->setText(password);
  }
  QString codeSentTo(const QString& phone) {
    return standin->control("verification-code", {{"mobileNo", phone}}).value("code").toString();
  }

  std::unique_ptr<AccountState> state;
};

TEST_F(Registration, CodeCountdownThenRegisterLogsInFromTheGuide) {
  // With the manual clock, countdown timers fire only on clock.advance(), so each caption can be
  // read after an exact number of seconds.
  testsupport::ManualClock clock;
  KAVRegisterGuideViewController* guide = useGuide();
  // The recorder exists before any click, so it catches all four posts from the registration, in
  // their order.
  NotificationRecorder posts({AccountNotifications::kRegisterRefresh,
                              AccountNotifications::kRefreshMission,
                              AccountNotifications::kRefreshAllTaskStateFromRegisterVC,
                              AccountNotifications::kInitLiveHall});
  guide->mobileRegisterBtn()->click();
  testsupport::processEvents();
  // The guide's mobile-register button presents a navigation controller with the register screen
  // on top.
  auto* nav = qobject_cast<platform::NavigationController*>(guide->presentedViewController());
  ASSERT_NE(nav, nullptr);
  auto* reg = dynamic_cast<RegisterViewController*>(nav->topViewController());
  ASSERT_NE(reg, nullptr);
  // Opened from the guide, the screen has kind kFromGuide. On this fresh device it shows the
  // invitation row.
  EXPECT_EQ(reg->kindOfLogin(), RegisterViewController::kFromGuide);
  EXPECT_FALSE(reg->invitationTextField()->isHidden());

  reg->mailTxtField()->setText("13912345678");
  // The countdown starts as soon as the button is clicked, before any reply: the button is
  // disabled, the send label is hidden and the caption reads 60.
  reg->sendCodeBtn()->click();
  EXPECT_FALSE(reg->sendCodeBtn()->isEnabled());
  EXPECT_TRUE(reg->sendCodeLab()->isHidden());
  EXPECT_EQ(reg->resendCodeLab()->text(), U("重新发送(60)"));
  // The server button turns disabled only once the request is under way, so this waits instead of
  // checking at once.
  ASSERT_TRUE(waitFor([&] { return !reg->chooseServerButton()->isEnabled(); }));
  const QVariantMap sent = Standin::dataOf(standin->requests(Acid::kSendVerificationCode).first());
  // Nobody is logged in yet, so the send request carries uid -1.
  EXPECT_EQ(sent.value("uid").toInt(), -1);
  EXPECT_EQ(sent.value("mobileNo").toString(), "13912345678");
  const QString code = codeSentTo("13912345678");
  ASSERT_EQ(code.size(), 6);

  QStringList captions;
  // Each 1000 ms step lowers the caption by one. The first step shows 59 and the 59th shows 1,
  // which gives 59 captions while the button stays disabled.
  for (int s = 1; s < 60; ++s) {
    clock.advance(1000);
    captions.append(reg->resendCodeLab()->text());
  }
  EXPECT_EQ(captions.first(), U("重新发送(59)"));
  EXPECT_EQ(captions.last(), U("重新发送(1)"));
  EXPECT_EQ(captions.size(), 59);
  EXPECT_FALSE(reg->sendCodeBtn()->isEnabled());
  // The 60th second ends the countdown: the button is enabled again, the send label is back, the
  // resend label is hidden and counting() is false.
  clock.advance(1000);
  EXPECT_TRUE(reg->sendCodeBtn()->isEnabled());
  EXPECT_FALSE(reg->sendCodeLab()->isHidden());
  EXPECT_TRUE(reg->resendCodeLab()->isHidden());
  EXPECT_FALSE(reg->counting());

  fill(reg, "13912345678", code, U("阿福"), "secret1");
  reg->registerButton()->click();
  // INITLIVEHALL is the last of the four posts, so once it arrives the earlier three are in as
  // well.
  ASSERT_TRUE(waitFor([&] { return posts.names().contains("INITLIVEHALL"); }));
  // The stored record keeps the phone number under "email" and the password as typed, and it marks
  // the account with isTwoWeekUser 1.
  const QVariantMap stored = record();
  EXPECT_GT(stored.value("uid").toInt(), 10000);
  EXPECT_EQ(stored.value("email").toString(), "13912345678");
  EXPECT_EQ(stored.value("password").toString(), "secret1");
  EXPECT_EQ(stored.value("nickName").toString(), U("阿福"));
  EXPECT_EQ(stored.value("isTwoWeekUser").toInt(), 1);
  EXPECT_EQ(platform::UserDefaults::standard().stringForKey("code"), "1");
  EXPECT_EQ(posts.names(), (QStringList{"REGISTERREFRESH", "REFRESHMISSON",
                                        "kRefreshALLTaskStateFromRegisterVC", "INITLIVEHALL"}));
  // The room's login state is set to the same uid as the record.
  EXPECT_TRUE(AccountLinks::roomLogin().hasLogin);
  EXPECT_EQ(AccountLinks::roomLogin().uid, stored.value("uid").toInt());
  // Registering from the guide builds exactly one drawer and makes it the window's root in place
  // of the guide.
  EXPECT_EQ(state->drawersBuilt, 1);
  EXPECT_TRUE(state->rootIsDrawer());

  // The device no longer offers the invitation row.
  auto* again = new RegisterViewController();
  // root() is now the drawer, so the second register screen is presented over it.
  state->root()->presentViewController(new platform::NavigationController(again), false);
  testsupport::processEvents();
  EXPECT_TRUE(again->invitationTextField()->isHidden());

  // The new account logs in again by its number after a logout.
  GlobalData::sharedInstance()->clearUserInfo();
  fresh();
  auto* login = state->presentInNav(new LoginViewController());
  login->mailTextField()->setText("13912345678");
  login->psdTextField()->setText("secret1");
  login->loginBtn()->click();
  // A uid above 10000 in the record shows that the login by phone number and password went
  // through.
  ASSERT_TRUE(waitFor([&] { return record().value("uid").toInt() > 10000; }));
}

TEST_F(Registration, EveryRefusalAsATable) {
  // One registration attempt per row. An empty alert means the form passes every local check and
  // the request is sent.
  struct Case {
    const char* name;
    const char* phone;
    const char* code;
    const char* nick;
    const char* password;
    const char* alert;  // "": passes every check and is sent
    // Getter for the field that should have focus after the alert. It is nullptr when focus is not
    // checked.
    QLineEdit* (RegisterViewController::*focus)() const;
  } cases[] = {
      {"phone empty", "", "123456", "阿福", "secret1", "请输入手机号码", nullptr},
      {"code empty", "13912345678", "", "阿福", "secret1", "验证码不能为空", nullptr},
      {"nickname empty", "13912345678", "123456", "", "secret1", "昵称不能小于2个中文字符",
       nullptr},
      {"password empty", "13912345678", "123456", "阿福", "", "密码长度不应小于6个字符", nullptr},
      {"phone of ten digits", "1391234567", "123456", "阿福", "secret1", "请输入正确手机号码",
       &RegisterViewController::mailTxtField},
      {"five-digit code", "13912345678", "12345", "阿福", "secret1", "请输入六位验证码",
       &RegisterViewController::verificationCodeTxtField},
      {"three Latin letters", "13912345678", "123456", "abc", "secret1", "昵称不能小于2个中文字符",
       &RegisterViewController::nickNameTxtField},
      {"four Latin letters", "13912345678", "123456", "abcd", "secret1", "", nullptr},
      {"21 Latin letters", "13912345678", "123456", "abcdefghijklmnopqrstu", "secret1",
       "昵称不能超过10个中文字符", &RegisterViewController::nickNameTxtField},
      {"less-than then greater-than", "13912345678", "123456", "a<>b", "secret1",
       "昵称中包含违规符号", &RegisterViewController::nickNameTxtField},
      {"the two signs apart", "13912345678", "123456", "a<b>", "secret1", "", nullptr},
      {"six spaces", "13912345678", "123456", "阿福", "      ", "密码长度不应小于6个字符",
       &RegisterViewController::psdTextField},
      {"17 characters", "13912345678", "123456", "阿福", "abcdefghijklmnopq",
       "密码长度不应大于16个字符", &RegisterViewController::psdTextField},
      {"phone with a trailing blank", "13912345678 ", "123456", "阿福", "secret1", "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin->reset();
    fresh();
    RegisterViewController* reg = openRegister();
    fill(reg, U(c.phone), U(c.code), U(c.nick), U(c.password));
    reg->registerButton()->click();
    // Only rows that pass every local check reach the service. For example, "a<b>" and a phone
    // number with a trailing blank both get here.
    if (QString(c.alert).isEmpty()) {
      // Sent (trimmed); the service refuses the code nobody asked for.
      ASSERT_TRUE(waitFor([&] { return !state->messages.toastTexts().isEmpty(); }));
      EXPECT_EQ(state->messages.toastTexts(), QStringList{U("验证码错误")});
      // The phone number arrives without the trailing blank from the last row: "13912345678 " is
      // sent as "13912345678".
      EXPECT_EQ(Standin::dataOf(standin->requests(Acid::kPhoneRegister).first())
                    .value("mobileNo")
                    .toString(),
                "13912345678");
      EXPECT_TRUE(state->messages.alertTitles().isEmpty());
      continue;
    }
    // A refusal gives exactly one alert, with the fixed title and the row's own text.
    const auto alerts = state->messages.eventsOf(RecordingUserMessages::Kind::Alert);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().title, U("温馨提示"));
    EXPECT_EQ(alerts.first().text, U(c.alert));
    // The member pointer picks the field that should hold focus. It is called on this case's
    // screen.
    if (c.focus) { EXPECT_TRUE((reg->*c.focus)()->hasFocus()); }
    testsupport::processEvents(20);
    EXPECT_TRUE(standin->requests().isEmpty());
  }
}

TEST_F(Registration, ServiceRefusalsAndTheCodeButtonsChecks) {
  // A service reply to the register request. alert picks between an alert and a toast, and shown
  // is the text expected on screen.
  struct Case {
    int code;
    const char* message;
    bool alert;
    const char* shown;
  } replies[] = {
      {10011, "x", true, "该账号已被注册"},
      {10013, "x", true, "该昵称已被人使用"},
      {702, "昵称含有敏感词", true, "昵称含有敏感词"},
      {10099, "注册太频繁", false, "注册太频繁"},
  };
  for (const Case& c : replies) {
    SCOPED_TRACE(c.code);
    standin->reset();
    fresh();
    standin->fault({{"acid", Acid::kPhoneRegister}, {"code", c.code}, {"message", U(c.message)}});
    RegisterViewController* reg = openRegister();
    fill(reg, "13912345678", "123456", U("阿福"), "secret1");
    reg->registerButton()->click();
    ASSERT_TRUE(waitFor([&] { return !state->messages.events().isEmpty(); }));
    if (c.alert)
      EXPECT_EQ(state->messages.eventsOf(RecordingUserMessages::Kind::Alert).first().text,
                U(c.shown));
    else
      EXPECT_EQ(state->messages.toastTexts(), QStringList{U(c.shown)});
    // A refused registration stores no record and leaves the form as typed.
    EXPECT_TRUE(record().isEmpty());
    EXPECT_EQ(reg->mailTxtField()->text(), "13912345678");
  }

  // The manual clock keeps any countdown from running on real time during the send-code checks
  // below.
  testsupport::ManualClock clock;
  struct Code {
    const char* phone;
    const char* alert;
  } codes[] = {{"", "请输入手机号码"},
               {"1391234567", "请输入正确手机号码"},
               {"2391234567 ", "请输入正确手机号码"}};
  // Each phone number is refused by the send-code button itself. The last one starts with 2 and
  // ends with a blank, so it fails the check either way.
  for (const Code& c : codes) {
    SCOPED_TRACE(c.phone);
    standin->reset();
    fresh();
    RegisterViewController* reg = openRegister();
    reg->mailTxtField()->setText(U(c.phone));
    reg->sendCodeBtn()->click();
    // The first alert carries the refusal. The button stays enabled and no countdown starts.
    EXPECT_EQ(state->messages.eventsOf(RecordingUserMessages::Kind::Alert).first().text,
              U(c.alert));
    EXPECT_TRUE(reg->sendCodeBtn()->isEnabled());
    EXPECT_FALSE(reg->counting());
  }
  // A refused code request shows the service's message briefly; the countdown goes on.
  standin->reset();
  fresh();
  standin->fault(
      {{"acid", Acid::kSendVerificationCode}, {"code", 10020}, {"message", U("发送太频繁")}});
  RegisterViewController* reg = openRegister();
  reg->mailTxtField()->setText("13912345678");
  reg->sendCodeBtn()->click();
  // The service's message is shown as a centred toast.
  ASSERT_TRUE(waitFor([&] { return !state->messages.centerToastTexts().isEmpty(); }));
  EXPECT_EQ(state->messages.centerToastTexts(), QStringList{U("发送太频繁")});
  EXPECT_TRUE(reg->counting());
  EXPECT_TRUE(reg->chooseServerButton()->isEnabled());
}

TEST_F(Registration, TheCountdownEndsWithItsScreen) {
  testsupport::ManualClock clock;
  RegisterViewController* reg = openRegister();
  reg->mailTxtField()->setText("13912345678");
  reg->sendCodeBtn()->click();
  // The countdown starts at the click, before the send request is answered.
  ASSERT_TRUE(reg->counting());
  // Let the request land here, not in the next test's log.
  ASSERT_TRUE(waitFor([&] { return standin->requests(Acid::kSendVerificationCode).size() == 1; }));
  // Three 1000 ms ticks take the caption from 60 to 57.
  clock.advance(3000);
  EXPECT_EQ(reg->resendCodeLab()->text(), U("重新发送(57)"));
  // Going back closes the presented registration flow.
  reg->registerBack();
  testsupport::processEvents();
  EXPECT_EQ(state->guideNav->presentedViewController(), nullptr);
  // No timer is left waiting, and advancing a full minute fires none. Leaving the screen stops the
  // countdown.
  EXPECT_EQ(clock.pendingCount(), 0);
  EXPECT_EQ(clock.advance(60000), 0);
}

// The stand-alone button counts differently from the register screen: its caption stays at 60
// through the first second, so it stays disabled for 61 seconds in all.
TEST_F(Registration, SendCodeButtonCountsSixtyOneSeconds) {
  testsupport::ManualClock clock;
  QWidget screen;
  auto* button = new MyCountDownButton(&screen);
  button->resize(100, 36);
  EXPECT_EQ(button->currentTitle(), U("发送验证码"));
  // Nothing is trimmed: a blank makes the number invalid.
  button->setPhoneNumber("1391234567 8");
  button->click();
  // An invalid number shows a toast, not an alert, and no countdown starts.
  EXPECT_EQ(state->messages.toastTexts(), QStringList{U("请输入正确的手机号码")});
  EXPECT_FALSE(button->isCounting());

  button->setPhoneNumber("13912345678");
  button->click();
  // A valid number disables the button and shows 60 at once.
  EXPECT_FALSE(button->isEnabled());
  EXPECT_EQ(button->currentTitle(), U("重新发送(60)"));
  ASSERT_TRUE(waitFor([&] { return standin->requests(Acid::kSendVerificationCode).size() == 1; }));
  // The button's own send request also carries uid -1 when nobody is logged in.
  EXPECT_EQ(Standin::dataOf(standin->requests(Acid::kSendVerificationCode).first()).value("uid"),
            QVariant(-1));
  // The first second leaves the caption at 60. The second second shows 59.
  clock.advance(1000);
  EXPECT_EQ(button->currentTitle(), U("重新发送(60)"));
  clock.advance(1000);
  EXPECT_EQ(button->currentTitle(), U("重新发送(59)"));
  button->click();  // disabled: nothing
  // 58 more seconds bring the caption to 1, and the button is still disabled.
  clock.advance(58000);
  EXPECT_EQ(button->currentTitle(), U("重新发送(1)"));
  EXPECT_FALSE(button->isEnabled());
  // The 61st second enables the button and drops the number from the caption. The click at 59 sent
  // nothing, so only one request was made.
  clock.advance(1000);
  EXPECT_TRUE(button->isEnabled());
  EXPECT_EQ(button->currentTitle(), U("重新发送"));
  EXPECT_EQ(standin->requests(Acid::kSendVerificationCode).size(), 1);
  // The picture is written under this name for the saved screenshots. A null image would mean
  // rendering failed.
  const QImage shot = testsupport::renderToPng(button, "account/send_code_button.png");
  EXPECT_FALSE(shot.isNull());
}

TEST_F(Registration, GuideEntriesAndTheGuestBar) {
  // Looking around brings up the drawer without a login.
  KAVRegisterGuideViewController* guide = useGuide();
  // The guide is rendered before anything changes the window.
  EXPECT_FALSE(testsupport::renderToPng(state->window.get(), "account/guide.png").isNull());
  EXPECT_TRUE(state->guideNav->isNavigationBarHidden());
  // Looking around builds the drawer without storing any account record.
  guide->takeLookBtn()->click();
  EXPECT_EQ(state->drawersBuilt, 1);
  EXPECT_TRUE(record().isEmpty());

  // WeChat through a hidden login screen: the guide builds the drawer.
  fresh();
  guide = useGuide();
  // The URL opener hands each opened URL to the WeChat service handler with a local delegate. Only
  // a successful auth reply (errCode 0) goes on to the login tool's token request.
  OutsideServices::setApplicationURLOpener([](const QUrl& url) {
    struct Delegate : WeChatReplyReceiver {
      void onWeChatResp(const WeChatReply& reply) override {
        if (reply.kind == WeChatReply::Kind::Auth && reply.errCode == 0)
          UserLoginTool::sharedUserLoginTool()->getWeixinLoginAccessTokenWithCode(reply);
      }
    } delegate;
    return OutsideServices::wechat().handleOpenURL(url, &delegate);
  });
  // The guide creates a login screen but does not present it. The drawer comes up once that login
  // ends.
  guide->goWeChatLogin()->click();
  ASSERT_NE(guide->loginViewController(), nullptr);
  EXPECT_EQ(guide->presentedViewController(), nullptr);
  ASSERT_TRUE(waitFor([&] { return state->drawersBuilt == 1; }));
  EXPECT_GT(record().value("uid").toInt(), 10000);

  // Login screen, then its register button: no "INITLIVEHALL", the guide stays.
  standin->reset();
  fresh();
  guide = useGuide();
  // The guide's login button presents a login screen in user-name mode inside a navigation
  // controller.
  guide->gotoLoginBtn()->click();
  testsupport::processEvents();
  auto* nav = qobject_cast<platform::NavigationController*>(guide->presentedViewController());
  ASSERT_NE(nav, nullptr);
  auto* login = dynamic_cast<LoginViewController*>(nav->topViewController());
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(login->kindOfLogin(), LoginViewController::kUserNameMode);
  // The login screen's register entry pushes the register screen onto the same stack, with
  // registerId 1.
  login->gotoRegister();
  testsupport::processEvents();
  auto* reg = dynamic_cast<RegisterViewController*>(nav->topViewController());
  ASSERT_NE(reg, nullptr);
  EXPECT_EQ(reg->registerId(), 1);
  reg->mailTxtField()->setText("13912345678");
  reg->sendCodeBtn()->click();
  ASSERT_TRUE(waitFor([&] { return !codeSentTo("13912345678").isEmpty(); }));
  fill(reg, "13912345678", codeSentTo("13912345678"), U("阿福"), "secret1");
  EXPECT_FALSE(testsupport::renderToPng(state->window.get(), "account/register.png").isNull());
  // The recorder is created just before the register click, so any INITLIVEHALL from it would be
  // caught.
  NotificationRecorder posts({AccountNotifications::kInitLiveHall});
  reg->registerButton()->click();
  ASSERT_TRUE(waitFor([&] { return record().value("uid").toInt() > 10000; }));
  // Twenty rounds of events give a late post time to arrive before checking that none came.
  testsupport::processEvents(20);
  EXPECT_TRUE(posts.posts.isEmpty());
  // Registering through the login screen builds no drawer and leaves the guide's navigation
  // controller as the window's root.
  EXPECT_EQ(state->drawersBuilt, 0);
  EXPECT_EQ(state->root(), state->guideNav);

  // The guest bar asks the hall for the three logins.
  NotificationRecorder asks({AccountNotifications::kGoLogin, AccountNotifications::kGoQQLogin,
                             AccountNotifications::kGoWeChatLogin});
  // On the default 375 by 667 screen, the bar is 55 high along the bottom: 667 - 55 = 612.
  KAVRegisterFloatView bar;
  bar.initInstance();
  EXPECT_EQ(bar.geometry(), QRect(0, 667 - 55, 375, 55));
  EXPECT_FALSE(bar.isRegisterViewShow());
  bar.loginButton()->click();
  bar.qqButton()->click();
  bar.weChatButton()->click();
  // Each bar button posts its own notification, in the order they were clicked.
  EXPECT_EQ(asks.names(), (QStringList{"GOLOGIN", "GOQQLOGIN", "GOWECHATLOGIN"}));
  EXPECT_FALSE(testsupport::renderToPng(&bar, "account/guest_bar.png").isNull());
}

}  // namespace
