#pragma once

// A small writer of uncompressed SWF movies for tests. Every test builds the movie it needs in
// a few lines, so the bytes under test are visible in the test itself.
//
//   swfb::Movie m({0, 6400, 0, 4800}, 12);
//   swfb::Shape s;
//   int red = s.solidFill({255, 0, 0});
//   s.fill1(red).rect(0, 0, 2000, 2000);
//   uint16_t id = m.defineShape(s);
//   m.place(id, 1).showFrame();
//   std::vector<uint8_t> bytes = m.bytes();
//
// All coordinates are twips (20 to a pixel); scales are 16.16 integers.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace swfb {

using Bytes = std::vector<uint8_t>;

// MSB-first bit writer with byte-aligned little-endian helpers, as the SWF format stores them.
class BitWriter {
 public:
  void bits(uint32_t value, int count);  // unsigned field
  void sbits(int32_t value, int count);  // signed field (two's complement)
  void align();                          // pad the current byte with zero bits
  void u8(uint8_t v);
  void u16(uint16_t v);
  void u32(uint32_t v);
  void s16(int16_t v) { u16(static_cast<uint16_t>(v)); }
  void f32(float v);
  void str(const std::string& s);  // text and its terminating zero byte
  void raw(const Bytes& b);
  const Bytes& data();  // aligns first
  size_t size() const { return out_.size(); }

  static int bitsForSigned(int32_t v);  // width that holds v as a signed field
  static int bitsForUnsigned(uint32_t v);
  static int bitsForSigned(std::initializer_list<int32_t> values);

 private:
  Bytes out_;
  uint32_t acc_ = 0;
  int accBits_ = 0;
};

struct Rect {
  int32_t xmin = 0, xmax = 0, ymin = 0, ymax = 0;
};

struct RGBA {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};

// 16.16 scale/rotate terms, twips translation. Written with has-scale / has-rotate only when the
// terms differ from the identity, unless forced.
struct Matrix {
  int32_t a = 0x10000, b = 0, c = 0, d = 0x10000, tx = 0, ty = 0;
  bool forceScale = false, forceRotate = false;
  static Matrix translate(int32_t x, int32_t y);
  static Matrix scale(int32_t sx, int32_t sy, int32_t x = 0, int32_t y = 0);
};

// Colour transform; multipliers 256 = 1.0. withAlpha decides the record form when written as
// part of a tag that allows both (PlaceObject2 always writes the alpha form).
struct CxForm {
  int16_t rMul = 256, gMul = 256, bMul = 256, aMul = 256;
  int16_t rAdd = 0, gAdd = 0, bAdd = 0, aAdd = 0;
  bool hasMul() const { return rMul != 256 || gMul != 256 || bMul != 256 || aMul != 256; }
  bool hasAdd() const { return rAdd || gAdd || bAdd || aAdd; }
};

void writeRect(BitWriter& w, const Rect& r);
void writeMatrix(BitWriter& w, const Matrix& m);
void writeCxForm(BitWriter& w, const CxForm& c, bool withAlpha);
void writeRGB(BitWriter& w, const RGBA& c);
void writeRGBA(BitWriter& w, const RGBA& c);

struct GradientStop {
  uint8_t ratio;
  RGBA colour;
};

// A shape's styles and records. Styles added before the first record belong to the shape's
// initial arrays; after newStyles() they belong to a new style section of the records.
class Shape {
 public:
  // Fill styles: the result is the 1-based index used by fill0/fill1.
  int solidFill(RGBA c);
  int linearGradient(const Matrix& m, std::vector<GradientStop> stops);
  int radialGradient(const Matrix& m, std::vector<GradientStop> stops);
  // type: 0x40 repeating, 0x41 clipped (bit 1 set = not smoothed)
  int bitmapFill(uint16_t bitmapId, const Matrix& m, uint8_t type = 0x41);
  int lineStyle(uint16_t widthTwips, RGBA c);

