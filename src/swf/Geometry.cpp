/*
 * Fixed-point geometry: points, rectangles, six-entry matrices, angles and quadratic curves, with
 * coordinates as 32-bit integers and factors, ratios and angles as 16.16 SFIXED values.
 * Intermediate results are mostly taken in 64 bits and cut back by Wrap, so out-of-range values
 * wrap modulo 2^32 instead of overflowing. Rectangles mark emptiness with RECT_EMPTY, and most
 * rectangle functions treat an empty input as holding nothing. Sine comes from kSineTable,
 * arctangent from a polynomial.
 */
#include "swf/Geometry.h"

#include <cstdint>

#include "swf/SwfTables.h"

namespace swf {

namespace {

inline int32_t Min32(int32_t a, int32_t b) { return a < b ? a : b; }
inline int32_t Max32(int32_t a, int32_t b) { return a > b ? a : b; }
// Keeps the low 32 bits as a signed value: 2^31 becomes -2^31.
inline int32_t Wrap(int64_t v) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}
// Added in 64 bits so a + b cannot overflow; the shift floors, so Mid(-3, 0) is -2.
inline int32_t Mid(int32_t a, int32_t b) { return Wrap((static_cast<int64_t>(a) + b) >> 1); }
inline uint32_t Magnitude(int32_t v) {
  return v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
}

// Newton-form arctangent on [0, 1], both columns in units of 2^-25.
const int32_t kAtanNodes[10] = {0,       3355,     16777,    33554,    335544,
                                3355443, 10066329, 16777216, 23488102, 30198988};
const int32_t kAtanCoeffs[11] = {0,          1922527331, -384492,   -640841711, 4459892,  381432251,
                                 -104783335, -174281885, 172290461, -51671014,  -30088283};

// Sine of 0..90 degrees from the quarter-degree table.
SFIXED FirstQuadrantSin(SFIXED alpha) {
  // Table entries are 2^14 units of alpha apart: i picks the entry below, f the 14-bit fraction
  // towards the next, and the two branches keep the unsigned difference non-negative.
  int32_t i = alpha >> 14;
  uint32_t f = static_cast<uint32_t>(alpha - (i << 14));
  uint32_t s0 = kSineTable[i];
  uint32_t s1 = kSineTable[i + 1];
  uint32_t v;
  if (s1 < s0)
    v = s0 - static_cast<uint32_t>((static_cast<uint64_t>(s0 - s1) * f) >> 14);
  else
    v = s0 + static_cast<uint32_t>((static_cast<uint64_t>(s1 - s0) * f) >> 14);
  return static_cast<SFIXED>((v + 16384u) >> 15);
}

// Large angles take the remainder; negative ones get whole turns added, so -1 ends at kAngle360 -
// 1.
uint32_t ReduceAngle(SFIXED angle) {
  int64_t a = angle;
  if (a >= kAngle360) return static_cast<uint32_t>(a) % static_cast<uint32_t>(kAngle360);
  if (a < 0) a = a + static_cast<int64_t>(kAngle360) * ((-a) / kAngle360 + 1);
  return static_cast<uint32_t>(a);
}

// X is x (0..1.0 in 16.16) in the tables' 2^-25 units; the loop evaluates the Newton form inward,
// d = coeff[i] + (X - node[i]) d, and the result is rounded back by 9 bits.
SFIXED FirstRangeAtan(uint32_t x) {
  int64_t X = static_cast<int64_t>(x) << 9;
  int32_t d = kAtanCoeffs[10];
  for (int i = 9; i >= 0; --i) d = Wrap(kAtanCoeffs[i] + (((X - kAtanNodes[i]) * d) >> 25));
  return (d + 256) >> 9;
}

}  // namespace

// ---- points ----

SPOINT PointScale(SPOINT v, SFIXED k) { return {FixedMul(v.x, k), FixedMul(v.y, k)}; }

