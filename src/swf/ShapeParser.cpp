/*
 * Reads a shape's style tables and records from the movie's buffer and turns them into fill
 * records and device-space edges. The constructor attaches the reader only when data lies within
 * the movie's buffered bytes. ReadStyles or ReadMorphStyles then builds the fill and line tables,
 * and ReadShapeRecord is called repeatedly, giving an edge in c or flags for a style change and
 * rereading the tables when a record brings new styles. Style index 0 means no style, so each
 * table holds count + 1 entries.
 */
#include "swf/ShapeParser.h"

#include <cstdlib>
#include <cstring>

#include "swf/Bitmap.h"
#include "swf/DisplayList.h"
#include "swf/SCharacter.h"
#include "swf/ScriptThread.h"
#include "swf/SwfAlloc.h"

namespace swf {

ShapeParser::ShapeParser(ScriptPlayer* m, const uint8_t* data, DisplayList* d, const STransform& x,
                         RColor** list)
    : display(d),
      movie(m),
      fillList(list),
      xform(x),
      raster(d ? &d->raster : nullptr),
      fills(inlineFills_),
      lines(inlineLines_) {
  std::memset(inlineFills_, 0, sizeof(inlineFills_));
  std::memset(static_cast<void*>(inlineLines_), 0, sizeof(inlineLines_));
  // A data pointer outside buffer to buffer + scriptLen leaves the reader attached to nothing, and
  // ReadShapeRecord returns kShapeEnd when s.script is null.
  const uint8_t* base = m ? m->buffer : nullptr;
  if (base && data >= base && data <= base + m->scriptLen)
    s.Attach(base, static_cast<int32_t>(data - base), m->scriptLen);
  else
    s.Attach(nullptr, 0, 0);
}

// Tables are freed only when they were moved to the heap.
ShapeParser::~ShapeParser() {
  if (fills != inlineFills_) SwfFree(fills);
  if (lines != inlineLines_) SwfFree(lines);
}

// Each new record is pushed on the front of *fillList; null when there is no display or the
// allocator gives none.
RColor* ShapeParser::NewColor() {
  if (!display) return nullptr;
  RColor* f = static_cast<RColor*>(display->colorAlloc.Alloc());
  if (!f) return nullptr;
  f->Init(raster);
  f->next = *fillList;
  *fillList = f;
  return f;
}

void ShapeParser::ReadColor(SRGB* c, bool alpha) {
  c->red = s.GetByte();
  c->green = s.GetByte();
  c->blue = s.GetByte();
  c->alpha = alpha ? s.GetByte() : 255;
}

void ShapeParser::FinishSolid(RColor* f, SRGB c) {
  xform.cxform.Apply(&c);
  f->SetSolid(c);
}

// Type bit 0x10 selects a gradient, 0x40 a bitmap, anything else a solid colour. Morph styles read
// both start and end values and blend them by ratio. Returns true in every case.
bool ShapeParser::ReadFillStyle(RColor* f, bool morphStyle) {
  uint8_t type = s.GetByte();
  const bool quarter = raster && raster->antialias;
  if (type & 0x10) {
    MATRIX m, m2;
    s.GetMatrix(&m);
    if (morphStyle) {
      s.GetMatrix(&m2);
      MorphMatrix(m, m2, ratio, &m);
    }
    int n = s.GetByte();
    uint8_t ratios[kMaxGradientStops];
    SRGB colours[kMaxGradientStops];
    bool transparent = false;
    int kept = 0;
    for (int i = 0; i < n; ++i) {
      uint8_t r = s.GetByte();
      SRGB c;
      ReadColor(&c, morphStyle || hasAlpha);
      if (morphStyle) {
        uint8_t r2 = s.GetByte();
        SRGB c2;
        ReadColor(&c2, true);
        if (c.alpha != 255 || c2.alpha != 255) transparent = true;
        r = static_cast<uint8_t>(MorphValue(r, r2, ratio));
        uint8_t a[4] = {c.red, c.green, c.blue, c.alpha},
                b[4] = {c2.red, c2.green, c2.blue, c2.alpha}, o[4];
        MorphColor8(a, b, ratio, o);
        c = SRGB{o[0], o[1], o[2], o[3]};
      }
      xform.cxform.Apply(&c);
      // Stops past kMaxGradientStops are still read, so the reader stays in step, but are not
      // kept.
      if (kept < kMaxGradientStops) {
        ratios[kept] = r;
        colours[kept] = c;
        ++kept;
      }
    }
    const ColorTransform& cx = xform.cxform;
    // A colour transform that can lower alpha marks the gradient transparent, as do morph stops
    // that are not opaque.
    if (cx.flags && (cx.aMul < 256 || cx.aAdd < 0)) transparent = true;
    f->SetGradient(type, GradientDeviceInverse(xform.mat, m, quarter), kept, ratios, colours);
    if (transparent) f->transparent = 1;
  } else if (type & 0x40) {
    uint16_t id = s.GetWord();
    MATRIX m, m2;
    s.GetMatrix(&m);
    if (morphStyle) {
      s.GetMatrix(&m2);
      MorphMatrix(m, m2, ratio, &m);
    }
    SCharacter* ch = movie ? FindCharacter(movie, id) : nullptr;
    BitmapImage* bm = nullptr;
    if (ch && ch->type == bitsChar) {
      // A bitmap is decoded on its first use as a fill; avail limits the decoder to the bytes
      // buffered from its tag header on. An unknown or non-bitmap id leaves bm null.
      if (!ch->bitmap.bits && ch->data && movie->buffer) {
        size_t avail = static_cast<size_t>(movie->buffer + movie->scriptLen - ch->data);
        DecodeBitmapTag(ch->data, avail, movie->jpegInfo, &ch->bitmap);
      }
      bm = &ch->bitmap;
    }
    f->SetBitmap(type, bm, BitmapDeviceInverse(xform.mat, m, quarter), xform.cxform);
  } else {
    SRGB c;
    ReadColor(&c, morphStyle || hasAlpha);
    if (morphStyle) {
      SRGB c2;
      ReadColor(&c2, true);
      uint8_t a[4] = {c.red, c.green, c.blue, c.alpha},
              b[4] = {c2.red, c2.green, c2.blue, c2.alpha}, o[4];
      MorphColor8(a, b, ratio, o);
      c = SRGB{o[0], o[1], o[2], o[3]};
    }
    FinishSolid(f, c);
  }
  if (raster && raster->HasTarget()) f->Prepare();
  return true;
}

// Reads the fill table, then the line table. A count byte of 255 means a 16-bit count follows;
// counts above kMaxStyles fail, and counts above kInlineStyles move the table to the heap.
bool ShapeParser::ReadStyles() {
  int32_t nFills = s.GetByte();
  if (nFills == 255) nFills = s.GetWord();
  if (nFills > kMaxStyles) return false;
  if (nFills > kInlineStyles) {
    RColor** t =
        static_cast<RColor**>(SwfAlloc((static_cast<size_t>(nFills) + 1) * sizeof(RColor*)));
    if (!t) return false;
    if (fills != inlineFills_) SwfFree(fills);
    fills = t;
  } else if (fills != inlineFills_) {
    SwfFree(fills);
    fills = inlineFills_;
  }
  fills[0] = nullptr;
  fillCount = 0;
  lineCount = 0;
  for (int32_t i = 1; i <= nFills; ++i) {
    RColor* f = NewColor();
    if (!f) return false;
    fills[i] = f;
    fillCount = i;
    // order numbers each style across the whole shape: with styleBase 0, three fills and two lines
    // get orders 1 to 3 and 4 to 5; a new-styles record then raises styleBase by 5, so the next
    // tables start at 6.
    f->order = static_cast<uint32_t>(styleBase + i);
    ReadFillStyle(f, morph);
  }
  int32_t nLines = s.GetByte();
  if (nLines == 255) nLines = s.GetWord();
  if (nLines > kMaxStyles) return false;
  if (nLines > kInlineStyles) {
    LineStyle* t =
        static_cast<LineStyle*>(SwfAlloc((static_cast<size_t>(nLines) + 1) * sizeof(LineStyle)));
    if (!t) return false;
    if (lines != inlineLines_) SwfFree(lines);
    lines = t;
  } else if (lines != inlineLines_) {
    SwfFree(lines);
    lines = inlineLines_;
  }
  lines[0] = LineStyle{nullptr, 0};
  for (int32_t j = 1; j <= nLines; ++j) {
    RColor* f = NewColor();
    if (!f) return false;
    f->order = static_cast<uint32_t>(styleBase + nFills + j);
    int32_t w = s.GetWord();
    SRGB c;
    if (morph) {
      int32_t w2 = s.GetWord();
      w = MorphValue(w, w2, ratio);
      SRGB c1, c2;
      ReadColor(&c1, true);
      ReadColor(&c2, true);
      uint8_t a[4] = {c1.red, c1.green, c1.blue, c1.alpha},
              b[4] = {c2.red, c2.green, c2.blue, c2.alpha}, o[4];
      MorphColor8(a, b, ratio, o);
      c = SRGB{o[0], o[1], o[2], o[3]};
    } else {
      ReadColor(&c, hasAlpha);
    }
    FinishSolid(f, c);
    if (raster && raster->HasTarget()) f->Prepare();
    // Widths are scaled to device units by the object's matrix; each line gets its own solid
    // colour record.
    lines[j] = LineStyle{f, MatrixTransformThickness(xform.mat, w)};
    lineCount = j;
  }
  // The index bit widths are read here only for plain shapes.
  if (!morph) ReadBitCounts();
  return true;
}

bool ShapeParser::ReadMorphStyles() {
  morph = true;
  return ReadStyles();
}

// InitBits moves to the next whole byte before the two 4-bit widths are read.
void ShapeParser::ReadBitCounts() {
  s.InitBits();
  fillBits = static_cast<int>(s.GetBits(4));
  lineBits = static_cast<int>(s.GetBits(4));
}

void ShapeParser::OverrideForClip(RColor* clip) {
  for (int32_t i = 1; i <= fillCount; ++i) fills[i] = clip;
  for (int32_t j = 1; j <= lineCount; ++j) lines[j].colour = nullptr;
}

// In glyph mode only fill 1 exists. Indexes outside 1 to fillCount give null, so a record naming a
// missing style draws no fill.
RColor* ShapeParser::Fill(int index) const {
  if (glyphColour) return index == 1 ? glyphColour : nullptr;
  if (index <= 0 || index > fillCount) return nullptr;
  return fills[index];
}

const LineStyle* ShapeParser::CurrentLine() const {
  if (glyphColour || line <= 0 || line > lineCount) return nullptr;
  return &lines[line];
}

// A first bit of 1 marks an edge, returned as 0 with c filled; otherwise 5 flag bits follow, and 0
// ends the shape. Coordinates add up in shape units in curX and curY and each anchor is
// transformed and rounded; lastAnchor starts the next edge.
int ShapeParser::ReadShapeRecord(QuadCurve* c) {
  if (!s.script) return kShapeEnd;
  if (s.GetBits(1)) {
    bool straight = s.GetBits(1) != 0;
    // Deltas use the 4-bit field plus 2 bits: a field of 3 gives 5-bit deltas.
    int n = static_cast<int>(s.GetBits(4)) + 2;
    SPOINT prev = lastAnchor;
    if (straight) {
      // A set general bit reads both deltas; otherwise a second bit picks a y-only or an x-only
      // delta.
      if (s.GetBits(1)) {
        curX += s.GetSBits(n);
        curY += s.GetSBits(n);
      } else if (s.GetBits(1)) {
        curY += s.GetSBits(n);
      } else {
        curX += s.GetSBits(n);
      }
      SPOINT a = MatrixTransformPointRounded(xform.mat, {curX, curY});
      CurveSetLine(prev, a, c);
      lastAnchor = a;
    } else {
      curX += s.GetSBits(n);
      curY += s.GetSBits(n);
      SPOINT ctl = MatrixTransformPointRounded(xform.mat, {curX, curY});
      curX += s.GetSBits(n);
      curY += s.GetSBits(n);
      SPOINT a = MatrixTransformPointRounded(xform.mat, {curX, curY});
      *c = QuadCurve{prev, ctl, a, 0};
      lastAnchor = a;
    }
    return 0;
  }
  int flags = static_cast<int>(s.GetBits(5));
  if (flags == 0) return kShapeEnd;
  if (flags & kShapeMoveTo) {
    int n = static_cast<int>(s.GetBits(5));
    // A move sets absolute coordinates instead of adding deltas.
    curX = s.GetSBits(n);
    curY = s.GetSBits(n);
    lastAnchor = MatrixTransformPointRounded(xform.mat, {curX, curY});
  }
  if (flags & kShapeFill0) fill0 = static_cast<int32_t>(s.GetBits(fillBits));
  if (flags & kShapeFill1) fill1 = static_cast<int32_t>(s.GetBits(fillBits));
  if (flags & kShapeLine) line = static_cast<int32_t>(s.GetBits(lineBits));
  // styleBase first moves past the old tables so orders keep rising; a failure to read the new
  // tables ends the shape.
  if (flags & kShapeNewStyles) {
    styleBase += lineCount + fillCount;
    if (!ReadStyles()) return kShapeEnd;
  }
  return flags;
}

}  // namespace swf
