#pragma once

#include <cstdint>

#include "swf/ColorTransform.h"
#include "swf/Geometry.h"
#include "swf/Raster.h"
#include "swf/SParser.h"
#include "swf/Transform.h"

// Reads a shape's, glyph's or morph shape's styles and records from the movie's bytes, with the
// object's transform already applied, for the edge builder.
namespace swf {

class DisplayList;
class ScriptPlayer;

struct LineStyle {
  RColor* colour;
  int32_t width;  // device units
};

// Flags ReadShapeRecord returns for a non-edge record.
enum ShapeRecordFlags {
  kShapeMoveTo = 0x01,
  kShapeFill0 = 0x02,
  kShapeFill1 = 0x04,
  kShapeLine = 0x08,
  kShapeNewStyles = 0x10,
  kShapeEnd = 0x80,
};

constexpr int kInlineStyles = 256;
constexpr int32_t kMaxStyles = 4096;

class ShapeParser {
 public:
  // data points into the movie's buffer. Fill records made are pushed on *fillList.
  ShapeParser(ScriptPlayer* movie, const uint8_t* data, DisplayList* display,
              const STransform& xform, RColor** fillList);
  ~ShapeParser();
  ShapeParser(const ShapeParser&) = delete;
  ShapeParser& operator=(const ShapeParser&) = delete;

  bool ReadStyles();
  bool ReadMorphStyles();
  // 0 for an edge (c filled, device units), else the flags above.
  int ReadShapeRecord(QuadCurve* c);
  // For glyphs: the fill and line index widths without style arrays.
  void ReadBitCounts();
  // Every fill becomes the one clip colour and lines lose their colour (clip layers).
  void OverrideForClip(RColor* clipColour);

  RColor* Fill(int index) const;
  RColor* CurrentFill0() const { return Fill(fill0); }
  RColor* CurrentFill1() const { return Fill(fill1); }
  const LineStyle* CurrentLine() const;

  SParser s;
  DisplayList* display;
  ScriptPlayer* movie;
  RColor** fillList;
  STransform xform;
  SFIXED ratio = 0;
  CRaster* raster;
  int32_t styleBase = 0;
  int32_t lineCount = 0;
  int32_t fillCount = 0;
  RColor** fills;
  LineStyle* lines;
  int fillBits = 0;
  int lineBits = 0;
  bool hasAlpha = false;
  int32_t line = 0, fill0 = 0, fill1 = 0;
  int32_t curX = 0, curY = 0;
  SPOINT lastAnchor{0, 0};
  // Glyph mode: fill 1 is this colour, fill 0 and line 0 empty.
  RColor* glyphColour = nullptr;
  bool morph = false;

 private:
  RColor* NewColor();
  void ReadColor(SRGB* c, bool alpha);
  void FinishSolid(RColor* f, SRGB c);
  bool ReadFillStyle(RColor* f, bool morphStyle);

  RColor* inlineFills_[kInlineStyles + 1];
  LineStyle inlineLines_[kInlineStyles + 1];
};

}  // namespace swf
