// Reading the chunk stream: every header form, chunk stream ids of every width, continuations,
// extended timestamps, and the malformed streams that must end in an error code.
#include "rtmp/MemoryTransport.h"
#include "rtmp/RtmpErrors.h"
#include "rtmp/RtmpPacket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace kavuno::rtmp;

namespace {

// Frames messages with rtmp_packet_write and reads them back with rtmp_packet_read over a
// MemoryTransport, checking channel, timestamp, stream id, payload and the byte count each read
// returns. Stream keeps one header table for writing and one for reading, because compressed
// headers are only meaningful against the headers seen before them on the same side. Every message
// of a test must therefore pass through the same pair of tables, in order. Hand-built byte streams
// cover form-3 reuse, the error codes of malformed input, interleaved chunk streams read with
// PartialMessages, and a first byte handed in by the caller.
struct Stream {
  // The writer's table holds the last header per chunk stream, so later messages on a channel can
  // go out with forms 1 to 3.
  std::unique_ptr<ChunkHeader[]> sent = std::make_unique<ChunkHeader[]>(kHeaderTableSize);
  std::unique_ptr<ChunkHeader[]> received = std::make_unique<ChunkHeader[]>(kHeaderTableSize);
  std::vector<uint8_t> bytes;

  // Appends the wire bytes of one message to `bytes`; the sent table carries over between calls,
  // so call order decides which header forms appear.
  void add(int channel, int type, uint32_t ts, const std::vector<uint8_t>& payload, int chunkSize,
           uint32_t streamId = 0) {
    rtmp_packet p;
    p.channel = channel;
    p.type = type;
    p.timestamp = ts;
    p.streamId = streamId;
    p.size = int(payload.size());
    // The writer only reads the payload; the cast is needed because rtmp_packet's data field is
    // not const.
    p.data = const_cast<uint8_t*>(payload.data());
    MemoryTransport out;
    // A fresh MemoryTransport per message isolates its bytes; a write that fails or writes nothing
    // stops the test here.
    ASSERT_GT(rtmp_packet_write(out, p, chunkSize, sent.get()), 0);
    bytes.insert(bytes.end(), out.output.begin(), out.output.end());
  }
};

// Deterministic payload bytes: seed, seed+13, seed+26, wrapping at 256, so each channel's payload
// differs and misplaced bytes show.
std::vector<uint8_t> pattern(size_t n, uint8_t seed) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = uint8_t(seed + i * 13);
  return v;
}

// The table walks channel widths: ids below 64 take a one-byte basic header, 64 to 319 two bytes,
// 320 up to 65599 three bytes. Timestamps at and past 0xFFFFFF need the extended field, and 200000
// bytes at chunk size 1 makes 200000 pieces.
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
      // Every message is written before any is read, so reads see the headers exactly as the
      // writer compressed them.
      Stream s;
      for (const Message& m : messages)
        s.add(m.channel, 20, m.ts, pattern(m.size, uint8_t(m.channel)), chunkSize, m.streamId);
      MemoryTransport in(s.bytes.data(), s.bytes.size());
      size_t before = 0;
      for (const Message& m : messages) {
        rtmp_packet p;
        // -1 means no first byte is handed in; the read table must start empty, just as the sent
        // table did.
        int n = rtmp_packet_read(in, chunkSize, s.received.get(), &p, -1, borrow);
        ASSERT_GT(n, 0) << "chunk size " << chunkSize << " channel " << m.channel;
        // Only a non-empty message that fits in one chunk can point into the transport's buffer;
        // larger ones must be copied while they are assembled.
        const bool oneChunk = m.size > 0 && m.size <= size_t(chunkSize);
        EXPECT_EQ(p.borrowed, borrow && oneChunk) << chunkSize << " " << m.size;
        if (p.borrowed) {
          // A borrowed payload ends where the read stopped, so it begins m.size bytes before the
          // transport's position.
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
      // Any byte left over would mean a read consumed less than the writer framed.
      EXPECT_EQ(in.remaining(), 0u);
    }
}

