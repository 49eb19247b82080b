/*
 * Drives timelines by reading SWF tags one at a time and, for a level's movie, takes in the file's
 * bytes as they arrive. Append copies incoming bytes into the movie's buffer, parses the header
 * once enough is present and counts ShowFrame tags to know how many frames are loaded. Step and
 * the goto calls use Seek, which calls ParseTag until curFrame reaches a target. ParseTag adds
 * definitions to the movie's dictionary, applies placements to the display list under rootObject
 * (which PlaceRoot creates on the first Seek) and queues DoAction bytes unless skipActions is set.
 * A ScriptPlayer's player field points at itself, so the timeline reads its tags against that
 * movie's own dictionary and buffer.
 */
#include "swf/ScriptThread.h"

#include <cstring>

#include "swf/DisplayList.h"
#include "swf/Bitmap.h"
#include "swf/DrawingLinks.h"
#include "swf/SPlayer.h"

namespace swf {

// ---------------------------------------------------------------- timelines

ScriptThread::~ScriptThread() {
  // The thread leaves the display list's thread list before its variables and label are freed.
  if (display) display->RemoveThread(this);
  ClearVariables();
  SwfFree(currentLabel);
  currentLabel = nullptr;
}

// Reads next before each node is freed, then frees the node's name, value and the node itself;
// both ends are reset to null so the list reads as empty afterwards.
void ScriptThread::ClearVariables() {
  ScriptVariable* v = firstVariable;
  while (v) {
    ScriptVariable* n = v->next;
    SwfFree(v->name);
    SwfFree(v->value);
    SwfFree(v);
    v = n;
  }
  firstVariable = lastVariable = nullptr;
}

// curFrame -1 means no frame is shown yet: the first ShowFrame parsed takes it to 0. The reader
// returns to startPos with its bit buffer reset.
void ScriptThread::Restart() {
  curFrame = -1;
  playing = 1;
  loop = 0;
  skipActions = 0;
  atEnd = 0;
  SwfFree(currentLabel);
  currentLabel = nullptr;
  pos = startPos;
  InitBits();
}

bool ScriptThread::HeaderParsed() const { return player && player->headerParsed; }

// Reads one tag at pos, acts on it and moves pos to the tag's end, so a handler may read only part
// of its tag. Returns seekEndOfTags once an End tag has been read, seekNeedData when ReadTagHeader
// gives a negative code, and otherwise result, which is 0 unless the movie's stream failed.
int ScriptThread::ParseTag() {
  if (atEnd) return seekEndOfTags;
  int code = ReadTagHeader(len);
  if (code < 0) return seekNeedData;
  switch (code) {
    case stagEnd:
      atEnd = 1;
      break;
    case stagShowFrame:
      // The first ShowFrame moves curFrame from -1 to 0.
      ++curFrame;
      break;
    case stagFreeCharacter:
      RemoveCharacter(player, GetWord());
      break;
    case stagPlaceObject:
      PlaceObjectTag();
      break;
    case stagPlaceObject2:
      PlaceObject2Tag();
      break;
    case stagRemoveObject:
      RemoveObjectTag(false);
      break;
    case stagRemoveObject2:
      RemoveObjectTag(true);
      break;
    case stagJPEGTables:
      // Only the first JPEGTables tag is kept; it covers the bytes from pos to the tag's end.
      if (!player->jpegInfo)
        player->jpegInfo = MakeJpegTables(script + pos, static_cast<size_t>(tagEnd - pos));
      break;
    case stagSetBackgroundColor:
      if (display) display->SetBackground(GetColor(true), 1);
      break;
    case stagDoAction:
      // Only a pointer into the script is queued; Seek sets skipActions while it passes over
      // frames before its target.
      if (!skipActions && display) display->actionList.Push(script + pos, this);
      break;
    case stagDefineFontInfo: {
      SCharacter* ch = FindCharacter(player, GetWord());
      // Font info attaches only to an already defined font character; a later tag for the same id
      // is ignored. The same holds for button colour transforms below.
      if (ch && ch->type == fontChar && !ch->fontInfo) ch->fontInfo = script + pos;
      break;
    }
    case stagDefineButtonCxform: {
      SCharacter* ch = FindCharacter(player, GetWord());
      if (ch && ch->type == buttonChar && !ch->buttonCxform) ch->buttonCxform = script + pos;
      break;
    }
    case stagDefineShape:
    case stagDefineShape2:
    case stagDefineShape3:
    case stagDefineMorphShape:
    case stagDefineBits:
    case stagDefineBitsLossless:
    case stagDefineBitsJPEG2:
    case stagDefineBitsJPEG3:
    case stagDefineBitsLossless2:
    case stagDefineButton:
    case stagDefineButton2:
    case stagDefineFont:
    case stagDefineFont2:
    case stagDefineText:
    case stagDefineText2:
    case stagDefineSprite:
      DefineTag(code);
      break;
    default:
      break;  // FrameLabel (read by FindLabel), sounds, protection, edit text ...
  }
  // Moving to tagEnd, however much the handler read, keeps the reader on tag boundaries; InitBits
  // drops any partly used bit byte.
  pos = tagEnd;
  InitBits();
  return result;
}

// Records a definition as a type plus pointers into the script; the bytes are decoded later by
// their users, and dataEnd bounds each definition at its tag's end.
void ScriptThread::DefineTag(int code) {
  bool bitmap = code == stagDefineBits || code == stagDefineBitsLossless ||
                code == stagDefineBitsJPEG2 || code == stagDefineBitsJPEG3 ||
                code == stagDefineBitsLossless2;
  // A bitmap is decoded later from its tag header, which must be the 6-byte form; a short
  // header would send the decoder into the bytes before the tag.
  if (bitmap && pos - tagStart != 6) return;
  SCharacter* ch = AddCharacter(player, GetWord());
  if (!ch) return;
  ch->tagCode = static_cast<uint8_t>(code);
  switch (code) {
    case stagDefineShape:
    case stagDefineShape2:
    case stagDefineShape3:
      ch->type = shapeChar;
      GetRect(&ch->bounds);
      ch->data = script + pos;
      break;
    case stagDefineMorphShape:
      ch->type = morphShapeChar;
      GetRect(&ch->bounds);
      GetRect(&ch->endBounds);
      ch->data = script + pos;
      break;
    case stagDefineButton:
      ch->type = buttonChar;
      ch->trackAsMenu = 0;
      ch->data = script + pos;
      break;
    case stagDefineButton2:
      ch->type = buttonChar;
      // DefineButton2 starts with a byte stored as trackAsMenu; DefineButton has none, so it is 0.
      ch->trackAsMenu = GetByte();
      ch->data = script + pos;
      break;
    case stagDefineFont:
      ch->type = fontChar;
      ch->data = script + pos;
      break;
    case stagDefineFont2: {
      ch->type = fontChar;
      ch->fontFlags = GetWord();
      // The font name is a length byte n followed by n bytes, skipped here. fontNameOffset is the
      // distance from the flags word to the glyph count: 2 flag bytes, the length byte, then the
      // name, so n = 5 gives 8. data then points past the glyph count.
      int n = GetByte();
      pos += n;
      ch->fontGlyphs = GetWord();
      ch->fontNameOffset = n + 3;
      ch->data = script + pos;
      break;
    }
    case stagDefineText:
    case stagDefineText2:
      ch->type = textChar;
      GetRect(&ch->bounds);
      ch->data = script + pos;
      ch->textFlags = 0;
      break;
    case stagDefineSprite:
      ch->type = spriteChar;
      // A sprite keeps its frame count and the byte range of its own tags, from after the count to
      // tagEnd.
      ch->spriteFrames = GetWord();
      ch->data = script + pos;
      ch->spriteLength = tagEnd - pos;
      break;
    default:  // bitmaps
      ch->type = bitsChar;
      // A bitmap's data starts at the tag header rather than after the id, as the decoder reads
      // the header itself; hence the 6-byte check above.
      ch->data = script + tagStart;
      break;
  }
  ch->dataEnd = tagEnd;
}

// PlaceObject always carries an id, depth and matrix; a colour transform is present only if bytes
// remain before tagEnd. Nothing is placed when the character is unknown or there is no root object
// or display.
void ScriptThread::PlaceObjectTag() {
  PlaceInfo info;
  info.Clear();
  uint16_t id = GetWord();
  info.depth = GetWord();
  GetMatrix(&info.mat);
  info.flags = splaceCharacter | splaceMatrix;
  if (pos < tagEnd) {
    GetColorTransform(&info.cxform, false);
    info.flags |= splaceColorTransform;
  }
  info.character = FindCharacter(player, id);
  if (!info.character || !rootObject || !display) return;
  display->PlaceObject(rootObject, info);
}

void ScriptThread::PlaceObject2Tag() {
  PlaceInfo info;
  info.Clear();
  uint8_t flags = GetByte();
  info.depth = GetWord();
  // Bit 0 is kept out of info.flags; when set it turns the tag into a MoveObject of what is
  // already at the depth instead of a new placement.
  info.flags = flags & 0x7E;
  if (flags & splaceCharacter) {
    info.character = FindCharacter(player, GetWord());
    // An unknown character id stops the tag, whether it moves or places.
    if (!info.character) return;
  }
  if (flags & splaceMatrix) GetMatrix(&info.mat);
  if (flags & splaceColorTransform) GetColorTransform(&info.cxform, true);
  if (flags & splaceRatio) info.ratio = GetWord();
  if (flags & splaceName) info.name = GetString();
  if (flags & splaceDefineClip) info.clipDepth = GetWord();
  if (!rootObject || !display) return;
  if (flags & 0x01)
    display->MoveObject(rootObject, info);
  else if (info.character)  // a placement needs something to place
    display->PlaceObject(rootObject, info);
}

// RemoveObject carries a character id before the depth, read and discarded here; RemoveObject2 has
// only the depth.
void ScriptThread::RemoveObjectTag(bool two) {
  if (!two) GetWord();
  uint16_t depth = GetWord();
  if (rootObject && display) display->RemoveObject(rootObject, depth);
}

// Scans from startPos, counting ShowFrame tags, for the first FrameLabel whose string NamesEqual
// matches, and returns that frame index; a label before the first ShowFrame gives 0. Returns -1
// when ReadTagHeader gives a negative code first. The reader's position and tag fields are saved
// and restored, so the timeline's own reading is left where it was.
int ScriptThread::FindLabel(const char* name) {
  int32_t savedPos = pos, savedStart = tagStart, savedEnd = tagEnd, savedCode = tagCode;
  pos = startPos;
  int frame = 0, found = -1;
  for (;;) {
    int code = ReadTagHeader(len);
    if (code < 0) break;
    if (code == stagShowFrame) {
      ++frame;
    } else if (code == stagFrameLabel) {
      if (NamesEqual(GetString(), name)) {
        found = frame;
        break;
      }
    }
    pos = tagEnd;
  }
  pos = savedPos;
  tagStart = savedStart;
  tagEnd = savedEnd;
  tagCode = savedCode;
  InitBits();
  return found;
}

// The root character is looked up, or created once with type rootChar, under kRootCharId. It is
// placed under the display's root at this thread's depth, and obj->thread points back at this
// thread. Returns false when no display, player, character or object is available.
bool ScriptThread::PlaceRoot() {
  if (rootObject) return true;
  if (!display || !player) return false;
  SCharacter* ch = FindCharacter(player, kRootCharId);
  if (!ch) {
    ch = AddCharacter(player, kRootCharId);
    if (ch) ch->type = rootChar;
  }
  if (!ch) return false;
  PlaceInfo info;
  info.Clear();
  info.flags = splaceCharacter | splaceMatrix | splaceColorTransform;
  info.character = ch;
  info.depth = depth;
  SObject* obj = display->PlaceObject(&display->root, info);
  if (!obj) return false;
  obj->thread = this;
  rootObject = obj;
  return true;
}

// With seek 0 it only parses forward, running every frame's actions; with seek nonzero it may go
// back and queues only the target frame's actions. A stream error, an unparsed header or a root
// that cannot be placed stops it before any tag is read.
int ScriptThread::Seek(int target, int seek) {
  if (result) return result;
  if (!HeaderParsed()) return seekNeedData;
  if (!rootObject && !PlaceRoot()) return seekNoRoot;
  if (!seek) {
    while (curFrame < target) {
      int r = ParseTag();
      if (r) return r;
    }
    return seekDone;
  }

  // Going back replays from the first tag while the display list is rebuilt under rootObject
  // between BeginRebuild and EndRebuild. The display's previous rebuild list and parent are saved
  // and restored around it, so a rebuild already under way is left as it was.
  bool rebuild = curFrame > target;
  SObject* savedList = nullptr;
  SObject* savedParent = nullptr;
  if (rebuild) {
    pos = startPos;
    InitBits();
    curFrame = -1;
    atEnd = 0;
    savedList = display->rebuildList;
    savedParent = display->rebuildParent;
    display->BeginRebuild(rootObject);
  }
  int r = seekDone;
  skipActions = 1;
  // Example: from curFrame 5 to target 2, tags are replayed from the start up to frame 1 with
  // actions skipped, then frame 2 is parsed with its DoAction tags queued.
  while (curFrame < target - 1) {
    r = ParseTag();
    if (r) break;
  }
  skipActions = 0;
  if (!r) {
    while (curFrame < target) {
      r = ParseTag();
      if (r) break;
    }
  }
  if (rebuild) {
    display->EndRebuild();
    display->rebuildList = savedList;
    display->rebuildParent = savedParent;
  }
  return r;
}

// Advances one frame while playing. For a movie's own timeline whose stream is still open, the
// target is clamped to numFramesComplete, so only frames whose ShowFrame tag has arrived are
// parsed; a target equal to curFrame makes Seek return seekDone at once.
void ScriptThread::Step() {
  if (!playing) return;
  int target = curFrame + 1;
  ScriptPlayer* movie = player;
  bool ownTimeline = movie == this;
  // While bytes may still come, a level waits for its frames to load; once its stream has
  // ended it reads on, so that a file cut short ends where its tags run out.
  if (ownTimeline && !movie->streamEnded && target > movie->numFramesComplete)
    target = movie->numFramesComplete;
  int r = Seek(target, 0);
  if (r == seekNeedData) {
    // A stream that has ended will bring no more tags: the timeline ends where it is.
    if (ownTimeline && movie->streamEnded) playing = 0;
    return;
  }
  // Negative results are a stream error or seekNoRoot, and playback stops. At the end of the tags
  // a looping timeline goes back to frame 0 unless it is already there; otherwise it stops.
  if (r < 0) {
    playing = 0;
  } else if (r == seekEndOfTags) {
    if (loop && curFrame != 0)
      Seek(0, 1);
    else
      playing = 0;
  }
}

// A non-looping timeline on its last frame first seeks back to frame 0, replaying from the start
// with only frame 0's actions queued, then plays on.
void ScriptThread::Play() {
  if (!loop && curFrame >= numFrames - 1) {
    playing = 0;
    Seek(0, 1);
  }
  playing = 1;
}

// Negative frames clamp to 0; only the target frame's actions are queued.
void ScriptThread::GotoFrame(int frame) {
  playing = 0;
  Seek(frame < 0 ? 0 : frame, 1);
}

// ---------------------------------------------------------------- movies

ScriptPlayer::ScriptPlayer() {
  // player points at the movie itself, so its tags use its own dictionary.
  player = this;
  charAlloc.Init(sizeof(SCharacter), 32);
}

// The stream's back pointer is cleared so it no longer points at this movie.
ScriptPlayer::~ScriptPlayer() {
  ClearDictionary(this);
  FreeBuffer();
  SwfFree(url);
  SwfFree(loadPath);
  if (stream) stream->movie = nullptr;
}

// A shared buffer is freed only by its last holder: each holder decrements the count, and the one
// that takes it to 0 frees both buffer and count. Every reader field is reset so no pointer into
// the old buffer remains here.
void ScriptPlayer::FreeBuffer() {
  if (buffer) {
    if (shareCount) {
      if (--*shareCount <= 0) {
        SwfFree(shareCount);
        SwfFree(buffer);
      }
    } else {
      SwfFree(buffer);
    }
  }
  buffer = nullptr;
  shareCount = nullptr;
  script = nullptr;
  bufferSize = 0;
  limit = 0;
}

// Takes on the source's buffer and parsed header instead of copying the bytes. On the first share
// the count is created at 1 for the source, then raised for this clone: 2 after one clone, 3 after
// two. The clone is marked as fully received and attached at the first tag; it fails when the
// source has no buffer or the count cannot be allocated.
bool ScriptPlayer::ShareFrom(ScriptPlayer* source) {
  if (!source->buffer) return false;
  if (!source->shareCount) {
    source->shareCount = static_cast<int*>(SwfAlloc(sizeof(int)));
    if (!source->shareCount) return false;
    *source->shareCount = 1;
  }
  ++*source->shareCount;
  FreeBuffer();
  buffer = source->buffer;
  shareCount = source->shareCount;
  bufferSize = source->bufferSize;
  scriptLen = source->scriptLen;
  fileLength = source->fileLength;
  headerParsed = 1;
  frame = source->frame;
  frameRate = source->frameRate;
  frameDelay = source->frameDelay;
  numFramesComplete = source->numFramesComplete;
  startPos = source->startPos;
  len = source->len;
  numFrames = source->numFrames;
  streamEnded = 1;
  Attach(buffer, startPos, bufferSize);
  return true;
}

void ScriptPlayer::ClearScript() {
  if (display) display->CancelActions(this);
  if (stream) {
    if (splayer && !splayer->destroying) splayer->PlatformCloseStream(stream);
    if (stream) stream->movie = nullptr;
    stream = nullptr;
  }
  // rootObject is cleared, then the object is found in its parent's child list by link address,
  // which RemoveObjectAt takes to unlink it.
  if (rootObject && display) {
    SObject* obj = rootObject;
    SObject* parent = obj->parent;
    rootObject = nullptr;
    if (parent) {
      for (SObject** link = &parent->bottomChild; *link; link = &(*link)->above) {
        if (*link == obj) {
          display->RemoveObjectAt(link);
          break;
        }
      }
    }
  }
  rootObject = nullptr;
  ClearDictionary(this);
  ClearVariables();
  FreeBuffer();
  SwfFree(url);
  url = nullptr;
  scriptLen = 0;
  fileLength = -1;
  headerCount = 0;
  headerParsed = 0;
  streamError = 0;
  streamEnded = 0;
  version = 0;
  // Loading fields return to their state before any byte: no header, file length -1,
  // numFramesComplete -1 and the default stage rectangle; Restart then resets the timeline.
  frame = SRECT{0, 1440, 0, 1440};
  frameRate = 0;
  frameDelay = 0;
  numFramesComplete = -1;
  scanPos = 0;
  startPos = 0;
  len = 0;
  numFrames = 0;
  result = 0;
  Restart();
}

// Parses the stage rectangle, frame rate and frame count once enough bytes are buffered; the first
// 8 bytes were already checked by Append. A file too short for its header ends the timeline with
// result -1 instead of waiting.
void ScriptPlayer::ParseHeader() {
  if (scriptLen < 9) {
    if (scriptLen >= fileLength) {  // a file of 8 bytes has no header to read
      streamError = -1;
      result = -1;
      playing = 0;
    }
    return;
  }
  // The stage RECT's size is known from its first 5 bits.
  int nbits = buffer[8] >> 3;
  // The rectangle is a 5-bit field width and four fields of nbits, rounded up to bytes, followed
  // by a 2-byte rate and 2-byte frame count. Example: nbits 15 gives 65 bits, 9 bytes, so need is
  // 8 + 9 + 4 = 21.
  int32_t need = 8 + (5 + 4 * nbits + 7) / 8 + 4;
  if (need > fileLength) {
    streamError = -1;
    result = -1;
    playing = 0;
    return;
  }
  if (scriptLen < need) return;
  // While the file is still arriving, parsing also waits until more than 20 bytes are in.
  if (scriptLen <= 20 && scriptLen < fileLength) return;
  SParser r;
  r.Attach(buffer, 8, scriptLen);
  r.GetRect(&frame);
  unsigned rate = r.GetWord();
  // A rate word of 3072 gives frameRate 786432 and frameDelay 65536000 / 786432 = 83; a rate of 0
  // gives delay 0 instead of dividing by zero.
  frameRate = rate * 256;
  frameDelay = rate ? 65536000u / (rate * 256u) : 0;
  numFrames = r.GetWord();
  startPos = r.pos;
  scanPos = r.pos;
  curFrame = -1;
  pos = startPos;
  InitBits();
  headerParsed = 1;
}

// A variables load only grows its buffer and appends. A movie first collects the 8-byte header,
// allocates the whole announced length at once, then copies bytes up to that length, parses the
// header and counts frames.
void ScriptPlayer::Append(const uint8_t* data, int32_t length) {
  if (length <= 0 || !data) return;
  if (variablesLoad) {
    // The int64_t sum keeps a large length from wrapping before the comparison. Growth adds 2049
    // spare bytes: 100 bytes appended to an empty buffer give a size of 2149.
    if (static_cast<int64_t>(scriptLen) + length > kMaxFileLength) return;
    if (bufferSize < scriptLen + length) {
      int32_t size = scriptLen + length + 2049;
      uint8_t* grown = static_cast<uint8_t*>(SwfAlloc(static_cast<size_t>(size)));
      if (!grown) return;
      if (buffer) std::memcpy(grown, buffer, static_cast<size_t>(scriptLen));
      SwfFree(buffer);
      buffer = grown;
      bufferSize = size;
    }
    std::memcpy(buffer + scriptLen, data, static_cast<size_t>(length));
    scriptLen += length;
    return;
  }
  if (streamError) return;
  if (headerCount < 8) {
    // The header may arrive split across calls; take is what this call needs to complete 8 bytes,
    // and the rest of the data continues below.
    int take = 8 - headerCount < length ? 8 - headerCount : length;
    std::memcpy(headerBytes + headerCount, data, static_cast<size_t>(take));
    headerCount += take;
    data += take;
    length -= take;
    if (headerCount < 8) return;
    // Bytes 4 to 7 hold the file length, least significant byte first.
    uint32_t announced = static_cast<uint32_t>(headerBytes[4]) |
                         (static_cast<uint32_t>(headerBytes[5]) << 8) |
                         (static_cast<uint32_t>(headerBytes[6]) << 16) |
                         (static_cast<uint32_t>(headerBytes[7]) << 24);
    bool ok = headerBytes[0] == 'F' && headerBytes[1] == 'W' && headerBytes[2] == 'S' &&
              announced > 7 && announced <= static_cast<uint32_t>(kMaxFileLength);
    if (ok) {
      buffer = static_cast<uint8_t*>(SwfAlloc(announced));
      ok = buffer != nullptr;
    }
    if (!ok) {
      // Refused: a wrong signature (a compressed file among them), a length out of range,
      // or no memory for it. The timeline ends instead of waiting for ever.
      streamError = -1;
      result = -1;
      playing = 0;
      return;
    }
    version = headerBytes[3];
    fileLength = static_cast<int32_t>(announced);
    bufferSize = fileLength;
    std::memcpy(buffer, headerBytes, 8);
    scriptLen = 8;
    Attach(buffer, 8, bufferSize);
    len = scriptLen;
  }
  // Bytes beyond the announced length are dropped.
  if (length > fileLength - scriptLen) length = fileLength - scriptLen;
  if (length > 0) {
    std::memcpy(buffer + scriptLen, data, static_cast<size_t>(length));
    scriptLen += length;
  }
  len = scriptLen;
  if (!headerParsed) {
    ParseHeader();
    if (!headerParsed) return;
  }
  // Once every byte is in, numFramesComplete is set to a fixed 16000 and no scan is made.
  if (scriptLen >= fileLength) {
    numFramesComplete = 16000;
    return;
  }
  // The scan resumes at scanPos, the end of the last whole tag seen, so each byte is scanned once
  // over all calls; each ShowFrame raises numFramesComplete from its start at -1.
  SParser scan;
  scan.Attach(buffer, scanPos, scriptLen);
  for (;;) {
    int code = scan.ReadTagHeader(scriptLen);
    if (code < 0) break;
    scan.pos = scan.tagEnd;
    scanPos = scan.pos;
    if (code == stagShowFrame) ++numFramesComplete;
  }
}

}  // namespace swf
