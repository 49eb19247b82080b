/*
 * Checks the fixed-point maths helpers: lookup tables, rectangles marked empty by RECT_EMPTY,
 * integer vector lengths, matrix inversion, concatenation and mapping, line thickness,
 * trigonometry on fixed-point degrees, quadratic curve helpers, morph interpolation and colour
 * transform composition. Scales and angles are 16.16 fixed point, with fixed_1 as one, so
 * FixedSin(kAngle90) is 65536.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "swf/ColorTransform.h"
#include "swf/Geometry.h"
#include "swf/SwfTables.h"

using namespace swf;

TEST(Geometry, Tables) {
  EXPECT_EQ(kLengthTable[0], 1048576);
  EXPECT_EQ(kLengthTable[64], 1482910);
  // The entry after index 64 repeats the last value.
  EXPECT_EQ(kLengthTable[65], kLengthTable[64]);
  EXPECT_EQ(kSineTable[360], 0x80000000u);
  for (int fy = 0; fy < 8; ++fy)
    for (int fx = 0; fx < 8; ++fx) {
      const uint8_t* w = kBilinearWeights[fy * 8 + fx];
      // For each of the 8 by 8 sub-pixel offsets the four bilinear weights add up to 8; at offset
      // 0 all 8 fall on the first sample.
      EXPECT_EQ(w[0] + w[1] + w[2] + w[3], 8);
    }
  EXPECT_EQ(kBilinearWeights[0][0], 8);
  EXPECT_EQ(kSquares[255], 65025);
  // 256 squared is 65536, which does not fit 16 bits, so the last entry is held at 65535.
  EXPECT_EQ(kSquares[256], 65535);
  // The 5-to-8-bit table, entry by entry: 8v + 7, but entries 12 and 28 repeat 95 and 223.
  const uint8_t expand5[32] = {0,   15,  23,  31,  39,  47,  55,  63,  71,  79,  87,
                               95,  95,  111, 119, 127, 135, 143, 151, 159, 167, 175,
                               183, 191, 199, 207, 215, 223, 223, 239, 247, 255};
  for (int v = 0; v < 32; ++v) EXPECT_EQ(kExpand5[v], expand5[v]) << "entry " << v;
}

TEST(Geometry, RectangleRules) {
  // RECT_EMPTY in xmin marks the rectangle empty whatever its other fields hold, and a union with
  // an empty rectangle gives the other one.
  SRECT e{RECT_EMPTY, 5, 6, 7};
  EXPECT_TRUE(RectIsEmpty(e));
  SRECT a{0, 10, 0, 10}, out;
  RectUnion(e, a, &out);
  EXPECT_EQ(out.xmin, 0);
  EXPECT_EQ(out.xmax, 10);
  RectUnion(a, e, &out);
  EXPECT_EQ(out.ymax, 10);
  SRECT b{10, 20, 0, 10};
  RectIntersect(a, b, &out);
  EXPECT_FALSE(RectIsEmpty(out));
  EXPECT_EQ(out.xmin, 10);
  // Rectangles that only touch at x = 10 intersect in a zero-width rectangle, which is not empty;
  // a gap of one unit gives an empty one.
  EXPECT_EQ(out.xmax, 10);
  SRECT c{11, 20, 0, 10};
  RectIntersect(a, c, &out);
  EXPECT_TRUE(RectIsEmpty(out));
  // RectTestOverlap counts touching edges as overlap, and an empty rectangle overlaps nothing.
  EXPECT_TRUE(RectTestOverlap(a, b));
  EXPECT_FALSE(RectTestOverlap(a, c));
  EXPECT_FALSE(RectTestOverlap(e, a));

  SRECT ten{0, 10, 0, 100};
  // Insetting width 10 by 6 leaves xmin 6 above xmax 4, which counts as empty.
  RectInset(6, &ten);
  EXPECT_TRUE(RectIsEmpty(ten));
  SRECT empty;
  RectSetEmpty(&empty);
  // An outset does not revive an empty rectangle; it stays fully empty.
  RectInset(-5, &empty);
  EXPECT_TRUE(RectIsEmpty(empty));
  EXPECT_EQ(empty.ymax, RECT_EMPTY);

  MATRIX m{fixed_1 * 2, 0, 0, fixed_1 * 3, 7, 8};
  MatrixTransformRect(m, empty, &out);
  EXPECT_TRUE(RectIsEmpty(out));
  MatrixTransformRect(m, SRECT{1, 2, 3, 4}, &out);
  // Worked: x 1*2+7 = 9 and 2*2+7 = 11; y 3*3+8 = 17 and 4*3+8 = 20.
  EXPECT_EQ(out.xmin, 9);
  EXPECT_EQ(out.xmax, 11);
  EXPECT_EQ(out.ymin, 17);
  EXPECT_EQ(out.ymax, 20);

  SRECT p;
  RectSetEmpty(&p);
  // The first point added to an empty rectangle becomes the whole rectangle.
  RectUnionPoint({5, -3}, &p);
  RectUnionPoint({2, 4}, &p);
  EXPECT_EQ(p.xmin, 2);
  EXPECT_EQ(p.xmax, 5);
  EXPECT_EQ(p.ymin, -3);
  EXPECT_EQ(p.ymax, 4);
  // The max edges are inside (5, 4), but one past them is not.
  EXPECT_TRUE(RectPointIn(p, {5, 4}));
  EXPECT_FALSE(RectPointIn(p, {6, 4}));
}

TEST(Geometry, Lengths) {
  EXPECT_EQ(PointLength(3, 4), 5);
  EXPECT_EQ(PointLength(0, 0), 0);
  EXPECT_EQ(PointLength(1234, 0), 1234);
  EXPECT_EQ(PointLength(0, -1234), 1234);
  // Exact at the far ends of the range: nearly equal sides, the largest magnitudes (a length
  // past 2^31 wraps, as the radial fills expect).
  EXPECT_EQ(PointLength(65537, 65536), 92682);
  EXPECT_EQ(PointLength(1000003, 999999), 1414204);
  EXPECT_EQ(PointLength(46341, -46340), 65534);
  EXPECT_EQ(PointLength(123456789, 98765432), 158101775);
  EXPECT_EQ(PointLength(INT32_MIN, 1), INT32_MIN);
  EXPECT_EQ(PointLength(INT32_MAX, INT32_MAX - 1), -1257996290);
  // Within a unit or two of the true length across directions.
  for (int a = 0; a < 360; a += 7) {
    int x = static_cast<int>(std::lround(10000 * std::cos(a * M_PI / 180)));
    int y = static_cast<int>(std::lround(10000 * std::sin(a * M_PI / 180)));
    EXPECT_NEAR(PointLength(x, y), 10000, 3) << a;
  }
  SPOINT v{300, 400};
  // (300, 400) has length 500, so scaling it to length 50 gives (30, 40).
  PointNormalize(&v, 50);
  EXPECT_NEAR(v.x, 30, 1);
  EXPECT_NEAR(v.y, 40, 1);
  // A zero vector has no direction and stays zero.
  SPOINT z{0, 0};
  PointNormalize(&z, 50);
  EXPECT_EQ(z.x, 0);
  // The approximate length is 12 against a true length of about 10.8.
  EXPECT_EQ(PointApproxLength({-10, 4}), 12);
  EXPECT_EQ(PointHalfMax({-10, 4}), 5);
}

TEST(Geometry, MatrixInversion) {
  MATRIX m{fixed_1 * 2, 0, 0, fixed_1 / 2, 100, -40}, inv, prod;
  MatrixInvert(m, &inv);
  EXPECT_EQ(inv.a, fixed_1 / 2);
  EXPECT_EQ(inv.d, fixed_1 * 2);
  // Worked: m maps (37, 90) to (174, 5), and the inverse, with tx -50 and ty 80, maps it back
  // exactly.
  SPOINT p = MatrixTransformPoint(inv, MatrixTransformPoint(m, {37, 90}));
  EXPECT_EQ(p.x, 37);
  EXPECT_EQ(p.y, 90);

  // Rotation by 30 degrees with a translation round-trips within a unit.
  SFIXED s = FixedSin(30 * fixed_1), c = FixedCos(30 * fixed_1);
  MATRIX r{c, s, -s, c, 5000, -7000};
  MatrixInvert(r, &inv);
  MatrixConcat(r, inv, &prod);
  EXPECT_NEAR(prod.a, fixed_1, 4);
  EXPECT_NEAR(prod.b, 0, 4);
  EXPECT_NEAR(prod.tx, 0, 2);
  EXPECT_NEAR(prod.ty, 0, 2);

  // The determinant is 1*1 - 1*1 = 0, so the inverse falls back to identity.
  MATRIX singular{fixed_1, fixed_1, fixed_1, fixed_1, 3, 4};
  MatrixInvert(singular, &inv);
  EXPECT_TRUE(MatrixIsIdentity(inv));
  // A pure scale with a = 0 inverts to a = 0 instead of falling back to identity.
  MatrixInvert(MATRIX{0, 0, 0, fixed_1, 0, 0}, &inv);
  EXPECT_EQ(inv.a, 0);  // pure scale with a = 0
  EXPECT_EQ(inv.d, fixed_1);
  MatrixInvert(MATRIX{0, 0, 1, 0, 0, 0}, &inv);  // det 0
  EXPECT_TRUE(MatrixIsIdentity(inv));
}

TEST(Geometry, ConcatAndMap) {
  MATRIX m1{fixed_1 * 2, 0, 0, fixed_1 * 2, 10, 20}, m2{fixed_1, 0, 0, fixed_1 * 3, 1, 2}, out;
  // MatrixConcat(m1, m2) applies m1 first and then m2, as the nested transform shows.
  MatrixConcat(m1, m2, &out);
  SPOINT p = MatrixTransformPoint(out, {5, 5});
  SPOINT q = MatrixTransformPoint(m2, MatrixTransformPoint(m1, {5, 5}));
  EXPECT_EQ(p.x, q.x);
  EXPECT_EQ(p.y, q.y);
  MatrixMap(SRECT{0, 6400, 0, 4800}, SRECT{0, 320, 0, 240}, &out);
  // 320/6400 is 1/20, so the scale is fixed_1/20.
  EXPECT_EQ(out.a, fixed_1 / 20);
  EXPECT_EQ(out.d, fixed_1 / 20);
  EXPECT_EQ(out.tx, 0);
  EXPECT_EQ(out.ty, 1);  // y is anchored at the bottom edge: 240 - floor(4800 * 3276 / 65536)
}

TEST(Geometry, LineWidth) {
  MATRIX hundredth{fixed_1 / 100, 0, 0, fixed_1 / 100, 0, 0}, id;
  MatrixIdentity(&id);
  EXPECT_EQ(MatrixTransformThickness(hundredth, 1), 1);
  EXPECT_EQ(MatrixTransformThickness(hundredth, 0), 0);
  EXPECT_EQ(MatrixTransformThickness(id, 20), 20);  // |(20, 20)| / sqrt 2, rounded once
  MATRIX stage{13107, 0, 0, 13107, 0, 0};           // 320 px for 6400 twips, in quarter pixels
  // 13107/65536 is about 0.2: 40 becomes 8 and 70 becomes 14.
  EXPECT_EQ(MatrixTransformThickness(stage, 40), 8);
  EXPECT_EQ(MatrixTransformThickness(stage, 70), 14);
}

TEST(Geometry, Trigonometry) {
  EXPECT_EQ(FixedSin(kAngle90), 65536);
  EXPECT_EQ(FixedSin(kAngle270), -65536);
  EXPECT_EQ(FixedCos(0), 65536);
  EXPECT_EQ(FixedSin(kAngle360), 0);
  EXPECT_EQ(FixedSin(-kAngle90), -65536);
  EXPECT_EQ(FixedCos(kAngle180), -65536);
  EXPECT_EQ(FixedAtan2(0, -fixed_1), kAngle180);
  EXPECT_EQ(FixedAtan2(-fixed_1, 0), -kAngle90);
  // The zero vector is given the angle kAngle90.
  EXPECT_EQ(FixedAtan2(0, 0), kAngle90);
  // Angles well beyond one turn must still match the library sine and cosine to 2e-5.
  for (int deg = -720; deg <= 720; deg += 13) {
    double rad = deg * M_PI / 180;
    EXPECT_NEAR(FixedSin(deg * fixed_1) / 65536.0, std::sin(rad), 2e-5) << deg;
    EXPECT_NEAR(FixedCos(deg * fixed_1) / 65536.0, std::cos(rad), 2e-5) << deg;
  }
  for (int deg = -179; deg <= 180; deg += 11) {
    double rad = deg * M_PI / 180;
    int y = static_cast<int>(std::lround(std::sin(rad) * 40000));
    int x = static_cast<int>(std::lround(std::cos(rad) * 40000));
    EXPECT_NEAR(FixedAtan2(y, x) / 65536.0, deg, 0.01) << deg;
  }
  EXPECT_NEAR(FixedAtan(fixed_1) / 65536.0, 45.0, 0.001);
  SPOINT o;
  SPOINT centre{100, 200};
  // At 90 degrees the point lies a radius further along y: 200 + 1000 = 1200.
  PointOnCircle(&o, 1000, kAngle90, &centre);
  EXPECT_EQ(o.x, 100);
  EXPECT_EQ(o.y, 1200);
}

TEST(Geometry, Curves) {
  QuadCurve line;
  CurveSetLine({0, 0}, {10, 7}, &line);
  // The control point is the midpoint, truncated: 7/2 gives 3.
  EXPECT_EQ(line.control.x, 5);
  EXPECT_EQ(line.control.y, 3);
  EXPECT_EQ(CurveFlatness(line), 0);
  QuadCurve horiz;
  CurveSetLine({-100, 5}, {100, 5}, &horiz);
  // A horizontal edge is never crossed, not even by a point at its own height.
  EXPECT_EQ(CurveCrossings(horiz, {-200, 5}), 0);
  EXPECT_EQ(CurveCrossings(horiz, {-200, 4}), 0);

  QuadCurve vert;
  CurveSetLine({50, 0}, {50, 100}, &vert);
  EXPECT_EQ(CurveCrossings(vert, {0, 50}), 1);
  EXPECT_EQ(CurveCrossings(vert, {60, 50}), 0);
  // The y span counts as half-open, so a point level with the joint of two edges is counted once.
  EXPECT_EQ(CurveCrossings(vert, {0, 100}), 0);  // y2 itself is not crossed
  EXPECT_EQ(CurveCrossings(vert, {0, 0}), 1);

  // Edges reaching the hit test are monotonic in y; a rising curve is crossed once from its left.
  QuadCurve rise{{0, 0}, {0, 200}, {100, 200}, 0};
  EXPECT_EQ(CurveCrossings(rise, {-10, 100}), 1);
  EXPECT_EQ(CurveCrossings(rise, {5, 190}), 1);   // inside the box, left of the curve
  EXPECT_EQ(CurveCrossings(rise, {60, 120}), 0);  // inside the box, right of the curve
  EXPECT_EQ(CurveCrossings(rise, {150, 100}), 0);
  QuadCurve arch{{0, 0}, {50, 400}, {100, 0}, 0};

  QuadCurve a, b;
  CurveDivide(arch, &a, &b);
  // Dividing in the middle and dividing at fixed_1/2 both end the first half at the arch's top,
  // (50, 200).
  EXPECT_EQ(a.anchor2.x, 50);
  EXPECT_EQ(a.anchor2.y, 200);
  CurveDivideAt(arch, fixed_1 / 2, &a, &b);
  EXPECT_EQ(a.anchor2.x, 50);
  EXPECT_EQ(a.anchor2.y, 200);
  EXPECT_TRUE(CurveNeedsCurvedStroke(arch));
  EXPECT_FALSE(CurveNeedsCurvedStroke(line));
  QuadCurve off;
  // Offsets of (0, 10) at both ends move the whole arch down 10: anchor 0 to 10, control 400 to
  // 410. It stays a curve.
  CurveOffset(arch, {0, 10}, {100, 10}, &off);
  EXPECT_EQ(off.isLine, 0);
  EXPECT_EQ(off.anchor1.y, 10);
  EXPECT_EQ(off.control.y, 410);
}

TEST(Geometry, Morph) {
  SRECT a{0, 100, -50, 50}, b{10, 300, 0, 70}, out;
  // The ratio runs from 0 (start) to fixed_1 (end); halfway, xmax is (100+300)/2 = 200 and ymin is
  // (-50+0)/2 = -25.
  MorphRect(a, b, 0, &out);
  EXPECT_EQ(out.xmax, 100);
  MorphRect(a, b, fixed_1, &out);
  EXPECT_EQ(out.xmax, 300);
  EXPECT_EQ(out.ymin, 0);
  MorphRect(a, b, fixed_1 / 2, &out);
  EXPECT_EQ(out.xmax, 200);
  EXPECT_EQ(out.ymin, -25);
  MATRIX m1{fixed_1, 0, 0, fixed_1, 0, 0}, m2{fixed_1 * 3, 0, 0, fixed_1, 100, -100}, mo;
  MorphMatrix(m1, m2, fixed_1, &mo);
  EXPECT_TRUE(MatrixEqual(mo, m2, 0));
  uint8_t c1[4] = {0, 255, 10, 255}, c2[4] = {255, 0, 20, 0}, co[4];
  MorphColor8(c1, c2, fixed_1, co);
  EXPECT_EQ(co[0], 255);
  EXPECT_EQ(co[1], 0);
  // A slightly negative ratio still gives the start value, 255.
  MorphColor8(c1, c2, -5, co);
  EXPECT_EQ(co[1], 255);
  MorphColor8(c1, c2, fixed_1 / 2, co);
  // Half of 0 to 255 truncates to 127; half of 10 to 20 is 15.
  EXPECT_EQ(co[0], 127);
  EXPECT_EQ(co[2], 15);
}

TEST(ColorTransform, ApplyAndConcat) {
  ColorTransform dbl, add10, out;
  dbl.Clear();
  // A multiplier of 512 doubles the channel, so 256 stands for one.
  dbl.rMul = 512;
  dbl.RecomputeFlags();
  add10.Clear();
  add10.rAdd = 10;
  add10.RecomputeFlags();
  SRGB c{100, 0, 0, 255};
  ColorTransformConcat(dbl, add10, &out);  // add first, then double
  SRGB x = c;
  out.Apply(&x);
  // Worked: (100 + 10) * 2 = 220; in the other order, 100 * 2 + 10 = 210.
  EXPECT_EQ(x.red, 220);
  ColorTransformConcat(add10, dbl, &out);
  x = c;
  out.Apply(&x);
  EXPECT_EQ(x.red, 210);
  ColorTransform id;
  id.Clear();
  EXPECT_TRUE(id.IsIdentity());
  ColorTransformConcat(id, dbl, &out);
  EXPECT_TRUE(out.Equals(dbl));
  x = SRGB{200, 0, 0, 255};
  dbl.Apply(&x);
  // 200 * 2 = 400 is held to 255.
  EXPECT_EQ(x.red, 255);  // clamped
}