  // Style changes; they are written as one record before the next edge (or the end).
  Shape& moveTo(int32_t x, int32_t y);
  Shape& fill0(int index);
  Shape& fill1(int index);
  Shape& line(int index);
  Shape& newStyles();  // begins a new style section (subsequent *Fill/lineStyle go there)

  // Edges from the current point (absolute coordinates, written as deltas).
  Shape& lineTo(int32_t x, int32_t y);
  Shape& curveTo(int32_t cx, int32_t cy, int32_t ax, int32_t ay);
  // Forces the straight-edge form: general (both deltas), or the one-axis form.
  Shape& hLineTo(int32_t x);
  Shape& vLineTo(int32_t y);

  // A closed axis-aligned rectangle with the current styles: moveTo + four edges.
  Shape& rect(int32_t x0, int32_t y0, int32_t x1, int32_t y1);

  // DefineShape body without the id: bounds, styles, records. version 1, 2 or 3 (RGBA colours).
  Bytes body(const Rect& bounds, int version) const;
  // Bounds of the anchors and control points (twips), with the widest line's half width.
  Rect bounds() const;
  // The records alone (fill/line bit counts + records), as a glyph of a font uses them: one
  // fill style (index 1), no line styles.
  Bytes glyphBytes() const;

  // Styles written in the given form (for morph shapes and tests of odd counts).
  struct Fill {
    uint8_t type = 0;
    RGBA colour;
    Matrix matrix;
    std::vector<GradientStop> stops;
    uint16_t bitmapId = 0;
  };
  struct Line {
    uint16_t width = 20;
    RGBA colour;
  };
  struct Op {
    enum Kind { Change, Straight, HLine, VLine, Curve } kind = Change;
    // Change
    std::optional<std::pair<int32_t, int32_t>> move;
    std::optional<int> f0, f1, ln;
    bool newStyles = false;
    // edges: deltas
    int32_t dx = 0, dy = 0, adx = 0, ady = 0;
  };
  struct Section {
    std::vector<Fill> fills;
    std::vector<Line> lines;
    std::vector<Op> ops;
  };
  const std::vector<Section>& sections() const { return sections_; }
  // Writes the style arrays of one section (version decides RGB or RGBA colours).
  static void writeStyles(BitWriter& w, const Section& s, int version);
  // Writes the records of all sections, starting with the bit counts of the first.
  void writeRecords(BitWriter& w, int version) const;

 private:
  Op& pending();
  void flushPending();
  std::vector<Section> sections_ = {Section{}};
  bool havePending_ = false;
  Op pending_;
  int32_t x_ = 0, y_ = 0;
  Rect extent_{};
  bool haveExtent_ = false;
  void extend(int32_t x, int32_t y);
};

// Morph shape: start and end shapes with the same records layout, and paired styles.
struct MorphFill {
  uint8_t type = 0;  // 0 solid, 0x10 linear, 0x12 radial, 0x40/0x41 bitmap
  RGBA start, end;
  Matrix startMatrix, endMatrix;
  std::vector<std::pair<GradientStop, GradientStop>> stops;
  uint16_t bitmapId = 0;
};
struct MorphLine {
  uint16_t startWidth = 20, endWidth = 20;
  RGBA start, end;
};

// Button record: states 0x01 up, 0x02 over, 0x04 down, 0x08 hit area.
struct ButtonRecord {
  uint8_t states = 0x0F;
  uint16_t character = 0;
  uint16_t depth = 1;
  Matrix matrix;
  CxForm cxform;  // DefineButton2 only
};

// Actions with symbolic jump targets: jump("end") ... mark("end").
class Actions {
 public:
  Actions& op(uint8_t code);  // a one-byte action (codes below 0x80)
  Actions& raw(uint8_t code, const Bytes& data);
  Actions& push(const std::string& text);  // Push type 0
  Actions& pushNumber(float v);            // Push type 1
  Actions& gotoFrame(uint16_t index);
  Actions& getUrl(const std::string& url, const std::string& target);
  Actions& waitForFrame(uint16_t frame, uint8_t skip);
  Actions& setTarget(const std::string& path);
  Actions& goToLabel(const std::string& label);
  Actions& waitForFrame2(uint8_t skip);
  Actions& getUrl2(uint8_t flags);
  Actions& gotoFrame2(bool play);
  Actions& call() { return raw(0x9E, {}); }
  Actions& jump(const std::string& label);
  Actions& jumpBy(int16_t offset);
  Actions& ifTrue(const std::string& label);
  Actions& mark(const std::string& label);

