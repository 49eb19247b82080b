#pragma once

#include <cstdint>

#include "swf/ColorTransform.h"
#include "swf/Geometry.h"

// The reader of a movie's bytes: tag headers, bit fields and the file's common records.
namespace swf {

// End of a reader set up over stored bytes whose length is not known.
constexpr int32_t kUnboundedEnd = 0x20000000;

// Tag codes the engine handles.
enum TagCode {
  stagEnd = 0,
  stagShowFrame = 1,
  stagDefineShape = 2,
  stagFreeCharacter = 3,
  stagPlaceObject = 4,
  stagRemoveObject = 5,
  stagDefineBits = 6,
  stagDefineButton = 7,
  stagJPEGTables = 8,
  stagSetBackgroundColor = 9,
  stagDefineFont = 10,
  stagDefineText = 11,
  stagDoAction = 12,
  stagDefineFontInfo = 13,
  stagDefineBitsLossless = 20,
  stagDefineBitsJPEG2 = 21,
  stagDefineShape2 = 22,
  stagDefineButtonCxform = 23,
  stagPlaceObject2 = 26,
  stagRemoveObject2 = 28,
  stagDefineShape3 = 32,
  stagDefineText2 = 33,
  stagDefineButton2 = 34,
  stagDefineBitsJPEG3 = 35,
  stagDefineBitsLossless2 = 36,
  stagDefineSprite = 39,
  stagFrameLabel = 43,
  stagDefineMorphShape = 46,
  stagDefineFont2 = 48,
};

// A colour in the packed form: red bits 0-7, green 8-15, blue 16-23, alpha 24-31.
constexpr uint32_t kTransparentPacked = 0x01000000;

// Reads of movie bytes by every parser so far (bytes and bit fields): a measure of the work a
// movie costs, for tests that bound what hostile files can make the engine do.
uint64_t ParserReads();

struct SParser {
  const uint8_t* script = nullptr;  // first byte of the buffer
  int32_t pos = 0;                  // next byte
  uint32_t bitBuf = 0;              // unread low bits of the last byte taken for bit fields
  int32_t bitPos = 0;               // how many of them are still unread
  int32_t tagStart = 0;
  int32_t tagEnd = 0;
  int32_t tagCode = 0;
  // How many bytes of script may be read at all. Records that overrun their tag read on into
  // the following bytes, but never beyond this: past it every byte reads as 0.
  int32_t limit = 0;

  void Attach(const uint8_t* data, int32_t start, int32_t memoryLimit);

  uint8_t GetByte();
  uint16_t GetWord();
  uint32_t GetDWord();
  int32_t GetSWord() { return static_cast<int16_t>(GetWord()); }

  void InitBits() {
    bitPos = 0;
    bitBuf = 0;
  }
  uint32_t GetBits(int n);
  int32_t GetSBits(int n);

  void GetRect(SRECT* r);
  void GetMatrix(MATRIX* m);
  void GetColorTransform(ColorTransform* cx, bool alpha);
  // RGB: opaque. RGBA: opaque when alpha is 255, otherwise transparent (0x01000000).
  uint32_t GetColor(bool alpha);
  // Four 16-bit channels blue, green, red, alpha.
  void GetColor16(bool alpha, uint16_t out[4]);
  // The zero-ended text at the position (a pointer into the buffer); "" when its end lies
  // beyond the readable bytes, the position then moving to the limit.
  const char* GetString();

  // The tag code, or -1 when the bytes up to dataEnd do not hold the whole tag (position
  // unchanged).
  int ReadTagHeader(int32_t dataEnd);
};

// Names of the engine compare with the 26 ASCII letters folded and nothing else.
// NamePrefix: whether prefix begins text; rest (optional) gets what follows it.
bool NamePrefix(const char* text, const char* prefix, const char** rest = nullptr);
bool NamesEqual(const char* a, const char* b);

}  // namespace swf
