// Handling of received messages on a connection whose output is recorded: control messages and
// their limits, connect replies, statuses, errors and server calls.
#include "RtmpPeers.h"

#include "rtmp/Amf0.h"
#include "rtmp/MemoryTransport.h"
#include "rtmp/RtmpConnection.h"
#include "rtmp/RtmpErrors.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace kavuno::rtmp;
using namespace rtmptest;

namespace {

// Feeds single messages to rtmp_handle_packet and checks return codes, connection fields and the
// bytes written in reply. Connection replaces the connection's transport with a MemoryTransport
// and keeps a pointer to it, so replies can be compared as hex. track adds a TrackedCall so a
// reply id can match a call of ours. Payloads are built as hex with str, name and num. Handler
// output lands in the shared `seen`, which each Connection resets on construction, so a test must
// finish with one Connection before building the next.
std::vector<uint8_t> hexBytes(const std::string& hex) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

std::string hexOf(const std::vector<uint8_t>& v) {
  static const char* d = "0123456789abcdef";
  std::string s;
  for (uint8_t b : v) {
    s += d[b >> 4];
    // High nibble first, lower-case, matching the expected strings.
    s += d[b & 15];
  }
  return s;
}

std::string str(const std::string& s) {
  char head[8];
  // Marker 02 and a 4-digit hex length, e.g. "ok" becomes 0200026f6b.
  std::snprintf(head, sizeof head, "02%04zx", s.size());
  return head + hexOf(std::vector<uint8_t>(s.begin(), s.end()));
}

// Object property names carry the length but no type marker, so the "02" is cut.
std::string name(const std::string& s) { return str(s).substr(2); }
std::string num(double v) {
  uint8_t b[9];
  // Writes the 00 marker and 8 double bytes, 9 in all.
  amf::writeNumber(b, b + 9, v);
  return hexOf(std::vector<uint8_t>(b, b + 9));
}

struct Connection {
  Connection() {
    c.reset(rtmp_connection_new("rtmp://127.0.0.1/hix/1"));
    auto memory = std::make_unique<MemoryTransport>();
    out = memory.get();
    // The connection owns the transport after the move; `out` stays valid only as long as `c`
    // does.
    c->transport = std::move(memory);
    c->rpc_callback = recordCall;
    resetSeen();
  }
  // The body runs before the unique_ptr member is destroyed, so close always precedes
  // rtmp_connection_free.
  ~Connection() { rtmp_close(c.get()); }

  int handle(int type, const std::string& payloadHex, uint32_t ts = 0, int channel = 3) {
    std::vector<uint8_t> payload = hexBytes(payloadHex);
    rtmp_packet p;
    p.channel = channel;
    p.type = type;
    p.timestamp = ts;
    p.size = int(payload.size());
    // The payload points into a local vector, so the handler must be done with it when handle
    // returns.
    p.data = payload.data();
    return rtmp_handle_packet(c.get(), p);
  }
  void track(const char* method, int id, bool handlers = true) {
    TrackedCall call;
    call.name = method;
    call.id = id;
    // No parameter bytes; without handlers the record can match a reply but reports nothing.
    call.info = info_new(method, handlers ? recordResult : nullptr,
                         handlers ? recordStatus : nullptr, nullptr, 0);
    c->tracked.push_back(call);
  }