  // Common one-byte actions by name.
  Actions& nextFrame() { return op(0x04); }
  Actions& prevFrame() { return op(0x05); }
  Actions& play() { return op(0x06); }
  Actions& stop() { return op(0x07); }
  Actions& getVariable() { return op(0x1C); }
  Actions& setVariable() { return op(0x1D); }
  // Push name, value and SetVariable.
  Actions& set(const std::string& name, const std::string& value);

  Bytes bytes() const;  // the list with its ending 0 byte
  Bytes bytesWithoutEnd() const;

 private:
  struct Item {
    uint8_t code;
    Bytes data;
    std::string label;  // jump target (Jump/If) to resolve
  };
  std::vector<Item> items_;
  std::map<std::string, size_t> marks_;  // label -> index of the item it precedes
};

struct Place2 {
  uint16_t depth = 1;
  bool move = false;
  std::optional<uint16_t> character;
  std::optional<Matrix> matrix;
  std::optional<CxForm> cxform;
  std::optional<uint16_t> ratio;
  std::optional<std::string> name;
  std::optional<uint16_t> clipDepth;
};

// A sequence of tags: a movie's or a sprite's timeline.
class Timeline {
 public:
  Timeline& tag(int code, const Bytes& body, bool longForm = false);
  Timeline& showFrame() {
    ++frames_;
    return tag(1, {});
  }
  Timeline& end() { return tag(0, {}); }
  Timeline& label(const std::string& name);
  Timeline& doAction(const Actions& a);
  Timeline& place(uint16_t id, uint16_t depth, const Matrix& m = {},
                  const std::optional<CxForm>& cx = std::nullopt);  // PlaceObject
  Timeline& place2(const Place2& p);                                // PlaceObject2
  Timeline& move(uint16_t depth, const Matrix& m);                  // PlaceObject2 move
  Timeline& remove(uint16_t id, uint16_t depth);                    // RemoveObject
  Timeline& remove2(uint16_t depth);                                // RemoveObject2

  int frames() const { return frames_; }
  const Bytes& tagBytes() const { return out_; }

 protected:
  Bytes out_;
  int frames_ = 0;
};

class Movie : public Timeline {
 public:
  // rate: frames a second (the 8.8 field is rate << 8) unless rate88 is given.
  explicit Movie(Rect stage = {0, 6400, 0, 4800}, int rate = 12, uint8_t version = 4);
  Movie& rate88(uint16_t value) {
    rate88_ = value;
    return *this;
  }
  Movie& frameCount(uint16_t n) {
    frameCount_ = n;
    return *this;
  }

  // Ids are given out from 1 upwards unless an explicit one is passed.
  uint16_t nextId() { return nextId_++; }

  Movie& background(RGBA c);  // SetBackgroundColor (3 bytes)
  uint16_t defineShape(const Shape& s, int version = 1, std::optional<Rect> bounds = std::nullopt,
                       std::optional<uint16_t> id = std::nullopt);
  uint16_t defineMorphShape(const Shape& start, const Shape& end,
                            const std::vector<MorphFill>& fills,
                            const std::vector<MorphLine>& lines,
                            std::optional<uint16_t> id = std::nullopt);
  uint16_t defineSprite(const Timeline& t, std::optional<uint16_t> id = std::nullopt);
  Movie& freeCharacter(uint16_t id);

