// The client against the stand-in room message server, over "rtmp" and over the "rtmpt" tunnel:
// connect with the ten parameters, server calls, the room's relay, replies and errors, control
// messages, acknowledgements, and the faults the server injects.
#include "RtmpPeers.h"

#include "rtmp/RpcInternal.h"
#include "rtmp/rpc.h"
#include "support/rtmp_peer/ClientIdentity.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

using namespace rtmptest;
using kavuno::rtmp::RpcTimeouts;

namespace {

std::string hexOf(const std::string& s) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : s) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

std::string amfString(const std::string& s) {
  return "02" + hexOf(std::string{char(s.size() >> 8), char(s.size() & 0xFF)}) + hexOf(s);
}

std::string amfName(const std::string& s) {
  return hexOf(std::string{char(s.size() >> 8), char(s.size() & 0xFF)}) + hexOf(s);
}

class Standin : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    resetSeen();
    RpcTimeouts t;
    t.tunnelIdleWaitMs = 10;
    kavuno::rtmp::setRpcTimeouts(t);
    ASSERT_TRUE(server.start());
  }
  void TearDown() override {
    for (rpc_handle* h : handles) rpc_handle_free(h);
    server.stop();
    kavuno::rtmp::setRpcTimeouts(RpcTimeouts{});
  }

  const char* scheme() const { return GetParam(); }

  rpc_handle* connect(const char* uid, const char* room = "123", int* status = nullptr) {
    rpc_handle* h = rpc_handle_new(0, recordCall, nullptr);
    handles.push_back(h);
    rpc_handle_set_text(h, "rtmp_flashver", rtmppeer::kFlashVersion);
    rpc_handle_set_text(h, "rtmp_swfurl", rtmppeer::kPlayerAddress);
    int rc = ff_proto_connect(h, server.address(scheme(), room).c_str(), recordResult, recordStatus,
                              roomParams(uid, room));
    if (status) *status = rc;
    return rc == RPC_OK ? h : nullptr;
  }

  bool sawCall(const std::string& method, size_t count = 1) {
    size_t n = 0;
    for (const auto& c : seen.calls) n += c.method == method;
    return n >= count;
  }

  const Seen::Call* lastCall(const std::string& method) {
    for (auto it = seen.calls.rbegin(); it != seen.calls.rend(); ++it)
      if (it->method == method) return &*it;
    return nullptr;
  }

  StandinRoomServer server;
  std::vector<rpc_handle*> handles;
};

INSTANTIATE_TEST_SUITE_P(Schemes, Standin, ::testing::Values("rtmp", "rtmpt"));

TEST_P(Standin, ConnectSendsTheTenParametersAndCallsTheResultHandler) {
  rpc_handle* h = connect("1001");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(seen.results, std::vector<std::string>{"s:NetConnection.Connect.Success"});
  EXPECT_EQ(seen.statusCalls, 0);

  QJsonArray connects = server.events("connect");
  ASSERT_EQ(connects.size(), 1);
  QJsonObject c = connects[0].toObject();
  std::string port = std::to_string(server.port());
  std::string tcUrl = std::string(scheme()) + "://127.0.0.1:" + port + "/hix/123";
  EXPECT_EQ(c["app"].toString().toStdString(), "hix/123");
  EXPECT_EQ(c["tcUrl"].toString().toStdString(), tcUrl);
  EXPECT_EQ(c["txn"].toDouble(), 1.0);
  EXPECT_EQ(c["chunk_stream"].toInt(), 3);

  // The whole payload, byte for byte: the command object has exactly five properties in order,
  // the flash version and the player address as the handle was given them.
  std::string expected = amfString("connect") + "003ff0000000000000" + "03" + amfName("app") +
                         amfString("hix/123") + amfName("type") + amfString("nonprivate") +
                         amfName("flashVer") + amfString(rtmppeer::kFlashVersion) +
                         amfName("swfUrl") + amfString(rtmppeer::kPlayerAddress) +
                         amfName("tcUrl") + amfString(tcUrl) + "000009";
  const char* params[] = {"1001",
                          "观众",
                          "900",
                          "0",
                          "123",
                          "1",
                          "1",
                          "2",
                          "{\n  \"vip\" : 0\n}",
                          "7B1C59F2-6E3D-4b81-9C47-E5A06B2D13F8"};
  for (const char* p : params) expected += amfString(p);
  EXPECT_EQ(c["raw"].toString().toStdString(), expected);

  if (std::string(scheme()) == "rtmpt") {
    QJsonArray requests = server.events("rtmpt");
    ASSERT_GE(requests.size(), 3);
    EXPECT_EQ(requests[0].toObject()["path"].toString(), "/open/1");
    // Commands count from 0 with the client id of the open reply.
    QString first = requests[1].toObject()["path"].toString();
    EXPECT_TRUE(first.startsWith("/send/")) << first.toStdString();
    EXPECT_TRUE(first.endsWith("/0")) << first.toStdString();
    EXPECT_TRUE(requests[2].toObject()["path"].toString().endsWith("/1"));
    EXPECT_EQ(requests[1].toObject()["length"].toInt(), 1537);  // C0 and C1
  }
}

