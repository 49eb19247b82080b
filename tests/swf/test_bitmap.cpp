// Bitmap characters decoded from their tags: lossless formats, JPEG with and without shared
// tables, alpha planes, and the size limits.
#include <gtest/gtest.h>

#include <vector>

#include "support/swf/SwfBuilder.h"
#include "swf/Bitmap.h"

using namespace swf;

namespace {

// A long-form tag: header, 16-bit id, body.
std::vector<uint8_t> Tag(int code, const std::vector<uint8_t>& body) {
  std::vector<uint8_t> t;
  size_t len = body.size() + 2;
  t.push_back(static_cast<uint8_t>((code << 6) | 0x3F));
  t.push_back(static_cast<uint8_t>(code >> 2));
  for (int i = 0; i < 4; ++i) t.push_back(static_cast<uint8_t>(len >> (8 * i)));
  t.push_back(1);
  t.push_back(0);
  t.insert(t.end(), body.begin(), body.end());
  return t;
}

std::vector<uint8_t> Lossless(int format, int w, int h, const std::vector<uint8_t>& raw,
                              int colours = 0) {
  std::vector<uint8_t> b = {static_cast<uint8_t>(format), static_cast<uint8_t>(w),
                            static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(h),
                            static_cast<uint8_t>(h >> 8)};
  if (format == 3) b.push_back(static_cast<uint8_t>(colours - 1));
  swfb::Bytes z = swfb::zlibCompress(raw);
  b.insert(b.end(), z.begin(), z.end());
  return b;
}

struct Decoded {
  BitmapImage bm;
  bool ok;
  Decoded(const std::vector<uint8_t>& tag, JPEGPlayState* tables = nullptr) {
    bm.Clear();
    ok = DecodeBitmapTag(tag.data(), tag.size(), tables, &bm);
  }
  ~Decoded() { bm.Destroy(); }
  uint32_t word(int x, int y) const { return RGBIToWord(ReadPixel(&bm, x, y)); }
};

}  // namespace

TEST(Bitmap, LosslessDirectColours) {
  Decoded two(Tag(36, Lossless(5, 1, 1, {0x80, 0x10, 0x20, 0x30})));
  ASSERT_TRUE(two.ok);
  EXPECT_EQ(two.word(0, 0), 0x80102030u);
  EXPECT_TRUE(two.bm.hasAlpha);
  // DefineBitsLossless has no alpha: its first byte is padding and the pixel is opaque.
  Decoded one(Tag(20, Lossless(5, 1, 1, {0x00, 0x10, 0x20, 0x30})));
  ASSERT_TRUE(one.ok);
  EXPECT_EQ(one.word(0, 0), 0xFF102030u);
  EXPECT_FALSE(one.bm.hasAlpha);
}

TEST(Bitmap, LosslessPaletteRowPadding) {
  // 2 colours (RGB), width 5: rows padded to 8 bytes.
  std::vector<uint8_t> raw = {255, 0, 0, 0, 0, 255};
  std::vector<uint8_t> rows = {0, 1, 0, 1, 1, 9, 9, 9, 1, 0, 1, 0, 0, 9, 9, 9};
  raw.insert(raw.end(), rows.begin(), rows.end());
  Decoded d(Tag(20, Lossless(3, 5, 2, raw, 2)));
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.bm.rowBytes, 8);
  EXPECT_EQ(d.word(1, 0), 0xFF0000FFu);
  EXPECT_EQ(d.word(7, 0), d.word(4, 0));  // x is clamped to the last column
  EXPECT_EQ(d.word(0, 1), 0xFF0000FFu);
}

TEST(Bitmap, PaletteIndexesPastTheTableReadTransparent) {
  // 2 colours, but the pixels use indexes 1, 2 and 255: the fills read the palette directly
  // by index, so the palette must cover every 8-bit index.
  std::vector<uint8_t> raw = {255, 0, 0, 0, 0, 255, 1, 2, 255, 0};
  Decoded d(Tag(20, Lossless(3, 3, 1, raw, 2)));
  ASSERT_TRUE(d.ok);
  ASSERT_NE(d.bm.Palette(), nullptr);
  EXPECT_EQ(d.bm.Palette()[1], 0xFF0000FFu);
  for (int i = 2; i < 256; ++i) ASSERT_EQ(d.bm.Palette()[i], 0u) << "index " << i;
  EXPECT_EQ(d.word(0, 0), 0xFF0000FFu);
  EXPECT_EQ(d.word(1, 0), 0u);
  EXPECT_EQ(d.word(2, 0), 0u);
}

