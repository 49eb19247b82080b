/*
 * Plays one animation for a host: SPlayer owns the level-0 movie, the display list and the frame
 * buffer, and keeps other levels in a list linked from player.nextLevel. A load goes through
 * GetUrl, LoadUrl and SendUrl to the platform, which answers with BeginStream, FeedStream for each
 * chunk and EndStream. OnLevelReady starts the timer once level 0 can show its first frame.
 * AdvanceFrame steps every thread, runs actions and paints the dirty area. The file also holds a
 * process-wide clock that tests can set by hand, and a shift-and-xor random generator.
 */
#include "swf/SPlayer.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>

#include "swf/DrawingLinks.h"

namespace swf {

// ---------------------------------------------------------------- clock and random numbers

namespace {
const int64_t* g_manualClock = nullptr;
// Zero means unseeded; the first EngineRandom seeds the state from the clock.
uint32_t g_randomState = 0;
}  // namespace

void SetEngineClockSource(const int64_t* manual) { g_manualClock = manual; }

int EngineClock() {
  int64_t ms;
  if (g_manualClock) {
    ms = *g_manualClock;
  } else {
    ms = std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
             .count();
  }
  // Keeping the low 31 bits keeps the value non-negative; callers compare times by their wrapped
  // distance.
  return static_cast<int>(ms & 0x7FFFFFFF);
}

uint32_t& EngineRandomState() { return g_randomState; }

int EngineRandom(int n) {
  if (g_randomState == 0) g_randomState = static_cast<uint32_t>(EngineClock());
  uint32_t old = g_randomState;
  // The state advances on every call, even when n < 1.
  g_randomState = old >> 1;
  if (old & 1) g_randomState ^= 0xA3000000u;
  if (n < 1) return 0;
  // The arithmetic is done in unsigned types, so wrap-around is defined rather than a signed
  // overflow.
  auto shl = [](int32_t v, int s) { return static_cast<int32_t>(static_cast<uint32_t>(v) << s); };
  auto mul = [](int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
  };
  auto add = [](int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
  };
  auto sub = [](int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
  };
  int32_t y = mul(static_cast<int32_t>(g_randomState), 71);
  int32_t d = sub(y ^ shl(y, 13), y >> 21);
  int32_t z = add(add(mul(add(mul(mul(d, d), 15731), 789221), d), 1376312589) & 0x7FFFFFFF, d);
  int32_t r = sub(z ^ shl(z, 13), z >> 21) & 0x7FFFFFFF;
  // r is masked to be non-negative, so the result lies in 0..n-1.
  return r % n;
}

// ---------------------------------------------------------------- construction

SPlayer::SPlayer() : display(this) {
  player.splayer = this;
  player.display = &display;
  display.AddThread(&player);
  display.bits = &bits;
  RectSetEmpty(&zoomRect);
  startTime = EngineClock();
  SetVersion(&player);
}

SPlayer::~SPlayer() {
  // destroying keeps Reset from calling the platform slots, which are pure virtual and cannot be
  // reached from the base destructor.
  destroying = 1;
  Reset();
  ClearLevels();
  for (int i = 0; i < stackTop; ++i) SwfFree(stack[i]);
  SwfFree(stack);
  stack = nullptr;
  stackTop = stackCapacity = 0;
  SwfFree(level0Url);
  level0Url = nullptr;
  bits.Destroy();
}

void SPlayer::SetVersion(ScriptPlayer* movie) {
  char text[32];
  std::snprintf(text, sizeof text, "%s %s", "WIN", "4.1001");
  SetVariable(movie, "$version", text);
}

void SPlayer::FreeLoadRequest(LoadRequest* request) {
  if (!request) return;
  SwfFree(request->targetPath);
  SwfFree(request);
}

void SPlayer::FailStream(LoadRequest* notify) {
  // Only a failure without a request while level 0 is loading stands for level 0. Any other
  // failure only frees the request.
  if (!notify && loadingLevel0) {
    // Nothing will arrive for level 0: its timeline is over.
    player.streamEnded = 1;
    player.playing = 0;
  }
  FreeLoadRequest(notify);
}

// ---------------------------------------------------------------- opening and streams

void SPlayer::OpenMovie(const char* path) {
  if (path && *path) {
    display.ResetBackground();
    Reset();
    // loadingLevel0 makes the next BeginStream bind to level 0. openingPath is set only while
    // GetUrl runs, so only a synchronous platform sees it.
    loadingLevel0 = 1;
    openingPath = path;
    GetUrl(path, "", nullptr, 0);
    openingPath = nullptr;
    // Sizes are in twips, so dividing by 20 gives pixels: a frame 11000 wide reports 550.
    if (!player.streamError && player.headerParsed)
      PlatformMovieSize((player.frame.xmax - player.frame.xmin) / 20,
                        (player.frame.ymax - player.frame.ymin) / 20);
  }
  MenuState state;
  GetMenuState(&state);
  PlatformMenuState(&state);
}

// The request is freed in every branch that has one.
void SPlayer::BeginStream(StreamData* stream, const char* url, LoadRequest* notify) {
  stream->url = SwfStrDup(url ? url : "");
  stream->movie = nullptr;
  ScriptPlayer* movie = nullptr;
  if (loadingLevel0) {
    stream->reportSize = 1;
    movie = GetLevel(0, 0);
    FreeLoadRequest(notify);
  } else {
    stream->reportSize = 0;
    if (notify) {
      if (notify->variables) {
        // A variables load gets a detached ScriptPlayer that is never linked into the levels;
        // EndStream parses it and deletes it.
        movie = NewVariablesLoad(notify->level, notify->targetPath);
      } else if (notify->targetPath) {
        ScriptThread* target = ResolveTarget(player.rootObject, notify->targetPath);
        // If the target does not resolve, movie stays null, and FeedStream then refuses the data
        // with -1.
        if (target) movie = LoadIntoTarget(target);
      } else {
        movie = GetLevel(notify->level, 0);
      }
      FreeLoadRequest(notify);
    } else {
      movie = GetLevel(0, 0);
    }
  }
  // The URL's query is read as variables into the movie before any data arrives: "a.swf?x=1" sets
  // x.
  if (movie && !movie->variablesLoad && url) {
    const char* q = std::strchr(url, '?');
    if (q) ReadVariables(this, movie, q + 1);
  }
  if (movie) {
    // An older stream bound to this movie is detached, so its later chunks are refused.
    if (movie->stream && movie->stream != stream) movie->stream->movie = nullptr;
    movie->stream = stream;
    stream->movie = movie;
    SwfFree(movie->url);
    movie->url = SwfStrDup(stream->url);
  }
  if (loadingLevel0) {
    loadingLevel0 = 0;
    SwfFree(level0Url);
    level0Url = SwfStrDup(stream->url);
  }
}

int SPlayer::FeedStream(StreamData* stream, const char* data, int length) {
  ScriptPlayer* movie = stream->movie;
  if (!movie) return -1;
  movie->Append(reinterpret_cast<const uint8_t*>(data), length);
  OnLevelReady(movie);
  // The size is reported once, after the header is parsed. The movie check skips the report if
  // actions run by OnLevelReady rebound the stream.
  if (stream->reportSize && stream->movie == movie && movie->headerParsed) {
    PlatformMovieSize((movie->frame.xmax - movie->frame.xmin) / 20,
                      (movie->frame.ymax - movie->frame.ymin) / 20);
    stream->reportSize = 0;
  }
  return length;
}

void SPlayer::EndStream(StreamData* stream) {
  ScriptPlayer* movie = stream->movie;
  if (movie) {
    movie->stream = nullptr;
    movie->streamEnded = 1;
    stream->movie = nullptr;
    // A size not yet reported is reported here, even if the header never parsed.
    if (stream->reportSize) {
      PlatformMovieSize((movie->frame.xmax - movie->frame.xmin) / 20,
                        (movie->frame.ymax - movie->frame.ymin) / 20);
      stream->reportSize = 0;
    }
    if (movie->variablesLoad) {
      CompleteVariablesLoad(movie);
      delete movie;
    } else if (movie == &player && !running) {
      // A level-0 movie that could not show its first frame with all its bytes in will
      // never show it: its timeline ends so that whoever waits on it is released.
      player.playing = 0;
    }
  }
  SwfFree(stream->url);
  stream->url = nullptr;
}

void SPlayer::OnLevelReady(ScriptPlayer* movie) {
  if (movie != &player || running) return;
  // A fileLength of 0 never counts as whole.
  bool whole = player.fileLength > 0 && player.scriptLen >= player.fileLength;
  if (player.Seek(0, 0) == seekDone || whole) {
    running = 1;
    EnsureTimer();
    DoActions();
  }
  UpdateView(2);
}

// ---------------------------------------------------------------- levels

ScriptPlayer* SPlayer::GetLevel(int level, int keep) {
  // Asking afresh for level 0 when it already has data resets the player, which unloads every
  // other level too.
  if (level == 0 && !keep && player.GotData()) Reset();
  for (ScriptPlayer* m = &player; m; m = m->nextLevel) {
    if (m->level != level) continue;
    if (!keep && (m != &player || m->GotData())) ClearLevel(m);
    SetVersion(m);
    return m;
  }
  // A new level is inserted right after level 0, so the list is not sorted by level number.
  ScriptPlayer* m = new (std::nothrow) ScriptPlayer;
  if (!m) return nullptr;
  m->splayer = this;
  m->display = &display;
  m->level = level;
  m->depth = static_cast<uint16_t>(level);
  m->nextLevel = player.nextLevel;
  player.nextLevel = m;
  display.AddThread(m);
  SetVersion(m);
  return m;
}

void SPlayer::ClearLevel(ScriptPlayer* movie) { movie->ClearScript(); }

void SPlayer::UnloadLevel(int level) {
  if (level == 0) {
    Reset();
    return;
  }
  // Walking a pointer to each link means the unlinking needs no head case. Level 0 is embedded, so
  // it is reset instead.
  for (ScriptPlayer** link = &player.nextLevel; *link; link = &(*link)->nextLevel) {
    ScriptPlayer* m = *link;
    if (m->level == level) {
      *link = m->nextLevel;
      m->ClearScript();
      delete m;
      return;
    }
  }
}

void SPlayer::ClearLevels() {
  while (player.nextLevel) {
    ScriptPlayer* m = player.nextLevel;
    player.nextLevel = m->nextLevel;
    m->ClearScript();
    delete m;
  }
  // Level 0 is embedded and stays; only its script is cleared.
  player.ClearScript();
}

void SPlayer::Reset() {
  if (timerOn) {
    if (!destroying) PlatformStopTimer();
    timerOn = 0;
  }
  ClearLevels();
  RectSetEmpty(&zoomRect);
  running = 0;
  dragObject = nullptr;
  dragging = 0;
  if (!destroying) UpdateView(2);
}

void SPlayer::EnsureLevelRoot(ScriptPlayer* movie) {
  if (!movie->rootObject) movie->PlaceRoot();
}

ScriptPlayer* SPlayer::NewVariablesLoad(int level, const char* targetPath) {
  ScriptPlayer* m = new (std::nothrow) ScriptPlayer;
  if (!m) return nullptr;
  m->variablesLoad = 1;
  m->splayer = this;
  m->loadLevel = level;
  m->loadPath = SwfStrDup(targetPath);
  return m;
}

void SPlayer::CompleteVariablesLoad(ScriptPlayer* movie) {
  const char* text = "";
  // The text is zero-ended in place only when the buffer has a spare byte; otherwise it counts as
  // empty.
  if (movie->buffer && movie->scriptLen < movie->bufferSize) {
    movie->buffer[movie->scriptLen] = 0;
    text = reinterpret_cast<const char*>(movie->buffer);
  }
  ScriptThread* receiver = nullptr;
  if (movie->loadPath) {
    receiver = ResolveTarget(player.rootObject, movie->loadPath);
    if (!receiver) {
      // A path that names no sprite may still name a level such as "_level2", which is then taken
      // without being cleared.
      int n = LevelNumber(movie->loadPath);
      if (n >= 0) receiver = GetLevel(n, 1);
    }
  } else {
    ScriptPlayer* m = GetLevel(movie->loadLevel, 1);
    if (m) EnsureLevelRoot(m);
    receiver = m;
  }
  if (receiver) ReadVariables(this, receiver, text);
}

// Puts ch where obj stands (same parent, depth, matrix, colour transform, ratio, name and clip),
// removing obj first; returns the new object or null.
static SObject* PlaceInsteadOf(DisplayList& display, SObject* obj, SCharacter* ch) {
  SObject* parent = obj->parent;
  PlaceInfo info;
  info.Clear();
  info.flags = splaceCharacter | splaceMatrix | splaceColorTransform | splaceRatio | splaceName |
               splaceDefineClip;
  info.character = ch;
  info.mat = obj->xform.mat;
  info.cxform = obj->xform.cxform;
  info.ratio = obj->ratio;
  info.depth = obj->depth;
  info.clipDepth = obj->clipDepth;
  // The name is copied because obj is removed before its replacement is placed.
  char* name = SwfStrDup(obj->name);
  info.name = name;
  display.RemoveObject(parent, obj->depth);
  SObject* placed = display.PlaceObject(parent, info);
  SwfFree(name);
  return placed;
}

ScriptPlayer* SPlayer::LoadIntoTarget(ScriptThread* sprite) {
  SObject* obj = sprite->rootObject;
  if (!obj || !obj->parent) return nullptr;
  ScriptPlayer* movie = new (std::nothrow) ScriptPlayer;
  // This character comes from SwfAlloc, while ReplaceWithEmptySprite takes one from the owner's
  // charAlloc and returns it there on failure.
  SCharacter* ch = static_cast<SCharacter*>(SwfAlloc(sizeof(SCharacter)));
  if (!movie || !ch) {
    delete movie;
    SwfFree(ch);
    return nullptr;
  }
  movie->splayer = this;
  ch->tag = kLoadedMovieId;
  ch->type = loadedMovieChar;
  ch->player = movie;
  // The old character's bounds are kept, or empty bounds are used when obj has no character.
  ch->bounds = obj->character ? obj->character->bounds
                              : SRECT{RECT_EMPTY, RECT_EMPTY, RECT_EMPTY, RECT_EMPTY};
  RectSetEmpty(&ch->endBounds);

  SObject* placed = PlaceInsteadOf(display, obj, ch);
  if (!placed) {
    delete movie;
    SwfFree(ch);
    return nullptr;
  }
  return movie;
}

void SPlayer::ReplaceWithEmptySprite(ScriptThread* sprite) {
  SObject* obj = sprite->rootObject;
  if (!obj || !obj->parent) return;
  ScriptPlayer* owner = obj->parent->thread ? obj->parent->thread->player : &player;
  if (!owner) owner = &player;
  SCharacter* ch = static_cast<SCharacter*>(owner->charAlloc.Alloc());
  if (!ch) return;
  ch->tag = kEmptySpriteId;
  ch->type = spriteChar;
  ch->player = owner;
  RectSetEmpty(&ch->bounds);
  RectSetEmpty(&ch->endBounds);
  if (!PlaceInsteadOf(display, obj, ch)) owner->charAlloc.Free(ch);
}

// ---------------------------------------------------------------- URL requests

void SPlayer::GetUrl(const char* url, const char* target, const char* postData, int flags) {
  if (!url) return;
  const char* rest = nullptr;
  // The prefix matches in any letter case. The text after it goes to the host as the command, with
  // target as its arguments.
  if (NamePrefix(url, "FSCommand:", &rest)) {
    PlatformFsCommand(rest, target ? target : "");
    return;
  }
  int level = LevelNumber(target ? target : "");
  // Bit 0x40 means the target is a sprite path. A "_levelN" target loads into that level. Any
  // other target is a window request, "_self" by default.
  if ((flags & 0x40) || level >= 0)
    LoadUrl(url, level, postData, (flags & 0x40) ? target : nullptr, flags);
  else
    SendUrl(url, (target && *target) ? target : "_self", postData, nullptr);
}

void SPlayer::LoadUrl(const char* url, int level, const char* postData, const char* targetPath,
                      int flags) {
  if (flags & 0x40) {
    ScriptThread* t = ResolveTarget(player.rootObject, targetPath ? targetPath : "");
    if (!t) return;
    // Unless bit 0x80 (a variables load) is set, the target is emptied first: a level is unloaded,
    // and a sprite is replaced by an empty one.
    if (!(flags & 0x80)) {
      ScriptPlayer* asLevel = nullptr;
      for (ScriptPlayer* m = &player; m; m = m->nextLevel)
        if (m == t) asLevel = m;
      if (asLevel)
        UnloadLevel(asLevel->level);
      else
        ReplaceWithEmptySprite(t);
    }
  }
  // With no flag bit from 0x40 up, an empty URL only unloads the level and nothing is fetched.
  if (level >= 0 && flags < 64 && (!url || !*url)) {
    UnloadLevel(level);
    return;
  }
  // The request goes out with the fetch and comes back through BeginStream or FailStream, which
  // free it.
  LoadRequest* req = static_cast<LoadRequest*>(SwfAlloc(sizeof(LoadRequest)));
  if (!req) return;
  if (flags & 0x40) {
    req->level = -1;
    req->targetPath = SwfStrDup(targetPath ? targetPath : "");
    req->variables = flags & 0x80;
  } else {
    req->level = level;
    req->targetPath = nullptr;
    req->variables = (flags & 0x80) ? 1 : 0;
    if (!req->variables) UnloadLevel(level);
  }
  SendUrl(url, nullptr, postData, req);
}

void SPlayer::SendUrl(const char* url, const char* target, const char* postData,
                      LoadRequest* request) {
  if (loadNesting >= kMaxLoadNesting) {
    // A movie that keeps loading movies from inside their loading: stop here.
    FreeLoadRequest(request);
    return;
  }
  // The count covers only calls still inside the platform, so it bounds synchronous recursion, not
  // the total number of loads.
  ++loadNesting;
  if (!postData || !*postData) {
    PlatformGetUrl(url, target, request);
  } else {
    size_t n = std::strlen(postData);
    const char* head = "Content-type: application/x-www-form-urlencoded\nContent-length: ";
    // The size covers the header, up to 24 digits of length, two newlines, the body, a newline and
    // the terminator. For "a=1" the body is header + "3\n\na=1\n".
    size_t size = std::strlen(head) + 24 + 2 + n + 2;
    char* body = static_cast<char*>(SwfAlloc(size));
    if (body) {
      int len = std::snprintf(body, size, "%s%zu\n\n%s\n", head, n, postData);
      PlatformPostUrl(url, target, len + 1, body, request);
      SwfFree(body);
    } else {
      FreeLoadRequest(request);
    }
  }
  --loadNesting;
}

// ---------------------------------------------------------------- frames and painting

void SPlayer::EnsureTimer() {
  if (timerOn) return;
  if (PlatformStartTimer(static_cast<int>(player.frameDelay / 10), 400)) {
    timerOn = 1;
    nextFrameTime = EngineClock();
  }
}

void SPlayer::AdvanceFrame(int fromTimer) {
  if (!running || actionDepth) return;
  int now = EngineClock();
  if (fromTimer) {
    // Clock values wrap at 31 bits: compare by the wrapped distance to the due time.
    int32_t ahead = (nextFrameTime - now) & 0x7FFFFFFF;
    // The frame is skipped while the due time is still ahead by at most frameDelay. Example: delay
    // 83, due 1000, now 950 gives 50, so it waits; now 1010 gives 0x7FFFFFF6, so it steps.
    if (ahead != 0 && ahead <= static_cast<int32_t>(player.frameDelay)) return;
  }
  nextFrameTime = (now + static_cast<int>(player.frameDelay)) & 0x7FFFFFFF;
  for (ScriptThread* t = display.threads; t;) {
    // The walk resumes from display.stepCursor rather than a local, so code run by Step can change
    // where it goes on.
    display.stepCursor = t->next;
    t->Step();
    t = display.stepCursor;
  }
  display.stepCursor = nullptr;
  DoActions();
  if (mouseState != -1) MouseEvent(mousePt, mouseState != 0, 0);
  UpdateScreen();
}

void SPlayer::UpdateView(int then) {
  SRECT client{0, 0, 0, 0};
  PlatformClientRect(&client);
  display.faster = (player.numFrames >= 2 && !bestQuality) ? 1 : 0;
  // zoomRect is ignored in scale mode 3.
  SRECT view = (!RectIsEmpty(zoomRect) && scaleMode != 3) ? zoomRect : player.frame;
  display.SetCamera(view, client, highQuality, scaleMode);
  // With then 1 the screen is painted now, with 2 the dirty pixels are only invalidated for the
  // host, and any other value just sets the camera.
  if (then == 1) {
    UpdateScreen();
  } else if (then == 2) {
    SRECT area;
    display.DirtyAreaPixels(&area);
    RectUnion(area, display.screenDirtyRgn, &area);
    if (!RectIsEmpty(area)) {
      PlatformInvalidate(&area);
      RectSetEmpty(&display.screenDirtyRgn);
    }
  }
}

void SPlayer::UpdateScreen() {
  display.RefreshLayoutIfPending();
  SRECT area;
  display.DirtyAreaPixels(&area);
  RectUnion(area, display.screenDirtyRgn, &area);
  if (!RectIsEmpty(area)) PaintFrameBuffer();
  RectSetEmpty(&display.screenDirtyRgn);
}

void SPlayer::PaintFrameBuffer() {
  // The buffer is made lazily at the client size. A new buffer holds nothing, so the camera is set
  // again and everything is invalidated.
  if (!bits.bitmap || !bits.bitmap->bits) {
    SRECT client{0, 0, 0, 0};
    PlatformClientRect(&client);
    int w = client.xmax - client.xmin, h = client.ymax - client.ymin;
    if (w <= 0 || h <= 0) return;
    if (bits.Create(w, h, 32)) {
      UpdateView(0);
      display.InvalidateAll();
      PlatformInvalidate(&client);
    }
  }
  if (bits.bitmap && bits.bitmap->bits) {
    display.Paint();
    if (!RectIsEmpty(display.screenDirtyRgn)) {
      const SRECT& r = display.screenDirtyRgn;
      bits.Blit(r.xmin, r.ymin, r.xmax, r.ymax);
      return;
    }
  }
  bits.Clear();
}

void SPlayer::GetMenuState(MenuState* out) {
  // Every entry except 9, 11 and 13 needs a parsed, readable level-0 movie.
  int L = player.headerParsed && !player.streamError;
  int* f = out->flags;
  f[0] = f[1] = f[2] = L;
  f[3] = L && !RectIsEmpty(zoomRect);
  f[4] = L && player.numFrames > 1;
  f[5] = L && player.curFrame > 0;
  f[6] = L && !player.atEnd;
  f[7] = L && player.curFrame > 0;
  f[8] = L && player.numFrames > 1;
  f[9] = scaleMode == 3;
  f[10] = L && RectIsEmpty(zoomRect) && scaleMode != 3;
  f[11] = highQuality != 0;
  f[12] = L && player.loop;
  f[13] = player.playing != 0;
}

}  // namespace swf