TEST_P(Standin, ServerCallsReachTheCallbackAsTypedLists) {
  rpc_handle* h = connect("1001");
  ASSERT_NE(h, nullptr);
  struct Case {
    const char* method;
    QJsonArray args;
    std::vector<std::string> values;
    int chunkStream;
  } cases[] = {
      {"sendMsg", {"public", "A$%^B"}, {"s:public", "s:A$%^B"}, 3},
      {"participantJoined", {"77", "{\"type\":\"enter\"}"}, {"s:77", "s:{\"type\":\"enter\"}"}, 3},
      {"getStreamInfo", {true}, {"b:1"}, 3},
      {"creatStream",
       {"stream", "123", "0", 900, true},
       {"s:stream", "s:123", "s:0", "n:900", "b:1"},
       3},
      {"videoStartAndStop", {"900", "stopBroad"}, {"s:900", "s:stopBroad"}, 3},
      {"userExist", {"1001"}, {"s:1001"}, 3},
      // Chunk streams of the two- and three-byte basic headers.
      {"sendMsg", {"public", "on stream 70"}, {"s:public", "s:on stream 70"}, 70},
      {"sendMsg",
       {"public", std::string(600, 'w').c_str()},
       {"s:public", "s:" + std::string(600, 'w')},
       65599},
      {"list", {QJsonArray{"x", "y"}}, {"a:2", "s:x", "s:y"}, 3},
      {"people", {QJsonArray{QJsonObject{{"uid", "5"}, {"level", 3}}}}, {"a:1", "n:3", "s:5"}, 3},
  };
  for (const Case& c : cases) {
    resetSeen();
    ASSERT_EQ(server.push("123", c.method, c.args, c.chunkStream), 1) << c.method;
    pollUntil(h, [&] { return !seen.calls.empty(); });
    ASSERT_EQ(seen.calls.size(), 1u) << c.method;
    EXPECT_EQ(seen.calls[0].method, c.method);
    EXPECT_EQ(seen.calls[0].values, c.values) << c.method << " on chunk stream " << c.chunkStream;
  }
  // An object at the top level gives the callback no list.
  resetSeen();
  server.push("123", "weird", {QJsonObject{{"a", 1}}});
  pollUntil(h, [&] { return !seen.calls.empty(); });
  ASSERT_EQ(seen.calls.size(), 1u);
  EXPECT_FALSE(seen.calls[0].hadList);
}

