/*
 * Keeps the display tree, the queue of actions waiting to run, and the record of damaged screen
 * areas. Each object's children form a singly linked list that runs from bottomChild upward
 * through above, sorted by ascending depth. PlaceObject, MoveObject and RemoveObject edit this
 * list, giving sprites and loaded movies their own script threads, and a frame's placements are
 * reconciled with the previous frame between BeginRebuild and EndRebuild. Changes call Invalidate,
 * which keeps a few device-space rectangles that Paint merges, splits and renders after refreshing
 * layout. SetCamera maps the view onto the client area and repaints everything when that mapping
 * changes.
 */
#include "swf/DisplayList.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "swf/DrawingLinks.h"
#include "swf/FrameBuffer.h"
#include "swf/SCharacter.h"
#include "swf/SPlayer.h"
#include "swf/ScriptThread.h"

namespace swf {

void PlaceInfo::Clear() {
  flags = 0;
  MatrixIdentity(&mat);
  cxform.Clear();
  character = nullptr;
  depth = 0;
  ratio = 0;
  puppet = 0;
  clipDepth = 0;
  name = nullptr;
}

// ---------------------------------------------------------------- action queue

bool ActionList::Init() {
  // Any earlier arrays are released first. If either allocation fails, both are dropped, and Push
  // tries Init again later.
  Free();
  actions = static_cast<const uint8_t**>(SwfAlloc(kInitialSize * sizeof(*actions)));
  threads = static_cast<ScriptThread**>(SwfAlloc(kInitialSize * sizeof(*threads)));
  if (!actions || !threads) {
    Free();
    return false;
  }
  // This is a ring buffer. start and end are free-running counters, the queue holds end - start
  // entries, and slot i & mask stores entry i, which requires size to be a power of two.
  size = kInitialSize;
  mask = size - 1;
  start = end = 0;
  return true;
}

void ActionList::Free() {
  SwfFree(actions);
  SwfFree(threads);
  actions = nullptr;
  threads = nullptr;
  size = mask = start = end = 0;
}

void ActionList::Push(const uint8_t* list, ScriptThread* thread) {
  if (!actions && !Init()) return;
  // When the queue is full, the arrays double and each entry keeps its counter value. Example:
  // with size 4, start 6 and end 10, entries sit in slots 2, 3, 0, 1 and move to slots 6, 7, 0, 1
  // of the new 8. Past kMaxSize, or if allocation fails, the new entry is dropped and the old
  // queue is kept.
  if (end - start == size) {
    if (size * 2 > kMaxSize) return;
    uint32_t newSize = size * 2;
    auto* a = static_cast<const uint8_t**>(SwfAlloc(newSize * sizeof(const uint8_t*)));
    auto* t = static_cast<ScriptThread**>(SwfAlloc(newSize * sizeof(ScriptThread*)));
    if (!a || !t) {
      SwfFree(a);
      SwfFree(t);
      return;
    }
    for (uint32_t i = start; i != end; ++i) {
      a[i & (newSize - 1)] = actions[i & mask];
      t[i & (newSize - 1)] = threads[i & mask];
    }
    SwfFree(actions);
    SwfFree(threads);
    actions = a;
    threads = t;
    size = newSize;
    mask = newSize - 1;
  }
  actions[end & mask] = list;
  threads[end & mask] = thread;
  ++end;
}

// Matching entries are set to null rather than removed, so the other entries keep their positions.
void ActionList::RemoveThread(ScriptThread* thread) {
  if (!actions) return;
  for (uint32_t i = start; i != end; ++i) {
    if (threads[i & mask] == thread) {
      actions[i & mask] = nullptr;
      threads[i & mask] = nullptr;
    }
  }
}

// ---------------------------------------------------------------- display list

DisplayList::DisplayList(SPlayer* owner) : player(owner) {
  camera.Clear();
  // root is zeroed as a whole, then given its display, its visibility and empty rectangles.
  std::memset(static_cast<void*>(&root), 0, sizeof(root));
  root.display = this;
  root.visible = 1;
  root.xform.Clear();
  RectSetEmpty(&root.devBounds);
  RectSetEmpty(&root.dragConstraint);
  RectSetEmpty(&screenDirtyRgn);
  RectSetEmpty(&devDirtyRgn);
  RectSetEmpty(&tabFocusRect);
  for (SRECT& r : devDirtyRect) RectSetEmpty(&r);
  edgeAlloc.Init(sizeof(REdge), 600);
  objectAlloc.Init(sizeof(SObject), 32);
  colorAlloc.Init(sizeof(RColor), 64);
  // If Init fails here, the first Push retries it.
  actionList.Init();
  ComputeDevViewRect();
}

DisplayList::~DisplayList() {
  while (root.bottomChild) RemoveObjectAt(&root.bottomChild);
  // The root's children are freed first, which deletes the threads they are root of. Threads still
  // on the list are only detached, not deleted.
  for (ScriptThread* t = threads; t;) {
    ScriptThread* n = t->next;
    t->display = nullptr;
    t->next = nullptr;
    t = n;
  }
  threads = nullptr;
  // Call-stack entries from index 1 have their heap action lists freed and deleted; index 0 is
  // left alone.
  for (int i = 1; i < actionCallStackTop; ++i) {
    if (actionCallStack[i].actionList) {
      actionCallStack[i].actionList->Free();
      delete actionCallStack[i].actionList;
      actionCallStack[i].actionList = nullptr;
    }
  }
  actionList.Free();
}

void DisplayList::AddThread(ScriptThread* thread) {
  thread->next = threads;
  threads = thread;
}

// A thread's queued actions are nulled in the main queue and in every call-stack context's own
// list, and any context targeting the thread loses that target.
void DisplayList::CancelActions(ScriptThread* thread) {
  actionList.RemoveThread(thread);
  for (int i = 0; i < actionCallStackTop; ++i) {
    ActionContext& c = actionCallStack[i];
    if (c.actionList && c.actionList != &actionList) c.actionList->RemoveThread(thread);
    if (c.targetThread == thread) c.targetThread = nullptr;
  }
}

void DisplayList::RemoveThread(ScriptThread* thread) {
  CancelActions(thread);
  // If a walk over the threads is paused at this thread, it moves on to the next one, which stays
  // valid after the unlink.
  if (stepCursor == thread) stepCursor = thread->next;
  for (ScriptThread** link = &threads; *link; link = &(*link)->next) {
    if (*link == thread) {
      *link = thread->next;
      break;
    }
  }
  thread->next = nullptr;
}

// Sets layoutPending so that the next Paint refreshes layout.
void DisplayList::MarkDirty(SObject* obj) {
  layoutPending = 1;
  obj->dirty = 1;
}

// Marks every descendant of obj, but not obj itself.
void DisplayList::MarkAllDirty(SObject* obj) {
  for (SObject* c = obj->bottomChild; c; c = c->above) {
    MarkDirty(c);
    MarkAllDirty(c);
  }
}

// Counts the bytes from data to the end of the movie's buffer, or returns 0 when either is
// missing.
static int32_t BytesFrom(const ScriptPlayer* movie, const uint8_t* data) {
  if (!movie->buffer || !data) return 0;
  return static_cast<int32_t>((movie->buffer + movie->bufferSize) - data);
}

SObject* DisplayList::PlaceObject(SObject* parent, const PlaceInfo& info) {
  // A sprite or button that places itself would nest for ever while its first frame is placed,
  // and one that places itself twice would double at every level.
  if (objectAlloc.live >= kMaxObjects) return nullptr;
  // Counts parent and each of its ancestors; more than kMaxNesting refuses the placement.
  int nesting = 0;
  for (SObject* o = parent; o; o = o->parent)
    if (++nesting > kMaxNesting) return nullptr;
  // Stops at the first child at or above the new depth, so the new object goes below any object
  // already there. Example: with children at 1, 3 and 5, a new 3 lands between 1 and the old 3.
  SObject** link = &parent->bottomChild;
  while (*link && (*link)->depth < info.depth) link = &(*link)->above;

  SObject* obj = static_cast<SObject*>(objectAlloc.Alloc());
  if (!obj) return nullptr;
  obj->display = this;
  obj->parent = parent;
  obj->character = info.character;
  obj->xform.mat = info.mat;
  obj->xform.cxform = info.cxform;
  obj->depth = info.depth;
  obj->ratio = info.ratio;
  obj->puppet = info.puppet;
  obj->visible = 1;
  RectSetEmpty(&obj->devBounds);
  RectSetEmpty(&obj->dragConstraint);
  SCharacter* ch = info.character;
  // An explicit name is copied. An unnamed sprite gets instanceN, taken from a counter that only
  // grows.
  if (info.name) {
    obj->name = SwfStrDup(info.name);
  } else if (ch && ch->type == spriteChar) {
    char text[32];
    std::snprintf(text, sizeof text, "instance%d", instanceNameCount + 1);
    obj->name = SwfStrDup(text);
    ++instanceNameCount;
  }
  // An object runs on its parent's thread unless it is a sprite or loaded movie, which replaces
  // this with its own thread below.
  obj->thread = parent->thread;
  obj->clipDepth = (info.flags & splaceDefineClip) ? info.clipDepth : 0;
  // The object is linked and marked dirty before the type-specific setup, so a failure there can
  // unlink it through link, which still points at it.
  obj->above = *link;
  *link = obj;
  MarkDirty(obj);

  if (!ch) return obj;
  switch (ch->type) {
    case spriteChar: {
      // Each sprite instance gets its own thread, rooted at this object and added to the thread
      // list. If allocation fails, the just-linked object is freed again.
      ScriptThread* t = new (std::nothrow) ScriptThread;
      if (!t) {
        RemoveObjectAt(link);
        return nullptr;
      }
      t->player = ch->player;
      t->splayer = player;
      t->depth = obj->depth;
      t->rootObject = obj;
      t->display = this;
      obj->thread = t;
      AddThread(t);
      // The thread reads the bytes from ch->data to the buffer's end. Seek(0, 0) after Restart
      // places frame 0, which can reenter PlaceObject for nested sprites; that is why the count
      // and nesting checks come first.
      t->Attach(ch->data, 0, BytesFrom(ch->player, ch->data));
      t->startPos = 0;
      t->len = ch->spriteLength;
      t->numFrames = ch->spriteFrames;
      t->Restart();
      t->Seek(0, 0);
      break;
    }
    case loadedMovieChar: {
      ScriptPlayer* movie = ch->player;
      if (!movie) break;
      // A clone gets its own ScriptPlayer sharing the source buffer, and only once the source is
      // fully loaded; the character then points at the clone. Any failure in this case leaves the
      // object on its parent's thread.
      if (info.flags & splaceCloneMovie) {
        ScriptPlayer* source = movie;
        if (!source->buffer || source->scriptLen < source->fileLength) break;
        movie = new (std::nothrow) ScriptPlayer;
        if (!movie) break;
        if (!movie->ShareFrom(source)) {
          delete movie;
          break;
        }
        movie->splayer = player;
        ch->player = movie;  // the clone's own copy of the character
      } else if (movie->buffer) {
        // A loaded movie placed directly starts a share count of 1 if it has none.
        if (!movie->shareCount) {
          movie->shareCount = static_cast<int*>(SwfAlloc(sizeof(int)));
          if (movie->shareCount) *movie->shareCount = 1;
        }
        // One holder: the object; nothing else frees this buffer.
      }
      movie->depth = obj->depth;
      movie->rootObject = obj;
      movie->display = this;
      movie->splayer = player;
      obj->thread = movie;
      AddThread(movie);
      movie->Restart();
      movie->Seek(0, 0);
      break;
    }
    case buttonChar:
      // A button that matches the tracked one by depth, parent, character and ratio becomes the
      // tracked button and takes over its state. Any other button starts Up.
      if (button && buttonDepth == obj->depth && buttonParent == parent && buttonCharacter == ch &&
          buttonRatio == obj->ratio) {
        button = obj;
        SetButtonState(obj, buttonState);
      } else {
        SetButtonState(obj, 1);
      }
      break;
    default:
      break;
  }
  return obj;
}

SObject* DisplayList::MoveObject(SObject* parent, const PlaceInfo& info) {
  SObject* obj = parent->bottomChild;
  while (obj && obj->depth != info.depth) obj = obj->above;
  // Only the lowest object at that depth is moved. A puppet ignores frame moves, and null is
  // returned for it.
  if (!obj || obj->puppet) return nullptr;
  MarkDirty(obj);
  // A sprite or button keeps its character unless the new one is of the same kind. FreeObject
  // decides how to delete a sprite's thread by character type, and a button's children were placed
  // from its own records. Characters of other kinds swap freely.
  if ((info.flags & splaceCharacter) && info.character && obj->character) {
    uint8_t oldKind = obj->character->type, newKind = info.character->type;
    auto special = [](uint8_t k) { return k == buttonChar || k == spriteChar; };
    if (oldKind == newKind || (!special(oldKind) && !special(newKind)))
      obj->character = info.character;
  }
  if (info.flags & splaceMatrix) obj->xform.mat = info.mat;
  if (info.flags & splaceColorTransform) obj->xform.cxform = info.cxform;
  if (info.flags & splaceRatio) obj->ratio = info.ratio;
  return obj;
}

void DisplayList::RemoveObject(SObject* parent, uint16_t depth) {
  for (SObject** link = &parent->bottomChild; *link; link = &(*link)->above) {
    if ((*link)->depth == depth) {
      RemoveObjectAt(link);
      return;
    }
  }
}

void DisplayList::RemoveObjectAt(SObject** link) {
  SObject* obj = *link;
  if (!obj) return;
  *link = obj->above;
  obj->above = nullptr;
  FreeObject(obj);
}

void DisplayList::FreeObject(SObject* obj) {
  if (obj->drawn) Invalidate(obj->devBounds);
  while (obj->bottomChild) RemoveObjectAt(&obj->bottomChild);
  FreeDrawingCaches(obj);
  // Dragging and button tracking must not keep a pointer to the freed object, so both are cleared;
  // a freed tracked button also takes the tab focus rectangle with it.
  if (player && player->dragObject == obj) {
    player->dragObject = nullptr;
    player->dragging = 0;
  }
  if (button == obj) {
    button = nullptr;
    buttonState = 0;
    if (!RectIsEmpty(tabFocusRect)) Invalidate(tabFocusRect);
    RectSetEmpty(&tabFocusRect);
  }
  SCharacter* ch = obj->character;
  ScriptThread* t = obj->thread;
  // Only the object a thread is rooted at deletes that thread, since descendants share it through
  // obj->thread. Sprites own a ScriptThread and loaded movies a ScriptPlayer, and the character's
  // link to a deleted movie is cleared.
  if (t && t->rootObject == obj) {
    t->rootObject = nullptr;
    if (ch && ch->type == spriteChar) {
      delete t;
    } else if (ch && ch->type == loadedMovieChar) {
      if (ch->player == t) ch->player = nullptr;
      delete static_cast<ScriptPlayer*>(t);
    }
  }
  // Characters with these tags belong to a single object. kEmptySpriteId ones return to their
  // movie's charAlloc, and kLoadedMovieId ones return to the heap.
  if (ch && ch->tag == kEmptySpriteId && ch->player) {
    ch->player->charAlloc.Free(ch);
  } else if (ch && ch->tag == kLoadedMovieId) {
    SwfFree(ch);
  }
  SwfFree(obj->name);
  SwfFree(obj->dropTarget);
  objectAlloc.Free(obj);
}

// Moves the current children into rebuildList so the frame's placements build a fresh list under
// parent; EndRebuild then merges the two. Only one rebuild can be open at a time.
void DisplayList::BeginRebuild(SObject* parent) {
  rebuildList = parent->bottomChild;
  rebuildParent = parent;
  parent->bottomChild = nullptr;
}

static bool SameTransform(const SObject* a, const SObject* b) {
  const MATRIX& m = a->xform.mat;
  const MATRIX& n = b->xform.mat;
  return m.a == n.a && m.b == n.b && m.c == n.c && m.d == n.d && m.tx == n.tx && m.ty == n.ty &&
         a->xform.cxform.Equals(b->xform.cxform);
}

static bool IsSpriteLike(const SObject* o) {
  return o->character &&
         (o->character->type == spriteChar || o->character->type == loadedMovieChar);
}

// Merges the old and fresh children, both sorted by ascending depth, into one sorted list,
// deciding at each shared depth whether the old object survives.
void DisplayList::EndRebuild() {
  SObject* parent = rebuildParent;
  SObject* old = rebuildList;
  rebuildList = nullptr;
  rebuildParent = nullptr;
  if (!parent) return;
  SObject* fresh = parent->bottomChild;
  SObject* head = nullptr;
  SObject** tail = &head;
  auto append = [&](SObject* o) {
    o->above = nullptr;
    *tail = o;
    tail = &o->above;
  };
  auto drop = [&](SObject* o) {
    o->above = nullptr;
    FreeObject(o);
  };
  while (old) {
    SObject* o = old;
    old = old->above;
    // Fresh objects at depths the old list lacks are taken in order.
    while (fresh && fresh->depth < o->depth) {
      SObject* n = fresh;
      fresh = fresh->above;
      append(n);
    }
    if (fresh && fresh->depth == o->depth) {
      SObject* n = fresh;
      bool keepOld = false;
      // When character, ratio and clip depth are all the same, a non-sprite is kept only if its
      // matrix and colour transform are unchanged. A sprite is always kept, so its thread and
      // children carry on, and it takes the fresh transform unless it is a puppet.
      if (o->character == n->character && o->ratio == n->ratio && o->clipDepth == n->clipDepth) {
        bool isSprite = o->character && o->character->type == spriteChar;
        if (!SameTransform(o, n) && !isSprite) {
          keepOld = false;
        } else {
          keepOld = true;
          if (isSprite && !o->puppet) {
            o->xform = n->xform;
            MarkDirty(o);
          }
        }
      } else if (o->ratio != n->ratio) {
        keepOld = false;
      } else if (IsSpriteLike(o) && IsSpriteLike(n)) {
        keepOld = true;
        if (!o->puppet) {
          o->xform = n->xform;
          MarkDirty(o);
        }
      }
      // The fresh twin is freed after tracking is pointed back at the old object, so a tracked
      // button survives the frame.
      if (keepOld) {
        fresh = fresh->above;
        if (button == n) button = o;
        drop(n);
        append(o);
      } else {
        // When the old object is replaced, fresh is not advanced, so the fresh object is appended
        // at the next old depth or after the loop.
        drop(o);
      }
    } else if (o->depth < 16384) {
      drop(o);
    } else {
      append(o);
    }
  }
  while (fresh) {
    SObject* n = fresh;
    fresh = fresh->above;
    append(n);
  }
  parent->bottomChild = head;
}

// ---------------------------------------------------------------- camera and dirty areas

void DisplayList::ComputeDevViewRect() {
  // Device units are pixels, times 4 when antialiasing. Without a bitmap, the view is taken as
  // 2000 by 2000 pixels.
  NativeBitmap* bm = bits ? bits->bitmap : nullptr;
  int scale = antialias ? 4 : 1;
  if (bm && bm->bits)
    devViewRect = SRECT{0, bm->width * scale, 0, bm->height * scale};
  else
    devViewRect = SRECT{0, 2000 * scale, 0, 2000 * scale};
}

void DisplayList::SetCamera(const SRECT& view, const SRECT& clientIn, int highQuality, int mode) {
  SRECT client = clientIn;
  if (highQuality) {
    client.xmin *= 4;
    client.xmax *= 4;
    client.ymin *= 4;
    client.ymax *= 4;
  }
  // The scale is client size over view size in 16.16, rounded, with both sizes floored at 16.
  // Example: a client 400 wide over a view 8000 wide gives (26214400 + 4000) / 8000 = 3277.
  int64_t cw = client.xmax - client.xmin, chh = client.ymax - client.ymin;
  int64_t vw = view.xmax - view.xmin, vh = view.ymax - view.ymin;
  int64_t dw = vw < 16 ? 16 : vw, dh = vh < 16 ? 16 : vh;
  int32_t sx = static_cast<int32_t>(((cw <= 16 ? 16 : cw) * 65536 + dw / 2) / dw);
  int32_t sy = static_cast<int32_t>(((chh <= 16 ? 16 : chh) * 65536 + dh / 2) / dh);
  // The low four bits of mode choose the scale: 0 uses the smaller axis scale so the whole view
  // fits, 1 uses the larger so it fills, 2 scales each axis separately, and 3 uses a fixed scale.
  switch (mode & 0x0F) {
    case 0:
      sx = sy = sx < sy ? sx : sy;
      break;
    case 1:
      sx = sy = sx > sy ? sx : sy;
      break;
    case 2: {
      MATRIX m;
      MatrixMap(view, client, &m);
      sx = m.a;
      sy = m.d;
      break;
    }
    case 3:
      sx = sy = highQuality ? 13107 : 3276;
      break;
    default:
      break;
  }
  int32_t cx, vx, cy, vy;
  // Bits 0x10 and 0x20 anchor the left or right edges, and 0x40 and 0x80 anchor the top or bottom;
  // otherwise the centres are matched.
  if (mode & 0x10) {
    cx = client.xmin;
    vx = view.xmin;
  } else if (mode & 0x20) {
    cx = client.xmax;
    vx = view.xmax;
  } else {
    cx = (client.xmin + client.xmax) >> 1;
    vx = (view.xmin + view.xmax) >> 1;
  }
  if (mode & 0x40) {
    cy = client.ymin;
    vy = view.ymin;
  } else if (mode & 0x80) {
    cy = client.ymax;
    vy = view.ymax;
  } else {
    cy = (client.ymin + client.ymax) >> 1;
    vy = (view.ymin + view.ymax) >> 1;
  }
  // The translation puts the view's anchor on the client's anchor. Example: centred, client
  // 0..1600, view 0..8000 and sx 13107 give (13107*4000 + 0x8000) >> 16 = 800, so tx = 800 - 800 =
  // 0.
  MATRIX m{sx, 0, 0, sy, 0, 0};
  // Rounded: a floored offset moves the whole stage a unit, leaving the top row and the left
  // column of a full-stage shape three quarters covered.
  m.tx = static_cast<int32_t>(cx - ((static_cast<int64_t>(sx) * vx + 0x8000) >> 16));
  m.ty = static_cast<int32_t>(cy - ((static_cast<int64_t>(sy) * vy + 0x8000) >> 16));
  bool smooth = highQuality && !faster;
  const MATRIX& c = camera.mat;
  // Nothing is repainted unless the matrix, the antialias mode or bitmap smoothing has changed.
  bool same = c.a == m.a && c.b == m.b && c.c == m.c && c.d == m.d && c.tx == m.tx &&
              c.ty == m.ty && (antialias != 0) == (highQuality != 0) &&
              raster.smoothBitmaps == smooth;
  if (same) return;
  camera.mat = m;
  antialias = highQuality ? 1 : 0;
  raster.smoothBitmaps = smooth;
  raster.antialias = antialias != 0;
  InvalidateAll();
}

void DisplayList::InvalidateAll() {
  ComputeDevViewRect();
  Invalidate(devViewRect);
  MarkAllDirty(&root);
}

static int32_t Area(const SRECT& r) {
  if (RectIsEmpty(r)) return 0;
  return (r.xmax - r.xmin) * (r.ymax - r.ymin);
}

void DisplayList::Invalidate(const SRECT& rIn) {
  if (RectIsEmpty(rIn)) return;
  SRECT r = rIn;
  // The area grows by two pixels each way (8 device units is 2 pixels when antialiasing), then is
  // clipped to the view.
  int grow = antialias ? 8 : 2;
  r.xmin -= grow;
  r.xmax += grow;
  r.ymin -= grow;
  r.ymax += grow;
  if (!RectTestOverlap(r, devViewRect)) return;
  SRECT clipped;
  RectIntersect(r, devViewRect, &clipped);
  if (RectIsEmpty(clipped)) return;
  // force is set once three rectangles are held, so the merge after adding brings the count back
  // to three. Below three, a merge happens only if it saves area. Example: with two held, a third
  // that touches neither stays separate.
  bool force = nDirty >= 3;
  if (nDirty >= 4) {
    MergeDirty(true);
    force = true;
  }
  devDirtyRect[nDirty] = clipped;
  devDirtyArea[nDirty] = Area(clipped);
  ++nDirty;
  // devDirtyRgn is the bounding box of every area since the last Paint, whatever merging does to
  // the list.
  RectUnion(devDirtyRgn, clipped, &devDirtyRgn);
  MergeDirty(force);
}

void DisplayList::MergeDirty(bool force) {
  if (nDirty < 2) return;
  int bi = -1, bj = -1;
  int64_t best = 0;
  for (int i = 0; i < nDirty; ++i) {
    for (int j = i + 1; j < nDirty; ++j) {
      SRECT u;
      RectUnion(devDirtyRect[i], devDirtyRect[j], &u);
      // added is the union's area minus both areas, and it goes negative when the overlap
      // outweighs the corners the union adds. Example: 0..10 by 0..10 and 5..15 by 0..10 give 150
      // - 100 - 100 = -50.
      int64_t added = static_cast<int64_t>(Area(u)) - devDirtyArea[i] - devDirtyArea[j];
      // A forced merge takes the cheapest pair even if it grows the area; an unforced one takes
      // only a pair with negative cost.
      if (force ? (bi < 0 || added < best) : (added < 0 && (bi < 0 || added < best))) {
        bi = i;
        bj = j;
        best = added;
      }
    }
  }
  if (bi < 0) return;
  RectUnion(devDirtyRect[bi], devDirtyRect[bj], &devDirtyRect[bi]);
  devDirtyArea[bi] = Area(devDirtyRect[bi]);
  // Removing bj shifts the later entries down, keeping the array packed below nDirty.
  for (int k = bj; k + 1 < nDirty; ++k) {
    devDirtyRect[k] = devDirtyRect[k + 1];
    devDirtyArea[k] = devDirtyArea[k + 1];
  }
  --nDirty;
}

void DisplayList::MergeWhenCheaper() {
  if (nDirty < 2) return;
  // Every pass walks and sets up every object again, which costs about as much as painting a
  // quarter of the stage; one pass over the union is cheaper unless the rectangles leave more
  // than that much untouched for each pass saved.
  SRECT u = devDirtyRect[0];
  int64_t separate = devDirtyArea[0];
  for (int i = 1; i < nDirty; ++i) {
    RectUnion(u, devDirtyRect[i], &u);
    separate += devDirtyArea[i];
  }
  int64_t passCost = static_cast<int64_t>(Area(devViewRect)) / 4;
  // Example: a view of area 480000 gives a pass cost of 120000. Two rectangles of 10000 each whose
  // union covers 200000 stay separate, since 200000 exceeds 20000 + 120000.
  if (Area(u) > separate + passCost * (nDirty - 1)) return;
  devDirtyRect[0] = u;
  devDirtyArea[0] = Area(u);
  nDirty = 1;
}

void DisplayList::SplitOverlaps() {
  for (int i = 0; i < nDirty; ++i) {
    for (int j = i + 1; j < nDirty; ++j) {
      SRECT& a = devDirtyRect[i];
      SRECT& b = devDirtyRect[j];
      bool overlap = a.xmin < b.xmax && b.xmin < a.xmax && a.ymin < b.ymax && b.ymin < a.ymax;
      if (!overlap) continue;
      // An overlapping pair is cut into three bands: one at lower y taken from the rectangle
      // starting first, a middle band spanning both x ranges where both rectangles have rows, and
      // one at higher y from the rectangle ending last. The middle band joins whichever neighbour
      // adds less empty area, leaving two rectangles that no longer overlap.
      const SRECT& t = a.ymin <= b.ymin ? a : b;  // smaller ymin
      const SRECT& u = a.ymax >= b.ymax ? a : b;  // larger ymax
      int32_t y0 = a.ymin < b.ymin ? a.ymin : b.ymin, y1 = a.ymin < b.ymin ? b.ymin : a.ymin;
      int32_t y2 = a.ymax < b.ymax ? a.ymax : b.ymax, y3 = a.ymax < b.ymax ? b.ymax : a.ymax;
      SRECT r1{t.xmin, t.xmax, y0, y1};
      SRECT r3{u.xmin, u.xmax, y2, y3};
      SRECT r2{a.xmin < b.xmin ? a.xmin : b.xmin, a.xmax > b.xmax ? a.xmax : b.xmax, y1, y2};
      SRECT j1, j3;
      RectUnion(r1, r2, &j1);
      RectUnion(r2, r3, &j3);
      int64_t e1 = static_cast<int64_t>(Area(j1)) - Area(r1) - Area(r2);
      int64_t e3 = static_cast<int64_t>(Area(j3)) - Area(r2) - Area(r3);
      SRECT p, q;
      if (e1 < e3) {
        p = j1;
        q = r3;
      } else {
        p = r1;
        q = j3;
      }
      a = p;
      b = q;
      devDirtyArea[i] = Area(a);
      devDirtyArea[j] = Area(b);
    }
  }
}

void DisplayList::SetBackground(uint32_t color, int priority) {
  // A background set at some priority is replaced only by a strictly higher one, and a change of
  // colour repaints the whole view.
  if (priority <= backgroundPriority) return;
  if (color != backgroundColor) {
    ComputeDevViewRect();
    Invalidate(devViewRect);
  }
  backgroundColor = color;
  backgroundPriority = priority;
}

void DisplayList::ResetBackground() {
  // Backgrounds set at a priority above 1 survive a reset.
  if (backgroundPriority > 1) return;
  backgroundColor = 0;
  backgroundPriority = 0;
  ComputeDevViewRect();
  Invalidate(devViewRect);
}

void DisplayList::DirtyAreaPixels(SRECT* out) const {
  if (RectIsEmpty(devDirtyRgn)) {
    RectSetEmpty(out);
    return;
  }
  *out = devDirtyRgn;
  // Device units are divided by 4 when antialiasing, truncating.
  if (antialias) {
    out->xmin /= 4;
    out->xmax /= 4;
    out->ymin /= 4;
    out->ymax /= 4;
  }
}

void DisplayList::RefreshLayoutIfPending() {
  if (!layoutPending) return;
  layoutPending = 0;
  // Each child of the root is refreshed against the camera matrix.
  for (SObject* c = root.bottomChild; c; c = c->above) RefreshLayout(c, &camera.mat, false);
}

void DisplayList::Paint() {
  RefreshLayoutIfPending();
  NativeBitmap* bm = bits ? bits->bitmap : nullptr;
  if (nDirty > 0 && bm) {
    int before;
    // Unforced merges repeat until no pair's union saves area; then overlaps are split and, if
    // cheaper, everything becomes one rectangle.
    do {
      before = nDirty;
      MergeDirty(false);
    } while (nDirty < before);
    SplitOverlaps();
    MergeWhenCheaper();
    for (int i = 0; i < nDirty; ++i) {
      SRECT px = devDirtyRect[i];
      if (antialias) {
        px.xmin /= 4;
        px.xmax /= 4;
        px.ymin /= 4;
        px.ymax /= 4;
      }
      // screenDirtyRgn gathers the painted areas in pixels while rendering takes device units; it
      // is not reset here.
      RectUnion(screenDirtyRgn, px, &screenDirtyRgn);
      RenderRect(devDirtyRect[i]);
    }
  }
  // Pending areas are discarded even when there is no bitmap to paint into.
  RectSetEmpty(&devDirtyRgn);
  nDirty = 0;
}

void DisplayList::RenderRect(const SRECT& area) {
  NativeBitmap* bm = bits ? bits->bitmap : nullptr;
  if (!bm || !bm->bits) return;
  RenderDisplayRect(this, area);
}

}  // namespace swf
