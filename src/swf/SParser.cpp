/*
 * Reads movie bytes from a buffer with a soft bound: every byte or bit field read before 0 or past
 * limit yields 0 but still advances pos, so a record that overruns the data decodes as zeros.
 * Multi-byte values are little-endian and built from GetByte. Bit fields are taken
 * most-significant bit first through bitBuf and bitPos, and the record readers call InitBits first
 * so they start on a byte boundary. ReadTagHeader commits a tag only once its whole body is
 * present.
 */
#include "swf/SParser.h"

namespace swf {

namespace {
// Incremented once per GetByte and once per GetBits call (not per bit), across every parser.
uint64_t g_reads = 0;
}  // namespace

uint64_t ParserReads() { return g_reads; }

// A null data gives limit 0, so every later read yields 0 instead of touching the pointer.
void SParser::Attach(const uint8_t* data, int32_t start, int32_t memoryLimit) {
  script = data;
  pos = start;
  bitBuf = 0;
  bitPos = 0;
  tagStart = tagEnd = start;
  tagCode = 0;
  limit = data ? memoryLimit : 0;
}

uint8_t SParser::GetByte() {
  ++g_reads;
  // A byte read drops any partly used bit-field byte, so a later bit read starts on the next byte.
  bitPos = 0;
  if (pos < 0 || pos >= limit) {
    // Out-of-range reads still advance pos, so a caller comparing pos with tagEnd sees the
    // overrun.
    ++pos;
    return 0;
  }
  return script[pos++];
}

uint16_t SParser::GetWord() {
  // A separate statement makes sure the low byte is read before the high one.
  uint16_t lo = GetByte();
  return static_cast<uint16_t>(lo | (GetByte() << 8));
}

uint32_t SParser::GetDWord() {
  uint32_t lo = GetWord();
  return lo | (static_cast<uint32_t>(GetWord()) << 16);
}

// Example: byte 0xB4 with n=3 gives 0b101 = 5 and leaves 5 bits; then n=7 takes those 5 bits
// (0b10100) and 2 bits of the next byte.
uint32_t SParser::GetBits(int n) {
  ++g_reads;
  uint32_t v = 0;
  while (n > 0) {
    if (bitPos == 0) {
      uint8_t b = (pos >= 0 && pos < limit) ? script[pos] : 0;
      ++pos;
      bitBuf = b;
      bitPos = 8;
    }
    int take = n < bitPos ? n : bitPos;
    uint32_t bits = (bitBuf >> (bitPos - take)) & ((1u << take) - 1);
    v = (take == 32 ? 0 : (v << take)) | bits;
    bitPos -= take;
    n -= take;
  }
  return v;
}

// Sign-extends from bit n-1: n=5 with raw 30 (0b11110) gives -2.
int32_t SParser::GetSBits(int n) {
  if (n <= 0) return 0;
  uint32_t v = GetBits(n);
  if (n < 32 && (v & (1u << (n - 1)))) v |= ~0u << n;
  return static_cast<int32_t>(v);
}

void SParser::GetRect(SRECT* r) {
  InitBits();
  int n = static_cast<int>(GetBits(5));
  r->xmin = GetSBits(n);
  r->xmax = GetSBits(n);
  r->ymin = GetSBits(n);
  r->ymax = GetSBits(n);
}

// Scale and rotate pairs are each flagged by one bit; a missing scale gives fixed_1 and a missing
// rotate gives 0.
void SParser::GetMatrix(MATRIX* m) {
  InitBits();
  if (GetBits(1)) {
    int n = static_cast<int>(GetBits(5));
    m->a = GetSBits(n);
    m->d = GetSBits(n);
  } else {
    m->a = m->d = fixed_1;
  }
  if (GetBits(1)) {
    int n = static_cast<int>(GetBits(5));
    m->b = GetSBits(n);
    m->c = GetSBits(n);
  } else {
    m->b = m->c = 0;
  }
  int n = static_cast<int>(GetBits(5));
  m->tx = GetSBits(n);
  m->ty = GetSBits(n);
}

// Bit 0 of flags enables multiply terms and bit 1 add terms; both share one 4-bit width. Terms
// that are not present keep the values set by Clear.
void SParser::GetColorTransform(ColorTransform* cx, bool alpha) {
  cx->Clear();
  InitBits();
  uint32_t flags = GetBits(2);
  int n = static_cast<int>(GetBits(4));
  if (flags & 1) {
    cx->rMul = static_cast<int16_t>(GetSBits(n));
    cx->gMul = static_cast<int16_t>(GetSBits(n));
    cx->bMul = static_cast<int16_t>(GetSBits(n));
    if (alpha) cx->aMul = static_cast<int16_t>(GetSBits(n));
  }
  if (flags & 2) {
    cx->rAdd = static_cast<int16_t>(GetSBits(n));
    cx->gAdd = static_cast<int16_t>(GetSBits(n));
    cx->bAdd = static_cast<int16_t>(GetSBits(n));
    if (alpha) cx->aAdd = static_cast<int16_t>(GetSBits(n));
  }
  cx->RecomputeFlags();
}

uint32_t SParser::GetColor(bool alpha) {
  uint32_t r = GetByte();
  uint32_t g = GetByte();
  uint32_t b = GetByte();
  // The fourth byte is read whatever its value, so pos stays aligned for the next field.
  if (alpha && GetByte() != 255) return kTransparentPacked;
  return r | (g << 8) | (b << 16) | 0xFF000000u;
}

void SParser::GetColor16(bool alpha, uint16_t out[4]) {
  out[2] = GetByte();
  out[1] = GetByte();
  out[0] = GetByte();
  out[3] = alpha ? GetByte() : 255;
}

const char* SParser::GetString() {
  bitPos = 0;
  int32_t p = pos;
  if (p < 0) p = 0;
  while (p < limit && script[p] != 0) ++p;
  if (p >= limit) {
    pos = limit;
    return "";
  }
  const char* s = reinterpret_cast<const char*>(script + pos);
  pos = p + 1;
  return s;
}

int SParser::ReadTagHeader(int32_t dataEnd) {
  if (dataEnd > limit) dataEnd = limit;
  int32_t start = pos;
  // Low 6 bits of the word are the length and the upper 10 the code: 0x0043 is code 1 with length
  // 3.
  if (start < 0 || dataEnd - start < 2) return -1;
  uint32_t word =
      static_cast<uint32_t>(script[start]) | (static_cast<uint32_t>(script[start + 1]) << 8);
  int32_t p = start + 2;
  int64_t length = word & 0x3F;
  // Length 0x3F means a 4-byte length follows. It is held in 64 bits, so p + length cannot
  // overflow in the check below.
  if (length == 0x3F) {
    if (dataEnd - p < 4) return -1;
    length = static_cast<int64_t>(script[p]) | (static_cast<int64_t>(script[p + 1]) << 8) |
             (static_cast<int64_t>(script[p + 2]) << 16) |
             (static_cast<int64_t>(script[p + 3]) << 24);
    p += 4;
  }
  // Nothing is stored before this check passes, so a failed call leaves the parser unchanged.
  if (p + length > dataEnd) return -1;
  bitPos = 0;
  tagStart = start;
  tagEnd = static_cast<int32_t>(p + length);
  tagCode = static_cast<int32_t>(word >> 6);
  pos = p;
  return tagCode;
}

// Only a-z are folded; other bytes, including non-ASCII ones, compare as they are.
static inline char FoldAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

bool NamePrefix(const char* text, const char* prefix, const char** rest) {
  if (!text || !prefix) return false;
  // A text shorter than prefix fails at its zero byte, because zero never equals a prefix
  // character.
  while (*prefix) {
    if (FoldAscii(*text) != FoldAscii(*prefix)) return false;
    ++text;
    ++prefix;
  }
  if (rest) *rest = text;
  return true;
}

bool NamesEqual(const char* a, const char* b) {
  const char* rest = nullptr;
  return NamePrefix(a, b, &rest) && *rest == 0;
}

}  // namespace swf