TEST_P(Standin, TheRoomRelaysSendMsgAmongItsParticipants) {
  rpc_handle* a = connect("1", "123");
  rpc_handle* b = connect("2", "123");
  rpc_handle* other = connect("3", "456");
  ASSERT_TRUE(a && b && other);
  // A's room learns that B joined; the other room does not.
  pollUntil(a, [&] { return sawCall("participantJoined"); });
  ASSERT_TRUE(sawCall("participantJoined"));
  EXPECT_EQ(lastCall("participantJoined")->values.at(0), "s:2");
  resetSeen();

  std::string seed = "{\"type\":\"1\",\"msg\":\"%E4%BD%A0%E5%A5%BD\"}";
  ASSERT_EQ(rpc_call(a, "sendMsg", nullptr, nullptr,
                     rpc_params(nullptr, 2, TYPE_STRING, seed.c_str(), TYPE_STRING, "public")),
            RPC_OK);
  // Through the tunnel the call leaves with A's next poll.
  pollUntil(a, [&] { return !server.events("call").isEmpty(); });
  pollUntil(b, [&] { return sawCall("sendMsg"); });
  ASSERT_TRUE(sawCall("sendMsg"));
  // The room names the sender after the seed, so a relayed seed is told from the server's own.
  EXPECT_EQ(lastCall("sendMsg")->values,
            (std::vector<std::string>{"s:public", "s:" + seed, "n:1"}));
  resetSeen();
  for (int i = 0; i < 10; ++i) rpc_poll(other);
  EXPECT_FALSE(sawCall("sendMsg"));

  QJsonObject call = server.events("call")[0].toObject();
  EXPECT_EQ(call["txn"].toDouble(), 2.0);  // the connect took 1
  EXPECT_EQ(call["args"].toArray(), (QJsonArray{QString::fromStdString(seed), "public"}));
}

TEST_P(Standin, CallRepliesAndStatusesReachTheirHandlers) {
  rpc_handle* h = connect("1");
  ASSERT_NE(h, nullptr);
  resetSeen();
  ASSERT_EQ(rpc_call(h, "echo", recordResult, recordStatus,
                     rpc_params(nullptr, 3, TYPE_STRING, "hello", TYPE_NUMBER, 42, TYPE_BOOL, 1)),
            RPC_OK);
  pollUntil(h, [&] { return seen.resultCalls > 0; });
  EXPECT_EQ(seen.results, (std::vector<std::string>{"s:hello", "n:42", "b:1"}));

  ASSERT_EQ(
      rpc_call(h, "status", recordResult, recordStatus, rpc_params(nullptr, 1, TYPE_STRING, "st")),
      RPC_OK);
  pollUntil(h, [&] { return seen.statusCalls > 0; });
  EXPECT_EQ(seen.statuses, std::vector<std::string>{"s:st"});

  // The stream question: the server answers with a call of its own.
  QJsonObject live{{"cmd", "live"}, {"room", "123"}, {"live", true}};
  server.command(live);
  ASSERT_EQ(
      rpc_call(h, "getStreamInfo", nullptr, nullptr, rpc_params(nullptr, 1, TYPE_STRING, "1")),
      RPC_OK);
  pollUntil(h, [&] { return sawCall("getStreamInfo"); });
  ASSERT_TRUE(sawCall("getStreamInfo"));
  EXPECT_EQ(lastCall("getStreamInfo")->values, std::vector<std::string>{"b:1"});
  EXPECT_EQ(
      server.wait("call", 1, 5, {{"method", "getStreamInfo"}})[0].toObject()["args"].toArray(),
      QJsonArray{"1"});
}

