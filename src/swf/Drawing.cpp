/*
 * Turns placed objects into rasteriser edges and fills, and runs hit tests against those same
 * edges. BuildObject parses a shape, morph shape or static text character once and caches its
 * edges and fill records on the object. DrawObject and DrawClipLayer hand the cached lists to the
 * raster, and a clip layer wraps each sibling up to its clipDepth. RefreshLayout frees the caches
 * and recomputes device bounds when an object or a parent is dirty, invalidating both the old and
 * the new bounds. Point searches walk the tree under a shared visit budget and build edges only
 * for objects whose bounds hold the point.
 */
#include "swf/Drawing.h"

#include <cstring>

#include "swf/DisplayList.h"
#include "swf/FrameBuffer.h"
#include "swf/PixelFormats.h"
#include "swf/SCharacter.h"
#include "swf/ScriptThread.h"
#include "swf/ShapeParser.h"
#include "swf/Stroker.h"

namespace swf {

namespace {

// Takes a fill record from the display's colour pool, initialises it against the display raster
// and pushes it on the front of the given list. When the pool gives nothing it returns null and
// the list is left unchanged.
RColor* NewFill(DisplayList* d, RColor** list) {
  RColor* f = static_cast<RColor*>(d->colorAlloc.Alloc());
  if (!f) return nullptr;
  f->Init(&d->raster);
  f->next = *list;
  *list = f;
  return f;
}

// Static text: glyph shapes of the fonts, one solid colour per colour record.
void BuildText(SObject* obj, const STransform& x, EdgeTarget* target, bool clip) {
  DisplayList* d = obj->display;
  SCharacter* ch = obj->character;
  ScriptPlayer* movie = ch->player;
  if (!movie || !movie->buffer || !ch->data) return;
  SParser s;
  // The parser runs from the character's data to the end of the movie buffer. The record opens
  // with the text matrix, then the glyph and advance bit counts.
  s.Attach(movie->buffer, static_cast<int32_t>(ch->data - movie->buffer), movie->scriptLen);
  MATRIX textMat, full;
  s.GetMatrix(&textMat);
  // full is the text matrix followed by the object's accumulated matrix; each glyph's own matrix
  // is concatenated onto it below.
  MatrixConcatRounded(textMat, x.mat, &full);
  int glyphBits = s.GetByte();
  int advanceBits = s.GetByte();
  // A bit count above 32 ends the build with nothing added.
  if (glyphBits > 32 || advanceBits > 32) return;
  const bool rgba = ch->tagCode == stagDefineText2;
  const bool clipLayer = obj->clipDepth != 0;
  RColor* colour = nullptr;
  // A clip layer draws every glyph with the one clip fill made here, and its colour records only
  // advance the count. Otherwise glyphs are drawn only once a colour record has set colour.
  if (clipLayer) {
    colour = NewFill(d, &obj->colors);
    if (!colour) return;
    colour->SetClip();
  }
  SCharacter* font = nullptr;
  MATRIX glyph{0, 0, 0, 0, 0, 0};
  int colourRecords = 0;
  // Each text record opens with a flags byte and a zero byte ends the list. The guard caps the
  // loop at 65536 records.
  for (int guard = 0; guard < 65536; ++guard) {
    uint8_t f = s.GetByte();
    if (f == 0) break;
    // Flag 0x08 selects a font by id. An id that is not a font leaves font null, so the glyphs
    // that follow are skipped, but their advances still move tx.
    if (f & 0x08) {
      uint16_t id = s.GetWord();
      font = FindCharacter(movie, id);
      if (font && font->type != fontChar) font = nullptr;
    }
    if (f & 0x04) {
      // The colour is RGB, with alpha only under DefineText2. The object's colour transform is
      // applied, and order keeps the colour's index among the colour records.
      SRGB c{s.GetByte(), s.GetByte(), s.GetByte(), 255};
      if (rgba) c.alpha = s.GetByte();
      if (!clipLayer) {
        RColor* n = NewFill(d, &obj->colors);
        if (n) {
          n->order = static_cast<uint32_t>(colourRecords);
          x.cxform.Apply(&c);
          n->SetSolid(c);
          if (d->raster.HasTarget()) n->Prepare();
          colour = n;
        }
      }
      ++colourRecords;
    }
    if (f & 0x01) glyph.tx = s.GetSWord();
    if (f & 0x02) glyph.ty = s.GetSWord();
    if (f & 0x08) {
      int32_t h = s.GetWord();
      // The height is scaled by 64 into the glyph matrix, so a height of 20 gives a = d = 1280.
      glyph.a = glyph.d = h * 64;
    }
    int n = s.GetByte();
    s.InitBits();
    for (int i = 0; i < n; ++i) {
      uint32_t index = s.GetBits(glyphBits);
      int32_t advance = s.GetSBits(advanceBits);
      if (font && colour && font->data) {
        // Offsets of the glyph table: 32-bit when the font's wide-offsets flag is set.
        bool wide = font->fontFlags & 0x08;
        const uint8_t* table = font->data;
        const uint8_t* end = movie->buffer + movie->scriptLen;
        // The glyph index picks an entry of the font's offset table: index 3 lies 6 bytes in with
        // 2-byte offsets, or 12 bytes in with 4-byte offsets. Both the entry and the shape it
        // points to must start before the buffer end.
        const uint8_t* entry = table + (wide ? 4 : 2) * static_cast<size_t>(index);
        if (entry + (wide ? 4 : 2) <= end) {
          uint32_t off = wide ? (entry[0] | (entry[1] << 8) | (entry[2] << 16) |
                                 (static_cast<uint32_t>(entry[3]) << 24))
                              : static_cast<uint32_t>(entry[0] | (entry[1] << 8));
          const uint8_t* shape = table + off;
          if (shape < end) {
            STransform gx = x;
            MatrixConcatRounded(glyph, full, &gx.mat);
            // glyphColour gives the glyph shape the current text colour. WalkShape's glyph flag
            // makes it fill by the nonzero rule.
            ShapeParser p(movie, shape, d, gx, &obj->colors);
            p.glyphColour = colour;
            p.ReadBitCounts();
            WalkShape(&p, target, true, clip, d->antialias != 0);
          }
        }
      }
      // The advance applies whether or not the glyph was drawn.
      glyph.tx += advance;
    }
  }
}

// Draws the tab focus rectangle as four solid yellow bars along the inside of tabFocusRect, each 3
// units thick, or 12 when antialiased coordinates are quarter pixels. The bars go on caller-owned
// temporary lists, which the caller frees after rendering.
void AddFocusBars(DisplayList* d, RColor** fills, REdge** edges) {
  if (!d->useFocusRect || RectIsEmpty(d->tabFocusRect)) return;
  RColor* yellow = NewFill(d, fills);
  if (!yellow) return;
  yellow->SetSolid(SRGB{255, 255, 0, 255});
  yellow->Prepare();
  int32_t t = d->antialias ? 12 : 3;
  const SRECT& r = d->tabFocusRect;
  const SRECT bars[4] = {{r.xmin, r.xmin + t, r.ymin, r.ymax},
                         {r.xmax - t, r.xmax, r.ymin, r.ymax},
                         {r.xmin, r.xmax, r.ymin, r.ymin + t},
                         {r.xmin, r.xmax, r.ymax - t, r.ymax}};
  MATRIX id;
  MatrixIdentity(&id);
  EdgeTarget target{&d->edgeAlloc, edges, 0};
  for (const SRECT& b : bars) RectEdges(b, id, yellow, &target, nullptr);
}

SObject* DrawClipLayer(SObject* layer, CRaster* raster, const STransform* parent, RColor* clipLink);

// Walks siblings bottom to top. A clip layer handles itself and every sibling it masks, then
// returns the next sibling to draw, so masked siblings are not added twice.
void DrawChildren(SObject* first, CRaster* raster, const STransform* x, RColor* clipLink) {
  for (SObject* c = first; c;) {
    if (c->clipDepth) {
      c = DrawClipLayer(c, raster, x, clipLink);
    } else {
      DrawObject(c, raster, x, clipLink);
      c = c->above;
    }
  }
}

// Builds the layer, then draws each sibling above it up to depth clipDepth with the layer's first
// fill as their clipLink; nested clip layers recurse. For example, a layer at depth 3 with
// clipDepth 6 masks depths 4 to 6 and returns the sibling at 7. The layer's edges go in after its
// masked siblings, linked to the enclosing clip or the chain end. A layer that built no fills
// masks nothing, and the caller then draws its siblings as usual.
SObject* DrawClipLayer(SObject* layer, CRaster* raster, const STransform* parent,
                       RColor* clipLink) {
  STransform x;
  AccumulateTransform(layer, parent, &x);
  BuildObject(layer, x);
  if (!layer->colors) return layer->above;
  layer->drawn = 1;
  RColor* clipColour = layer->colors;
  SObject* s = layer->above;
  while (s && s->depth <= layer->clipDepth) {
    if (s->clipDepth) {
      s = DrawClipLayer(s, raster, parent, clipColour);
    } else {
      DrawObject(s, raster, parent, clipColour);
      s = s->above;
    }
  }
  raster->AddEdges(layer->edges, layer->colors, clipLink ? clipLink : ClipChainEnd());
  return s;
}

// For each edge whose half-open y span holds the point, CurveCrossings decides whether the edge is
// crossed. A crossed edge adds its direction to fill0's counter under nonzero, or toggles it under
// even-odd; any other rule toggles both fills. Under nonzero, crossings of +1 and -1 cancel to 0,
// which counts as outside. A hit needs at least one crossing and some counter left nonzero. Every
// counter is reset here for the next test.
bool HitEdges(SObject* obj, SPOINT pt) {
  bool crossed = false;
  for (REdge* e = obj->edges; e; e = e->next) {
    if (!(e->y1 <= pt.y && pt.y < e->y2)) continue;
    QuadCurve c{{e->x1, e->y1}, {e->cx, e->cy}, {e->x2, e->y2}, e->isLine};
    if (CurveCrossings(c, pt, 0) == 0) continue;
    crossed = true;
    if (!e->fill0) continue;
    switch (e->rule) {
      case kRuleNonZero:
        e->fill0->inside = static_cast<uint8_t>(e->fill0->inside + e->direction);
        break;
      case kRuleEvenOdd:
        e->fill0->inside ^= 1;
        break;
      default:
        e->fill0->inside ^= 1;
        if (e->fill1) e->fill1->inside ^= 1;
        break;
    }
  }
  bool hit = false;
  for (RColor* f = obj->colors; f; f = f->next) {
    if (f->inside) hit = true;
    f->inside = 0;
  }
  return crossed && hit;
}

// A search for the object under a point visits at most this many objects and button records
// (each costs one): a movie of thousands of nested buttons whose records run on past their tag
// made every pointer event parse the file millions of times. Beyond it the search ends as if
// nothing more were there.
constexpr int32_t kHitSearchBudget = 1 << 14;

void FindUnder(SObject* obj, SObject** out, const STransform* parent, SPOINT pt, bool buttonsOnly,
               int32_t* budget);

void SearchChildren(SObject* first, SObject** out, const STransform* x, SPOINT pt, bool buttonsOnly,
                    int32_t* budget) {
  // A clip layer is never itself a result. When the point misses its drawing, the siblings it
  // masks are skipped; when it hits, they are searched as usual. A hit from a higher sibling
  // overwrites out, so the topmost object wins. Once the budget runs out, no further sibling is
  // visited.
  for (SObject* c = first; c && *budget > 0;) {
    if (c->clipDepth) {
      STransform cx;
      AccumulateTransform(c, x, &cx);
      if (c->visible && HitTestObject(c, cx, pt)) {
        c = c->above;
      } else {
        uint16_t limit = c->clipDepth;
        c = c->above;
        while (c && c->depth <= limit) c = c->above;
      }
      continue;
    }
    FindUnder(c, out, x, pt, buttonsOnly, budget);
    c = c->above;
  }
}

// Reads the button's records straight from the movie, bounded by DefinitionLimit, and tests only
// records with flag 0x08. Each tested record becomes a temporary pooled object with the record's
// matrix and with its depth offset by the button's depth. That object is built, tested and freed
// at once, so nothing stays cached. Each record costs one from the budget, and at most 4096
// records are read.
bool ButtonHit(SObject* button, const STransform& x, SPOINT pt, int32_t* budget) {
  SCharacter* ch = button->character;
  ScriptPlayer* movie = ch->player;
  DisplayList* d = button->display;
  if (!movie || !movie->buffer || !ch->data || !d) return false;
  SParser s;
  s.Attach(movie->buffer, static_cast<int32_t>(ch->data - movie->buffer),
           DefinitionLimit(ch, movie->scriptLen));
  const bool two = ch->tagCode == stagDefineButton2;
  // DefineButton2 data opens with a word skipped here. Each of its records carries a colour
  // transform that must be read to keep the parser aligned.
  if (two) s.GetWord();
  for (int guard = 0; guard < 4096 && --*budget > 0; ++guard) {
    uint8_t flags = s.GetByte();
    if (flags == 0) break;
    uint16_t id = s.GetWord();
    uint16_t depth = s.GetWord();
    MATRIX m;
    s.GetMatrix(&m);
    if (two) {
      ColorTransform ignored;
      s.GetColorTransform(&ignored, true);
    }
    if (!(flags & 0x08)) continue;
    SCharacter* part = FindCharacter(movie, id);
    if (!part) continue;
    SObject* tmp = static_cast<SObject*>(d->objectAlloc.Alloc());
    // A failed pool allocation reports no hit.
    if (!tmp) return false;
    tmp->display = d;
    tmp->parent = button;
    tmp->character = part;
    tmp->depth = static_cast<uint16_t>(depth + button->depth);
    tmp->visible = 1;
    tmp->xform.Clear();
    tmp->xform.mat = m;
    RectSetEmpty(&tmp->devBounds);
    STransform tx;
    AccumulateTransform(tmp, &x, &tx);
    ComputeDeviceBounds(tmp, tx.mat, &tmp->devBounds);
    bool hit = HitTestObject(tmp, tx, pt);
    FreeDrawingCaches(tmp);
    d->objectAlloc.Free(tmp);
    if (hit) return true;
  }
  return false;
}

// Each visit costs one from the budget, and an invisible object hides its whole subtree. The
// object is tested before its children, so a hit in a child overrides the parent. In button mode,
// only button characters count, and they are tested through their records.
void FindUnder(SObject* obj, SObject** out, const STransform* parent, SPOINT pt, bool buttonsOnly,
               int32_t* budget) {
  if (!obj->visible || --*budget <= 0) return;
  STransform x;
  AccumulateTransform(obj, parent, &x);
  if (obj->character) {
    if (buttonsOnly) {
      if (obj->character->type == buttonChar && ButtonHit(obj, x, pt, budget)) *out = obj;
    } else if (HitTestObject(obj, x, pt)) {
      *out = obj;
    }
  }
  SearchChildren(obj->bottomChild, out, &x, pt, buttonsOnly, budget);
}

}  // namespace

void AccumulateTransform(const SObject* obj, const STransform* parent, STransform* out) {
  // Without a parent, the object's own transform is copied unchanged.
  if (!parent) {
    *out = obj->xform;
    return;
  }
  STransform r;
  MatrixConcatRounded(obj->xform.mat, parent->mat, &r.mat);
  ColorTransformConcat(parent->cxform, obj->xform.cxform, &r.cxform);
  *out = r;
}

void ComputeDeviceBounds(SObject* obj, const MATRIX& m, SRECT* out) {
  SCharacter* ch = obj->character;
  if (!ch) {
    RectSetEmpty(out);
    return;
  }
  // A morph shape interpolates its start and end bounds by ratio. It falls back to the start
  // bounds when either one is empty.
  if (ch->type == morphShapeChar) {
    SRECT r;
    if (RectIsEmpty(ch->bounds) || RectIsEmpty(ch->endBounds))
      r = ch->bounds;
    else
      MorphRect(ch->bounds, ch->endBounds, obj->ratio, &r);
    MatrixTransformRect(m, r, out);
    return;
  }
  MatrixTransformRect(m, ch->bounds, out);
}

// Reads shape records until an end record, or up to 2^22 records. A zero result is a curve: it is
// emitted as fill edges with the current fills, and as a stroke segment while a coloured line
// style is active. A move, line-style or new-styles record ends the running stroke and starts one
// for the current line style. Glyphs fill by nonzero and all other shapes by even-odd.
void WalkShape(ShapeParser* p, EdgeTarget* target, bool glyph, bool clip, bool antialias) {
  FillState fs;
  fs.singleRule = glyph ? kRuleNonZero : kRuleEvenOdd;
  fs.clip = clip;
  StrokeBuilder sb;
  sb.Init(target, antialias, clip);
  bool stroking = false;
  for (int guard = 0; guard < 1 << 22; ++guard) {
    QuadCurve c;
    int r = p->ReadShapeRecord(&c);
    if (r == 0) {
      fs.Emit(target, c);
      if (stroking) sb.Segment(c);
      continue;
    }
    if (r & kShapeEnd) break;
    if (r & (kShapeFill0 | kShapeFill1 | kShapeNewStyles))
      fs.SetFills(p->CurrentFill0(), p->CurrentFill1());
    if (r & (kShapeMoveTo | kShapeLine | kShapeNewStyles)) {
      if (stroking) sb.End();
      const LineStyle* ls = p->CurrentLine();
      stroking = ls && ls->colour;
      if (stroking) sb.Begin(ls->width, ls->colour);
    }
  }
  if (stroking) sb.End();
}

// For each start curve, reads the matching end curve and interpolates all three points by
// start->ratio. When the end shape returns a non-curve record, one more read follows. If that
// still gives no curve, endDone is set and the end stays fixed at the last curve read, so the
// remaining start curves morph toward it. Strokes here also need a width of at least 1.
void WalkMorphShape(ShapeParser* start, ShapeParser* end, EdgeTarget* target, bool clip,
                    bool antialias) {
  FillState fs;
  fs.clip = clip;
  StrokeBuilder sb;
  sb.Init(target, antialias, clip);
  bool stroking = false;
  bool endDone = false;
  QuadCurve last{};
  for (int guard = 0; guard < 1 << 22; ++guard) {
    QuadCurve c;
    int r = start->ReadShapeRecord(&c);
    if (r == 0) {
      QuadCurve e = last;
      if (!endDone) {
        int k = end->ReadShapeRecord(&e);
        if (k != 0 && !(k & kShapeEnd)) k = end->ReadShapeRecord(&e);
        if (k != 0) {
          endDone = true;
          e = last;
        }
      }
      last = e;
      QuadCurve m;
      m.anchor1 = PointInterpolate(c.anchor1, e.anchor1, start->ratio);
      m.control = PointInterpolate(c.control, e.control, start->ratio);
      m.anchor2 = PointInterpolate(c.anchor2, e.anchor2, start->ratio);
      m.isLine = c.isLine && e.isLine;
      fs.Emit(target, m);
      if (stroking) sb.Segment(m);
      continue;
    }
    if (r & kShapeEnd) break;
    if (r & (kShapeFill0 | kShapeFill1 | kShapeNewStyles))
      fs.SetMorphFills(start->CurrentFill0(), start->CurrentFill1());
    if (r & (kShapeMoveTo | kShapeLine | kShapeNewStyles)) {
      if (stroking) sb.End();
      const LineStyle* ls = start->CurrentLine();
      stroking = ls && ls->colour && ls->width >= 1;
      if (stroking) sb.Begin(ls->width, ls->colour);
    }
  }
  if (stroking) sb.End();
}

void BuildObject(SObject* obj, const STransform& x) {
  // Cached edges or fills make this return at once, so a rebuild needs FreeDrawingCaches first.
  if (obj->edges || obj->colors) return;
  SCharacter* ch = obj->character;
  DisplayList* d = obj->display;
  if (!ch || !d || !ch->player || !ch->data) return;
  ScriptPlayer* movie = ch->player;
  EdgeTarget target{&d->edgeAlloc, &obj->edges, 0};
  // Bounds that need clipping turn on the band clipping in EmitCurve for every edge of this
  // object.
  const bool clip = NeedsClip(obj->devBounds);
  const bool aa = d->antialias != 0;
  if (ch->type == shapeChar) {
    ShapeParser p(movie, ch->data, d, x, &obj->colors);
    p.hasAlpha = ch->tagCode == stagDefineShape3;
    if (!p.ReadStyles()) return;
    // A clip layer replaces its shape's fills with one clip fill.
    if (obj->clipDepth) {
      RColor* clipColour = NewFill(d, &obj->colors);
      if (!clipColour) return;
      clipColour->SetClip();
      p.OverrideForClip(clipColour);
    }
    WalkShape(&p, &target, false, clip, aa);
  } else if (ch->type == morphShapeChar) {
    ShapeParser p(movie, ch->data, d, x, &obj->colors);
    p.ratio = obj->ratio;
    // The morph data opens with a 32-bit offset, counted from just after it, to the end shape's
    // records. An end position outside the buffer leaves the object with no edges.
    uint32_t offset = p.s.GetDWord();
    int32_t endPos = p.s.pos + static_cast<int32_t>(offset);
    if (!p.ReadMorphStyles()) return;
    if (obj->clipDepth) {
      RColor* clipColour = NewFill(d, &obj->colors);
      if (!clipColour) return;
      clipColour->SetClip();
      p.OverrideForClip(clipColour);
    }
    p.ReadBitCounts();
    if (endPos < 0 || endPos > movie->scriptLen) return;
    ShapeParser e(movie, movie->buffer + endPos, d, x, &obj->colors);
    e.ReadBitCounts();
    WalkMorphShape(&p, &e, &target, clip, aa);
  } else if (ch->type == textChar) {
    BuildText(obj, x, &target, clip);
  }
}

bool HitTestObject(SObject* obj, const STransform& x, SPOINT pt) {
  // The bounds test comes first, so edges are built only for objects whose bounds hold the point.
  // Edges built here stay cached for drawing.
  if (RectIsEmpty(obj->devBounds) || !RectPointIn(obj->devBounds, pt)) return false;
  if (!obj->edges) BuildObject(obj, x);
  if (!obj->edges) return false;
  return HitEdges(obj, pt);
}

void FindButtonUnder(SObject* obj, SObject** out, const STransform* parent, SPOINT pt) {
  // Each search starts with a fresh budget and leaves out unchanged when no button is hit.
  int32_t budget = kHitSearchBudget;
  FindUnder(obj, out, parent, pt, true, &budget);
}

void FreeDrawingCaches(SObject* obj) {
  DisplayList* d = obj->display;
  REdge* e = obj->edges;
  while (e) {
    REdge* n = e->next;
    if (d) d->edgeAlloc.Free(e);
    e = n;
  }
  obj->edges = nullptr;
  RColor* f = obj->colors;
  while (f) {
    RColor* n = f->next;
    // Each fill record is released before it goes back to the pool.
    f->Release();
    if (d) d->colorAlloc.Free(f);
    f = n;
  }
  obj->colors = nullptr;
}

void RefreshLayout(SObject* obj, const MATRIX* parentMat, bool parentChanged) {
  MATRIX m;
  if (parentMat)
    MatrixConcatRounded(obj->xform.mat, *parentMat, &m);
  else
    m = obj->xform.mat;
  // A change in the object or any ancestor invalidates the old bounds (only if it was drawn) and
  // the new ones, and clears dirty. It also frees the caches, so the next draw rebuilds them under
  // the new transform. The changed flag passes down, so every descendant is recomputed too.
  bool changed = parentChanged || obj->dirty;
  if (changed) {
    FreeDrawingCaches(obj);
    if (obj->drawn && obj->display) obj->display->Invalidate(obj->devBounds);
    obj->drawn = 0;
    ComputeDeviceBounds(obj, m, &obj->devBounds);
    if (obj->display) obj->display->Invalidate(obj->devBounds);
    obj->dirty = 0;
  }
  for (SObject* c = obj->bottomChild; c; c = c->above) RefreshLayout(c, &m, changed);
}

void DrawObject(SObject* obj, CRaster* raster, const STransform* parent, RColor* clipLink) {
  if (!obj->visible) return;
  STransform x;
  AccumulateTransform(obj, parent, &x);
  // Only objects overlapping the raster bounds are built and added. Children are visited either
  // way, because an object's bounds cover only its own character.
  if (RectTestOverlap(obj->devBounds, raster->bounds)) {
    BuildObject(obj, x);
    raster->AddEdges(obj->edges, obj->colors, clipLink);
    obj->drawn = 1;
  }
  DrawChildren(obj->bottomChild, raster, &x, clipLink);
}

void RenderDisplayRect(DisplayList* d, const SRECT& area) {
  if (!d->bits || !d->bits->bitmap || !d->bits->bitmap->bits || RectIsEmpty(area)) return;
  NativeBitmap* nb = d->bits->bitmap;
  SRECT px = area;
  // Antialiased areas are in quarter pixels and are rounded outward to pixels; for example, x from
  // 5 to 10 becomes pixels 1 to 3.
  if (d->antialias) {
    px.xmin >>= 2;
    px.ymin >>= 2;
    px.xmax = (px.xmax + 3) >> 2;
    px.ymax = (px.ymax + 3) >> 2;
  }
  CRaster* r = &d->raster;
  r->smoothBitmaps = d->antialias && !d->faster;
  r->ditherMode = d->antialias ? 2 : 1;
  PixelTarget t{nb->bits, nb->rowBytes, nb->width, nb->height, nb->format, false, nullptr};
  r->Attach(t, px, d->antialias != 0);
  if (RectIsEmpty(r->pixelBounds)) return;
  // The stage is transparent: gifts play over the video, so the movie's background colour is
  // not painted and every repainted area starts cleared, which leaves no trails behind moving
  // objects.
  const SRECT& pb = r->pixelBounds;
  // Bytes per pixel come from the row stride over the width; for example, 2560-byte rows of 640
  // pixels give 4.
  int bpp = nb->rowBytes / (nb->width > 0 ? nb->width : 1);
  for (int32_t y = pb.ymin; y < pb.ymax; ++y)
    std::memset(nb->bits + static_cast<intptr_t>(y) * nb->rowBytes + pb.xmin * bpp, 0,
                static_cast<size_t>(pb.xmax - pb.xmin) * bpp);
  r->paintOverExisting = false;
  if (!r->BeginFrame()) return;
  // Objects go in under the camera transform, and the focus bars go on top. No object owns the
  // bars' edges and fills, so they are returned to the pools after rendering.
  DrawChildren(d->root.bottomChild, r, &d->camera, nullptr);
  RColor* tempFills = nullptr;
  REdge* tempEdges = nullptr;
  AddFocusBars(d, &tempFills, &tempEdges);
  if (tempFills) r->AddEdges(tempEdges, tempFills, nullptr);
  r->Render();
  while (tempEdges) {
    REdge* n = tempEdges->next;
    d->edgeAlloc.Free(tempEdges);
    tempEdges = n;
  }
  while (tempFills) {
    RColor* n = tempFills->next;
    tempFills->Release();
    d->colorAlloc.Free(tempFills);
    tempFills = n;
  }
}

// The union of the character bounds of the object and all its descendants, each under its
// accumulated matrix. Unlike ComputeDeviceBounds, morph ratios play no part here.
void TreeBounds(SObject* obj, const MATRIX* parentMat, SRECT* out) {
  MATRIX m;
  if (parentMat)
    MatrixConcatRounded(obj->xform.mat, *parentMat, &m);
  else
    m = obj->xform.mat;
  SRECT b;
  RectSetEmpty(&b);
  if (obj->character) MatrixTransformRect(m, obj->character->bounds, &b);
  for (SObject* c = obj->bottomChild; c; c = c->above) {
    SRECT cb;
    TreeBounds(c, &m, &cb);
    RectUnion(b, cb, &b);
  }
  *out = b;
}

void FindObjectUnder(SObject* obj, SObject** out, const STransform* parent, SPOINT pt) {
  *out = nullptr;
  int32_t budget = kHitSearchBudget;
  FindUnder(obj, out, parent, pt, false, &budget);
}

}  // namespace swf
