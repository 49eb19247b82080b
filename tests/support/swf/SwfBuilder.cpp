/*
 * Builds SWF movie bytes for tests from scratch. BitWriter packs bit fields most significant bit
 * first and integers little-endian. The record writers encode rectangles, matrices, colour
 * transforms and colours on top of it. Shape gathers styles and edge operations into sections and
 * writes them as shape records. Actions assembles action bytecode and resolves labelled jumps only
 * when the bytes are produced. Timeline appends tags with short or long headers, and Movie adds
 * character definitions and wraps its tags in an uncompressed file header. Helpers at the end
 * encode JPEG with libjpeg, compress with zlib and write files.
 */
#include "support/swf/SwfBuilder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <jpeglib.h>
#include <zlib.h>

namespace swfb {

// ---------------------------------------------------------------- bits

void BitWriter::bits(uint32_t value, int count) {
  // Bits go into acc_ most significant first, and each full byte is appended; bits(5, 3) then
  // bits(1, 5) gives 101 00001, the byte 0xA1.
  for (int i = count - 1; i >= 0; --i) {
    acc_ = (acc_ << 1) | ((value >> i) & 1u);
    if (++accBits_ == 8) {
      out_.push_back(static_cast<uint8_t>(acc_));
      acc_ = 0;
      accBits_ = 0;
    }
  }
}

// Two's complement cut to count bits: sbits(-1, 3) writes 111, and sbits(2, 3) writes 010.
void BitWriter::sbits(int32_t value, int count) { bits(static_cast<uint32_t>(value), count); }

// Pads the partial byte with zero bits. Every byte-level write aligns first, so a bit field never
// shares a byte with whole bytes after it.
void BitWriter::align() {
  if (accBits_ > 0) bits(0, 8 - accBits_);
}

void BitWriter::u8(uint8_t v) {
  align();
  out_.push_back(v);
}

// Little-endian: u16(0x1234) writes 0x34 then 0x12.
void BitWriter::u16(uint16_t v) {
  u8(static_cast<uint8_t>(v));
  u8(static_cast<uint8_t>(v >> 8));
}

void BitWriter::u32(uint32_t v) {
  u16(static_cast<uint16_t>(v));
  u16(static_cast<uint16_t>(v >> 16));
}

// The float's IEEE bit pattern, written as a little-endian 32-bit value.
void BitWriter::f32(float v) {
  uint32_t u;
  std::memcpy(&u, &v, 4);
  u32(u);
}

// Byte-aligned text followed by a 0 terminator.
void BitWriter::str(const std::string& s) {
  align();
  out_.insert(out_.end(), s.begin(), s.end());
  out_.push_back(0);
}

void BitWriter::raw(const Bytes& b) {
  align();
  out_.insert(out_.end(), b.begin(), b.end());
}

// Aligning here flushes a partial byte, so the data returned ends on a whole byte. The reference
// is to the writer's own buffer and stays valid while the writer lives.
const Bytes& BitWriter::data() {
  align();
  return out_;
}

// The smallest signed width that holds v, from 1 to 32: 0 and -1 need 1 bit, 1 needs 2, and 100
// needs 8 (range -128..127).
int BitWriter::bitsForSigned(int32_t v) {
  int n = 1;
  while (n < 32) {
    int64_t lo = -(int64_t(1) << (n - 1)), hi = (int64_t(1) << (n - 1)) - 1;
    if (v >= lo && v <= hi) break;
    ++n;
  }
  return n;
}

// The count of significant bits: 0 for 0, 3 for 5, 8 for 255.
int BitWriter::bitsForUnsigned(uint32_t v) {
  int n = 0;
  while (n < 32 && (v >> n) != 0) ++n;
  return n;
}

// One width that fits every value, never below 1.
int BitWriter::bitsForSigned(std::initializer_list<int32_t> values) {
  int n = 1;
  for (int32_t v : values) n = std::max(n, bitsForSigned(v));
  return n;
}

// ---------------------------------------------------------------- records

Matrix Matrix::translate(int32_t x, int32_t y) {
  // Only the translation changes; scale and rotation keep their default values.
  Matrix m;
  m.tx = x;
  m.ty = y;
  return m;
}

// Scale factors are 16.16 fixed point. writeMatrix leaves out the scale part when both equal
// 0x10000, which is 1.0.
Matrix Matrix::scale(int32_t sx, int32_t sy, int32_t x, int32_t y) {
  Matrix m;
  m.a = sx;
  m.d = sy;
  m.tx = x;
  m.ty = y;
  return m;
}

void writeRect(BitWriter& w, const Rect& r) {
  w.align();
  // One width serves all four edges and is stored in 5 bits. A 0..20 by 0..20 rect needs 6 bits,
  // since 20 fits in -32..31, so it takes 5 + 24 bits padded to 4 bytes.
  int n = BitWriter::bitsForSigned({r.xmin, r.xmax, r.ymin, r.ymax});
  w.bits(n, 5);
  w.sbits(r.xmin, n);
  w.sbits(r.xmax, n);
  w.sbits(r.ymin, n);
  w.sbits(r.ymax, n);
  w.align();
}

void writeMatrix(BitWriter& w, const Matrix& m) {
  w.align();
  // Scale and rotation each sit behind a flag bit. Their values go out only when they differ from
  // the identity or are forced, so a plain translation spends one bit on each flag.
  bool hasScale = m.forceScale || m.a != 0x10000 || m.d != 0x10000;
  w.bits(hasScale, 1);
  if (hasScale) {
    int n = BitWriter::bitsForSigned({m.a, m.d});
    w.bits(n, 5);
    w.sbits(m.a, n);
    w.sbits(m.d, n);
  }
  bool hasRotate = m.forceRotate || m.b != 0 || m.c != 0;
  w.bits(hasRotate, 1);
  if (hasRotate) {
    int n = BitWriter::bitsForSigned({m.b, m.c});
    w.bits(n, 5);
    w.sbits(m.b, n);
    w.sbits(m.c, n);
  }
  // The translation width is 0 when there is no offset, so no translation bits follow the 5-bit
  // field.
  int n = (m.tx == 0 && m.ty == 0) ? 0 : BitWriter::bitsForSigned({m.tx, m.ty});
  w.bits(n, 5);
  w.sbits(m.tx, n);
  w.sbits(m.ty, n);
  w.align();
}

void writeCxForm(BitWriter& w, const CxForm& c, bool withAlpha) {
  w.align();
  // Two flags for add and multiply terms, then one width shared by both. Alpha terms go out only
  // when withAlpha is set, as in place2 and the second button form.
  bool add = c.hasAdd(), mul = c.hasMul();
  w.bits(add, 1);
  w.bits(mul, 1);
  int n = 1;
  if (mul) n = std::max(n, BitWriter::bitsForSigned({c.rMul, c.gMul, c.bMul, c.aMul}));
  if (add) n = std::max(n, BitWriter::bitsForSigned({c.rAdd, c.gAdd, c.bAdd, c.aAdd}));
  if (n > 15) n = 15;
  w.bits(n, 4);
  if (mul) {
    w.sbits(c.rMul, n);
    w.sbits(c.gMul, n);
    w.sbits(c.bMul, n);
    if (withAlpha) w.sbits(c.aMul, n);
  }
  if (add) {
    w.sbits(c.rAdd, n);
    w.sbits(c.gAdd, n);
    w.sbits(c.bAdd, n);
    if (withAlpha) w.sbits(c.aAdd, n);
  }
  w.align();
}

void writeRGB(BitWriter& w, const RGBA& c) {
  w.u8(c.r);
  w.u8(c.g);
  w.u8(c.b);
}

void writeRGBA(BitWriter& w, const RGBA& c) {
  writeRGB(w, c);
  w.u8(c.a);
}

// Version 3 shapes and text with rgba set carry alpha; earlier shapes carry RGB only.
static void writeColour(BitWriter& w, const RGBA& c, bool rgba) {
  if (rgba)
    writeRGBA(w, c);
  else
    writeRGB(w, c);
}

// Counts below 255 take one byte. From 255 up they take an escape byte 255 and then a 16-bit
// count, so 300 is FF 2C 01.
static void writeCount(BitWriter& w, size_t n) {
  if (n >= 255) {
    w.u8(255);
    w.u16(static_cast<uint16_t>(n));
  } else {
    w.u8(static_cast<uint8_t>(n));
  }
}

// ---------------------------------------------------------------- shapes

int Shape::solidFill(RGBA c) {
  // Style indices are 1-based within the current section, so the new size is the index of the
  // style just added: the first fill returns 1.
  Fill f;
  f.type = 0;
  f.colour = c;
  sections_.back().fills.push_back(f);
  return static_cast<int>(sections_.back().fills.size());
}

int Shape::linearGradient(const Matrix& m, std::vector<GradientStop> stops) {
  Fill f;
  f.type = 0x10;
  f.matrix = m;
  f.stops = std::move(stops);
  sections_.back().fills.push_back(f);
  return static_cast<int>(sections_.back().fills.size());
}

int Shape::radialGradient(const Matrix& m, std::vector<GradientStop> stops) {
  // Same layout as the linear gradient; only the type byte differs.
  int i = linearGradient(m, std::move(stops));
  sections_.back().fills.back().type = 0x12;
  return i;
}

int Shape::bitmapFill(uint16_t bitmapId, const Matrix& m, uint8_t type) {
  Fill f;
  f.type = type;
  f.matrix = m;
  f.bitmapId = bitmapId;
  sections_.back().fills.push_back(f);
  return static_cast<int>(sections_.back().fills.size());
}

int Shape::lineStyle(uint16_t widthTwips, RGBA c) {
  sections_.back().lines.push_back(Line{widthTwips, c});
  return static_cast<int>(sections_.back().lines.size());
}

// A style change builds up in one pending Op until an edge or newStyles flushes it. moveTo, fill0,
// fill1 and line called in a row therefore make a single change record.
Shape::Op& Shape::pending() {
  if (!havePending_) {
    pending_ = Op{};
    havePending_ = true;
  }
  return pending_;
}

void Shape::flushPending() {
  if (havePending_) {
    sections_.back().ops.push_back(pending_);
    havePending_ = false;
  }
}

// The extent starts at the first point reached and then grows. bounds() widens it by half the
// widest line.
void Shape::extend(int32_t x, int32_t y) {
  if (!haveExtent_) {
    extent_ = {x, x, y, y};
    haveExtent_ = true;
    return;
  }
  extent_.xmin = std::min(extent_.xmin, x);
  extent_.xmax = std::max(extent_.xmax, x);
  extent_.ymin = std::min(extent_.ymin, y);
  extent_.ymax = std::max(extent_.ymax, y);
}

// The move is absolute; edges after it are stored as deltas from x_ and y_.
Shape& Shape::moveTo(int32_t x, int32_t y) {
  pending().move = std::make_pair(x, y);
  x_ = x;
  y_ = y;
  extend(x, y);
  return *this;
}

Shape& Shape::fill0(int index) {
  pending().f0 = index;
  return *this;
}

Shape& Shape::fill1(int index) {
  pending().f1 = index;
  return *this;
}

Shape& Shape::line(int index) {
  pending().ln = index;
  return *this;
}

// The new-styles flag rides on the last change of the current section. The styles it brings in are
// the ones added after this call, into the new section, and writeRecords writes them right after
// that flag.
Shape& Shape::newStyles() {
  pending().newStyles = true;
  flushPending();
  sections_.push_back(Section{});
  return *this;
}

// Stored as deltas from the current point: from (10, 10), lineTo(30, 5) stores dx 20 and dy -5.
Shape& Shape::lineTo(int32_t x, int32_t y) {
  flushPending();
  Op op;
  op.kind = Op::Straight;
  op.dx = x - x_;
  op.dy = y - y_;
  sections_.back().ops.push_back(op);
  x_ = x;
  y_ = y;
  extend(x, y);
  return *this;
}

Shape& Shape::hLineTo(int32_t x) {
  flushPending();
  Op op;
  op.kind = Op::HLine;
  op.dx = x - x_;
  sections_.back().ops.push_back(op);
  x_ = x;
  extend(x_, y_);
  return *this;
}

Shape& Shape::vLineTo(int32_t y) {
  flushPending();
  Op op;
  op.kind = Op::VLine;
  op.dy = y - y_;
  sections_.back().ops.push_back(op);
  y_ = y;
  extend(x_, y_);
  return *this;
}

// The anchor is stored relative to the control point, not to the start: from (0, 0), curveTo(10,
// 0, 10, 10) stores 10, 0, 0, 10. Both points widen the extent.
Shape& Shape::curveTo(int32_t cx, int32_t cy, int32_t ax, int32_t ay) {
  flushPending();
  Op op;
  op.kind = Op::Curve;
  op.dx = cx - x_;
  op.dy = cy - y_;
  op.adx = ax - cx;
  op.ady = ay - cy;
  sections_.back().ops.push_back(op);
  extend(cx, cy);
  extend(ax, ay);
  x_ = ax;
  y_ = ay;
  return *this;
}

// Four axis-aligned edges that close back on the start point, so the outline is closed for
// filling.
Shape& Shape::rect(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  moveTo(x0, y0);
  hLineTo(x1);
  vLineTo(y1);
  hLineTo(x0);
  vLineTo(y0);
  return *this;
}

Rect Shape::bounds() const {
  Rect r = haveExtent_ ? extent_ : Rect{};
  int half = 0;
  for (const Section& s : sections_)
    for (const Line& l : s.lines) half = std::max(half, l.width / 2);
  // Strokes reach half their width outside the path; line widths are integers, so half of an odd
  // width rounds down.
  return {r.xmin - half, r.xmax + half, r.ymin - half, r.ymax + half};
}

// The fill list and then the line list, each after writeCount. A gradient's stop count is a single
// byte.
void Shape::writeStyles(BitWriter& w, const Section& s, int version) {
  bool rgba = version >= 3;
  w.align();
  writeCount(w, s.fills.size());
  for (const Fill& f : s.fills) {
    w.u8(f.type);
    if (f.type & 0x10) {
      writeMatrix(w, f.matrix);
      w.u8(static_cast<uint8_t>(f.stops.size()));
      for (const GradientStop& g : f.stops) {
        w.u8(g.ratio);
        writeColour(w, g.colour, rgba);
      }
    } else if (f.type & 0x40) {
      w.u16(f.bitmapId);
      writeMatrix(w, f.matrix);
    } else {
      writeColour(w, f.colour, rgba);
    }
  }
  writeCount(w, s.lines.size());
  for (const Line& l : s.lines) {
    w.u16(l.width);
    writeColour(w, l.colour, rgba);
  }
}

static int indexBits(size_t count) {
  return BitWriter::bitsForUnsigned(static_cast<uint32_t>(count));
}

// Index widths cover the section's own styles and every index its records use: a font glyph
// refers to fill 1 without declaring any fill style.
static int fillIndexBits(const Shape::Section& s) {
  // A glyph that declares no fills but uses fill1(1) still gets a 1-bit index width. A negative
  // index counts as 0.
  size_t most = s.fills.size();
  for (const Shape::Op& op : s.ops) {
    if (op.f0) most = std::max(most, static_cast<size_t>(std::max(0, *op.f0)));
    if (op.f1) most = std::max(most, static_cast<size_t>(std::max(0, *op.f1)));
  }
  return indexBits(most);
}

static int lineIndexBits(const Shape::Section& s) {
  size_t most = s.lines.size();
  for (const Shape::Op& op : s.ops)
    if (op.ln) most = std::max(most, static_cast<size_t>(std::max(0, *op.ln)));
  return indexBits(most);
}

void Shape::writeRecords(BitWriter& w, int version) const {
  // Writing is const, so a pending change is flushed on a copy, and this shape stays open for more
  // calls.
  if (havePending_) {
    // Style changes never followed by an edge still go out.
    Shape copy = *this;
    copy.flushPending();
    copy.writeRecords(w, version);
    return;
  }
  w.align();
  // Index widths start from the first section and change after each new style list.
  int fillBits = fillIndexBits(sections_[0]);
  int lineBits = lineIndexBits(sections_[0]);
  w.bits(fillBits, 4);
  w.bits(lineBits, 4);
  for (size_t si = 0; si < sections_.size(); ++si) {
    for (const Op& op : sections_[si].ops) {
      switch (op.kind) {
        case Op::Change: {
          uint32_t flags = (op.newStyles ? 0x10 : 0) | (op.ln ? 0x08 : 0) | (op.f1 ? 0x04 : 0) |
                           (op.f0 ? 0x02 : 0) | (op.move ? 0x01 : 0);
          if (flags == 0) break;  // nothing to say; a 0 would end the shape
          // A change record starts with a 0 type bit and five flags, from high to low: new styles,
          // line, fill1, fill0, move.
          w.bits(0, 1);
          w.bits(flags, 5);
          if (op.move) {
            int n = BitWriter::bitsForSigned({op.move->first, op.move->second});
            w.bits(n, 5);
            w.sbits(op.move->first, n);
            w.sbits(op.move->second, n);
          }
          if (op.f0) w.bits(*op.f0, fillBits);
          if (op.f1) w.bits(*op.f1, fillBits);
          if (op.ln) w.bits(*op.ln, lineBits);
          // The next section's fills and lines follow the flag, and that section's own index
          // widths apply to the records after it.
          if (op.newStyles && si + 1 < sections_.size()) {
            const Section& next = sections_[si + 1];
            writeStyles(w, next, version);
            fillBits = fillIndexBits(next);
            lineBits = lineIndexBits(next);
            w.bits(fillBits, 4);
            w.bits(lineBits, 4);
          }
          break;
        }
        // Edge records begin with 1, and the next bit is 1 for straight and 0 for curves. The
        // width is stored minus 2, so it is at least 2: dx 20 and dy -5 need 6 bits, stored as 4.
        case Op::Straight: {
          w.bits(1, 1);
          w.bits(1, 1);
          int n = std::max(2, BitWriter::bitsForSigned({op.dx, op.dy}));
          w.bits(n - 2, 4);
          w.bits(1, 1);  // general line
          w.sbits(op.dx, n);
          w.sbits(op.dy, n);
          break;
        }
        case Op::HLine:
        case Op::VLine: {
          int32_t delta = op.kind == Op::HLine ? op.dx : op.dy;
          w.bits(1, 1);
          w.bits(1, 1);
          int n = std::max(2, BitWriter::bitsForSigned(delta));
          w.bits(n - 2, 4);
          // Not a general line: the next bit chooses vertical (1) or horizontal (0), and only the
          // one delta follows.
          w.bits(0, 1);
          w.bits(op.kind == Op::VLine, 1);
          w.sbits(delta, n);
          break;
        }
        case Op::Curve: {
          w.bits(1, 1);
          w.bits(0, 1);
          int n = std::max(2, BitWriter::bitsForSigned({op.dx, op.dy, op.adx, op.ady}));
          w.bits(n - 2, 4);
          w.sbits(op.dx, n);
          w.sbits(op.dy, n);
          w.sbits(op.adx, n);
          w.sbits(op.ady, n);
          break;
        }
      }
    }
  }
  // Six zero bits form a change record with no flags, which ends the shape.
  w.bits(0, 6);  // end of shape
  w.align();
}

// A shape definition body: bounds, the first section's styles, then the records. The styles of
// later sections are written inside the records.
Bytes Shape::body(const Rect& bounds, int version) const {
  BitWriter w;
  writeRect(w, bounds);
  writeStyles(w, sections_[0], version);
  writeRecords(w, version);
  return w.data();
}

// Glyphs carry no style list of their own, only records. Version 1 keeps any later style list in
// RGB.
Bytes Shape::glyphBytes() const {
  BitWriter w;
  writeRecords(w, 1);
  return w.data();
}

// ---------------------------------------------------------------- actions

Actions& Actions::op(uint8_t code) {
  // Codes below 0x80 carry no data; bytesWithoutEnd writes a length only for codes from 0x80 up.
  items_.push_back({code, {}, {}});
  return *this;
}

Actions& Actions::raw(uint8_t code, const Bytes& data) {
  items_.push_back({code, data, {}});
  return *this;
}

Actions& Actions::push(const std::string& text) {
  // A push of type byte 0 followed by the text and its 0 terminator.
  Bytes d{0};
  d.insert(d.end(), text.begin(), text.end());
  d.push_back(0);
  return raw(0x96, d);
}

// A push of type byte 1 followed by the little-endian float.
Actions& Actions::pushNumber(float v) {
  BitWriter w;
  w.u8(1);
  w.f32(v);
  return raw(0x96, w.data());
}

Actions& Actions::gotoFrame(uint16_t index) {
  return raw(0x81, {static_cast<uint8_t>(index), static_cast<uint8_t>(index >> 8)});
}

Actions& Actions::getUrl(const std::string& url, const std::string& target) {
  BitWriter w;
  w.str(url);
  w.str(target);
  return raw(0x83, w.data());
}

Actions& Actions::waitForFrame(uint16_t frame, uint8_t skip) {
  return raw(0x8A, {static_cast<uint8_t>(frame), static_cast<uint8_t>(frame >> 8), skip});
}

Actions& Actions::setTarget(const std::string& path) {
  BitWriter w;
  w.str(path);
  return raw(0x8B, w.data());
}

Actions& Actions::goToLabel(const std::string& label) {
  BitWriter w;
  w.str(label);
  return raw(0x8C, w.data());
}

Actions& Actions::waitForFrame2(uint8_t skip) { return raw(0x8D, {skip}); }

Actions& Actions::getUrl2(uint8_t flags) { return raw(0x9A, {flags}); }

Actions& Actions::gotoFrame2(bool play) { return raw(0x9F, {static_cast<uint8_t>(play ? 1 : 0)}); }

Actions& Actions::jump(const std::string& label) {
  // Holds two placeholder bytes and the label; bytesWithoutEnd replaces them with the offset once
  // every item's size is known.
  items_.push_back({0x99, {0, 0}, label});
  return *this;
}

Actions& Actions::jumpBy(int16_t offset) {
  return raw(0x99, {static_cast<uint8_t>(offset),
                    static_cast<uint8_t>(static_cast<uint16_t>(offset) >> 8)});
}

Actions& Actions::ifTrue(const std::string& label) {
  items_.push_back({0x9D, {0, 0}, label});
  return *this;
}

// A mark points at the index of the next item added, so it may come before or after the jump that
// names it. Marking a label twice keeps the later position.
Actions& Actions::mark(const std::string& label) {
  marks_[label] = items_.size();
  return *this;
}

Actions& Actions::set(const std::string& name, const std::string& value) {
  return push(name).push(value).setVariable();
}

Bytes Actions::bytesWithoutEnd() const {
  // Offsets of every item, then the jumps resolved against them.
  std::vector<size_t> at(items_.size() + 1, 0);
  // at[i] is the byte offset of item i: one code byte, plus two length bytes and the data for
  // codes from 0x80 up.
  for (size_t i = 0; i < items_.size(); ++i)
    at[i + 1] = at[i] + 1 + (items_[i].code >= 0x80 ? 2 + items_[i].data.size() : 0);
  Bytes out;
  for (size_t i = 0; i < items_.size(); ++i) {
    Item it = items_[i];
    if (!it.label.empty()) {
      auto m = marks_.find(it.label);
      // A label with no mark throws std::runtime_error.
      if (m == marks_.end()) throw std::runtime_error("unknown action label " + it.label);
      // Offsets count from the end of the jump: a jump at bytes 0..4 to a mark whose item starts
      // at byte 9 gets 4. A backward jump is negative and stored in two's complement.
      int32_t off = static_cast<int32_t>(at[m->second]) - static_cast<int32_t>(at[i + 1]);
      it.data = {static_cast<uint8_t>(off), static_cast<uint8_t>(static_cast<uint32_t>(off) >> 8)};
    }
    out.push_back(it.code);
    if (it.code >= 0x80) {
      out.push_back(static_cast<uint8_t>(it.data.size()));
      out.push_back(static_cast<uint8_t>(it.data.size() >> 8));
      out.insert(out.end(), it.data.begin(), it.data.end());
    }
  }
  return out;
}

Bytes Actions::bytes() const {
  Bytes b = bytesWithoutEnd();
  // The 0 byte ends the action list.
  b.push_back(0);
  return b;
}

// ---------------------------------------------------------------- timelines

Timeline& Timeline::tag(int code, const Bytes& body, bool longForm) {
  BitWriter w;
  // The short header holds the code in the top 10 bits and a length below 63 in the low 6: code 9
  // with 3 bytes is 0x0243, written 43 02. A length field of 63 marks the long form, with a 32-bit
  // length after it. The bitmap tags ask for the long form at every size.
  if (longForm || body.size() >= 63) {
    w.u16(static_cast<uint16_t>((code << 6) | 0x3F));
    w.u32(static_cast<uint32_t>(body.size()));
  } else {
    w.u16(static_cast<uint16_t>((code << 6) | body.size()));
  }
  w.raw(body);
  const Bytes& b = w.data();
  out_.insert(out_.end(), b.begin(), b.end());
  return *this;
}

Timeline& Timeline::label(const std::string& name) {
  BitWriter w;
  w.str(name);
  return tag(43, w.data());
}

Timeline& Timeline::doAction(const Actions& a) { return tag(12, a.bytes()); }

Timeline& Timeline::place(uint16_t id, uint16_t depth, const Matrix& m,
                          const std::optional<CxForm>& cx) {
  BitWriter w;
  w.u16(id);
  w.u16(depth);
  writeMatrix(w, m);
  // The colour transform, without alpha, follows the matrix only when one is given.
  if (cx) writeCxForm(w, *cx, false);
  return tag(4, w.data());
}

Timeline& Timeline::place2(const Place2& p) {
  BitWriter w;
  // Each optional field sets its flag bit and is written after the depth, in the order of the
  // flags.
  uint8_t flags = (p.move ? 0x01 : 0) | (p.character ? 0x02 : 0) | (p.matrix ? 0x04 : 0) |
                  (p.cxform ? 0x08 : 0) | (p.ratio ? 0x10 : 0) | (p.name ? 0x20 : 0) |
                  (p.clipDepth ? 0x40 : 0);
  w.u8(flags);
  w.u16(p.depth);
  if (p.character) w.u16(*p.character);
  if (p.matrix) writeMatrix(w, *p.matrix);
  if (p.cxform) writeCxForm(w, *p.cxform, true);
  if (p.ratio) w.u16(*p.ratio);
  if (p.name) w.str(*p.name);
  if (p.clipDepth) w.u16(*p.clipDepth);
  return tag(26, w.data());
}

Timeline& Timeline::move(uint16_t depth, const Matrix& m) {
  Place2 p;
  p.depth = depth;
  // A move changes only the matrix of whatever already sits at that depth.
  p.move = true;
  p.matrix = m;
  return place2(p);
}

Timeline& Timeline::remove(uint16_t id, uint16_t depth) {
  BitWriter w;
  w.u16(id);
  w.u16(depth);
  return tag(5, w.data());
}

Timeline& Timeline::remove2(uint16_t depth) {
  BitWriter w;
  w.u16(depth);
  return tag(28, w.data());
}

// ---------------------------------------------------------------- movie

Movie::Movie(Rect stage, int rate, uint8_t version)
    : stage_(stage), rate88_(static_cast<uint16_t>(rate << 8)), version_(version) {}

Movie& Movie::background(RGBA c) {
  BitWriter w;
  writeRGB(w, c);
  tag(9, w.data());
  return *this;
}

uint16_t Movie::defineShape(const Shape& s, int version, std::optional<Rect> bounds,
                            std::optional<uint16_t> id) {
  uint16_t cid = idOr(id);
  BitWriter w;
  w.u16(cid);
  w.raw(s.body(bounds ? *bounds : s.bounds(), version));
  // The tag code follows the shape version: 32 for 3, 22 for 2, and 2 otherwise. Without explicit
  // bounds, the drawn extent widened by half the widest line is used.
  tag(version == 3 ? 32 : version == 2 ? 22 : 2, w.data());
  return cid;
}

uint16_t Movie::defineMorphShape(const Shape& start, const Shape& end,
                                 const std::vector<MorphFill>& fills,
                                 const std::vector<MorphLine>& lines, std::optional<uint16_t> id) {
  // Morph styles always carry RGBA and two matrices or two colours per style, start first and end
  // second.
  uint16_t cid = idOr(id);
  BitWriter styles;
  writeCount(styles, fills.size());
  for (const MorphFill& f : fills) {
    styles.u8(f.type);
    if (f.type & 0x10) {
      writeMatrix(styles, f.startMatrix);
      writeMatrix(styles, f.endMatrix);
      styles.u8(static_cast<uint8_t>(f.stops.size()));
      for (const auto& [a, b] : f.stops) {
        styles.u8(a.ratio);
        writeRGBA(styles, a.colour);
        styles.u8(b.ratio);
        writeRGBA(styles, b.colour);
      }
    } else if (f.type & 0x40) {
      styles.u16(f.bitmapId);
      writeMatrix(styles, f.startMatrix);
      writeMatrix(styles, f.endMatrix);
    } else {
      writeRGBA(styles, f.start);
      writeRGBA(styles, f.end);
    }
  }
  writeCount(styles, lines.size());
  for (const MorphLine& l : lines) {
    styles.u16(l.startWidth);
    styles.u16(l.endWidth);
    writeRGBA(styles, l.start);
    writeRGBA(styles, l.end);
  }
  BitWriter startEdges;
  // Both edge lists are written as version 3, so any style list inside them carries RGBA.
  start.writeRecords(startEdges, 3);
  BitWriter endEdges;
  end.writeRecords(endEdges, 3);

  BitWriter w;
  w.u16(cid);
  writeRect(w, start.bounds());
  writeRect(w, end.bounds());
  const Bytes& st = styles.data();
  const Bytes& se = startEdges.data();
  // The 32-bit offset covers the styles and the start edges, so the end edges begin right where it
  // points.
  w.u32(static_cast<uint32_t>(st.size() + se.size()));
  w.raw(st);
  w.raw(se);
  w.raw(endEdges.data());
  tag(46, w.data());
  return cid;
}

uint16_t Movie::defineSprite(const Timeline& t, std::optional<uint16_t> id) {
  uint16_t cid = idOr(id);
  BitWriter w;
  w.u16(cid);
  // The timeline's frame count, then its tags and a zero end tag.
  w.u16(static_cast<uint16_t>(t.frames()));
  w.raw(t.tagBytes());
  w.u16(0);  // End
  tag(39, w.data());
  return cid;
}

Movie& Movie::freeCharacter(uint16_t id) {
  BitWriter w;
  w.u16(id);
  tag(3, w.data());
  return *this;
}

// A rounded premultiply, each channel times alpha over 255: red 255 at alpha 128 gives (32640 +
// 127) / 255 = 128.
static uint32_t premultiply(uint32_t argb) {
  uint32_t a = argb >> 24;
  auto ch = [&](int shift) { return (((argb >> shift) & 0xFF) * a + 127) / 255; };
  return (a << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
}

uint16_t Movie::defineBitsLossless(int width, int height, const std::vector<uint32_t>& argb,
                                   bool alpha, std::optional<uint16_t> id) {
  uint16_t cid = idOr(id);
  Bytes pixels;
  // Each pixel goes out as four bytes: alpha, red, green, blue. Without alpha the first byte is 0
  // and the colours are left as they are.
  for (int i = 0; i < width * height; ++i) {
    uint32_t p = alpha ? premultiply(argb[i]) : argb[i];
    pixels.push_back(alpha ? static_cast<uint8_t>(p >> 24) : 0);
    pixels.push_back(static_cast<uint8_t>(p >> 16));
    pixels.push_back(static_cast<uint8_t>(p >> 8));
    pixels.push_back(static_cast<uint8_t>(p));
  }
  BitWriter w;
  w.u16(cid);
  // Format 5 matches the four bytes a pixel above. The pixels are zlib-compressed and the tag
  // always uses the long header.
  w.u8(5);
  w.u16(static_cast<uint16_t>(width));
  w.u16(static_cast<uint16_t>(height));
  w.raw(zlibCompress(pixels));
  tag(alpha ? 36 : 20, w.data(), true);
  return cid;
}

uint16_t Movie::defineBitsLosslessPalette(int width, int height,
                                          const std::vector<uint32_t>& paletteArgb,
                                          const std::vector<uint8_t>& indices, bool alpha,
                                          std::optional<uint16_t> id) {
  uint16_t cid = idOr(id);
  Bytes data;
  for (uint32_t c : paletteArgb) {
    uint32_t p = alpha ? premultiply(c) : c;
    data.push_back(static_cast<uint8_t>(p >> 16));
    data.push_back(static_cast<uint8_t>(p >> 8));
    data.push_back(static_cast<uint8_t>(p));
    if (alpha) data.push_back(static_cast<uint8_t>(p >> 24));
  }
  // Palette entries are RGB, with alpha appended for the alpha tag. Index rows are padded to a
  // multiple of 4 bytes, so width 5 gives 8.
  int rowBytes = (width + 3) & ~3;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < rowBytes; ++x) data.push_back(x < width ? indices[y * width + x] : 0);
  BitWriter w;
  w.u16(cid);
  w.u8(3);
  w.u16(static_cast<uint16_t>(width));
  w.u16(static_cast<uint16_t>(height));
  // Stored as the palette size minus one, so 1 to 256 entries fit the byte.
  w.u8(static_cast<uint8_t>(paletteArgb.size() - 1));
  w.raw(zlibCompress(data));
  tag(alpha ? 36 : 20, w.data(), true);
  return cid;
}

uint16_t Movie::defineBitsLossless15(int width, int height, const std::vector<uint16_t>& rgb555,
                                     std::optional<uint16_t> id) {
  uint16_t cid = idOr(id);
  Bytes data;
  // Two bytes a pixel with rows padded to 4: width 3 gives 6 bytes plus 2 of padding.
  int rowBytes = (2 * width + 3) & ~3;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint16_t p = rgb555[y * width + x];
      data.push_back(static_cast<uint8_t>(p >> 8));  // big-endian in the file
      data.push_back(static_cast<uint8_t>(p));
    }
    for (int x = 2 * width; x < rowBytes; ++x) data.push_back(0);
  }
  BitWriter w;
  w.u16(cid);
  w.u8(4);
  w.u16(static_cast<uint16_t>(width));
  w.u16(static_cast<uint16_t>(height));
  w.raw(zlibCompress(data));
  tag(20, w.data(), true);
  return cid;
}

