/*
 * Checks how edges are built from quadratic curves: EmitCurve cuts each curve into pieces that
 * only run down in y and pushes each piece at the head of a linked list of records drawn from a
 * ChunkAlloc pool. It also checks clipping of far coordinates, the allocation failure hook, the
 * per-object edge limit, fill rule choice in FillState, rectangle edges, and pool reuse through
 * the engine heap. EdgeList owns the pool and the list head; its EdgeTarget points at both, so
 * Emit and RectEdges write straight into that list.
 */
#include <gtest/gtest.h>

#include <vector>

#include "swf/Edges.h"
#include "swf/PixelFormats.h"
#include "swf/Stroker.h"
#include "swf/SwfAlloc.h"

using namespace swf;

namespace {

struct EdgeList {
  ChunkAlloc pool;
  REdge* head = nullptr;
  // The target keeps the addresses of pool and head, which are declared above it, plus an edge
  // count that PoolAndObjectLimits raises to the limit.
  EdgeTarget target{&pool, &head, 0};
  // Init must run before the first Emit, since every edge record comes from this pool.
  EdgeList() { pool.Init(sizeof(REdge), 600); }
  // Hands each listed edge back to the pool one by one before the pool itself goes away.
  ~EdgeList() {
    while (head) {
      REdge* n = head->next;
      pool.Free(head);
      head = n;
    }
  }
  std::vector<REdge*> All() const {
    std::vector<REdge*> v;
    for (REdge* e = head; e; e = e->next) v.push_back(e);
    return v;
  }
  // Each call passes a distinct non-null colour address, no second colour, the even-odd rule and a
  // fresh depth counter; the tests look only at geometry.
  void Emit(QuadCurve c, bool clip = false) {
    int depth = 0;
    EmitCurve(&target, c, reinterpret_cast<RColor*>(0x10), nullptr, kRuleEvenOdd, clip, &depth);
  }
};

}  // namespace

// A horizontal line has no height and yields no edge; the arch rises and falls, so it is cut at
// its y extreme.
TEST(Edges, MonotonicPiecesAndDirections) {
  EdgeList l;
  QuadCurve horizontal;
  CurveSetLine({0, 5}, {100, 5}, &horizontal);
  l.Emit(horizontal);
  EXPECT_TRUE(l.All().empty());

  QuadCurve arch{{0, 0}, {50, 400}, {100, 0}, 0};
  l.Emit(arch);
  auto v = l.All();
  ASSERT_EQ(v.size(), 2u);
  for (REdge* e : v) {
    EXPECT_LE(e->y1, e->y2);
    EXPECT_GE(e->cy, e->y1);
    EXPECT_LE(e->cy, e->y2);
  }
  // Pushed at the head: the second half (going up again) comes first.
  EXPECT_EQ(v[1]->direction, 1);
  // v[0] is the second half, running from y 200 back to 0; it is stored with y1 <= y2, and
  // direction -1 records that flip.
  EXPECT_EQ(v[0]->direction, -1);
  // The cut lies at t = 1/2: 0.25*0 + 0.5*400 + 0.25*0 = 200.
  EXPECT_EQ(v[1]->y2, 200);
}

TEST(Edges, ControlNearTheAnchorIsClampedNotSplit) {
  EdgeList l;
  // The control y of 8 is only 2 outside the anchors' range 10..100, so the curve stays one edge
  // and cy is pulled to 10.
  QuadCurve c{{0, 10}, {20, 8}, {40, 100}, 0};  // control 2 above the upper anchor
  l.Emit(c);
  auto v = l.All();
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0]->cy, 10);
}

TEST(Edges, TallCurvesAreCutTallLinesAreNot) {
  EdgeList curves;
  QuadCurve c{{0, 0}, {300, 300}, {0, 600}, 0};
  curves.Emit(c);
  auto v = curves.All();
  // A 600-unit-tall curve comes out as four pieces, none taller than 256; a straight line of the
  // same height stays one edge.
  ASSERT_EQ(v.size(), 4u);
  for (REdge* e : v) EXPECT_LE(e->y2 - e->y1, 256);
  EdgeList lines;
  QuadCurve s;
  CurveSetLine({0, 0}, {10, 600}, &s);
  lines.Emit(s);
  EXPECT_EQ(lines.All().size(), 1u);
}

