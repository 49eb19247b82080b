#include <gtest/gtest.h>

#include <vector>

#include "swf/PixelFormats.h"
#include "swf/Stroker.h"
#include "swf/SwfAlloc.h"

using namespace swf;

namespace {

// Strokes segments into an edge list and renders them in opaque white.
struct StrokeCanvas {
  int w, h;
  bool aa;
  std::vector<uint32_t> px;
  CRaster raster;
  ChunkAlloc pool;
  REdge* head = nullptr;
  EdgeTarget target{&pool, &head, 0};
  RColor white;
  StrokeBuilder sb;

  StrokeCanvas(int width, int height, bool antialias)
      : w(width), h(height), aa(antialias), px(static_cast<size_t>(width * height)) {
    pool.Init(sizeof(REdge), 600);
    PixelTarget t{
        reinterpret_cast<uint8_t*>(px.data()), width * 4, width, height, kDest32, false, nullptr};
    raster.Attach(t, SRECT{0, width, 0, height}, antialias);
    raster.BeginFrame();
    white.Init(&raster);
    white.SetSolid(SRGB{255, 255, 255, 255});
    sb.Init(&target, antialias, false);
  }
  ~StrokeCanvas() {
    while (head) {
      REdge* n = head->next;
      pool.Free(head);
      head = n;
    }
    white.Release();
  }
  void Path(std::vector<SPOINT> pts, int width) {
    sb.Begin(width, &white);
    for (size_t i = 1; i < pts.size(); ++i) {
      QuadCurve c;
      CurveSetLine(pts[i - 1], pts[i], &c);
      sb.Segment(c);
    }
    sb.End();
  }
  void Render() {
    white.next = nullptr;
    raster.AddEdges(head, &white, nullptr);
    raster.Render();
  }
  uint32_t at(int x, int y) const { return px[static_cast<size_t>(y * w + x)]; }
  int Edges() const {
    int n = 0;
    for (REdge* e = head; e; e = e->next) ++n;
    return n;
  }
};

}  // namespace

TEST(Stroke, ThinTwoPixelLineCoversTwoRows) {
  StrokeCanvas c(24, 14, false);
  c.Path({{0, 10}, {20, 10}}, 2);
  c.Render();
  for (int y = 7; y < 13; ++y) EXPECT_EQ(c.at(5, y), (y == 9 || y == 10) ? 0xFFFFFFFFu : 0u) << y;
}

TEST(Stroke, ThinOnePixelVerticalLine) {
  StrokeCanvas c(10, 10, false);
  c.Path({{4, 1}, {4, 8}}, 1);
  c.Render();
  int covered = 0;
  for (int x = 0; x < 10; ++x) covered += c.at(x, 4) != 0;
  EXPECT_EQ(covered, 1);
  EXPECT_EQ(c.at(4, 4), 0xFFFFFFFFu);
}

TEST(Stroke, AntialiasedHairlineSnapsToPixelCentre) {
  StrokeCanvas c(16, 8, true);
  // A width-0 line becomes 4 units; x = 41 (pixel 10) snaps to 42, the centre of the column.
  c.Path({{41, 0}, {41, 32}}, 0);
  c.Render();
  EXPECT_EQ(c.at(10, 3), 0xFFFFFFFFu);
  EXPECT_EQ(c.at(9, 3), 0u);
  EXPECT_EQ(c.at(11, 3), 0u);
}

TEST(Stroke, RoundJoinPieces) {
  StrokeCanvas c(8, 8, false);
  c.sb.Begin(40, &c.white);
  int before = c.Edges();
  c.sb.RoundJoin({20, 0}, {-20, 0}, {0, 0});  // exactly 180 degrees: four curves
  int pieces = c.Edges() - before;
  EXPECT_GE(pieces, 4);  // monotonic cutting may add pieces; never a straight line
  before = c.Edges();
  c.sb.RoundJoin({20, 0}, {20, 0}, {0, 0});
  EXPECT_EQ(c.Edges(), before);  // a point: a horizontal line, no edge
}

TEST(Stroke, ClosedAndOpenThickPaths) {
  // A closed square with a wide line has round joins at the corners and no caps: the outer
  // corner pixel stays empty, the middle of each side is covered.
  StrokeCanvas closed(40, 40, false);
  closed.Path({{10, 10}, {30, 10}, {30, 30}, {10, 30}, {10, 10}}, 8);
  closed.Render();
  EXPECT_EQ(closed.at(20, 10), 0xFFFFFFFFu);
  EXPECT_EQ(closed.at(30, 20), 0xFFFFFFFFu);
  EXPECT_EQ(closed.at(6, 6), 0u);
  EXPECT_EQ(closed.at(20, 20), 0u);

  StrokeCanvas open(40, 20, false);
  open.Path({{10, 10}, {30, 10}}, 8);
  open.Render();
  EXPECT_EQ(open.at(8, 10), 0xFFFFFFFFu);  // round cap beyond the end point
  EXPECT_EQ(open.at(32, 10), 0xFFFFFFFFu);
  EXPECT_EQ(open.at(6, 6), 0u);
}

TEST(Stroke, NoSegmentDrawsNothing) {
  StrokeCanvas c(8, 8, false);
  c.sb.Begin(3, &c.white);
  QuadCurve dot{{3, 3}, {3, 3}, {3, 3}, 1};
  c.sb.Segment(dot);
  c.sb.End();
  EXPECT_EQ(c.Edges(), 0);
}
