#pragma once

#include <cstddef>
#include <cstdint>

#include "swf/ColorTransform.h"
#include "swf/Geometry.h"
#include "swf/SwfAlloc.h"

// The scanline rasteriser and the records it paints: edges (REdge), fills (RColor) and the
// CRaster that walks a frame's dirty area. Colours inside are premultiplied B, G, R, A lanes.
namespace swf {

struct BitmapImage;
struct CRaster;
struct RColor;
struct RActiveEdge;
struct SColorTable;

enum EdgeRule : uint8_t { kRuleTwoSided = 0, kRuleEvenOdd = 1, kRuleNonZero = 2 };
enum ColorKind : uint8_t { kColorSolid = 0, kColorBitmap = 1, kColorGradient = 2, kColorClip = 3 };

// Gradient fill types and bitmap fill types as the file gives them.
enum : uint8_t {
  kFillLinearGradient = 0x10,
  kFillRadialGradient = 0x12,
  kFillBitmapRepeat = 0x40,
  kFillBitmapClipped = 0x41,
};

// One monotonic quadratic edge of a placed object (y1 <= y2), in device units.
struct REdge {
  REdge* next;
  REdge* bucketNext;
  RColor* fill0;
  RColor* fill1;
  int16_t x1, y1;
  int16_t cx, cy;
  int16_t x2, y2;
  int32_t isLine;
  uint8_t rule;
  int8_t direction;
};

using SpanFn = void (*)(RColor* fill, int32_t first, int32_t end);
using ComposeFn = void (*)(RColor* fill, int32_t first, int32_t end, RGBI* buf);
using PixelColorFn = void (*)(RColor* fill, int32_t x, int32_t row);
using RuleFn = void (*)(CRaster* r, RActiveEdge* e);
using ReadBehindFn = void (*)(CRaster* r, int32_t x, int32_t n, RGBI* out);
using WriteSpanFn = void (*)(CRaster* r, int32_t x, int32_t n, const RGBI* pix);
using PalettiseFn = void (*)(CRaster* r, int32_t x, int32_t n, const RGBI* pix, uint8_t* out);
// Samples n pixels from (u, v) (16.16 bitmap pixels), stepping by the fill's du, dv.
using BitmapReaderFn = void (*)(const RColor* fill, int32_t u, int32_t v, int32_t n, RGBI* out);
// Copies n nearest-sampled pixels straight into the destination row starting at pixel x.
using DirectCopyFn = void (*)(const RColor* fill, int32_t u, int32_t v, int32_t n, int32_t x);

struct GradientRamp {
  uint32_t colours[257];  // premultiplied 0xAARRGGBB
  RGBI spread[257];       // the same colours as the span code works with them
};

struct ColorMap {
  uint8_t tables[1024];  // R at 0, G at 256, B at 512, A at 768
  uint8_t premultiplied;
};

constexpr int kMaxGradientStops = 8;
constexpr uint32_t kNoCachedPosition = 0x80008000u;

// The value that ends a chain of clip links.
inline RColor* ClipChainEnd() { return reinterpret_cast<RColor*>(static_cast<uintptr_t>(1)); }

struct RColor {
  CRaster* raster;
  RColor* next;
  uint32_t order;
  RColor* clipLink;
  uint8_t transparent;
  uint8_t inside;
  uint8_t kind;
  uint8_t built;
  SpanFn spanFunction;
  ComposeFn composeFunction;
  RGBI colour;
  uint32_t cachedPosition;
  RColor* insideNext;  // link of the rasteriser's list of fills inside at the current x

  // solid: destination pixels, [row & 3][x & 3]
  uint32_t pattern[4][4];

  struct Gradient {
    uint8_t fillType;
    MATRIX matrix;
    MATRIX inverse;  // device x 256 -> gradient units x 256
    int32_t stopCount;
    uint8_t ratios[kMaxGradientStops];
    SRGB colours[kMaxGradientStops];
    GradientRamp* ramp;
  } gradient;

  struct Bitmap {
    uint8_t fillType;
    uint8_t smooth;
    BitmapImage* image;
    MATRIX matrix;
    MATRIX inverse;  // device x 65536 -> bitmap pixels 16.16
    ColorTransform cxform;
    ColorMap* colourMap;
    BitmapReaderFn reader;
    DirectCopyFn directCopy;
    int32_t du, dv;
    const uint8_t* bits;
    int32_t rowBytes;
    const uint32_t* palette;  // 0xAARRGGBB per index (format 3)
    int32_t width, height;
    int32_t format;
  } bitmap;

  // Clears the links and flags; the colour record is then unbuilt.
  void Init(CRaster* r);
  // Sets up the functions and derived data for painting (once, until Release).
  void Prepare();
  // Gives back the ramp, colour map and bitmap lock taken by Prepare.
  void Release();