Movie& Movie::jpegTables(const Bytes& tables) {
  tag(8, tables);
  return *this;
}

uint16_t Movie::defineBits(const Bytes& abbreviatedJpeg, std::optional<uint16_t> id) {
  uint16_t cid = idOr(id);
  BitWriter w;
  w.u16(cid);
  w.raw(abbreviatedJpeg);
  tag(6, w.data(), true);
  return cid;
}

uint16_t Movie::defineBitsJpeg2(const Bytes& jpeg, std::optional<uint16_t> id) {
  uint16_t cid = idOr(id);
  BitWriter w;
  w.u16(cid);
  w.raw(jpeg);
  tag(21, w.data(), true);
  return cid;
}

uint16_t Movie::defineBitsJpeg3(const Bytes& jpeg, const Bytes& alpha, std::optional<uint16_t> id) {
  uint16_t cid = idOr(id);
  BitWriter w;
  w.u16(cid);
  // The JPEG length comes first, so the zlib-compressed alpha data can be found after the JPEG
  // bytes.
  w.u32(static_cast<uint32_t>(jpeg.size()));
  w.raw(jpeg);
  w.raw(zlibCompress(alpha));
  tag(35, w.data(), true);
  return cid;
}

// Each record holds state flags, character, depth and matrix, plus an alpha colour transform in
// the second button form. A 0 byte ends the list.
static void writeButtonRecords(BitWriter& w, const std::vector<ButtonRecord>& records, bool two) {
  for (const ButtonRecord& r : records) {
    w.u8(r.states);
    w.u16(r.character);
    w.u16(r.depth);
    writeMatrix(w, r.matrix);
    if (two) writeCxForm(w, r.cxform, true);
  }
  w.u8(0);
}

