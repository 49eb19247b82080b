// Reading a movie's bytes: the header as it arrives, tag headers, the common records, labels.
#include <gtest/gtest.h>

#include <cstring>

#include "SwfTestPlayer.h"
#include "swf/SParser.h"

using namespace swf;
using swftest::TestPlayer;

namespace {

// The parser is attached to b's data from position 0 to the end, so b must outlive the returned
// parser.
SParser Over(const swfb::Bytes& b) {
  SParser p;
  p.Attach(b.data(), 0, static_cast<int32_t>(b.size()));
  return p;
}

// Appends in blocks of block bytes with a shorter last block. For example, 10 bytes with a block
// of 7 go in as 7 and then 3.
ScriptPlayer* FeedBlocks(ScriptPlayer& m, const swfb::Bytes& bytes, size_t block) {
  for (size_t i = 0; i < bytes.size(); i += block)
    m.Append(bytes.data() + i, static_cast<int32_t>(std::min(block, bytes.size() - i)));
  return &m;
}

}  // namespace

TEST(SwfStream, RecordsRoundTripThroughTheBuilder) {
  swfb::BitWriter w;
  swfb::writeRect(w, {-20, 6400, 5, 4800});
  swfb::Matrix mx;
  mx.a = 0x18000;
  mx.d = -0x8000;
  // Negative scale terms and small rotate terms test sign extension in the matrix bit fields.
  mx.b = 123;
  mx.c = -7;
  mx.tx = -300;
  mx.ty = 41;
  swfb::writeMatrix(w, mx);
  swfb::writeMatrix(w, {});  // identity: no scale, no rotate, 0-bit translation
  swfb::CxForm cx;
  cx.rMul = 128;
  cx.aMul = 64;
  cx.gAdd = -40;
  cx.aAdd = 10;
  // The same transform is written once with alpha terms and once without.
  swfb::writeCxForm(w, cx, true);
  swfb::writeCxForm(w, cx, false);
  w.u8(10);
  w.u8(20);
  w.u8(30);
  w.str("Label");
  SParser p = Over(w.data());

  SRECT r;
  p.GetRect(&r);
  EXPECT_EQ(r.xmin, -20);
  EXPECT_EQ(r.xmax, 6400);
  EXPECT_EQ(r.ymin, 5);
  EXPECT_EQ(r.ymax, 4800);
  MATRIX m;
  p.GetMatrix(&m);
  EXPECT_EQ(m.a, 0x18000);
  EXPECT_EQ(m.d, -0x8000);
  EXPECT_EQ(m.b, 123);
  EXPECT_EQ(m.c, -7);
  EXPECT_EQ(m.tx, -300);
  EXPECT_EQ(m.ty, 41);
  p.GetMatrix(&m);
  EXPECT_TRUE(MatrixIsIdentity(m));
  ColorTransform c;
  p.GetColorTransform(&c, true);
  EXPECT_EQ(c.rMul, 128);
  // gMul was never set, so it reads back as the identity multiplier 256.
  EXPECT_EQ(c.gMul, 256);
  EXPECT_EQ(c.aMul, 64);
  EXPECT_EQ(c.gAdd, -40);
  EXPECT_EQ(c.aAdd, 10);
  EXPECT_NE(c.flags, 0);
  p.GetColorTransform(&c, false);  // no alpha terms in the record: identity alpha
  EXPECT_EQ(c.rMul, 128);
  EXPECT_EQ(c.aMul, 256);
  EXPECT_EQ(c.aAdd, 0);
  // Bytes 10, 20 and 30 pack with the first byte lowest and alpha 0xFF on top: 0xFF1E140A.
  EXPECT_EQ(p.GetColor(false), 0xFF1E140Au);
  EXPECT_STREQ(p.GetString(), "Label");
}

TEST(SwfStream, RgbaIsOpaqueOnlyAtFullAlpha) {
  swfb::Bytes b{1, 2, 3, 255, 1, 2, 3, 128, 1, 2, 3, 0};
  SParser p = Over(b);
  EXPECT_EQ(p.GetColor(true), 0xFF030201u);
  // Any alpha below 255, even 128, gives the single transparent value.
  EXPECT_EQ(p.GetColor(true), kTransparentPacked);
  EXPECT_EQ(p.GetColor(true), kTransparentPacked);
}

TEST(SwfStream, BitFieldsAndReadsPastTheEndReadZero) {
  swfb::Bytes b{0xA5, 0xFF};
  SParser p = Over(b);
  EXPECT_EQ(p.GetBits(0), 0u);
  // 0xA5 is 10100101. The first 3 bits give 101 = 5, and the next 5 signed bits give 00101 = 5.
  // From 0xFF, 4 signed bits give 1111 = -1, and 8 more bits give the last 1111 followed by zeros,
  // which is 0xF0.
  EXPECT_EQ(p.GetBits(3), 5u);
  EXPECT_EQ(p.GetSBits(5), 5);
  EXPECT_EQ(p.GetSBits(4), -1);
  EXPECT_EQ(p.GetBits(8), 0xF0u);  // 4 bits left, then zeros past the end
  EXPECT_EQ(p.GetDWord(), 0u);
  EXPECT_STREQ(p.GetString(), "");
  // A string without its ending zero inside the bytes reads as empty.
  swfb::Bytes s{'a', 'b'};
  SParser q = Over(s);
  // With no zero before the end, the string reads as empty and the position moves to the end (2).
  EXPECT_STREQ(q.GetString(), "");
  EXPECT_EQ(q.pos, 2);
}

