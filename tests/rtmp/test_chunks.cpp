// Reading the chunk stream: every header form, chunk stream ids of every width, continuations,
// extended timestamps, and the malformed streams that must end in an error code.
#include "rtmp/MemoryTransport.h"
#include "rtmp/RtmpErrors.h"
#include "rtmp/RtmpPacket.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace kavuno::rtmp;

namespace {

struct Stream {
  std::unique_ptr<ChunkHeader[]> sent = std::make_unique<ChunkHeader[]>(kHeaderTableSize);
  std::unique_ptr<ChunkHeader[]> received = std::make_unique<ChunkHeader[]>(kHeaderTableSize);
  std::vector<uint8_t> bytes;

  void add(int channel, int type, uint32_t ts, const std::vector<uint8_t>& payload, int chunkSize,
           uint32_t streamId = 0) {
    rtmp_packet p;
    p.channel = channel;
    p.type = type;
    p.timestamp = ts;
    p.streamId = streamId;
    p.size = int(payload.size());
    p.data = const_cast<uint8_t*>(payload.data());
    MemoryTransport out;
    ASSERT_GT(rtmp_packet_write(out, p, chunkSize, sent.get()), 0);
    bytes.insert(bytes.end(), out.output.begin(), out.output.end());
  }
};

std::vector<uint8_t> pattern(size_t n, uint8_t seed) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = uint8_t(seed + i * 13);
  return v;
}

TEST(ChunkReader, ReadsBackWhatTheWriterFramed) {
  struct Message {
    int channel;
    uint32_t ts;
    size_t size;
    uint32_t streamId;
  } messages[] = {
      {3, 0, 300, 0},      {3, 0, 300, 0},        {3, 40, 10, 0},         {3, 80, 10, 0},
      {3, 120, 10, 0},     {64, 5, 1000, 1},      {319, 5, 0, 1},         {320, 7, 129, 0},
      {65599, 9, 4000, 2}, {4, 0xFFFFFF, 300, 0}, {4, 0x1000005, 300, 0}, {5, 0x7FFFFFFF, 10, 0},
      {2, 3, 6, 0},        {6, 0, 200000, 3},
  };
  // The largest sizes: a chunk holds a whole message, and the piece count must not overflow.
  // Borrowing (as a poll reads) gives the same messages; only those of one chunk borrow, and
  // their bytes are the transport's own.
  for (bool borrow : {false, true})
    for (int chunkSize : {1, 4, 128, 4096, kMaxChunkSize, 0x7FFFFFFF}) {
      Stream s;
      for (const Message& m : messages)
        s.add(m.channel, 20, m.ts, pattern(m.size, uint8_t(m.channel)), chunkSize, m.streamId);
      MemoryTransport in(s.bytes.data(), s.bytes.size());
      size_t before = 0;
      for (const Message& m : messages) {
        rtmp_packet p;
        int n = rtmp_packet_read(in, chunkSize, s.received.get(), &p, -1, borrow);
        ASSERT_GT(n, 0) << "chunk size " << chunkSize << " channel " << m.channel;
        const bool oneChunk = m.size > 0 && m.size <= size_t(chunkSize);
        EXPECT_EQ(p.borrowed, borrow && oneChunk) << chunkSize << " " << m.size;
        if (p.borrowed) {
          EXPECT_EQ(p.data, s.bytes.data() + in.position() - m.size);
        }
        // The count is the bytes the message took on the wire, no more.
        EXPECT_EQ(size_t(n), in.position() - before);
        before = in.position();
        EXPECT_EQ(p.channel, m.channel);
        EXPECT_EQ(p.timestamp, m.ts) << "channel " << m.channel << " chunk size " << chunkSize;
        EXPECT_EQ(p.streamId, m.streamId);
        ASSERT_EQ(size_t(p.size), m.size);
        EXPECT_EQ(std::vector<uint8_t>(p.data, p.data + p.size),
                  pattern(m.size, uint8_t(m.channel)));
        rtmp_packet_destroy(&p);
      }
      EXPECT_EQ(in.remaining(), 0u);
    }
}

