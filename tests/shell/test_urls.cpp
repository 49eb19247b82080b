// Inbound URLs routed to the outside services in their order, Alipay and WeChat payment replies,
// the WeChat sign-in hand-over and the WeChat share with its screen.
#include <gtest/gtest.h>

#include <QTest>

#include "ShellTestSupport.h"
#include <QLabel>

#include "shell/KAVShareViewController.h"
#include "shell/LeftViewController.h"
#include "platform/MainWindow.h"
#include "platform/NavigationController.h"
#include "support/ManualClock.h"

using namespace shelltest;

namespace {

// Counts how often the application delegate reports a successful Alipay payment to it.
class PayPage : public QObject, public appDelegate_AfterAliPayCallBackSuccessDelegate {
 public:
  int told = 0;
  void _afterAliPayCallBackSuccess() override { ++told; }
};

class Urls : public ::testing::Test {
 protected:
  // Clears the service log after launch, so only calls made during a test are compared.
  Urls() {
    signInViewer();
    app.didFinishLaunchingWithOptions({});
    OutsideServiceLog::shared().clear();
  }
  // Reads the flag from the user info, where successful payments set it to 1 and failures leave
  // the 0 each case starts with.
  QVariant hasRecharged() {
    return GlobalData::sharedInstance()->getUserInfo().value("hasRecharged");
  }
  ShellState state;
  testsupport::ManualClock clock;
  AppDelegate app;
};

// URLs go to the QQ, Weibo and WeChat handlers in that order, and asking stops at the first one
// that claims the URL. The two Alipay forms go only to the wallet's handlers. A URL that no
// handler claims is offered to all three, and openURL returns false.
TEST_F(Urls, RoutedInOrderUntilOneClaims) {
  struct Case {
    const char* url;
    bool answer;
    QStringList services;  // who was asked, in order
  } cases[] = {
      {"zudodideda://safepay/?resultStatus=6001", true, {"alipay.processOrderWithPaymentResult"}},
      {"zudodideda://platformapi/startapp", true, {"alipay.processAuthResult"}},
      {"tencent100424468://qzapp/done", true, {"qq.handleOpenURL"}},
      {"wb351072689://response?id=1", true, {"qq.handleOpenURL", "weibo.handleOpenURL"}},
      {"wx5b1e8f0c3d27a946://oauth?code=abc",
       true,
       {"qq.handleOpenURL", "weibo.handleOpenURL", "wechat.handleOpenURL"}},
      {"http://example.com/nothing",
       false,
       {"qq.handleOpenURL", "weibo.handleOpenURL", "wechat.handleOpenURL"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    OutsideServiceLog::shared().clear();
    EXPECT_EQ(app.openURL(QUrl(c.url)), c.answer);
    QStringList asked;
    for (const QString& call : OutsideServiceLog::shared().calls())
      asked.append(call.section('(', 0, 0));
    EXPECT_EQ(asked, c.services);
  }
}

TEST_F(Urls, WeiboIsGivenTheMenusLoginScreen) {
  auto* login = new LoginViewController();
  // The login screen set on the left menu is the receiver passed to Weibo.
  app.leftVC()->setLogin(login);
  OutsideServices::standinWeibo().response = {{"statusCode", 0}};
  EXPECT_TRUE(app.openURL(QUrl("wb351072689://response")));
  EXPECT_EQ(OutsideServices::standinWeibo().lastReceiver,
            static_cast<WeiboResponseReceiver*>(login));
  delete login;
  // Once the login screen is deleted, the receiver passed is null rather than the deleted object.
  EXPECT_TRUE(app.openURL(QUrl("wb351072689://response")));  // the screen gone: no receiver
  EXPECT_EQ(OutsideServices::standinWeibo().lastReceiver, nullptr);
}

TEST_F(Urls, AlipayResults) {
  NotificationRecorder recorder({U("充值")});
  PayPage page;
  app.set_delegate(&page);
  struct Case {
    QVariant status;
    bool success;
    QString alert;  // empty: none
  } cases[] = {
      {6001, false, ""}, {QString("6001"), false, ""}, {4000, false, U("余额不足")},
      {9000, true, ""},  {QString("9000"), true, ""},
  };
  // A running total, because the recorder and the page keep counting across cases. For example,
  // after the two 9000 cases both equal 2.
  int successes = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(Value::describe(c.status).toStdString());
    GlobalData::sharedInstance()->setUserinfoHasRecharged(0);
    state.messages.clear();
    OutsideServices::standinAlipay().result =
        QVariantMap{{"resultStatus", c.status}, {"memo", U("余额不足")}};
    EXPECT_TRUE(app.openURL(QUrl("zudodideda://safepay/")));
    if (c.success) ++successes;
    EXPECT_EQ(hasRecharged(), QVariant(c.success ? 1 : 0));
    EXPECT_EQ(recorder.posts.size(), successes);
    EXPECT_EQ(page.told, successes);
    if (c.alert.isEmpty()) {
      EXPECT_TRUE(state.messages.alertTitles().isEmpty());
    } else {
      ASSERT_EQ(state.messages.alertTitles(), QStringList({U("充值失败")}));
      const auto alert = state.messages.eventsOf(RecordingUserMessages::Kind::Alert)[0];
      EXPECT_EQ(alert.text, c.alert);
      EXPECT_EQ(alert.buttons, QStringList({U("确定")}));
    }
  }
  // A "safepay" URL is never offered to the others, even when the wallet's handler finds nothing.
  OutsideServiceLog::shared().clear();
  // With no result from the wallet, the URL is still claimed and only the one wallet call is
  // logged.
  OutsideServices::standinAlipay().result.reset();
  EXPECT_TRUE(app.openURL(QUrl("zudodideda://safepay/")));
  EXPECT_EQ(OutsideServiceLog::shared().calls().size(), 1);
}

TEST_F(Urls, WeChatPaymentReplies) {
  NotificationRecorder recorder({U("充值")});
  struct Case {
    int code;
    bool success;
    const char* alert;
  } cases[] = {{0, true, nullptr},      {-1, false, "充值失败"}, {-2, false, nullptr},
               {-3, false, "发送失败"}, {-4, false, "授权失败"}, {-5, false, "微信不支持"},
               {-6, false, nullptr}};
  int successes = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    GlobalData::sharedInstance()->setUserinfoHasRecharged(0);
    state.messages.clear();
    WeChatReply reply;
    reply.kind = WeChatReply::Kind::Pay;
    reply.errCode = c.code;
    reply.errStr = "x";
    app.onWeChatResp(reply);
    if (c.success) ++successes;
    EXPECT_EQ(hasRecharged(), QVariant(c.success ? 1 : 0));
    EXPECT_EQ(recorder.posts.size(), successes);
    if (c.alert) {
      ASSERT_EQ(state.messages.alertTitles(), QStringList({U("充值失败")}));
      EXPECT_EQ(state.messages.eventsOf(RecordingUserMessages::Kind::Alert)[0].text, U(c.alert));
    } else {
      EXPECT_TRUE(state.messages.alertTitles().isEmpty());
    }
  }
}

// A page deleted after registering, or no page at all, does not stop the payment from being
// recorded and announced.
TEST_F(Urls, PaymentReplyAfterItsPageHasGone) {
  NotificationRecorder recorder({U("充值")});
  auto* page = new PayPage();
  app.set_delegate(page);
  delete page;
  WeChatReply reply;
  reply.kind = WeChatReply::Kind::Pay;
  reply.errCode = 0;
  app.onWeChatResp(reply);  // must not reach the page
  EXPECT_EQ(hasRecharged(), QVariant(1));
  EXPECT_EQ(recorder.posts.size(), 1);
  // The same through an Alipay URL with no page registered at all.
  GlobalData::sharedInstance()->setUserinfoHasRecharged(0);
  app.set_delegate(nullptr);
  EXPECT_TRUE(app.openURL(QUrl("zudodideda://safepay/?resultStatus=9000&memo=")));
  EXPECT_EQ(hasRecharged(), QVariant(1));
  EXPECT_EQ(recorder.posts.size(), 2);
}

TEST_F(Urls, WeChatSignInIsHandedToTheLoginTool) {
  WeChatReply refused;
  refused.kind = WeChatReply::Kind::Auth;
  refused.errCode = -4;
  // A refused authorisation (-4) never reaches the login tool.
  app.onWeChatResp(refused);
  EXPECT_EQ(ShellLinks::weixinLoginCount(), 0);
  // Through a URL WeChat claims: its library hands back an authorisation reply.
  OutsideServices::standinWeChat().reply.kind = WeChatReply::Kind::Auth;
  OutsideServices::standinWeChat().reply.errCode = 0;
  OutsideServices::standinWeChat().reply.code = "CODE42";
  EXPECT_TRUE(app.openURL(QUrl("wx5b1e8f0c3d27a946://oauth?code=CODE42")));
  EXPECT_EQ(ShellLinks::weixinLoginCount(), 1);
  EXPECT_EQ(ShellLinks::lastWeixinCode(), "CODE42");
  EXPECT_TRUE(state.messages.alertTitles().isEmpty());
}

TEST_F(Urls, ShareScreenSendsTheInvitationLink) {
  auto* share = qobject_cast<KAVShareViewController*>(
      platform::ScreenFactory::screenFromNib("KAVShareViewController"));
  ASSERT_NE(share, nullptr);
  auto* nav = new platform::NavigationController(share);
  app.window()->rootViewController()->presentViewController(nav, false);
  testsupport::processEvents(50);
  ASSERT_NE(share->vShareToTimeline(), nullptr);
  testsupport::renderToPng(app.window(), "share_screen.png");
  // Timeline is clicked first and then session, so the sent list holds scene 1 followed by scene
  // 0.
  QTest::mouseClick(share->vShareToTimeline(), Qt::LeftButton);
  QTest::mouseClick(share->vShareToSession(), Qt::LeftButton);
  const auto& sent = OutsideServices::standinWeChat().sent;
  ASSERT_EQ(sent.size(), 2);
  EXPECT_EQ(sent[0].scene, 1);
  EXPECT_EQ(sent[1].scene, 0);
  EXPECT_EQ(sent[0].title, U("望岚秀场"));
  EXPECT_EQ(sent[0].description, U("快来#望岚#看美女直播!邀请码:10001"));
  EXPECT_EQ(sent[0].thumbImageName, "AppIconLumora");
  EXPECT_TRUE(sent[0].webpageUrl.endsWith("/m_down.html"));
  EXPECT_EQ(sent[0].mediaTagName, "WECHAT_TAG_JUMP_SHOWRANK");
  EXPECT_FALSE(sent[0].bText);
  // WeChat's answer to a share is not used: nothing shows.
  clock.runPending();
  EXPECT_TRUE(state.messages.alertTitles().isEmpty());
  // Passes if either the bar's own title label is visible or the screen supplies a title view.
  EXPECT_EQ(nav->navigationBar()->titleLabel()->isVisible() || share->navigationItem()->titleView(),
            true);
  // The back button dismisses the screen.
  share->leftDrawerButtonPress();
  testsupport::processEvents();
  EXPECT_EQ(app.window()->rootViewController()->presentedViewController(), nullptr);
}

}  // namespace