TEST(SwfStream, TagHeaders) {
  struct Case {
    const char* what;
    swfb::Bytes bytes;
    int32_t dataEnd;
    int code;
    int32_t tagEnd;
  };
  // code 12 with 3-byte body: 12 << 6 | 3 = 0x303
  std::vector<Case> cases = {
      {"short form", {0x03, 0x03, 1, 2, 3}, 5, 12, 5},
      {"short body cut", {0x03, 0x03, 1, 2}, 4, -1, 0},
      {"one byte", {0x03}, 1, -1, 0},
      {"long form with short body", {0x3F, 0x03, 2, 0, 0, 0, 9, 9}, 8, 12, 8},
      {"long form cut in its length", {0x3F, 0x03, 2, 0}, 4, -1, 0},
      {"oversized long length", {0x3F, 0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}, 8, -1, 0},
      {"length past data end", {0x3F, 0x03, 5, 0, 0, 0, 1, 2, 3, 4, 5}, 9, -1, 0},
  };
  // The long form uses 0x3F in the low six bits and then a 4-byte length, so "long form with short
  // body" ends at 2 + 4 + 2 = 8. A body of 5 ending at 11 is past a dataEnd of 9 and is refused.
  for (const Case& c : cases) {
    SParser p = Over(c.bytes);
    EXPECT_EQ(p.ReadTagHeader(c.dataEnd), c.code) << c.what;
    // A refused header leaves the position at 0.
    if (c.code < 0)
      EXPECT_EQ(p.pos, 0) << c.what;
    else
      EXPECT_EQ(p.tagEnd, c.tagEnd) << c.what;
  }
  // The builder writes a 63-byte body in the long form.
  swfb::Timeline t;
  t.tag(12, swfb::Bytes(63, 0));
  // A 63-byte body cannot use the short form, because 63 in the six bits marks the long form. The
  // header is therefore 2 + 4 bytes.
  EXPECT_EQ(t.tagBytes().size(), 6u + 63u);
}

TEST(SwfStream, HeaderArrivesOneByteAtATime) {
  swfb::Movie mv({0, 6400, 0, 4800}, 12);
  mv.showFrame().showFrame();
  swfb::Bytes bytes = mv.bytes();
  ScriptPlayer m;
  FeedBlocks(m, swfb::Bytes(bytes.begin(), bytes.begin() + 7), 1);
  // The file length stays -1 until the eighth header byte arrives. It then takes the announced
  // length.
  EXPECT_EQ(m.fileLength, -1);
  m.Append(bytes.data() + 7, 1);
  EXPECT_EQ(m.fileLength, static_cast<int32_t>(bytes.size()));
  EXPECT_EQ(m.streamError, 0);
  FeedBlocks(m, swfb::Bytes(bytes.begin() + 8, bytes.end()), 1);
  EXPECT_EQ(m.headerParsed, 1);
  EXPECT_EQ(m.frame.xmax, 6400);
  EXPECT_EQ(m.frame.ymax, 4800);
  // Rate 12 gives a frame delay of 83 ms.
  EXPECT_EQ(m.frameDelay, 83u);
  EXPECT_EQ(m.numFrames, 2);
  // 16000 is the value once the whole file is in. It appears the same way in the test below.
  EXPECT_EQ(m.numFramesComplete, 16000);
  EXPECT_EQ(m.scriptLen, m.fileLength);
}

TEST(SwfStream, FramesLoadedFollowCompleteTags) {
  swfb::Movie mv;
  mv.showFrame().tag(12, swfb::Bytes(100, 0)).showFrame().showFrame();
  swfb::Bytes bytes = mv.bytes();
  ScriptPlayer m;
  // Everything but the last 10 bytes: the last ShowFrame and End are missing.
  FeedBlocks(m, swfb::Bytes(bytes.begin(), bytes.end() - 10), 7);
  // With the tail missing, the complete-frame count stays 0.
  EXPECT_EQ(m.numFramesComplete, 0);
  // Bytes beyond the announced length are dropped.
  swfb::Bytes rest(bytes.end() - 10, bytes.end());
  rest.insert(rest.end(), 50, 0xEE);
  // 60 bytes are appended, and the 50 beyond the announced length are dropped.
  m.Append(rest.data(), static_cast<int32_t>(rest.size()));
  EXPECT_EQ(m.scriptLen, m.fileLength);
  EXPECT_EQ(m.numFramesComplete, 16000);
}

