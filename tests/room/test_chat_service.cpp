// The message service against the stand-in's room message server, over "rtmp" and "rtmpt": a
// server dribbling a message, a flood from the connect on into the real page, and a server that
// holds to its acknowledgement window. Manual clock; the connection runs on its own thread.

#include <QElapsedTimer>
#include <QRegularExpression>

#include "RoomTestSupport.h"
#include "core/api/ServerConfig.h"
#include "room/ChatService.h"
#include "rtmp/RpcInternal.h"
#include "support/ManualClock.h"
#include "support/core/StandinFixture.h"

namespace {

using namespace roomtest;

// The room screen as the service sees it: records the seeds, hands them on to a dispatcher.
class RecordingScreen : public QObject, public ChatServiceRoomScreen {
 public:
  QStringList seeds;
  int noLiveStream = 0;
  SeedDispatcher* next = nullptr;
  void recvSeed(const QString& seed) override {
    seeds << seed;
    if (next) next->recvSeed(seed);
  }
  void appendRoomPriNoticeSeed() override {}
  void appendSelfEnterRoomSeed() override {}
  void startVideoPlay() override {}
  void stopBroad() override {}
  void showNoLiveStream() override { ++noLiveStream; }
  void didCloseRoom() override {}
};

// The number after "line" in each text, in order ("line 17" and "line%2017" give 17).
QList<int> numbers(const QStringList& texts) {
  static const QRegularExpression digits("line(?: |%20)(\\d+)");
  QList<int> out;
  for (const QString& t : texts) out << digits.match(t).captured(1).toInt();
  return out;
}

QList<int> range(int from, int to) {
  QList<int> out;
  for (int i = from; i < to; ++i) out << i;
  return out;
}

class ChatServiceLoad : public ::testing::TestWithParam<const char*> {
 protected:
  static void SetUpTestSuite() {
    standin = new coretest::Standin;
    ASSERT_TRUE(standin->start());
  }
  static void TearDownTestSuite() {
    delete standin;
    standin = nullptr;
  }
  void SetUp() override {
    widgettest::useBuildResources();
    standin->reset();
    ServerConfig::setServiceBase(standin->base());
    kavuno::rtmp::RpcTimeouts t;
    t.tunnelIdleWaitMs = 10;
    kavuno::rtmp::setRpcTimeouts(t);
  }
  void TearDown() override {
    if (ChatService* s = ChatService::existingInstance()) s->close();
    testsupport::processEvents();
    kavuno::rtmp::setRpcTimeouts({});
  }

  QVariantMap server(const QVariantMap& settings) {
    return standin->control("room-server", settings);
  }

  // The viewer (uid) in a room of its own, connected over the test's scheme.
  ChatService* connect(const QString& roomId, qint64 uid = kViewer) {
    const int port = server({}).value("port").toInt();
    ChatroomInfo* room = enterRoomState();
    room->uid = uid;
    room->roomId = roomId;
    room->messageFmsUrl = QString("%1://127.0.0.1:%2/hix").arg(GetParam()).arg(port);
    ChatService* service = ChatService::sharedInstance();
    service->setChatRoomViewControler(&screen);
    service->goConnect(room);
    return service;
  }

  // Runs the event loop and the manual clock together until cond holds; `longest` gets the
  // longest time one scheduler step took on this (the main) thread.
  bool pump(const std::function<bool()>& cond, int boundMs = 20000, qint64* longest = nullptr) {
    return testsupport::runUntil(
        [&] {
          QElapsedTimer step;
          step.start();
          clock.advance(20);
          if (longest) *longest = qMax(*longest, step.elapsed());
          return cond();
        },
        boundMs);
  }

  QVariantList events(const QString& kind, qint64 uid) {
    QVariantList out;
    for (const QVariant& e :
         standin->control("room-events", {{"kind", kind}}).value("events").toList())
      if (e.toMap().value("uid").toString() == QString::number(uid)) out << e;
    return out;
  }

