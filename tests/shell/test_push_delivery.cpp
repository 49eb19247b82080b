// Pushes in the running program: payloads queued at the stand-in service over HTTP reach the
// application delegate through the push stand-in's poll, as the phone's pushes would, on the
// manual clock.
#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include "ShellTestSupport.h"
#include "support/core/StandinFixture.h"
#include "core/api/ServerConfig.h"
#include "shell/ViewController.h"
#include "platform/MainWindow.h"
#include "support/ManualClock.h"

using namespace shelltest;

namespace {

const QStringList kAll = {"ChatRoomRemoteNotification", "FruitRoomRemoteNotificationThird",
                          "RemoteNotificationFromBackground"};
const QStringList kActive = {"ChatRoomRemoteNotification", "FruitRoomRemoteNotificationThird"};
constexpr qint64 kPeriod = StandinPush::kDeliveryPeriodMs;

// A payload as the program receives it from JSON text (numbers and texts as sent).
QVariantMap payload(const char* json) { return Value::fromJson(QByteArray(json)).toMap(); }

const char* kHostPush =
    R"({"aps": {"badge": 1, "alert": "夏天主播开播了"}, "type": "host", "roomid": "1234"})";
const char* kSecondPush = R"({"aps": {"badge": 3}, "type": "host", "roomid": 8001})";
const char* kThirdPush = R"({"aps": {"alert": "活动"}, "type": "other"})";

// Keeps the warnings logged while it lives.
class LogCapture {
 public:
  LogCapture() {
    lines().clear();
    previous_ =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
          if (type == QtWarningMsg) lines().append(text);
        });
  }
  ~LogCapture() { qInstallMessageHandler(previous_); }
  static QStringList& lines() {
    static QStringList captured;
    return captured;
  }
  QStringList matching(const QString& part) const { return lines().filter(part); }

 private:
  QtMessageHandler previous_ = nullptr;
};

// A push library of a test's own: records nothing, delivers nothing.
class SilentPush : public PushService {
 public:
  void startWithAppkey(const QString&, const QVariantMap&) override {}
  void registerForRemoteNotificationTypes(int, const QList<NotificationCategory>&) override {}
  void registerDeviceToken(const QByteArray&) override {}
  void setLogEnabled(bool) override {}
};

class PushDelivery : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    standin = new coretest::Standin();
    ASSERT_TRUE(standin->start());
  }
  static void TearDownTestSuite() {
    delete standin;
    standin = nullptr;
  }
  // These runs ask for delivery, as scripts/run does.
  void SetUp() override {
    standin->reset();
    qputenv("KAVUNO_STANDIN_PUSH", "1");
  }
  void TearDown() override {
    app.reset();
    testsupport::processEvents();
    qunsetenv("KAVUNO_STANDIN_PUSH");
  }

  void launch(const QString& serviceBase) {
    ServerConfig::setServiceBase(serviceBase);
    app = std::make_unique<AppDelegate>();
    app->didFinishLaunchingWithOptions({});
    testsupport::processEvents();
  }
  // Queues a payload at the stand-in, as a person would with curl.
  void queue(const char* json) {
    const QVariantMap reply = standin->control("push", payload(json));
    ASSERT_EQ(reply.value("ok"), QVariant(true)) << Value::describe(reply).toStdString();
  }
  // What the stand-in still holds (taking it).
  QVariantList takePending() {
    QNetworkAccessManager nam;
    QNetworkReply* reply =
        nam.get(QNetworkRequest(QUrl(standin->base() + "/__standin/push/pending")));
    testsupport::runUntil([reply] { return reply->isFinished(); }, 10000);
    const QVariantList out = Value::fromJson(reply->readAll()).toMap().value("payloads").toList();
    delete reply;
    return out;
  }
  // Toasts and alerts shown so far.
  int shown() const {
    using K = RecordingUserMessages::Kind;
    return int(state.messages.eventsOf(K::Toast).size() +
               state.messages.eventsOf(K::CenterToast).size() +
               state.messages.eventsOf(K::Alert).size());
  }
  // Lets the replies of the polls already sent arrive.
  void settle() { testsupport::processEvents(300); }

  static coretest::Standin* standin;
  ShellState state;
  testsupport::ManualClock clock;
  std::unique_ptr<AppDelegate> app;
};
coretest::Standin* PushDelivery::standin = nullptr;