TEST(SwfStream, RefusedHeaders) {
  swfb::Movie mv;
  mv.showFrame();
  swfb::Bytes good = mv.bytes();
  struct Case {
    const char* what;
    swfb::Bytes bytes;
  };
  swfb::Bytes cws = good;
  cws[0] = 'C';
  swfb::Bytes tiny = good;
  // The announced length is little-endian in bytes 4 to 7, here set to 7.
  tiny[4] = 7;
  tiny[5] = tiny[6] = tiny[7] = 0;
  swfb::Bytes huge = good;
  huge[7] = 0x7F;  // about 2 GB announced
  for (const Case& c :
       std::vector<Case>{{"compressed", cws}, {"length 7", tiny}, {"length over the cap", huge}}) {
    ScriptPlayer m;
    m.Append(c.bytes.data(), static_cast<int32_t>(c.bytes.size()));
    EXPECT_EQ(m.streamError, -1) << c.what;
    EXPECT_EQ(m.buffer, nullptr) << c.what;
    EXPECT_EQ(m.playing, 0) << c.what;
    // After a refusal the movie has no buffer, Seek returns -1, and it does not play.
    EXPECT_EQ(m.Seek(0, 0), -1) << c.what;
    m.Append(good.data(), static_cast<int32_t>(good.size()));  // later blocks ignored
    EXPECT_EQ(m.headerParsed, 0) << c.what;
  }
}

TEST(SwfStream, FileOfEightBytesHasNoHeader) {
  swfb::Bytes eight{'F', 'W', 'S', 4, 8, 0, 0, 0};
  ScriptPlayer m;
  // A length of 8 covers only the header bytes, and the movie is refused.
  m.Append(eight.data(), 8);
  EXPECT_EQ(m.streamError, -1);
  EXPECT_EQ(m.headerParsed, 0);
  EXPECT_EQ(m.playing, 0);
}

TEST(SwfStream, AllocationFailureRefusesTheMovie) {
  swfb::Movie mv;
  mv.showFrame();
  swfb::Bytes good = mv.bytes();
  ScriptPlayer m;
  // The very first allocation fails, so the movie is refused.
  SwfAllocFailAfter(0);
  m.Append(good.data(), static_cast<int32_t>(good.size()));
  SwfAllocFailAfter(-1);
  EXPECT_EQ(m.streamError, -1);
}

TEST(SwfStream, SmallFileParsesItsHeaderOnceComplete) {
  // A stage of zero size and no tags: 8 + 1 + 4 + 2 bytes, under the 20-byte threshold.
  swfb::Movie mv({0, 0, 0, 0}, 24);
  swfb::Bytes bytes = mv.bytes();
  ASSERT_LE(bytes.size(), 20u);
  ScriptPlayer m;
  m.Append(bytes.data(), static_cast<int32_t>(bytes.size()));
  EXPECT_EQ(m.headerParsed, 1);
  // Rate 24 gives a delay of 41 ms.
  EXPECT_EQ(m.frameDelay, 41u);
}

TEST(SwfStream, LabelsAndNames) {
  TestPlayer p;
  swfb::Movie mv;
  // Two frames come before "Start", so it labels frame 2. "after_end" follows the End tag and
  // labels frame 3.
  mv.showFrame().showFrame().label("Start").showFrame().end().label("after_end").showFrame();
  p.Open(mv.bytes());
  EXPECT_EQ(p.player.FindLabel("START"), 2);
  EXPECT_EQ(p.player.FindLabel("start"), 2);
  EXPECT_EQ(p.player.FindLabel("after_end"), 3);  // the End tag does not stop the scan
  EXPECT_EQ(p.player.FindLabel("missing"), -1);

  const char* rest = nullptr;
  // The prefix matches regardless of case, and rest points just past it.
  EXPECT_TRUE(NamePrefix("FSCOMMAND:quit", "fscommand:", &rest));
  EXPECT_STREQ(rest, "quit");
  EXPECT_TRUE(NamesEqual("_Level0", "_level0"));
  EXPECT_FALSE(NamesEqual("abc", "abcd"));
  // A null name never equals anything.
  EXPECT_FALSE(NamesEqual(nullptr, "a"));
  // Only the 26 ASCII letters fold.
  EXPECT_FALSE(NamesEqual("\xC3\xA9", "\xC3\x89"));
  // '[' and '{' differ only in the same bit as a letter's case, yet they do not match.
  EXPECT_FALSE(NamesEqual("[", "{"));
}

TEST(SwfStream, BackgroundColourAlphaComesFromTheNextByte) {
  for (bool opaque : {true, false}) {
    TestPlayer p;
    swfb::Movie mv;
    mv.background({10, 20, 30});
    // The byte after the 3-byte body is the next tag header's first byte.
    if (opaque) mv.tag(0x3FF & 1023, swfb::Bytes(63, 0));  // code 1023 long form: first byte 0xFF
    mv.showFrame();
    p.Open(mv.bytes());
    // Without the extra tag, the next byte is the ShowFrame header 0x0040, whose first byte is
    // 0x40 rather than 0xFF, so the background is transparent.
    EXPECT_EQ(p.display.backgroundColor, opaque ? 0xFF1E140Au : kTransparentPacked) << opaque;
    EXPECT_EQ(p.display.backgroundPriority, 1);
  }
}
