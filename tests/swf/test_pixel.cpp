// Every destination format and the two dispatch tables.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "swf/Bitmap.h"
#include "swf/Fills.h"
#include "swf/PixelFormats.h"
#include "swf/SwfTables.h"

using namespace swf;

namespace {

// A 4-entry palette (black, white, red, blue) with its cube.
SColorTable MakePalette() {
  SColorTable t{};
  t.palette[0] = 0xFF000000u;
  t.palette[1] = 0xFFFFFFFFu;
  t.palette[2] = 0xFFFF0000u;
  t.palette[3] = 0xFF0000FFu;
  // BuildInverseCube runs after the four entries are set, and 4 tells it how many of them to use.
  // The 8-bit and palettiser tests below rely on this table, where index 2 is red and index 3 is
  // blue.
  BuildInverseCube(&t, 4);
  return t;
}

// Holds a two-row buffer in one destination format with a raster attached over it. The raster
// writes into bytes and is given the address of table, so a Target must stay alive while its
// raster is in use.
struct Target {
  std::vector<uint8_t> bytes;
  CRaster raster;
  SColorTable table = MakePalette();
  int width;
  Target(int format, int w, int dither = 0) : width(w) {
    // Bits per pixel, indexed by format number: formats 4 and 5 use 16 bits and formats 7 and 8
    // use 32. The format must be below 9.
    static const int bits[9] = {1, 2, 4, 8, 16, 16, 24, 32, 32};
    // Each row is rounded up to whole 32-bit words. For example, 1-bit at width 9 gives (9 + 31) /
    // 32 * 4 = 4 bytes, and 24-bit at width 9 gives (216 + 31) / 32 * 4 = 28 bytes.
    int rowBytes = ((w * bits[format] + 31) / 32) * 4;
    bytes.assign(static_cast<size_t>(rowBytes) * 2, 0);
    raster.ditherMode = dither;
    PixelTarget t{bytes.data(), rowBytes, w, 2, format, false, &table};
    // Attaches over the whole two-row area with antialiasing off. SelectRow(0) below then makes
    // every span land at the start of bytes, which the tests index from 0.
    raster.Attach(t, SRECT{0, w, 0, 2}, false);
    raster.SelectRow(0);
  }
};

}  // namespace

TEST(PixelFormats, TablesHaveEveryEntry) {
  for (int f = 0; f < kDestFormatCount; ++f) {
    EXPECT_NE(SolidSpanFor(f), nullptr) << f;
    EXPECT_NE(ReadBehindFor(f), nullptr) << f;
    EXPECT_NE(WriteSpanFor(f), nullptr) << f;
  }
  // Both 16-bit formats share one solid filler, and both 32-bit formats share their solid filler
  // and their reader.
  EXPECT_EQ(SolidSpanFor(4), SolidSpanFor(5));
  EXPECT_EQ(SolidSpanFor(7), SolidSpanFor(8));
  EXPECT_EQ(ReadBehindFor(7), ReadBehindFor(8));
  EXPECT_NE(WriteSpanFor(7), WriteSpanFor(8));  // two functions that do the same
  for (int g = 0; g < 3; ++g)
    for (int b = 0; b < 6; ++b) EXPECT_NE(BitmapReaderFor(g, b), nullptr);
  // Direct copies exist only for destinations 3, 4, 5 and 7 from bitmap kinds 3 to 5. Every other
  // pairing checked here returns null.
  for (int d : {3, 4, 5, 7})
    for (int b = 3; b < 6; ++b) EXPECT_NE(DirectCopyFor(d, b), nullptr) << d << "," << b;
  for (int d : {0, 1, 2, 6, 8}) EXPECT_EQ(DirectCopyFor(d, 5), nullptr) << d;
  EXPECT_EQ(DirectCopyFor(7, 0), nullptr);
  EXPECT_EQ(RuleFor(kRuleEvenOdd), &RuleEvenOdd);
  EXPECT_EQ(RuleFor(kRuleNonZero), &RuleNonZero);
  EXPECT_EQ(PixelColorFor(kColorGradient), &GradientPixelColor);
  for (int m = 0; m < 3; ++m) EXPECT_NE(PalettiserFor(m), nullptr);
}

