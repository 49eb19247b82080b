#pragma once

#include <cstdint>

namespace swf {

// A colour as the file gives it (RGB or RGBA bytes).
struct SRGB {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
  uint8_t alpha;
};

// A pixel inside the rasteriser: B, G, R, A as four 16-bit lanes (0..255 each, premultiplied),
// held as two words so that blending works on two channels at once: bg = B | G << 16,
// ra = R | A << 16.
struct RGBI {
  uint32_t bg;
  uint32_t ra;
};

inline RGBI MakeRGBI(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  return {b | (g << 16), r | (a << 16)};
}
inline uint32_t RGBIBlue(const RGBI& c) { return c.bg & 0xFFFF; }
inline uint32_t RGBIGreen(const RGBI& c) { return c.bg >> 16; }
inline uint32_t RGBIRed(const RGBI& c) { return c.ra & 0xFFFF; }
inline uint32_t RGBIAlpha(const RGBI& c) { return c.ra >> 16; }
// 0xAARRGGBB.
inline uint32_t RGBIToWord(const RGBI& c) {
  return (RGBIAlpha(c) << 24) | (RGBIRed(c) << 16) | (RGBIGreen(c) << 8) | RGBIBlue(c);
}
inline RGBI WordToRGBI(uint32_t w) {
  return MakeRGBI((w >> 16) & 0xFF, (w >> 8) & 0xFF, w & 0xFF, w >> 24);
}

// Multiply terms are 8.8 (256 is 1.0). flags: bit 0 some multiply term differs from 256,
// bit 1 some add term is non-zero; 0 for the identity.
struct ColorTransform {
  enum { kNeedMul = 1, kNeedAdd = 2 };
  int32_t flags;
  int16_t aMul, aAdd;
  int16_t rMul, rAdd;
  int16_t gMul, gAdd;
  int16_t bMul, bAdd;

  void Clear();  // the identity
  void RecomputeFlags();
  bool IsIdentity() const { return flags == 0; }
  // Applies to straight (not premultiplied) channels.
  void Apply(SRGB* c) const;
  void Apply(SRGB* colours, int count) const;
  bool Equals(const ColorTransform& o) const;
};

// The transform that applies inner first and then outer.
void ColorTransformConcat(const ColorTransform& outer, const ColorTransform& inner,
                          ColorTransform* out);

}  // namespace swf