uint16_t Movie::defineButton(const std::vector<ButtonRecord>& records, const Actions& click,
                             std::optional<uint16_t> id) {
  uint16_t cid = idOr(id);
  BitWriter w;
  w.u16(cid);
  writeButtonRecords(w, records, false);
  w.raw(click.bytes());
  tag(7, w.data());
  return cid;
}

uint16_t Movie::defineButton2(const std::vector<ButtonRecord>& records,
                              const std::vector<std::pair<uint16_t, Actions>>& conditions,
                              bool trackAsMenu, std::optional<uint16_t> id) {
  uint16_t cid = idOr(id);
  BitWriter recs;
  writeButtonRecords(recs, records, true);
  const Bytes& rb = recs.data();
  BitWriter w;
  w.u16(cid);
  w.u8(trackAsMenu ? 1 : 0);
  // The offset from this field to the first condition, 0 when there are none. Each condition
  // starts with the offset to the next one, 0 on the last.
  w.u16(conditions.empty() ? 0 : static_cast<uint16_t>(2 + rb.size()));
  w.raw(rb);
  for (size_t i = 0; i < conditions.size(); ++i) {
    Bytes a = conditions[i].second.bytes();
    bool last = i + 1 == conditions.size();
    w.u16(last ? 0 : static_cast<uint16_t>(4 + a.size()));
    w.u16(conditions[i].first);
    w.raw(a);
  }
  tag(34, w.data());
  return cid;
}

