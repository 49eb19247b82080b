// The in-app web page and the mall: the viewer's query on the page address, and the link words
// followed in a real web view against the stand-in's pages.
#include <gtest/gtest.h>

#include <QLabel>
#include <QSet>
#include <QPushButton>
#include <QTest>

#include "HallTestSupport.h"
#include "account/LoginViewController.h"
#include "core/AppLinks.h"
#include "hall/KAVMallViewController.h"
#include "hall/KAVWebViewController.h"
#include "hall/WebPageLinks.h"
#include "platform/WebView.h"

using namespace halltest;

namespace {

class WebPages : public HallSuite {
 protected:
  QString page(const QString& name) const { return standin->base() + "/static/mall/" + name; }

  // Opens a web page pushed on the hall's navigation controller and waits for it to show.
  KAVWebViewController* openPage(const QString& url, const QVariant& isEmcee = QVariant(),
                                 const QString& title = QString()) {
    // Opens the hall first, then pushes the page without animation. It returns without waiting for
    // the load, so callers use waitLoaded.
    open();
    auto* web = new KAVWebViewController();
    web->setWebUrl(url);
    web->setWebTitle(title);
    web->setIsEmcee(isEmcee);
    nav->pushViewController(web, false);
    testsupport::processEvents();
    return web;
  }
  // Loaded means the engine is no longer loading and no loading overlay is visible; both must hold
  // within 20 s.
  bool waitLoaded(KAVWebViewController* web) {
    return testsupport::runUntil(
        [&] {
          return !web->wvContainer()->isLoading() && state.messages.visibleLoadingCount() == 0;
        },
        20000);
  }
  // The click runs through script in the page and its effect arrives later, so callers poll for
  // the outcome.
  void tap(platform::WebView* view, const QString& id) {
    view->evaluateScript(QString("document.getElementById('%1').click()").arg(id));
  }
  // Login screens presented over the page (from whichever screen presents).
  int loginsPresented() const {
    // A set is used because nav, the hall and the top screen can report the same presented login
    // navigation, which must count only once. A login presented by any other screen is not
    // counted.
    QSet<platform::ViewController*> seen;
    for (platform::ViewController* from :
         {static_cast<platform::ViewController*>(nav), static_cast<platform::ViewController*>(hall),
          nav ? nav->topViewController() : nullptr})
      if (from)
        if (auto* navc =
                qobject_cast<platform::NavigationController*>(from->presentedViewController()))
          if (qobject_cast<LoginViewController*>(navc->topViewController())) seen.insert(navc);
    return int(seen.size());
  }
};

// Traced from the cases: userId is -1 for a guest, sessionId is filled only for the service's
// host, the fixed tail follows, and an existing query is joined with "&".
TEST_F(WebPages, PageAddressCarriesTheViewersQuery) {
  struct Case {
    const char* name;
    bool signedIn;
    QString url;
    QString expected;
  };
  const QString base = standin->base();
  const QString tail = "&roomId=&fromType=1214&v=4.0";
  const Case cases[] = {
      {"guest", false, base + "/p.html", base + "/p.html?userId=-1&sessionId=" + tail},
      {"viewer on the service's host", true, base + "/p.html",
       base + "/p.html?userId=10001&sessionId=SESSION-VIEWER01" + tail},
      {"an address with a query of its own", true, base + "/p.html?a=1",
       base + "/p.html?a=1&userId=10001&sessionId=SESSION-VIEWER01" + tail},
      {"another host never sees the session", true, "http://example.org/p",
       "http://example.org/p?userId=10001&sessionId=" + tail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GlobalData::sharedInstance()->clearUserInfo();
    if (c.signedIn) signInViewer();
    EXPECT_EQ(WebPageLinks::pageAddress(c.url), c.expected);
  }
  // Values are percent-encoded: a session id cannot add fields of its own.
  signInViewer(10001, {{"sessionId", "A B&userId=1"}});
  // The space, "&" and "=" are encoded, so the id cannot split into an extra userId field.
  EXPECT_TRUE(WebPageLinks::pageAddress(base + "/p").contains("sessionId=A%20B%26userId%3D1&"));
}

// An absent or whitespace-only wxUrl falls back to mallBase, and a given base loses its trailing
// slash. Index 0 gives the vip page, 1 gives carList, and 2 gives an empty string.
TEST_F(WebPages, MallAddressFallsBackToTheMallHostWhenWxUrlIsBlank) {
  signInViewer();
  const QString host = ServerConfig::mallBase();
  struct Case {
    QVariant wxUrl;
    QString base;
  };
  const Case cases[] = {{QVariant(), host},
                        {QString("  \n"), host},
                        {QString("http://mall.example.org/"), "http://mall.example.org"}};
  for (const Case& c : cases) {
    GlobalData::sharedInstance()->setUserInfoWxUrl(c.wxUrl);
    EXPECT_TRUE(WebPageLinks::mallAddress(0).startsWith(c.base + "/mall/vip?userId=10001&"));
    EXPECT_TRUE(WebPageLinks::mallAddress(1).startsWith(c.base + "/mall/carList?userId=10001&"));
    // The mall base the service gave is its own host: its pages get the session.
    EXPECT_TRUE(WebPageLinks::mallAddress(1).contains("&sessionId=SESSION-VIEWER01&"))
        << WebPageLinks::mallAddress(1).toStdString();
    EXPECT_TRUE(WebPageLinks::pageAddress(c.base + "/mall/page.html")
                    .contains("&sessionId=SESSION-VIEWER01&"));
  }
  // Another host still gets none.
  EXPECT_TRUE(WebPageLinks::pageAddress("http://other.example.org/p").contains("&sessionId=&"));
  EXPECT_EQ(WebPageLinks::mallAddress(2), QString());
}

TEST_F(WebPages, RoomLinkEntersTheRoomAndTheTitleComesFromThePage) {
  signInViewer();
  KAVWebViewController* web = openPage(page("activity/festival.html"));
  ASSERT_TRUE(waitLoaded(web));
  EXPECT_TRUE(
      testsupport::runUntil([&] { return web->titleLabel()->text() == U("元宵灯会"); }, 5000));
  tap(web->wvContainer(), "enterRoom");
  ASSERT_TRUE(
      testsupport::runUntil([&] { return topScreenName() == "KAVChatRoomViewController"; }, 10000));
  // The room id and uid are expected from the page's link and the signed-in viewer.
  EXPECT_EQ(ChatroomInfo::sharedInstance()->roomId, "1234");
  EXPECT_EQ(ChatroomInfo::sharedInstance()->uid, 10001);
  // The message service must be bound to the room screen that is now on top.
  EXPECT_EQ(messageServiceRoom(), nav->topViewController());
}

// Each case taps one link word and checks the logins presented, the recharges and the alerts. The
// page address and the top screen must not change, and an isEmcee of 1 turns room and number links
// into the host alert.
TEST_F(WebPages, LinkWordsActInsteadOfLoading) {
  struct Case {
    const char* name;
    bool signedIn;
    QVariant isEmcee;
    const char* link;
    int logins;
    int recharges;
    QStringList alerts;
  };
  const Case cases[] = {
      {"guest recharge logs in", false, {}, "recharge", 1, 0, {}},
      {"viewer recharge recharges", true, {}, "recharge", 0, 1, {}},
      {"login logs in even when signed in", true, {}, "login", 1, 0, {}},
      {"a host is refused a room", true, 1, "enterRoom", 0, 0, {U("您已经是主播不能观看他人直播")}},
      {"a host is refused any number",
       true,
       1,
       "number",
       0,
       0,
       {U("您已经是主播不能观看他人直播")}},
      {"a viewer's other number does nothing", true, {}, "number", 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GlobalData::sharedInstance()->clearUserInfo();
    if (c.signedIn) signInViewer();
    int recharges = 0;
    AppLinks::table().openRecharge = [&](AppLinks::Screen*) { ++recharges; };
    KAVWebViewController* web = openPage(page("activity/festival.html"), c.isEmcee, U("活动"));
    ASSERT_TRUE(waitLoaded(web));
    const QUrl shown = web->wvContainer()->url();
    state.messages.clear();
    tap(web->wvContainer(), c.link);
    // The wait is not asserted: cases that expect nothing run the full 3 s before the counts are
    // checked.
    testsupport::runUntil(
        [&] {
          return loginsPresented() + recharges > 0 || !state.messages.alertTitles().isEmpty();
        },
        3000);
    testsupport::processEvents();
    EXPECT_EQ(loginsPresented(), c.logins);
    EXPECT_EQ(recharges, c.recharges);
    QStringList alerts;
    for (const auto& e : state.messages.eventsOf(RecordingUserMessages::Kind::Alert))
      alerts.append(e.text);
    EXPECT_EQ(alerts, c.alerts);
    EXPECT_EQ(web->wvContainer()->url(), shown);  // the page stays
    EXPECT_EQ(topScreenName(), "KAVWebViewController");
    window.reset();
    testsupport::processEvents();
  }
}

// A page opened on a link-word address must never show that path. "/app/onLogin" presents one
// login, "/app/lantern/123" presents none, and in both the loading overlay must go away.
TEST_F(WebPages, AFirstAddressThatIsALinkWordNeverLoadsAndLeavesNoOverlay) {
  struct Case {
    const char* path;
    int logins;
  };
  const Case cases[] = {{"/app/onLogin", 1}, {"/app/lantern/123", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    KAVWebViewController* web = openPage(standin->base() + c.path);
    // The engine offers the address to the link rules on a later turn.
    EXPECT_TRUE(testsupport::runUntil(
        [&] { return state.messages.visibleLoadingCount() == 0; }, 10000));
    testsupport::processEvents();
    EXPECT_EQ(loginsPresented(), c.logins);
    EXPECT_NE(web->wvContainer()->url().path(), QString(c.path));
    window.reset();
    testsupport::processEvents();
  }
}

TEST_F(WebPages, AFailedPageDropsTheOverlayWithAMessage) {
  // Nothing listens on closedPort, so the load fails.
  KAVWebViewController* web =
      openPage(QString("http://127.0.0.1:%1/gone.html").arg(Standin::closedPort()), {}, U("活动"));
  ASSERT_TRUE(
      testsupport::runUntil([&] { return state.messages.visibleLoadingCount() == 0; }, 20000));
  EXPECT_TRUE(state.messages.toastTexts().contains(U("网页加载失败")));
  // Our own short message stands in the page area, never the engine's page.
  QString shown;
  // The script result comes back through a callback, so each poll pumps 50 ms of events to let it
  // arrive before comparing.
  ASSERT_TRUE(testsupport::runUntil(
      [&] {
        web->wvContainer()->evaluateScript("document.body ? document.body.innerText : ''",
                                           [&](const QVariant& v) { shown = v.toString(); });
        testsupport::processEvents(50);
        return shown.trimmed() == U("网页加载失败");
      },
      20000))
      << shown.toStdString();
  // The title given through setWebTitle stays in place after the failure.
  EXPECT_EQ(web->titleLabel()->text(), U("活动"));
  // The back button still closes the page.
  qobject_cast<QPushButton*>(web->navigationItem()->leftItem())->click();
  testsupport::processEvents();
  EXPECT_EQ(nav->topViewController(), hall);
}

// Even with setFrom(1) the vip page is built, and it is loaded with userId=-1 for the guest. Both
// the buyGold and login links raise the alert, and its second button then presents the login.
TEST_F(WebPages, MallShowsTheRightButtonAndAsksAGuestToLogIn) {
  open();
  auto* mall = new KAVMallViewController();
  mall->setFrom(1);
  nav->pushViewController(mall, false);
  testsupport::processEvents();
  ASSERT_NE(mall->vipWebViewController(), nullptr);
  auto* vip = mall->vipWebViewController();
  EXPECT_TRUE(vip->loadedAddress().startsWith(standin->base() + "/mall/vip?userId=-1&"));
  ASSERT_TRUE(testsupport::runUntil(
      [&] { return !vip->mallWebView()->isLoading() && state.messages.visibleLoadingCount() == 0; },
      20000));
  EXPECT_EQ(qobject_cast<QPushButton*>(mall->navigationItem()->leftItem())->objectName(),
            "leftButton");
  // A guest's recharge and login links both bring the login-required alert.
  for (const char* link : {"buyGold", "login"}) {
    SCOPED_TRACE(link);
    state.messages.clear();
    vip->mallWebView()->evaluateScript(QString("document.getElementById('%1').click()").arg(link));
    ASSERT_TRUE(
        testsupport::runUntil([&] { return !state.messages.alertTitles().isEmpty(); }, 5000));
    EXPECT_EQ(state.messages.alertTitles(), QStringList{U("提示")});
  }
  // "现在登录" opens the login screen over the mall.
  state.messages.tapAlertButton(0, 1);
  testsupport::processEvents();
  auto* presented = qobject_cast<platform::NavigationController*>(mall->presentedViewController());
  ASSERT_NE(presented, nullptr);
  EXPECT_NE(qobject_cast<LoginViewController*>(presented->topViewController()), nullptr);
}

// from() defaults to 0. Covering the mall releases the vip page; coming back builds a new one,
// selects tab 0 again and reloads with the viewer's id.
TEST_F(WebPages, MallRebuildsItsPagesOnEveryAppearance) {
  signInViewer();
  open();
  auto* mall = new KAVMallViewController();
  nav->pushViewController(mall, false);
  testsupport::processEvents();
  EXPECT_EQ(mall->from(), 0);
  // QPointer lets the released page's deletion leave null rather than a dangling pointer for the
  // later comparison.
  QPointer<KAVMallWebViewController> first = mall->vipWebViewController();
  ASSERT_NE(first, nullptr);
  mall->tabSlideView()->setSelectedIndex(1);
  testsupport::processEvents();
  auto* other = new platform::ViewController();
  nav->pushViewController(other, false);
  testsupport::processEvents();
  EXPECT_EQ(mall->vipWebViewController(), nullptr);  // let go when covered
  nav->popViewController(false);
  testsupport::processEvents();
  ASSERT_NE(mall->vipWebViewController(), nullptr);
  EXPECT_NE(mall->vipWebViewController(), first.data());
  EXPECT_EQ(mall->tabSlideView()->slideView()->selectedIndex(), 0);
  EXPECT_TRUE(mall->vipWebViewController()->loadedAddress().contains("userId=10001&"));
}

// For a signed-in viewer the login link does nothing, buyDiamond calls the recharge entry once
// with the mall itself as the screen, and the numbered link loads /mall/vip/8888 inside the mall.
TEST_F(WebPages, SignedInMallLinksRechargeOrDoNothing) {
  signInViewer();
  int recharges = 0;
  AppLinks::table().openRecharge = [&](AppLinks::Screen* from) {
    ++recharges;
    EXPECT_NE(qobject_cast<KAVMallViewController*>(from), nullptr);  // the mall, not its page
  };
  open();
  auto* mall = new KAVMallViewController();
  nav->pushViewController(mall, false);
  testsupport::processEvents();
  auto* vip = mall->vipWebViewController();
  ASSERT_TRUE(testsupport::runUntil(
      [&] { return !vip->mallWebView()->isLoading() && state.messages.visibleLoadingCount() == 0; },
      20000));
  const QUrl shown = vip->mallWebView()->url();
  // Both clicks are sent together. Exactly one recharge and an unchanged address show that login
  // neither recharged nor navigated.
  for (const char* link : {"login", "buyDiamond"})
    vip->mallWebView()->evaluateScript(QString("document.getElementById('%1').click()").arg(link));
  ASSERT_TRUE(testsupport::runUntil([&] { return recharges == 1; }, 5000));
  EXPECT_EQ(vip->mallWebView()->url(), shown);
  // The numbered link loads in the mall (no room links here); login did nothing.
  vip->mallWebView()->evaluateScript("document.getElementById('number').click()");
  EXPECT_TRUE(testsupport::runUntil(
      [&] { return vip->mallWebView()->url().path() == "/mall/vip/8888"; }, 5000));
  // No alert and no presented screen confirm that the login link was ignored.
  EXPECT_TRUE(state.messages.alertTitles().isEmpty());
  EXPECT_EQ(mall->presentedViewController(), nullptr);
}

}  // namespace
