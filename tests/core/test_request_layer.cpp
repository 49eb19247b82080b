// The base request layer against the stand-in service over real loopback HTTP: both transports,
// the shared reply codes, failures, the no-network alert, the loading overlay and cancellation.
#include <gtest/gtest.h>

#include <QFile>
#include <chrono>
#include <memory>
#include <thread>

#include <unistd.h>

#include "support/core/CoreTestSupport.h"
#include "support/core/StandinFixture.h"
#include "core/api/AppNetwork.h"
#include "core/api/JsonClient.h"
#include "core/api/HixProtocolHelper.h"
#include "core/screens/KAVHttpViewController.h"
#include "core/widgets/UserMessages.h"
#include "platform/Value.h"
#include "platform/Keychain.h"

using namespace HixProtocolHelper;
using Kind = RecordingUserMessages::Kind;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// A screen that records what the base layer hands it.
class ProbeScreen : public KAVHttpViewController {
 public:
  struct Finished {
    std::optional<QByteArray> data;
    int code = 0;
    QString message;
  };
  QList<Finished> finished;
  QStringList failures;
  int cancels = 0;
  QList<QPair<int, QVariantMap>> oks;
  QList<int> fails;

  void didFinishLoadingData(const std::optional<QByteArray>& data) override {
    KAVHttpViewController::didFinishLoadingData(data);
    Finished f;
    f.data = data;
    if (data) {
      const QVariantMap reply = Value::fromJson(*data).toMap();
      f.code = Value::intValue(reply.value("code"));
      f.message = reply.value("message").toString();
    }
    finished.append(f);
  }
  void didFailWithError(const QString& error) override {
    KAVHttpViewController::didFailWithError(error);
    failures.append(error);
  }
  void connectionDidCancel() override {
    KAVHttpViewController::connectionDidCancel();
    ++cancels;
  }
  void requestOkAndTag(const QVariantMap& reply, int tag) override { oks.append({tag, reply}); }
  void requestFailedTag(int tag) override { fails.append(tag); }
  bool parsesLongRepliesItself() const override { return parsesItself; }
  bool parsesItself = false;
  int reports() const { return int(finished.size() + failures.size() + oks.size() + fails.size()); }
};

// Resident bytes of this process (/proc/self/statm, second field, in pages).
qint64 residentBytes() {
  QFile f("/proc/self/statm");
  if (!f.open(QIODevice::ReadOnly)) return -1;
  return f.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

const QByteArray kCardBody = R"({"requeststamp":"1","data":{"flag":"00001000","uid":10001}})";

class RequestLayer : public coretest::StandinSuite {
 protected:
  // The process's resident memory comes back within 40 MB of `before` (bounded wait: the give-back
  // runs on a worker).
  static void expectResidentBackNear(qint64 before) {
    qint64 after = 0;
    const bool back = waitFor(
        [&] {
          after = residentBytes();
          return after < before + (40 << 20);
        },
        20000);
    EXPECT_TRUE(back) << "resident " << (before >> 20) << " MB before, " << (after >> 20)
                      << " MB after";
  }

  // The shared JSON client's report of one card request: its failure, or "succeeded".
  QString jsonClientFailure() {
    std::optional<QString> failed;
    bool succeeded = false;
    (new JsonClient())
        ->POST(
            card(), QVariantMap{{"data", QVariantMap{{"uid", 10001}}}},
            [&](const QVariant&) { succeeded = true; }, [&](const QString& why) { failed = why; });
    if (!waitFor([&] { return failed.has_value() || succeeded; }, 120000)) return "no report";
    return succeeded ? QString("succeeded") : failed.value_or(QString());
  }

  void SetUp() override {
    coretest::freshDataDir();
    platform::Keychain::setString("KAVUUID", "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0");
    StandinSuite::SetUp();
    UserMessages::setCurrent(&messages);
    AppNetwork::setHasNetworkProvider([this] { return network; });
    KAVHttpViewController::setNoNetworkAlertShowing(false);
  }
  void TearDown() override {
    UserMessages::setCurrent(nullptr);
    AppNetwork::setHasNetworkProvider(nullptr);
    ServerConfig::setServiceBase(QString());
  }

  void signIn(const QString& sessionId) {
    GlobalData::sharedInstance()->setUserInfoWithDictMailPasswordZone(
        QVariantMap{{"uid", 10001}, {"sessionId", sessionId}}, U("viewer01"), U("kavuno123"), 1);
  }
  static QString card() { return urlWithACID(1075).value_or(""); }
  static bool waitFor(const std::function<bool()>& cond, int ms = 10000) {
    return testsupport::runUntil(cond, ms);
  }

  bool overlayGone() const {
    return messages.visibleLoadingCount() == 0 && !messages.networkIndicatorOn();
  }

  RecordingUserMessages messages;
  bool network = true;
};

}  // namespace