// Gives q at t = 0 and p at t = fixed_1; q.x 0, p.x 100 and t 0x8000 give 50. The difference is
// taken in 64 bits.
SPOINT PointInterpolate(SPOINT q, SPOINT p, SFIXED t) {
  return {Wrap(q.x + (((static_cast<int64_t>(p.x) - q.x) * t) >> 16)),
          Wrap(q.y + (((static_cast<int64_t>(p.y) - q.y) * t) >> 16))};
}

bool PointEqual(SPOINT a, SPOINT b, int32_t n) {
  int64_t dx = static_cast<int64_t>(a.x) - b.x, dy = static_cast<int64_t>(a.y) - b.y;
  return (dx < 0 ? -dx : dx) <= n && (dy < 0 ? -dy : dy) <= n;
}

// Scales the larger magnitude M by a factor read from kLengthTable at the ratio m / M (0..1.0),
// its top bits picking the entry and its low 10 bits blending it with the next; a zero vector
// returns 0 before dividing.
int32_t PointLength(int32_t x, int32_t y) {
  uint32_t ax = Magnitude(x), ay = Magnitude(y);
  uint32_t M = ax > ay ? ax : ay, m = ax > ay ? ay : ax;
  if (M == 0) return 0;
  // The quotient is below 2^17 and m << 16 below 2^48: the double division, truncated, is the
  // integer one (the nearest other double is far closer to it than 1 / M), and much quicker.
  uint32_t r = static_cast<uint32_t>(static_cast<double>(static_cast<uint64_t>(m) << 16) /
                                     static_cast<double>(M));
  uint32_t i = r >> 10, f = r & 1023;
  int32_t w = Wrap((static_cast<int64_t>(f) * kLengthTable[i + 1] +
                    static_cast<int64_t>(1024 - f) * kLengthTable[i]) >>
                   14);
  return Wrap((static_cast<int64_t>(w) * M) >> 16);
}

int32_t PointLength(SPOINT v) { return PointLength(v.x, v.y); }

int32_t PointDistance(SPOINT a, SPOINT b) {
  return PointLength(Wrap(static_cast<int64_t>(a.x) - b.x), Wrap(static_cast<int64_t>(a.y) - b.y));
}

// Sum of magnitudes less half the smaller: (3, 4) gives 6 against a true 5.
int32_t PointApproxLength(SPOINT v) {
  uint32_t ax = Magnitude(v.x), ay = Magnitude(v.y);
  uint32_t m = ax < ay ? ax : ay;
  return static_cast<int32_t>(ax + ay - (m >> 1));
}

// Half the larger magnitude, (6, -10) giving 5; ax + ay - m wraps back to the exact maximum even
// when the sum passes 2^32.
int32_t PointHalfMax(SPOINT v) {
  uint32_t ax = Magnitude(v.x), ay = Magnitude(v.y);
  uint32_t m = ax < ay ? ax : ay;
  return static_cast<int32_t>((ax + ay - m) >> 1);
}

// k is len / n in 16.16: with len 10, (3, 4) of length 5 gets k 2.0 and becomes (6, 8). A length
// below 1 leaves v as it is.
void PointNormalize(SPOINT* v, int32_t len) {
  int32_t n = PointLength(*v);
  if (n < 1) return;
  SFIXED k = Wrap((static_cast<int64_t>(len) << 16) / n);
  // Rounded to nearest, halves away from zero, so that v and -v get the same length: the two
  // sides of a stroke are offset by these vectors and must be equally wide.
  auto scale = [k](int32_t c) {
    int64_t p = static_cast<int64_t>(c) * k;
    int64_t m = ((p < 0 ? -p : p) + 0x8000) >> 16;
    return Wrap(p < 0 ? -m : m);
  };
  *v = {scale(v->x), scale(v->y)};
}

SFIXED PointAngle(SPOINT v) { return FixedAtan2(v.y, v.x); }

SFIXED PointAngle(SPOINT p, SPOINT origin) { return FixedAtan2(p.y - origin.y, p.x - origin.x); }