  std::unique_ptr<RtmpConnection, void (*)(RtmpConnection*)> c{nullptr, rtmp_connection_free};
  MemoryTransport* out = nullptr;
};

TEST(Protocol, ControlMessages) {
  Connection k;
  // Set Chunk Size: echoed with the old size, then both directions take it.
  EXPECT_EQ(k.handle(kSetChunkSize, "00001000", 0, 2), 0);
  // Form 0 on chunk stream 2: timestamp 0, length 4, type 1, stream id 0, payload 0x1000 = 4096.
  EXPECT_EQ(hexOf(k.out->output),
            "020000000000040100000000"
            "00001000");
  EXPECT_EQ(k.c->inChunkSize, 4096);
  EXPECT_EQ(k.c->outChunkSize, 4096);
  // A ping request is answered at once: event 7, the same value, timestamp + 1.
  k.out->output.clear();
  // Event 6 with value 0xabcd at timestamp 500; the reply's delta 0x1f5 is 501.
  EXPECT_EQ(k.handle(kUserControl,
                     "0006"
                     "0000abcd",
                     500, 2),
            0);
  // (Chunk stream 2 was used by the echo: a form-1 header with the delta.)
  EXPECT_EQ(hexOf(k.out->output),
            "420001f5"
            "000006"
            "04"
            "0007"
            "0000abcd");
  // Windows.
  EXPECT_EQ(k.handle(kWindowAckSize, "00100000", 0, 2), 0);
  EXPECT_EQ(k.c->serverBandwidth, 0x100000);
  EXPECT_EQ(k.handle(kSetPeerBandwidth, "0010000002", 0, 2), 0);
  // The report size is half the peer bandwidth: 0x100000 / 2 = 0x80000.
  EXPECT_EQ(k.c->reportSize, 0x80000u);
  k.out->output.clear();
  EXPECT_EQ(k.handle(kUserControl, "001a", 0, 2), 0);  // SWF verification: no reply
  EXPECT_EQ(k.handle(kAcknowledgement, "00000010", 0, 2), 0);
  EXPECT_EQ(k.handle(77, "", 0, 2), 0);  // unknown types are ignored
  EXPECT_TRUE(k.out->output.empty());

  struct Case {
    const char* name;
    int type;
    std::string payload;
  } bad[] = {
      {"short chunk size", kSetChunkSize, "000010"},
      {"zero chunk size", kSetChunkSize, "00000000"},
      {"negative chunk size", kSetChunkSize, "80000000"},
      {"short ping", kUserControl, "00"},
      {"short ping request", kUserControl, "000600"},
      {"short window", kWindowAckSize, "0000"},
      {"zero window", kWindowAckSize, "00000000"},
      {"short peer bandwidth", kSetPeerBandwidth, "000000"},
      {"zero peer bandwidth", kSetPeerBandwidth, "0000000002"},
  };
  // Every case is short, zero or negative (0x80000000 read as signed) and returns kErrInvalidData.
  for (const Case& c : bad) EXPECT_EQ(k.handle(c.type, c.payload, 0, 2), kErrInvalidData) << c.name;
}

TEST(Protocol, AChunkSizeNearTheIntegerLimitFramesLaterMessagesWhole) {
  // The largest chunk size a peer can set is taken as the largest message; what we send after
  // it goes out in one chunk, framed as the reader reads it back.
  Connection k;
  EXPECT_EQ(k.handle(kSetChunkSize, "7fffffff", 0, 2), 0);
  // 0x7fffffff is stored as kMaxChunkSize, in both directions.
  EXPECT_EQ(k.c->inChunkSize, kMaxChunkSize);
  EXPECT_EQ(k.c->outChunkSize, kMaxChunkSize);
  k.out->output.clear();
  std::vector<uint8_t> payload(300, 0x5A);
  rtmp_packet p;
  p.channel = 3;
  p.type = kInvokeAmf0;
  p.size = int(payload.size());
  p.data = payload.data();
  // 12 header bytes (1 basic plus 11) and the 300-byte payload in a single chunk: 312.
  ASSERT_EQ(rtmp_packet_write(*k.c->transport, p, k.c->outChunkSize, k.c->sent), 312);
  MemoryTransport in(k.out->output.data(), k.out->output.size());
  auto table = std::make_unique<ChunkHeader[]>(kHeaderTableSize);
  rtmp_packet back;
  EXPECT_EQ(rtmp_packet_read(in, k.c->inChunkSize, table.get(), &back), 312);
  ASSERT_EQ(back.size, 300);
  EXPECT_EQ(std::vector<uint8_t>(back.data, back.data + back.size), payload);
  rtmp_packet_destroy(&back);
}

// The reply comes as "_result", id 1, then the FMS form (information object, then status object)
// or the Red5 form (null, then status object). A status level of error, a missing object, an
// unknown form or a 128-byte code is invalid data.
TEST(Protocol, ConnectReplies) {
  std::string fmsInfo = "03" + name("fmsVer") + str("FMS/3") + name("capabilities") + num(31) +
                        name("mode") + num(1) + "000009";
  std::string success = "03" + name("level") + str("status") + name("code") +
                        str("NetConnection.Connect.Success") + name("description") + str("ok") +
                        "000009";
  struct Case {
    const char* name;
    std::string afterId;
    int expected;
    std::vector<std::string> results, statuses;
    bool connected;
  } cases[] = {
      {"FMS success", fmsInfo + success, 0, {"s:NetConnection.Connect.Success"}, {}, true},
      {"FMS information starting with code",
       fmsInfo + "03" + name("code") + str("X") + "000009",
       0,
       {},
       {},
       true},
      {"FMS level error",
       fmsInfo + "03" + name("level") + str("error") + name("code") + str("X") + "000009",
       kErrInvalidData,
       {},
       {},
       false},
      {"Red5 error",
       "05"
       "03" +
           name("level") + str("error") + name("code") + str("NetConnection.Connect.Rejected") +
           "000009",
       0,
       {},
       {"s:NetConnection.Connect.Rejected"},
       true},
      {"Red5 without an object", "05" + str("x"), kErrInvalidData, {}, {}, false},
      {"neither form", str("x"), kErrInvalidData, {}, {}, false},
      {"code of 128 bytes",
       fmsInfo + "03" + name("level") + str("status") + name("code") + str(std::string(128, 'c')) +
           "000009",
       kErrInvalidData,
       {},
       {},
       false},
  };
  for (const Case& c : cases) {
    Connection k;
    // Id 1 matches the reply built below; every case must consume this entry.
    k.track("connect", 1);
    k.c->current_info = nullptr;
    EXPECT_EQ(k.handle(kInvokeAmf0, str("_result") + num(1) + c.afterId), c.expected) << c.name;
    EXPECT_EQ(seen.results, c.results) << c.name;
    EXPECT_EQ(seen.statuses, c.statuses) << c.name;
    EXPECT_EQ(k.c->state == RtmpConnection::State::Connected, c.connected) << c.name;
    EXPECT_TRUE(k.c->tracked.empty()) << c.name;
  }
  // An error reply to the connect: the status handler with no list, and the open fails.
  Connection k;
  k.track("connect", 1);
  // An "_error" reply to the connect calls the status handler once with no values and returns
  // kErrGeneric.
  EXPECT_EQ(k.handle(kInvokeAmf0, str("_error") + num(1) +
                                      "05"
                                      "03" +
                                      name("level") + str("error") + name("description") +
                                      str("authmod=adobe needed") + "000009"),
            kErrGeneric);
  EXPECT_EQ(seen.statusCalls, 1);
  EXPECT_TRUE(seen.statuses.empty());
}

TEST(Protocol, AServerCallWithTooManyValuesIsDropped) {
  Connection k;
  std::string call = str("sendMsg") + num(0) + "05";
  std::string within = call, beyond = call;
  for (int i = 0; i < RPC_MAX_LIST_VALUES; ++i) within += "0101";
  // Exactly one value past the cap; within holds exactly RPC_MAX_LIST_VALUES booleans.
  beyond = within + "0100";
  // The over-cap call is dropped without ending the connection, and no call is recorded.
  EXPECT_EQ(k.handle(kInvokeAmf0, beyond), 0);  // the connection lives on
  EXPECT_TRUE(seen.calls.empty());
  EXPECT_EQ(k.handle(kInvokeAmf0, within), 0);
  ASSERT_EQ(seen.calls.size(), 1u);
  EXPECT_EQ(seen.calls[0].values.size(), size_t(RPC_MAX_LIST_VALUES));
}

TEST(Protocol, StatusesErrorsAndServerCalls) {
  Connection k;
  // An onStatus for no call of ours does nothing; one with level error ends the read with -1.
  EXPECT_EQ(k.handle(kInvokeAmf0, str("onStatus") + num(0) +
                                      "05"
                                      "03" +
                                      name("level") + str("status") + "000009"),
            0);
  EXPECT_EQ(k.handle(kInvokeAmf0, str("onStatus") + num(0) +
                                      "05"
                                      "03" +
                                      name("level") + str("error") + name("description") +
                                      str("bad") + "000009"),
            kErrFailed);
  // An error reply matching no call: the generic code; matching a call: handled quietly.
  EXPECT_EQ(k.handle(kInvokeAmf0, str("_error") + num(9) +
                                      "05"
                                      "03" +
                                      name("description") + str("x") + "000009"),
            kErrGeneric);
  k.track("getStreamInfo", 4);
  // An error matching tracked id 4 returns 0, removes the entry and calls neither handler.
  EXPECT_EQ(k.handle(kInvokeAmf0, str("_error") + num(4) +
                                      "05"
                                      "03" +
                                      name("description") + str("x") + "000009"),
            0);
  EXPECT_EQ(seen.resultCalls + seen.statusCalls, 0);
  EXPECT_TRUE(k.c->tracked.empty());
  // A reply whose id is not a number is malformed.
  EXPECT_EQ(k.handle(kInvokeAmf0, str("_result") + str("1")), kErrInvalidData);

  // Server calls: a 63-byte name is delivered, a 70-byte one is not.
  EXPECT_EQ(k.handle(kInvokeAmf0, str("sendMsg") + num(0) + "05" + str("one")), 0);
  // A null with nothing after it gives the call no list, which seen.calls[1].hadList records.
  EXPECT_EQ(k.handle(kInvokeAmf0, str(std::string(63, 'm')) + num(0) + "05"), 0);
  // The 70-byte name is dropped, though the handler still returns 0.
  EXPECT_EQ(k.handle(kInvokeAmf0, str(std::string(70, 'm')) + num(0) + "05" + str("x")), 0);
  ASSERT_EQ(seen.calls.size(), 2u);
  EXPECT_EQ(seen.calls[0].method, "sendMsg");
  EXPECT_EQ(seen.calls[0].values, std::vector<std::string>{"s:one"});
  EXPECT_FALSE(seen.calls[1].hadList);

  // onBWDone: "_checkbw" goes out tracked with the next transaction id.
  k.c->invokeCounter = 1;
  k.out->output.clear();
  EXPECT_EQ(k.handle(kInvokeAmf0, str("onBWDone") + num(0) + "05"), 0);
  ASSERT_EQ(k.c->tracked.size(), 1u);
  EXPECT_EQ(k.c->tracked[0].name, "_checkbw");
  EXPECT_EQ(k.c->tracked[0].id, 2);
}

}  // namespace