// ---- older transport
// -----------------------------------------------------------------------------

TEST_F(RequestLayer, OlderPathPostsTextXmlWithTheSessionAndReportsTheReply) {
  ProbeScreen screen;
  screen.POSTDataWithHUD(
      loginUrlWithACID(1002),
      JSONForLoginWithPasswordMailboxImeiMobileSn(U("kavuno123"), U("viewer01"), {}, {}), true);
  EXPECT_EQ(screen.NetRequestState(), KAVHttpViewController::kRequestRunning);
  EXPECT_EQ(messages.visibleLoadingCount(), 1);
  EXPECT_TRUE(messages.networkIndicatorOn());
  ASSERT_TRUE(waitFor([&] { return screen.finished.size() == 1; }));
  EXPECT_EQ(screen.finished[0].code, 200);
  EXPECT_EQ(screen.NetRequestState(), KAVHttpViewController::kRequestLoaded);
  EXPECT_TRUE(overlayGone());
  EXPECT_TRUE(messages.toastTexts().isEmpty());

  QVariantMap sent = standin->requests().last().toMap();
  QVariantMap headers = sent["headers"].toMap();
  EXPECT_EQ(sent["method"], "POST");
  EXPECT_EQ(headers["content-type"], "text/xml");
  EXPECT_EQ(headers["sessionid"], "default");
  EXPECT_TRUE(sent["body"].toString().contains("\n"));

  // The login store, then a request that carries the new session.
  const QVariantMap reply = Value::fromJson(*screen.finished[0].data).toMap();
  GlobalData::sharedInstance()->setUserInfoWithDictMailPasswordZone(reply, U("viewer01"),
                                                                    U("kavuno123"), 1);
  screen.POSTDataWithHUD(card(), JSONForMainPageWithUIdFlagPageNum(10001, U("00001000"), {}),
                         false);
  ASSERT_TRUE(waitFor([&] { return screen.finished.size() == 2; }));
  EXPECT_EQ(screen.finished[1].code, 200);
  headers = standin->requests().last().toMap()["headers"].toMap();
  EXPECT_EQ(headers["sessionid"], reply["sessionId"]);
}