// The point at radius r and angle, moved by centre when one is given; the sine is returned so
// callers need not compute it again.
SFIXED PointOnCircle(SPOINT* out, SCOORD r, SFIXED angle, const SPOINT* centre) {
  SFIXED s = FixedSin(angle);
  SFIXED c = FixedCos(angle);
  out->x = FixedMul(c, r);
  out->y = FixedMul(s, r);
  if (centre) {
    out->x += centre->x;
    out->y += centre->y;
  }
  return s;
}

// ---- rectangles ----

void RectSetEmpty(SRECT* r) { r->xmin = r->xmax = r->ymin = r->ymax = RECT_EMPTY; }

void RectSet(SCOORD x1, SCOORD y1, SCOORD x2, SCOORD y2, SRECT* r) {
  r->xmin = Min32(x1, x2);
  r->xmax = Max32(x1, x2);
  r->ymin = Min32(y1, y2);
  r->ymax = Max32(y1, y2);
}

// Positive n shrinks and negative n grows; a rectangle that turns inside out becomes empty. x
// 0..10 inset by 6 gives 6..4, so empty, while inset by 5 leaves 5..5.
void RectInset(SCOORD n, SRECT* r) {
  if (RectIsEmpty(*r)) return;
  r->xmin += n;
  r->xmax -= n;
  r->ymin += n;
  r->ymax -= n;
  if (r->xmax < r->xmin || r->ymax < r->ymin) RectSetEmpty(r);
}

void RectUnion(const SRECT& r, const SRECT& s, SRECT* out) {
  if (RectIsEmpty(r)) {
    *out = s;
  } else if (RectIsEmpty(s)) {
    *out = r;
  } else {
    SRECT u{Min32(r.xmin, s.xmin), Max32(r.xmax, s.xmax), Min32(r.ymin, s.ymin),
            Max32(r.ymax, s.ymax)};
    *out = u;
  }
}

void RectIntersect(const SRECT& r, const SRECT& s, SRECT* out) {
  if (RectIsEmpty(r) || RectIsEmpty(s)) {
    RectSetEmpty(out);
    return;
  }
  SRECT i{Max32(r.xmin, s.xmin), Min32(r.xmax, s.xmax), Max32(r.ymin, s.ymin),
          Min32(r.ymax, s.ymax)};
  if (i.xmax < i.xmin || i.ymax < i.ymin)
    RectSetEmpty(out);
  else
    *out = i;
}

bool RectTestOverlap(const SRECT& r, const SRECT& s) {
  if (RectIsEmpty(r)) return false;
  return s.xmax >= r.xmin && r.xmax >= s.xmin && s.ymax >= r.ymin && r.ymax >= s.ymin;
}

bool RectPointIn(const SRECT& r, SPOINT p) {
  return r.xmin <= p.x && p.x <= r.xmax && r.ymin <= p.y && p.y <= r.ymax;
}

void RectUnionPoint(SPOINT p, SRECT* r) {
  if (RectIsEmpty(*r)) {
    r->xmin = r->xmax = p.x;
    r->ymin = r->ymax = p.y;
    return;
  }
  if (p.x < r->xmin)
    r->xmin = p.x;
  else if (p.x > r->xmax)
    r->xmax = p.x;
  if (p.y < r->ymin)
    r->ymin = p.y;
  else if (p.y > r->ymax)
    r->ymax = p.y;
}

int32_t RectDiagonal(const SRECT& r) { return PointLength(r.xmax - r.xmin, r.ymax - r.ymin); }

// ---- matrices ----

void MatrixIdentity(MATRIX* m) { *m = MATRIX{fixed_1, 0, 0, fixed_1, 0, 0}; }

void MatrixScale(SFIXED sx, SFIXED sy, MATRIX* m) { *m = MATRIX{sx, 0, 0, sy, 0, 0}; }

// x' = a x + c y + tx and y' = b x + d y + ty, with a to d in 16.16: each product is truncated by
// FixedMul, then the sum is taken in 64 bits.
SPOINT MatrixTransformPoint(const MATRIX& m, SPOINT p) {
  return {Wrap(static_cast<int64_t>(FixedMul(m.a, p.x)) + FixedMul(m.c, p.y) + m.tx),
          Wrap(static_cast<int64_t>(FixedMul(m.b, p.x)) + FixedMul(m.d, p.y) + m.ty)};
}

