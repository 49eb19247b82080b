#pragma once

#include <cstdint>

#include "swf/Bitmap.h"
#include "swf/Geometry.h"

// The characters a movie's definition tags declare, kept in the movie's dictionary.
namespace swf {

class ScriptPlayer;

enum CharacterKind : uint8_t {
  shapeChar = 0,
  bitsChar = 1,
  buttonChar = 2,
  fontChar = 3,
  textChar = 4,
  spriteChar = 6,
  morphShapeChar = 7,
  loadedMovieChar = 97,  // a movie loaded into a sprite target; owner is that movie
  rootChar = 98,         // the stage object of a level
};

constexpr uint16_t kEmptySpriteId = 0xFFFC;
constexpr uint16_t kLoadedMovieId = 0xFFFD;
constexpr uint16_t kRootCharId = 0xFFFE;

struct SCharacter {
  SCharacter* next;      // same dictionary bucket
  ScriptPlayer* player;  // the movie that defined it, or whose content it is
  uint16_t tag;          // character id
  uint8_t type;          // CharacterKind
  uint8_t tagCode;       // code of the defining tag
  const uint8_t* data;   // the definition's remaining bytes in the owner's buffer
  int32_t dataEnd;       // offset of the defining tag's end in the owner's buffer (0: unknown)
  SRECT bounds;          // twips; empty for kinds without bounds

  // Kind-specific parts.
  BitmapImage bitmap;           // bitmap: decoded on first use (no pixels until then)
  SRECT endBounds;              // morph shape
  int spriteFrames;             // sprite
  int spriteLength;             // sprite: bytes of its tags
  const uint8_t* buttonCxform;  // button: DefineButtonCxform body, null until attached
  uint8_t trackAsMenu;          // button
  const uint8_t* fontInfo;      // font: DefineFontInfo body, null until attached
  uint16_t fontFlags;           // DefineFont2
  uint16_t fontGlyphs;          // DefineFont2
  int fontNameOffset;           // DefineFont2: from its flags to its glyph count
  int textFlags;                // text: 0
};

// Where a reader of the character's definition must stop: its tag's end when known.
inline int32_t DefinitionLimit(const SCharacter* ch, int32_t bufferLength) {
  return ch->dataEnd > 0 && ch->dataEnd < bufferLength ? ch->dataEnd : bufferLength;
}

constexpr int kDictionaryBuckets = 128;

// A new entry (kind shape, empty bounds, no data), or null when the id is taken in that movie or
// nothing could be allocated.
SCharacter* AddCharacter(ScriptPlayer* movie, uint16_t id);
SCharacter* FindCharacter(ScriptPlayer* movie, uint16_t id);
// Takes every entry with that id out of the dictionary. Placed objects and fills may still point
// at it, so the records are kept aside until the dictionary is cleared.
void RemoveCharacter(ScriptPlayer* movie, uint16_t id);
void ClearDictionary(ScriptPlayer* movie);
// Frees one character record (and a decoded bitmap's pixels) that is in no dictionary.
void FreeCharacter(ScriptPlayer* movie, SCharacter* ch);

}  // namespace swf
