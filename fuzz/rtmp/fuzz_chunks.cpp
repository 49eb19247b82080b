// The chunk stream reader and the handling of every message it yields, on a connection whose
// output goes nowhere: the path a server's bytes take inside a poll.
#include "rtmp/MemoryTransport.h"
#include "rtmp/RtmpConnection.h"
#include "rtmp/RtmpLog.h"
#include "rtmp/rpc.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

int dropCall(void*, const char*, rpc_node* list) {
  rpc_list_free(list);
  return 0;
}

int dropList(rpc_node* list) {
  rpc_list_free(list);
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kavuno::rtmp;
  static bool quiet = (setLogSink([](LogLevel, const char*) {}), true);
  (void)quiet;
  static RtmpConnection* c = [] {
    RtmpConnection* connection = rtmp_connection_new("rtmp://127.0.0.1/hix/1");
    return connection;
  }();
  // A fresh state per input, without reallocating the large header tables.
  std::memset(static_cast<void*>(c->received), 0, sizeof c->received);
  std::memset(static_cast<void*>(c->sent), 0, sizeof c->sent);
  c->inChunkSize = c->outChunkSize = 128;
  c->rpc_callback = dropCall;
  c->state = RtmpConnection::State::Handshaked;
  for (int id = 1; id <= 3; ++id) {
    TrackedCall call;
    call.name = id == 1 ? "connect" : "getStreamInfo";
    call.id = id;
    call.info = info_new(call.name.c_str(), dropList, dropList, nullptr, 0);
    c->tracked.push_back(call);
  }
  c->transport = std::make_unique<MemoryTransport>(data, size);
  auto* input = static_cast<MemoryTransport*>(c->transport.get());
  for (int messages = 0; messages < 64; ++messages) {
    rtmp_packet packet;
    // As a poll reads: the packet may borrow the received bytes.
    int n = rtmp_packet_read(*c->transport, c->inChunkSize, c->received, &packet, -1, true,
                             &c->partials);
    if (n < 0) break;
    rtmp_handle_packet(c, packet);
    rtmp_packet_destroy(&packet);
    // Echoed chunk sizes and pongs pile up in memory; keep them from growing without bound.
    input->output.clear();
  }
  rtmp_close(c);
  return 0;
}