TEST(PixelFormats, WriteThenReadBack) {
  // Opaque colours exactly representable in each format come back unchanged.
  struct Case {
    int format;
    RGBI colour;
  };
  const Case cases[] = {
      {kDest1Bit, MakeRGBI(255, 255, 255, 255)}, {kDest2Bit, MakeRGBI(255, 0, 0, 255)},
      {kDest4Bit, MakeRGBI(0, 0, 255, 255)},     {kDest8Bit, MakeRGBI(255, 0, 0, 255)},
      {kDest555, MakeRGBI(255, 0, 255, 255)},    {kDest565, MakeRGBI(255, 255, 0, 255)},
      {kDest24, MakeRGBI(12, 34, 56, 255)},      {kDest32, MakeRGBI(12, 34, 56, 78)},
      {kDest32b, MakeRGBI(1, 2, 3, 4)},
  };
  for (const Case& c : cases) {
    // A width of 9 makes the packed formats run past a whole byte: 9 bits for 1-bit, and 4.5 bytes
    // for 4-bit.
    Target t(c.format, 9);
    RGBI px[9];
    for (RGBI& p : px) p = c.colour;
    // Writes through the span writer that Attach installed, then reads back through the table's
    // reader for the same format.
    t.raster.writeSpan(&t.raster, 0, 9, px);
    RGBI back[9];
    ReadBehindFor(c.format)(&t.raster, 0, 9, back);
    for (int i = 0; i < 9; ++i) {
      // Compares packed words, so alpha must survive as well. That includes 78 for kDest32 and 4
      // for kDest32b.
      EXPECT_EQ(RGBIToWord(back[i]), RGBIToWord(c.colour))
          << "format " << c.format << " pixel " << i;
    }
  }
}

TEST(PixelFormats, ThirtyTwoBitRoundTripKeepsWords) {
  Target t(kDest32, 4);
  const uint32_t words[4] = {0x80402010u, 0xFFFFFFFFu, 0, 0x01000000u};
  // The words are copied in native byte order, including one that is all zero and one holding only
  // 0x01 in its top byte.
  std::memcpy(t.bytes.data(), words, sizeof(words));
  RGBI px[4];
  t.raster.readBehind = ReadBehindFor(kDest32);
  t.raster.readBehind(&t.raster, 0, 4, px);
  t.raster.writeSpan(&t.raster, 0, 4, px);
  // A read followed by a write must leave every byte as it was, whatever the alpha.
  EXPECT_EQ(std::memcmp(t.bytes.data(), words, sizeof(words)), 0);
}

TEST(PixelFormats, PackedBitPositions) {
  Target t(kDest1Bit, 8);
  RGBI px[8];
  for (int i = 0; i < 8; ++i)
    px[i] = (i == 0 || i == 7) ? MakeRGBI(255, 255, 255, 255) : MakeRGBI(0, 0, 0, 255);
  t.raster.writeSpan(&t.raster, 0, 8, px);
  EXPECT_EQ(t.bytes[0], 0x81);  // leftmost pixel in the most significant bit
  Target n(kDest4Bit, 2);
  RGBI two[2] = {MakeRGBI(0, 0, 255, 255), MakeRGBI(255, 0, 0, 255)};
  // Blue is palette index 3 and red is index 2, so the two nibbles give 0x32.
  n.raster.writeSpan(&n.raster, 0, 2, two);
  EXPECT_EQ(n.bytes[0], 0x32);  // high nibble first
}

TEST(PixelFormats, SixteenBitDitherAndShift) {
  Target plain(kDest565, 1);
  RGBI c = MakeRGBI(255, 255, 255, 255);
  plain.raster.writeSpan(&plain.raster, 0, 1, &c);
  EXPECT_EQ(reinterpret_cast<uint16_t*>(plain.bytes.data())[0], 0xFFFF);
  // The 555 format with dither mode 1, over a uniform dark grey of value 4 that sits just below
  // one 5-bit step.
  Target dith(kDest555, 4, 1);
  RGBI g[4];
  for (RGBI& p : g) p = MakeRGBI(4, 4, 4, 255);
  dith.raster.writeSpan(&dith.raster, 0, 4, g);
  // out views the first row as 16-bit pixels. 0x0421 is a 1 in each 5-bit field, at bits 10, 5 and
  // 0.
  const uint16_t* out = reinterpret_cast<uint16_t*>(dith.bytes.data());
  // Row 0 of the 4 x 4 matrix is 7 0 5 1: (4 + d) >> 3 is 1 only where d >= 4.
  EXPECT_EQ(out[0], 0x0421);
  EXPECT_EQ(out[1], 0);
  EXPECT_EQ(out[2], 0x0421);
  EXPECT_EQ(out[3], 0);
}