Movie& Movie::defineButtonCxform(uint16_t id, const std::vector<CxForm>& perRecord) {
  BitWriter w;
  w.u16(id);
  for (const CxForm& c : perRecord) writeCxForm(w, c, false);
  tag(23, w.data());
  return *this;
}

uint16_t Movie::defineFont(const std::vector<Shape>& glyphs, std::optional<uint16_t> id) {
  uint16_t cid = idOr(id);
  std::vector<Bytes> shapes;
  for (const Shape& g : glyphs) shapes.push_back(g.glyphBytes());
  BitWriter w;
  w.u16(cid);
  // Glyph offsets count from the start of the offset table, whose entries take 2 bytes each: two
  // glyphs of 10 and 12 bytes give offsets 4 and 14.
  size_t offset = 2 * shapes.size();
  for (const Bytes& s : shapes) {
    w.u16(static_cast<uint16_t>(offset));
    offset += s.size();
  }
  for (const Bytes& s : shapes) w.raw(s);
  tag(10, w.data());
  return cid;
}

Movie& Movie::defineFontInfo(uint16_t fontId, const std::string& name,
                             const std::vector<uint8_t>& codes) {
  BitWriter w;
  w.u16(fontId);
  // The name is a length byte and its bytes with no terminator, then a zero byte and one code byte
  // for each glyph.
  w.u8(static_cast<uint8_t>(name.size()));
  w.raw(Bytes(name.begin(), name.end()));
  w.u8(0);
  w.raw(codes);
  tag(13, w.data());
  return *this;
}

