// Settings, password change and set, phone binding, feedback and about against the stand-in
// service: the rows as the login state decides them, the reminder switch, the settings' version
// check, logout (record, open id, room state, guest bar), a changed password carried into the
// next automatic login, binding then setting a password for a social account, the feedback's
// answers and device names, the about screen's brand; the screens rendered to PNG.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTest>

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include "AccountTestSupport.h"
#include "account/AutomaticLogin.h"
#include "account/BindPhoneNumberController.h"
#include "account/KAVAboutViewController.h"
#include "account/KAVChangePassWordViewController.h"
#include "account/KAVFeedBackViewController.h"
#include "account/KAVSettingViewController.h"
#include "account/LoginViewController.h"
#include "account/MyCountDownButton.h"
#include "account/Notifications.h"
#include "account/SetPasswordController.h"
#include "account/UICopyLabel.h"
#include "account/KAVUserProtocalViewController.h"
#include "account/RegisterViewController.h"
#include "platform/WebView.h"
#include "core/api/Acid.h"
#include "support/ManualClock.h"
#include "support/core/ScrollBarChecks.h"

using namespace accounttest;

namespace {

class HallDouble : public KAVHttpViewController {
 public:
  HallDouble() : automatic(new AutomaticLogin(this)) {}
  void didFinishLoadingData(const std::optional<QByteArray>& data) override {
    automatic->didFinishLoadingData(data);
  }
  AutomaticLogin* automatic;
};

class Settings : public StandinSuite {
 protected:
  void SetUp() override {
    StandinSuite::SetUp();
    state = std::make_unique<AccountState>();
    ServerConfig::setServiceBase(standin->base());
    // These screens live inside the drawer.
    state->guideNav = new platform::NavigationController(new platform::ViewController());
    // guideNav becomes the drawer's centre, with a plain view controller as its other pane.
    state->window->setRootViewController(
        new platform::DrawerController(state->guideNav, new platform::ViewController()));
    testsupport::processEvents();
  }
  void TearDown() override {
    // The URL handler is static. Clearing it keeps a handler that captures a test's locals from
    // outliving that test.
    KAVSettingViewController::setOpenURLHandler({});
    state.reset();
  }
  // The screen pushed on a navigation stack over a first page, as the hall pushes it.
  template <typename T>
  T* pushed(T* screen) {
    // A new navigation controller with a first page is presented over guideNav, and the screen is
    // pushed as its second page. Tests later see a screen pop itself when the stack shrinks back
    // to one.
    auto* nav = new platform::NavigationController(new platform::ViewController());
    state->guideNav->presentViewController(nav, false);
    nav->pushViewController(screen, false);
    testsupport::processEvents();
    return screen;
  }
  // Logs in through the login screen, as the user would.
  void logIn(const QString& account, const QString& password) {
    auto* login = new LoginViewController();
    state->root()->presentViewController(new platform::NavigationController(login), false);
    testsupport::processEvents();
    login->mailTextField()->setText(account);
    login->psdTextField()->setText(password);
    login->loginBtn()->click();
    // A uid in the record shows that the login reply was stored. processEvents() then lets the
    // screens react.
    ASSERT_TRUE(waitFor([] { return record().value("uid").toInt() > 0; }));
    testsupport::processEvents();
  }
  QStringList titles(KAVSettingViewController* s) {
    QStringList out;
    // Walks three sections, row by row, using each section's own row count, and flattens the
    // titles into one list.
    for (int section = 0; section < 3; ++section)
      for (int row = 0; row < s->numberOfRowsInSection(section); ++row)
        out.append(s->titleAt(section, row));
    return out;
  }