TEST(Bitmap, FifteenBitExpansion) {
  std::vector<uint8_t> raw = {0x7C, 0x00, 0x01, 0x8C, 0x03, 0x9C, 0, 0};  // big-endian words
  // red 31; blue 12 with green 12; blue 28 with green 28
  Decoded d(Tag(20, Lossless(4, 3, 1, raw)));
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.word(0, 0), 0xFFFF0000u);
  // 12 and 28 read as their lower neighbours, 95 and 223, in blue and in green.
  EXPECT_EQ(d.word(1, 0), 0xFF005F5Fu);
  EXPECT_EQ(d.word(2, 0), 0xFF00DFDFu);
}

TEST(Bitmap, JpegImagesAndAlphaPlane) {
  std::vector<uint32_t> px(16 * 8, 0xFFC86432u);  // red 200, green 100, blue 50
  swfb::Bytes jpeg = swfb::encodeJpeg(16, 8, px, 100);
  Decoded j2(Tag(21, jpeg));
  ASSERT_TRUE(j2.ok);
  EXPECT_EQ(j2.bm.width, 16);
  uint32_t w = j2.word(3, 3);
  EXPECT_EQ(w >> 24, 255u);
  EXPECT_NEAR(static_cast<int>((w >> 16) & 0xFF), 200, 3);

  std::vector<uint8_t> body;
  for (int i = 0; i < 4; ++i) body.push_back(static_cast<uint8_t>(jpeg.size() >> (8 * i)));
  body.insert(body.end(), jpeg.begin(), jpeg.end());
  swfb::Bytes alpha = swfb::zlibCompress(swfb::Bytes(16 * 8, 100));
  body.insert(body.end(), alpha.begin(), alpha.end());
  Decoded j3(Tag(35, body));
  ASSERT_TRUE(j3.ok);
  uint32_t a = j3.word(3, 3);
  EXPECT_EQ(a >> 24, 100u);
  // Premultiplied: red 200 at alpha 100 is (101 * 200) >> 8 = 78, give or take the JPEG.
  EXPECT_NEAR(static_cast<int>((a >> 16) & 0xFF), 78, 2);
  EXPECT_LE((a >> 16) & 0xFF, a >> 24);
}

TEST(Bitmap, SharedTables) {
  std::vector<uint32_t> px(8 * 8, 0xFF2040F0u);
  swfb::JpegPair pair = swfb::encodeJpegShared(8, 8, px, 95);
  JPEGPlayState* tables = MakeJpegTables(pair.tables.data(), pair.tables.size());
  ASSERT_NE(tables, nullptr);
  Decoded d(Tag(6, pair.image), tables);
  EXPECT_TRUE(d.ok);
  EXPECT_NEAR(static_cast<int>(d.word(1, 1) & 0xFF), 0xF0, 4);
  Decoded again(Tag(6, pair.image), tables);  // the tables serve every image
  EXPECT_TRUE(again.ok);
  FreeJpegTables(tables);
  Decoded none(Tag(6, pair.image), nullptr);
  EXPECT_FALSE(none.ok);
}

