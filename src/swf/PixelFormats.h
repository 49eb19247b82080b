#pragma once

#include <cstdint>

#include "swf/Raster.h"

// Everything that depends on the destination's or the source bitmap's pixel format, reached
// through two dispatch tables so that no inner loop switches on a format.
namespace swf {

// Destination formats (PixelTarget::format).
enum DestFormat : int32_t {
  kDest1Bit = 0,
  kDest2Bit = 1,
  kDest4Bit = 2,
  kDest8Bit = 3,
  kDest555 = 4,
  kDest565 = 5,
  kDest24 = 6,
  kDest32 = 7,
  kDest32b = 8,
  kDestFormatCount = 9,
};

// Bitmap formats (BitmapImage::format).
enum BitmapFormat : int32_t { kBitmap8 = 3, kBitmap16 = 4, kBitmap32 = 5 };

// The palette of a palette destination and its inverse colour cube.
struct SColorTable {
  uint32_t palette[256];  // 0xAARRGGBB
  uint8_t cube[4096];     // (R >> 4) << 8 | (G & 0xF0) | (B >> 4) -> nearest index
  int32_t count;
};

// Fills the cube with the nearest of the first count palette entries.
void BuildInverseCube(SColorTable* t, int32_t count);
inline uint8_t CubeIndex(const SColorTable* t, uint32_t r, uint32_t g, uint32_t b) {
  return t->cube[((r >> 4) << 8) | (g & 0xF0) | (b >> 4)];
}

using GenericFn = void (*)();
struct DispatchEntry {
  GenericFn fn;
  const DispatchEntry* row;  // table B entries 0..8: the row of direct copies, or null
};

// Table A: solid spans by destination format (0..8), bitmap readers by bitmap format 0..5 in
// three groups: bilinear transparent (9..14), bilinear opaque (15..20), nearest (21..26).
extern const DispatchEntry kDispatchA[27];
// Table B: direct-copy rows by destination (0..8), rule handlers (9..11), pixel colour by fill
// kind (12..14), read behind (15..23), write span (24..32), palettisers by dither mode (33..35),
// direct copies into formats 3, 4, 5 and 7 by bitmap format (36..59).
extern const DispatchEntry kDispatchB[60];

enum ReaderGroup { kReaderBilinearTransparent = 0, kReaderBilinearOpaque = 1, kReaderNearest = 2 };

SpanFn SolidSpanFor(int32_t destFormat);
BitmapReaderFn BitmapReaderFor(int group, int32_t bitmapFormat);
DirectCopyFn DirectCopyFor(int32_t destFormat, int32_t bitmapFormat);
RuleFn RuleFor(int rule);
PixelColorFn PixelColorFor(int kind);
ReadBehindFn ReadBehindFor(int32_t destFormat);
WriteSpanFn WriteSpanFor(int32_t destFormat);
PalettiseFn PalettiserFor(int ditherMode);

// A read-behind that yields transparent black.
void ReadBehindNothing(CRaster* r, int32_t x, int32_t n, RGBI* out);

// Fills a solid colour's 4 x 4 destination pattern for the raster's target format.
void BuildSolidPattern(RColor* fill);

// 16-bit bitmap pixel (R 10..14, G 5..9, B 0..4) to 0xFFRRGGBB.
uint32_t Expand555(uint32_t p);

}  // namespace swf