SPOINT MatrixDeltaTransformPoint(const MATRIX& m, SPOINT v) {
  return {Wrap(static_cast<int64_t>(FixedMul(m.a, v.x)) + FixedMul(m.c, v.y)),
          Wrap(static_cast<int64_t>(FixedMul(m.b, v.x)) + FixedMul(m.d, v.y))};
}

SPOINT MatrixTransformPointRounded(const MATRIX& m, SPOINT p) {
  int64_t x = static_cast<int64_t>(m.a) * p.x + static_cast<int64_t>(m.c) * p.y + 0x8000;
  int64_t y = static_cast<int64_t>(m.b) * p.x + static_cast<int64_t>(m.d) * p.y + 0x8000;
  return {Wrap((x >> 16) + m.tx), Wrap((y >> 16) + m.ty)};
}

void MatrixTransformRect(const MATRIX& m, const SRECT& r, SRECT* out) {
  if (RectIsEmpty(r)) {
    RectSetEmpty(out);
    return;
  }
  SRECT acc;
  RectSetEmpty(&acc);
  RectUnionPoint(MatrixTransformPoint(m, {r.xmin, r.ymax}), &acc);
  RectUnionPoint(MatrixTransformPoint(m, {r.xmax, r.ymax}), &acc);
  RectUnionPoint(MatrixTransformPoint(m, {r.xmax, r.ymin}), &acc);
  RectUnionPoint(MatrixTransformPoint(m, {r.xmin, r.ymin}), &acc);
  *out = acc;
}

// Applies m1 first, then m2: m1's translation is itself carried through m2 before m2's is added.
// The first branch is the scale-and-translate case, skipping the zero cross terms.
void MatrixConcat(const MATRIX& m1, const MATRIX& m2, MATRIX* out) {
  MATRIX r;
  if (m1.b == 0 && m1.c == 0 && m2.b == 0 && m2.c == 0) {
    r.a = FixedMul(m1.a, m2.a);
    r.b = 0;
    r.c = 0;
    r.d = FixedMul(m1.d, m2.d);
    r.tx = Wrap(static_cast<int64_t>(FixedMul(m1.tx, m2.a)) + m2.tx);
    r.ty = Wrap(static_cast<int64_t>(FixedMul(m1.ty, m2.d)) + m2.ty);
  } else {
    r.a = Wrap(static_cast<int64_t>(FixedMul(m1.a, m2.a)) + FixedMul(m1.b, m2.c));
    r.b = Wrap(static_cast<int64_t>(FixedMul(m1.a, m2.b)) + FixedMul(m1.b, m2.d));
    r.c = Wrap(static_cast<int64_t>(FixedMul(m1.c, m2.a)) + FixedMul(m1.d, m2.c));
    r.d = Wrap(static_cast<int64_t>(FixedMul(m1.c, m2.b)) + FixedMul(m1.d, m2.d));
    r.tx = Wrap(static_cast<int64_t>(FixedMul(m1.tx, m2.a)) + FixedMul(m1.ty, m2.c) + m2.tx);
    r.ty = Wrap(static_cast<int64_t>(FixedMul(m1.tx, m2.b)) + FixedMul(m1.ty, m2.d) + m2.ty);
  }
  *out = r;
}

void MatrixConcatRounded(const MATRIX& m1, const MATRIX& m2, MATRIX* out) {
  auto dot = [](int64_t p, int64_t q, int64_t r, int64_t s) {
    return Wrap((p * q + r * s + 0x8000) >> 16);
  };
  MATRIX r;
  r.a = dot(m1.a, m2.a, m1.b, m2.c);
  r.b = dot(m1.a, m2.b, m1.b, m2.d);
  r.c = dot(m1.c, m2.a, m1.d, m2.c);
  r.d = dot(m1.c, m2.b, m1.d, m2.d);
  r.tx = Wrap(static_cast<int64_t>(dot(m1.tx, m2.a, m1.ty, m2.c)) + m2.tx);
  r.ty = Wrap(static_cast<int64_t>(dot(m1.tx, m2.b, m1.ty, m2.d)) + m2.ty);
  *out = r;
}