// Older authoring tools put FF D9 FF D8 in front of JPEG data: followed by the whole stream
// (which has its own FF D8), or standing in for the stream's FF D8. Every JPEG tag and the shared
// tables accept both forms and decode to the same pixels as the plain stream.
TEST(Bitmap, ErroneousJpegHeaderBothForms) {
  std::vector<uint32_t> px(16 * 16);
  for (int i = 0; i < 16 * 16; ++i)
    px[static_cast<size_t>(i)] = (i % 16 < 8) ? 0xFF2040F0u : 0xFFF04020u;
  const swfb::Bytes plain = swfb::encodeJpeg(16, 16, px, 95);
  const swfb::JpegPair pair = swfb::encodeJpegShared(16, 16, px, 95);
  ASSERT_EQ(plain[0], 0xFF);
  ASSERT_EQ(plain[1], 0xD8);
  // Prefixes the erroneous header: whole keeps the stream's own start marker, else it replaces it.
  auto broken = [](const swfb::Bytes& s, bool whole) {
    swfb::Bytes b = {0xFF, 0xD9, 0xFF, 0xD8};
    b.insert(b.end(), s.begin() + (whole ? 0 : 2), s.end());
    return b;
  };
  Decoded reference(Tag(21, plain));
  ASSERT_TRUE(reference.ok);
  for (bool whole : {true, false}) {
    SCOPED_TRACE(whole ? "header before the whole stream" : "header replacing the start marker");
    Decoded j2(Tag(21, broken(plain, whole)));
    ASSERT_TRUE(j2.ok);
    for (int y = 0; y < 16; y += 5)
      for (int x = 0; x < 16; x += 3)
        EXPECT_EQ(j2.word(x, y), reference.word(x, y)) << x << "," << y;

    std::vector<uint8_t> body;
    swfb::Bytes image = broken(plain, whole);
    for (int i = 0; i < 4; ++i) body.push_back(static_cast<uint8_t>(image.size() >> (8 * i)));
    body.insert(body.end(), image.begin(), image.end());
    swfb::Bytes alpha = swfb::zlibCompress(swfb::Bytes(16 * 16, 255));
    body.insert(body.end(), alpha.begin(), alpha.end());
    Decoded j3(Tag(35, body));
    ASSERT_TRUE(j3.ok);
    EXPECT_EQ(j3.word(2, 2), reference.word(2, 2));

    swfb::Bytes tablesBytes = broken(pair.tables, whole);
    JPEGPlayState* tables = MakeJpegTables(tablesBytes.data(), tablesBytes.size());
    ASSERT_NE(tables, nullptr);
    Decoded plainImage(Tag(6, pair.image), tables);
    Decoded brokenImage(Tag(6, broken(pair.image, whole)), tables);
    ASSERT_TRUE(plainImage.ok);
    ASSERT_TRUE(brokenImage.ok);
    EXPECT_EQ(brokenImage.word(3, 3), plainImage.word(3, 3));
    EXPECT_EQ(brokenImage.word(12, 9), plainImage.word(12, 9));
    EXPECT_NEAR(static_cast<int>(brokenImage.word(3, 3) & 0xFF), 0xF0, 6);  // not the fallback
    FreeJpegTables(tables);
  }
}

TEST(Bitmap, BadDataAndLimits) {
  Decoded junk(Tag(21, {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x05, 1, 2, 3}));
  EXPECT_FALSE(junk.ok);
  EXPECT_EQ(junk.bm.bits, nullptr);
  Decoded huge(Tag(36, Lossless(5, 9000, 1, {0, 0, 0, 0})));
  EXPECT_FALSE(huge.ok);
  Decoded area(Tag(36, Lossless(5, 8000, 8000, {0, 0, 0, 0})));
  EXPECT_FALSE(area.ok);
  // A truncated pixel stream leaves the rest transparent, never old memory.
  Decoded cut(Tag(36, Lossless(5, 4, 4, {0xFF, 1, 2, 3})));
  ASSERT_TRUE(cut.ok);
  EXPECT_EQ(cut.word(0, 0), 0xFF010203u);
  EXPECT_EQ(cut.word(3, 3), 0u);
  Decoded tiny(std::vector<uint8_t>{0x3F});
  EXPECT_FALSE(tiny.ok);
}

TEST(Bitmap, SamplingAtTheEdges) {
  Decoded d(Tag(36, Lossless(5, 2, 1, {0xFF, 255, 0, 0, 0xFF, 0, 0, 255})));
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(RGBIToWord(SamplePixel(&d.bm, 0, 0)), 0xFFFF0000u);
  EXPECT_EQ(RGBIToWord(SamplePixel(&d.bm, 0x8000, 0)), 0xFF7F007Fu);   // halfway
  EXPECT_EQ(RGBIToWord(SamplePixel(&d.bm, 5 << 16, 0)), 0xFF0000FFu);  // beyond the right edge
  EXPECT_EQ(RGBIToWord(SamplePixel(&d.bm, -3 << 16, 0)), 0xFFFF0000u);
}
