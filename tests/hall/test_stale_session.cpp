// The hall's tabs with a stored login whose session the service no longer knows (it restarted,
// or the session expired): the all tab asks for its first page with that session while the
// automatic login is still out.
#include <gtest/gtest.h>

#include <optional>

#include "HallTestSupport.h"
#include "hall/Notifications.h"

using namespace halltest;

namespace {

constexpr char kViewerSession[] = "SESSION-VIEWER01";
constexpr char kForgottenSession[] = "SESSION-FORGOTTEN";  // not in the service's world

class StaleSession : public HallSuite {
 protected:
  // A fresh hall of the viewer signed in with this session (a guest without one), with these
  // faults in place.
  void start(const QString& session, bool expire, const QList<QVariantMap>& faults = {}) {
    window.reset();
    standin->reset();
    state.messages.clear();
    if (session.isEmpty())
      GlobalData::sharedInstance()->clearUserInfo();
    else
      signInViewer(10001, {{"sessionId", session}});
    if (expire) {
      ASSERT_TRUE(standin->control("expire", {{"sessionId", session}}).value("ok").toBool());
    }
    for (const QVariantMap& fault : faults) standin->fault(fault);
    logins = std::make_unique<coretest::NotificationRecorder>(
        QStringList{HallNotifications::kAutomaticLoginRefresh});
    toastsAtLogin.reset();
    platform::NotificationCenter::defaultCenter().addObserver(
        logins.get(), HallNotifications::kAutomaticLoginRefresh,
        [this](const platform::Notification&) { toastsAtLogin = tabToasts(); });
    open();
  }
  // The toasts shown over the all tab, in order.
  QStringList tabToasts() const {
    QStringList out;
    for (const auto& e : state.messages.eventsOf(RecordingUserMessages::Kind::Toast))
      if (e.view && e.view.data() == static_cast<QWidget*>(all())) out.append(e.text);
    return out;
  }
  // Once the automatic login has succeeded and the program has nothing more on its way.
  bool settleAfterLogin() {
    if (!testsupport::runUntil([&] { return logins->posts.size() == 1; }, 10000)) return false;
    Standin::settleProgramRequests();
    return true;
  }
  // The session header of each ask of the all tab for its first page.
  QStringList firstPageSessions() {
    QStringList out;
    for (const QVariant& r : standin->requests(2075)) {
      const QVariantMap data = Standin::dataOf(r);
      if (data.value("tabId") == "1" && data.value("pagenum") == "1")
        out.append(r.toMap().value("headers").toMap().value("sessionid").toString());
    }
    return out;
  }
  static QString recordSession() {
    return GlobalData::sharedInstance()->getUserInfo().value("sessionId").toString();
  }

  // The reply to the first request of acid comes 2 s late, so that the other of the page and
  // the login is very likely answered first (the outcome must be the same either way).
  static QVariantMap answeredLate(int acid) { return {{"acid", acid}, {"times", 1}, {"delay", 2}}; }
  // Every ask of the all tab refused with this code.
  static QVariantMap pageRefused(int code, const char* message) {
    return {{"acid", 2075}, {"code", code}, {"message", U(message)}};
  }

  std::unique_ptr<coretest::NotificationRecorder> logins;
  // The all tab's toasts when the automatic login succeeded.
  std::optional<QStringList> toastsAtLogin;
};

constexpr char kExpiredText[] = "session超时";
constexpr char kUnknownText[] = "用户未登录，请先登录";  // the service's own refusal

TEST_F(StaleSession, TheRefusedFirstPageIsAskedAgainWithTheNewSession) {
  const struct {
    const char* name;
    const char* session;
    bool expire;
    int heldAcid;  // answered late: the login (the refusal lands first) or the page
  } cases[] = {
      {"expired session, refused before the login", kViewerSession, true, 1002},
      {"forgotten session, refused before the login", kForgottenSession, false, 1002},
      {"expired session, refused after the login", kViewerSession, true, 2075},
      {"forgotten session, refused after the login", kForgottenSession, false, 2075},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.session, c.expire, {answeredLate(c.heldAcid)});
    if (!waitCards(all(), 12)) {
      ADD_FAILURE() << "the all tab stays empty";
      continue;
    }
    ASSERT_TRUE(settleAfterLogin());
    const QStringList sessions = firstPageSessions();
    ASSERT_EQ(sessions.size(), 2);
    EXPECT_EQ(sessions[0].toStdString(), c.session);
    EXPECT_NE(recordSession().toStdString(), c.session);
    EXPECT_EQ(sessions[1].toStdString(), recordSession().toStdString());
    EXPECT_EQ(all()->currentPage(), 2);
    // A refusal the program mends is not the viewer's business.
    EXPECT_EQ(tabToasts().join('|').toStdString(), "");
  }
}

