// The hall with a stored login whose session the service no longer knows (it restarted, or the
// session expired): the all tab's first page and the hall's own start requests (the task state,
// the year-festival flag) go out with that session while the automatic login is still out.
#include <gtest/gtest.h>

#include <optional>

#include "HallTestSupport.h"
#include "core/AppLinks.h"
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
        [this](const platform::Notification&) { toastsAtLogin = toastsOver(nullptr); });
    open();
  }
  // The toasts shown over a view (any view: nullptr), in order.
  QStringList toastsOver(const QWidget* view) const {
    QStringList out;
    for (const auto& e : state.messages.eventsOf(RecordingUserMessages::Kind::Toast))
      if (!view || (e.view && e.view.data() == view)) out.append(e.text);
    return out;
  }
  QStringList tabToasts() const { return toastsOver(all()); }
  QStringList hallToasts() const { return toastsOver(hall); }
  // Once the automatic login has succeeded and the program has nothing more on its way.
  bool settleAfterLogin() {
    if (!testsupport::runUntil([&] { return logins->posts.size() == 1; }, 10000)) return false;
    Standin::settleProgramRequests();
    return true;
  }
  // The session header of each ask of the all tab for its first page.
  QStringList firstPageSessions() { return sessionsOf(2075); }
  // The session header of each ask of a start request (2075: the all tab's first page).
  QStringList sessionsOf(int acid) {
    QStringList out;
    for (const QVariant& r : standin->requests(acid)) {
      const QVariantMap data = Standin::dataOf(r);
      if (acid != 2075 || (data.value("tabId") == "1" && data.value("pagenum") == "1"))
        out.append(r.toMap().value("headers").toMap().value("sessionid").toString());
    }
    return out;
  }
  // Whether the task button took a task state (or removed itself, every task being done).
  bool taskButtonAnswered() const {
    return !hall->allTaskView() || hall->allTaskView()->hasSummary();
  }
  static QString recordSession() {
    return GlobalData::sharedInstance()->getUserInfo().value("sessionId").toString();
  }

  // The reply to the first request of acid comes 2 s late, so that the other of the page and
  // the login is very likely answered first (the outcome must be the same either way).
  static QVariantMap answeredLate(int acid) { return {{"acid", acid}, {"times", 1}, {"delay", 2}}; }
  // Every ask of acid (2075: of the all tab) refused with this code.
  static QVariantMap refused(int acid, int code, const char* message) {
    return {{"acid", acid}, {"code", code}, {"message", U(message)}};
  }
  static QVariantMap pageRefused(int code, const char* message) {
    return refused(2075, code, message);
  }

  std::unique_ptr<coretest::NotificationRecorder> logins;
  // The toasts shown when the automatic login succeeded.
  std::optional<QStringList> toastsAtLogin;
};

// The requests the hall sends at start with the stored session: the all tab's first page, the
// state of all tasks and the year-festival flag.
constexpr int kStartRequests[] = {2075, 2163, 2161};

constexpr char kExpiredText[] = "session超时";
constexpr char kUnknownText[] = "用户未登录，请先登录";  // the service's own refusal

TEST_F(StaleSession, TheRefusedStartRequestsAreAskedAgainWithTheNewSession) {
  const struct {
    const char* name;
    const char* session;
    bool expire;
    // Answered late: the login (every refusal lands first) or one start request (its refusal
    // lands after the login).
    int heldAcid;
  } cases[] = {
      {"expired session, refused before the login", kViewerSession, true, 1002},
      {"forgotten session, refused before the login", kForgottenSession, false, 1002},
      {"expired session, page refused after the login", kViewerSession, true, 2075},
      {"forgotten session, page refused after the login", kForgottenSession, false, 2075},
      {"expired session, task state refused after the login", kViewerSession, true, 2163},
      {"forgotten session, task state refused after the login", kForgottenSession, false, 2163},
      {"expired session, festival flag refused after the login", kViewerSession, true, 2161},
      {"forgotten session, festival flag refused after the login", kForgottenSession, false, 2161},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.session, c.expire, {answeredLate(c.heldAcid)});
    if (!waitCards(all(), 12)) {
      ADD_FAILURE() << "the all tab stays empty";
      continue;
    }
    ASSERT_TRUE(settleAfterLogin());
    EXPECT_NE(recordSession().toStdString(), c.session);
    // Each asked with the stored session, then once with the login's.
    for (int acid : kStartRequests)
      EXPECT_EQ(sessionsOf(acid).join(' ').toStdString(),
                (U(c.session) + ' ' + recordSession()).toStdString())
          << acid;
    EXPECT_EQ(all()->currentPage(), 2);
    EXPECT_TRUE(taskButtonAnswered());
    // A refusal the program mends is not the viewer's business.
    EXPECT_EQ(toastsOver(nullptr).join('|').toStdString(), "");
  }
}