  // Bitmaps. Pixels are 0xAARRGGBB words, rows from the top.
  // Lossless: format 5 (direct), 3 (colour table) chosen by the caller; alpha selects tag 36.
  uint16_t defineBitsLossless(int width, int height, const std::vector<uint32_t>& argb, bool alpha,
                              std::optional<uint16_t> id = std::nullopt);
  uint16_t defineBitsLosslessPalette(int width, int height,
                                     const std::vector<uint32_t>& paletteArgb,
                                     const std::vector<uint8_t>& indices, bool alpha,
                                     std::optional<uint16_t> id = std::nullopt);
  uint16_t defineBitsLossless15(int width, int height, const std::vector<uint16_t>& rgb555,
                                std::optional<uint16_t> id = std::nullopt);
  // JPEG: the movie's shared tables (JPEGTables) plus abbreviated images (DefineBits).
  Movie& jpegTables(const Bytes& tables);
  uint16_t defineBits(const Bytes& abbreviatedJpeg, std::optional<uint16_t> id = std::nullopt);
  uint16_t defineBitsJpeg2(const Bytes& jpeg, std::optional<uint16_t> id = std::nullopt);
  // alpha: one byte per pixel, compressed here.
  uint16_t defineBitsJpeg3(const Bytes& jpeg, const Bytes& alpha,
                           std::optional<uint16_t> id = std::nullopt);

  // Buttons.
  uint16_t defineButton(const std::vector<ButtonRecord>& records, const Actions& click,
                        std::optional<uint16_t> id = std::nullopt);
  // conditions: (condition word, actions) in order.
  uint16_t defineButton2(const std::vector<ButtonRecord>& records,
                         const std::vector<std::pair<uint16_t, Actions>>& conditions,
                         bool trackAsMenu = false, std::optional<uint16_t> id = std::nullopt);
  Movie& defineButtonCxform(uint16_t id, const std::vector<CxForm>& perRecord);

  // Fonts and static text: glyphs are shapes in the 1024-unit em square (fill style 1).
  uint16_t defineFont(const std::vector<Shape>& glyphs, std::optional<uint16_t> id = std::nullopt);
  Movie& defineFontInfo(uint16_t fontId, const std::string& name,
                        const std::vector<uint8_t>& codes);
  uint16_t defineFont2(const std::string& name, const std::vector<Shape>& glyphs,
                       bool wideOffsets = false, std::optional<uint16_t> id = std::nullopt);
  struct TextRecord {
    std::optional<uint16_t> font;
    std::optional<RGBA> colour;
    std::optional<int16_t> x, y;
    uint16_t height = 240;
    std::vector<std::pair<uint32_t, int32_t>> glyphs;  // glyph index, advance (twips)
  };
  uint16_t defineText(const Rect& bounds, const Matrix& m, const std::vector<TextRecord>& records,
                      bool rgba = false, std::optional<uint16_t> id = std::nullopt);

  Bytes bytes() const;            // the whole file, "FWS" header and End tag included
  Bytes bytesWithoutEnd() const;  // for truncated-file tests

 private:
  uint16_t idOr(std::optional<uint16_t> id) {
    if (id) {
      if (*id >= nextId_) nextId_ = *id + 1;
      return *id;
    }
    return nextId_++;
  }
  Bytes fileBytes(bool withEnd) const;
  Rect stage_;
  uint16_t rate88_;
  std::optional<uint16_t> frameCount_;
  uint8_t version_;
  uint16_t nextId_ = 1;
};

// JPEG bytes from libjpeg's compressor. Pixels are 0xAARRGGBB (alpha ignored), rows from the top.
Bytes encodeJpeg(int width, int height, const std::vector<uint32_t>& argb, int quality = 90);
// The tables-only stream (SOI, DQT, DHT, EOI) and an abbreviated image that uses them.
struct JpegPair {
  Bytes tables;
  Bytes image;
};
JpegPair encodeJpegShared(int width, int height, const std::vector<uint32_t>& argb,
                          int quality = 90);

Bytes zlibCompress(const Bytes& in);

// Writes bytes to a file; false when it cannot be written.
bool writeFile(const std::string& path, const Bytes& bytes);

}  // namespace swfb
