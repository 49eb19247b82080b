#pragma once

#include "rtmp/RtmpPacket.h"
#include "rtmp/Transport.h"
#include "rtmp/rpc.h"

#include <memory>
#include <string>
#include <vector>

// The RTMP client protocol of the room's message connection, with its remote-call mode.
namespace kavuno::rtmp {

constexpr int kConnectPayloadLimit = 5120;
constexpr int kMaxMethodNameLength = 127;
constexpr int kDefaultOpenTimeoutMs = 5000;
constexpr int kDefaultReadTimeoutMs = 5000;

// The first handshake packet C1 with its digest; exposed for the handshake vectors.
void buildHandshakeC1(uint8_t c1[1536], int* digestOffset);

struct TrackedCall {
  std::string name;
  int id = 0;
  rpc_info* info = nullptr;
};

struct RtmpConnection {
  enum class State { Start, Handshaked, Connected };

  std::unique_ptr<Transport> transport;
  ChunkHeader received[kHeaderTableSize];
  ChunkHeader sent[kHeaderTableSize];
  // Messages whose chunks interleave with those of other chunk streams, until complete.
  PartialMessages partials;
  int inChunkSize = 128;
  int outChunkSize = 128;
  bool reading = false;
  State state = State::Start;
  bool rpc_mode = false;
  bool tunnelled = false;

  std::string app;
  std::string tcUrl;
  // What the connect presents as the client's flash version and player address; set by the
  // caller (rtmp_set_text) before the open, empty otherwise.
  std::string flashver;
  std::string swfUrl;

  int invokeCounter = 0;
  uint32_t bytesRead = 0;
  uint32_t lastBytesRead = 0;
  uint32_t reportSize = 1048576;
  int serverBandwidth = 2500000;
  int streamCounter = 0;

  std::vector<TrackedCall> tracked;

  ::rpc_callback rpc_callback = nullptr;
  void* wrapper_instance = nullptr;
  rpc_info* info_passing = nullptr;
  rpc_info* current_info = nullptr;

  // Bounds on blocking: the whole open (TCP connect, handshake, connect reply), and any later
  // blocking wait for the rest of a message that has begun to arrive.
  int openTimeoutMs = kDefaultOpenTimeoutMs;
  int readTimeoutMs = kDefaultReadTimeoutMs;
  // The tunnel's pause before an idle request (tests shorten it).
  int tunnelIdleWaitMs = 50;
};

// Makes a connection for an "rtmp" or "rtmpt" address; none for any other scheme.
RtmpConnection* rtmp_connection_new(const char* address);
void rtmp_connection_free(RtmpConnection* c);

int rtmp_open(RtmpConnection* c, const char* address, int flags);
int rtmp_read(RtmpConnection* c, uint8_t* buffer, int size);
int rtmp_write(RtmpConnection* c, const uint8_t* buffer, int size);
int rtmp_close(RtmpConnection* c);

// Settings by name: "rpc_callback", "wrapper_instance" and "info_passing" are pointers (a null
// pointer is refused and changes nothing); "rtmp_flashver" and "rtmp_swfurl" are texts.
int rtmp_set_pointer(RtmpConnection* c, const char* name, void* value);
int rtmp_set_text(RtmpConnection* c, const char* name, const char* value);

// Handles one received message (the table of received messages). Returns 0 or an error.
// Exposed so that recorded messages can be fed without a server.
int rtmp_handle_packet(RtmpConnection* c, const rtmp_packet& packet);

}  // namespace kavuno::rtmp
