// Exact byte vectors: SHA-256, HMAC-SHA256 (RFC 4231), the first handshake packet, AMF0
// encodings and chunk headers of every form.
#include "rtmp/Amf0.h"
#include "rtmp/MemoryTransport.h"
#include "rtmp/RtmpConnection.h"
#include "rtmp/RtmpPacket.h"
#include "rtmp/Sha256.h"
#include "rtmp/rpc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace kavuno::rtmp;

namespace {

// Lowercase, high nibble first, two digits per byte, so the output matches the digests as they are
// written in the cases.
std::string hex(const uint8_t* data, size_t size) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < size; ++i) {
    out += digits[data[i] >> 4];
    out += digits[data[i] & 15];
  }
  return out;
}

std::string hex(const std::vector<uint8_t>& v) { return hex(v.data(), v.size()); }

// Reads two hex digits at a time; a trailing odd digit is ignored, and a pair that is not hex
// makes std::stoi throw.
std::vector<uint8_t> bytes(const std::string& hexText) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < hexText.size(); i += 2)
    out.push_back(uint8_t(std::stoi(hexText.substr(i, 2), nullptr, 16)));
  return out;
}

std::vector<uint8_t> text(const std::string& s) { return {s.begin(), s.end()}; }

}  // namespace

// The last case, a million 'a' characters, spans many 64-byte blocks, so padding and length are
// checked well past the first block.
TEST(Sha256, FipsVectors) {
  struct Case {
    std::string message;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) {
    uint8_t out[32];
    Sha256::hash(reinterpret_cast<const uint8_t*>(c.message.data()), c.message.size(), out);
    EXPECT_EQ(hex(out, 32), c.digest) << c.message.size();
  }
  // Fed in odd pieces, the same digest.
  std::string million(1000000, 'a');
  // step runs 1, 2, …, 97 and then back to 1, so the pieces end at shifting offsets against the
  // 64-byte block boundaries; std::min clips the last piece.
  Sha256 sha;
  for (size_t at = 0, step = 1; at < million.size(); at += step, step = step % 97 + 1)
    sha.update(reinterpret_cast<const uint8_t*>(million.data()) + at,
               std::min(step, million.size() - at));
  uint8_t out[32];
  sha.finish(out);
  EXPECT_EQ(hex(out, 32), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(HmacSha256, Rfc4231TestCases) {
  struct Case {
    std::vector<uint8_t> key, data;
    const char* mac;
    size_t truncate;
  } cases[] = {
      {std::vector<uint8_t>(20, 0x0b), text("Hi There"),
       "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7", 32},
      {text("Jefe"), text("what do ya want for nothing?"),
       "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843", 32},
      {std::vector<uint8_t>(20, 0xaa), std::vector<uint8_t>(50, 0xdd),
       "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe", 32},
      {bytes("0102030405060708090a0b0c0d0e0f10111213141516171819"), std::vector<uint8_t>(50, 0xcd),
       "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b", 32},
      {std::vector<uint8_t>(20, 0x0c), text("Test With Truncation"),
       "a3b6167473100ee06e0c796c2955552b", 16},
      {std::vector<uint8_t>(131, 0xaa),
       text("Test Using Larger Than Block-Size Key - Hash Key First"),
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54", 32},
      {std::vector<uint8_t>(131, 0xaa),
       text("This is a test using a larger than block-size key and a larger than block-size data. "
            "The key "
            "needs to be hashed before being used by the HMAC algorithm."),
       "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2", 32},
  };
  // Counts from 1 in the failure message, following the numbering of the RFC cases.
  int n = 0;
  for (const Case& c : cases) {
    uint8_t out[32];
    hmacSha256(c.key.data(), c.key.size(), c.data.data(), c.data.size(), out);
    // Case 5 compares only the first 16 bytes, its 128-bit truncation; every other case compares
    // all 32.
    EXPECT_EQ(hex(out, c.truncate), c.mac) << "test case " << ++n;
  }
}

// A 64-byte key sits exactly at the block size, the edge between using the key as given and
// hashing it first.
TEST(HmacSha256, KeyOfExactlyOneBlockIsUsedUnhashed) {
  // RFC 2104 hashes only keys longer than the 64-byte block (value from Python's hmac).
  std::vector<uint8_t> key(64);
  for (int i = 0; i < 64; ++i) key[size_t(i)] = uint8_t(i);
  uint8_t out[32];
  hmacSha256(key.data(), key.size(), reinterpret_cast<const uint8_t*>("kavuno"), 6, out);
  EXPECT_EQ(hex(out, 32), "ae0bc50975747af6862d71bd24ed782ef1f9e12d963ed0f49a4618b2c01315a0");
}

TEST(HmacSha256, DigestLeavesItsGapOut) {
  std::vector<uint8_t> buffer(100);
  for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = uint8_t(i * 7);
  // Bytes 0 to 9 and 42 to 99: the 32 bytes from offset 10 are the gap that the digest leaves out.
  std::vector<uint8_t> without(buffer.begin(), buffer.begin() + 10);
  without.insert(without.end(), buffer.begin() + 42, buffer.end());
  uint8_t key[3] = {1, 2, 3};
  uint8_t expected[32], got[32];
  hmacSha256(key, 3, without.data(), without.size(), expected);
  // With offset 10, rtmpDigest must equal a plain HMAC over the buffer with those 32 bytes
  // removed. With offset 69, 69 + 32 = 101 runs past the 100-byte buffer, so the call below
  // returns false.
  ASSERT_TRUE(rtmpDigest(buffer.data(), int(buffer.size()), 10, key, 3, got));
  EXPECT_EQ(hex(got, 32), hex(expected, 32));
  EXPECT_FALSE(rtmpDigest(buffer.data(), int(buffer.size()), 69, key, 3, got));  // gap past the end
}

TEST(Handshake, FirstPacketFromTheFixedSeed) {
  // Independently computed: libavutil's generator called directly, HMAC by Python's hmac.
  uint8_t c1[1536];
  int offset = -1;
  // Because the seed is fixed, C1 is the same on every run; offset reports where the 32-byte
  // digest was placed.
  buildHandshakeC1(c1, &offset);
  EXPECT_EQ(offset, 494);
  // The offset comes from bytes 8 to 11: their sum modulo 728, plus 12, which gives 494 here.
  EXPECT_EQ((c1[8] + c1[9] + c1[10] + c1[11]) % 728 + 12, offset);
  EXPECT_EQ(hex(c1, 16), "0000000009007c02f778551eceab8e1e");
  EXPECT_EQ(hex(c1 + 494, 32), "650bfb9b65f953d848e3456965d0d76b627a84e35e9ddabd8b43f0fadaee458c");
  EXPECT_EQ(hex(c1 + 1528, 8), "ce509694afbeabe0");
  uint8_t whole[32];
  // Hashing the whole packet pins all 1536 bytes, not just the sampled ranges.
  Sha256::hash(c1, sizeof c1, whole);
  EXPECT_EQ(hex(whole, 32), "50c8f966513a733e2726dacd9ebb4544e0ff96b9f54d49f50ac7908fa804a7c9");
}

// Each writer returns the position just past what it wrote, or nullptr if the value does not fit
// before end. A number is marker 00 and an 8-byte big-endian double. A string is marker 02, a
// 2-byte big-endian length and the bytes. A property name is the same without the marker.
// writeString2 joins its parts under one length, 6 for "hix/" and "12".
TEST(Amf0, EncodingsOfEveryWrittenType) {
  uint8_t buffer[64];
  const uint8_t* end = buffer + sizeof buffer;
  struct Case {
    const char* name;
    std::function<uint8_t*(uint8_t*)> write;
    const char* expected;
  } cases[] = {
      {"number 1", [&](uint8_t* p) { return amf::writeNumber(p, end, 1.0); }, "003ff0000000000000"},
      {"number -2.5", [&](uint8_t* p) { return amf::writeNumber(p, end, -2.5); },
       "00c004000000000000"},
      {"boolean keeps its byte", [&](uint8_t* p) { return amf::writeBoolean(p, end, 7); }, "0107"},
      {"string", [&](uint8_t* p) { return amf::writeString(p, end, "hix"); }, "020003686978"},
      {"empty string", [&](uint8_t* p) { return amf::writeString(p, end, ""); }, "020000"},
      {"string in two parts", [&](uint8_t* p) { return amf::writeString2(p, end, "hix/", "12"); },
       "0200066869782f3132"},
      {"string2 first absent", [&](uint8_t* p) { return amf::writeString2(p, end, nullptr, "ab"); },
       "0200026162"},
      {"null", [&](uint8_t* p) { return amf::writeNull(p, end); }, "05"},
      {"object start", [&](uint8_t* p) { return amf::writeObjectStart(p, end); }, "03"},
      {"property name", [&](uint8_t* p) { return amf::writePropertyName(p, end, "app"); },
       "0003617070"},
      {"object end", [&](uint8_t* p) { return amf::writeObjectEnd(p, end); }, "000009"},
  };
  for (const Case& c : cases) {
    uint8_t* after = c.write(buffer);
    ASSERT_NE(after, nullptr) << c.name;
    EXPECT_EQ(hex(buffer, size_t(after - buffer)), c.expected) << c.name;
  }
  // A value that does not fit is refused, not cut.
  EXPECT_EQ(amf::writeString(buffer, buffer + 5, "hix"), nullptr);
  EXPECT_EQ(amf::writeNumber(buffer, buffer + 8, 1), nullptr);
}

// "a" encodes as 4 bytes and 5 as 9 (marker plus 4014000000000000), so length is 13. The 16 bytes
// after the encoding must all be zero.
TEST(Amf0, ParameterBlocks) {
  rpc_param_block* b = rpc_params(nullptr, 2, TYPE_STRING, "a", TYPE_NUMBER, 5);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(hex(b->bytes, size_t(b->length)),
            "02000161"
            "004014000000000000");
  EXPECT_EQ(b->length, 13);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(b->bytes[13 + i], 0) << "spare byte " << i;
  rpc_params_free(b);

  b = rpc_params(nullptr, 2, TYPE_OBJECT, 0, TYPE_STRING, "a");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(hex(b->bytes, size_t(b->length)), "02000161");
  rpc_params_free(b);

  // For 0x101 the block holds a boolean with value byte 01, and nothing else.
  b = rpc_params(nullptr, 3, TYPE_BOOL, 0x101, TYPE_NULL, 0, TYPE_ECMA_ARRAY, 0);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(hex(b->bytes, size_t(b->length)), "0101");
  rpc_params_free(b);

  // Type 7 is refused and gives no block, and so does a list that contains TYPE_ARRAY.
  EXPECT_EQ(rpc_params(nullptr, 1, 7, 0), nullptr);
  EXPECT_EQ(rpc_params(nullptr, 2, TYPE_STRING, "a", TYPE_ARRAY, 1), nullptr);
}

namespace {

// Writes one message through rtmp_packet_write into a fresh MemoryTransport and returns the bytes.
// The header table outlives the call, so each result depends on what the same table last wrote on
// that chunk stream. payload is taken by value, so p.data stays valid during the write.
std::vector<uint8_t> frame(ChunkHeader* table, int channel, int type, uint32_t ts,
                           std::vector<uint8_t> payload, int chunkSize = 128,
                           uint32_t streamId = 0) {
  rtmp_packet p;
  p.channel = channel;
  p.type = type;
  p.timestamp = ts;
  p.streamId = streamId;
  p.size = int(payload.size());
  p.data = payload.data();
  MemoryTransport out;
  EXPECT_GT(rtmp_packet_write(out, p, chunkSize, table), 0);
  return out.output;
}

}  // namespace

// One table serves all five messages, so each header is chosen against the previous one on chunk
// stream 3. The top two bits of the basic byte give the form: 03, 43, 83, c3. Form 0 has a 3-byte
// timestamp, a 3-byte length, type 0x14 and a 4-byte stream id. Form 2 carries a delta of 0x28 =
// 40, and form 3 reuses that 40 to reach 80.
TEST(ChunkHeaders, EveryForm) {
  auto table = std::make_unique<ChunkHeader[]>(kHeaderTableSize);
  std::vector<uint8_t> five = {1, 2, 3, 4, 5};
  // First message on chunk stream 3: form 0.
  EXPECT_EQ(hex(frame(table.get(), 3, 20, 0, five)),
            "03000000000005140000000001020304"
            "05");
  // Another length: form 1 (delta, length, type).
  EXPECT_EQ(hex(frame(table.get(), 3, 20, 0, {9, 9, 9})),
            "43000000000003"
            "14"
            "090909");
  // Same length and type, another delta: form 2.
  EXPECT_EQ(hex(frame(table.get(), 3, 20, 40, {8, 8, 8})),
            "83000028"
            "080808");
  // Same delta again: form 3, one byte.
  EXPECT_EQ(hex(frame(table.get(), 3, 20, 80, {7, 7, 7})),
            "c3"
            "070707");
  // Another message stream: form 0 again, stream id little-endian.
  EXPECT_EQ(hex(frame(table.get(), 3, 20, 90, {6}, 128, 1)),
            "030000"
            "5a"
            "000001"
            "14"
            "01000000"
            "06");
}

// Channels up to 63 fit in one byte. From 64 to 319 the header is 00 and then channel minus 64, so
// 319 gives ff. From 320 on it is 01 and channel minus 64 little-endian: 1000 − 64 = 936 = 0x03a8,
// written a8 03.
TEST(ChunkHeaders, ChunkStreamIdsOfEveryWidth) {
  auto table = std::make_unique<ChunkHeader[]>(kHeaderTableSize);
  struct Case {
    int channel;
    const char* basic;
  } cases[] = {{2, "02"},     {63, "3f"},      {64, "0000"},     {65, "0001"},
               {319, "00ff"}, {320, "010001"}, {1000, "01a803"}, {65599, "01ffff"}};
  for (const Case& c : cases) {
    std::vector<uint8_t> out = frame(table.get(), c.channel, 20, 0, {0xAB});
    EXPECT_EQ(hex(out).substr(0, std::strlen(c.basic)), c.basic) << c.channel;
    // Each channel is new to the table, so the header is form 0: the basic header, 11 more bytes,
    // then the one payload byte.
    EXPECT_EQ(out.size(), std::strlen(c.basic) / 2 + 11 + 1) << c.channel;
  }
}

// Chunk size 4 splits 10 bytes into 4, 4 and 2. Each continuation is form 3 with the same
// basic-header width as the first chunk: c3, c000 for 64, c10001 for 320.
TEST(ChunkHeaders, ContinuationsRepeatTheWholeBasicHeader) {
  auto table = std::make_unique<ChunkHeader[]>(kHeaderTableSize);
  std::vector<uint8_t> payload(10, 0x11);
  // Chunk size 4: header, 4 bytes, continuation, 4 bytes, continuation, 2 bytes.
  EXPECT_EQ(hex(frame(table.get(), 3, 20, 0, payload, 4)),
            "0300000000000a1400000000"
            "11111111"
            "c3"
            "11111111"
            "c3"
            "1111");
  EXPECT_EQ(hex(frame(table.get(), 64, 20, 0, payload, 4)),
            "00000000000000"
            "0a1400000000"
            "11111111"
            "c000"
            "11111111"
            "c000"
            "1111");
  EXPECT_EQ(hex(frame(table.get(), 320, 20, 0, payload, 4)),
            "010001000000"
            "00000a1400000000"
            "11111111"
            "c10001"
            "11111111"
            "c10001"
            "1111");
}

TEST(ChunkHeaders, ThreeHundredBytesInChunksOf128) {
  auto table = std::make_unique<ChunkHeader[]>(kHeaderTableSize);
  std::vector<uint8_t> payload(300);
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = uint8_t(i);
  std::vector<uint8_t> out = frame(table.get(), 3, 20, 0, payload);
  // A 12-byte form-0 header, then 128, 128 and 44 bytes, with a one-byte c3 before each
  // continuation.
  ASSERT_EQ(out.size(), 12u + 300 + 2);
  EXPECT_EQ(out[12 + 128], 0xC3);
  EXPECT_EQ(out[12 + 128 + 1 + 128], 0xC3);
  // The first byte after the first continuation header is payload[128].
  EXPECT_EQ(out[12 + 128 + 1], 128);
  EXPECT_EQ(out.back(), uint8_t(299));
}

TEST(ChunkHeaders, ExtendedTimestamp) {
  auto table = std::make_unique<ChunkHeader[]>(kHeaderTableSize);
  // 0xFFFFFF no longer fits, so the field reads ffffff and the full value follows as the four
  // big-endian bytes 00ffffff. 0xFFFFFE still fits in three bytes.
  EXPECT_EQ(hex(frame(table.get(), 3, 20, 0xFFFFFF, {5})), "03ffffff000001140000000000ffffff05");
  EXPECT_EQ(hex(frame(table.get(), 4, 20, 0xFFFFFE, {5})),
            "04fffffe0000011400000000"
            "05");
  // Continuations of an extended header carry the four bytes again.
  std::vector<uint8_t> payload(6, 0x22);
  // The continuation, c5 on chunk stream 5, repeats the four-byte timestamp 01000000.
  EXPECT_EQ(hex(frame(table.get(), 5, 20, 0x1000000, payload, 4)),
            "05ffffff000006140000000001000000"
            "22222222"
            "c501000000"
            "2222");
}