TEST_F(StaleSession, AnAnsweredFirstPageIsNotAskedAgain) {
  // The session is good: the page is answered, before or after the login's reply.
  for (int heldAcid : {1002, 2075, 2163, 2161}) {
    SCOPED_TRACE(heldAcid);
    start(kViewerSession, false, {answeredLate(heldAcid)});
    ASSERT_TRUE(waitCards(all(), 12));
    ASSERT_TRUE(settleAfterLogin());
    for (int acid : kStartRequests)
      EXPECT_EQ(sessionsOf(acid).join(' ').toStdString(), kViewerSession) << acid;
    EXPECT_TRUE(taskButtonAnswered());
    EXPECT_EQ(toastsOver(nullptr).join('|').toStdString(), "");
  }
}

TEST_F(StaleSession, OtherRefusalsAreNotAskedAgainAndARepeatedOneOnlyOnce) {
  const struct {
    int acid;  // every ask of it refused
    int code;
    bool loginLate;  // the first refusal lands while the automatic login is still out
    int asks;
    const char* toast;  // shown once, over the part that asked
  } cases[] = {
      {2075, 501, false, 1, "系统无响应"},
      {2075, 701, false, 1, "请求参数错误"},
      {2075, 10086, false, 1, "不行"},
      // Refused again after the login: the part tells of it then (the tab waits for the user).
      {2075, 10254, false, 2, "不行"},
      {2075, 401, false, 2, kExpiredText},
      {2075, 10254, true, 2, "不行"},
      {2075, 401, true, 2, kExpiredText},
      {2163, 501, false, 1, "服务器异常"},
      {2163, 10086, false, 1, "不行"},
      {2163, 10254, false, 2, "不行"},
      {2163, 401, false, 2, kExpiredText},
      {2163, 10032, true, 2, "不行"},
      {2163, 401, true, 2, kExpiredText},
      {2161, 701, false, 1, "服务器异常"},
      {2161, 10254, false, 2, "不行"},
      {2161, 10254, true, 2, "不行"},
      {2161, 401, true, 2, kExpiredText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.acid << ": " << c.code << (c.loginLate ? ", login late" : ""));
    QList<QVariantMap> faults{refused(c.acid, c.code, "不行")};
    if (c.loginLate) faults.append(answeredLate(1002));
    start(kViewerSession, false, faults);
    ASSERT_TRUE(settleAfterLogin());
    EXPECT_EQ(sessionsOf(c.acid).size(), c.asks);
    if (c.acid == 2075) EXPECT_TRUE(all()->cards().isEmpty());
    if (c.acid == 2163) EXPECT_FALSE(taskButtonAnswered());
    const QWidget* part = c.acid == 2075 ? static_cast<QWidget*>(all()) : hall;
    EXPECT_EQ(toastsOver(part).join('|').toStdString(), U(c.toast).toStdString());
    EXPECT_EQ(toastsOver(nullptr).join('|').toStdString(), U(c.toast).toStdString());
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
    bool leaveHall;         // a screen is pushed over the hall while the login is out
    const char* toast;      // the tab's
    const char* taskToast;  // the hall's task state's and festival flag's, each ("": none)
  } cases[] = {
      {"a guest: no automatic login",
       "",
       false,
       {pageRefused(10032, "请先登录")},
       false,
       "请先登录",
       ""},
      {"a guest: no automatic login, task state refused",
       "",
       false,
       {refused(2163, 10032, "请先登录"), refused(2161, 10032, "请先登录")},
       false,
       "",
       "请先登录"},
      {"the automatic login refused",
       kForgottenSession,
       false,
       {loginRefused},
       false,
       kUnknownText,
       kUnknownText},
      {"the automatic login refused, expired session",
       kViewerSession,
       true,
       {loginRefused},
       false,
       kExpiredText,
       kExpiredText},
      {"the automatic login lost on the way",
       kForgottenSession,
       false,
       {loginLost},
       false,
       kUnknownText,
       kUnknownText},
      {"the automatic login refused while a screen covers the hall",
       kForgottenSession,
       false,
       {loginRefused},
       true,
       kUnknownText,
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
    for (int acid : kStartRequests) EXPECT_EQ(sessionsOf(acid).size(), 1) << acid;
    EXPECT_EQ(tabToasts().join('|').toStdString(), U(c.toast).toStdString());
    const QString task = U(c.taskToast);
    EXPECT_EQ(hallToasts().join('|').toStdString(),
              (task.isEmpty() ? QStringList() : QStringList{task, task}).join('|').toStdString());
  }
}

TEST_F(StaleSession, AScreenOverTheHallLetsTheAutomaticLoginFinish) {
  // A room entered before the login has answered: the login goes on, and what it answers is
  // asked again with the new session.
  start(kForgottenSession, false, {answeredLate(1002)});
  ASSERT_TRUE(testsupport::runUntil([&] { return firstPageSessions().size() == 1; }, 10000));
  nav->pushViewController(new platform::ViewController(), false);
  testsupport::processEvents();
  ASSERT_TRUE(settleAfterLogin());
  EXPECT_NE(recordSession().toStdString(), kForgottenSession);
  for (int acid : kStartRequests)
    EXPECT_EQ(sessionsOf(acid).join(' ').toStdString(),
              (U(kForgottenSession) + ' ' + recordSession()).toStdString())
        << acid;
  EXPECT_TRUE(taskButtonAnswered());
  EXPECT_EQ(toastsOver(nullptr).join('|').toStdString(), "");
  // Back in the hall, the cards the new session brought are there.
  nav->popViewController(false);
  EXPECT_TRUE(waitCards(all(), 12));
}

TEST_F(StaleSession, AskedTwiceWithTheStoredSessionIsAskedAgainOnce) {
  // The hall appears twice before the login has answered (a screen opened and closed): the
  // festival flag goes out twice with the stored session, both refused after the login (or, on
  // a slow machine, while it is out: the outcome is the same).
  start(kForgottenSession, false,
        {answeredLate(1002), {{"acid", 2161}, {"times", 2}, {"delay", 4}}});
  nav->pushViewController(new platform::ViewController(), false);
  testsupport::processEvents();
  nav->popViewController(false);
  testsupport::processEvents();
  ASSERT_TRUE(settleAfterLogin());
  EXPECT_EQ(sessionsOf(2161).join(' ').toStdString(),
            (U(kForgottenSession) + ' ' + kForgottenSession + ' ' + recordSession()).toStdString());
  EXPECT_EQ(toastsOver(nullptr).join('|').toStdString(), "");
}

TEST_F(StaleSession, TheGiftCatalogueCheckWaitsForTheAutomaticLogin) {
  // The record's session each time the hall checks the gift catalogue (a second after it
  // appears): a check refused for the stored session would ask the viewer to log in.
  QStringList checks;
  AppLinks::table().checkAndDownloadGift = [&] { checks.append(recordSession()); };
  const QVariantMap loginRefused{
      {"acid", 1002}, {"times", 1}, {"delay", 2}, {"code", 10254}, {"message", U("x")}};
  const struct {
    const char* name;
    const char* session;  // "" for a guest
    QVariantMap fault;
    bool loginSucceeds;
  } cases[] = {
      {"the login answers within the second", kViewerSession, {}, true},
      {"the login answers after the second", kForgottenSession, answeredLate(1002), true},
      {"the login refused after the second", kForgottenSession, loginRefused, false},
      {"a guest: no automatic login", "", {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    checks.clear();
    start(U(c.session), false, c.fault.isEmpty() ? QList<QVariantMap>{} : QList{c.fault});
    ASSERT_TRUE(testsupport::runUntil([&] { return !checks.isEmpty(); }, 10000));
    Standin::settleProgramRequests();
    testsupport::processEvents();
    EXPECT_EQ(logins->posts.size(), c.loginSucceeds ? 1 : 0);
    EXPECT_NE(hall->NetRequestState(), int(KAVHttpViewController::kRequestRunning));
    // Once, with the session the login left (none had answered: the stored one).
    EXPECT_EQ(checks.join(' ').toStdString(), recordSession().toStdString());
  }
}

}  // namespace