  // Fill setters for the style readers. Colours are straight (not premultiplied) and already
  // colour-transformed; the setters premultiply and set the transparent flag.
  void SetSolid(SRGB c);
  // deviceInverse maps device x 256 to gradient units x 256 (see GradientDeviceInverse).
  void SetGradient(uint8_t fillType, const MATRIX& deviceInverse, int32_t count,
                   const uint8_t* ratios, const SRGB* stopColours);
  // deviceInverse maps device x 65536 to bitmap pixels (see BitmapDeviceInverse). A missing
  // bitmap or one without pixels makes an opaque red solid fill.
  void SetBitmap(uint8_t fillType, BitmapImage* image, const MATRIX& deviceInverse,
                 const ColorTransform& cx);
  void SetClip();
};

// The inverse matrices the fill records keep, from the object's matrix (twips to device units)
// and the style's matrix. quarterPixels: the device units are quarter pixels (anti-aliasing).
MATRIX GradientDeviceInverse(const MATRIX& object, const MATRIX& gradient, bool quarterPixels);
MATRIX BitmapDeviceInverse(const MATRIX& object, const MATRIX& bitmap, bool quarterPixels);

// Premultiplies a straight colour: alpha 255 unchanged, else each channel ((a + 1) * c) >> 8.
RGBI PremultiplyColor(SRGB c);

// What the rasteriser paints into. Rows run from the top unless bottomUp is set.
struct PixelTarget {
  uint8_t* bits;
  int32_t rowBytes;
  int32_t width;
  int32_t height;
  int32_t format;  // 0..8, see PixelFormats.h
  bool bottomUp;
  const SColorTable* colourTable;  // palette formats only
};

struct RActiveEdge {
  int32_t x;
  int32_t yEnd;
  // straight: X (16.16) and its step per scanline; curve: dx, dy, ddx, ddy (2^-24), X, Y
  // (16.16), steps left. 64-bit: steep or long edges overflow 32 bits.
  int64_t X, Y;
  int64_t stepX;
  int64_t dx, dy, ddx, ddy;
  int32_t stepsLeft;
  RColor* fill0;
  RColor* fill1;
  int8_t direction;
  uint8_t ruleKind;  // the EdgeRule that rule handles
  RuleFn rule;
  void (*step)(RActiveEdge* e, int32_t t);
};

constexpr int kRunStackDepth = 12;

// The fills that make up a span of one sub-scanline, top first. Recorded once and shared by
// every run it covers (and by the next sub-scanline's runs where they see the same fills), so
// that a split copies pointers and comparing two stacks is mostly comparing two pointers.
struct RStack {
  uint32_t composedAt;  // the pixel (row << 16 | x) composedBg and composedRa are for
  uint32_t composedBg, composedRa;
  int32_t depth;
  uint8_t kinds;
  uint8_t transparent;
  RColor* fills[kRunStackDepth];
};

struct RRun {
  int32_t xStart, xEnd;  // [xStart, xEnd) in quarter pixels
  RRun* next;
  int32_t count;
  uint8_t kinds;
  uint8_t identical;
  uint8_t transparent;
  RStack* stacks[4];
};

// Records that live for one pixel row, handed out in order from blocks that are kept and
// reused row after row: no list of spares to walk, and neighbours in memory. Every record
// passes the allocation hook, as a pool's would.
template <typename T, int N>
struct RowArena {
  struct Block {
    Block* next;
    T items[N];
  };
  Block* first = nullptr;
  Block* current = nullptr;
  int32_t used = N;
  int32_t blocks = 0;

  RowArena() = default;
  RowArena(const RowArena&) = delete;
  RowArena& operator=(const RowArena&) = delete;
  ~RowArena() { Trim(0); }

  T* Alloc() {
    if (!SwfAllocAllowed()) return nullptr;
    if (current && used < N) return &current->items[used++];
    Block* next = current ? current->next : first;
    if (!next) {
      next = static_cast<Block*>(SwfAlloc(sizeof(Block)));
      if (!next) return nullptr;
      ++blocks;
      if (current)
        current->next = next;
      else
        first = next;
    }
    current = next;
    used = 1;
    return &next->items[0];
  }
  // Everything handed out is free again.
  void Reset() {
    current = nullptr;
    used = N;
  }
  // Resets and gives all but `keep` blocks back to the heap.
  void Trim(int32_t keep) {
    Reset();
    Block** link = &first;
    for (int32_t i = 0; i < keep && *link; ++i) link = &(*link)->next;
    Block* b = *link;
    *link = nullptr;
    while (b) {
      Block* n = b->next;
      SwfFree(b);
      --blocks;
      b = n;
    }
  }
};

struct CRaster {
  CRaster();
  ~CRaster();
  CRaster(const CRaster&) = delete;
  CRaster& operator=(const CRaster&) = delete;

  bool antialias = false;
  bool paintOverExisting = false;
  bool smoothBitmaps = false;
  int ditherMode = 1;
  int solidDither = 1;
  bool hasEdges = false;
  uint32_t layer = 0;

  PixelTarget target{};
  const SColorTable* colourTable = nullptr;
  SRECT bounds{RECT_EMPTY, RECT_EMPTY, RECT_EMPTY, RECT_EMPTY};
  SRECT pixelBounds{RECT_EMPTY, RECT_EMPTY, RECT_EMPTY, RECT_EMPTY};
  SPOINT patternOrigin{0, 0};

