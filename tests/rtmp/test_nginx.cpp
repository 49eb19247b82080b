// The client against nginx with its RTMP module: the digest handshake (nginx checks it), the
// connect with the ten parameters, the server's window and chunk-size messages, its pings, and
// its going away.
#include "RtmpPeers.h"

#include "rtmp/RpcInternal.h"
#include "rtmp/RtmpLog.h"
#include "rtmp/rpc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

using namespace rtmptest;

namespace {

TEST(Nginx, ConnectsAndSurvivesPingsUntilTheServerCloses) {
  NginxRtmp nginx;
  ASSERT_TRUE(nginx.start("    ping 1s;\n    ping_timeout 1s;")) << nginx.errorLog();
  resetSeen();
  rpc_handle* h = rpc_handle_new(0, recordCall, nullptr);
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(ff_proto_connect(h, nginx.address("123").c_str(), recordResult, recordStatus,
                             roomParams("1001", "123")),
            RPC_OK)
      << nginx.errorLog();
  EXPECT_EQ(seen.results, std::vector<std::string>{"s:NetConnection.Connect.Success"});

  kavuno::rtmp::RtmpConnection* c = kavuno::rtmp::rpcHandleConnection(h);
  ASSERT_NE(c, nullptr);
  // nginx's chunk size (4096) was taken for both directions, its window was read.
  EXPECT_EQ(c->inChunkSize, 4096);
  EXPECT_EQ(c->outChunkSize, 4096);
  EXPECT_GT(c->serverBandwidth, 0);

  // nginx pings every second and drops a client that does not answer within another: polling
  // at the service's rate for 3.5 s keeps the connection.
  int packets = 0;
  auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(3500)) {
    int r = rpc_poll(h);
    ASSERT_NE(r, RPC_POLL_LOST) << nginx.errorLog();
    packets += r == RPC_POLL_PACKET;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_GE(packets, 2);  // the ping requests
  // A call nginx does not know: it answers nothing or an error; either way no loss.
  EXPECT_EQ(rpc_call(h, "sendMsg", nullptr, nullptr,
                     rpc_params(nullptr, 2, TYPE_STRING, "{}", TYPE_STRING, "public")),
            RPC_OK);
  for (int i = 0; i < 5; ++i) EXPECT_NE(rpc_poll(h), RPC_POLL_LOST);

  nginx.stop();
  EXPECT_EQ(pollUntil(
                h, [] { return false; }, 3000),
            RPC_POLL_LOST);
  rpc_handle_free(h);
}

TEST(Nginx, RefusedAndUnknownAddresses) {
  rpc_handle* h = rpc_handle_new(0, recordCall, nullptr);
  int port = freeLoopbackPort();  // nobody listens there
  std::string refused = "rtmp://127.0.0.1:" + std::to_string(port) + "/hix/1";
  EXPECT_EQ(ff_proto_connect(h, refused.c_str(), recordResult, recordStatus, nullptr), RPC_ERR_IO);
  EXPECT_EQ(ff_proto_connect(h, "http://127.0.0.1/hix/1", recordResult, recordStatus, nullptr),
            RPC_ERR_ALLOC);
  EXPECT_EQ(ff_proto_connect(h, nullptr, recordResult, recordStatus, nullptr), RPC_ERR_ARGS);
  rpc_handle_free(h);
}

TEST(Nginx, StreamNamesInThePathAreRefusedBeforeTheConnect) {
  NginxRtmp nginx;
  ASSERT_TRUE(nginx.start());
  std::vector<std::string> lines;
  auto previous = kavuno::rtmp::setLogSink(
      [&](kavuno::rtmp::LogLevel, const char* line) { lines.push_back(line); });
  rpc_handle* h = rpc_handle_new(0, recordCall, nullptr);
  std::string address = "rtmp://127.0.0.1:" + std::to_string(nginx.port()) + "/hix/1/2";
  EXPECT_EQ(ff_proto_connect(h, address.c_str(), recordResult, recordStatus, roomParams("1", "1")),
            RPC_ERR_IO);
  kavuno::rtmp::setLogSink(previous);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "rtmp_open: do not support streamname: 1/2"),
            lines.end());
  rpc_handle_free(h);
}

}  // namespace