TEST_P(Standin, ErrorRepliesAreNotLosses) {
  rpc_handle* h = connect("1");
  ASSERT_NE(h, nullptr);
  resetSeen();
  // An error to a call of ours: handled, no handler told.
  ASSERT_EQ(rpc_call(h, "noSuchMethod", recordResult, recordStatus, nullptr), RPC_OK);
  int result = RPC_POLL_IDLE;
  for (int i = 0; i < 200 && result != RPC_POLL_PACKET; ++i) {
    result = rpc_poll(h);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(result, RPC_POLL_PACKET);
  EXPECT_EQ(seen.resultCalls + seen.statusCalls, 0);
  // An error that matches no call: reported as idle, the connection lives on.
  server.push("123", "_error",
              {99, QJsonValue(), QJsonObject{{"level", "error"}, {"description", "stray"}}});
  int lost = 0;
  for (int i = 0; i < 50; ++i) {
    lost += rpc_poll(h) == RPC_POLL_LOST;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(lost, 0);
  server.push("123", "sendMsg", {"public", "still here"});
  pollUntil(h, [&] { return sawCall("sendMsg"); });
  EXPECT_TRUE(sawCall("sendMsg"));
}

TEST_P(Standin, ControlMessagesAndAcknowledgements) {
  server.config({{"window", 4096}});
  rpc_handle* h = connect("1");
  ASSERT_NE(h, nullptr);
  // The server's Set Chunk Size of 4096 comes back, and our messages then use it (through
  // the tunnel, buffered output leaves with the next poll).
  for (int i = 0; i < 4; ++i) rpc_poll(h);
  QJsonArray sizes = server.wait("chunk_size");
  ASSERT_EQ(sizes.size(), 1);
  EXPECT_EQ(sizes[0].toObject()["value"].toInt(), 4096);
  std::string big(5000, 'q');
  resetSeen();
  ASSERT_EQ(
      rpc_call(h, "echo", recordResult, nullptr, rpc_params(nullptr, 1, TYPE_STRING, big.c_str())),
      RPC_OK);
  pollUntil(h, [&] { return seen.resultCalls > 0; });
  EXPECT_EQ(seen.results, std::vector<std::string>{"s:" + big});

  // Ping request: answered with event 7, the same value, and the request's timestamp + 1.
  server.command({{"cmd", "ping"}, {"value", 424242}});
  pollUntil(
      h, [&] { return !server.events("user_control").isEmpty(); }, 3000);
  QJsonArray pongs = server.wait("user_control");
  ASSERT_EQ(pongs.size(), 1);
  EXPECT_EQ(pongs[0].toObject()["event"].toInt(), 7);
  EXPECT_EQ(pongs[0].toObject()["value"].toInt(), 424242);
  EXPECT_EQ(pongs[0].toObject()["timestamp"].toInt(), 101);

  // A window of 4096 gives a report size of 2048: after the connect, too, the client
  // acknowledges exactly the bytes it has received.
  for (int i = 0; i < 4; ++i) server.push("123", "sendMsg", {"public", QString(1000, 'z')});
  pollUntil(h, [&] { return sawCall("sendMsg", 4); });
  QJsonArray acks = server.wait("ack", 2);
  ASSERT_GE(acks.size(), 1);
  for (const auto& a : acks) {
    QJsonObject ack = a.toObject();
    EXPECT_GT(ack["value"].toInt(), 2048);
    EXPECT_LE(ack["value"].toInt(), ack["sent"].toInt());
  }
  // Each acknowledgement counts whole messages exactly as they came over the wire.
  for (const auto& a : acks)
    EXPECT_TRUE(a.toObject()["at_message_end"].toBool()) << a.toObject()["value"].toInt();
}

TEST_P(Standin, ConnectReplyForms) {
  struct Case {
    const char* mode;
    int status;
    std::vector<std::string> results, statuses;
    int statusCalls;
  } cases[] = {
      {"red5", RPC_OK, {"s:NetConnection.Connect.Success"}, {}, 0},
      {"red5_error", RPC_OK, {}, {"s:NetConnection.Connect.Rejected"}, 1},
      {"reject", RPC_OK, {"s:NetConnection.Connect.Rejected"}, {}, 0},
      {"error", RPC_ERR_IO, {}, {}, 1},
      {"no_code", RPC_ERR_IO, {}, {}, 0},
  };
  for (const Case& c : cases) {
    resetSeen();
    server.config({{"connect_mode", c.mode}});
    int status = -1;
    connect("1", "123", &status);
    EXPECT_EQ(status, c.status) << c.mode;
    EXPECT_EQ(seen.results, c.results) << c.mode;
    EXPECT_EQ(seen.statuses, c.statuses) << c.mode;
    EXPECT_EQ(seen.statusCalls, c.statusCalls) << c.mode;
  }
}

TEST_P(Standin, BandwidthCheckTakesTheNextTransactionId) {
  server.config({{"send_onbwdone", true}});
  rpc_handle* h = connect("1");
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(rpc_call(h, "sendMsg", nullptr, nullptr,
                     rpc_params(nullptr, 2, TYPE_STRING, "s", TYPE_STRING, "public")),
            RPC_OK);
  pollUntil(h, [&] { return server.events("call").size() >= 2; });
  QJsonArray calls = server.wait("call", 2);
  ASSERT_EQ(calls.size(), 2);
  EXPECT_EQ(calls[0].toObject()["method"].toString(), "_checkbw");
  EXPECT_EQ(calls[0].toObject()["txn"].toDouble(), 2.0);
  EXPECT_EQ(calls[1].toObject()["txn"].toDouble(), 3.0);
}

TEST_P(Standin, PublishSideCommandsAreAnsweredNotDelivered) {
  rpc_handle* h = connect("1");
  ASSERT_NE(h, nullptr);
  resetSeen();
  server.push("123", "createStream", {});
  server.push("123", "releaseStream", {"x"});
  QJsonArray answers;
  pollUntil(h, [&] {
    answers = server.wait("call", 2, 0.01, {{"method", "_result"}});
    return answers.size() >= 2;
  });
  ASSERT_EQ(answers.size(), 2);
  EXPECT_EQ(answers[0].toObject()["args"].toArray(), QJsonArray{1.0});  // a new stream number
  EXPECT_TRUE(seen.calls.empty());
}

TEST_P(Standin, FaultsEndInLossOrNothingNeverACrash) {
  RpcTimeouts t;
  t.readMs = 400;
  t.tunnelIdleWaitMs = 10;
  kavuno::rtmp::setRpcTimeouts(t);
  struct Case {
    const char* kind;
    int expected;
  } cases[] = {
      {"malformed_amf", RPC_POLL_PACKET},  {"unknown_marker", RPC_POLL_PACKET},
      {"bad_continuation", RPC_POLL_LOST}, {"drop_mid_chunk", RPC_POLL_LOST},
      {"stall_mid_chunk", RPC_POLL_LOST},  {"close", RPC_POLL_LOST},
  };
  for (const Case& c : cases) {
    resetSeen();
    std::string uid = std::string("u-") + c.kind;
    rpc_handle* h = connect(uid.c_str(), c.kind);
    ASSERT_NE(h, nullptr) << c.kind;
    ASSERT_EQ(server.fault(c.kind, c.kind), 1) << c.kind;
    int result = RPC_POLL_IDLE;
    auto start = std::chrono::steady_clock::now();
    while (result == RPC_POLL_IDLE &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(8))
      result = rpc_poll(h);
    EXPECT_EQ(result, c.expected) << c.kind;
    if (c.expected == RPC_POLL_PACKET) {
      // The call arrived with its arguments unreadable: no list, and the connection lives on.
      ASSERT_EQ(seen.calls.size(), 1u) << c.kind;
      EXPECT_FALSE(seen.calls[0].hadList) << c.kind;
    } else {
      EXPECT_EQ(rpc_poll(h), RPC_POLL_LOST) << c.kind;  // and stays lost
    }
  }
}

TEST_P(Standin, AServerDrippingAMessageCannotHoldOnePollBeyondItsBound) {
  // Each byte comes well within the silence allowed per wait; the message as a whole never
  // ends. One poll gives up on it within its bound and reports the connection lost.
  RpcTimeouts t;
  t.readMs = 600;
  t.tunnelIdleWaitMs = 10;
  kavuno::rtmp::setRpcTimeouts(t);
  server.config({{"drip_interval", 0.1}});
  for (const char* kind : {"drip", "drip_large"}) {
    resetSeen();
    rpc_handle* h = connect((std::string("u-") + kind).c_str(), kind);
    ASSERT_NE(h, nullptr) << kind;
    ASSERT_EQ(server.fault(kind, kind), 1) << kind;
    int result = RPC_POLL_IDLE;
    long longest = 0;
    auto start = std::chrono::steady_clock::now();
    while (result == RPC_POLL_IDLE &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
      auto before = std::chrono::steady_clock::now();
      result = rpc_poll(h);
      longest = std::max<long>(longest, long(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                 std::chrono::steady_clock::now() - before)
                                                 .count()));
    }
    EXPECT_EQ(result, RPC_POLL_LOST) << kind;
    // The bound plus the scheduling slack of a loaded machine; unbounded, the 145-byte
    // message alone would hold the poll for 14 s.
    EXPECT_LT(longest, 3000) << kind;
    EXPECT_TRUE(seen.calls.empty()) << kind;
    EXPECT_EQ(rpc_poll(h), RPC_POLL_LOST) << kind;
  }
}

TEST_P(Standin, OversizedConnectParametersFailTheOpenCleanly) {
  std::string userMsg(6000, 'j');
  rpc_handle* h = rpc_handle_new(0, recordCall, nullptr);
  handles.push_back(h);
  rpc_param_block* params =
      rpc_params(nullptr, 10, TYPE_STRING, "1", TYPE_STRING, "n", TYPE_STRING, "9", TYPE_STRING,
                 "0", TYPE_STRING, "123", TYPE_STRING, "1", TYPE_STRING, "1", TYPE_STRING, "2",
                 TYPE_STRING, userMsg.c_str(), TYPE_STRING, "id");
  EXPECT_EQ(
      ff_proto_connect(h, server.address(scheme()).c_str(), recordResult, recordStatus, params),
      RPC_ERR_IO);
  EXPECT_TRUE(server.events("connect").isEmpty());
  // The same handle connects once the parameters fit: a failed connect can be retried.
  EXPECT_EQ(ff_proto_connect(h, server.address(scheme()).c_str(), recordResult, recordStatus,
                             roomParams("1", "123")),
            RPC_OK);
}

TEST_P(Standin, AStalledServerFailsTheOpenWithinItsBound) {
  RpcTimeouts t;
  t.openMs = 600;
  kavuno::rtmp::setRpcTimeouts(t);
  // A server that says nothing, and one that keeps sending calls but never the reply.
  for (const char* mode : {"stall_handshake", "no_reply", "flood_before_reply"}) {
    if (std::string(mode) == "stall_handshake")
      server.config({{"stall_handshake", true}});
    else
      server.config({{"stall_handshake", false}, {"connect_mode", mode}});
    auto start = std::chrono::steady_clock::now();
    int status = -1;
    connect("1", "123", &status);
    auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    EXPECT_EQ(status, RPC_ERR_IO) << mode;
    EXPECT_GE(took.count(), 550) << mode;
    EXPECT_LT(took.count(), 3000) << mode;
  }
}

TEST(StandinDefaults, TheDefaultOpenBoundIsAFewSeconds) {
  StandinRoomServer server;
  ASSERT_TRUE(server.start());
  server.config({{"stall_handshake", true}});
  rpc_handle* h = rpc_handle_new(0, recordCall, nullptr);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ff_proto_connect(h, server.address().c_str(), recordResult, recordStatus,
                             roomParams("1", "123")),
            RPC_ERR_IO);
  auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  EXPECT_GE(took.count(), 4500);
  EXPECT_LT(took.count(), 8000);
  rpc_handle_free(h);
}

}  // namespace
