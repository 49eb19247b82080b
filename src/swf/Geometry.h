#pragma once

#include <cstdint>

// Integer geometry of the SWF engine: 16.16 fixed point, twips, device units. Every rounding
// rule here shows in the rendered pixels, so products are floored one by one and in the order
// written; callers must not "simplify" them.
namespace swf {

using SFIXED = int32_t;  // 16.16
using SCOORD = int32_t;  // twips or device units

constexpr SFIXED fixed_1 = 0x10000;
constexpr int32_t RECT_EMPTY = 201404;  // xmin of an empty rectangle

// Angles are degrees in 16.16.
constexpr SFIXED kAngle90 = 5898240;
constexpr SFIXED kAngle180 = 11796480;
constexpr SFIXED kAngle270 = 17694720;
constexpr SFIXED kAngle360 = 23592960;

struct SPOINT {
  SCOORD x;
  SCOORD y;
};

// Field order as in the file's RECT record. Bounds are inclusive on both sides.
struct SRECT {
  SCOORD xmin;
  SCOORD xmax;
  SCOORD ymin;
  SCOORD ymax;
};

// x' = a*x + c*y + tx, y' = b*x + d*y + ty; a, b, c, d are 16.16.
struct MATRIX {
  SFIXED a;
  SFIXED b;
  SFIXED c;
  SFIXED d;
  SCOORD tx;
  SCOORD ty;
};

struct QuadCurve {
  SPOINT anchor1;
  SPOINT control;
  SPOINT anchor2;
  int isLine;
};

// The fixed-point product: 64-bit product, arithmetic shift by 16 (floors), low 32 bits kept.
inline SFIXED FixedMul(int32_t a, int32_t b) {
  return static_cast<int32_t>(
      static_cast<uint32_t>(static_cast<uint64_t>((static_cast<int64_t>(a) * b) >> 16)));
}

// 64-bit division truncating toward zero, kept in 32 bits; 0 for a zero divisor.
inline int32_t FixedDiv64(int64_t num, int64_t den) {
  if (den == 0) return 0;
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(num / den)));
}

inline int32_t Abs32(int32_t v) {
  return v < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(v)) : v;
}

// ---- points and vectors ----
SPOINT PointScale(SPOINT v, SFIXED k);
// q + (p - q) * t per coordinate.
SPOINT PointInterpolate(SPOINT q, SPOINT p, SFIXED t);
bool PointEqual(SPOINT a, SPOINT b, int32_t tolerance);
int32_t PointLength(SPOINT v);
int32_t PointLength(int32_t x, int32_t y);
int32_t PointDistance(SPOINT a, SPOINT b);
int32_t PointApproxLength(SPOINT v);
int32_t PointHalfMax(SPOINT v);
// Sets the vector's length to len; a zero vector stays zero.
void PointNormalize(SPOINT* v, int32_t len);
SFIXED PointAngle(SPOINT v);
SFIXED PointAngle(SPOINT p, SPOINT origin);
// (cos a * r, sin a * r) + centre (centre may be null); returns sin a.
SFIXED PointOnCircle(SPOINT* out, SCOORD r, SFIXED angle, const SPOINT* centre);

// ---- rectangles ----
inline bool RectIsEmpty(const SRECT& r) { return r.xmin == RECT_EMPTY; }
void RectSetEmpty(SRECT* r);
void RectSet(SCOORD x1, SCOORD y1, SCOORD x2, SCOORD y2, SRECT* r);
void RectInset(SCOORD n, SRECT* r);
void RectUnion(const SRECT& r, const SRECT& s, SRECT* out);
void RectIntersect(const SRECT& r, const SRECT& s, SRECT* out);
bool RectTestOverlap(const SRECT& r, const SRECT& s);
bool RectPointIn(const SRECT& r, SPOINT p);
void RectUnionPoint(SPOINT p, SRECT* r);
int32_t RectDiagonal(const SRECT& r);

// ---- matrices ----
void MatrixIdentity(MATRIX* m);
void MatrixScale(SFIXED sx, SFIXED sy, MATRIX* m);
SPOINT MatrixTransformPoint(const MATRIX& m, SPOINT p);
SPOINT MatrixDeltaTransformPoint(const MATRIX& m, SPOINT v);
// As MatrixTransformPoint, rounded to the nearest unit instead of floored: outlines use it so
// that a scale a little under its true value (0.2 is 13107 / 65536) does not pull the far
// edges of every shape in by a unit.
SPOINT MatrixTransformPointRounded(const MATRIX& m, SPOINT p);
void MatrixTransformRect(const MATRIX& m, const SRECT& r, SRECT* out);
// The matrix that applies m1 first and then m2.
void MatrixConcat(const MATRIX& m1, const MATRIX& m2, MATRIX* out);
// The same product with each entry summed exactly and rounded once. Object chains (object,
// parent, camera) use it: floored products left such a chain a unit short and placed objects a
// quarter pixel off. Fill matrices keep the floored product.
void MatrixConcatRounded(const MATRIX& m1, const MATRIX& m2, MATRIX* out);
void MatrixInvert(const MATRIX& m, MATRIX* out);
bool MatrixEqual(const MATRIX& a, const MATRIX& b, int32_t tolerance);
// Maps r1 onto r2: x anchored at the minimum edges, y at the maximum edges.
void MatrixMap(const SRECT& r1, const SRECT& r2, MATRIX* out);
SCOORD MatrixTransformThickness(const MATRIX& m, SCOORD width);
inline bool MatrixIsIdentity(const MATRIX& m) {
  return m.a == fixed_1 && m.d == fixed_1 && m.b == 0 && m.c == 0 && m.tx == 0 && m.ty == 0;
}

// ---- trigonometry (16.16 arguments and results, angles in degrees) ----
SFIXED FixedSin(SFIXED angle);
SFIXED FixedCos(SFIXED angle);
SFIXED FixedAtan(SFIXED x);
SFIXED FixedAtan2(SFIXED y, SFIXED x);

// ---- curves ----
void CurveSetLine(SPOINT p, SPOINT q, QuadCurve* c);
void CurveBounds(const QuadCurve& c, SRECT* r);
int32_t CurveFlatness(const QuadCurve& c);
void CurveDivide(const QuadCurve& c, QuadCurve* first, QuadCurve* second);
void CurveDivideAt(const QuadCurve& c, SFIXED t, QuadCurve* first, QuadCurve* second);
void CurveReverse(QuadCurve* c);
// Crossings of a ray from p toward +x; depth starts at 0.
int16_t CurveCrossings(const QuadCurve& c, SPOINT p, int16_t depth = 0);
bool CurveNeedsCurvedStroke(const QuadCurve& c);
// A curve from p to q parallel to src.
void CurveOffset(const QuadCurve& src, SPOINT p, SPOINT q, QuadCurve* out);

// ---- morph interpolation (ratio t, 16.16) ----
inline int32_t MorphValue(int32_t a, int32_t b, SFIXED t) {
  return a + static_cast<int32_t>((static_cast<int64_t>(b) - a) * t >> 16);
}
void MorphRect(const SRECT& a, const SRECT& b, SFIXED t, SRECT* out);
void MorphMatrix(const MATRIX& a, const MATRIX& b, SFIXED t, MATRIX* out);
// Four 16-bit channels, kept in 16 bits.
void MorphColor16(const uint16_t a[4], const uint16_t b[4], SFIXED t, uint16_t out[4]);
// Four bytes; t <= 0 yields a, t >= 1.0 yields b unchanged.
void MorphColor8(const uint8_t a[4], const uint8_t b[4], SFIXED t, uint8_t out[4]);

}  // namespace swf