uint16_t Movie::defineFont2(const std::string& name, const std::vector<Shape>& glyphs,
                            bool wideOffsets, std::optional<uint16_t> id) {
  uint16_t cid = idOr(id);
  std::vector<Bytes> shapes;
  for (const Shape& g : glyphs) shapes.push_back(g.glyphBytes());
  BitWriter w;
  w.u16(cid);
  w.u8(wideOffsets ? 0x08 : 0);
  w.u8(0);  // language
  w.u8(static_cast<uint8_t>(name.size()));
  w.raw(Bytes(name.begin(), name.end()));
  w.u16(static_cast<uint16_t>(shapes.size()));
  size_t entry = wideOffsets ? 4 : 2;
  // Offsets take 4 or 2 bytes by the wide flag, and the table also holds the code-table offset.
  // Two glyphs of 10 and 12 bytes with narrow offsets give 6, 16 and 28.
  size_t offset = entry * (shapes.size() + 1);  // offsets and the code table offset
  auto put = [&](size_t v) {
    if (wideOffsets)
      w.u32(static_cast<uint32_t>(v));
    else
      w.u16(static_cast<uint16_t>(v));
  };
  for (const Bytes& s : shapes) {
    put(offset);
    offset += s.size();
  }
  put(offset);  // code table
  for (const Bytes& s : shapes) w.raw(s);
  // Glyph i gets the code 'A' + i.
  for (size_t i = 0; i < shapes.size(); ++i) w.u8(static_cast<uint8_t>('A' + i));
  tag(48, w.data());
  return cid;
}

