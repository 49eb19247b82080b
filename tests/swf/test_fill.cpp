// Fills: gradient ramps, radial search, colour transforms, bitmap sampling modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "swf/Bitmap.h"
#include "swf/Fills.h"
#include "swf/PixelFormats.h"

using namespace swf;

namespace {

struct Canvas {
  int w, h;
  std::vector<uint32_t> px;
  CRaster raster;
  std::vector<REdge> edges;
  explicit Canvas(int width, int height)
      : w(width), h(height), px(static_cast<size_t>(width * height)) {
    PixelTarget t{
        reinterpret_cast<uint8_t*>(px.data()), width * 4, width, height, kDest32, false, nullptr};
    raster.Attach(t, SRECT{0, width, 0, height}, false);
    raster.BeginFrame();
    edges.reserve(8);
  }
  // Fills the whole canvas with one fill.
  void Cover(RColor* f) {
    edges.push_back(REdge{});
    edges.push_back(REdge{});
    REdge& l = edges[edges.size() - 2];
    REdge& r = edges[edges.size() - 1];
    l = REdge{&r, nullptr,
              f,  nullptr,
              0,  0,
              0,  static_cast<int16_t>(h / 2),
              0,  static_cast<int16_t>(h),
              1,  kRuleEvenOdd,
              1};
    r = REdge{nullptr,
              nullptr,
              f,
              nullptr,
              static_cast<int16_t>(w),
              0,
              static_cast<int16_t>(w),
              static_cast<int16_t>(h / 2),
              static_cast<int16_t>(w),
              static_cast<int16_t>(h),
              1,
              kRuleEvenOdd,
              1};
    f->next = nullptr;
    raster.AddEdges(&l, f, nullptr);
  }
  uint32_t at(int x, int y) const { return px[static_cast<size_t>(y * w + x)]; }
};

}  // namespace

TEST(Fill, GradientRamp) {
  RColor::Gradient g{};
  g.stopCount = 2;
  g.ratios[0] = 0;
  g.ratios[1] = 255;
  g.colours[0] = SRGB{0, 0, 0, 255};
  g.colours[1] = SRGB{255, 255, 255, 255};
  GradientRamp ramp;
  BuildGradientRamp(g, &ramp);
  EXPECT_EQ(ramp.colours[0], 0xFF000000u);
  EXPECT_EQ(ramp.colours[128], 0xFF808080u);
  EXPECT_EQ(ramp.colours[255], 0xFFFFFFFFu);
  EXPECT_EQ(ramp.colours[256], 0xFFFFFFFFu);

  g.ratios[0] = 100;
  g.colours[0] = SRGB{200, 10, 10, 255};
  BuildGradientRamp(g, &ramp);
  for (int j = 0; j <= 100; ++j) EXPECT_EQ(ramp.colours[j], 0xFFC80A0Au) << j;
  EXPECT_NE(ramp.colours[101], 0xFFC80A0Au);

  // Transparent stops are premultiplied, alpha 0 is all zero.
  g.ratios[0] = 0;
  g.colours[0] = SRGB{255, 255, 255, 0};
  g.colours[1] = SRGB{255, 0, 0, 127};
  BuildGradientRamp(g, &ramp);
  EXPECT_EQ(ramp.colours[0], 0u);
  EXPECT_EQ(ramp.colours[256], 0x7F7F0000u);
}

TEST(Fill, RadialCentreAndEdge) {
  Canvas c(64, 64);
  RColor f;
  f.Init(&c.raster);
  // Gradient square of 32 px across, centred at (32, 32): gradient units are twips-like, so the
  // matrix scales 32768 units onto 32 px.
  MATRIX obj;
  MatrixIdentity(&obj);
  MATRIX grad{65536 * 32 / 32768, 0, 0, 65536 * 32 / 32768, 32, 32};
  uint8_t ratios[2] = {0, 255};
  SRGB cols[2] = {{255, 0, 0, 255}, {0, 0, 255, 255}};
  f.SetGradient(kFillRadialGradient, GradientDeviceInverse(obj, grad, false), 2, ratios, cols);
  c.Cover(&f);
  c.raster.Render();
  EXPECT_EQ(c.at(32, 32), 0xFFFF0000u);
  EXPECT_EQ(c.at(63, 32), 0xFF0000FFu);  // beyond the square: the last entry
  EXPECT_EQ(c.at(0, 0), 0xFF0000FFu);
  uint32_t mid = c.at(40, 32);  // a quarter of the way out: mostly red
  EXPECT_GT((mid >> 16) & 0xFF, mid & 0xFF);
  f.Release();
  EXPECT_EQ(c.raster.rampPool.live, 0);
}