TEST_F(StaleSession, AnAnsweredFirstPageIsNotAskedAgain) {
  // The session is good: the page is answered, before or after the login's reply.
  for (int heldAcid : {1002, 2075}) {
    SCOPED_TRACE(heldAcid);
    start(kViewerSession, false, {answeredLate(heldAcid)});
    ASSERT_TRUE(waitCards(all(), 12));
    ASSERT_TRUE(settleAfterLogin());
    EXPECT_EQ(firstPageSessions().join(' ').toStdString(), kViewerSession);
  }
}

TEST_F(StaleSession, OtherRefusalsAreNotAskedAgainAndARepeatedOneOnlyOnce) {
  const struct {
    int code;
    bool loginLate;  // the first refusal lands while the automatic login is still out
    int asks;
    const char* toast;  // shown once
  } cases[] = {
      {501, false, 1, "系统无响应"},
      {701, false, 1, "请求参数错误"},
      {10086, false, 1, "不行"},
      // Refused again after the login: the tab tells of it then, and waits for the user.
      {10254, false, 2, "不行"},
      {401, false, 2, kExpiredText},
      {10254, true, 2, "不行"},
      {401, true, 2, kExpiredText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << (c.loginLate ? ", login late" : ""));
    QList<QVariantMap> faults{pageRefused(c.code, "不行")};
    if (c.loginLate) faults.append(answeredLate(1002));
    start(kViewerSession, false, faults);
    ASSERT_TRUE(settleAfterLogin());
    EXPECT_EQ(firstPageSessions().size(), c.asks);
    EXPECT_TRUE(all()->cards().isEmpty());
    EXPECT_EQ(tabToasts().join('|').toStdString(), U(c.toast).toStdString());
    // Not before the ask with the new session was refused too.
    if (c.asks == 2) {
      ASSERT_TRUE(toastsAtLogin.has_value());
      EXPECT_EQ(toastsAtLogin->join('|').toStdString(), "");
    }
  }
}

TEST_F(StaleSession, ARefusalNoLoginAnswersIsToldOnce) {
  const QVariantMap loginRefused{
      {"acid", 1002}, {"times", 1}, {"delay", 2}, {"code", 10254}, {"message", U("x")}};
  // Every time: the network layer may send a request again whose connection closed.
  const QVariantMap loginLost{{"acid", 1002}, {"delay", 2}, {"drop", true}};
  const struct {
    const char* name;
    const char* session;  // "" for a guest
    bool expire;
    QList<QVariantMap> faults;
    bool leaveHall;  // a screen is pushed over the hall while the login is out
    const char* toast;
  } cases[] = {
      {"a guest: no automatic login",
       "",
       false,
       {pageRefused(10032, "请先登录")},
       false,
       "请先登录"},
      {"the automatic login refused",
       kForgottenSession,
       false,
       {loginRefused},
       false,
       kUnknownText},
      {"the automatic login refused, expired session",
       kViewerSession,
       true,
       {loginRefused},
       false,
       kExpiredText},
      {"the automatic login lost on the way",
       kForgottenSession,
       false,
       {loginLost},
       false,
       kUnknownText},
      {"the automatic login given up as the hall leaves the screen",
       kForgottenSession,
       false,
       {loginRefused},
       true,
       kUnknownText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start(U(c.session), c.expire, c.faults);
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return firstPageSessions().size() == 1 && !all()->isRequestRunning(); }, 10000));
    if (c.leaveHall) {
      nav->pushViewController(new platform::ViewController(), false);
      testsupport::processEvents();
    }
    Standin::settleProgramRequests();
    EXPECT_NE(hall->NetRequestState(), int(KAVHttpViewController::kRequestRunning));
    EXPECT_TRUE(logins->posts.isEmpty());
    EXPECT_EQ(firstPageSessions().size(), 1);
    EXPECT_EQ(tabToasts().join('|').toStdString(), U(c.toast).toStdString());
  }
}

}  // namespace
