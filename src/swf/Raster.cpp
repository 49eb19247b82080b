#include "swf/Raster.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "swf/Fills.h"
#include "swf/PixelFormats.h"

namespace swf {

namespace {

constexpr int32_t kChunk = 256;
constexpr int32_t kMaxSpanFills = 255;

inline bool Hides(const RColor* f) { return f->built && !f->transparent && f->clipLink == nullptr; }

// Every clip colour along the chain is inside.
inline bool ClipOpen(const RColor* f) {
  for (const RColor* c = f->clipLink; c && c != ClipChainEnd(); c = c->clipLink)
    if (!c->inside) return false;
  return true;
}

inline bool Eligible(const RColor* f) { return f->built && f->kind != kColorClip && ClipOpen(f); }

void StepLine(RActiveEdge* e, int32_t) {
  e->X += e->stepX;
  e->x = static_cast<int32_t>((e->X + 32768) >> 16);
}

void StepCurveAA(RActiveEdge* e, int32_t t) {
  const int64_t target = static_cast<int64_t>(t) << 16;
  while (e->Y < target && e->stepsLeft > 0) {
    e->Y += e->dy >> 8;
    e->dy += e->ddy;
    e->X += e->dx >> 8;
    e->dx += e->ddx;
    --e->stepsLeft;
  }
  e->x = static_cast<int32_t>((e->X + 32768) >> 16);
}

void StepCurve(RActiveEdge* e, int32_t t) {
  const int64_t target = static_cast<int64_t>(t) << 16;
  int64_t X0 = e->X, Y0 = e->Y;
  while (e->Y < target && e->stepsLeft > 0) {
    X0 = e->X;
    Y0 = e->Y;
    e->Y += e->dy >> 8;
    e->dy += e->ddy;
    e->X += e->dx >> 8;
    e->dx += e->ddx;
    --e->stepsLeft;
  }
  int64_t X = e->X;
  if (e->Y != Y0) X = e->X + ((((target - e->Y) * (e->X - X0)) >> 16) * 65536) / (e->Y - Y0);
  e->x = static_cast<int32_t>((X + 32768) >> 16);
}

// Inserts f into insideFills below every fill of at least its order; returns whether some fill
// above that place hides it.
bool FindPlace(CRaster* r, RColor* f, RColor*** link) {
  bool hidden = false;
  RColor** p = &r->insideFills;
  while (*p && (*p)->order >= f->order) {
    if (Hides(*p)) hidden = true;
    p = &(*p)->insideNext;
  }
  *link = p;
  return hidden;
}

void Enter(CRaster* r, RColor* f, int8_t counter, int32_t x) {
  RColor** link;
  if (!FindPlace(r, f, &link)) r->PaintSpan(x);
  f->insideNext = *link;
  *link = f;
  f->inside = static_cast<uint8_t>(counter);
}

void Leave(CRaster* r, RColor* f, int32_t x) {
  RColor** p = &r->insideFills;
  bool hidden = false;
  while (*p && *p != f) {
    if (Hides(*p)) hidden = true;
    p = &(*p)->insideNext;
  }
  if (!hidden) r->PaintSpan(x);
  if (*p == f) *p = f->insideNext;
  f->insideNext = nullptr;
  f->inside = 0;
}

void Toggle(CRaster* r, RColor* f, int32_t x) {
  if (f->inside)
    Leave(r, f, x);
  else
    Enter(r, f, 1, x);
}

}  // namespace

// ---------------------------------------------------------------- rule handlers

void RuleEvenOdd(CRaster* r, RActiveEdge* e) { Toggle(r, e->fill0, e->x); }

void RuleTwoSided(CRaster* r, RActiveEdge* e) {
  Toggle(r, e->fill0, e->x);
  if (e->fill1) Toggle(r, e->fill1, e->x);
}

void RuleNonZero(CRaster* r, RActiveEdge* e) {
  RColor* f = e->fill0;
  if (f->inside) {
    uint8_t c = static_cast<uint8_t>(f->inside + e->direction);
    if (c != 0)
      f->inside = c;
    else
      Leave(r, f, e->x);
  } else {
    Enter(r, f, e->direction, e->x);
  }
}

// ---------------------------------------------------------------- CRaster

CRaster::CRaster() = default;

CRaster::~CRaster() {
  FreeActiveEdges();
  FreeRuns();
  SwfFree(buckets);
  SwfFree(activeEdges);
  delete[] errorRows[0];
  delete[] errorRows[1];
}

void CRaster::Attach(const PixelTarget& t, const SRECT& dirty, bool aa) {
  target = t;
  colourTable = t.colourTable;
  antialias = aa;
  SRECT frame{0, t.width, 0, t.height};
  if (!t.bits || t.width <= 0 || t.height <= 0)
    RectSetEmpty(&pixelBounds);
  else
    RectIntersect(frame, dirty, &pixelBounds);
  bounds = pixelBounds;
  if (aa && !RectIsEmpty(bounds)) {
    bounds.xmin *= 4;
    bounds.xmax *= 4;
    bounds.ymin *= 4;
    bounds.ymax *= 4;
  }
  bucketCount = RectIsEmpty(bounds) ? 0 : bounds.ymax - bounds.ymin + 1;
  writeSpan = WriteSpanFor(t.format);
  writesWords = t.format == kDest32 || t.format == kDest32b;
  palettiser = PalettiserFor(ditherMode);
}

bool CRaster::BeginFrame() {
  if (bucketCount > bucketCapacity) {
    // Cleared below: nothing of the old buckets is kept.
    REdge** b = static_cast<REdge**>(SwfAlloc(sizeof(REdge*) * static_cast<size_t>(bucketCount)));
    if (!b) {
      bucketCount = 0;
      return false;
    }
    SwfFree(buckets);
    buckets = b;
    bucketCapacity = bucketCount;
  }
  if (bucketCount > 0) std::memset(buckets, 0, sizeof(REdge*) * static_cast<size_t>(bucketCount));
  FreeActiveEdges();
  insideFills = nullptr;
  hasEdges = false;
  layer = 0;
  return true;
}

void CRaster::AddEdges(REdge* edges, RColor* fills, RColor* clipLink) {
  if (bucketCount > 0) {
    for (REdge* e = edges; e; e = e->next) {
      if (e->y1 <= bounds.ymax && e->y2 > bounds.ymin && e->y2 > e->y1) {
        int32_t i = e->y1 - bounds.ymin;
        if (i < 0) i = 0;
        if (i >= bucketCount) continue;
        e->bucketNext = buckets[i];
        buckets[i] = e;
        hasEdges = true;
      }
    }
  }
  for (RColor* f = fills; f; f = f->next) {
    f->order = layer | (f->order & 0xFFFF);
    f->clipLink = clipLink;
    f->raster = this;
    if (HasTarget()) f->Prepare();
  }
  layer += 0x10000;
}

void CRaster::AddBackground(RColor* colour, REdge* left, REdge* right) {
  if (RectIsEmpty(bounds)) return;
  REdge* sides[2] = {left, right};
  int32_t xs[2] = {bounds.xmin, bounds.xmax};
  for (int i = 0; i < 2; ++i) {
    REdge* e = sides[i];
    std::memset(static_cast<void*>(e), 0, sizeof(REdge));
    e->x1 = e->cx = e->x2 = static_cast<int16_t>(xs[i]);
    e->y1 = static_cast<int16_t>(bounds.ymin);
    e->y2 = static_cast<int16_t>(bounds.ymax);
    e->cy = static_cast<int16_t>((bounds.ymin + bounds.ymax) / 2);
    e->isLine = 1;
    e->rule = kRuleEvenOdd;
    e->direction = 1;
    e->fill0 = colour;
  }
  left->next = right;
  right->next = nullptr;
  colour->next = nullptr;
  colour->order = 0;
  uint32_t saved = layer;
  layer = 0;
  AddEdges(left, colour, nullptr);
  layer = saved > 0x10000 ? saved : 0x10000;
}

void CRaster::SelectRow(int32_t row) {
  rowIndex = row;
  int32_t line = target.bottomUp ? target.height - 1 - row : row;
  rowAddr = target.bits + static_cast<intptr_t>(line) * target.rowBytes;
  if (errorRows[0]) {
    int16_t* t = errorRows[0];
    errorRows[0] = errorRows[1];
    errorRows[1] = t;
    std::memset(errorRows[1], 0, sizeof(int16_t) * 3 * static_cast<size_t>(errorWidth + 2));
  }
}

void CRaster::FreeActiveEdges() {
  for (int i = 0; i < activeCount; ++i) activeEdgePool.Free(activeEdges[i].edge);
  activeCount = 0;
}

bool CRaster::InsertActiveEdge(int i, RActiveEdge* a) {
  if (activeCount == activeCapacity) {
    int cap = activeCapacity ? activeCapacity * 2 : 64;
    ActiveSlot* grown =
        static_cast<ActiveSlot*>(SwfAlloc(sizeof(ActiveSlot) * static_cast<size_t>(cap)));
    if (!grown) return false;
    if (activeCount) std::memcpy(grown, activeEdges, sizeof(ActiveSlot) * activeCount);
    SwfFree(activeEdges);
    activeEdges = grown;
    activeCapacity = cap;
  }
  std::memmove(activeEdges + i + 1, activeEdges + i, sizeof(ActiveSlot) * (activeCount - i));
  activeEdges[i] = {a->x, a};
  ++activeCount;
  return true;
}

void CRaster::SortActiveEdges() {
  ActiveSlot* v = activeEdges;
  const int n = activeCount;
  // Mostly in order: each edge moved left past the ones of greater x only. Many crossings at
  // once would make that quadratic: past a budget of moves the rest is merge-sorted (moving an
  // edge past greater ones keeps the order of equal ones, so the result is the same).
  long budget = 8L * n + 64;
  for (int i = 1; i < n; ++i) {
    if (v[i].x >= v[i - 1].x) continue;
    const ActiveSlot t = v[i];
    int j = i;
    do {
      v[j] = v[j - 1];
      --j;
    } while (j > 0 && v[j - 1].x > t.x);
    v[j] = t;
    budget -= i - j;
    if (budget < 0) {
      std::stable_sort(v, v + n,
                       [](const ActiveSlot& a, const ActiveSlot& b) { return a.x < b.x; });
      return;
    }
  }
}

void CRaster::FreeRuns() {
  runs = runCursor = nullptr;
  ForgetStacks();
  // A frame of a great many edges leaves a great many blocks: keep a few for the next frame.
  runArena.Trim(4);
  stackArena.Trim(4);
}

void CRaster::CompositeStack(RColor** stack, int32_t depth, int32_t a, int32_t b) {
  RGBI buf[kChunk];
  RColor* bottom = stack[depth - 1];
  // One layer over nothing is its own colour: painted straight into the row where it can be.
  if (depth == 1 && bottom->transparent && readBehind == ReadBehindNothing &&
      bottom->kind != kColorSolid && PaintFillAlone(bottom, a, b))
    return;
  while (a < b) {
    int32_t n = b - a > kChunk ? kChunk : b - a;
    int32_t e = a + n;
    int32_t i = depth - 1;
    if (bottom->transparent && readBehind == ReadBehindNothing) {
      // Over nothing (the area was cleared) a layer composes to its own colour.
      if (bottom->kind != kColorSolid) {
        EvaluateFill(bottom, a, e, rowIndex, buf);
      } else {
        for (int32_t k = 0; k < n; ++k) buf[k] = bottom->colour;
      }
      --i;
    } else if (bottom->transparent) {
      readBehind(this, a, n, buf);
    } else if (bottom->kind != kColorSolid) {
      bottom->composeFunction(bottom, a, e, buf);
      --i;
    } else {
      RGBI c = bottom->colour;
      --i;
      while (i >= 0 && stack[i]->kind == kColorSolid) {
        BlendPixel(stack[i]->colour, &c);
        --i;
      }
      for (int32_t k = 0; k < n; ++k) buf[k] = c;
    }
    for (; i >= 0; --i) stack[i]->composeFunction(stack[i], a, e, buf);
    writeSpan(this, a, n, buf);
    a = e;
  }
}

namespace {

// A copy of a run that is about to be split (its stacks are shared records).
inline void CopyRun(RRun* to, const RRun* from) { *to = *from; }

// The top two fills compared without a branch on the depth (a record's second is null when it
// has one fill); deeper stacks are rare.
inline bool SameFills(const RStack* s, RColor* const* fills, int32_t depth) {
  const uintptr_t second = depth > 1 ? reinterpret_cast<uintptr_t>(fills[1]) : 0;
  if (s->depth != depth ||
      ((reinterpret_cast<uintptr_t>(s->fills[0]) ^ reinterpret_cast<uintptr_t>(fills[0])) |
       (reinterpret_cast<uintptr_t>(s->fills[1]) ^ second)) != 0)
    return false;
  for (int32_t i = 2; i < depth; ++i)
    if (s->fills[i] != fills[i]) return false;
  return true;
}

}  // namespace

inline bool CRaster::SameStack(const RStack* a, const RStack* b) const {
  return a == b || (!stacksShared && SameFills(a, b->fills, b->depth));
}

void CRaster::ForgetStacks() {
  lastStack = nullptr;
  stacksShared = true;
  stackSlotsUsed = 0;
  if (++stackGeneration == 0) {
    for (StackSlot& slot : stackSlots) slot.generation = 0;
    stackGeneration = 1;
  }
}

inline RStack* CRaster::RecordStack(RColor* const* fills, int32_t depth, uint8_t kinds,
                                    uint8_t transparent, const RRun* run) {
  // The sub-scanline above mostly saw the same fills here, and a span mostly repeats the one
  // recorded last.
  if (run->count > 0 && SameFills(run->stacks[run->count - 1], fills, depth))
    return lastStack = run->stacks[run->count - 1];
  if (lastStack && SameFills(lastStack, fills, depth)) return lastStack;
  // Else the row's record with these fills, if any: one record for each set of fills lets the
  // stacks be told apart by pointer.
  // (The depth and the top two fills pick the slot; the rest only lengthen a few searches.)
  const uintptr_t second = depth > 1 ? reinterpret_cast<uintptr_t>(fills[1]) : 0;
  const uint64_t h = ((static_cast<uint64_t>(reinterpret_cast<uintptr_t>(fills[0])) ^
                       static_cast<uint64_t>(depth)) *
                          0x9E3779B97F4A7C15ull ^
                      second) *
                     0xC2B2AE3D27D4EB4Full;
  uint32_t at = static_cast<uint32_t>(h >> 40) & (kStackSlots - 1);
  for (; stackSlots[at].generation == stackGeneration; at = (at + 1) & (kStackSlots - 1))
    if (SameFills(stackSlots[at].stack, fills, depth)) return lastStack = stackSlots[at].stack;
  RStack* s = stackArena.Alloc();
  if (!s) return nullptr;
  if (stackSlotsUsed < stackTableLimit && stackSlotsUsed < kStackSlots / 2) {
    stackSlots[at].stack = s;
    stackSlots[at].generation = stackGeneration;
    ++stackSlotsUsed;
  } else {
    stacksShared = false;  // a row of very many stacks: compared by their fills
  }
  s->composedAt = kNoCachedPosition;
  s->depth = depth;
  s->kinds = kinds;
  s->transparent = transparent;
  // Most stacks are shallow: their fills copied inline rather than by a call to memcpy.
  s->fills[0] = fills[0];
  s->fills[1] = depth > 1 ? fills[1] : nullptr;
  for (int32_t i = 2; i < depth; ++i) s->fills[i] = fills[i];
  return lastStack = s;
}

void CRaster::PaintSpan(int32_t x) {
  int32_t from = lastX;
  lastX = x;
  if (!insideFills) return;
  int32_t a = from < bounds.xmin ? bounds.xmin : from;
  int32_t b = x > bounds.xmax ? bounds.xmax : x;
  if (a >= b) return;

  if (!antialias) {
    RColor* stack[kMaxSpanFills];
    int32_t depth = 0;
    for (RColor* f = insideFills; f; f = f->insideNext) {
      if (!Eligible(f)) continue;
      if (depth < kMaxSpanFills)
        stack[depth++] = f;
      else
        stack[kMaxSpanFills - 1] = f;
      if (!f->transparent) break;
    }
    if (depth == 0) return;
    if (!stack[0]->transparent)
      stack[0]->spanFunction(stack[0], a, b);
    else
      CompositeStack(stack, depth, a, b);
    return;
  }

  RColor* stack[kRunStackDepth];
  int32_t depth = 0;
  uint8_t kinds = 0, transparent = 0;
  for (RColor* f = insideFills; f; f = f->insideNext) {
    if (!Eligible(f)) continue;
    if (depth < kRunStackDepth)
      stack[depth++] = f;
    else
      stack[kRunStackDepth - 1] = f;
    kinds |= f->kind;
    if (f->transparent) transparent = 1;
    if (!f->transparent) break;
  }
  if (depth == 0) return;
  if (!runCursor) return;
  RRun* run = runCursor;
  while (run && run->xEnd <= a) run = run->next;
  if (!run) return;
  RStack* recorded = RecordStack(stack, depth, kinds, transparent, run);
  if (!recorded) return;
  if (run->xStart < a) {
    RRun* n = runArena.Alloc();
    if (!n) return;
    CopyRun(n, run);
    run->xEnd = a;
    n->xStart = a;
    run->next = n;
    run = n;
  }
  RRun* last = run;
  while (run && run->xStart < b) {
    if (run->xEnd > b) {
      RRun* n = runArena.Alloc();
      if (!n) break;
      CopyRun(n, run);
      run->xEnd = b;
      n->xStart = b;
      run->next = n;
    }
    if (run->count < 4) {
      int k = run->count;
      run->stacks[k] = recorded;
      run->kinds |= kinds;
      if (transparent) run->transparent = 1;
      if (stacksShared)
        run->identical &= static_cast<uint8_t>(run->stacks[0] == recorded);  // k 0: itself
      else if (k > 0 && run->identical && !SameStack(run->stacks[0], recorded))
        run->identical = 0;
      run->count = k + 1;
    }
    last = run;
    run = run->next;
  }
  runCursor = last;
}

void CRaster::ComposeStackPixel(RColor** stack, int32_t depth, int32_t x, int32_t row, uint32_t* s0,
                                uint32_t* s1) {
  const uint32_t pos = (static_cast<uint32_t>(row) << 16) | (static_cast<uint32_t>(x) & 0xFFFF);
  auto colourOf = [x, row, pos](RColor* f) {
    if (f->kind != kColorSolid && f->cachedPosition != pos) {
      if (f->kind == kColorGradient)
        GradientPixelColor(f, x, row);
      else
        BitmapPixelColor(f, x, row);  // clip colours never reach a stack
      if (!f->transparent) f->colour.ra |= 0x00FF0000;
      f->cachedPosition = pos;
    }
    return f->colour;
  };
  RGBI c = colourOf(stack[depth - 1]);
  for (int32_t i = depth - 2; i >= 0; --i) BlendPixel(colourOf(stack[i]), &c);
  *s0 = c.bg;
  *s1 = c.ra;
}

void CRaster::FlushPending() {
  if (pendingX < pixelBounds.xmin || pendingX >= pixelBounds.xmax) {
    pendingSum[0] = pendingSum[1] = 0;
    return;
  }
  if ((pendingSum[1] >> 16) == 0) {
    pendingSum[0] = pendingSum[1] = 0;
    return;
  }
  RGBI c{(pendingSum[0] >> 4) & 0x00FF00FF, (pendingSum[1] >> 4) & 0x00FF00FF};
  if (RGBIAlpha(c) != 255 && readBehind != ReadBehindNothing) {
    RGBI behind;
    readBehind(this, pendingX, 1, &behind);
    BlendPixel(c, &behind);
    c = behind;
  }
  if (writesWords)
    reinterpret_cast<uint32_t*>(rowAddr)[pendingX] = RGBIToWord(c);
  else
    writeSpan(this, pendingX, 1, &c);
  pendingSum[0] = pendingSum[1] = 0;
}

void CRaster::ResolveRow(int32_t row) {
  SelectRow(row);
  pendingX = -32000;
  pendingSum[0] = pendingSum[1] = 0;
  auto addPending = [this](int32_t px, uint32_t s0, uint32_t s1, uint32_t weight) {
    if (px != pendingX) {
      FlushPending();
      pendingX = px;
    }
    pendingSum[0] += s0 * weight;
    pendingSum[1] += s1 * weight;
  };
  // Sub-scanlines often see the same layers: a run of one stack composes it once a pixel and
  // counts it as often as it was recorded.
  RStack* distinct[4];
  uint32_t times[4];
  int distinctCount = 0;
  auto findDistinct = [&](const RRun* run) {
    distinctCount = 0;
    if (run->identical) {
      distinct[0] = run->stacks[0];
      times[0] = static_cast<uint32_t>(run->count);
      distinctCount = 1;
      return;
    }
    // Else each recorded stack once: a repeat is composed once a pixel all the same (its
    // record remembers the pixel), and sums taken one by one come to the counted ones.
    for (int k = 0; k < 4; ++k) {
      distinct[k] = run->stacks[k];
      times[k] = 1;
    }
    distinctCount = run->count;
  };
  // Colour sum of a run at pixel p over its recorded sub-scanlines (findDistinct done).
  auto colourSum = [this, row, &distinct, &times, &distinctCount](RRun*, int32_t p, uint32_t* s0,
                                                                  uint32_t* s1) {
    uint32_t a = 0, b = 0;
    // Runs that share a pixel mostly share stacks too: each is composed once a pixel.
    const uint32_t pos = (static_cast<uint32_t>(row) << 16) | (static_cast<uint32_t>(p) & 0xFFFF);
    for (int d = 0; d < distinctCount; ++d) {
      RStack* st = distinct[d];
      if (st->composedAt != pos) {
        ComposeStackPixel(st->fills, st->depth, p, row, &st->composedBg, &st->composedRa);
        st->composedAt = pos;
      }
      a += st->composedBg * times[d];
      b += st->composedRa * times[d];
    }
    *s0 = a;
    *s1 = b;
  };

  RGBI buf[kChunk];
  RGBI behind[kChunk];
  RRun* run = runs;
  while (run) {
    RRun* next = run->next;
    if (run->count > 0) {
      findDistinct(run);
      int32_t s = run->xStart, e = run->xEnd;
      int32_t i = s >> 2, j = e >> 2;
      uint32_t s0, s1;
      if (i == j) {
        colourSum(run, i, &s0, &s1);
        addPending(i, s0, s1, static_cast<uint32_t>((e & 3) - (s & 3)));
      } else {
        if (s & 3) {
          colourSum(run, i, &s0, &s1);
          addPending(i, s0, s1, static_cast<uint32_t>(4 - (s & 3)));
          ++i;
        }
        if (i < j) {
          if (run->identical && run->count == 4) {
            RColor** stack = run->stacks[0]->fills;
            if (run->transparent)
              CompositeStack(stack, run->stacks[0]->depth, i, j);
            else
              stack[0]->spanFunction(stack[0], i, j);
          } else {
            bool blend = run->count < 4 || run->transparent;
            uint32_t c0 = 0, c1 = 0;
            if (run->kinds == 0) {
              colourSum(run, i, &s0, &s1);
              c0 = (s0 >> 2) & 0x00FF00FF;
              c1 = (s1 >> 2) & 0x00FF00FF;
            }
            for (int32_t a = i; a < j; a += kChunk) {
              int32_t n = j - a > kChunk ? kChunk : j - a;
              for (int32_t k = 0; k < n; ++k) {
                if (run->kinds != 0) {
                  colourSum(run, a + k, &s0, &s1);
                  c0 = (s0 >> 2) & 0x00FF00FF;
                  c1 = (s1 >> 2) & 0x00FF00FF;
                }
                buf[k] = RGBI{c0, c1};
              }
              if (blend && readBehind != ReadBehindNothing) {
                readBehind(this, a, n, behind);
                for (int32_t k = 0; k < n; ++k) {
                  BlendPixel(buf[k], &behind[k]);
                  buf[k] = behind[k];
                }
              }
              writeSpan(this, a, n, buf);
            }
          }
        }
        if (e & 3) {
          colourSum(run, j, &s0, &s1);
          addPending(j, s0, s1, static_cast<uint32_t>(e & 3));
        }
      }
    }
    run = next;
  }
  runs = runCursor = nullptr;
  FlushPending();
  runArena.Reset();
  stackArena.Reset();
  ForgetStacks();
}

void CRaster::Render() {
  readBehind = paintOverExisting ? ReadBehindFor(target.format) : ReadBehindNothing;
  palettiser = PalettiserFor(ditherMode);
  if (RectIsEmpty(bounds) || !HasTarget() || bucketCount == 0 || !buckets) return;
  bool palette = target.format <= kDest8Bit;
  if (palette && !colourTable) return;  // nothing to map colours onto
  if (palette && ditherMode == 2) {
    errorWidth = target.width;
    size_t n = 3 * static_cast<size_t>(errorWidth + 2);
    errorRows[0] = new (std::nothrow) int16_t[n]();
    errorRows[1] = new (std::nothrow) int16_t[n]();
    if (!errorRows[0] || !errorRows[1]) {
      delete[] errorRows[0];
      delete[] errorRows[1];
      errorRows[0] = errorRows[1] = nullptr;
    }
  }
  runs = runCursor = nullptr;
  // Whether the active list is in x order (it is empty here); stepping tells for the next row.
  bool ordered = true;
  for (y = bounds.ymin; y < bounds.ymax; ++y) {
    // Activate the edges that start here.
    REdge* e = buckets[y - bounds.ymin];
    buckets[y - bounds.ymin] = nullptr;
    for (; e; e = e->bucketNext) {
      if (e->y2 <= y) continue;
      RActiveEdge* a = static_cast<RActiveEdge*>(activeEdgePool.Alloc());
      if (!a) break;
      a->yEnd = e->y2;
      a->fill0 = e->fill0;
      a->fill1 = e->fill1;
      a->direction = e->direction;
      a->rule = RuleFor(e->rule);
      a->ruleKind = static_cast<uint8_t>((e->rule & 3) % 3);
      if (!a->fill0 || (e->rule == kRuleTwoSided && !a->fill1)) {
        activeEdgePool.Free(a);
        continue;
      }
      if (e->isLine) {
        a->stepX = ((static_cast<int64_t>(e->x2) - e->x1) << 16) / (e->y2 - e->y1);
        a->X = (static_cast<int64_t>(e->x1) << 16) + a->stepX * (y - e->y1);
        a->x = static_cast<int32_t>((a->X + 32768) >> 16);
        a->step = StepLine;
      } else {
        int64_t n = 2 * (static_cast<int64_t>(e->y2) - e->y1);
        int64_t r = (int64_t{1} << 24) / n;
        int64_t rr = (r * r) >> 24;
        a->dx = 2 * (static_cast<int64_t>(e->cx) - e->x1) * r;
        a->dy = 2 * (static_cast<int64_t>(e->cy) - e->y1) * r;
        a->ddx = 2 * (static_cast<int64_t>(e->x1) - 2 * e->cx + e->x2) * rr;
        a->ddy = 2 * (static_cast<int64_t>(e->y1) - 2 * e->cy + e->y2) * rr;
        a->X = static_cast<int64_t>(e->x1) << 16;
        a->Y = static_cast<int64_t>(e->y1) << 16;
        a->stepsLeft = static_cast<int32_t>(n);
        a->x = e->x1;
        a->step = antialias ? StepCurveAA : StepCurve;
        if (e->y1 < y) a->step(a, y);
      }
      // Inserted after the edges of no greater x before the first of greater x (as the list
      // stands: stepping may have left it out of order); a long list takes new edges first and
      // is sorted once below instead.
      int at = 0;
      if (activeCount < smallActiveList) {
        if (ordered) {
          // In order: the first of greater x by halving.
          at = static_cast<int>(
              std::upper_bound(activeEdges, activeEdges + activeCount, a->x,
                               [](int32_t x, const ActiveSlot& s) { return x < s.x; }) -
              activeEdges);
        } else {
          while (at < activeCount && activeEdges[at].x <= a->x) ++at;
        }
      } else {
        ordered = false;
      }
      if (!InsertActiveEdge(at, a)) {
        activeEdgePool.Free(a);
        break;
      }
    }
    // Stepping can reorder crossing edges. A list that stepping left in order, with edges added
    // in order, needs no sorting.
    if (!ordered) SortActiveEdges();
    // Process the scanline.
    if (antialias) {
      if (!runs) {
        RRun* r0 = runArena.Alloc();
        if (r0) {
          std::memset(static_cast<void*>(r0), 0, sizeof(RRun));
          r0->xStart = bounds.xmin;
          r0->xEnd = bounds.xmax;
          r0->identical = 1;
          runs = r0;
        }
      }
      runCursor = runs;
    } else {
      SelectRow(y);
    }
    for (RColor* f = insideFills; f;) {
      RColor* n = f->insideNext;
      f->inside = 0;
      f->insideNext = nullptr;
      f = n;
    }
    insideFills = nullptr;
    lastX = bounds.xmin;
    ordered = true;
    int32_t steppedX = INT32_MIN;
    int kept = 0;
    for (int i = 0; i < activeCount; ++i) {
      RActiveEdge* a = activeEdges[i].edge;
      // The handlers called directly (the same ones as rule): they inline here.
      switch (a->ruleKind) {
        case kRuleEvenOdd:
          RuleEvenOdd(this, a);
          break;
        case kRuleNonZero:
          RuleNonZero(this, a);
          break;
        default:
          RuleTwoSided(this, a);
          break;
      }
      if (y + 1 < a->yEnd) {
        if (a->step == StepLine)
          StepLine(a, y + 1);
        else
          a->step(a, y + 1);
        if (a->x < steppedX) ordered = false;
        steppedX = a->x;
        activeEdges[kept++] = {a->x, a};
      } else {
        activeEdgePool.Free(a);
      }
    }
    activeCount = kept;
    if (antialias && (y & 3) == 3) ResolveRow(y >> 2);
  }
  for (RColor* f = insideFills; f;) {
    RColor* n = f->insideNext;
    f->inside = 0;
    f->insideNext = nullptr;
    f = n;
  }
  insideFills = nullptr;
  FreeActiveEdges();
  FreeRuns();
  delete[] errorRows[0];
  delete[] errorRows[1];
  errorRows[0] = errorRows[1] = nullptr;
}

}  // namespace swf
