#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "swf/Fills.h"
#include "swf/PixelFormats.h"
#include "swf/Raster.h"

using namespace swf;

namespace {

// A small 32-bit frame buffer with a rasteriser attached to all of it.
struct Canvas {
  int w, h;
  std::vector<uint32_t> px;
  CRaster raster;
  std::vector<REdge*> edges;
  std::vector<RColor*> fills;

  Canvas(int width, int height, bool aa)
      : w(width), h(height), px(static_cast<size_t>(width * height), 0) {
    PixelTarget t{
        reinterpret_cast<uint8_t*>(px.data()), width * 4, width, height, kDest32, false, nullptr};
    raster.Attach(t, SRECT{0, width, 0, height}, aa);
    raster.BeginFrame();
  }
  ~Canvas() {
    for (REdge* e : edges) delete e;
    for (RColor* f : fills) {
      f->Release();
      delete f;
    }
  }
  RColor* Solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    RColor* f = new RColor;
    f->Init(&raster);
    f->SetSolid(SRGB{r, g, b, a});
    fills.push_back(f);
    return f;
  }
  REdge* Edge(REdge* list, int x1, int y1, int x2, int y2, RColor* fill,
              uint8_t rule = kRuleEvenOdd) {
    REdge* e = new REdge{};
    int8_t dir = 1;
    if (y2 < y1) {
      std::swap(x1, x2);
      std::swap(y1, y2);
      dir = -1;
    }
    e->x1 = static_cast<int16_t>(x1);
    e->y1 = static_cast<int16_t>(y1);
    e->x2 = static_cast<int16_t>(x2);
    e->y2 = static_cast<int16_t>(y2);
    e->cx = static_cast<int16_t>((x1 + x2) / 2);
    e->cy = static_cast<int16_t>((y1 + y2) / 2);
    e->isLine = 1;
    e->rule = rule;
    e->direction = dir;
    e->fill0 = fill;
    e->next = list;
    edges.push_back(e);
    return e;
  }
  // An axis-aligned rectangle as two vertical edges (device units).
  REdge* Rect(REdge* list, int x1, int y1, int x2, int y2, RColor* fill,
              uint8_t rule = kRuleEvenOdd) {
    list = Edge(list, x1, y1, x1, y2, fill, rule);
    return Edge(list, x2, y2, x2, y1, fill, rule);
  }
  void Add(REdge* list, RColor* fill, RColor* clip = nullptr) {
    fill->next = nullptr;
    raster.AddEdges(list, fill, clip);
  }
  uint32_t at(int x, int y) const { return px[static_cast<size_t>(y * w + x)]; }
};

}  // namespace

TEST(Raster, OpaqueRectangleWithoutAntialiasing) {
  Canvas c(8, 6, false);
  RColor* red = c.Solid(255, 0, 0, 255);
  c.Add(c.Rect(nullptr, 2, 1, 5, 4, red), red);
  c.raster.Render();
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) {
      bool in = x >= 2 && x < 5 && y >= 1 && y < 4;
      EXPECT_EQ(c.at(x, y), in ? 0xFFFF0000u : 0u) << x << "," << y;
    }
}

TEST(Raster, EvenOddHoleAndNonZeroFill) {
  // Two overlapping squares of one fill: even-odd leaves the overlap empty, non-zero fills it.
  for (uint8_t rule : {kRuleEvenOdd, kRuleNonZero}) {
    Canvas c(10, 4, false);
    RColor* f = c.Solid(0, 0, 255, 255);
    REdge* l = c.Rect(nullptr, 0, 0, 6, 4, f, rule);
    l = c.Rect(l, 3, 0, 9, 4, f, rule);
    c.Add(l, f);
    c.raster.Render();
    EXPECT_EQ(c.at(1, 1), 0xFF0000FFu);
    EXPECT_EQ(c.at(4, 1), rule == kRuleEvenOdd ? 0u : 0xFF0000FFu);
    EXPECT_EQ(c.at(8, 1), 0xFF0000FFu);
  }
}

