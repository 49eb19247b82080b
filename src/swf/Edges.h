#pragma once

#include <cstdint>

#include "swf/Geometry.h"
#include "swf/Raster.h"

// Turning curves into the rasteriser's edges: every curve is cut into pieces monotonic in y and
// at most 256 scanlines tall, clipped to the 16-bit coordinate range, and pushed on a placed
// object's edge list.
namespace swf {

struct ChunkAlloc;

// Largest number of edges one placed object may hold, and all objects of a display together;
// further edges are dropped. Every edge is stepped on each scanline it spans, so these bound
// what one frame of a hostile shape costs.
constexpr int32_t kMaxEdgesPerObject = 16384;
constexpr int32_t kMaxEdgesPerDisplay = 65536;

// Where emitted edges go: the display list's edge pool and the object's edge list head.
struct EdgeTarget {
  ChunkAlloc* pool;
  REdge** head;
  int32_t count;  // edges pushed so far (bounded by kMaxEdgesPerObject)
};

// Emits one curve (device units) as edges with the given fills and rule. clip: the object
// reaches beyond +-32000 and pieces must be clipped; depth: the caller's subdivision counter.
void EmitCurve(EdgeTarget* target, const QuadCurve& c, RColor* fill0, RColor* fill1, uint8_t rule,
               bool clip, int* depth);

// The fill state of a shape walk.
struct FillState {
  RColor* fill0 = nullptr;
  RColor* fill1 = nullptr;
  uint8_t rule = kRuleEvenOdd;
  uint8_t singleRule = kRuleEvenOdd;  // non-zero for glyphs
  bool clip = false;
  int depth = 0;

  // A style change for shapes and glyphs.
  void SetFills(RColor* f0, RColor* f1);
  // A style change for morph shapes.
  void SetMorphFills(RColor* f0, RColor* f1);
  bool Active() const { return fill0 || fill1; }
  void Emit(EdgeTarget* t, const QuadCurve& c) {
    if (Active()) EmitCurve(t, c, fill0, fill1, rule, clip, &depth);
  }
};

// Rectangle edges: without a builder, non-zero fill edges of the transformed rectangle's sides.
struct StrokeBuilder;
void RectEdges(const SRECT& r, const MATRIX& m, RColor* colour, EdgeTarget* target,
               StrokeBuilder* stroke);

// Whether an object with these device bounds needs its edges clipped.
inline bool NeedsClip(const SRECT& devBounds) {
  return !RectIsEmpty(devBounds) && (devBounds.xmin < -32000 || devBounds.xmax > 32000 ||
                                     devBounds.ymin < -32000 || devBounds.ymax > 32000);
}

}  // namespace swf