// Form 0 sets the timestamp to 100 and the delta to 100. A lone form-3 header then starts a new
// message with the same length and type, timestamped 100 + 100 = 200.
TEST(ChunkReader, FormThreeStartsAMessageLikeThePreviousOne) {
  // Form 0: ts 100, length 2, type 20; then form 3 alone: same length, type and delta.
  std::vector<uint8_t> bytes = {0x03, 0, 0, 100,  0,    0,    2,    20,  0,
                                0,    0, 0, 0xAA, 0xBB, 0xC3, 0xCC, 0xDD};
  auto table = std::make_unique<ChunkHeader[]>(kHeaderTableSize);
  MemoryTransport in(bytes.data(), bytes.size());
  rtmp_packet a, b;
  // 1 basic-header byte, 11 message-header bytes and a 2-byte payload: 14.
  ASSERT_EQ(rtmp_packet_read(in, 128, table.get(), &a), 14);
  // Only the 0xC3 basic header and 2 payload bytes: 3.
  ASSERT_EQ(rtmp_packet_read(in, 128, table.get(), &b), 3);
  EXPECT_EQ(b.size, 2);
  EXPECT_EQ(b.type, 20);
  EXPECT_EQ(b.timestamp, 200u);
  EXPECT_EQ(b.data[0], 0xCC);
  rtmp_packet_destroy(&a);
  rtmp_packet_destroy(&b);
}

// With no PartialMessages, a message must be read chunk by chunk on its own id. A chunk on another
// id (0xC2) or with another form (0x43) fails the read. So does id 65 (0xC0, 1) after a two-byte
// header naming 64 + 0. Truncation at any point gives kErrIo, and an empty stream gives
// kErrEndOfStream.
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
    // A fresh table per case keeps one case's headers from shaping the next case.
    auto table = std::make_unique<ChunkHeader[]>(kHeaderTableSize);
    MemoryTransport in(c.bytes.data(), c.bytes.size());
    rtmp_packet p;
    EXPECT_EQ(rtmp_packet_read(in, c.chunkSize, table.get(), &p), c.expected) << c.name;
    // A failed read leaves no payload for the caller to release.
    EXPECT_EQ(p.data, nullptr) << c.name;
  }
}

// Chunks of one message: a form-0 header on `channel` (below 320), then form-3 continuations.
std::vector<std::vector<uint8_t>> chunksOf(int channel, int type, uint32_t ts,
                                           const std::vector<uint8_t>& payload, int chunkSize) {
  std::vector<std::vector<uint8_t>> out;
  // `|| out.empty()` still yields one chunk for an empty payload; otherwise the loop would produce
  // no header at all.
  for (size_t at = 0; at < payload.size() || out.empty(); at += size_t(chunkSize)) {
    // Basic header: one byte below id 64, two up to 319.
    std::vector<uint8_t> chunk;
    const int form = at == 0 ? 0 : 3;
    if (channel < 64)
      chunk = {uint8_t(form << 6 | channel)};
    else
      chunk = {uint8_t(form << 6), uint8_t(channel - 64)};
    if (at == 0) {
      const size_t n = payload.size();
      // Message header: 24-bit timestamp, 24-bit length and type, all big-endian, then stream id 1
      // in little-endian order.
      chunk.insert(chunk.end(), {uint8_t(ts >> 16), uint8_t(ts >> 8), uint8_t(ts), uint8_t(n >> 16),
                                 uint8_t(n >> 8), uint8_t(n), uint8_t(type), 1, 0, 0, 0});
    }
    // The last chunk takes what remains, e.g. 300 bytes at 128 gives 128, 128 and 44.
    const size_t end = std::min(payload.size(), at + size_t(chunkSize));
    chunk.insert(chunk.end(), payload.begin() + long(at), payload.begin() + long(end));
    out.push_back(chunk);
  }
  return out;
}