TEST_F(RequestLayer, OlderPathSharedCodes) {
  struct Case {
    const char* name;
    QString session;  // "" = no record
    QVariantMap fault;
    int code;
    QString windowToast;  // "" = no toast
  };
  const Case cases[] = {
      {"not signed in", "", {}, 10032, U("您还未登录，请登录再试")},
      {"unknown session", "NOPE", {}, 10254, U("您还未登录，请登录再试")},
      {"expired session", "SESSION-EXPIRED", {}, 401, U("登录信息已失效，请重新登录")},
      {"server error",
       "SESSION-VIEWER01",
       {{"acid", 1075}, {"code", 501}, {"message", U("系统无响应")}},
       501,
       ""},
      {"parameter error",
       "SESSION-VIEWER01",
       {{"acid", 1075}, {"code", 701}, {"message", U("请求参数错误")}},
       701,
       ""},
      {"other code",
       "SESSION-VIEWER01",
       {{"acid", 1075}, {"code", 12345}, {"message", U("自定义错误")}},
       12345,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    coretest::freshDataDir();
    ServerConfig::setServiceBase(standin->base());
    standin->reset();
    messages.clear();
    if (!c.session.isEmpty()) signIn(c.session);
    if (!c.fault.isEmpty()) standin->fault(c.fault);
    ProbeScreen screen;
    screen.POSTDataWithHUD(card(), kCardBody, true);
    ASSERT_TRUE(waitFor([&] { return screen.finished.size() == 1; }));
    // The base reaction ran first, then the screen's own handling saw the code.
    EXPECT_EQ(screen.finished[0].code, c.code);
    const QStringList toasts = messages.toastTexts();
    if (c.windowToast.isEmpty()) {
      EXPECT_TRUE(toasts.isEmpty());
    } else {
      ASSERT_EQ(toasts, QStringList{c.windowToast});
      EXPECT_TRUE(messages.eventsOf(Kind::Toast)[0].viewWasNull);  // on the window
    }
    if (c.code == 12345) {
      EXPECT_EQ(screen.finished[0].message, U("自定义错误"));
    }
    EXPECT_TRUE(overlayGone());
  }
}

TEST_F(RequestLayer, OlderPathEmptyReplyAndUnreachableServer) {
  standin->fault({{"acid", 1075}, {"body", ""}, {"times", 1}});
  ProbeScreen screen;
  screen.POSTDataWithHUD(card(), kCardBody, true);
  ASSERT_TRUE(waitFor([&] { return screen.finished.size() == 1; }));
  EXPECT_FALSE(screen.finished[0].data.has_value());
  ASSERT_EQ(messages.toastTexts(), QStringList{U("数据请求失败")});
  EXPECT_EQ(messages.eventsOf(Kind::Toast)[0].view, &screen);  // in the screen's view
  EXPECT_TRUE(overlayGone());

  messages.clear();
  ServerConfig::setServiceBase(QString("http://127.0.0.1:%1").arg(coretest::Standin::closedPort()));
  screen.POSTDataWithHUD(card(), kCardBody, true);
  ASSERT_TRUE(waitFor([&] { return screen.failures.size() == 1; }));
  EXPECT_EQ(screen.NetRequestState(), KAVHttpViewController::kRequestFailed);
  EXPECT_EQ(messages.visibleLoadingCount(), 0);
  EXPECT_TRUE(messages.toastTexts().isEmpty());
  EXPECT_TRUE(messages.centerToastTexts().isEmpty());
}

TEST_F(RequestLayer, WithoutNetworkTheAlertShowsOnceUntilDismissed) {
  network = false;
  ProbeScreen first, second;
  first.POSTDataWithHUD(card(), kCardBody, true);
  second.POSTDataWithHUD(card(), kCardBody, true);
  first.POSTDataWithHUD(card(), kCardBody, true);
  ASSERT_EQ(messages.alertTitles(), QStringList{U("网络不稳定")});
  const auto alert = messages.eventsOf(Kind::Alert)[0];
  EXPECT_EQ(alert.text, U("连接服务器超时，请检查您的网络是否可用"));
  EXPECT_EQ(alert.buttons, QStringList{U("确定")});
  EXPECT_EQ(messages.eventsOf(Kind::ShowLoading).size(), 0);
  messages.tapAlertButton(0, 0);
  second.POSTDataWithHUD(card(), kCardBody, true);
  EXPECT_EQ(messages.alertTitles().size(), 2);
  testsupport::processEvents(100);
  EXPECT_EQ(first.reports() + second.reports(), 0);
  EXPECT_TRUE(standin->requests().isEmpty());  // nothing was sent
}

TEST_F(RequestLayer, ARequestCancelledByANewerOneNeverReports) {
  signIn("SESSION-VIEWER01");
  standin->fault({{"acid", 1075}, {"delay", 0.8}, {"times", 1}});
  ProbeScreen screen;
  screen.POSTDataWithHUD(card(), kCardBody, true);
  ASSERT_TRUE(waitFor([&] { return standin->requests().size() == 1; }));
  screen.POSTDataWithHUD(card(), kCardBody, true);
  EXPECT_EQ(screen.cancels, 1);
  ASSERT_TRUE(waitFor([&] { return screen.finished.size() == 1; }));
  testsupport::runUntil([] { return false; }, 1200);  // past the first request's delayed reply
  EXPECT_EQ(screen.finished.size(), 1);
  EXPECT_EQ(screen.failures.size(), 0);
  EXPECT_EQ(screen.finished[0].code, 200);
  EXPECT_TRUE(overlayGone());
}

// A long list's reply is handed over whole, with the overlay gone: parsed ahead on a worker, or
// as bytes to a screen that parses it itself. It is several times what Qt may buffer of a reply
// not yet read, and it arrives while this thread is busy, so the transfer must wait for it.
TEST_F(RequestLayer, LongRepliesArriveWhole) {
  signIn("SESSION-VIEWER01");
  QByteArray rows;
  for (int i = 0; i < 60000; ++i)
    rows += (i ? "," : "") + QByteArray("{\"uid\":") + QByteArray::number(i) + ",\"n\":\"row\"}";
  const QByteArray body = "{\"code\":200,\"message\":\"long\",\"rows\":[" + rows + "]}";
  ASSERT_GT(body.size(), 1024 * 1024);
  for (const bool parsesItself : {false, true}) {
    SCOPED_TRACE(parsesItself ? "the screen parses it" : "parsed ahead");
    standin->fault({{"acid", 1075}, {"body", QString::fromLatin1(body)}, {"times", 1}});
    ProbeScreen screen;
    screen.parsesItself = parsesItself;
    const int sent = standin->requests().size();
    screen.POSTDataWithHUD(card(), kCardBody, true);
    ASSERT_TRUE(waitFor([&] { return standin->requests().size() > sent; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the UI thread busy meanwhile
    ASSERT_TRUE(waitFor([&] { return screen.finished.size() == 1; }));
    EXPECT_EQ(screen.finished[0].code, 200);
    EXPECT_EQ(screen.finished[0].message, "long");
    EXPECT_EQ(screen.finished[0].data, body);
    EXPECT_TRUE(overlayGone());
  }
}

// A peer that sends without end (no length, never done) is cut off at the longest reply the
// layer takes in, on both paths, and the request fails saying so; nothing reaches a screen.
TEST_F(RequestLayer, AReplyThatNeverEndsIsCutOffAndFails) {
  signIn("SESSION-VIEWER01");
  const QString tooLong =
      QString("reply longer than %1 MB").arg(AppNetwork::kLongestReplyBytes >> 20);
  standin->fault({{"acid", 1075}, {"endless", true}, {"times", 1}});
  ProbeScreen screen;
  screen.POSTDataWithHUD(card(), kCardBody, true);
  ASSERT_TRUE(waitFor([&] { return screen.failures.size() == 1; }, 120000));
  EXPECT_EQ(screen.failures[0], tooLong);
  EXPECT_TRUE(screen.finished.isEmpty());
  EXPECT_EQ(screen.NetRequestState(), KAVHttpViewController::kRequestFailed);
  EXPECT_TRUE(overlayGone());

  standin->fault({{"acid", 1075}, {"endless", true}, {"times", 1}});
  EXPECT_EQ(jsonClientFailure(), tooLong);
}

// A reply of a stated length just over the longest the layer takes in: the report of its last
// bytes, the ones past the limit, comes with its end. It fails on both paths; one at the limit
// itself is taken whole.
TEST_F(RequestLayer, AReplyJustOverTheLimitFailsThoughItsLastChunkEndsIt) {
  signIn("SESSION-VIEWER01");
  const QString tooLong =
      QString("reply longer than %1 MB").arg(AppNetwork::kLongestReplyBytes >> 20);
  const qint64 over = AppNetwork::kLongestReplyBytes + 1;
  standin->fault({{"acid", 1075}, {"length", over}, {"times", 1}});
  {
    ProbeScreen screen;
    screen.POSTDataWithHUD(card(), kCardBody, true);
    ASSERT_TRUE(waitFor([&] { return screen.reports() > 0; }, 120000));
    EXPECT_TRUE(screen.finished.isEmpty());
    ASSERT_EQ(screen.failures.size(), 1);
    EXPECT_EQ(screen.failures[0], tooLong);
    EXPECT_EQ(screen.NetRequestState(), KAVHttpViewController::kRequestFailed);
    EXPECT_TRUE(overlayGone());
  }

  standin->fault({{"acid", 1075}, {"length", over}, {"times", 1}});
  EXPECT_EQ(jsonClientFailure(), tooLong);

  standin->fault({{"acid", 1075}, {"length", AppNetwork::kLongestReplyBytes}, {"times", 1}});
  ProbeScreen atLimit;
  atLimit.POSTDataWithHUD(card(), kCardBody, true);
  ASSERT_TRUE(waitFor([&] { return atLimit.reports() > 0; }, 120000));
  ASSERT_EQ(atLimit.finished.size(), 1) << atLimit.failures.join(", ").toStdString();
  EXPECT_EQ(atLimit.finished[0].data->size(), AppNetwork::kLongestReplyBytes);
  EXPECT_EQ(atLimit.finished[0].message, "long");
}

// Once a screen has handled a long list and kept nothing of it, the process comes back near
// where it was: the parse, many times the reply's size in small blocks, is given back. Both ways
// a screen reads a reply: parsed by the connection, or read by the screen itself on a worker.
TEST_F(RequestLayer, ALongReplyGivesItsMemoryBackOnceHandled) {
  signIn("SESSION-VIEWER01");
  struct Reader : KAVHttpViewController {
    explicit Reader(bool itself) : itself(itself) {}
    void didFinishLoadingData(const std::optional<QByteArray>& data) override {
      if (!itself) {
        KAVHttpViewController::didFinishLoadingData(data);
        rows = data ? Value::fromJson(*data).toMap().value("data").toList().size() : 0;
        return;
      }
      readReplyInBackground(
          data, "long list",
          [](const QVariantMap& reply) { return QVariant(reply.value("data").toList().size()); },
          [this](const std::optional<QVariantMap>& reply, const QVariant& count) {
            rows = reply ? count.toLongLong() : 0;
          });
    }
    bool parsesLongRepliesItself() const override { return itself; }
    const bool itself;
    qsizetype rows = -1;
  };
  for (const bool itself : {false, true}) {
    SCOPED_TRACE(itself ? "read by the screen" : "parsed by the connection");
    std::unique_ptr<Reader> screen;
    const auto load = [&](int rows) {
      standin->fault({{"acid", 1075}, {"rows", rows}, {"times", 1}});
      screen = std::make_unique<Reader>(itself);
      screen->POSTDataWithHUD(card(), kCardBody, false);
      return waitFor([&] { return screen->rows >= 0; }, 120000) && screen->rows == rows;
    };
    ASSERT_TRUE(load(20000));  // every path run once, its own memory in place
    screen.reset();
    testsupport::runUntil([] { return false; }, 500);
    const qint64 before = residentBytes();
    // About 20 MB, a parse of well over 100 MB; the screen stays open, so what comes back is
    // what was freed once the reply was handled, not at its close.
    ASSERT_TRUE(load(140000));
    expectResidentBackNear(before);
  }
}

// A screen that keeps a long reply's rows (made on a worker) frees them into that worker's heap
// when it closes: that memory comes back too.
TEST_F(RequestLayer, WhatAScreenKeptOfALongReplyGoesBackWhenItCloses) {
  signIn("SESSION-VIEWER01");
  struct Keeper : KAVHttpViewController {
    void didFinishLoadingData(const std::optional<QByteArray>& data) override {
      readReplyInBackground(
          data, "long list", [](const QVariantMap& reply) { return reply.value("data"); },
          [this](const std::optional<QVariantMap>&, const QVariant& rows) { kept = rows; });
    }
    bool parsesLongRepliesItself() const override { return true; }
    QVariant kept;
  };
  const auto open = [&](int rows) {
    standin->fault({{"acid", 1075}, {"rows", rows}, {"times", 1}});
    auto screen = std::make_unique<Keeper>();
    screen->POSTDataWithHUD(card(), kCardBody, false);
    const bool read = waitFor([&] { return screen->kept.isValid(); }, 120000);
    EXPECT_EQ(screen->kept.toList().size(), rows);
    return read ? std::move(screen) : nullptr;
  };
  ASSERT_TRUE(open(20000));  // opened and closed once, its own memory in place
  testsupport::runUntil([] { return false; }, 500);
  const qint64 before = residentBytes();
  std::unique_ptr<Keeper> screen = open(140000);
  ASSERT_TRUE(screen);
  ASSERT_GT(residentBytes(), before + (80 << 20));  // the kept rows themselves
  screen.reset();
  expectResidentBackNear(before);
}

TEST_F(RequestLayer, AScreenThatLeavesTheDisplayNeverGetsItsReply) {
  signIn("SESSION-VIEWER01");
  standin->fault({{"acid", 1075}, {"delay", 0.5}, {"times", 1}});
  ProbeScreen screen;
  screen.resize(375, 667);
  screen.show();
  ASSERT_TRUE(waitFor([&] { return screen.isOnScreen(); }, 2000));
  screen.POSTDataWithHUD(card(), kCardBody, true);
  screen.hide();
  ASSERT_TRUE(waitFor(
      [&] { return screen.NetRequestState() == KAVHttpViewController::kRequestCancelled; }, 2000));
  testsupport::runUntil([] { return false; }, 1000);
  EXPECT_EQ(screen.reports(), 0);
  EXPECT_TRUE(overlayGone());
}

// ---- newer transport ----------------------------------------------------------------------------

TEST_F(RequestLayer, NewerPathPostsCompactJsonAndCallsRequestOk) {
  ProbeScreen screen;
  messages.showLoading(&screen);  // screens show their own overlay before calling
  screen.loadDataWithACIDAndParamsArrayKeysAndParamsArrayValuesAndTag(1075, {"flag", "uid"},
                                                                      {U("00000000"), -1}, 1075);
  ASSERT_TRUE(waitFor([&] { return screen.oks.size() == 1; }));
  EXPECT_EQ(screen.oks[0].first, 1075);
  EXPECT_EQ(screen.oks[0].second["code"].toInt(), 200);
  EXPECT_TRUE(screen.oks[0].second["data"].toMap().contains("wxUrl"));
  EXPECT_EQ(messages.visibleLoadingCount(), 0);
  EXPECT_TRUE(messages.centerToastTexts().isEmpty());

  const QVariantMap sent = standin->requests().last().toMap();
  const QVariantMap headers = sent["headers"].toMap();
  EXPECT_EQ(headers["content-type"], "application/json; charset=utf-8");
  EXPECT_EQ(headers["sessionid"], "");
  const QString body = sent["body"].toString();
  EXPECT_FALSE(body.contains("\n"));
  const QVariantMap envelope = Value::fromJson(body.toUtf8()).toMap();
  EXPECT_EQ(Value::toJson(envelope["data"]), QByteArray(R"({"flag":"00000000","uid":-1})"));
  EXPECT_TRUE(Value::isString(envelope["requeststamp"]));
}

TEST_F(RequestLayer, NewerPathFailureCodesShowTheirMessageUnchanged) {
  struct Case {
    const char* name;
    QString session;
    QVariantMap fault;
    QString message;
  };
  const Case cases[] = {
      {"not signed in", "", {}, U("您还未登录，请先登录")},
      {"unknown session", "NOPE", {}, U("用户未登录，请先登录")},
      {"expired session", "SESSION-EXPIRED", {}, U("登录信息已失效，请重新登录")},
      {"server error",
       "SESSION-VIEWER01",
       {{"code", 501}, {"message", U("系统无响应")}},
       U("系统无响应")},
      {"parameter error",
       "SESSION-VIEWER01",
       {{"code", 701}, {"message", U("请求参数错误")}},
       U("请求参数错误")},
      {"other code",
       "SESSION-VIEWER01",
       {{"code", 500}, {"message", U("服务器开小差了 %1 <b>")}},
       U("服务器开小差了 %1 <b>")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    coretest::freshDataDir();
    ServerConfig::setServiceBase(standin->base());
    standin->reset();
    messages.clear();
    if (!c.session.isEmpty()) signIn(c.session);
    if (!c.fault.isEmpty()) {
      QVariantMap fault = c.fault;
      fault.insert("acid", 1075);
      standin->fault(fault);
    }
    ProbeScreen screen;
    messages.showLoading(&screen);
    screen.loadDataWithACIDAndParamsArrayKeysAndParamsArrayValuesAndTag(1075, {"flag", "uid"},
                                                                        {U("0"), 10001}, 77);
    ASSERT_TRUE(waitFor([&] { return screen.fails.size() == 1; }));
    EXPECT_EQ(screen.fails[0], 77);
    EXPECT_TRUE(screen.oks.isEmpty());
    ASSERT_EQ(messages.centerToastTexts(), QStringList{c.message});
    const auto toast = messages.eventsOf(Kind::CenterToast)[0];
    EXPECT_EQ(toast.view, &screen);
    EXPECT_EQ(toast.seconds, 1.0);
    EXPECT_EQ(messages.visibleLoadingCount(), 0);
  }
}

TEST_F(RequestLayer, NewerPathTransportFailuresEndInTheConnectionToast) {
  struct Case {
    const char* name;
    QVariantMap fault;
    bool closedServer;
  };
  const Case cases[] = {
      {"unreachable server", {}, true},
      {"dropped connection", {{"drop", true}}, false},
      {"body that is not JSON", {{"nonJson", true}}, false},
      {"content type not accepted",
       {{"body", "{\"code\":200}"}, {"contentType", "image/png"}},
       false},
      {"HTTP status 500", {{"body", "{\"code\":200}"}, {"status", 500}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin->reset();
    messages.clear();
    ServerConfig::setServiceBase(
        c.closedServer ? QString("http://127.0.0.1:%1").arg(coretest::Standin::closedPort())
                       : standin->base());
    if (!c.fault.isEmpty()) {
      QVariantMap fault = c.fault;
      fault.insert("acid", 1075);
      standin->fault(fault);
    }
    ProbeScreen screen;
    messages.showLoading(&screen);
    screen.loadDataWithACIDAndParamsArrayKeysAndParamsArrayValuesAndTag(1075, {"flag", "uid"},
                                                                        {U("0"), -1}, 5);
    ASSERT_TRUE(waitFor([&] { return !messages.centerToastTexts().isEmpty(); }));
    EXPECT_EQ(messages.centerToastTexts(), QStringList{U("与服务器连接失败")});
    EXPECT_EQ(messages.eventsOf(Kind::CenterToast)[0].seconds, 1.0);
    EXPECT_EQ(messages.visibleLoadingCount(), 0);
    EXPECT_EQ(screen.reports(), 0);  // neither hook
  }
}

TEST_F(RequestLayer, NewerPathEmptyReplyFailsWithoutAMessage) {
  standin->fault({{"acid", 1075}, {"body", " "}, {"contentType", "text/plain"}, {"times", 1}});
  ProbeScreen screen;
  screen.loadDataWithACIDAndParamsArrayKeysAndParamsArrayValuesAndTag(1075, {"flag", "uid"},
                                                                      {U("0"), -1}, 9);
  ASSERT_TRUE(waitFor([&] { return screen.fails.size() == 1; }));
  EXPECT_TRUE(messages.centerToastTexts().isEmpty());
}

TEST_F(RequestLayer, NothingIsSentWithoutAnAddressOrWithUnevenArrays) {
  ProbeScreen screen;
  screen.loadDataWithACIDAndParamsArrayKeysAndParamsArrayValuesAndTag(1075, {"flag", "uid"},
                                                                      {U("0")}, 1);
  GlobalData::sharedInstance()->setUserInfoWithDictMailPasswordZone({{"uid", 1}}, U("a"), U("b"),
                                                                    7);
  screen.loadDataWithACIDAndParamsArrayKeysAndParamsArrayValuesAndTag(1075, {"flag"}, {U("0")}, 1);
  screen.POSTDataWithHUD(urlWithACID(1075).value_or(""), kCardBody, true);
  testsupport::processEvents(300);
  EXPECT_EQ(screen.reports(), 0);
  EXPECT_TRUE(standin->requests().isEmpty());
  EXPECT_EQ(messages.visibleLoadingCount(), 0);
}

TEST_F(RequestLayer, AReplyAfterTheScreenHasGoneIsDropped) {
  standin->fault({{"acid", 1075}, {"delay", 0.3}, {"times", 1}});
  auto* screen = new ProbeScreen();
  screen->loadDataWithACIDAndParamsArrayKeysAndParamsArrayValuesAndTag(1075, {"flag", "uid"},
                                                                       {U("0"), -1}, 1);
  screen->POSTDataWithHUD(card(), kCardBody, false);
  delete screen;
  testsupport::runUntil([] { return false; }, 800);
  EXPECT_TRUE(messages.centerToastTexts().isEmpty());
  EXPECT_TRUE(messages.toastTexts().isEmpty());
}
