// The hall's tabs with a stored login whose session the service no longer knows (it restarted,
// or the session expired): the all tab asks for its first page with that session while the
// automatic login is still out.
#include <gtest/gtest.h>

#include "HallTestSupport.h"
#include "hall/Notifications.h"

using namespace halltest;

namespace {

constexpr char kViewerSession[] = "SESSION-VIEWER01";
constexpr char kForgottenSession[] = "SESSION-FORGOTTEN";  // not in the service's world

class StaleSession : public HallSuite {
 protected:
  // A fresh hall of the viewer signed in with this session, with this fault in place.
  void start(const QString& session, bool expire, const QVariantMap& fault = {}) {
    window.reset();
    standin->reset();
    state.messages.clear();
    signInViewer(10001, {{"sessionId", session}});
    if (expire) {
      ASSERT_TRUE(standin->control("expire", {{"sessionId", session}}).value("ok").toBool());
    }
    if (!fault.isEmpty()) standin->fault(fault);
    logins = std::make_unique<coretest::NotificationRecorder>(
        QStringList{HallNotifications::kAutomaticLoginRefresh});
    open();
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

  std::unique_ptr<coretest::NotificationRecorder> logins;
};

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
    start(c.session, c.expire, answeredLate(c.heldAcid));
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
  }
}

TEST_F(StaleSession, AnAnsweredFirstPageIsNotAskedAgain) {
  // The session is good: the page is answered, before or after the login's reply.
  for (int heldAcid : {1002, 2075}) {
    SCOPED_TRACE(heldAcid);
    start(kViewerSession, false, answeredLate(heldAcid));
    ASSERT_TRUE(waitCards(all(), 12));
    ASSERT_TRUE(settleAfterLogin());
    EXPECT_EQ(firstPageSessions().join(' ').toStdString(), kViewerSession);
  }
}

TEST_F(StaleSession, OtherRefusalsAreNotAskedAgainAndARepeatedOneOnlyOnce) {
  const struct {
    int code;
    int asks;
  } cases[] = {
      {501, 1},
      {701, 1},
      {10086, 1},
      // Refused again after the login: the tab waits for the user.
      {10254, 2},
      {401, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    start(kViewerSession, false, {{"acid", 2075}, {"code", c.code}, {"message", U("不行")}});
    ASSERT_TRUE(settleAfterLogin());
    EXPECT_EQ(firstPageSessions().size(), c.asks);
    EXPECT_TRUE(all()->cards().isEmpty());
  }
}

}  // namespace