void MatrixInvert(const MATRIX& m, MATRIX* out) {
  MATRIX r;
  if (m.b == 0 && m.c == 0) {
    r.a = FixedDiv64(int64_t{1} << 32, m.a);
    r.d = FixedDiv64(int64_t{1} << 32, m.d);
    r.b = r.c = 0;
    r.tx = Wrap(-static_cast<int64_t>(FixedMul(m.tx, r.a)));
    r.ty = Wrap(-static_cast<int64_t>(FixedMul(m.ty, r.d)));
    *out = r;
    return;
  }
  uint32_t e = Magnitude(m.a) | Magnitude(m.b) | Magnitude(m.c) | Magnitude(m.d);
  if (e == 0) {
    MatrixIdentity(out);
    return;
  }
  // n shifts the largest magnitude up to bit 29; g = 32 - 2n then brings the 32-fraction-bit
  // products a d and b c into 32 bits. The identity (1.0 = 2^16) gives n 13, g 6 and det 2^26.
  int n = 0;
  while (((e << n) & 0xE0000000u) == 0) ++n;
  int g = 32 - 2 * n;
  int32_t det;
  if (g > 0) {
    det = Wrap(((static_cast<int64_t>(m.a) * m.d) >> g) - ((static_cast<int64_t>(m.b) * m.c) >> g));
  } else {
    // Entries below 2^13 keep the products within 32 bits, so det keeps all 32 fraction bits.
    det = static_cast<int32_t>(static_cast<uint32_t>(m.a) * static_cast<uint32_t>(m.d) -
                               static_cast<uint32_t>(m.b) * static_cast<uint32_t>(m.c));
    g = 0;
  }
  if (det == 0) {
    MatrixIdentity(out);
    return;
  }
  // det has 32 - g fraction bits, and shifting the entries by 16 - g gives them the same, so
  // (entry << 16) / det is 16.16: the identity's 2^26 / 2^26 gives r.a 65536.
  int s = 16 - g;
  auto prescale = [s](int32_t v) -> int32_t {
    if (s >= 0) return static_cast<int32_t>(static_cast<uint32_t>(v) << s);
    return v >> (-s);
  };
  int64_t a = prescale(m.a), b = prescale(m.b), c = prescale(m.c), d = prescale(m.d);
  r.a = FixedDiv64(d << 16, det);
  r.b = Wrap(-static_cast<int64_t>(FixedDiv64(b << 16, det)));
  r.c = Wrap(-static_cast<int64_t>(FixedDiv64(c << 16, det)));
  r.d = FixedDiv64(a << 16, det);
  // The inverse translation is -(R t): R is applied while its own translation is still zero.
  r.tx = 0;
  r.ty = 0;
  SPOINT t = MatrixDeltaTransformPoint(r, {m.tx, m.ty});
  r.tx = Wrap(-static_cast<int64_t>(t.x));
  r.ty = Wrap(-static_cast<int64_t>(t.y));
  *out = r;
}

bool MatrixEqual(const MATRIX& x, const MATRIX& y, int32_t n) {
  auto near = [n](int32_t p, int32_t q) {
    int64_t d = static_cast<int64_t>(p) - q;
    return (d < 0 ? -d : d) <= n;
  };
  return near(x.a, y.a) && near(x.b, y.b) && near(x.c, y.c) && near(x.d, y.d) && near(x.tx, y.tx) &&
         near(x.ty, y.ty);
}