TEST(ChunkReader, InterleavedChunkStreamsEachReassembleTheirMessage) {
  const auto a = chunksOf(4, 9, 10, pattern(300, 1), 128);  // three chunks
  const auto b = chunksOf(5, 8, 20, pattern(200, 2), 128);  // two
  const auto c = chunksOf(3, 20, 0, pattern(5, 3), 128);    // one
  std::vector<uint8_t> bytes;
  // Chunk order a, b, c, a, b, a: c completes first, b on its second chunk, a last.
  for (const auto* chunk : {&a[0], &b[0], &c[0], &a[1], &b[1], &a[2]})
    bytes.insert(bytes.end(), chunk->begin(), chunk->end());

  // Read one message at a time, the second chunk stream's chunk fails the read.
  {
    auto table = std::make_unique<ChunkHeader[]>(kHeaderTableSize);
    MemoryTransport in(bytes.data(), bytes.size());
    rtmp_packet p;
    // Without PartialMessages, b[0] arriving while a is incomplete fails the read.
    EXPECT_EQ(rtmp_packet_read(in, 128, table.get(), &p), kErrFailed);
  }
  // With the begun messages kept, each comes whole as soon as its last chunk is in.
  auto table = std::make_unique<ChunkHeader[]>(kHeaderTableSize);
  // Begun messages are kept here between reads; each read returns the next message completed, in
  // completion order.
  PartialMessages partials;
  MemoryTransport in(bytes.data(), bytes.size());
  struct Expected {
    int channel, type;
    uint32_t ts;
    std::vector<uint8_t> payload;
  } expected[] = {
      {3, 20, 0, pattern(5, 3)}, {5, 8, 20, pattern(200, 2)}, {4, 9, 10, pattern(300, 1)}};
  size_t total = 0;
  for (bool borrow : {false, true}) {
    if (borrow) {
      // The second pass rereads the same bytes with borrowing. The transport and header table
      // restart, but partials is reused, since the first pass must have left it empty.
      in.reset(bytes.data(), bytes.size());
      table = std::make_unique<ChunkHeader[]>(kHeaderTableSize);
      total = 0;
    }
    for (const Expected& e : expected) {
      rtmp_packet p;
      int n = rtmp_packet_read(in, 128, table.get(), &p, -1, borrow, &partials);
      ASSERT_GT(n, 0) << e.channel;
      // Counts cover chunks of messages still in progress, so their sum over all reads must equal
      // the stream length.
      total += size_t(n);
      EXPECT_EQ(p.channel, e.channel);
      EXPECT_EQ(p.type, e.type);
      EXPECT_EQ(p.timestamp, e.ts);
      EXPECT_EQ(p.streamId, 1u);
      ASSERT_EQ(p.size, int(e.payload.size()));
      EXPECT_EQ(std::vector<uint8_t>(p.data, p.data + p.size), e.payload) << e.channel;
      rtmp_packet_destroy(&p);
    }
    // Every byte counted once, and nothing is left begun.
    EXPECT_EQ(total, bytes.size());
    EXPECT_TRUE(partials.open.empty());
    EXPECT_EQ(partials.bytes, 0);
  }
}

// Interleaving has limits. A second form-0 header on chunk stream 4 before its 300-byte message is
// complete fails. A form-3 chunk (0xC9, stream 9) with no prior header is invalid. Beginning
// kMaxMessages + 1 messages at once is also invalid.
TEST(ChunkReader, InterleavingIsBounded) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int expected;
  } cases[] = {
      {"a new header on a chunk stream whose message is not complete", {}, kErrFailed},
      {"a form-3 chunk on a chunk stream that never carried a message",
       {0xC9, 1, 2},
       kErrInvalidData},
      {"more begun messages than kept", {}, kErrInvalidData},
  };
  {
    auto first = chunksOf(4, 9, 0, pattern(300, 1), 128);
    auto again = chunksOf(4, 9, 0, pattern(300, 1), 128);
    cases[0].bytes = first[0];
    cases[0].bytes.insert(cases[0].bytes.end(), again[0].begin(), again[0].end());
  }
  // One first chunk each on channels 2 through 2 + kMaxMessages begins one message more than
  // PartialMessages keeps.
  for (int channel = 2; channel < 2 + PartialMessages::kMaxMessages + 1; ++channel) {
    auto chunks = chunksOf(channel, 9, 0, pattern(300, 1), 128);
    cases[2].bytes.insert(cases[2].bytes.end(), chunks[0].begin(), chunks[0].end());
  }
  for (const Case& c : cases) {
    auto table = std::make_unique<ChunkHeader[]>(kHeaderTableSize);
    PartialMessages partials;
    MemoryTransport in(c.bytes.data(), c.bytes.size());
    rtmp_packet p;
    EXPECT_EQ(rtmp_packet_read(in, 128, table.get(), &p, -1, false, &partials), c.expected)
        << c.name;
    EXPECT_EQ(p.data, nullptr) << c.name;
    // Even a refused stream must not leave more begun messages than the limit.
    EXPECT_LE(int(partials.open.size()), PartialMessages::kMaxMessages) << c.name;
  }
}

TEST(ChunkReader, ACallerCanHandOverTheFirstByte) {
  Stream s;
  s.add(70, 20, 0, pattern(200, 1), 128);
  // The transport starts after the first byte, which is passed to the read instead.
  MemoryTransport in(s.bytes.data() + 1, s.bytes.size() - 1);
  rtmp_packet p;
  // The returned count includes the handed-over byte, so it equals the whole framed size.
  EXPECT_EQ(rtmp_packet_read(in, 128, s.received.get(), &p, s.bytes[0]), int(s.bytes.size()));
  EXPECT_EQ(p.channel, 70);
  rtmp_packet_destroy(&p);
}

}  // namespace