  static inline coretest::Standin* standin = nullptr;
  coretest::ScreenState state;
  testsupport::ManualClock clock;
  RecordingScreen screen;
};

INSTANTIATE_TEST_SUITE_P(Schemes, ChatServiceLoad, ::testing::Values("rtmp", "rtmpt"));

TEST_P(ChatServiceLoad, ADribblingServerNeverHoldsTheMainThreadAndTheLossStillReconnects) {
  // Each byte well within the silence allowed, the message never complete: the connection
  // gives up at its bound, on its own thread, and the room reconnects as after any loss.
  kavuno::rtmp::RpcTimeouts t;
  t.readMs = 1500;
  t.tunnelIdleWaitMs = 10;
  kavuno::rtmp::setRpcTimeouts(t);
  server({{"drip_interval", 0.3}});
  ChatService* service = connect("3101");
  ASSERT_TRUE(pump([&] { return service->isChatConnect(); }));
  ASSERT_EQ(standin->control("room-fault", {{"kind", "drip"}, {"roomId", "3101"}}).value("count"),
            1);
  qint64 longest = 0;
  ASSERT_TRUE(pump([&] { return service->reConnectNum() == 1 && service->isChatConnect(); }, 20000,
                   &longest));
  // Waiting on the socket in a tick would have taken the whole bound.
  EXPECT_LT(longest, t.readMs * 2 / 3);
  EXPECT_TRUE(screen.seeds.isEmpty());
  EXPECT_TRUE(state.messages.alertTitles().isEmpty());
}

TEST_P(ChatServiceLoad, AStreamStateQuestionLostWithItsConnectionIsAskedAgain) {
  // The first connection stalls in the middle of a message right after its connect reply: the
  // question queued on it never goes out, and the connection is given up at the read bound.
  kavuno::rtmp::RpcTimeouts t;
  t.readMs = 1500;
  t.tunnelIdleWaitMs = 10;
  kavuno::rtmp::setRpcTimeouts(t);
  server({{"stall_after_connect", 1}});
  const qint64 uid = QString(GetParam()) == "rtmp" ? 10103 : 10104;  // the events stay
  auto calls = [&](const QString& method) {
    int n = 0;
    for (const QVariant& e : events("call", uid))
      if (e.toMap().value("method") == method) ++n;
    return n;
  };
  ChatService* service = connect("3104", uid);
  // The reconnection asks, and the room learns that the host is not live.
  ASSERT_TRUE(pump([&] { return screen.noLiveStream == 1; }));
  EXPECT_EQ(events("stalled", uid).size(), 1);
  EXPECT_EQ(service->reConnectNum(), 1);
  EXPECT_EQ(calls("getStreamInfo"), 1);

  // Answered once: a later reconnection does not ask again. (A chat line sent after the
  // reconnection's first ticks goes out after any question those ticks queued.)
  standin->control("room-fault", {{"kind", "close"}, {"roomId", "3104"}});
  ASSERT_TRUE(pump([&] { return service->reConnectNum() == 2 && service->isChatConnect(); }));
  const qint64 reconnectedAt = clock.nowMs();
  ASSERT_TRUE(pump([&] { return clock.nowMs() - reconnectedAt >= 500; }));
  service->sendMsg("public", seed({{"code", 0}, {"type", 2}, {"msg", "after"}}));
  ASSERT_TRUE(pump([&] { return calls("sendMsg") == 1; }));
  EXPECT_EQ(calls("getStreamInfo"), 1);
  EXPECT_EQ(screen.noLiveStream, 1);
}

TEST_P(ChatServiceLoad, AFloodFromTheConnectOnReachesThePageWholeAndInOrder) {
  const int total = 10000;
  server({{"flood_on_join", QVariantMap{{"calls", total},
                                        {"rate", 0},
                                        {"per_call", 1},
                                        {"seeds", QStringList{seed({{"code", 0},
                                                                    {"type", 2},
                                                                    {"act", 0},
                                                                    {"ti", -1},
                                                                    {"fi", 30001},
                                                                    {"fn", "flood"},
                                                                    {"msg", "line%20{n}"}})}}}}});
  // The panes start loading with the connect: the first lines come before the page is ready.
  RoomChatPanes panes;
  SeedDispatcher dispatcher(&panes);
  screen.next = &dispatcher;
  KAVChatPaneBase* pub = panes.publicPane();
  pub->resize(360, 400);
  pub->show();
  pub->loadViewIfNeeded();
  ChatService* service = connect("3102");
  ASSERT_TRUE(pump([&] { return screen.seeds.size() >= total; }, 120000)) << screen.seeds.size();
  // Every call arrived, once each, in the order sent.
  EXPECT_EQ(numbers(screen.seeds), range(0, total));
  ASSERT_TRUE(coretest::pagesReady({coretest::paneToLoad("the public pane", pub)},
                                   [&] { clock.advance(20); }));
  // Every line handed to the page (or dropped for newer ones while more waited than it keeps).
  ASSERT_TRUE(
      pump([&] { return eval(pub, "seedsAppended()").toInt() + pub->linesDropped() == total + 2; },
           30000));
  const QStringList all = paneTexts(pub);
  const QStringList texts = all.filter("line");
  // The page keeps its newest lines; none is missing among them and they end with the last.
  ASSERT_EQ(texts.size(), KAVChatPaneBase::kMaxLines)
      << all.join("\n").left(400).toStdString() << " appended "
      << eval(pub, "seedsAppended()").toInt() << " sent " << pub->linesSent() << " dropped "
      << pub->linesDropped() << " count " << eval(pub, "seedCount()").toInt();
  EXPECT_EQ(numbers(texts), range(total - KAVChatPaneBase::kMaxLines, total));
  EXPECT_TRUE(service->isChatConnect());
  screen.next = nullptr;
}

TEST_P(ChatServiceLoad, AServerHoldingToItsWindowKeepsSendingForManyWindows) {
  // The window is small, the peer bandwidth large: only acknowledgements by the window keep
  // such a server going.
  const int window = 16384;
  server({{"hold_window", true}, {"window", window}, {"peer_bandwidth", 50000000}});
  const qint64 uid = QString(GetParam()) == "rtmp" ? 10101 : 10102;  // the events stay
  ChatService* service = connect("3103", uid);
  ASSERT_TRUE(pump([&] { return service->isChatConnect(); }));
  const int calls = 200;  // about a kilobyte each: a dozen windows
  standin->control("room-flood", {{"roomId", "3103"},
                                  {"calls", calls},
                                  {"rate", 0},
                                  {"seeds", QStringList{"line {n} " + QString(1000, 'w')}}});
  ASSERT_TRUE(pump([&] { return screen.seeds.size() >= calls; }, 30000)) << screen.seeds.size();
  EXPECT_EQ(numbers(screen.seeds), range(0, calls));
  EXPECT_FALSE(events("window_held", uid).isEmpty());
  // Each acknowledgement on the wire tells the bytes received, at a message's end, once a
  // window's worth more has come.
  const QVariantList acks = events("ack", uid);
  ASSERT_GE(acks.size(), 10);
  qint64 previous = 0;
  for (const QVariant& a : acks) {
    const QVariantMap ack = a.toMap();
    EXPECT_EQ(ack.value("transport").toString(), GetParam());
    EXPECT_TRUE(ack.value("at_message_end").toBool()) << ack.value("value").toLongLong();
    const qint64 value = ack.value("value").toLongLong();
    EXPECT_GE(value - previous, window);
    EXPECT_LT(value - previous, window + 2048);
    previous = value;
  }
}

}  // namespace