void MatrixMap(const SRECT& r1, const SRECT& r2, MATRIX* out) {
  int64_t w = static_cast<int64_t>(r1.xmax) - r1.xmin;
  int64_t h = static_cast<int64_t>(r1.ymax) - r1.ymin;
  if (w < 2) w = 1;
  if (h < 2) h = 1;
  MATRIX m;
  m.a = Wrap(((static_cast<int64_t>(r2.xmax) - r2.xmin) << 16) / w);
  m.d = Wrap(((static_cast<int64_t>(r2.ymax) - r2.ymin) << 16) / h);
  m.b = m.c = 0;
  m.tx = Wrap(static_cast<int64_t>(r2.xmin) - FixedMul(r1.xmin, m.a));
  m.ty = Wrap(static_cast<int64_t>(r2.ymax) - FixedMul(r1.ymax, m.d));
  *out = m;
}

SCOORD MatrixTransformThickness(const MATRIX& m, SCOORD width) {
  if (width == 0) return 0;
  // |M (w, w)| / sqrt 2 from the exact products, rounded once: the approximate length and two
  // floors made a 20-twip line 19 and a 2-pixel line 1.5 pixels at the usual stage scale.
  auto clamp = [](int64_t v) {
    // Components bounded by 2^60 keep each square below 2^120, so the sum fits 128 bits.
    const int64_t lim = int64_t{1} << 60;
    return v > lim ? lim : (v < -lim ? -lim : v);
  };
  int64_t x = clamp(static_cast<int64_t>(m.a) * width + static_cast<int64_t>(m.c) * width);
  int64_t y = clamp(static_cast<int64_t>(m.b) * width + static_cast<int64_t>(m.d) * width);
  using U128 = unsigned __int128;
  U128 q = (static_cast<U128>(static_cast<__int128>(x) * x) +
            static_cast<U128>(static_cast<__int128>(y) * y)) /
           2;  // 32 fraction bits
  // Integer square root (16 fraction bits): the largest r with r * r <= q.
  uint64_t lo = 0, hi = UINT64_MAX >> 1;
  // Keeps lo * lo <= q; mid rounds up so lo always moves and the search ends.
  while (lo < hi) {
    uint64_t mid = lo + (hi - lo + 1) / 2;
    if (static_cast<U128>(mid) * mid <= q)
      lo = mid;
    else
      hi = mid - 1;
  }
  // Rounds the 16-fraction-bit root: identity and width 20 give x = y = 20 x 65536, q = x^2, root
  // x, result 20; a positive width never ends below 1.
  uint64_t r = (lo + 0x8000) >> 16;
  if (r > static_cast<uint64_t>(INT32_MAX)) r = INT32_MAX;
  if (width >= 1 && r < 1) r = 1;
  return static_cast<SCOORD>(r);
}

// ---- trigonometry ----

SFIXED FixedSin(SFIXED angle) {
  // From kAngle180 on the sine is negated, and past kAngle90 mirrored as sin(180 - h): 270 degrees
  // gives h 90 and -1.0.
  uint32_t a = ReduceAngle(angle);
  bool negative = a >= static_cast<uint32_t>(kAngle180);
  int32_t h = static_cast<int32_t>(negative ? a - kAngle180 : a);
  if (h > kAngle90) h = kAngle180 - h;
  SFIXED s = FirstQuadrantSin(h);
  return negative ? -s : s;
}

SFIXED FixedCos(SFIXED angle) {
  uint32_t a = ReduceAngle(angle);
  // From 270 degrees cos a = sin(a - 270), below 90 cos a = sin(90 - a), and between them -sin(a -
  // 90) mirrored past 90: 180 degrees gives -1.0.
  if (a >= static_cast<uint32_t>(kAngle270))
    return FirstQuadrantSin(static_cast<int32_t>(a - kAngle270));
  if (a < static_cast<uint32_t>(kAngle90))
    return FirstQuadrantSin(kAngle90 - static_cast<int32_t>(a));
  int32_t h = static_cast<int32_t>(a) - kAngle90;
  if (h > kAngle90) h = kAngle180 - h;
  return -FirstQuadrantSin(h);
}

