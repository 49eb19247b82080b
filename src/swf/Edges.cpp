/*
 * Turns quadratic curves into stored rasteriser edges. Each curve is made monotonic in y, split
 * until it is at most 256 units tall, and stored pointing downward with a direction of +1 or -1
 * for its given orientation. With clipping on, pieces outside the kept band are dropped or
 * flattened to vertical lines at the side, and coordinates are clamped to fit the 16-bit edge
 * fields. FillState picks each edge's fills and rule, and RectEdges draws a rectangle as filled or
 * stroked sides. Storing stops silently at the per-object and per-display edge limits.
 */
#include "swf/Edges.h"

#include "swf/Stroker.h"
#include "swf/SwfAlloc.h"

namespace swf {

namespace {

// The most splits deep one curve may go. A piece that would need more is dropped, or, under
// clipping, stored clamped.
constexpr int kMaxDepth = 16;

// Pushes a pooled edge holding the curve onto the target list. Coordinates are narrowed to int16,
// and a curve with flatness under 2 is marked as a line.
void Store(EdgeTarget* t, const QuadCurve& c, RColor* f0, RColor* f1, uint8_t rule,
           int8_t direction) {
  if (t->count >= kMaxEdgesPerObject || t->pool->live >= kMaxEdgesPerDisplay) return;
  REdge* e = static_cast<REdge*>(t->pool->Alloc());
  if (!e) return;
  e->fill0 = f0;
  e->fill1 = f1;
  e->x1 = static_cast<int16_t>(c.anchor1.x);
  e->y1 = static_cast<int16_t>(c.anchor1.y);
  e->cx = static_cast<int16_t>(c.control.x);
  e->cy = static_cast<int16_t>(c.control.y);
  e->x2 = static_cast<int16_t>(c.anchor2.x);
  e->y2 = static_cast<int16_t>(c.anchor2.y);
  e->isLine = CurveFlatness(c) < 2;
  e->rule = rule;
  e->direction = direction;
  e->bucketNext = nullptr;
  e->next = *t->head;
  *t->head = e;
  ++t->count;
}

void Emit(EdgeTarget* t, const QuadCurve& given, RColor* f0, RColor* f1, uint8_t rule, bool clip,
          int* depth) {
  // Nothing more can be stored: cutting further is work for nothing.
  if (t->count >= kMaxEdgesPerObject || t->pool->live >= kMaxEdgesPerDisplay) return;
  if (clip) {
    // A piece wholly above or below the band kept is dropped at any depth; drop it before
    // cutting it into 2^16 pieces that are dropped one by one.
    SRECT b;
    CurveBounds(given, &b);
    if (b.ymax < -16000 || b.ymin > 16000) return;
  }
  QuadCurve c = given;
  int8_t direction = 1;
  // Edges are stored top to bottom. The flip is recorded as direction -1 so that nonzero winding
  // keeps the given orientation.
  if (c.anchor2.y < c.anchor1.y) {
    CurveReverse(&c);
    direction = -1;
  }
  auto split = [&](const QuadCurve& a, const QuadCurve& b) {
    if (*depth >= kMaxDepth) return;  // too deep: the piece is dropped
    ++*depth;
    Emit(t, a, f0, f1, rule, clip, depth);
    Emit(t, b, f0, f1, rule, clip, depth);
    --*depth;
  };
  // Halves of the working copy, turned back to the given direction.
  auto splitWorking = [&]() {
    QuadCurve a, b;
    CurveDivide(c, &a, &b);
    if (direction < 0) {
      CurveReverse(&a);
      CurveReverse(&b);
    }
    split(a, b);
  };
  if (!c.isLine) {
    int32_t y1 = c.anchor1.y, y2 = c.anchor2.y, cy = c.control.y;
    // A control point outside the curve's y span means the curve turns in y. A control within 2
    // units of the end it passes is snapped onto it. Otherwise the given curve is split at t =
    // (y1-cy)/(y1-2cy+y2) in 16.16 fixed point: for y1 = 0, cy = -100 and y2 = 50, t = 100/250 =
    // 0.4, or 26214.
    if (cy < y1 || cy > y2) {
      if (cy < y1 && y1 - cy < 3) {
        c.control.y = y1;
      } else if (cy > y2 && cy - y2 <= 2) {
        c.control.y = y2;
      } else {
        // Split the curve as it was given at its turning point in y.
        int64_t den = static_cast<int64_t>(given.anchor1.y) -
                      2 * static_cast<int64_t>(given.control.y) + given.anchor2.y;
        SFIXED ratio =
            den == 0 ? 0
                     : static_cast<SFIXED>(
                           ((static_cast<int64_t>(given.anchor1.y) - given.control.y) << 16) / den);
        QuadCurve a, b;
        CurveDivideAt(given, ratio, &a, &b);
        split(a, b);
        return;
      }
    }
    // A curve taller than 256 is halved. The halves are turned back to the given direction so each
    // recursive call derives the same direction again.
    if (static_cast<int64_t>(c.anchor2.y) - c.anchor1.y > 256) {
      splitWorking();
      return;
    }
  }
  // Horizontal pieces cross no scanline and are dropped.
  if (c.anchor1.y == c.anchor2.y) return;
  // Under clipping, the kept band is y from -16000 to 16000. A piece reaching past ±32000 that
  // lies wholly beyond x ±16000 becomes a vertical line at x = ±32000 over its y span. Any other
  // such piece is split while depth allows.
  if (clip) {
    SRECT b;
    CurveBounds(c, &b);
    if (b.ymax < -16000 || b.ymin > 16000) return;
    bool inside = b.xmin >= -32000 && b.xmax <= 32000 && b.ymin >= -32000 && b.ymax <= 32000;
    if (!inside) {
      int32_t side = 0;
      if (b.xmax < -16000) side = -32000;
      if (b.xmin > 16000) side = 32000;
      if (side != 0) {
        c.anchor1.x = c.control.x = c.anchor2.x = side;
        if (c.anchor1.y < -32000) c.anchor1.y = -32000;
        if (c.anchor2.y > 32000) c.anchor2.y = 32000;
        c.control.y = (c.anchor1.y + c.anchor2.y) / 2;
        c.isLine = 1;
      } else if (*depth < kMaxDepth) {
        splitWorking();
        return;
      }
      // At the depth limit the piece goes in as it is; its coordinates may not fit 16 bits, so
      // clamp them rather than let them wrap.
      auto clamp = [](int32_t v) { return v < -32000 ? -32000 : (v > 32000 ? 32000 : v); };
      c.anchor1 = {clamp(c.anchor1.x), clamp(c.anchor1.y)};
      c.control = {clamp(c.control.x), clamp(c.control.y)};
      c.anchor2 = {clamp(c.anchor2.x), clamp(c.anchor2.y)};
      if (c.anchor1.y == c.anchor2.y) return;
    }
  }
  Store(t, c, f0, f1, rule, direction);
}

}  // namespace

// depth is the caller's split counter and starts at 0.
void EmitCurve(EdgeTarget* target, const QuadCurve& c, RColor* fill0, RColor* fill1, uint8_t rule,
               bool clip, int* depth) {
  if (!target || !target->pool || !target->head) return;
  Emit(target, c, fill0, fill1, rule, clip, depth);
}

// Two fills make an edge two-sided. A lone fill1 is moved to fill0, so (null, B) becomes (B, null)
// under singleRule.
void FillState::SetFills(RColor* f0, RColor* f1) {
  fill0 = f0;
  fill1 = f1;
  if (fill0 && fill1) {
    rule = kRuleTwoSided;
  } else if (fill1) {
    fill0 = fill1;
    fill1 = nullptr;
    rule = singleRule;
  } else {
    rule = singleRule;
  }
}

// Identical fills collapse into one, and the edge is two-sided only when two distinct fills
// remain.
void FillState::SetMorphFills(RColor* f0, RColor* f1) {
  fill0 = f0;
  fill1 = f1 == f0 ? nullptr : f1;
  if (!fill0 && fill1) {
    fill0 = fill1;
    fill1 = nullptr;
  }
  rule = fill1 ? static_cast<uint8_t>(kRuleTwoSided) : singleRule;
}

// The corners are transformed and rounded, and the sides run p00, p01, p11, p10 and back to p00. A
// stroke gets all four sides at width 1; a fill skips the horizontal sides and uses nonzero
// without clipping.
void RectEdges(const SRECT& r, const MATRIX& m, RColor* colour, EdgeTarget* target,
               StrokeBuilder* stroke) {
  SPOINT p00 = MatrixTransformPointRounded(m, {r.xmin, r.ymin});
  SPOINT p10 = MatrixTransformPointRounded(m, {r.xmax, r.ymin});
  SPOINT p01 = MatrixTransformPointRounded(m, {r.xmin, r.ymax});
  SPOINT p11 = MatrixTransformPointRounded(m, {r.xmax, r.ymax});
  const SPOINT sides[4][2] = {{p00, p01}, {p01, p11}, {p11, p10}, {p10, p00}};
  if (stroke) {
    stroke->Begin(1, colour);
    for (const auto& s : sides) {
      QuadCurve c;
      CurveSetLine(s[0], s[1], &c);
      stroke->Segment(c);
    }
    stroke->End();
    return;
  }
  for (const auto& s : sides) {
    if (s[0].y == s[1].y) continue;
    QuadCurve c;
    CurveSetLine(s[0], s[1], &c);
    int depth = 0;
    EmitCurve(target, c, colour, nullptr, kRuleNonZero, false, &depth);
  }
}

}  // namespace swf