  RColor* insideFills = nullptr;
  int32_t lastX = 0;
  int16_t* errorRows[2] = {nullptr, nullptr};
  int32_t errorWidth = 0;

  // The active edges in x order, each with its x beside it: sorting and walking them reads
  // one array instead of chasing links.
  struct ActiveSlot {
    int32_t x;
    RActiveEdge* edge;
  };
  ActiveSlot* activeEdges = nullptr;
  int activeCount = 0;
  int activeCapacity = 0;
  // Above this many active edges new ones go in first and find their place in the scanline's
  // sort: looking for each one's place from the left grows with the square of the count.
  int smallActiveList = 64;
  REdge** buckets = nullptr;
  int32_t bucketCapacity = 0;
  int32_t bucketCount = 0;
  int32_t y = 0;

  RRun* runs = nullptr;
  RRun* runCursor = nullptr;
  RStack* lastStack = nullptr;  // the latest stack recorded for the current pixel row
  // The row's records by their fills (a slot is in use when its generation is the row's).
  static constexpr int32_t kStackSlots = 1024;
  struct StackSlot {
    RStack* stack = nullptr;
    uint32_t generation = 0;
  };
  StackSlot stackSlots[kStackSlots];
  uint32_t stackGeneration = 1;
  int32_t stackSlotsUsed = 0;
  bool stacksShared = true;  // no two of the row's records have the same fills
  // Records a row keeps in the table (at most half its slots); past them stacks are compared
  // by their fills.
  int32_t stackTableLimit = kStackSlots / 2;

  ChunkAlloc activeEdgePool{sizeof(RActiveEdge), 64, false};
  RowArena<RRun, 256> runArena;
  RowArena<RStack, 128> stackArena;
  ChunkAlloc rampPool{sizeof(GradientRamp), 16, false};
  ChunkAlloc colourMapPool{sizeof(ColorMap), 8, false};

  // current pixel row
  int32_t rowIndex = 0;
  uint8_t* rowAddr = nullptr;

  WriteSpanFn writeSpan = nullptr;
  bool writesWords = false;  // the target takes 0xAARRGGBB words (what writeSpan stores)
  PalettiseFn palettiser = nullptr;
  ReadBehindFn readBehind = nullptr;

  // Stores the target and the area to paint (device units follow antialias).
  void Attach(const PixelTarget& t, const SRECT& dirty, bool aa);
  bool HasTarget() const { return target.bits != nullptr; }
  bool BeginFrame();
  // Buckets the edges, gives the fills their paint order and clip link.
  void AddEdges(REdge* edges, RColor* fills, RColor* clipLink);
  // Paints a background colour under everything (order 0).
  void AddBackground(RColor* colour, REdge* leftEdge, REdge* rightEdge);
  void Render();

  // Internal, used by the rule handlers and the fills.
  void SelectRow(int32_t row);
  void PaintSpan(int32_t x);
  void CompositeStack(RColor** stack, int32_t depth, int32_t a, int32_t b);
  void ComposeStackPixel(RColor** stack, int32_t depth, int32_t x, int32_t row, uint32_t* sum0,
                         uint32_t* sum1);
  void ResolveRow(int32_t row);
  void FlushPending();
  void FreeRuns();
  // The recorded stack with these fills: the last one or one of the run's when they match,
  // else a new record (null when none can be had).
  RStack* RecordStack(RColor* const* fills, int32_t depth, uint8_t kinds, uint8_t transparent,
                      const RRun* run);
  void FreeActiveEdges();
  // Whether two of the row's records have the same fills.
  bool SameStack(const RStack* a, const RStack* b) const;
  // The row's records are gone: none is looked up again.
  void ForgetStacks();
  // Puts a new active edge at index i; false when the list cannot grow.
  bool InsertActiveEdge(int i, RActiveEdge* a);
  // Sorts the active list by x (stable: edges at one x keep their order).
  void SortActiveEdges();

  // pending partial pixel of anti-aliasing
  int32_t pendingX = -32000;
  uint32_t pendingSum[2] = {0, 0};
};

// Rule handlers (dispatch table B, entries 9..11).
void RuleTwoSided(CRaster* r, RActiveEdge* e);
void RuleEvenOdd(CRaster* r, RActiveEdge* e);
void RuleNonZero(CRaster* r, RActiveEdge* e);

// Blending of premultiplied pixels, two lanes a word.
inline uint32_t BlendWord(uint32_t src, uint32_t dst, uint32_t srcAlpha) {
  return (src + ((dst * (256 - srcAlpha)) >> 8)) & 0x00FF00FF;
}
inline void BlendPixel(const RGBI& src, RGBI* dst) {
  uint32_t a = src.ra >> 16;
  dst->bg = BlendWord(src.bg, dst->bg, a);
  dst->ra = BlendWord(src.ra, dst->ra, a);
}

}  // namespace swf