// Odd symmetry on the magnitude; beyond 1.0, atan x = 90 degrees - atan(1 / x), with 1 / x as 2^32
// / |x| in 16.16.
SFIXED FixedAtan(SFIXED x) {
  uint32_t ax = Magnitude(x);
  SFIXED r;
  if (ax <= 65536u)
    r = FirstRangeAtan(ax);
  else
    r = kAngle90 - FirstRangeAtan(static_cast<uint32_t>((uint64_t{1} << 32) / ax));
  return x < 0 ? -r : r;
}

// x = 0 gives +-90 degrees, +90 at the origin. For negative x the atan of y / x moves half a turn:
// x -1, y 0 gives +180, so results run from just above -180 to 180.
SFIXED FixedAtan2(SFIXED y, SFIXED x) {
  if (x == 0) return y < 0 ? -kAngle90 : kAngle90;
  SFIXED t = FixedAtan(FixedDiv64(static_cast<int64_t>(y) << 16, x));
  if (x < 0) return y < 0 ? t - kAngle180 : t + kAngle180;
  return t;
}

// ---- curves ----

void CurveSetLine(SPOINT p, SPOINT q, QuadCurve* c) {
  // A control point at the midpoint makes the quadratic trace the segment; isLine lets bounds and
  // flatness skip it.
  c->anchor1 = p;
  c->control = {Mid(p.x, q.x), Mid(p.y, q.y)};
  c->anchor2 = q;
  c->isLine = 1;
}

void CurveBounds(const QuadCurve& c, SRECT* r) {
  RectSet(c.anchor1.x, c.anchor1.y, c.anchor2.x, c.anchor2.y, r);
  if (!c.isLine) {
    r->xmin = Min32(r->xmin, c.control.x);
    r->xmax = Max32(r->xmax, c.control.x);
    r->ymin = Min32(r->ymin, c.control.y);
    r->ymax = Max32(r->ymax, c.control.y);
  }
}

// A quadratic's point at t = 1/2 lies halfway between control point and chord midpoint, so this is
// about twice the curve's bulge there.
int32_t CurveFlatness(const QuadCurve& c) {
  if (c.isLine) return 0;
  SPOINT m{Mid(c.anchor1.x, c.anchor2.x), Mid(c.anchor1.y, c.anchor2.y)};
  return PointApproxLength({c.control.x - m.x, c.control.y - m.y});
}

void CurveDivide(const QuadCurve& c, QuadCurve* first, QuadCurve* second) {
  SPOINT c1{Mid(c.anchor1.x, c.control.x), Mid(c.anchor1.y, c.control.y)};
  SPOINT c2{Mid(c.control.x, c.anchor2.x), Mid(c.control.y, c.anchor2.y)};
  SPOINT mid{Mid(c1.x, c2.x), Mid(c1.y, c2.y)};
  QuadCurve a{c.anchor1, c1, mid, c.isLine};
  QuadCurve b{mid, c2, c.anchor2, c.isLine};
  *first = a;
  *second = b;
}

void CurveDivideAt(const QuadCurve& c, SFIXED t, QuadCurve* first, QuadCurve* second) {
  SPOINT p1 = PointInterpolate(c.anchor1, c.control, t);
  SPOINT p2 = PointInterpolate(c.control, c.anchor2, t);
  SPOINT mid = PointInterpolate(p1, p2, t);
  QuadCurve a{c.anchor1, p1, mid, c.isLine};
  QuadCurve b{mid, p2, c.anchor2, c.isLine};
  *first = a;
  *second = b;
}

void CurveReverse(QuadCurve* c) {
  SPOINT t = c->anchor1;
  c->anchor1 = c->anchor2;
  c->anchor2 = t;
}

