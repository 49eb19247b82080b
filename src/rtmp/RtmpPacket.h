#pragma once

#include "rtmp/Transport.h"

#include <cstdint>
#include <vector>

// The RTMP chunk stream: messages framed into chunks and back.
namespace kavuno::rtmp {

// Message types the client meets.
enum PacketType : int {
  kSetChunkSize = 1,
  kAcknowledgement = 3,
  kUserControl = 4,
  kWindowAckSize = 5,
  kSetPeerBandwidth = 6,
  kAudio = 8,
  kVideo = 9,
  kDataAmf0 = 18,
  kInvokeAmf0 = 20,
  kAggregate = 22,
};

// Chunk stream ids run from 2 to 65599 (the three-byte basic header reaches 65535 + 64).
constexpr int kMaxChunkStreamId = 65599;
constexpr int kHeaderTableSize = kMaxChunkStreamId + 1;
// A message holds at most 0xFFFFFF bytes, so no chunk is ever larger: a peer's larger chunk size
// means the same and is taken as this one.
constexpr int kMaxChunkSize = 0xFFFFFF;

struct rtmp_packet {
  int channel = 0;  // chunk stream id
  int type = 0;
  uint32_t timestamp = 0;
  uint32_t tsDelta = 0;
  uint32_t streamId = 0;    // message stream id
  int size = 0;             // payload length
  uint8_t* data = nullptr;  // owned unless borrowed; none when size is 0
  // data lies in the transport's receive buffer: valid until the next read from it.
  bool borrowed = false;
};

// The last header seen on one chunk stream, per direction.
struct ChunkHeader {
  int channel = 0;  // 0: no message has used this chunk stream yet
  int type = 0;
  int size = 0;
  uint32_t timestamp = 0;
  uint32_t delta = 0;
  uint32_t streamId = 0;
  bool extended = false;  // the header carried an extended timestamp
};

// Messages begun but not complete, one per chunk stream: a peer may interleave the chunks of
// messages of different chunk streams. Bounded in number and in bytes held.
struct PartialMessages {
  struct Partial {
    rtmp_packet packet;  // size is the declared length; data holds `received` bytes so far
    int received = 0;
    int capacity = 0;
  };
  static constexpr int kMaxMessages = 64;
  static constexpr long kMaxBytes = 32L * 1024 * 1024;

  PartialMessages() = default;
  PartialMessages(const PartialMessages&) = delete;
  PartialMessages& operator=(const PartialMessages&) = delete;
  ~PartialMessages() { clear(); }
  void clear();
  Partial* find(int channel);
  void remove(int channel);

  std::vector<Partial> open;
  long bytes = 0;  // buffer bytes held by the messages in `open`
};

int rtmp_packet_create(rtmp_packet* packet, int channel, int type, uint32_t timestamp, int size);
void rtmp_packet_destroy(rtmp_packet* packet);

// Reads one whole message. `firstByte` is the first header byte when the caller has read it
// already (else -1). Returns the number of stream bytes read (the message's chunks and those of
// other messages read on the way), or a negative error; on error the packet holds nothing.
// With `borrow`, a message that lies whole in the transport's receive buffer is not copied: the
// packet borrows those bytes, for a caller that handles the message and destroys the packet
// before it reads again. With `partials`, chunks of different chunk streams may interleave: the
// messages begun stay there between calls and the first one completed is returned. Without,
// a message's chunks must follow each other (else kErrFailed).
int rtmp_packet_read(Transport& transport, int chunkSize, ChunkHeader* received,
                     rtmp_packet* packet, int firstByte = -1, bool borrow = false,
                     PartialMessages* partials = nullptr);

// Frames one message into the bytes that go on the wire (appended to `out`), recording its
// header in `sent`. Returns the number of bytes appended or a negative error.
int rtmp_packet_frame(const rtmp_packet& packet, int chunkSize, ChunkHeader* sent, uint8_t** out,
                      int* outCapacity, int* outLength);

// Frames and writes one message. Returns the bytes written or a negative error.
int rtmp_packet_write(Transport& transport, const rtmp_packet& packet, int chunkSize,
                      ChunkHeader* sent);

}  // namespace kavuno::rtmp