TEST(Raster, AntialiasedCoverage) {
  // Quarter units 5..15 on whole rows: pixel 1 gets 3/4, pixel 2 all, pixel 3 3/4.
  Canvas c(6, 2, true);
  RColor* white = c.Solid(255, 255, 255, 255);
  c.Add(c.Rect(nullptr, 5, 0, 15, 8, white), white);
  c.raster.Render();
  EXPECT_EQ(c.at(0, 0), 0u);
  EXPECT_EQ(c.at(1, 0), 0xBFBFBFBFu);
  EXPECT_EQ(c.at(2, 0), 0xFFFFFFFFu);
  EXPECT_EQ(c.at(3, 0), 0xBFBFBFBFu);
  EXPECT_EQ(c.at(4, 0), 0u);

  // Two of the four sub-scanlines covered: half the alpha.
  Canvas d(4, 2, true);
  RColor* g = d.Solid(0, 255, 0, 255);
  d.Add(d.Rect(nullptr, 0, 0, 16, 2, g), g);
  d.raster.Render();
  EXPECT_EQ(d.at(1, 0), 0x7F007F00u);
  EXPECT_EQ(d.at(1, 1), 0u);
}

TEST(Raster, TransparentOverOpaqueAndPaintOrder) {
  Canvas c(6, 1, false);
  RColor* red = c.Solid(255, 0, 0, 255);
  RColor* blue = c.Solid(0, 0, 255, 128);  // premultiplied to 0x80000080 with (a+1)*c >> 8
  c.Add(c.Rect(nullptr, 0, 0, 4, 1, red), red);
  c.Add(c.Rect(nullptr, 2, 0, 6, 1, blue), blue);
  c.raster.Render();
  EXPECT_EQ(c.at(0, 0), 0xFFFF0000u);
  // blue over red: R = 0 + 255 * 128 >> 8 = 127, B = 128, A = 128 + 255 * 128 >> 8 = 255
  EXPECT_EQ(c.at(2, 0), 0xFF7F0080u);
  EXPECT_EQ(c.at(4, 0), 0x80000080u);
}

TEST(Raster, ReadsBehindOnlyWhenPaintingOver) {
  Canvas c(4, 1, false);
  for (uint32_t& p : c.px) p = 0xFF00FF00u;
  c.raster.paintOverExisting = true;
  RColor* half = c.Solid(255, 0, 0, 128);
  RColor* opaque = c.Solid(0, 0, 255, 255);
  c.Add(c.Rect(nullptr, 0, 0, 2, 1, half), half);
  c.Add(c.Rect(nullptr, 2, 0, 3, 1, opaque), opaque);
  c.raster.Render();
  EXPECT_EQ(c.at(0, 0), 0xFF807F00u);  // red 128 over green: G = 255 * 128 >> 8
  EXPECT_EQ(c.at(2, 0), 0xFF0000FFu);
  EXPECT_EQ(c.at(3, 0), 0xFF00FF00u);  // untouched
}

TEST(Raster, ClipLayerMasksOnlyInsideIt) {
  Canvas c(8, 1, false);
  RColor* clip = new RColor;
  clip->Init(&c.raster);
  clip->SetClip();
  c.fills.push_back(clip);
  RColor* red = c.Solid(255, 0, 0, 255);
  // The masked object is added first, then the clip layer above it.
  c.Add(c.Rect(nullptr, 0, 0, 8, 1, red), red, clip);
  c.Add(c.Rect(nullptr, 2, 0, 5, 1, clip), clip, ClipChainEnd());
  c.raster.Render();
  EXPECT_EQ(c.at(1, 0), 0u);
  EXPECT_EQ(c.at(2, 0), 0xFFFF0000u);
  EXPECT_EQ(c.at(4, 0), 0xFFFF0000u);
  EXPECT_EQ(c.at(5, 0), 0u);
}

TEST(Raster, EdgesOutsideTheAreaAndSteepEdges) {
  Canvas c(4, 4, false);
  RColor* f = c.Solid(9, 9, 9, 255);
  // y2 exactly on bounds.ymin and y1 beyond ymax: never painted.
  REdge* l = c.Rect(nullptr, 0, -5, 4, 0, f);
  l = c.Rect(l, 0, 5, 4, 9, f);
  c.Add(l, f);
  // A nearly horizontal edge spanning 60000 units in one scanline does not overflow.
  RColor* g = c.Solid(0, 0, 200, 255);
  REdge* s = c.Edge(nullptr, -30000, 2, 30000, 3, g);
  s = c.Edge(s, 3, 2, 3, 3, g);
  c.Add(s, g);
  c.raster.Render();
  EXPECT_EQ(c.at(0, 0), 0u);
  EXPECT_EQ(c.at(0, 3), 0u);
  EXPECT_EQ(c.at(1, 2), 0xFF0000C8u);  // from the long edge's crossing (x = 0 at y = 2) to x = 3
  EXPECT_EQ(c.at(3, 2), 0u);
}

