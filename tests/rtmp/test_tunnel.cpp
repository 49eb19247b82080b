// The RTMPT tunnel on recorded HTTP replies: the open and its client id, the command paths and
// their sequence numbers, the header lines, chunked replies, and replies that fail.
#include "rtmp/MemoryTransport.h"
#include "rtmp/RtmpErrors.h"
#include "rtmp/RtmptTunnel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace kavuno::rtmp;

namespace {

// Wraps a body in a 200 reply whose Content-Length is the body's byte count, 6 for "4242\r\n", so
// the tunnel reads exactly that body and the next reply starts right after it.
std::string reply(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Type: application/x-fcs\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Replays the joined replies as the tunnel's HTTP input and records what it writes. input is
// declared first, so it is filled before the transport is built over its bytes, and it lives as
// long as the tunnel does.
struct Tunnel {
  explicit Tunnel(const std::string& replies) : input(replies) {
    auto memory = std::make_unique<MemoryTransport>(reinterpret_cast<const uint8_t*>(input.data()),
                                                    input.size());
    // Kept as a raw pointer because ownership moves into the tunnel on the next line; the tunnel
    // keeps the transport alive for requests().
    http = memory.get();
    tunnel = std::make_unique<RtmptTunnel>(std::move(memory), "127.0.0.1:80");
    // With a zero idle wait, reads that meet an empty reply return at once.
    tunnel->setIdleWaitMs(0);
  }
  std::string requests() const { return std::string(http->output.begin(), http->output.end()); }

  std::string input;
  MemoryTransport* http;
  std::unique_ptr<RtmptTunnel> tunnel;
};

// After the open, the first byte of each reply body is dropped: "\x01RTMP" yields four bytes,
// "\x01" yields none, and "\x05Z" yields 'Z'.
TEST(Tunnel, OpenKeepsTheClientIdAndCommandsCountFromZero) {
  Tunnel t(reply("4242\r\n") + reply(std::string("\x01") + "RTMP") + reply("\x01") +
           reply(std::string("\x05") + "Z"));
  ASSERT_EQ(t.tunnel->open(), 0);
  EXPECT_EQ(t.tunnel->clientId(), "4242");
  EXPECT_EQ(t.tunnel->write(reinterpret_cast<const uint8_t*>("abc"), 3), 3);
  EXPECT_EQ(t.requests().find("/send/"), std::string::npos);  // a write only buffers

  uint8_t buffer[16];
  EXPECT_EQ(t.tunnel->read(buffer, sizeof buffer, true), 4);  // "send" went, its reply came
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), "RTMP");
  // Nothing buffered: a non-blocking read sends "idle" and reports nothing yet.
  EXPECT_EQ(t.tunnel->read(buffer, sizeof buffer, false), kErrWouldBlock);
  // A blocking read goes on through the empty reply until a byte comes.
  EXPECT_EQ(t.tunnel->read(buffer, sizeof buffer, true), 1);
  EXPECT_EQ(buffer[0], 'Z');

  std::string r = t.requests();
  EXPECT_EQ(r.find("POST /open/1 HTTP/1.1\r\n"), 0u);
  size_t send = r.find("POST /send/4242/0 HTTP/1.1\r\n");
  ASSERT_NE(send, std::string::npos);
  EXPECT_NE(r.find("POST /idle/4242/1 HTTP/1.1\r\n"), std::string::npos);
  EXPECT_NE(r.find("POST /idle/4242/2 HTTP/1.1\r\n"), std::string::npos);
  // These lines are searched for from the send request onward, so they are checked on a command
  // and not on the open.
  for (const char* line : {"Cache-Control: no-cache\r\n", "Content-type: application/x-fcs\r\n",
                           "User-Agent: Shockwave Flash\r\n"})
    EXPECT_NE(r.find(line, send), std::string::npos) << line;
  EXPECT_NE(r.find("Content-Length: 3\r\n", send), std::string::npos);
  EXPECT_NE(r.find("Shockwave Flash\r\n\r\nabc", send), std::string::npos);
  // "idle" carries one zero byte.
  EXPECT_NE(r.find(std::string("Shockwave Flash\r\n\r\n\0POST", 24), send), std::string::npos);
}

// 63 bytes is the longest client id that open accepts; one more fails the open with kErrIo.
TEST(Tunnel, ClientIdLengthLimit) {
  Tunnel ok(reply(std::string(63, 'i')));
  EXPECT_EQ(ok.tunnel->open(), 0);
  EXPECT_EQ(ok.tunnel->clientId().size(), 63u);
  Tunnel tooLong(reply(std::string(64, 'i')));
  EXPECT_EQ(tooLong.tunnel->open(), kErrIo);
}

// The open reply ends in a bare newline. The second reply is chunked, with an extension on one
// size line. The leading byte is dropped once per body and not once per chunk, so "\x01xy" and
// "zw" give "xyzw".
TEST(Tunnel, ChunkedRepliesAndFailures) {
  Tunnel chunked(reply("7\n") +
                 "HTTP/1.1 200 OK\r\nTransfer-Encoding: "
                 "chunked\r\n\r\n3\r\n\x01xy\r\n2;ext=1\r\nzw\r\n0\r\n\r\n");
  ASSERT_EQ(chunked.tunnel->open(), 0);
  uint8_t buffer[8];
  std::string got;
  // Loops because a single read may return only part of the body.
  while (got.size() < 4) {
    int n = chunked.tunnel->read(buffer, sizeof buffer, true);
    ASSERT_GT(n, 0);
    got.append(reinterpret_cast<char*>(buffer), size_t(n));
  }
  EXPECT_EQ(got, "xyzw");

  struct Case {
    const char* name;
    std::string replies;
  } cases[] = {
      {"server error", reply("1") + "HTTP/1.1 500 Oops\r\nContent-Length: 0\r\n\r\n"},
      {"not HTTP", reply("1") + "SSH-2.0\r\n\r\n"},
      {"bad length", reply("1") + "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\n"},
      {"bad chunk size",
       reply("1") + "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n"},
      {"body cut short", reply("1") + "HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\n\x01"
                                      "abc"},
      {"connection closed", reply("1")},
  };
  for (const Case& c : cases) {
    Tunnel t(c.replies);
    ASSERT_EQ(t.tunnel->open(), 0) << c.name;
    int n = 0;
    // The open used the first reply. Up to four blocking reads follow, and the loop stops at the
    // first negative result, which must be a real error. For "connection closed" the input simply
    // runs out.
    for (int i = 0; i < 4 && n >= 0; ++i) n = t.tunnel->read(buffer, sizeof buffer, true);
    EXPECT_LT(n, 0) << c.name;
    EXPECT_NE(n, kErrWouldBlock) << c.name;
  }
}

}  // namespace