int16_t CurveCrossings(const QuadCurve& c, SPOINT p, int16_t depth) {
  SRECT b;
  CurveBounds(c, &b);
  // The ray from p runs towards +x; the half-open band ymin <= p.y < ymax counts a vertex shared
  // by two pieces once.
  if (b.xmax < p.x || p.y < b.ymin || p.y >= b.ymax) return 0;
  // While p lies inside the bounds and they are at least 5 across, the curve is halved, at most 12
  // levels deep; after that it counts as its chord, and a horizontal chord never crosses.
  if (depth <= 11 && RectPointIn(b, p) && RectDiagonal(b) >= 5) {
    QuadCurve h1, h2;
    CurveDivide(c, &h1, &h2);
    int16_t d = static_cast<int16_t>(depth + 1);
    return static_cast<int16_t>(CurveCrossings(h1, p, d) + CurveCrossings(h2, p, d));
  }
  if (c.anchor1.y == c.anchor2.y) return 0;
  int32_t lo = Min32(c.anchor1.y, c.anchor2.y), hi = Max32(c.anchor1.y, c.anchor2.y);
  return (lo <= p.y && p.y < hi) ? 1 : 0;
}

// The control point's offset from the chord midpoint must reach 7 and exceed half the chord: chord
// (100, 0) with offset (0, 60) gives h 30, and 60 > 50, so true.
bool CurveNeedsCurvedStroke(const QuadCurve& c) {
  if (c.isLine) return false;
  SPOINT m{Mid(c.anchor1.x, c.anchor2.x), Mid(c.anchor1.y, c.anchor2.y)};
  int32_t h = PointHalfMax({c.control.x - m.x, c.control.y - m.y});
  if (h < 7) return false;
  return 2 * static_cast<int64_t>(h) >
         PointHalfMax({c.anchor1.x - c.anchor2.x, c.anchor1.y - c.anchor2.y});
}

// Builds a curve from p to q shaped like src: the longer of src's arms, scaled by new chord over
// old, is attached at the matching end. A chord below 1 keeps the scale at 1.0, and the result is
// marked a curve.
void CurveOffset(const QuadCurve& src, SPOINT p, SPOINT q, QuadCurve* out) {
  int32_t chord = PointDistance(src.anchor1, src.anchor2);
  SFIXED ratio =
      chord >= 1 ? Wrap((static_cast<int64_t>(PointDistance(p, q)) << 16) / chord) : fixed_1;
  SPOINT arm1{src.control.x - src.anchor1.x, src.control.y - src.anchor1.y};
  SPOINT arm2{src.control.x - src.anchor2.x, src.control.y - src.anchor2.y};
  SPOINT control;
  if (PointApproxLength(arm1) > PointApproxLength(arm2)) {
    SPOINT s = PointScale(arm1, ratio);
    control = {p.x + s.x, p.y + s.y};
  } else {
    SPOINT s = PointScale(arm2, ratio);
    control = {q.x + s.x, q.y + s.y};
  }
  QuadCurve r{p, control, q, 0};
  *out = r;
}

// ---- morph ----

void MorphRect(const SRECT& a, const SRECT& b, SFIXED t, SRECT* out) {
  SRECT r{MorphValue(a.xmin, b.xmin, t), MorphValue(a.xmax, b.xmax, t),
          MorphValue(a.ymin, b.ymin, t), MorphValue(a.ymax, b.ymax, t)};
  *out = r;
}

void MorphMatrix(const MATRIX& a, const MATRIX& b, SFIXED t, MATRIX* out) {
  MATRIX r{MorphValue(a.a, b.a, t), MorphValue(a.b, b.b, t),   MorphValue(a.c, b.c, t),
           MorphValue(a.d, b.d, t), MorphValue(a.tx, b.tx, t), MorphValue(a.ty, b.ty, t)};
  *out = r;
}

void MorphColor16(const uint16_t a[4], const uint16_t b[4], SFIXED t, uint16_t out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint16_t>(MorphValue(a[i], b[i], t));
}

void MorphColor8(const uint8_t a[4], const uint8_t b[4], SFIXED t, uint8_t out[4]) {
  for (int i = 0; i < 4; ++i) {
    // t at or beyond either end gives that end's channels exactly.
    if (t <= 0)
      out[i] = a[i];
    else if (t >= fixed_1)
      out[i] = b[i];
    else
      out[i] = static_cast<uint8_t>(MorphValue(a[i], b[i], t));
  }
}

}  // namespace swf