uint16_t Movie::defineText(const Rect& bounds, const Matrix& m,
                           const std::vector<TextRecord>& records, bool rgba,
                           std::optional<uint16_t> id) {
  uint16_t cid = idOr(id);
  // The glyph index and advance widths are the largest any record needs, at least 1 bit.
  int glyphBits = 1, advanceBits = 1;
  for (const TextRecord& r : records)
    for (const auto& [g, adv] : r.glyphs) {
      glyphBits = std::max(glyphBits, BitWriter::bitsForUnsigned(g));
      advanceBits = std::max(advanceBits, BitWriter::bitsForSigned(adv));
    }
  BitWriter w;
  w.u16(cid);
  writeRect(w, bounds);
  writeMatrix(w, m);
  w.u8(static_cast<uint8_t>(glyphBits));
  w.u8(static_cast<uint8_t>(advanceBits));
  for (const TextRecord& r : records) {
    // Bit 0x80 marks a style record. Font, colour, y and x are each optional, and the height
    // follows only when a font is given.
    uint8_t f =
        0x80 | (r.font ? 0x08 : 0) | (r.colour ? 0x04 : 0) | (r.y ? 0x02 : 0) | (r.x ? 0x01 : 0);
    w.u8(f);
    if (r.font) w.u16(*r.font);
    if (r.colour) writeColour(w, *r.colour, rgba);
    if (r.x) w.s16(*r.x);
    if (r.y) w.s16(*r.y);
    if (r.font) w.u16(r.height);
    w.u8(static_cast<uint8_t>(r.glyphs.size()));
    for (const auto& [g, adv] : r.glyphs) {
      w.bits(g, glyphBits);
      w.sbits(adv, advanceBits);
    }
    // Each record's glyph bits end on a byte boundary; the 0 byte after the loop ends the list.
    w.align();
  }
  w.u8(0);
  tag(rgba ? 33 : 11, w.data());
  return cid;
}