TEST(ChunkReader, FormThreeStartsAMessageLikeThePreviousOne) {
  // Form 0: ts 100, length 2, type 20; then form 3 alone: same length, type and delta.
  std::vector<uint8_t> bytes = {0x03, 0, 0, 100,  0,    0,    2,    20,  0,
                                0,    0, 0, 0xAA, 0xBB, 0xC3, 0xCC, 0xDD};
  auto table = std::make_unique<ChunkHeader[]>(kHeaderTableSize);
  MemoryTransport in(bytes.data(), bytes.size());
  rtmp_packet a, b;
  ASSERT_EQ(rtmp_packet_read(in, 128, table.get(), &a), 14);
  ASSERT_EQ(rtmp_packet_read(in, 128, table.get(), &b), 3);
  EXPECT_EQ(b.size, 2);
  EXPECT_EQ(b.type, 20);
  EXPECT_EQ(b.timestamp, 200u);
  EXPECT_EQ(b.data[0], 0xCC);
  rtmp_packet_destroy(&a);
  rtmp_packet_destroy(&b);
}

TEST(ChunkReader, MalformedStreamsEndInErrorCodes) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int chunkSize;
    int expected;
  } cases[] = {
      {"continuation of another chunk stream",
       {0x03, 0, 0, 0, 0, 0, 6, 20, 0, 0, 0, 0, 1, 2, 3, 4, 0xC2, 5, 6},
       4,
       kErrFailed},
      {"continuation that is no form 3",
       {0x03, 0, 0, 0, 0, 0, 6, 20, 0, 0, 0, 0, 1, 2, 3, 4, 0x43, 5, 6},
       4,
       kErrFailed},
      {"continuation of id 64 naming id 65",
       {0x00, 0, 0, 0, 0, 0, 0, 6, 20, 0, 0, 0, 0, 1, 2, 3, 4, 0xC0, 1, 5, 6},
       4,
       kErrFailed},
      {"payload cut short", {0x03, 0, 0, 0, 0, 0, 6, 20, 0, 0, 0, 0, 1, 2}, 128, kErrIo},
      {"header cut short", {0x03, 0, 0, 0, 0}, 128, kErrIo},
      {"extended timestamp cut short",
       {0x03, 0xFF, 0xFF, 0xFF, 0, 0, 1, 20, 0, 0, 0, 0, 0},
       128,
       kErrIo},
      {"three-byte id cut short", {0x01, 0x05}, 128, kErrIo},
      {"nothing at all", {}, 128, kErrEndOfStream},
      {"16 MB declared, 3 bytes sent",
       {0x03, 0, 0, 0, 0xFF, 0xFF, 0xFF, 20, 0, 0, 0, 0, 1, 2, 3},
       128,
       kErrIo},
  };
  for (const Case& c : cases) {
    auto table = std::make_unique<ChunkHeader[]>(kHeaderTableSize);
    MemoryTransport in(c.bytes.data(), c.bytes.size());
    rtmp_packet p;
    EXPECT_EQ(rtmp_packet_read(in, c.chunkSize, table.get(), &p), c.expected) << c.name;
    EXPECT_EQ(p.data, nullptr) << c.name;
  }
}

TEST(ChunkReader, ACallerCanHandOverTheFirstByte) {
  Stream s;
  s.add(70, 20, 0, pattern(200, 1), 128);
  MemoryTransport in(s.bytes.data() + 1, s.bytes.size() - 1);
  rtmp_packet p;
  EXPECT_EQ(rtmp_packet_read(in, 128, s.received.get(), &p, s.bytes[0]), int(s.bytes.size()));
  EXPECT_EQ(p.channel, 70);
  rtmp_packet_destroy(&p);
}

}  // namespace
