/*
 * Implements the 8.8 fixed-point colour transform, where each straight channel becomes clamp(add +
 * mul*c/256). The flags let identity and add-only transforms skip work, and ColorTransformConcat
 * folds two transforms into one.
 */
#include "swf/ColorTransform.h"

namespace swf {

namespace {

inline uint8_t Clamp255(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

inline uint8_t ApplyChannel(int flags, int32_t mul, int32_t add, uint8_t c) {
  // Example: mul 128, add 10 and channel 200 give 10 + (25600 >> 8) = 110. Without kNeedMul, only
  // the add term is applied.
  if (flags & ColorTransform::kNeedMul) return Clamp255(add + ((mul * c) >> 8));
  return Clamp255(add + c);
}

}  // namespace

void ColorTransform::Clear() {
  flags = 0;
  aMul = rMul = gMul = bMul = 256;
  aAdd = rAdd = gAdd = bAdd = 0;
}

void ColorTransform::RecomputeFlags() {
  flags = 0;
  if (aMul != 256 || rMul != 256 || gMul != 256 || bMul != 256) flags |= kNeedMul;
  if (aAdd != 0 || rAdd != 0 || gAdd != 0 || bAdd != 0) flags |= kNeedAdd;
}

void ColorTransform::Apply(SRGB* c) const {
  // An identity transform leaves the colour untouched, with no clamping.
  if (!flags) return;
  c->alpha = ApplyChannel(flags, aMul, aAdd, c->alpha);
  c->red = ApplyChannel(flags, rMul, rAdd, c->red);
  c->green = ApplyChannel(flags, gMul, gAdd, c->green);
  c->blue = ApplyChannel(flags, bMul, bAdd, c->blue);
}

void ColorTransform::Apply(SRGB* colours, int count) const {
  for (int i = 0; i < count; ++i) Apply(&colours[i]);
}

bool ColorTransform::Equals(const ColorTransform& o) const {
  return flags == o.flags && aMul == o.aMul && aAdd == o.aAdd && rMul == o.rMul && rAdd == o.rAdd &&
         gMul == o.gMul && gAdd == o.gAdd && bMul == o.bMul && bAdd == o.bAdd;
}

void ColorTransformConcat(const ColorTransform& outer, const ColorTransform& inner,
                          ColorTransform* out) {
  // An identity outer transform leaves inner as it is.
  if (outer.flags == 0) {
    *out = inner;
    return;
  }
  ColorTransform r;
  // Applying outer to inner's output gives mul = oMul*iMul/256 and add = oAdd + oMul*iAdd/256.
  // Example: outer mul 128, add 10 over inner mul 256, add 40 yields mul 128, add 30. Results are
  // cut to 16 bits.
  auto add = [](int32_t oMul, int32_t oAdd, int32_t iAdd) {
    return static_cast<int16_t>(oAdd + ((oMul * iAdd) >> 8));
  };
  auto mul = [](int32_t oMul, int32_t iMul) { return static_cast<int16_t>((oMul * iMul) >> 8); };
  r.aAdd = add(outer.aMul, outer.aAdd, inner.aAdd);
  r.rAdd = add(outer.rMul, outer.rAdd, inner.rAdd);
  r.gAdd = add(outer.gMul, outer.gAdd, inner.gAdd);
  r.bAdd = add(outer.bMul, outer.bAdd, inner.bAdd);
  r.aMul = mul(outer.aMul, inner.aMul);
  r.rMul = mul(outer.rMul, inner.rMul);
  r.gMul = mul(outer.gMul, inner.gMul);
  r.bMul = mul(outer.bMul, inner.bMul);
  r.RecomputeFlags();
  *out = r;
}

}  // namespace swf