TEST(Edges, ClippingFarCoordinates) {
  EdgeList l;
  QuadCurve far;
  CurveSetLine({-90000, -50000}, {-70000, 50000}, &far);
  l.Emit(far, true);
  auto v = l.All();
  ASSERT_EQ(v.size(), 1u);
  // A line wholly left of -32000 collapses onto x = -32000, and its y range is held to
  // -32000..32000.
  EXPECT_EQ(v[0]->x1, -32000);
  EXPECT_EQ(v[0]->x2, -32000);
  EXPECT_EQ(v[0]->y1, -32000);
  EXPECT_EQ(v[0]->y2, 32000);

  EdgeList below;
  QuadCurve low;
  CurveSetLine({0, 17000}, {10, 90000}, &low);
  below.Emit(low, true);
  EXPECT_TRUE(below.All().empty());

  // Spanning across the whole range: cut until the pieces fit 16 bits.
  EdgeList across;
  QuadCurve wide;
  CurveSetLine({-100000, 0}, {100000, 1000}, &wide);
  across.Emit(wide, true);
  for (REdge* e : across.All()) {
    EXPECT_GE(e->x1, -32000);
    EXPECT_LE(e->x2, 32000);
  }
  EXPECT_FALSE(across.All().empty());
}

TEST(Edges, PoolAndObjectLimits) {
  EdgeList l;
  // With the next allocation set to fail, Emit adds nothing; -1 turns the hook off again.
  SwfAllocFailAfter(0);
  QuadCurve s;
  CurveSetLine({0, 0}, {0, 10}, &s);
  l.Emit(s);
  SwfAllocFailAfter(-1);
  EXPECT_TRUE(l.All().empty());
  // At kMaxEdgesPerObject further edges are refused even though the pool could supply them.
  l.target.count = kMaxEdgesPerObject;
  l.Emit(s);
  EXPECT_TRUE(l.All().empty());
}

TEST(Edges, FillRules) {
  RColor a{}, b{};
  FillState shape;
  // With only one fill given, it moves into fill0 and the rule is even-odd; two fills make the
  // edge two-sided.
  shape.SetFills(nullptr, &b);
  EXPECT_EQ(shape.fill0, &b);
  EXPECT_EQ(shape.fill1, nullptr);
  EXPECT_EQ(shape.rule, kRuleEvenOdd);
  shape.SetFills(&a, &b);
  EXPECT_EQ(shape.rule, kRuleTwoSided);
  FillState glyph;
  // singleRule replaces even-odd for one-fill edges, as glyphs need non-zero.
  glyph.singleRule = kRuleNonZero;
  glyph.SetFills(nullptr, &a);
  EXPECT_EQ(glyph.rule, kRuleNonZero);
  FillState morph;
  // The same fill on both sides of a morph edge collapses to one fill with the even-odd rule.
  morph.SetMorphFills(&a, &a);
  EXPECT_EQ(morph.fill1, nullptr);
  EXPECT_EQ(morph.rule, kRuleEvenOdd);
}

TEST(Edges, RectangleSides) {
  EdgeList l;
  MATRIX m;
  MatrixIdentity(&m);
  // SRECT is {xmin, xmax, ymin, ymax}, so this is x 0..10 by y 0..20.
  RectEdges(SRECT{0, 10, 0, 20}, m, reinterpret_cast<RColor*>(0x10), &l.target, nullptr);
  auto v = l.All();
  ASSERT_EQ(v.size(), 2u);  // the horizontal sides are skipped
  for (REdge* e : v) EXPECT_EQ(e->rule, kRuleNonZero);
}

// The engine's one heap: pools reuse what they get back, zeroed, every allocation (reused or
// not) passes the one failure hook, and all of it shows in the bytes the engine holds.
TEST(Edges, PoolsReuseThroughTheOneHeap) {
  // The baseline lets the end of the test prove that every byte the pool took went back to the
  // heap.
  size_t before = SwfLiveBytes();
  {
    ChunkAlloc pool(sizeof(REdge), 16);
    REdge* a = static_cast<REdge*>(pool.Alloc());
    ASSERT_NE(a, nullptr);
    EXPECT_GT(SwfLiveBytes(), before);
    a->x1 = 77;
    pool.Free(a);
    // Freed records stay in the pool but are no longer counted as live.
    EXPECT_EQ(pool.live, 0);
    SwfAllocFailAfter(0);
    EXPECT_EQ(pool.Alloc(), nullptr);  // a kept record is refused as well
    SwfAllocFailAfter(-1);
    REdge* b = static_cast<REdge*>(pool.Alloc());
    // The next allocation hands back the same record, with the 77 written before wiped to zero.
    EXPECT_EQ(b, a);
    EXPECT_EQ(b->x1, 0);
    pool.Free(b);
    // Beyond the ceiling the heap refuses as if full.
    EXPECT_EQ(SwfAlloc(kMaxEngineBytes), nullptr);
  }
  EXPECT_EQ(SwfLiveBytes(), before);
}