namespace {

// The radial ring of each pixel of a span as a plain search finds it: from an estimate for the
// first pixel, then from the previous ring moved on by the last step, down while the square is
// below the ring's square (min(i^2, 65535)), else up while the next ring's is below it.
std::vector<int> SearchedRings(const MATRIX& inverse, int first, int n, int row) {
  SPOINT g = MatrixTransformPoint(inverse, {first * 256, row * 256});
  uint32_t gx = static_cast<uint32_t>(g.x), gy = static_cast<uint32_t>(g.y);
  const uint32_t sx = static_cast<uint32_t>(inverse.a >> 8),
                 sy = static_cast<uint32_t>(inverse.b >> 8);
  auto square = [](uint32_t x, uint32_t y) {
    int64_t a = static_cast<int32_t>(x) >> 14, b = static_cast<int32_t>(y) >> 14;
    int64_t h = a * a + b * b;
    return h > 0x7FFFFFFF ? int64_t{0x7FFFFFFF} : h;
  };
  auto ring = [](int i) { return int64_t{i * i < 65535 ? i * i : 65535}; };
  std::vector<int> out;
  int estimate = PointLength(static_cast<int32_t>(gx), static_cast<int32_t>(gy)) >> 14;
  int index = (estimate < 0 || estimate > 256) ? 256 : estimate;
  int previous = 0, change = 0;
  for (int i = 0; i < n; ++i, gx += sx, gy += sy) {
    int64_t h = square(gx, gy);
    if (i > 0) index = std::max(0, std::min(256, previous + change));
    if (index > 0 && h < ring(index)) {
      do --index;
      while (index > 0 && h < ring(index));
    } else {
      while (index <= 255 && ring(index + 1) < h) ++index;
    }
    change = i > 0 ? index - previous : 0;
    previous = index;
    out.push_back(index);
  }
  return out;
}

}  // namespace

// Rings are worked out several pixels at a time; every pixel must still land on the ring the
// plain search finds, ties between two rings included (a square exactly on a ring's square
// goes the way the search comes), whether the span is evaluated into a buffer or painted
// straight into a 32-bit row.
TEST(Fill, RadialRingsMatchThePlainSearch) {
  struct Case {
    const char* what;
    MATRIX inverse;  // device x 256 -> gradient units x 256
  };
  const int32_t one = 1 << 22;  // one ring per pixel along x
  const std::vector<Case> cases = {
      // Every pixel on a perfect square: ties all along the row, rising then falling.
      {"ring per pixel through the centre", {one, 0, 0, 0, -40 << 14, 0}},
      // 3-4-5 and friends: ties here and there between ordinary pixels.
      {"ring per pixel, off the centre", {one, 0, 0, one / 4, -60 << 14, 3 << 14}},
      {"several rings per pixel", {one * 5 / 2 + 12345, 0, 0, one, -300 << 14, -7 << 14}},
      {"many pixels per ring", {one / 37, 0, 0, one / 23, -(1 << 20), -(1 << 19)}},
      {"turned", {one / 3, one / 5, -one / 5, one / 3, -(20 << 14), -(30 << 14)}},
      {"mirrored", {-one / 2, one / 7, one / 9, -one / 2, 50 << 14, 10 << 14}},
      {"beyond the last ring", {one / 2, 0, 0, one / 2, 300 << 14, 400 << 14}},
      {"crossing the last ring", {one, 0, 0, 0, -300 << 14, 0}},
      // Coordinates near the ends of 32 bits: the estimate wraps, the steps wrap.
      {"huge", {0x7FFF0000, 0x12345678, 0, 0x7FFF0000, 0x7FFFFF00, -0x7FFFFF00}},
      // A length past 2^31 wraps below zero in the estimate: still beyond the last ring.
      {"at the far corner", {0, 0, 0, 0, 0x7FFF0000, 0x7FFF0000}},
  };
  const std::vector<std::pair<int, int>> spans = {{0, 1},  {0, 3},  {5, 4},   {2, 63},
                                                  {0, 64}, {1, 65}, {0, 130}, {7, 256}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas canvas(256, 6);
    RColor f;
    f.Init(&canvas.raster);
    uint8_t ratios[2] = {0, 255};
    SRGB cols[2] = {{255, 0, 0, 255}, {0, 0, 255, 255}};
    f.SetGradient(kFillRadialGradient, c.inverse, 2, ratios, cols);
    canvas.Cover(&f);
    ASSERT_TRUE(f.built);
    // A ramp that shows the ring: entry j is the colour j.
    for (int j = 0; j <= 256; ++j) {
      f.gradient.ramp->colours[j] = 0xFF000000u | static_cast<uint32_t>(j);
      f.gradient.ramp->spread[j] = WordToRGBI(f.gradient.ramp->colours[j]);
    }
    for (int row = 0; row < 6; row += 5)
      for (auto [first, n] : spans) {
        std::vector<RGBI> buf(static_cast<size_t>(n));
        EvaluateFill(&f, first, first + n, row, buf.data());
        std::vector<int> got;
        for (const RGBI& p : buf) got.push_back(static_cast<int>(RGBIToWord(p) & 0xFFFFFF));
        EXPECT_EQ(got, SearchedRings(c.inverse, first, n, row))
            << "row " << row << " from " << first << ", " << n << " pixels";
      }
    // One pixel alone (as antialiased edges take it) is the estimate's ring.
    GradientPixelColor(&f, 0, 0);
    SPOINT g = MatrixTransformPoint(c.inverse, {0, 0});
    int estimate = PointLength(g) >> 14;
    EXPECT_EQ(RGBIToWord(f.colour) & 0xFFFFFF,
              static_cast<uint32_t>(estimate < 0 || estimate > 256 ? 256 : estimate));
    canvas.raster.Render();
    for (int row = 0; row < 6; ++row) {
      std::vector<int> got;
      for (int x = 0; x < 256; ++x) got.push_back(static_cast<int>(canvas.at(x, row) & 0xFFFFFF));
      EXPECT_EQ(got, SearchedRings(c.inverse, 0, 256, row)) << "painted row " << row;
    }
    f.Release();
  }
}

