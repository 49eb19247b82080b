/*
 * Converts pixels between the engine's RGBI values and each destination format, and samples source
 * bitmaps. Spans are read behind into RGBI, blended elsewhere and written back, and palette
 * destinations pass through a palettiser chosen by dither mode. Solid fills repeat a 4 by 4
 * pattern that BuildSolidPattern fills ahead of time. Every routine is stored with its type erased
 * in two index-ordered tables, and the accessors cast it back by slot, so a slot and its accessor
 * must agree. Ordered dithering and palette copies index the 4096-entry cube directly, so
 * BuildInverseCube must fill it before they run.
 */
#include "swf/PixelFormats.h"

#include <cstring>

#include "swf/Bitmap.h"
#include "swf/Fills.h"
#include "swf/SwfTables.h"

namespace swf {

namespace {

inline uint32_t Min(uint32_t a, uint32_t b) { return a < b ? a : b; }

// ---------------------------------------------------------------- read behind

RGBI PaletteWord(const CRaster* r, uint32_t index) {
  // The index is masked to 0..255. Without a colour table the result is RGBI{0, 0}, which is all
  // zero.
  return r->colourTable ? WordToRGBI(r->colourTable->palette[index & 0xFF]) : RGBI{0, 0};
}

// Pixels are packed with the leftmost one in the high bits. With Bits = 2, px = 5 lies in byte 1
// at shift 8 - 2 * 2 = 4, which is bits 5..4.
template <int Bits>
void ReadBehindPacked(CRaster* r, int32_t x, int32_t n, RGBI* out) {
  constexpr int perByte = 8 / Bits;
  constexpr uint32_t mask = (1u << Bits) - 1;
  for (int32_t i = 0; i < n; ++i) {
    int32_t px = x + i;
    uint8_t byte = r->rowAddr[px / perByte];
    int shift = 8 - Bits * (px % perByte + 1);
    out[i] = PaletteWord(r, (byte >> shift) & mask);
  }
}

void ReadBehind8(CRaster* r, int32_t x, int32_t n, RGBI* out) {
  for (int32_t i = 0; i < n; ++i) out[i] = PaletteWord(r, r->rowAddr[x + i]);
}

void ReadBehind555(CRaster* r, int32_t x, int32_t n, RGBI* out) {
  const uint16_t* p = reinterpret_cast<const uint16_t*>(r->rowAddr) + x;
  for (int32_t i = 0; i < n; ++i) out[i] = WordToRGBI(Expand555(p[i]));
}

void ReadBehind565(CRaster* r, int32_t x, int32_t n, RGBI* out) {
  const uint16_t* p = reinterpret_cast<const uint16_t*>(r->rowAddr) + x;
  for (int32_t i = 0; i < n; ++i) {
    uint32_t v = p[i];
    uint32_t g6 = (v >> 5) & 0x3F;
    // A 6-bit green expands as (g << 2) | 3, so 63 gives 255 and 1 gives 7, but 0 stays 0. Red and
    // blue go through kExpand5, and alpha is always opaque.
    out[i] = MakeRGBI(kExpand5[v >> 11], g6 ? ((g6 << 2) | 3) : 0, kExpand5[v & 0x1F], 255);
  }
}

void ReadBehind24(CRaster* r, int32_t x, int32_t n, RGBI* out) {
  const uint8_t* p = r->rowAddr + 3 * x;
  // In memory the order is blue, green, red, the same order Write24 uses.
  for (int32_t i = 0; i < n; ++i, p += 3) out[i] = MakeRGBI(p[2], p[1], p[0], 255);
}

void ReadBehind32(CRaster* r, int32_t x, int32_t n, RGBI* out) {
  const uint32_t* p = reinterpret_cast<const uint32_t*>(r->rowAddr) + x;
  for (int32_t i = 0; i < n; ++i) out[i] = WordToRGBI(p[i]);
}

// ---------------------------------------------------------------- palettisers

void PalettiseNone(CRaster* r, int32_t, int32_t n, const RGBI* pix, uint8_t* out) {
  for (int32_t i = 0; i < n; ++i)
    out[i] = CubeIndex(r->colourTable, RGBIRed(pix[i]), RGBIGreen(pix[i]), RGBIBlue(pix[i]));
}

// The threshold's row comes from the raster row and its column from x, so the pattern stays fixed
// to the screen. Each channel keeps four bits after the threshold is added: a red of 250 plus a
// threshold of 12 gives 262 >> 4 = 16, which is capped at 15. The three nibbles then form the
// 12-bit cube key.
void PalettiseOrdered(CRaster* r, int32_t x, int32_t n, const RGBI* pix, uint8_t* out) {
  const uint8_t* row = kDither8x8[r->rowIndex & 7];
  for (int32_t i = 0; i < n; ++i) {
    uint32_t d = row[(x + i) & 7];
    uint32_t rr = Min(15, (RGBIRed(pix[i]) + d) >> 4);
    uint32_t gg = Min(15, (RGBIGreen(pix[i]) + d) >> 4);
    uint32_t bb = Min(15, (RGBIBlue(pix[i]) + d) >> 4);
    out[i] = r->colourTable->cube[(rr << 8) | (gg << 4) | bb];
  }
}

// Error diffusion: 7/16 of a channel's error to the next pixel, 5/16 below, 3/16 below-left and
// 1/16 below-right (Floyd-Steinberg); errors are kept per channel in two rows of int16.
void PalettiseDiffuse(CRaster* r, int32_t x, int32_t n, const RGBI* pix, uint8_t* out) {
  // Without error rows the palettiser falls back to ordered dithering.
  if (!r->errorRows[0]) {
    PalettiseOrdered(r, x, n, pix, out);
    return;
  }
  int16_t* cur = r->errorRows[0];
  int16_t* nxt = r->errorRows[1];
  for (int32_t i = 0; i < n; ++i) {
    // Each cell holds three int16 values. The guard cells keep px - 1 and px + 1 inside the rows
    // at the first and last pixel.
    int32_t px = x + i + 1;  // rows have one guard cell at each end
    int32_t want[3] = {static_cast<int32_t>(RGBIRed(pix[i])),
                       static_cast<int32_t>(RGBIGreen(pix[i])),
                       static_cast<int32_t>(RGBIBlue(pix[i]))};
    int32_t c[3];
    for (int k = 0; k < 3; ++k) {
      // Error carried from earlier pixels is added first, and the sum is clamped to 0..255 before
      // the lookup.
      int32_t v = want[k] + cur[px * 3 + k];
      c[k] = v < 0 ? 0 : (v > 255 ? 255 : v);
    }
    uint8_t idx = CubeIndex(r->colourTable, c[0], c[1], c[2]);
    out[i] = idx;
    uint32_t p = r->colourTable->palette[idx];
    int32_t got[3] = {static_cast<int32_t>((p >> 16) & 0xFF), static_cast<int32_t>((p >> 8) & 0xFF),
                      static_cast<int32_t>(p & 0xFF)};
    for (int k = 0; k < 3; ++k) {
      // The error is measured from the clamped value, not the wanted one. Integer division
      // truncates toward zero, so an error of -5 sends -35 / 16 = -2 to the next pixel and 5 * -5
      // / 16 = -1 below it.
      int32_t err = c[k] - got[k];
      cur[(px + 1) * 3 + k] = static_cast<int16_t>(cur[(px + 1) * 3 + k] + err * 7 / 16);
      nxt[(px - 1) * 3 + k] = static_cast<int16_t>(nxt[(px - 1) * 3 + k] + err * 3 / 16);
      nxt[px * 3 + k] = static_cast<int16_t>(nxt[px * 3 + k] + err * 5 / 16);
      nxt[(px + 1) * 3 + k] = static_cast<int16_t>(nxt[(px + 1) * 3 + k] + err / 16);
    }
  }
}

// ---------------------------------------------------------------- write span

template <int Bits>
void WritePacked(CRaster* r, int32_t x, int32_t n, const RGBI* pix) {
  constexpr int perByte = 8 / Bits;
  constexpr uint32_t mask = (1u << Bits) - 1;
  uint8_t idx[256];
  while (n > 0) {
    // Chunks are limited to the 256-byte idx buffer. x moves with each chunk so the palettiser
    // sees true positions for its dither.
    int32_t k = n > 256 ? 256 : n;
    r->palettiser(r, x, k, pix, idx);
    for (int32_t i = 0; i < k; ++i) {
      int32_t px = x + i;
      uint8_t* byte = &r->rowAddr[px / perByte];
      int shift = 8 - Bits * (px % perByte + 1);
      *byte = static_cast<uint8_t>((*byte & ~(mask << shift)) | ((idx[i] & mask) << shift));
    }
    x += k;
    pix += k;
    n -= k;
  }
}

void Write8(CRaster* r, int32_t x, int32_t n, const RGBI* pix) {
  while (n > 0) {
    int32_t k = n > 256 ? 256 : n;
    // The palettiser writes its indices straight into the row, so no staging buffer is needed.
    r->palettiser(r, x, k, pix, r->rowAddr + x);
    x += k;
    pix += k;
    n -= k;
  }
}

void Write555(CRaster* r, int32_t x, int32_t n, const RGBI* pix) {
  uint16_t* p = reinterpret_cast<uint16_t*>(r->rowAddr) + x;
  // Mode 0 simply truncates each channel to 5 bits. Other modes add a 4 by 4 ordered threshold and
  // cap the result at 31.
  if (r->ditherMode == 0) {
    for (int32_t i = 0; i < n; ++i)
      p[i] = static_cast<uint16_t>(((RGBIRed(pix[i]) >> 3) << 10) |
                                   ((RGBIGreen(pix[i]) >> 3) << 5) | (RGBIBlue(pix[i]) >> 3));
    return;
  }
  const uint8_t* drow = kDither4x4[r->rowIndex & 3];
  for (int32_t i = 0; i < n; ++i) {
    uint32_t d = drow[(x + i) & 3];
    uint32_t rr = Min(31, (RGBIRed(pix[i]) + d) >> 3);
    uint32_t gg = Min(31, (RGBIGreen(pix[i]) + d) >> 3);
    uint32_t bb = Min(31, (RGBIBlue(pix[i]) + d) >> 3);
    p[i] = static_cast<uint16_t>((rr << 10) | (gg << 5) | bb);
  }
}

void Write565(CRaster* r, int32_t x, int32_t n, const RGBI* pix) {
  uint16_t* p = reinterpret_cast<uint16_t*>(r->rowAddr) + x;
  if (r->ditherMode == 0) {
    for (int32_t i = 0; i < n; ++i)
      p[i] = static_cast<uint16_t>(((RGBIRed(pix[i]) >> 3) << 11) |
                                   ((RGBIGreen(pix[i]) >> 2) << 5) | (RGBIBlue(pix[i]) >> 3));
    return;
  }
  const uint8_t* drow = kDither4x4[r->rowIndex & 3];
  for (int32_t i = 0; i < n; ++i) {
    uint32_t d = drow[(x + i) & 3];
    // Green gets half the threshold because it keeps one more bit than red and blue.
    uint32_t rv = RGBIRed(pix[i]) + d, gv = RGBIGreen(pix[i]) + d / 2, bv = RGBIBlue(pix[i]) + d;
    // Sums past 254 saturate. Red 250 plus threshold 8 is 258, which would shift to 32, so it is
    // set to 31.
    uint32_t rr = rv > 254 ? 31 : rv >> 3;
    uint32_t gg = gv > 254 ? 63 : gv >> 2;
    uint32_t bb = bv >= 255 ? 31 : bv >> 3;
    p[i] = static_cast<uint16_t>((rr << 11) | (gg << 5) | bb);
  }
}

void Write24(CRaster* r, int32_t x, int32_t n, const RGBI* pix) {
  uint8_t* p = r->rowAddr + 3 * x;
  for (int32_t i = 0; i < n; ++i, p += 3) {
    p[0] = static_cast<uint8_t>(RGBIBlue(pix[i]));
    p[1] = static_cast<uint8_t>(RGBIGreen(pix[i]));
    p[2] = static_cast<uint8_t>(RGBIRed(pix[i]));
  }
}

void Write32(CRaster* r, int32_t x, int32_t n, const RGBI* pix) {
  uint32_t* p = reinterpret_cast<uint32_t*>(r->rowAddr) + x;
  for (int32_t i = 0; i < n; ++i)
    p[i] = (pix[i].bg & 0xFFu) | ((pix[i].bg >> 8) & 0xFF00u) | ((pix[i].ra << 16) & 0xFF0000u) |
           ((pix[i].ra << 8) & 0xFF000000u);
}

// The second 32-bit member is a function of its own, identical to the first.
void Write32b(CRaster* r, int32_t x, int32_t n, const RGBI* pix) {
  uint32_t* p = reinterpret_cast<uint32_t*>(r->rowAddr) + x;
  for (int32_t i = 0; i < n; ++i) p[i] = RGBIToWord(pix[i]);
}

// ---------------------------------------------------------------- solid spans

inline const uint32_t* PatternRow(const RColor* f) {
  const CRaster* r = f->raster;
  // Adding patternOrigin.y makes the 4 by 4 pattern stay anchored to the fill origin whatever row
  // the span is on.
  return f->pattern[(r->rowIndex + r->patternOrigin.y) & 3];
}

template <int Bits>
void SolidPacked(RColor* f, int32_t first, int32_t end) {
  CRaster* r = f->raster;
  constexpr int perByte = 8 / Bits;
  constexpr uint32_t mask = (1u << Bits) - 1;
  const uint32_t* pat = PatternRow(f);
  for (int32_t px = first; px < end; ++px) {
    uint8_t* byte = &r->rowAddr[px / perByte];
    int shift = 8 - Bits * (px % perByte + 1);
    // For packed and 8-bit destinations, pattern entries are palette indices; here they are masked
    // to the pixel width.
    uint32_t v = pat[(px + r->patternOrigin.x) & 3] & mask;
    *byte = static_cast<uint8_t>((*byte & ~(mask << shift)) | (v << shift));
  }
}

void Solid8(RColor* f, int32_t first, int32_t end) {
  CRaster* r = f->raster;
  const uint32_t* pat = PatternRow(f);
  for (int32_t px = first; px < end; ++px)
    r->rowAddr[px] = static_cast<uint8_t>(pat[(px + r->patternOrigin.x) & 3]);
}

void Solid16(RColor* f, int32_t first, int32_t end) {
  CRaster* r = f->raster;
  const uint32_t* pat = PatternRow(f);
  uint16_t* p = reinterpret_cast<uint16_t*>(r->rowAddr);
  for (int32_t px = first; px < end; ++px)
    p[px] = static_cast<uint16_t>(pat[(px + r->patternOrigin.x) & 3]);
}

void Solid24(RColor* f, int32_t first, int32_t end) {
  CRaster* r = f->raster;
  const uint32_t* pat = PatternRow(f);
  for (int32_t px = first; px < end; ++px) {
    uint32_t v = pat[(px + r->patternOrigin.x) & 3];
    uint8_t* p = r->rowAddr + 3 * px;
    p[0] = static_cast<uint8_t>(v);
    // The pattern word is 0x00RRGGBB, stored in memory as blue, green, red.
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
  }
}

void Solid32(RColor* f, int32_t first, int32_t end) {
  uint32_t* p = reinterpret_cast<uint32_t*>(f->raster->rowAddr);
  // A 32-bit destination reads only the first entry, since BuildSolidPattern gives every entry of
  // that format the same value.
  uint32_t v = PatternRow(f)[0];
  for (int32_t px = first; px < end; ++px) p[px] = v;
}

// ---------------------------------------------------------------- bitmap readers

inline uint32_t SourceWord(const RColor* f, int32_t format, int32_t x, int32_t y) {
  // The row offset is computed at pointer width. 8-bit sources go through their palette, 16-bit
  // ones are 5-5-5 expanded to opaque words, and any other format is read as 32-bit words.
  const uint8_t* row = f->bitmap.bits + static_cast<intptr_t>(y) * f->bitmap.rowBytes;
  switch (format) {
    case kBitmap8:
      return f->bitmap.palette[row[x]];
    case kBitmap16:
      return Expand555(reinterpret_cast<const uint16_t*>(row)[x]);
    default:
      return reinterpret_cast<const uint32_t*>(row)[x];
  }
}

void ReaderNone(const RColor*, int32_t, int32_t, int32_t n, RGBI* out) {
  for (int32_t i = 0; i < n; ++i) out[i] = RGBI{0, 0};
}

// u and v are 16.16 source coordinates that advance by du and dv for each destination pixel; their
// integer parts pick the texel. No wrapping or clamping happens here.
template <int32_t Format>
void ReaderNearest(const RColor* f, int32_t u, int32_t v, int32_t n, RGBI* out) {
  const int32_t du = f->bitmap.du, dv = f->bitmap.dv;
  for (int32_t i = 0; i < n; ++i, u += du, v += dv)
    out[i] = WordToRGBI(SourceWord(f, Format, u >> 16, v >> 16));
}

template <int32_t Format>
inline void Neighbours(const RColor* f, int32_t u, int32_t v, uint32_t w[4],
                       const uint8_t** weights) {
  int32_t x = u >> 16, y = v >> 16;
  // The right and lower neighbours wrap to column 0 and row 0 at the bitmap's edge.
  int32_t x1 = x + 1 >= f->bitmap.width ? 0 : x + 1;
  int32_t y1 = y + 1 >= f->bitmap.height ? 0 : y + 1;
  w[0] = SourceWord(f, Format, x, y);
  w[1] = SourceWord(f, Format, x1, y);
  w[2] = SourceWord(f, Format, x, y1);
  w[3] = SourceWord(f, Format, x1, y1);
  *weights = kBilinearWeights[((v >> 13) & 7) * 8 + ((u >> 13) & 7)];
}

template <int32_t Format>
void ReaderBilinearTransparent(const RColor* f, int32_t u, int32_t v, int32_t n, RGBI* out) {
  const int32_t du = f->bitmap.du, dv = f->bitmap.dv;
  for (int32_t i = 0; i < n; ++i, u += du, v += dv) {
    uint32_t w[4];
    const uint8_t* k;
    Neighbours<Format>(f, u, v, w, &k);
    uint32_t s0 = 0, s1 = 0;
    for (int j = 0; j < 4; ++j) {
      // Splitting each word into two 0x00FF00FF halves gives each channel 16 bits of room, so all
      // four channels are weighted with two multiplies per neighbour.
      s0 += k[j] * (w[j] & 0x00FF00FF);
      s1 += k[j] * ((w[j] >> 8) & 0x00FF00FF);
    }
    // s0 holds R and B lanes, s1 A and G lanes.
    s0 = (s0 >> 3) & 0x00FF00FF;
    s1 = (s1 >> 3) & 0x00FF00FF;
    out[i].bg = (s0 & 0xFF) | ((s1 & 0xFF) << 16);
    out[i].ra = (s0 >> 16) | ((s1 >> 16) << 16);
  }
}

template <int32_t Format>
void ReaderBilinearOpaque(const RColor* f, int32_t u, int32_t v, int32_t n, RGBI* out) {
  const int32_t du = f->bitmap.du, dv = f->bitmap.dv;
  for (int32_t i = 0; i < n; ++i, u += du, v += dv) {
    uint32_t w[4];
    const uint8_t* k;
    Neighbours<Format>(f, u, v, w, &k);
    uint32_t sum = 0;
    for (int j = 0; j < 4; ++j) {
      // Red goes to bit 21, green to bit 10, and blue, halved, to bit 0, so one multiply weights
      // all three at once. Each field comes out as channel * weight / 8: red at sum >> 24, green
      // at >> 13, and blue, already halved, at >> 2. Alpha is set to opaque.
      uint32_t packed =
          (((w[j] >> 16) & 0xFF) << 21) | (((w[j] >> 8) & 0xFF) << 10) | ((w[j] & 0xFF) >> 1);
      sum += k[j] * packed;
    }
    out[i] = MakeRGBI(sum >> 24, (sum >> 13) & 0xFF, (sum >> 2) & 0xFF, 255);
  }
}

// ---------------------------------------------------------------- direct copies

template <int32_t Format>
void CopyTo32(const RColor* f, int32_t u, int32_t v, int32_t n, int32_t x) {
  uint32_t* dst = reinterpret_cast<uint32_t*>(f->raster->rowAddr) + x;
  const int32_t du = f->bitmap.du, dv = f->bitmap.dv;
  // The outer test lets through a du within 256 of 1.0 on a row with no vertical step. Only an
  // exact 1.0 takes the memcpy; any other du falls through to the loop below.
  if (Format == kBitmap32 && dv == 0 && (du - 65536 < 256 && 65536 - du < 256)) {
    const uint32_t* src = reinterpret_cast<const uint32_t*>(
        f->bitmap.bits + static_cast<intptr_t>(v >> 16) * f->bitmap.rowBytes);
    if (du == 65536) {
      std::memcpy(dst, src + (u >> 16), static_cast<size_t>(n) * 4);
      return;
    }
  }
  for (int32_t i = 0; i < n; ++i, u += du, v += dv)
    dst[i] = SourceWord(f, Format, u >> 16, v >> 16);
}

template <int32_t Format>
void CopyTo555(const RColor* f, int32_t u, int32_t v, int32_t n, int32_t x) {
  uint16_t* dst = reinterpret_cast<uint16_t*>(f->raster->rowAddr) + x;
  const int32_t du = f->bitmap.du, dv = f->bitmap.dv;
  for (int32_t i = 0; i < n; ++i, u += du, v += dv) {
    int32_t sx = u >> 16, sy = v >> 16;
    if (Format == kBitmap16) {
      // A 5-5-5 source only needs bit 15 cleared. Other formats keep the top five bits of each
      // 8-bit channel.
      dst[i] = reinterpret_cast<const uint16_t*>(f->bitmap.bits + static_cast<intptr_t>(sy) *
                                                                      f->bitmap.rowBytes)[sx] &
               0x7FFF;
    } else {
      uint32_t w = SourceWord(f, Format, sx, sy);
      dst[i] = static_cast<uint16_t>((((w >> 19) & 0x1F) << 10) | (((w >> 11) & 0x1F) << 5) |
                                     ((w >> 3) & 0x1F));
    }
  }
}

template <int32_t Format>
void CopyTo565(const RColor* f, int32_t u, int32_t v, int32_t n, int32_t x) {
  uint16_t* dst = reinterpret_cast<uint16_t*>(f->raster->rowAddr) + x;
  const int32_t du = f->bitmap.du, dv = f->bitmap.dv;
  for (int32_t i = 0; i < n; ++i, u += du, v += dv) {
    int32_t sx = u >> 16, sy = v >> 16;
    if (Format == kBitmap16) {
      uint32_t p = reinterpret_cast<const uint16_t*>(f->bitmap.bits + static_cast<intptr_t>(sy) *
                                                                          f->bitmap.rowBytes)[sx];
      // Red and green move up one bit, and the old green low bit is copied into the new one. This
      // way 5-bit green 31 becomes 6-bit 63 and 0 stays 0.
      dst[i] = static_cast<uint16_t>(((p << 1) & 0xFFE0) | (p & 0x3F));
    } else {
      uint32_t w = SourceWord(f, Format, sx, sy);
      dst[i] = static_cast<uint16_t>((((w >> 19) & 0x1F) << 11) | (((w >> 10) & 0x3F) << 5) |
                                     ((w >> 3) & 0x1F));
    }
  }
}

template <int32_t Format>
void CopyTo8(const RColor* f, int32_t u, int32_t v, int32_t n, int32_t x) {
  CRaster* r = f->raster;
  uint8_t* dst = r->rowAddr + x;
  // Uses the same 8 by 8 ordered dither as PalettiseOrdered, but reads the cube directly for each
  // source texel.
  const uint8_t* drow = kDither8x8[r->rowIndex & 7];
  const int32_t du = f->bitmap.du, dv = f->bitmap.dv;
  for (int32_t i = 0; i < n; ++i, u += du, v += dv) {
    uint32_t w = SourceWord(f, Format, u >> 16, v >> 16);
    uint32_t d = drow[(x + i) & 7];
    uint32_t rr = Min(15, (((w >> 16) & 0xFF) + d) >> 4);
    uint32_t gg = Min(15, (((w >> 8) & 0xFF) + d) >> 4);
    uint32_t bb = Min(15, ((w & 0xFF) + d) >> 4);
    dst[i] = r->colourTable->cube[(rr << 8) | (gg << 4) | bb];
  }
}

template <typename F>
constexpr GenericFn G(F f) {
  // Erases the function type so that every routine fits one table. The accessors cast it back, and
  // calling it through any other type is undefined behaviour.
  return reinterpret_cast<GenericFn>(f);
}

}  // namespace

uint32_t Expand555(uint32_t p) {
  // Each 5-bit field widens through kExpand5; alpha is always 0xFF.
  return 0xFF000000u | (static_cast<uint32_t>(kExpand5[(p >> 10) & 0x1F]) << 16) |
         (static_cast<uint32_t>(kExpand5[(p >> 5) & 0x1F]) << 8) | kExpand5[p & 0x1F];
}

void ReadBehindNothing(CRaster*, int32_t, int32_t n, RGBI* out) {
  for (int32_t i = 0; i < n; ++i) out[i] = RGBI{0, 0};
}

// The first nine slots are solid-span routines indexed by destination format. Then come three
// groups of six slots indexed by bitmap format: bilinear transparent, bilinear opaque and nearest.
// Slots 0..2 of each group read zeros.
const DispatchEntry kDispatchA[27] = {
    {G(&SolidPacked<1>), nullptr},
    {G(&SolidPacked<2>), nullptr},
    {G(&SolidPacked<4>), nullptr},
    {G(&Solid8), nullptr},
    {G(&Solid16), nullptr},
    {G(&Solid16), nullptr},
    {G(&Solid24), nullptr},
    {G(&Solid32), nullptr},
    {G(&Solid32), nullptr},
    // bilinear, transparent fill
    {G(&ReaderNone), nullptr},
    {G(&ReaderNone), nullptr},
    {G(&ReaderNone), nullptr},
    {G(&ReaderBilinearTransparent<kBitmap8>), nullptr},
    {G(&ReaderBilinearTransparent<kBitmap16>), nullptr},
    {G(&ReaderBilinearTransparent<kBitmap32>), nullptr},
    // bilinear, opaque fill
    {G(&ReaderNone), nullptr},
    {G(&ReaderNone), nullptr},
    {G(&ReaderNone), nullptr},
    {G(&ReaderBilinearOpaque<kBitmap8>), nullptr},
    {G(&ReaderBilinearOpaque<kBitmap16>), nullptr},
    {G(&ReaderBilinearOpaque<kBitmap32>), nullptr},
    // nearest
    {G(&ReaderNone), nullptr},
    {G(&ReaderNone), nullptr},
    {G(&ReaderNone), nullptr},
    {G(&ReaderNearest<kBitmap8>), nullptr},
    {G(&ReaderNearest<kBitmap16>), nullptr},
    {G(&ReaderNearest<kBitmap32>), nullptr},
};

// Slots 0..8 are indexed by destination format and hold only a pointer to that format's six-slot
// copy group, at 36, 42, 48 or 54; the other formats have none. Next come rules at 9, pixel colour
// at 12, read behind at 15, write span at 24 and palettisers at 33. The accessors hard-code these
// offsets.
const DispatchEntry kDispatchB[60] = {
    {nullptr, nullptr},
    {nullptr, nullptr},
    {nullptr, nullptr},
    {nullptr, &kDispatchB[36]},
    {nullptr, &kDispatchB[42]},
    {nullptr, &kDispatchB[48]},
    {nullptr, nullptr},
    {nullptr, &kDispatchB[54]},
    {nullptr, nullptr},
    // rule handlers
    {G(&RuleTwoSided), nullptr},
    {G(&RuleEvenOdd), nullptr},
    {G(&RuleNonZero), nullptr},
    // colour of one pixel by kind
    {G(&SolidPixelColor), nullptr},
    {G(&BitmapPixelColor), nullptr},
    {G(&GradientPixelColor), nullptr},
    // read behind
    {G(&ReadBehindPacked<1>), nullptr},
    {G(&ReadBehindPacked<2>), nullptr},
    {G(&ReadBehindPacked<4>), nullptr},
    {G(&ReadBehind8), nullptr},
    {G(&ReadBehind555), nullptr},
    {G(&ReadBehind565), nullptr},
    {G(&ReadBehind24), nullptr},
    {G(&ReadBehind32), nullptr},
    {G(&ReadBehind32), nullptr},
    // write span
    {G(&WritePacked<1>), nullptr},
    {G(&WritePacked<2>), nullptr},
    {G(&WritePacked<4>), nullptr},
    {G(&Write8), nullptr},
    {G(&Write555), nullptr},
    {G(&Write565), nullptr},
    {G(&Write24), nullptr},
    {G(&Write32), nullptr},
    {G(&Write32b), nullptr},
    // palettisers by dither mode
    {G(&PalettiseNone), nullptr},
    {G(&PalettiseOrdered), nullptr},
    {G(&PalettiseDiffuse), nullptr},
    // into 8-bit palette
    {nullptr, nullptr},
    {nullptr, nullptr},
    {nullptr, nullptr},
    {G(&CopyTo8<kBitmap8>), nullptr},
    {G(&CopyTo8<kBitmap16>), nullptr},
    {G(&CopyTo8<kBitmap32>), nullptr},
    // into 5-5-5
    {nullptr, nullptr},
    {nullptr, nullptr},
    {nullptr, nullptr},
    {G(&CopyTo555<kBitmap8>), nullptr},
    {G(&CopyTo555<kBitmap16>), nullptr},
    {G(&CopyTo555<kBitmap32>), nullptr},
    // into 5-6-5
    {nullptr, nullptr},
    {nullptr, nullptr},
    {nullptr, nullptr},
    {G(&CopyTo565<kBitmap8>), nullptr},
    {G(&CopyTo565<kBitmap16>), nullptr},
    {G(&CopyTo565<kBitmap32>), nullptr},
    // into 32-bit
    {nullptr, nullptr},
    {nullptr, nullptr},
    {nullptr, nullptr},
    {G(&CopyTo32<kBitmap8>), nullptr},
    {G(&CopyTo32<kBitmap16>), nullptr},
    {G(&CopyTo32<kBitmap32>), nullptr},
};

SpanFn SolidSpanFor(int32_t dest) {
  if (dest < 0 || dest >= kDestFormatCount) return nullptr;
  return reinterpret_cast<SpanFn>(kDispatchA[dest].fn);
}

BitmapReaderFn BitmapReaderFor(int group, int32_t bitmapFormat) {
  if (group < 0 || group > 2 || bitmapFormat < 0 || bitmapFormat > 5) return nullptr;
  return reinterpret_cast<BitmapReaderFn>(kDispatchA[9 + 6 * group + bitmapFormat].fn);
}

DirectCopyFn DirectCopyFor(int32_t dest, int32_t bitmapFormat) {
  if (dest < 0 || dest >= kDestFormatCount || bitmapFormat < 0 || bitmapFormat > 5) return nullptr;
  const DispatchEntry* row = kDispatchB[dest].row;
  // This returns null for a format without a copy group and for bitmap formats 0..2, whose slots
  // are empty.
  return row ? reinterpret_cast<DirectCopyFn>(row[bitmapFormat].fn) : nullptr;
}

// (rule & 3) % 3 sends 0, 1 and 2 to themselves and 3 to 0, so every input picks one of the three
// handlers without a range check.
RuleFn RuleFor(int rule) { return reinterpret_cast<RuleFn>(kDispatchB[9 + (rule & 3) % 3].fn); }

PixelColorFn PixelColorFor(int kind) {
  if (kind < 0 || kind > 2) return nullptr;
  return reinterpret_cast<PixelColorFn>(kDispatchB[12 + kind].fn);
}

ReadBehindFn ReadBehindFor(int32_t dest) {
  if (dest < 0 || dest >= kDestFormatCount) return nullptr;
  return reinterpret_cast<ReadBehindFn>(kDispatchB[15 + dest].fn);
}

WriteSpanFn WriteSpanFor(int32_t dest) {
  if (dest < 0 || dest >= kDestFormatCount) return nullptr;
  return reinterpret_cast<WriteSpanFn>(kDispatchB[24 + dest].fn);
}

PalettiseFn PalettiserFor(int mode) {
  // An unknown mode falls back to no dithering.
  if (mode < 0 || mode > 2) mode = 0;
  return reinterpret_cast<PalettiseFn>(kDispatchB[33 + mode].fn);
}

void BuildInverseCube(SColorTable* t, int32_t count) {
  if (count < 1) count = 1;
  if (count > 256) count = 256;
  t->count = count;
  for (int32_t i = 0; i < 4096; ++i) {
    // Each cell's 4-bit channels are scaled by 17 to span 0..255 (15 * 17 = 255), so cell 0xF00 is
    // pure red.
    int32_t r = ((i >> 8) & 0xF) * 17, g = ((i >> 4) & 0xF) * 17, b = (i & 0xF) * 17;
    int32_t best = 0, bestD = 1 << 30;
    for (int32_t k = 0; k < count; ++k) {
      uint32_t p = t->palette[k];
      int32_t dr = r - static_cast<int32_t>((p >> 16) & 0xFF),
              dg = g - static_cast<int32_t>((p >> 8) & 0xFF),
              db = b - static_cast<int32_t>(p & 0xFF);
      int32_t d = dr * dr + dg * dg + db * db;
      // The comparison is strict, so among entries at equal squared distance the lowest index
      // wins.
      if (d < bestD) {
        bestD = d;
        best = k;
      }
    }
    t->cube[i] = static_cast<uint8_t>(best);
  }
}

void BuildSolidPattern(RColor* f) {
  const CRaster* r = f->raster;
  const RGBI& c = f->colour;
  uint32_t R = RGBIRed(c), Gc = RGBIGreen(c), B = RGBIBlue(c), A = RGBIAlpha(c);
  uint32_t v = 0;
  switch (r->target.format) {
    case kDest555:
      v = ((R >> 3) << 10) | ((Gc >> 3) << 5) | (B >> 3);
      break;
    case kDest565:
      v = ((R >> 3) << 11) | ((Gc >> 2) << 5) | (B >> 3);
      break;
    case kDest24:
      v = (R << 16) | (Gc << 8) | B;
      break;
    case kDest32:
    case kDest32b:
      v = (A << 24) | (R << 16) | (Gc << 8) | B;
      break;
    default: {
      // Palette destinations: alternate the nearest entry and the one on the other side of the
      // wanted colour, in the share that the remaining error asks for.
      const SColorTable* t = r->colourTable;
      uint32_t first = 0, second = 0, k = 0;
      if (r->target.format == kDest1Bit) {
        // The weights add to 256, so grey stays within 0..255.
        uint32_t grey = (R * 77 + Gc * 151 + B * 28) >> 8;
        uint32_t p0 = t ? t->palette[0] : 0xFF000000u;
        // A channel sum under 384 marks entry 0 as the darker one. Without a table, entry 0 is
        // taken as black.
        uint32_t dark0 = ((p0 >> 16) & 0xFF) + ((p0 >> 8) & 0xFF) + (p0 & 0xFF) < 384;
        first = dark0 ? 0 : 1;  // black
        second = 1 - first;     // white
        k = grey >> 4;
        if (k > 15) k = 15;
        // Colours at grey 248 or above use only the white index.
        if (grey >= 248) {
          first = second;
          k = 0;
        }
      } else if (t) {
        first = CubeIndex(t, R, Gc, B);
        uint32_t p = t->palette[first];
        int32_t e[3] = {static_cast<int32_t>(R) - static_cast<int32_t>((p >> 16) & 0xFF),
                        static_cast<int32_t>(Gc) - static_cast<int32_t>((p >> 8) & 0xFF),
                        static_cast<int32_t>(B) - static_cast<int32_t>(p & 0xFF)};
        // The second entry is the one nearest the wanted colour pushed past itself by the first
        // entry's error, so the two lie on opposite sides of it.
        int32_t w[3] = {static_cast<int32_t>(R) + e[0], static_cast<int32_t>(Gc) + e[1],
                        static_cast<int32_t>(B) + e[2]};
        for (int32_t& x : w) x = x < 0 ? 0 : (x > 255 ? 255 : x);
        second = CubeIndex(t, w[0], w[1], w[2]);
        uint32_t q = t->palette[second];
        int32_t num =
            (e[0] < 0 ? -e[0] : e[0]) + (e[1] < 0 ? -e[1] : e[1]) + (e[2] < 0 ? -e[2] : e[2]);
        int32_t den = 0;
        int32_t pq[3] = {
            static_cast<int32_t>((q >> 16) & 0xFF) - static_cast<int32_t>((p >> 16) & 0xFF),
            static_cast<int32_t>((q >> 8) & 0xFF) - static_cast<int32_t>((p >> 8) & 0xFF),
            static_cast<int32_t>(q & 0xFF) - static_cast<int32_t>(p & 0xFF)};
        for (int32_t d : pq) den += d < 0 ? -d : d;
        if (second != first && den > 0) {
          // k is 16 times the error divided by the distance between the two entries, rounded.
          // Wanting red 100 with entries at 96 and 128: (16 * 4 + 16) / 32 = 2.
          k = static_cast<uint32_t>((16 * num + den / 2) / den);
          if (k > 15) k = 15;
        }
      }
      // With solid dithering off, the first pattern of the table is used.
      if (!r->solidDither) k = 0;
      uint32_t bits = kDitherPatterns[k];
      for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
          f->pattern[row][col] = (bits >> (15 - (row * 4 + col))) & 1 ? first : second;
      return;
    }
  }
  for (auto& row : f->pattern)
    for (uint32_t& e : row) e = v;
}

}  // namespace swf