TEST_F(PushDelivery, WhileActiveEachQueuedPayloadReachesTheOpenRoomsOnce) {
  signInViewer();
  launch(standin->base());
  ASSERT_TRUE(OutsideServices::standinPush().isDelivering());
  NotificationRecorder recorder(kAll);
  queue(kHostPush);
  queue(kSecondPush);
  clock.advance(kPeriod - 1);
  settle();
  EXPECT_TRUE(recorder.posts.isEmpty());  // no poll before the period
  clock.advance(1);
  ASSERT_TRUE(testsupport::runUntil([&] { return recorder.posts.size() >= 4; }, 10000));
  EXPECT_EQ(recorder.names(), kActive + kActive);
  EXPECT_EQ(recorder.posts[0].second.toMap(), payload(kHostPush));
  EXPECT_EQ(recorder.posts[1].second.toMap(), payload(kHostPush));
  EXPECT_EQ(recorder.posts[2].second.toMap(), payload(kSecondPush));
  EXPECT_EQ(recorder.posts[3].second.toMap(), payload(kSecondPush));
  EXPECT_EQ(recorder.posts[2].second.toMap().value("roomid"),
            QVariant(qint64(8001)));  // still a number
  EXPECT_EQ(app->applicationIconBadgeNumber(), 3);

  // The next poll brings only what was queued since.
  queue(kThirdPush);
  clock.advance(kPeriod);
  ASSERT_TRUE(testsupport::runUntil([&] { return recorder.posts.size() >= 6; }, 10000));
  clock.advance(kPeriod);
  settle();
  clock.advance(kPeriod);
  settle();
  EXPECT_EQ(recorder.names(), kActive + kActive + kActive);
  EXPECT_EQ(recorder.posts[4].second.toMap(), payload(kThirdPush));
  EXPECT_EQ(recorder.posts[5].second.toMap(), payload(kThirdPush));
  EXPECT_EQ(app->applicationIconBadgeNumber(), 0);
  EXPECT_EQ(shown(), 0);
}

TEST_F(PushDelivery, InactiveOrInTheBackgroundTheUserOpensIt) {
  for (auto s :
       {AppDelegate::ApplicationState::Background, AppDelegate::ApplicationState::Inactive}) {
    SCOPED_TRACE(int(s));
    coretest::freshDataDir();  // no room left open by the previous round
    signInViewer();
    launch(standin->base());
    app->setApplicationState(s);
    NotificationRecorder recorder(kAll);
    queue(kHostPush);
    clock.advance(kPeriod);
    ASSERT_TRUE(testsupport::runUntil([&] { return !recorder.posts.isEmpty(); }, 10000));
    clock.advance(kPeriod);
    settle();
    EXPECT_EQ(recorder.names(), QStringList({"RemoteNotificationFromBackground"}));
    EXPECT_EQ(recorder.posts[0].second.toMap(), payload(kHostPush));
    EXPECT_EQ(app->applicationIconBadgeNumber(), 1);
    // The drawer routed it: the pushed room is presented over it.
    auto* drawer = qobject_cast<ViewController*>(app->window()->rootViewController());
    ASSERT_NE(drawer, nullptr);
    EXPECT_NE(drawer->presentedViewController(), nullptr);
    app.reset();
    testsupport::processEvents();
  }
}

TEST_F(PushDelivery, OnlyTheStandinPushAgainstTheStandinServicePolls) {
  signInViewer();
  // A test's own push library: the program does not poll on its behalf.
  SilentPush own;
  OutsideServices::install(nullptr, nullptr, nullptr, nullptr, &own, nullptr);
  launch(standin->base());
  EXPECT_FALSE(OutsideServices::standinPush().isDelivering());
  app.reset();
  OutsideServices::install(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  // The compiled-in servers: nothing to poll.
  launch(QString());
  EXPECT_FALSE(OutsideServices::standinPush().isDelivering());
  app.reset();
  // A service the run did not ask pushes of (a service of its own): no polling either.
  for (const char* unasked : {"", "0"}) {
    qputenv("KAVUNO_STANDIN_PUSH", unasked);
    launch(standin->base());
    EXPECT_FALSE(OutsideServices::standinPush().isDelivering()) << unasked;
    app.reset();
  }
  launch(standin->base());  // still unasked: a push queued now stays at the service

  NotificationRecorder recorder(kAll);
  queue(kHostPush);
  clock.advance(3 * kPeriod);
  settle();
  EXPECT_TRUE(recorder.posts.isEmpty());
  EXPECT_EQ(takePending(), QVariantList({payload(kHostPush)}));  // still waiting, untaken
}

TEST_F(PushDelivery, PollingEndsWithTheDelegateOrTheStandin) {
  signInViewer();
  launch(standin->base());
  app.reset();
  testsupport::processEvents();
  EXPECT_FALSE(OutsideServices::standinPush().isDelivering());
  queue(kHostPush);
  clock.advance(2 * kPeriod);
  settle();
  EXPECT_EQ(takePending().size(), 1);  // nobody took it

  launch(standin->base());
  NotificationRecorder recorder(kAll);
  OutsideServices::reset();  // back to fresh stand-ins: the old one's poll goes with it
  queue(kHostPush);
  clock.advance(2 * kPeriod);
  settle();
  EXPECT_TRUE(recorder.posts.isEmpty());
  EXPECT_EQ(takePending().size(), 1);
}

TEST_F(PushDelivery, FailedPollsAreLoggedOnceAndNeverShown) {
  // Signed out (the guide): the poll is the only request.
  LogCapture log;
  const QString closed = QString("http://127.0.0.1:%1").arg(coretest::Standin::closedPort());
  launch(closed);
  for (int i = 0; i < 3; ++i) {
    clock.advance(kPeriod);
    testsupport::runUntil([&] { return !log.matching("push: no pushes from").isEmpty(); }, 3000);
    settle();
  }
  EXPECT_EQ(log.matching("push: no pushes from " + closed + "/__standin/push/pending").size(), 1);
  EXPECT_TRUE(state.messages.events().isEmpty());              // no toast, no alert, no indicator
  EXPECT_TRUE(OutsideServices::standinPush().isDelivering());  // and it keeps trying
}

}  // namespace
