/*
 * Keeps a movie's character dictionary as singly linked buckets chosen by the id's low bits.
 * Adding prepends to a bucket, removing moves records to the movie's retired list instead of
 * freeing them, and clearing frees bucket and retired records alike, then the JPEG tables.
 */
#include "swf/SCharacter.h"

#include "swf/ScriptThread.h"

namespace swf {

SCharacter* FindCharacter(ScriptPlayer* movie, uint16_t id) {
  for (SCharacter* ch = movie->dictionary[id & (kDictionaryBuckets - 1)]; ch; ch = ch->next)
    if (ch->tag == id) return ch;
  return nullptr;
}

SCharacter* AddCharacter(ScriptPlayer* movie, uint16_t id) {
  // Checking first keeps ids unique per movie: a taken id returns null.
  if (FindCharacter(movie, id)) return nullptr;
  SCharacter* ch = static_cast<SCharacter*>(movie->charAlloc.Alloc());
  if (!ch) return nullptr;
  ch->player = movie;
  ch->tag = id;
  ch->type = shapeChar;
  RectSetEmpty(&ch->bounds);
  RectSetEmpty(&ch->endBounds);
  SCharacter** bucket = &movie->dictionary[id & (kDictionaryBuckets - 1)];
  ch->next = *bucket;
  *bucket = ch;
  return ch;
}

void FreeCharacter(ScriptPlayer* movie, SCharacter* ch) {
  if (!ch) return;
  // Only bitmap characters hold decoded pixels to destroy.
  if (ch->type == bitsChar) ch->bitmap.Destroy();
  movie->charAlloc.Free(ch);
}

void RemoveCharacter(ScriptPlayer* movie, uint16_t id) {
  SCharacter** link = &movie->dictionary[id & (kDictionaryBuckets - 1)];
  while (*link) {
    SCharacter* ch = *link;
    if (ch->tag == id) {
      *link = ch->next;
      ch->next = movie->retiredChars;
      movie->retiredChars = ch;
    } else {
      link = &ch->next;
    }
  }
}

void ClearDictionary(ScriptPlayer* movie) {
  for (SCharacter*& bucket : movie->dictionary) {
    while (bucket) {
      SCharacter* ch = bucket;
      bucket = ch->next;
      FreeCharacter(movie, ch);
    }
  }
  while (movie->retiredChars) {
    SCharacter* ch = movie->retiredChars;
    movie->retiredChars = ch->next;
    FreeCharacter(movie, ch);
  }
  if (movie->jpegInfo) {
    FreeJpegTables(movie->jpegInfo);
    // Nulling it lets a second clear skip the free.
    movie->jpegInfo = nullptr;
  }
}

}  // namespace swf