Bytes Movie::fileBytes(bool withEnd) const {
  BitWriter body;
  writeRect(body, stage_);
  // The frame rate is 8.8 fixed point, so 24 fps is stored as 0x1800. A frame count that was set
  // explicitly overrides the counted frames.
  body.u16(rate88_);
  body.u16(frameCount_ ? *frameCount_ : static_cast<uint16_t>(frames_));
  body.raw(out_);
  if (withEnd) body.u16(0);
  const Bytes& b = body.data();
  BitWriter file;
  file.raw({'F', 'W', 'S', version_});
  // An uncompressed "FWS" header and the version byte, then a file length that includes these 8
  // header bytes.
  file.u32(static_cast<uint32_t>(8 + b.size()));
  file.raw(b);
  return file.data();
}

Bytes Movie::bytes() const { return fileBytes(true); }

Bytes Movie::bytesWithoutEnd() const { return fileBytes(false); }

// ---------------------------------------------------------------- JPEG, zlib, files

namespace {

// Wraps a libjpeg compressor that writes into a memory buffer; take() hands the buffer over and
// the destructor frees what is left.
struct Compressor {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr err{};
  unsigned char* buf = nullptr;
  unsigned long size = 0;
  Compressor(int width, int height, int quality) {
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    // The integer DCT: its SIMD paths give the same coefficients as its C code, so the bytes
    // of a test movie are the same on every processor.
    cinfo.dct_method = JDCT_ISLOW;
  }
  ~Compressor() {
    jpeg_destroy_compress(&cinfo);
    free(buf);
  }
  Bytes take() {
    Bytes b(buf, buf + size);
    free(buf);
    buf = nullptr;
    size = 0;
    return b;
  }
  // Each row of ARGB pixels is unpacked to RGB and alpha is dropped. With allTables false, the
  // tables that encodeJpegShared wrote separately are left out of the stream.
  void image(const std::vector<uint32_t>& argb, bool allTables) {
    jpeg_mem_dest(&cinfo, &buf, &size);
    jpeg_start_compress(&cinfo, allTables ? TRUE : FALSE);
    std::vector<uint8_t> row(cinfo.image_width * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
      for (JDIMENSION x = 0; x < cinfo.image_width; ++x) {
        uint32_t p = argb[cinfo.next_scanline * cinfo.image_width + x];
        row[3 * x] = static_cast<uint8_t>(p >> 16);
        row[3 * x + 1] = static_cast<uint8_t>(p >> 8);
        row[3 * x + 2] = static_cast<uint8_t>(p);
      }
      JSAMPROW r = row.data();
      jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
  }
};

}  // namespace

Bytes encodeJpeg(int width, int height, const std::vector<uint32_t>& argb, int quality) {
  Compressor c(width, height, quality);
  c.image(argb, true);
  return c.take();
}

// The tables go out first as a stream of their own. They are then suppressed, so the image stream
// holds only data that refers to them, matching jpegTables and defineBits.
JpegPair encodeJpegShared(int width, int height, const std::vector<uint32_t>& argb, int quality) {
  Compressor c(width, height, quality);
  JpegPair out;
  jpeg_mem_dest(&c.cinfo, &c.buf, &c.size);
  jpeg_write_tables(&c.cinfo);
  out.tables = c.take();
  jpeg_suppress_tables(&c.cinfo, TRUE);
  c.image(argb, false);
  out.image = c.take();
  return out;
}

Bytes zlibCompress(const Bytes& in) {
  // compressBound gives the worst-case size. The buffer is trimmed to what compress used, and any
  // zlib error throws.
  uLongf size = compressBound(static_cast<uLong>(in.size()));
  Bytes out(size);
  if (compress(out.data(), &size, in.data(), static_cast<uLong>(in.size())) != Z_OK)
    throw std::runtime_error("zlib compress failed");
  out.resize(size);
  return out;
}

bool writeFile(const std::string& path, const Bytes& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // A failed close counts as a failure as well, since buffered bytes may only be written then.
  return std::fclose(f) == 0 && ok;
}

}  // namespace swfb