TEST(Raster, PoolExhaustionDropsEdgesQuietly) {
  Canvas c(4, 2, false);
  RColor* f = c.Solid(1, 2, 3, 255);
  c.Add(c.Rect(nullptr, 0, 0, 4, 2, f), f);
  SwfAllocFailAfter(1);
  c.raster.Render();  // one edge active, its partner refused: nothing painted, nothing leaks
  EXPECT_EQ(c.raster.activeEdgePool.live, 0);
  SwfAllocFailAfter(-1);
}

namespace {

// Renders n straight edges that all cross one another (every top end is left of the previous
// one's, every bottom end right of it), antialiased, with the given active-list threshold.
std::vector<uint32_t> CrossingEdges(int n, int smallList, uint8_t rule) {
  Canvas c(64, 48, true);
  c.raster.smallActiveList = smallList;
  RColor* f = c.Solid(0, 0, 200, 255);
  REdge* list = nullptr;
  for (int i = 0; i < n; ++i) {
    int top = 4 + (i * 248) / n, bottom = 252 - (i * 248) / n;
    list = c.Edge(list, top, 2 + i % 7, bottom, 188 - i % 5, f, rule);
  }
  c.Add(list, f);
  c.raster.Render();
  EXPECT_EQ(c.raster.activeEdgePool.live, 0);
  return c.px;
}

}  // namespace

// Long active lists are sorted at once instead of by neighbour swaps (quadratic in the number
// of crossings): the pixels are those of the swap sort, and tens of thousands of crossing edges
// finish.
TEST(Raster, ManyCrossingEdgesSortedAtOnce) {
  for (uint8_t rule : {kRuleEvenOdd, kRuleNonZero}) {
    std::vector<uint32_t> swaps = CrossingEdges(300, 1 << 30, rule);
    std::vector<uint32_t> sorted = CrossingEdges(300, 64, rule);
    int covered = 0;
    for (uint32_t p : sorted) covered += p != 0;
    EXPECT_GT(covered, 64 * 48 / 4);
    EXPECT_TRUE(swaps == sorted) << "rule " << int{rule};
  }
  std::vector<uint32_t> many = CrossingEdges(40000, 64, kRuleEvenOdd);
  EXPECT_NE(many[static_cast<size_t>(24 * 64 + 32)], 0u);
}

namespace {

// Overlapping translucent rectangles staggered by a quarter pixel and a sub-scanline, antialiased:
// every pixel row sees hundreds of different sets of fills. tableLimit: records the row's table
// keeps (0: stacks are told apart by their fills only).
std::vector<uint32_t> StaggeredLayers(int tableLimit) {
  Canvas c(320, 6, true);
  c.raster.stackTableLimit = tableLimit;
  // Under them a translucent radial glow: a run seen alike on every sub-scanline is painted
  // along its length, others pixel by pixel, and the two evaluate a gradient differently.
  RColor* glow = new RColor;
  glow->Init(&c.raster);
  MATRIX obj;
  MatrixIdentity(&obj);
  MATRIX grad{65536 / 20, 0, 0, 65536 / 20, 640, 12};
  uint8_t ratios[2] = {0, 255};
  SRGB cols[2] = {{255, 200, 0, 200}, {0, 40, 255, 120}};
  glow->SetGradient(kFillRadialGradient, GradientDeviceInverse(obj, grad, true), 2, ratios, cols);
  c.fills.push_back(glow);
  c.Add(c.Rect(nullptr, 0, 0, 1280, 24, glow), glow);
  for (int i = 0; i < 300; ++i) {
    RColor* f = c.Solid(static_cast<uint8_t>(i * 7), static_cast<uint8_t>(255 - i),
                        static_cast<uint8_t>(i * 13), static_cast<uint8_t>(60 + i % 120));
    // Every third one apart from the rest, with the glow alone around it.
    int x = i % 3 == 0 ? 1200 - 4 * i : 4 * i;
    c.Add(c.Rect(nullptr, x + 1 + i % 3, i % 4, x + 11 + i % 5, 24 - i % 3, f), f);
  }
  c.raster.Render();
  return c.px;
}

}  // namespace

// A row's stacks are recorded once for each set of fills, found again through a table, and
// compared by pointer; past the table's limit (or without it) by their fills. Either way the
// pixels are the same, including a row that runs past the limit partway.
TEST(Raster, StacksByRecordOrByFillsPaintAlike) {
  const std::vector<uint32_t> byFills = StaggeredLayers(0);
  int covered = 0;
  for (uint32_t p : byFills) covered += p != 0;
  EXPECT_GT(covered, 300 * 5);
  for (int limit : {40, 1 << 20}) EXPECT_TRUE(StaggeredLayers(limit) == byFills) << limit;
}