TEST(Fill, ColourTransformOnSolid) {
  ColorTransform cx;
  cx.Clear();
  cx.aMul = 128;
  cx.RecomputeFlags();
  SRGB red{255, 0, 0, 255};
  cx.Apply(&red);
  RColor f;
  f.Init(nullptr);
  f.SetSolid(red);
  EXPECT_EQ(RGBIAlpha(f.colour), 127u);
  EXPECT_EQ(RGBIRed(f.colour), 127u);
  EXPECT_TRUE(f.transparent);
}

TEST(Fill, GradientWithoutRampStaysUnbuilt) {
  Canvas c(4, 4);
  RColor f;
  f.Init(&c.raster);
  uint8_t ratios[1] = {0};
  SRGB cols[1] = {{1, 2, 3, 255}};
  MATRIX id;
  MatrixIdentity(&id);
  f.SetGradient(kFillLinearGradient, id, 1, ratios, cols);
  SwfAllocFailAfter(0);
  f.Prepare();
  EXPECT_FALSE(f.built);
  SwfAllocFailAfter(-1);
  f.Prepare();
  EXPECT_TRUE(f.built);
  f.Release();
}

namespace {

// A 4 x 2 opaque bitmap with distinct pixels.
struct Bits {
  BitmapImage bm;
  Bits() {
    bm.Clear();
    bm.Create(5, 4, 2, nullptr, 0);
    uint32_t* p = reinterpret_cast<uint32_t*>(bm.bits);
    for (int i = 0; i < 8; ++i) p[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x102030);
  }
  ~Bits() { bm.Destroy(); }
};

std::vector<uint32_t> DrawBitmap(BitmapImage* bm, uint8_t type, int shiftX,
                                 const ColorTransform* cx = nullptr) {
  Canvas c(12, 2);
  RColor f;
  f.Init(&c.raster);
  MATRIX obj, bmat;
  MatrixIdentity(&obj);
  MatrixIdentity(&bmat);  // one bitmap pixel per device pixel
  bmat.tx = shiftX;
  ColorTransform id;
  id.Clear();
  f.SetBitmap(type, bm, BitmapDeviceInverse(obj, bmat, false), cx ? *cx : id);
  c.Cover(&f);
  c.raster.Render();
  f.Release();
  return c.px;
}

}  // namespace

TEST(Fill, RepeatingAndClippedBitmaps) {
  Bits b;
  std::vector<uint32_t> plain = DrawBitmap(&b.bm, kFillBitmapRepeat, 0);
  std::vector<uint32_t> shifted = DrawBitmap(&b.bm, kFillBitmapRepeat, 4);
  EXPECT_EQ(plain, shifted);
  EXPECT_EQ(plain[0], plain[4]);  // repeats every 4 pixels
  EXPECT_EQ(plain[12 + 1], 0xFF000000u | 5 * 0x102030u);

  std::vector<uint32_t> clipped = DrawBitmap(&b.bm, kFillBitmapClipped, 2);
  // Left of the bitmap the first column repeats, right of it the last one.
  EXPECT_EQ(clipped[0], clipped[2]);
  EXPECT_EQ(clipped[0], 0xFF000000u);
  EXPECT_EQ(clipped[11], clipped[5]);
  EXPECT_EQ(clipped[5], 0xFF000000u | 3 * 0x102030u);
}

TEST(Fill, BitmapColourMap) {
  Bits b;
  ColorTransform cx;
  cx.Clear();
  cx.rMul = 0;
  cx.gMul = 0;
  cx.bAdd = 255;
  cx.RecomputeFlags();
  std::vector<uint32_t> px = DrawBitmap(&b.bm, kFillBitmapClipped, 0, &cx);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(px[static_cast<size_t>(i)], 0xFF0000FFu) << i;
}

TEST(Fill, MissingBitmapPaintsRed) {
  RColor f;
  f.Init(nullptr);
  MATRIX id;
  MatrixIdentity(&id);
  ColorTransform cx;
  cx.Clear();
  f.SetBitmap(kFillBitmapClipped, nullptr, id, cx);
  EXPECT_EQ(f.kind, kColorSolid);
  EXPECT_EQ(RGBIToWord(f.colour), 0xFFFF0000u);
}