  std::unique_ptr<AccountState> state;
};

TEST_F(Settings, TheFormsScrollWithoutADesktopBar) {
  // Settings, login and registration are fixed forms on scroll areas; the last two are taller
  // than the phone and scroll (wheel, drag) with the program's indicator, never a desktop bar.
  const struct {
    const char* name;
    std::function<platform::ViewController*()> make;
    bool taller;
  } cases[] = {
      {"settings", [] { return new KAVSettingViewController(); }, false},
      {"login", [] { return new LoginViewController(); }, true},
      {"registration", [] { return new RegisterViewController(); }, true},
  };
  // Each screen is pushed, checked and dismissed, so the next one is again presented over
  // guideNav.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ViewController* screen = pushed(c.make());
    // scrollAreasUnder must find exactly one scroll area. desktopScrollBarsUnder returns an empty
    // string when there is no desktop scroll bar.
    const QList<QAbstractScrollArea*> areas = widgettest::scrollAreasUnder(screen);
    ASSERT_EQ(areas.size(), 1);
    EXPECT_EQ(widgettest::desktopScrollBarsUnder(screen), "");
    // A vertical maximum above 0 means the content is taller than the area. The settings form
    // fits, and the other two scroll.
    EXPECT_EQ(areas.first()->verticalScrollBar()->maximum() > 0, c.taller);
    for (QScrollBar* bar : screen->findChildren<QScrollBar*>()) EXPECT_FALSE(bar->isVisible());
    state->guideNav->dismissViewController(false);
    testsupport::processEvents();
  }
}

TEST_F(Settings, RowsFollowTheLoginAndTheReminderSwitch) {
  const QStringList guest = {U("开播消息"), U("修改密码"), U("意见反馈"), U("检查更新"),
                             U("关于我们")};
  auto* settings = pushed(new KAVSettingViewController());
  EXPECT_EQ(titles(settings), guest);
  // A first start shows the switch on and writes 1; off writes 2, on again 1.
  EXPECT_TRUE(settings->kaiBoSwitch()->isChecked());
  EXPECT_EQ(platform::UserDefaults::standard().integerForKey("AllowNotification"), 1);
  settings->kaiBoSwitch()->click();
  EXPECT_EQ(platform::UserDefaults::standard().integerForKey("AllowNotification"), 2);
  settings->kaiBoSwitch()->click();
  EXPECT_EQ(platform::UserDefaults::standard().integerForKey("AllowNotification"), 1);
  // The switch shows its knob: a white disc at the right end when on, at the left end when
  // off, on a green or a light track; a click anywhere on it toggles it.
  QCheckBox* knobbed = settings->kaiBoSwitch();
  auto drawn = [&] { return knobbed->grab().toImage(); };
  // A pixel counts as white when each channel is above 245.
  auto isWhite = [](QRgb c) { return qRed(c) > 245 && qGreen(c) > 245 && qBlue(c) > 245; };
  const QSize size = knobbed->size();
  const int midY = size.height() / 2;
  QImage on = drawn();
  // The knob is checked at the middle of its end: half the switch's height from its right edge
  // when on, and from its left edge when off.
  EXPECT_TRUE(isWhite(on.pixel(size.width() - size.height() / 2, midY)));
  EXPECT_FALSE(isWhite(on.pixel(size.height() / 2, midY)));  // green track under no knob
  // A click 4 pixels from the left edge toggles the switch, and so does the click 4 pixels from
  // the right edge below.
  QTest::mouseClick(knobbed, Qt::LeftButton, {}, QPoint(4, midY));
  EXPECT_FALSE(knobbed->isChecked());
  QImage off = drawn();
  EXPECT_TRUE(isWhite(off.pixel(size.height() / 2, midY)));
  EXPECT_FALSE(isWhite(off.pixel(size.width() - size.height() / 2, midY)));
  QTest::mouseClick(knobbed, Qt::LeftButton, {}, QPoint(size.width() - 4, midY));
  EXPECT_TRUE(knobbed->isChecked());
  // Mouse clicks store the setting just as click() does, writing 1 for on.
  EXPECT_EQ(platform::UserDefaults::standard().integerForKey("AllowNotification"), 1);

  // The password row asks a guest to log in first; "现在登录" opens the login screen.
  settings->didSelectRowAtIndexPath(1, 0);
  ASSERT_EQ(state->messages.alertTitles(), QStringList{U("提示")});
  // The second button of the first alert is the one that opens the login screen.
  state->messages.tapAlertButton(0, 1);
  testsupport::processEvents();
  auto* nav = qobject_cast<platform::NavigationController*>(settings->presentedViewController());
  ASSERT_NE(nav, nullptr);
  auto* login = dynamic_cast<LoginViewController*>(nav->topViewController());
  ASSERT_NE(login, nullptr);
  // A login screen opened from settings has server choice turned off.
  EXPECT_FALSE(login->isChooseSVREnabled());
  login->mailTextField()->setText("viewer01");
  login->psdTextField()->setText("kavuno123");
  login->loginBtn()->click();
  ASSERT_TRUE(waitFor([] { return record().value("uid").toInt() > 0; }));
  // Once logged in, the same screen rebuilds its rows with the logout row added.
  EXPECT_EQ(titles(settings), guest + QStringList{U("退出登录")});
  EXPECT_FALSE(testsupport::renderToPng(settings->window(), "account/settings.png").isNull());
}

