#include "swf/Fills.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "swf/Bitmap.h"
#include "swf/PixelFormats.h"
#include "swf/SwfTables.h"

namespace swf {

namespace {

constexpr int32_t kChunk = 256;

inline RGBI RampColor(const RColor* f, int32_t index) { return f->gradient.ramp->spread[index]; }

// Device pixel (x, row) into gradient space (units x 256).
inline SPOINT GradientPoint(const RColor* f, int32_t x, int32_t row) {
  return MatrixTransformPoint(f->gradient.inverse, {x * 256, row * 256});
}

inline int32_t LinearIndex(int32_t gx) {
  int32_t i = (gx >> 15) + 128;
  return i < 0 ? 0 : (i > 256 ? 256 : i);
}

inline int32_t RadialPrediction(int32_t gx, int32_t gy) {
  int32_t p = PointLength(gx, gy) >> 14;
  // A length past 2^31 comes back wrapped below zero: it is far outside the last ring too.
  return (p > 256 || p < 0) ? 256 : p;
}

// The ring search below (from the previous pixel's ring moved on by the last step, down while
// the square is below the ring's, else up while the next ring's is below it) always ends on
// K, the last ring whose square (kSquares: min(i^2, 65535)) is at most h, except for one tie:
// when h is exactly that square and the search came up from below K it stops one short, on
// K - 1. So each pixel's K and tie are worked out on their own, four at a time, and only the
// tie depends on the pixel before.
//
// Components beyond 256 rings put h past the last square however large they are, so they are
// clamped to 256 first; then h stays below 2^18 and float arithmetic is exact.
inline int32_t RingOf(uint32_t x, uint32_t y, bool* tie) {
  int32_t a = static_cast<int32_t>(x) >> 14, b = static_cast<int32_t>(y) >> 14;
  a = a < 0 ? -a : a;
  b = b < 0 ? -b : b;
  a = a > 256 ? 256 : a;
  b = b > 256 ? 256 : b;
  const int32_t h = a * a + b * b;
  int32_t k = static_cast<int32_t>(std::sqrt(static_cast<float>(h)));
  int32_t square = k * k;
  if (h >= 65535) {
    k = 256;
    square = 65535;
  }
  *tie = square == h;
  return k;
}

// Walks the gradient over n pixels from (first, row), handing each pixel's ramp index to put(i,
// index).
template <typename Put>
inline void WalkGradient(const RColor* f, int32_t first, int32_t n, int32_t row, Put put) {
  SPOINT g = GradientPoint(f, first, row);
  int32_t gx = g.x;
  const int32_t sx = f->gradient.inverse.a >> 8, sy = f->gradient.inverse.b >> 8;
  if (f->gradient.fillType != kFillRadialGradient) {
    for (int32_t i = 0; i < n; ++i, gx += sx) put(i, LinearIndex(gx));
    return;
  }
  if (n <= 0) return;
  // The first pixel's search starts from an estimate, the second's from the first ring, every
  // later one's from the previous ring moved on by the last step. Only a tie needs to know.
  // (The estimate takes a division: worked out only for a first pixel on a tie.)
  int32_t p1 = 0, p2 = 0;  // the previous pixel's ring and the one before
  auto settle = [&](int32_t at, int32_t index, bool tie) {
    if (tie) {
      int32_t from = at == 0 ? RadialPrediction(g.x, g.y) : (at == 1 ? p1 : 2 * p1 - p2);
      from = from < 0 ? 0 : (from > 256 ? 256 : from);
      if (from < index) --index;
    }
    p2 = p1;
    p1 = index;
    put(at, index);
  };
  const uint32_t ux = static_cast<uint32_t>(sx), uy = static_cast<uint32_t>(sy);
  int32_t i = 0;
#if defined(__SSE2__)
  const __m128i step4x = _mm_set1_epi32(static_cast<int32_t>(ux * 4)),
                step4y = _mm_set1_epi32(static_cast<int32_t>(uy * 4));
  const uint32_t bx = static_cast<uint32_t>(g.x), by = static_cast<uint32_t>(g.y);
  __m128i x = _mm_setr_epi32(static_cast<int32_t>(bx), static_cast<int32_t>(bx + ux),
                             static_cast<int32_t>(bx + 2 * ux), static_cast<int32_t>(bx + 3 * ux));
  __m128i y = _mm_setr_epi32(static_cast<int32_t>(by), static_cast<int32_t>(by + uy),
                             static_cast<int32_t>(by + 2 * uy), static_cast<int32_t>(by + 3 * uy));
  const __m128i limit = _mm_set1_epi32(256);
  const __m128 top = _mm_set1_ps(65535.0f);
  alignas(16) int32_t rings[4];
  for (; i + 4 <= n; i += 4) {
    __m128i a = _mm_srai_epi32(x, 14), b = _mm_srai_epi32(y, 14);
    // |a| as (a ^ sign) - sign, then at most 256.
    __m128i sa = _mm_srai_epi32(a, 31), sb = _mm_srai_epi32(b, 31);
    a = _mm_sub_epi32(_mm_xor_si128(a, sa), sa);
    b = _mm_sub_epi32(_mm_xor_si128(b, sb), sb);
    __m128i ga = _mm_cmpgt_epi32(a, limit), gb = _mm_cmpgt_epi32(b, limit);
    a = _mm_or_si128(_mm_andnot_si128(ga, a), _mm_and_si128(ga, limit));
    b = _mm_or_si128(_mm_andnot_si128(gb, b), _mm_and_si128(gb, limit));
    __m128 fa = _mm_cvtepi32_ps(a), fb = _mm_cvtepi32_ps(b);
    __m128 h = _mm_add_ps(_mm_mul_ps(fa, fa), _mm_mul_ps(fb, fb));
    __m128 k = _mm_cvtepi32_ps(_mm_cvttps_epi32(_mm_sqrt_ps(h)));
    __m128 square = _mm_mul_ps(k, k);
    __m128 past = _mm_cmpge_ps(h, top);
    k = _mm_or_ps(_mm_andnot_ps(past, k), _mm_and_ps(past, _mm_set1_ps(256.0f)));
    square = _mm_or_ps(_mm_andnot_ps(past, square), _mm_and_ps(past, top));
    _mm_store_si128(reinterpret_cast<__m128i*>(rings), _mm_cvttps_epi32(k));
    const int ties = _mm_movemask_ps(_mm_cmpeq_ps(square, h));
    x = _mm_add_epi32(x, step4x);
    y = _mm_add_epi32(y, step4y);
    if (ties == 0) {
      // No tie: every ring is as found, and the last two are what a later tie looks back at.
      put(i, rings[0]);
      put(i + 1, rings[1]);
      put(i + 2, rings[2]);
      put(i + 3, rings[3]);
      p2 = rings[2];
      p1 = rings[3];
    } else {
      for (int j = 0; j < 4; ++j) settle(i + j, rings[j], (ties >> j) & 1);
    }
  }
#endif
  for (; i < n; ++i) {
    bool tie;
    const int32_t k = RingOf(static_cast<uint32_t>(g.x) + static_cast<uint32_t>(i) * ux,
                             static_cast<uint32_t>(g.y) + static_cast<uint32_t>(i) * uy, &tie);
    settle(i, k, tie);
  }
}

void EvaluateGradient(RColor* f, int32_t first, int32_t n, int32_t row, RGBI* out) {
  const RGBI* colours = f->gradient.ramp->spread;
  WalkGradient(f, first, n, row, [out, colours](int32_t i, int32_t k) { out[i] = colours[k]; });
}

// The 32-bit destinations take the ramp's words as they are: what writing the spread colours
// would store, without the round trip.
inline bool WritesWords(const CRaster* r) {
  return r->target.format == kDest32 || r->target.format == kDest32b;
}

// The walk starts again every kChunk pixels, as it does for the span buffers: where a ring
// search starts decides its ties.
void GradientToRow(RColor* f, int32_t first, int32_t end) {
  CRaster* r = f->raster;
  const uint32_t* colours = f->gradient.ramp->colours;
  while (first < end) {
    int32_t n = end - first > kChunk ? kChunk : end - first;
    uint32_t* p = reinterpret_cast<uint32_t*>(r->rowAddr) + first;
    WalkGradient(f, first, n, r->rowIndex,
                 [p, colours](int32_t i, int32_t k) { p[i] = colours[k]; });
    first += n;
  }
}

// ---- colour maps ----

void BuildColorMap(RColor* f) {
  const ColorTransform& cx = f->bitmap.cxform;
  ColorMap* m = f->bitmap.colourMap;
  const int32_t muls[4] = {cx.rMul, cx.gMul, cx.bMul, cx.aMul};
  const int32_t adds[4] = {cx.rAdd, cx.gAdd, cx.bAdd, cx.aAdd};
  for (int ch = 0; ch < 4; ++ch) {
    for (int32_t v = 0; v < 256; ++v) {
      int32_t x = adds[ch] * 256 + v * muls[ch];
      int32_t e = x < 0 ? 0 : (x > 65535 ? 255 : (x >> 8));
      m->tables[ch * 256 + v] = static_cast<uint8_t>(e);
    }
  }
  m->tables[768] = 0;
  if (cx.aMul > 255 && cx.aAdd >= 0)
    m->premultiplied = f->transparent;
  else
    m->premultiplied = 1;
}

inline void MapPixel(const ColorMap* m, RGBI* p) {
  uint32_t r = RGBIRed(*p), g = RGBIGreen(*p), b = RGBIBlue(*p), a = RGBIAlpha(*p);
  if (!m->premultiplied) {
    *p = MakeRGBI(m->tables[r], m->tables[256 + g], m->tables[512 + b], m->tables[768 + a]);
    return;
  }
  uint32_t a2 = m->tables[768 + a];
  if (a2 == 0) {
    *p = RGBI{0, 0};
    return;
  }
  uint32_t k = a ? 65280 / a : 0;
  auto ch = [&](const uint8_t* t, uint32_t c) {
    uint32_t i = c * k / 256;
    return ((a2 + 1) * t[i > 255 ? 255 : i]) >> 8;
  };
  *p = MakeRGBI(ch(m->tables, r), ch(m->tables + 256, g), ch(m->tables + 512, b), a2);
}

// ---- bitmap sampling ----

inline int32_t FloorMod(int64_t v, int64_t m) {
  int64_t r = v % m;
  if (r < 0) r += m;
  return static_cast<int32_t>(r);
}

// Steps from u (inside [0, limit)) before u + k * du leaves it.
inline int64_t StepsInside(int64_t u, int64_t du, int64_t limit) {
  if (du > 0) return (limit - u + du - 1) / du;
  if (du < 0) return u / (-du) + 1;
  return int64_t{1} << 40;
}

inline bool ClippedInside(const RColor* f, int32_t u, int32_t v, bool bilinear) {
  int64_t w = f->bitmap.width, h = f->bitmap.height;
  if (bilinear) {
    --w;
    --h;
  }
  return u >= 0 && v >= 0 && (u >> 16) < w && (v >> 16) < h;
}

inline RGBI SampleOne(const RColor* f, int32_t u, int32_t v) {
  return f->bitmap.smooth ? SamplePixel(f->bitmap.image, u, v)
                          : ReadPixel(f->bitmap.image, u >> 16, v >> 16);
}

// The position i steps of d from base. A matrix from the file can put it beyond 32 bits; there
// it stays at the far end, outside any bitmap, where a clipped fill reads its edge.
inline int32_t StepTo(int32_t base, int32_t i, int32_t d) {
  const int64_t at = int64_t{base} + int64_t{i} * d;
  return static_cast<int32_t>(std::clamp<int64_t>(at, INT32_MIN, INT32_MAX));
}

// Samples [first, first + n) of row `row` into out, or with direct set copies straight into
// the destination row (pixels that need the clamped readers go through writeSpan).
void SampleBitmap(RColor* f, int32_t first, int32_t n, int32_t row, RGBI* out, bool direct) {
  CRaster* r = f->raster;
  SPOINT uv = MatrixTransformPoint(f->bitmap.inverse, {first * 65536, row * 65536});
  int32_t u = uv.x, v = uv.y;
  const int32_t du = f->bitmap.du, dv = f->bitmap.dv;
  const ColorMap* map = f->bitmap.colourMap;
  if (f->bitmap.fillType & 1) {
    bool bilinear = f->bitmap.smooth;
    int32_t a = 0, b = n;
    while (a < b && !ClippedInside(f, StepTo(u, a, du), StepTo(v, a, dv), bilinear)) ++a;
    while (b > a && !ClippedInside(f, StepTo(u, b - 1, du), StepTo(v, b - 1, dv), bilinear)) --b;
    RGBI edge[kChunk];
    for (int32_t i = 0; i < a; ++i) edge[i] = SampleOne(f, StepTo(u, i, du), StepTo(v, i, dv));
    for (int32_t i = b; i < n; ++i) edge[i] = SampleOne(f, StepTo(u, i, du), StepTo(v, i, dv));
    if (map) {
      for (int32_t i = 0; i < a; ++i) MapPixel(map, &edge[i]);
      for (int32_t i = b; i < n; ++i) MapPixel(map, &edge[i]);
    }
    if (direct) {
      if (a > 0) r->writeSpan(r, first, a, edge);
      if (b < n) r->writeSpan(r, first + b, n - b, edge + b);
      if (b > a) f->bitmap.directCopy(f, StepTo(u, a, du), StepTo(v, a, dv), b - a, first + a);
    } else {
      for (int32_t i = 0; i < a; ++i) out[i] = edge[i];
      for (int32_t i = b; i < n; ++i) out[i] = edge[i];
      if (b > a) {
        f->bitmap.reader(f, StepTo(u, a, du), StepTo(v, a, dv), b - a, out + a);
        if (map)
          for (int32_t i = a; i < b; ++i) MapPixel(map, &out[i]);
      }
    }
    return;
  }
  const int64_t W = int64_t{f->bitmap.width} << 16, H = int64_t{f->bitmap.height} << 16;
  int32_t done = 0;
  while (done < n) {
    u = FloorMod(u, W);
    v = FloorMod(v, H);
    int64_t k = n - done;
    int64_t ku = StepsInside(u, du, W), kv = StepsInside(v, dv, H);
    if (ku < k) k = ku;
    if (kv < k) k = kv;
    if (k < 1) k = 1;
    int32_t m = static_cast<int32_t>(k);
    if (direct) {
      f->bitmap.directCopy(f, u, v, m, first + done);
    } else {
      f->bitmap.reader(f, u, v, m, out + done);
      if (map)
        for (int32_t i = done; i < done + m; ++i) MapPixel(map, &out[i]);
    }
    u = static_cast<int32_t>(u + static_cast<int64_t>(du) * m);
    v = static_cast<int32_t>(v + static_cast<int64_t>(dv) * m);
    done += m;
  }
}

// ---- span and compose functions ----

void SpanGradient(RColor* f, int32_t first, int32_t end) {
  RGBI buf[kChunk];
  CRaster* r = f->raster;
  if (WritesWords(r)) {
    GradientToRow(f, first, end);
    return;
  }
  while (first < end) {
    int32_t n = end - first > kChunk ? kChunk : end - first;
    EvaluateGradient(f, first, n, r->rowIndex, buf);
    r->writeSpan(r, first, n, buf);
    first += n;
  }
}

void SpanBitmap(RColor* f, int32_t first, int32_t end) {
  RGBI buf[kChunk];
  CRaster* r = f->raster;
  while (first < end) {
    int32_t n = end - first > kChunk ? kChunk : end - first;
    if (f->bitmap.directCopy) {
      SampleBitmap(f, first, n, r->rowIndex, buf, true);
    } else {
      SampleBitmap(f, first, n, r->rowIndex, buf, false);
      r->writeSpan(r, first, n, buf);
    }
    first += n;
  }
}

void ComposeSolid(RColor* f, int32_t first, int32_t end, RGBI* buf) {
  const RGBI c = f->colour;
  const uint32_t a = RGBIAlpha(c);
  int32_t n = end - first;
  if (a == 255) {
    for (int32_t i = 0; i < n; ++i) buf[i] = c;
    return;
  }
  for (int32_t i = 0; i < n; ++i) {
    buf[i].bg = BlendWord(c.bg, buf[i].bg, a);
    buf[i].ra = BlendWord(c.ra, buf[i].ra, a);
  }
}

void ComposeEvaluated(RColor* f, int32_t first, int32_t end, RGBI* buf) {
  int32_t n = end - first;
  if (!f->transparent) {
    EvaluateFill(f, first, end, f->raster->rowIndex, buf);
    return;
  }
  RGBI tmp[kChunk];
  EvaluateFill(f, first, end, f->raster->rowIndex, tmp);
  for (int32_t i = 0; i < n; ++i) BlendPixel(tmp[i], &buf[i]);
}

void SpanNothing(RColor*, int32_t, int32_t) {}
void ComposeNothing(RColor*, int32_t, int32_t, RGBI*) {}

}  // namespace

RGBI PremultiplyColor(SRGB c) {
  if (c.alpha == 255) return MakeRGBI(c.red, c.green, c.blue, 255);
  uint32_t a1 = c.alpha + 1u;
  return MakeRGBI((a1 * c.red) >> 8, (a1 * c.green) >> 8, (a1 * c.blue) >> 8, c.alpha);
}

namespace {
// Inverse of (fill matrix × object matrix) with both translations shifted up by `shift` bits, so
// that stepping the inverse yields fill coordinates with that many fraction bits.
MATRIX FillDeviceInverse(const MATRIX& object, const MATRIX& fill, bool quarterPixels, int shift) {
  MATRIX o = object;
  if (quarterPixels) {
    MATRIX q;
    MatrixScale(0x4000, 0x4000, &q);
    MatrixConcat(o, q, &o);
  }
  o.tx = static_cast<int32_t>(static_cast<uint32_t>(o.tx) << shift);
  o.ty = static_cast<int32_t>(static_cast<uint32_t>(o.ty) << shift);
  MATRIX f = fill;
  f.tx = static_cast<int32_t>(static_cast<uint32_t>(f.tx) << shift);
  f.ty = static_cast<int32_t>(static_cast<uint32_t>(f.ty) << shift);
  MATRIX m, inv;
  MatrixConcat(f, o, &m);
  MatrixInvert(m, &inv);
  return inv;
}
}  // namespace

MATRIX GradientDeviceInverse(const MATRIX& object, const MATRIX& gradient, bool quarterPixels) {
  return FillDeviceInverse(object, gradient, quarterPixels, 8);
}

MATRIX BitmapDeviceInverse(const MATRIX& object, const MATRIX& bitmap, bool quarterPixels) {
  return FillDeviceInverse(object, bitmap, quarterPixels, 16);
}

void RColor::Init(CRaster* r) {
  std::memset(static_cast<void*>(this), 0, sizeof(RColor));
  raster = r;
  kind = kColorSolid;
  bitmap.cxform.Clear();
  cachedPosition = kNoCachedPosition;
}

void RColor::SetSolid(SRGB c) {
  kind = kColorSolid;
  colour = PremultiplyColor(c);
  transparent = c.alpha != 255;
}

void RColor::SetGradient(uint8_t fillType, const MATRIX& deviceInverse, int32_t count,
                         const uint8_t* ratios, const SRGB* stopColours) {
  kind = kColorGradient;
  gradient.fillType = fillType;
  gradient.inverse = deviceInverse;
  if (count > kMaxGradientStops) count = kMaxGradientStops;
  if (count < 0) count = 0;
  gradient.stopCount = count;
  for (int32_t i = 0; i < count; ++i) {
    gradient.ratios[i] = ratios[i];
    gradient.colours[i] = stopColours[i];
    if (stopColours[i].alpha != 255) transparent = 1;
  }
  if (count == 0) {
    // Nothing to interpolate: paint transparent black rather than reading unset stops.
    gradient.stopCount = 1;
    gradient.ratios[0] = 0;
    gradient.colours[0] = SRGB{0, 0, 0, 0};
    transparent = 1;
  }
}

void RColor::SetBitmap(uint8_t fillType, BitmapImage* image, const MATRIX& deviceInverse,
                       const ColorTransform& cx) {
  if (!image || !image->bits) {
    SetSolid(SRGB{255, 0, 0, 255});
    return;
  }
  kind = kColorBitmap;
  bitmap.fillType = fillType;
  bitmap.image = image;
  bitmap.inverse = deviceInverse;
  bitmap.cxform = cx;
  transparent = image->hasAlpha || (cx.flags && (cx.aMul < 256 || cx.aAdd < 0));
}

void RColor::SetClip() {
  kind = kColorClip;
  transparent = 0;
}

void RColor::Prepare() {
  if (built) return;
  CRaster* r = raster;
  int32_t dest = r && r->HasTarget() ? r->target.format : kDest32;
  switch (kind) {
    case kColorSolid:
      spanFunction = SolidSpanFor(dest);
      composeFunction = ComposeSolid;
      BuildSolidPattern(this);
      break;
    case kColorGradient: {
      GradientRamp* ramp = static_cast<GradientRamp*>(r->rampPool.Alloc());
      if (!ramp) return;  // tried again at the next paint
      gradient.ramp = ramp;
      BuildGradientRamp(gradient, ramp);
      spanFunction = SpanGradient;
      composeFunction = ComposeEvaluated;
      break;
    }
    case kColorBitmap: {
      BitmapImage* bm = bitmap.image;
      bm->lockCount++;
      bitmap.du = bitmap.inverse.a;
      bitmap.dv = bitmap.inverse.b;
      bitmap.bits = bm->bits;
      bitmap.rowBytes = bm->rowBytes;
      bitmap.palette = bm->Palette();
      bitmap.width = bm->width;
      bitmap.height = bm->height;
      bitmap.format = bm->format;
      bitmap.colourMap = nullptr;
      if (bitmap.cxform.flags) {
        bitmap.colourMap = static_cast<ColorMap*>(r->colourMapPool.Alloc());
        if (bitmap.colourMap) BuildColorMap(this);
      }
      const MATRIX& inv = bitmap.inverse;
      bool nearest = !r->smoothBitmaps || (bitmap.fillType & 2) ||
                     (Abs32(inv.a) >= 65521 && Abs32(inv.a) <= 65552 && inv.b == 0 && inv.c == 0);
      bitmap.smooth = !nearest;
      int group = nearest ? kReaderNearest
                          : (transparent ? kReaderBilinearTransparent : kReaderBilinearOpaque);
      bitmap.reader = BitmapReaderFor(group, bm->format);
      bitmap.directCopy = nullptr;
      if (nearest && !bitmap.colourMap && !(dest == kDest8Bit && r->ditherMode > 1))
        bitmap.directCopy = DirectCopyFor(dest, bm->format);
      spanFunction = SpanBitmap;
      composeFunction = ComposeEvaluated;
      break;
    }
    default:
      spanFunction = SpanNothing;
      composeFunction = ComposeNothing;
      break;
  }
  built = 1;
  cachedPosition = kNoCachedPosition;
}

void RColor::Release() {
  if (!built) return;
  built = 0;
  if (kind == kColorGradient && gradient.ramp) {
    raster->rampPool.Free(gradient.ramp);
    gradient.ramp = nullptr;
  } else if (kind == kColorBitmap) {
    if (bitmap.image) bitmap.image->lockCount--;
    if (bitmap.colourMap) raster->colourMapPool.Free(bitmap.colourMap);
    bitmap.colourMap = nullptr;
  }
}

void BuildGradientRamp(const RColor::Gradient& g, GradientRamp* ramp) {
  int32_t count = g.stopCount < 1 ? 1 : g.stopCount;
  int32_t si = 0;
  int32_t p = 0, n = g.ratios[0];
  SRGB P = g.colours[0], N = g.colours[0];
  for (int32_t j = 0; j <= 256; ++j) {
    if (j > n) {
      p = n;
      P = N;
      ++si;
      if (si < count) {
        n = g.ratios[si];
        N = g.colours[si];
      } else {
        n = 256;
      }
    }
    auto mix = [&](int32_t a, int32_t b) {
      return n == p ? a : (b * (j - p) + a * (n - j)) / (n - p);
    };
    uint32_t r = static_cast<uint32_t>(mix(P.red, N.red));
    uint32_t gg = static_cast<uint32_t>(mix(P.green, N.green));
    uint32_t b = static_cast<uint32_t>(mix(P.blue, N.blue));
    uint32_t a = static_cast<uint32_t>(mix(P.alpha, N.alpha));
    if (a == 0) {
      r = gg = b = 0;
    } else if (a != 255) {
      r = (r * (a + 1)) >> 8;
      gg = (gg * (a + 1)) >> 8;
      b = (b * (a + 1)) >> 8;
    }
    ramp->colours[j] = (a << 24) | (r << 16) | (gg << 8) | b;
    ramp->spread[j] = WordToRGBI(ramp->colours[j]);
  }
}

bool PaintFillAlone(RColor* f, int32_t first, int32_t end) {
  if (f->kind != kColorGradient || !WritesWords(f->raster)) return false;
  GradientToRow(f, first, end);
  return true;
}

void EvaluateFill(RColor* f, int32_t first, int32_t end, int32_t row, RGBI* buf) {
  int32_t n = end - first;
  switch (f->kind) {
    case kColorGradient:
      EvaluateGradient(f, first, n, row, buf);
      break;
    case kColorBitmap:
      SampleBitmap(f, first, n, row, buf, false);
      break;
    default:
      for (int32_t i = 0; i < n; ++i) buf[i] = f->colour;
      break;
  }
}

void SolidPixelColor(RColor*, int32_t, int32_t) {}

void GradientPixelColor(RColor* f, int32_t x, int32_t row) {
  SPOINT g = GradientPoint(f, x, row);
  int32_t index =
      f->gradient.fillType == kFillRadialGradient ? RadialPrediction(g.x, g.y) : LinearIndex(g.x);
  f->colour = RampColor(f, index);
}

void BitmapPixelColor(RColor* f, int32_t x, int32_t row) {
  SPOINT uv = MatrixTransformPoint(f->bitmap.inverse, {x * 65536, row * 65536});
  RGBI c;
  if (f->bitmap.fillType & 1) {
    c = SampleOne(f, uv.x, uv.y);
  } else {
    int32_t u = FloorMod(uv.x, int64_t{f->bitmap.width} << 16);
    int32_t v = FloorMod(uv.y, int64_t{f->bitmap.height} << 16);
    f->bitmap.reader(f, u, v, 1, &c);
  }
  if (f->bitmap.colourMap) MapPixel(f->bitmap.colourMap, &c);
  f->colour = c;
}

}  // namespace swf
