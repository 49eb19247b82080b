/*
 * Turns a line style's path into filled outline edges for the edge target: Begin sets width and
 * colour, Segment takes each edge, and End closes the stroke. Thick strokes get offset curves on
 * both sides with round joins and caps; thin strokes get two copies of the edge shifted by whole
 * units. Each segment emits one side reversed and the other forward, so the pieces form outlines
 * filled under the non-zero rule. Between calls the builder keeps the previous segment's end
 * points and the first segment's start points.
 */
#include "swf/Stroker.h"

namespace swf {

namespace {

inline bool Same(SPOINT a, SPOINT b) { return a.x == b.x && a.y == b.y; }
inline SPOINT Add(SPOINT a, SPOINT b) { return {a.x + b.x, a.y + b.y}; }
inline SPOINT Sub(SPOINT a, SPOINT b) { return {a.x - b.x, a.y - b.y}; }
inline int32_t Sign(int32_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }
inline int32_t AbsI(int32_t v) { return v < 0 ? -v : v; }

void Offset(QuadCurve* c, int32_t dx, int32_t dy) {
  c->anchor1.x += dx;
  c->control.x += dx;
  c->anchor2.x += dx;
  c->anchor1.y += dy;
  c->control.y += dy;
  c->anchor2.y += dy;
}

}  // namespace

void StrokeBuilder::Init(EdgeTarget* t, bool aa, bool clipEdges) {
  target = t;
  antialias = aa;
  clip = clipEdges;
  depth = 0;
}

// Antialiased strokes have at least width 4 and so are always thick; otherwise the least width is
// 1.
void StrokeBuilder::Begin(int32_t lineWidth, RColor* lineColour) {
  int32_t least = antialias ? 4 : 1;
  width = lineWidth > least ? lineWidth : least;
  thick = width > 3;
  colour = lineColour;
  hasSegment = false;
  lastPoint = {INT32_MIN, INT32_MIN};
}

void StrokeBuilder::Line(SPOINT p, SPOINT q) {
  QuadCurve c;
  CurveSetLine(p, q, &c);
  EmitCurve(target, c, colour, nullptr, kRuleNonZero, clip, &depth);
}

void StrokeBuilder::Curve(const QuadCurve& c) {
  EmitCurve(target, c, colour, nullptr, kRuleNonZero, clip, &depth);
}

// Joins p to q with quadratic arcs about centre at half the width. Points fewer than 4 units
// apart, or a sweep outside the range tested below, get a straight line instead.
void StrokeBuilder::RoundJoin(SPOINT p, SPOINT q, SPOINT centre) {
  if (PointHalfMax(Sub(p, q)) < 4) {
    Line(p, q);
    return;
  }
  SFIXED a = PointAngle(p, centre), b = PointAngle(q, centre);
  int64_t m = static_cast<int64_t>(a > b ? a : b) + 23592959;
  uint32_t rem = static_cast<uint32_t>(m - a) % static_cast<uint32_t>(kAngle360);
  int64_t d = m - rem;
  int64_t sweep = d - b;
  if (sweep < 65537 || sweep > 11796480) {
    Line(p, q);
    return;
  }
  // The sweep is split into n arcs; each control point lies at radius h / cos(step / 2), where the
  // tangents at both arc ends meet, and arcs end midway between successive control points, the
  // last at q.
  int32_t n = static_cast<int32_t>((sweep + 2883584) / 2949120);
  if (n < 1) n = 1;
  int32_t step = static_cast<int32_t>(-sweep / n);
  int32_t half = step >> 1;
  int32_t h = width / 2;
  SFIXED cs = FixedCos(half);
  int32_t R = cs == 0 ? 0 : static_cast<int32_t>((static_cast<int64_t>(h) << 16) / cs);
  SPOINT k[8];
  for (int32_t i = 0; i < n && i < 8; ++i)
    PointOnCircle(&k[i], R, static_cast<SFIXED>(d + half + static_cast<int64_t>(i) * step),
                  &centre);
  SPOINT from = p;
  for (int32_t i = 0; i < n; ++i) {
    SPOINT to = i == n - 1 ? q : SPOINT{(k[i].x + k[i + 1].x) >> 1, (k[i].y + k[i + 1].y) >> 1};
    QuadCurve c{from, k[i], to, 0};
    Curve(c);
    from = to;
  }
}

// Curves that need it are halved, up to depth 4, before being offset. Normals are the first and
// last arm turned a quarter turn, the chord standing in where the control coincides with an
// anchor, scaled to half the width.
void StrokeBuilder::ThickSegment(const QuadCurve& c) {
  if (CurveNeedsCurvedStroke(c) && depth <= 4) {
    QuadCurve a, b;
    CurveDivide(c, &a, &b);
    ++depth;
    ThickSegment(a);
    ThickSegment(b);
    --depth;
    return;
  }
  const SPOINT a1 = c.anchor1, ct = c.control, a2 = c.anchor2;
  int32_t h = width / 2;
  SPOINT ns = Same(ct, a1) ? SPOINT{a2.y - a1.y, a1.x - a2.x} : SPOINT{ct.y - a1.y, a1.x - ct.x};
  SPOINT ne;
  if (c.isLine)
    ne = ns;
  else
    ne = Same(ct, a2) ? SPOINT{a2.y - a1.y, a1.x - a2.x} : SPOINT{a2.y - ct.y, ct.x - a2.x};
  PointNormalize(&ns, h);
  PointNormalize(&ne, h);
  SPOINT L1 = Add(a1, ns), L2 = Add(a2, ne), R1 = Sub(a1, ns), R2 = Sub(a2, ne);
  if (c.isLine) {
    Line(L2, L1);
    Line(R1, R2);
  } else {
    QuadCurve o;
    CurveOffset(c, L1, L2, &o);
    CurveReverse(&o);
    Curve(o);
    CurveOffset(c, R1, R2, &o);
    Curve(o);
  }
  // Later segments are joined to the previous one's ends with round joins; the first records its
  // start for End.
  if (hasSegment) {
    RoundJoin(L1, endLeft, endCentre);
    RoundJoin(endRight, R1, endCentre);
  } else {
    startLeft = L1;
    startCentre = a1;
    startRight = R1;
    hasSegment = true;
  }
  endLeft = L2;
  endCentre = a2;
  endRight = R2;
}

// Draws a band 1 to 3 units wide from two copies of the edge shifted across its main axis. Curves
// are first halved, up to depth 16, when they change main axis or turn back in x or y, so each
// piece can be shifted along one axis.
void StrokeBuilder::ThinSegment(const QuadCurve& c) {
  if (!c.isLine && CurveFlatness(c) >= 3 && depth < 16) {
    SPOINT arm1 = Sub(c.control, c.anchor1), arm2 = Sub(c.anchor2, c.control);
    bool axis1 = AbsI(arm1.x) >= AbsI(arm1.y), axis2 = AbsI(arm2.x) >= AbsI(arm2.y);
    bool yRev = c.control.y != c.anchor1.y &&
                Sign(c.control.y - c.anchor1.y) != Sign(c.anchor2.y - c.control.y);
    bool xRev = c.control.x != c.anchor1.x &&
                Sign(c.control.x - c.anchor1.x) != Sign(c.anchor2.x - c.control.x);
    if (axis1 != axis2 || yRev || xRev) {
      QuadCurve a, b;
      CurveDivide(c, &a, &b);
      ++depth;
      ThinSegment(a);
      ThinSegment(b);
      --depth;
      return;
    }
  }
  const SPOINT a1 = c.anchor1, a2 = c.anchor2;
  QuadCurve A = c, B = c;
  bool horizontal = AbsI(a1.x - a2.x) >= AbsI(a2.y - a1.y);
  // Example: a left-to-right horizontal edge has u = -1, so width 3 moves A by -1 and B by +2 in
  // y; width 1 moves only B by 1.
  if (horizontal) {
    int32_t u = a1.x < a2.x ? -1 : (a1.x > a2.x ? 1 : 0);
    if (width >= 3) {
      Offset(&A, 0, u);
      Offset(&B, 0, -2 * u);
    } else if (width == 2) {
      Offset(&A, 0, u);
      Offset(&B, 0, -u);
    } else if (a1.x < a2.x) {
      Offset(&B, 0, 1);
    } else if (a1.x > a2.x) {
      Offset(&A, 0, 1);
    }
  } else {
    int32_t v = a2.y < a1.y ? -1 : (a2.y > a1.y ? 1 : 0);
    if (width >= 3) {
      Offset(&A, v, 0);
      Offset(&B, -2 * v, 0);
    } else if (width == 2) {
      Offset(&A, v, 0);
      Offset(&B, -v, 0);
    } else if (a2.y < a1.y) {
      Offset(&B, 1, 0);
    } else if (a2.y > a1.y) {
      Offset(&A, 1, 0);
    }
  }
  QuadCurve Ar = A;
  CurveReverse(&Ar);
  Curve(Ar);
  Curve(B);
  // Thin segments join the previous one with straight lines.
  if (hasSegment) {
    Line(A.anchor1, endLeft);
    Line(endRight, B.anchor1);
  } else {
    startLeft = A.anchor1;
    startCentre = a1;
    startRight = B.anchor1;
    hasSegment = true;
  }
  endLeft = A.anchor2;
  endCentre = a2;
  endRight = B.anchor2;
}

void StrokeBuilder::Segment(const QuadCurve& given) {
  if (!target || !colour) return;
  if (Same(given.anchor1, given.anchor2) && Same(given.anchor1, given.control)) return;
  QuadCurve c = given;
  if (thick) {
    if (antialias && c.isLine) {
      // Thick antialiased axis-aligned lines of 13 units or more have their cross coordinate
      // snapped: for widths 4 and 12 to 2 within each group of 4 (13 becomes 14), for width 8 to
      // the nearest multiple of 4 (13 becomes 12).
      auto snap = [this](int32_t v) {
        if (width == 4 || width == 12) return (v & ~3) | 2;
        if (width == 8) return (v + 2) & ~3;
        return v;
      };
      if (c.anchor1.x == c.anchor2.x && AbsI(c.anchor2.y - c.anchor1.y) >= 13) {
        c.anchor1.x = snap(c.anchor1.x);
        c.anchor2.x = snap(c.anchor2.x);
      } else if (c.anchor1.y == c.anchor2.y && AbsI(c.anchor2.x - c.anchor1.x) >= 13) {
        c.anchor1.y = snap(c.anchor1.y);
        c.anchor2.y = snap(c.anchor2.y);
      }
    }
    ThickSegment(c);
  } else {
    ThinSegment(c);
  }
  lastPoint = c.anchor2;
}

void StrokeBuilder::End() {
  // A stroke with no segment draws nothing: there is no point to mark.
  if (!hasSegment || !target || !colour) {
    hasSegment = false;
    return;
  }
  // A stroke whose first and last centres coincide is closed and its ends are joined to each
  // other; otherwise each end gets a cap, round for thick strokes and straight for thin.
  bool closed = Same(startCentre, endCentre);
  if (thick) {
    if (closed) {
      RoundJoin(startLeft, endLeft, endCentre);
      RoundJoin(endRight, startRight, endCentre);
    } else {
      RoundJoin(startLeft, startRight, startCentre);
      RoundJoin(endRight, endLeft, endCentre);
    }
  } else {
    if (closed) {
      Line(startLeft, endLeft);
      Line(endRight, startRight);
    } else {
      Line(startLeft, startRight);
      Line(endRight, endLeft);
    }
  }
  hasSegment = false;
}

}  // namespace swf