TEST_F(Settings, VersionCheckFromSettingsNeverQuits) {
  QStringList opened;
  // The handler records each URL instead of opening it and reports it as handled.
  KAVSettingViewController::setOpenURLHandler([&](const QUrl& url) {
    opened.append(url.toString());
    return true;
  });
  auto* settings = pushed(new KAVSettingViewController());
  // The version reply asks for an update with a file path, and it is served twice, once for each
  // of the two checks below.
  standin->fault(
      {{"acid", Acid::kVersionCheck},
       {"body",
        R"({"code":200,"message":"success","is_update":1,"version_message":"新","file_path":"http://x/app"})"},
       {"times", 2}});
  settings->didSelectRowAtIndexPath(2, 1);
  ASSERT_TRUE(waitFor([&] { return state->messages.alertTitles().size() == 1; }));
  // The update alert offers two buttons, in this order.
  EXPECT_EQ(state->messages.eventsOf(RecordingUserMessages::Kind::Alert).first().buttons,
            (QStringList{U("退出"), U("下载")}));
  state->messages.tapAlertButton(0, 0);  // only closes: the program keeps running
  EXPECT_TRUE(opened.isEmpty());
  settings->didSelectRowAtIndexPath(2, 1);
  ASSERT_TRUE(waitFor([&] { return state->messages.alertTitles().size() == 2; }));
  // The second alert's second button opens the file path from the reply.
  state->messages.tapAlertButton(1, 1);
  EXPECT_EQ(opened, QStringList{"http://x/app"});
  // A single 10092 reply gives a toast instead of an alert.
  standin->fault({{"acid", Acid::kVersionCheck}, {"code", 10092}, {"message", "x"}, {"times", 1}});
  settings->didSelectRowAtIndexPath(2, 1);
  ASSERT_TRUE(waitFor([&] { return !state->messages.toastTexts().isEmpty(); }));
  EXPECT_EQ(state->messages.toastTexts(), QStringList{U("暂无版本信息")});
}

TEST_F(Settings, LogoutClearsTheRecordAndTheRoomStateAndShowsTheGuestBar) {
  logIn("viewer01", "kavuno123");
  // The open id is stored as after a social login. The reminder setting is set to 2 so the test
  // can show that logout keeps it.
  platform::UserDefaults::standard().setObject("QQOPEN0001", "openId");
  platform::UserDefaults::standard().setInteger(2, "AllowNotification");
  ASSERT_EQ(AccountLinks::roomLogin().uid, 10001);
  NotificationRecorder posts({"SHOWREGISTERBOTTOM"});
  auto* settings = new KAVSettingViewController();
  auto* nav = new platform::NavigationController(new platform::ViewController());
  state->root()->presentViewController(nav, false);
  nav->pushViewController(settings, false);
  testsupport::processEvents();
  // Row 2,3 is logout, which appears only when logged in.
  settings->didSelectRowAtIndexPath(2, 3);
  const auto alert = state->messages.eventsOf(RecordingUserMessages::Kind::Alert).last();
  EXPECT_EQ(alert.text, U("您确定要退出当前登录吗?"));
  // Taps the second button of the newest alert, the logout confirmation.
  state->messages.tapAlertButton(state->messages.alertTitles().size() - 1, 1);
  testsupport::processEvents();
  EXPECT_TRUE(record().isEmpty());
  // Logout removes the record and the open id but keeps the reminder setting.
  EXPECT_FALSE(platform::UserDefaults::standard().objectForKey("openId").isValid());
  EXPECT_EQ(platform::UserDefaults::standard().integerForKey("AllowNotification"), 2);
  const AccountLinks::RoomLogin room = AccountLinks::roomLogin();
  EXPECT_FALSE(room.hasLogin);
  EXPECT_EQ(room.uid, 0);
  EXPECT_FALSE(room.amount.isValid());
  // The guest bar is asked for exactly once.
  EXPECT_EQ(posts.names(), QStringList{"SHOWREGISTERBOTTOM"});
  // Logging out pops settings back to the stack's first page.
  EXPECT_EQ(nav->viewControllers().size(), 1);
  // The push alias for uid 10001 is removed once, with this tag.
  EXPECT_EQ(OutsideServiceLog::shared().callsOf("push.removeAlias"),
            QStringList{"push.removeAlias(10001, SINA_WEIBO)"});
}

TEST_F(Settings, ChangedPasswordCarriesIntoTheNextAutomaticLogin) {
  testsupport::ManualClock clock;
  logIn("viewer01", "kavuno123");
  auto* change = pushed(new KAVChangePassWordViewController());
  // Checks go in order: an empty old password, then an empty new one. Only when both are filled
  // does the request go out.
  change->doneButton()->click();
  EXPECT_EQ(state->messages.toastTexts(), QStringList{U("请输入当前密码")});
  change->oldPasswordTextField()->setText("wrong");
  change->doneButton()->click();
  EXPECT_EQ(state->messages.toastTexts().last(), U("请输入新密码"));
  change->iNewPassWordTextField()->setText("newpass1");
  change->doneButton()->click();
  // The wrong old password is refused by the service, so its toast is the third and comes only
  // after the reply.
  ASSERT_TRUE(waitFor([&] { return state->messages.toastTexts().size() == 3; }));
  EXPECT_EQ(state->messages.toastTexts().last(), U("旧密码错误"));
  change->oldPasswordTextField()->setText("kavuno123");
  change->doneButton()->click();
  ASSERT_TRUE(waitFor([&] { return state->messages.toastTexts().size() == 4; }));
  EXPECT_EQ(state->messages.toastTexts().last(), U("密码修改成功"));
  // Success writes the new password into the stored record.
  EXPECT_EQ(record().value("password").toString(), "newpass1");
  auto* stack = change->navigationController();
  // One second on the manual clock after the success, the screen pops itself off the stack.
  clock.advance(1000);
  testsupport::processEvents();
  EXPECT_EQ(stack->viewControllers().size(), 1);

  // A new start logs in with the new password.
  GlobalData::resetSharedInstance();
  HallDouble hall;
  NotificationRecorder posts({AccountNotifications::kAutomaticLoginRefresh});
  // The automatic login sends the stored account and posts its refresh once the reply is in.
  hall.automatic->requestAutomaticLogin();
  ASSERT_TRUE(waitFor([&] { return !posts.posts.isEmpty(); }));
  EXPECT_EQ(Standin::dataOf(standin->requests(Acid::kLogin).last()).value("password").toString(),
            "newpass1");
}

// The binding's reward pop-up answers the keys as its one button does: Esc, Enter and Space
// each confirm it, so a social account goes on to set its password.
TEST_F(Settings, KeysConfirmTheBindingRewardPopUp) {
  logIn("viewer01", "kavuno123");
  // The window must be active so the key clicks below reach it.
  state->window->activateWindow();
  ASSERT_TRUE(waitFor([&] { return state->window->isActiveWindow(); }));
  const struct {
    const char* name;
    Qt::Key key;
    const char* number;
  } cases[] = {{"Esc", Qt::Key_Escape, "13912340011"},
               {"Enter", Qt::Key_Return, "13912340012"},
               {"Space", Qt::Key_Space, "13912340013"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The open id is set again for each case, as after a social login.
    platform::UserDefaults::standard().setObject("QQOPEN0001", "openId");
    auto* bind = new BindPhoneNumberController();
    state->root()->presentViewController(new platform::NavigationController(bind), false);
    testsupport::processEvents();
    // The number is set on the button directly, without the phone field's editing.
    bind->sendVerificationBtn()->setPhoneNumber(c.number);
    bind->sendVerificationBtn()->click();
    QString code;
    ASSERT_TRUE(waitFor([&] {
      code =
          standin->control("verification-code", {{"mobileNo", c.number}}).value("code").toString();
      return !code.isEmpty();
    }));
    bind->phoneNumberTextField()->setText(c.number);
    bind->verificationCode()->setText(code);
    bind->bindButton()->click();
    // The reward pop-up is the inner dialog of the bind screen's dialog view. The key goes out
    // only once it is visible.
    ASSERT_TRUE(waitFor([&] {
      return bind->dialogView() && bind->dialogView()->dialogView() &&
             bind->dialogView()->dialogView()->isVisible();
    }));
    // The key is sent to the window, not to a widget in the pop-up.
    QTest::keyClick(state->window.get(), c.key);
    testsupport::processEvents();
    EXPECT_NE(
        dynamic_cast<SetPasswordController*>(bind->navigationController()->topViewController()),
        nullptr);
    // The presented flow is dismissed so the next case starts from the root again.
    state->root()->dismissViewController(false);
    testsupport::processEvents();
  }
}

TEST_F(Settings, BindingThenSettingAPasswordForASocialAccount) {
  logIn("viewer01", "kavuno123");
  // As after a QQ login: the device keeps the open id.
  platform::UserDefaults::standard().setObject("QQOPEN0001", "openId");
  NotificationRecorder posts({"NotificationHaveBindedPhoneNumber"});
  auto* bind = new BindPhoneNumberController();
  state->root()->presentViewController(new platform::NavigationController(bind), false);
  testsupport::processEvents();
  // The form lies inside the screen and centred on it, though it was built before the screen
  // got its size; the title shows all of its text.
  ASSERT_LT(bind->width(), 640);
  for (QWidget* part : {static_cast<QWidget*>(bind->phoneNumberTextField()),
                        static_cast<QWidget*>(bind->verificationCode()),
                        static_cast<QWidget*>(bind->sendVerificationBtn()),
                        static_cast<QWidget*>(bind->bindButton())})
    EXPECT_TRUE(bind->rect().contains(part->geometry())) << part->metaObject()->className();
  // Centred: the margins differ by the odd pixel at most.
  EXPECT_LE(std::abs(bind->bindButton()->x() -
                     (bind->width() - 1 - bind->bindButton()->geometry().right())),
            1);
  // The send button and the bind button end at the same right edge.
  EXPECT_EQ(bind->sendVerificationBtn()->geometry().right(),
            bind->bindButton()->geometry().right());
  auto* title = qobject_cast<QLabel*>(bind->navigationItem()->titleView());
  ASSERT_NE(title, nullptr);
  // The title label is at least as wide as its text's advance in its own font.
  EXPECT_GE(title->width(), title->fontMetrics().horizontalAdvance(title->text()));
  bind->bindButton()->click();
  // With both fields empty, the bind button only shows a toast.
  EXPECT_EQ(state->messages.toastTexts(), QStringList{U("输入不能为空")});

  bind->phoneNumberTextField()->setText("13912340000");
  // Moving focus from the phone field to the code field ends the phone field's editing. That
  // copies the number into the send button.
  bind->phoneNumberTextField()->setFocus();
  bind->verificationCode()->setFocus();  // ends the phone field's editing
  EXPECT_EQ(bind->sendVerificationBtn()->phoneNumber(), "13912340000");
  bind->sendVerificationBtn()->click();
  ASSERT_TRUE(waitFor([&] {
    return !standin->control("verification-code", {{"mobileNo", "13912340000"}})
                .value("code")
                .toString()
                .isEmpty();
  }));
  const QString code =
      standin->control("verification-code", {{"mobileNo", "13912340000"}}).value("code").toString();
  bind->verificationCode()->setText(code);
  bind->bindButton()->click();
  ASSERT_TRUE(waitFor([&] { return !posts.posts.isEmpty(); }));
  EXPECT_EQ(posts.posts.first().second.toString(), "13912340000");
  // After binding, the bind screen has created its alert view.
  ASSERT_NE(bind->bindPhoneNumberAlertView(), nullptr);
  EXPECT_EQ(Standin::dataOf(standin->requests(Acid::kBindPhone).first()).value("uid").toInt(),
            10001);
  // The reward is claimed once the binding is answered: counted when its reply has come.
  ASSERT_TRUE(waitFor([&] { return !bind->commonUrlConnection()->isRunning(); }));
  EXPECT_EQ(standin->requests(Acid::kMissionReward).size(), 1);
  // Confirming the reward alert pushes the set-password screen onto the same stack.
  bind->bindPhoneNumberAlertView()->confirmButton()->click();
  testsupport::processEvents();
  auto* set =
      dynamic_cast<SetPasswordController*>(bind->navigationController()->topViewController());
  ASSERT_NE(set, nullptr);

  set->passwordTextField()->setText("phonepw1");
  set->confirmPasswordTextField()->setText("phonepw2");
  set->confirmButton()->click();
  // Passwords that differ are refused locally with a toast.
  EXPECT_EQ(state->messages.toastTexts().last(), U("两次输入密码不同"));
  set->confirmPasswordTextField()->setText("phonepw1");
  set->confirmButton()->click();
  // The open id being removed marks the password as set. After that the flow is dismissed and the
  // record holds the bound number and the new password.
  ASSERT_TRUE(
      waitFor([] { return !platform::UserDefaults::standard().objectForKey("openId").isValid(); }));
  testsupport::processEvents();
  EXPECT_EQ(state->root()->presentedViewController(), nullptr);
  EXPECT_EQ(record().value("email").toString(), "13912340000");
  EXPECT_EQ(record().value("password").toString(), "phonepw1");

  // The next start logs in with the bound number and the new password.
  HallDouble hall;
  NotificationRecorder refreshed({AccountNotifications::kAutomaticLoginRefresh});
  // startUp() also logs in from the stored record and ends with the refresh post.
  hall.automatic->startUp();
  ASSERT_TRUE(waitFor([&] { return !refreshed.posts.isEmpty(); }));
  EXPECT_EQ(record().value("uid").toInt(), 10001);
}

TEST_F(Settings, FeedbackAnswersAndDeviceNames) {
  struct Model {
    const char* machine;
    const char* name;
  } models[] = {{"iPhone7,2", "iPhone 6 (A1549/A1586)"},
                {"iPad2,6", "iPad mini 1G (A1454)"},
                {"x86_64", "iPhone Simulator"},
                {"Pixel9,1", "Pixel9,1"}};
  // A machine name without a match comes back unchanged.
  for (const Model& m : models)
    EXPECT_EQ(KAVGetDeviceModelMethod::modelForMachine(m.machine), U(m.name)) << m.machine;

  testsupport::ManualClock clock;
  auto* feedback = pushed(new KAVFeedBackViewController());
  ASSERT_NE(feedback->customerServiceLab(), nullptr);
  // On the default 375-wide screen, the hint is centred at x = (375 - 271) / 2 = 52, at y 550.
  EXPECT_EQ(feedback->customerServiceLab()->geometry(), QRect((375 - 271) / 2, 550, 271, 21));
  // A guest who taps send gets the login prompt instead of a request.
  feedback->sendButton()->click();
  EXPECT_EQ(state->messages.alertTitles(), QStringList{U("提示")});  // the login prompt
  EXPECT_EQ(state->messages.events().first().text, U("此功能需要您登录后才能使用"));

  signInViewer();
  feedback->sendButton()->click();
  // Once logged in, an empty text gives an alert and sends nothing.
  EXPECT_EQ(state->messages.events().last().text, U("请输入您的宝贵意见！"));
  feedback->feedbackTextfield()->setText(U("很好用"));
  struct Reply {
    QVariantMap fault;
    // nullptr: the request fails and neither alert nor toast is expected.
    const char* toast;  // "": the thank-you alert
  } replies[] = {
      {{{"acid", Acid::kFeedback}, {"code", 901}, {"message", "x"}, {"times", 1}},
       "提交的字数上限"},
      {{{"acid", Acid::kFeedback}, {"code", 501}, {"message", "x"}, {"times", 1}}, "服务器异常"},
      {{{"acid", Acid::kFeedback}, {"drop", true}, {"times", 1}}, nullptr},
      {{}, ""},
  };
  for (const Reply& r : replies) {
    // Messages are cleared before each send, so each case checks only its own events.
    state->messages.clear();
    if (!r.fault.isEmpty()) standin->fault(r.fault);
    feedback->sendButton()->click();
    // The submitting indicator shows at the click and goes once the reply or the failure is in.
    EXPECT_TRUE(feedback->submittingShown());
    ASSERT_TRUE(waitFor([&] { return !feedback->submittingShown(); }));
    if (!r.toast) continue;  // a failed request: the indicator went, nothing else
    ASSERT_TRUE(waitFor([&] { return !state->messages.events().isEmpty(); }));
    if (QString(r.toast).isEmpty()) {
      EXPECT_EQ(state->messages.events().last().text, U("感谢您的宝贵意见！"));
    } else {
      EXPECT_EQ(state->messages.toastTexts(), QStringList{U(r.toast)});
    }
  }
  // The last feedback request carries the typed text and the name for this device's machine
  // identifier.
  const QVariantMap sent = Standin::dataOf(standin->requests(Acid::kFeedback).last());
  EXPECT_EQ(sent.value("propose").toString(), U("很好用"));
  EXPECT_EQ(sent.value("device").toString(),
            KAVGetDeviceModelMethod::modelForMachine(
                platform::DeviceProfile::current().machineIdentifier()));
  auto* stack = feedback->navigationController();
  EXPECT_FALSE(testsupport::renderToPng(feedback->window(), "account/feedback.png").isNull());
  // One second after the thank-you, the screen pops itself off the stack.
  clock.advance(1000);
  testsupport::processEvents();
  EXPECT_EQ(stack->viewControllers().size(), 1);
}

TEST_F(Settings, AboutShowsOurBrandAndTheScreensRender) {
  platform::DeviceProfile small = platform::DeviceProfile::current();
  small.screenSize = QSize(320, 480);
  // On a 320 by 480 screen, the about page swaps the small logo and brand label for the wide
  // brand.
  platform::DeviceProfile::setCurrent(small);
  KAVAboutViewController about;
  about.loadViewIfNeeded();
  EXPECT_TRUE(about.smallLogo()->isHidden());
  EXPECT_TRUE(about.brandLabel()->isHidden());
  EXPECT_FALSE(about.wideBrand()->isHidden());
  EXPECT_EQ(about.versionLabel()->text(), U("版本:4.0"));
  // Three notice lines, the first at y 300 and the last at y 340.
  ASSERT_EQ(about.noticeLines().size(), 3);
  EXPECT_EQ(about.noticeLines()[0]->y(), 300);
  EXPECT_EQ(about.noticeLines()[2]->y(), 340);
  // The profile is reset so the screens below are built for the default device.
  platform::DeviceProfile::resetCurrent();

  auto* shown = pushed(new KAVAboutViewController());
  EXPECT_FALSE(testsupport::renderToPng(shown->window(), "account/about.png").isNull());
  state->guideNav->dismissViewController(false);
  testsupport::processEvents();
  signInViewer();
  // The screens below are rendered with a viewer logged in.
  auto* change = pushed(new KAVChangePassWordViewController());
  EXPECT_FALSE(testsupport::renderToPng(change->window(), "account/change_password.png").isNull());
  state->guideNav->dismissViewController(false);
  testsupport::processEvents();
  auto* bind = pushed(new BindPhoneNumberController());
  EXPECT_FALSE(testsupport::renderToPng(bind->window(), "account/bind_phone.png").isNull());
  // The set-password screen is pushed onto the binding's stack and rendered over it.
  bind->navigationController()->pushViewController(new SetPasswordController(), false);
  testsupport::processEvents();
  EXPECT_FALSE(testsupport::renderToPng(bind->window(), "account/set_password.png").isNull());
}

}  // namespace

namespace {

TEST_F(Settings, AgreementPageComesFromTheStaticHost) {
  // The register screen is presented over guideNav, so going back must leave guideNav with nothing
  // presented.
  auto* reg = new RegisterViewController();
  state->guideNav->presentViewController(new platform::NavigationController(reg), false);
  testsupport::processEvents();
  reg->userProtocalClick();
  testsupport::processEvents();
  auto* page = dynamic_cast<KAVUserProtocalViewController*>(
      reg->navigationController()->topViewController());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(KAVUserProtocalViewController::agreementUrl().toString(),
            standin->base() + "/static/hix/notice/agreement.html");
  QString title;
  // The script runs asynchronously. Each poll gives it 50 rounds of events before reading the
  // title it set.
  ASSERT_TRUE(waitFor([&] {
    page->userProtocalWebView()->evaluateScript(
        "document.title", [&](const QVariant& result) { title = result.toString(); });
    testsupport::processEvents(50);
    return !title.isEmpty();
  }));
  EXPECT_EQ(title, U("软件许可及用户协议"));
  EXPECT_FALSE(testsupport::renderToPng(page->window(), "account/agreement.png").isNull());
  // Back closes the whole registration flow.
  page->goBack();
  testsupport::processEvents();
  EXPECT_EQ(state->guideNav->presentedViewController(), nullptr);
}

}  // namespace

namespace {

TEST_F(Settings, CustomerServiceHintByDeviceProfile) {
  struct Case {
    QSize screen;
    int y;  // -1: no hint
  } cases[] = {{{320, 480}, 365},
               {{320, 568}, 450},
               {{375, 667}, 550},
               {{414, 736}, 620},
               {{768, 1024}, -1}};
  for (const Case& c : cases) {
    // The trace joins width and height into one number; for example, 375 by 667 becomes 3750667.
    SCOPED_TRACE(c.screen.width() * 10000 + c.screen.height());
    platform::DeviceProfile device = platform::DeviceProfile::current();
    device.screenSize = c.screen;
    platform::DeviceProfile::setCurrent(device);
    // The feedback screen is built after the profile is set, so its layout follows that screen
    // size.
    KAVFeedBackViewController feedback;
    feedback.loadViewIfNeeded();
    if (c.y < 0) {
      // A 768 by 1024 screen gets no customer-service hint at all.
      EXPECT_EQ(feedback.customerServiceLab(), nullptr);
      continue;
    }
    ASSERT_NE(feedback.customerServiceLab(), nullptr);
    EXPECT_EQ(feedback.customerServiceLab()->geometry(),
              QRect((c.screen.width() - 271) / 2, c.y, 271, 21));
    // Copying puts UICopyLabel::kCustomerServiceQQ on the clipboard.
    feedback.customerServiceLab()->copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), UICopyLabel::kCustomerServiceQQ);
  }
  // The profile is reset so later tests get the default device.
  platform::DeviceProfile::resetCurrent();
}

}  // namespace