TEST(PixelFormats, PalettisersPickNearEntries) {
  for (int mode = 0; mode < 3; ++mode) {
    Target t(kDest8Bit, 4, mode);
    // Mode 2 reads and writes these two error rows. They live on the stack, so they are attached
    // only for that mode and detached at the end of each pass.
    int16_t rows[2][3 * 6] = {};
    if (mode == 2) {
      t.raster.errorRows[0] = rows[0];
      t.raster.errorRows[1] = rows[1];
    }
    RGBI px[4] = {MakeRGBI(250, 5, 5, 255), MakeRGBI(0, 0, 0, 255), MakeRGBI(255, 255, 255, 255),
                  MakeRGBI(0, 0, 240, 255)};
    uint8_t idx[4];
    PalettiserFor(mode)(&t.raster, 0, 4, px, idx);
    // Near-red (250, 5, 5) maps to red (2), black to 0, white to 1, and near-blue (0, 0, 240) to
    // blue (3) in every mode.
    EXPECT_EQ(idx[0], 2) << mode;
    EXPECT_EQ(idx[1], 0) << mode;
    EXPECT_EQ(idx[2], 1) << mode;
    EXPECT_EQ(idx[3], 3) << mode;
    // Clears the raster's pointers before rows goes out of scope.
    t.raster.errorRows[0] = t.raster.errorRows[1] = nullptr;
  }
}

TEST(PixelFormats, SolidPatternsOnPaletteTargets) {
  Target t(kDest8Bit, 8, 1);
  RColor grey;
  grey.Init(&t.raster);
  grey.SetSolid(SRGB{128, 128, 128, 255});
  BuildSolidPattern(&grey);
  int black = 0, white = 0;
  for (auto& row : grey.pattern)
    for (uint32_t e : row) (e == 0 ? black : white) += 1;
  EXPECT_GT(black, 4);  // mid grey alternates the two nearest entries
  EXPECT_GT(white, 4);
  RColor red;
  red.Init(&t.raster);
  red.SetSolid(SRGB{255, 0, 0, 255});
  BuildSolidPattern(&red);
  for (auto& row : red.pattern)
    for (uint32_t e : row) EXPECT_EQ(e, 2u);  // an exact entry is not dithered
}

TEST(PixelFormats, DirectCopiesMatchTheNearestReader) {
  // An opaque palette bitmap copied straight into 32 bits gives what the general path gives.
  uint32_t pal[3] = {0xFF102030u, 0xFFA0B0C0u, 0xFF00FF00u};
  BitmapImage bm;
  bm.Clear();
  ASSERT_TRUE(bm.Create(3, 5, 1, pal, 3));
  // Stores the indices 0, 1, 2, 0, 1, so every palette entry is used and two of them repeat.
  for (int x = 0; x < 5; ++x) bm.bits[x] = static_cast<uint8_t>(x % 3);
  Target t(kDest32, 5);
  RColor f;
  f.Init(&t.raster);
  f.bitmap.bits = bm.bits;
  f.bitmap.rowBytes = bm.rowBytes;
  f.bitmap.palette = bm.Palette();
  f.bitmap.width = 5;
  f.bitmap.height = 1;
  // A du of 65536 with a dv of 0 maps one source pixel to each destination pixel along a single
  // row. The 16-bit case below relies on this, because pixel 1 must come from source pixel 1.
  f.bitmap.du = 65536;
  f.bitmap.dv = 0;
  DirectCopyFor(kDest32, kBitmap8)(&f, 0, 0, 5, 0);
  RGBI general[5];
  BitmapReaderFor(kReaderNearest, kBitmap8)(&f, 0, 0, 5, general);
  const uint32_t* out = reinterpret_cast<const uint32_t*>(t.bytes.data());
  // The direct copy writes straight into the frame buffer. The general reader fills RGBI values,
  // so these are packed before comparing.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(out[i], RGBIToWord(general[i])) << i;
  bm.Destroy();

  // 0x7FFF has all three 5-bit channels at maximum, and 0x0000 is black.
  uint16_t p555[2] = {0x7FFF, 0x0000};
  BitmapImage b16;
  b16.Clear();
  ASSERT_TRUE(b16.Create(4, 2, 1, nullptr, 0));
  std::memcpy(b16.bits, p555, 4);
  Target t2(kDest32, 2);
  RColor g;
  g.Init(&t2.raster);
  g.bitmap.bits = b16.bits;
  g.bitmap.rowBytes = b16.rowBytes;
  g.bitmap.width = 2;
  g.bitmap.height = 1;
  g.bitmap.du = 65536;
  DirectCopyFor(kDest32, kBitmap16)(&g, 0, 0, 2, 0);
  const uint32_t* o2 = reinterpret_cast<const uint32_t*>(t2.bytes.data());
  // Full channels widen to 0xFF, and alpha comes out as 0xFF for both pixels.
  EXPECT_EQ(o2[0], 0xFFFFFFFFu);
  EXPECT_EQ(o2[1], 0xFF000000u);
  Target t3(kDest565, 1);
  // The same fill is reused by pointing it at a 565 raster. A full 555 white must still give
  // 0xFFFF.
  g.raster = &t3.raster;
  DirectCopyFor(kDest565, kBitmap16)(&g, 0, 0, 1, 0);
  EXPECT_EQ(reinterpret_cast<uint16_t*>(t3.bytes.data())[0], 0xFFFF);
  b16.Destroy();
}
