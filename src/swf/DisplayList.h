#pragma once

#include <cstdint>

#include "swf/Geometry.h"
#include "swf/Raster.h"
#include "swf/SwfAlloc.h"
#include "swf/Transform.h"

// What is on the stage: the tree of placed objects, the action queue, the camera, the
// background and the dirty rectangles.
namespace swf {

class CBitBuffer;
class DisplayList;
class ScriptThread;
class SPlayer;
struct SCharacter;

struct SObject {
  DisplayList* display;
  SObject* parent;
  SObject* above;        // next sibling (higher or equal depth)
  SObject* bottomChild;  // first child (the lowest)
  SCharacter* character;
  uint16_t depth;
  uint16_t ratio;
  char* name;
  ScriptThread* thread;  // sprites: their own timeline; others: the one they live in
  STransform xform;
  SRECT devBounds;
  uint8_t puppet;  // script controlled
  uint8_t state;   // button state
  uint8_t drawn;
  uint8_t dirty;  // needs its drawing and bounds refreshed
  uint8_t visible;
  uint16_t clipDepth;
  uint8_t dragCenter;  // lock centre
  SRECT dragConstraint;
  char* dropTarget;
  REdge* edges;
  RColor* colors;
};

// What placement tags and the interpreter pass to place or move an object.
enum PlaceFlags : uint32_t {
  splaceCharacter = 0x02,
  splaceMatrix = 0x04,
  splaceColorTransform = 0x08,
  splaceRatio = 0x10,
  splaceName = 0x20,
  splaceDefineClip = 0x40,
  splaceCloneMovie = 0x80,
};

struct PlaceInfo {
  uint32_t flags;
  MATRIX mat;
  ColorTransform cxform;
  SCharacter* character;
  uint16_t depth;
  uint16_t ratio;
  uint8_t puppet;
  uint16_t clipDepth;
  const char* name;

  void Clear();  // identity matrix and colour transform, nothing given
};

// The queue of action lists waiting to run, each with the timeline that queued it.
struct ActionList {
  static constexpr uint32_t kInitialSize = 32;
  static constexpr uint32_t kMaxSize = 4096;

  uint32_t size = 0;
  uint32_t mask = 0;
  const uint8_t** actions = nullptr;
  ScriptThread** threads = nullptr;
  uint32_t start = 0;
  uint32_t end = 0;

  bool Init();  // 32 slots; false when they cannot be allocated
  void Free();
  void Push(const uint8_t* list, ScriptThread* thread);
  void RemoveThread(ScriptThread* thread);
};

struct ActionContext {
  ActionList* actionList;
  ScriptThread* targetThread;
  int useTarget;
};

class DisplayList {
 public:
  explicit DisplayList(SPlayer* player);
  ~DisplayList();
  DisplayList(const DisplayList&) = delete;
  DisplayList& operator=(const DisplayList&) = delete;

  SPlayer* player;
  STransform camera;
  SObject root;
  uint32_t backgroundColor = 0;  // packed form, 0 = none
  int backgroundPriority = 0;
  CBitBuffer* bits = nullptr;
  int antialias = 0;  // coordinates are quarter pixels
  int faster = 0;     // smoothing off
  int layoutPending = 0;
  SRECT devViewRect;
  SRECT screenDirtyRgn;  // painted area, pixels
  SRECT devDirtyRgn;     // union of the dirty rectangles
  int nDirty = 0;
  int devDirtyArea[4] = {};
  SRECT devDirtyRect[4];
  CRaster raster;
  SObject* rebuildList = nullptr;
  SObject* rebuildParent = nullptr;
  ScriptThread* threads = nullptr;
  ScriptThread* stepCursor = nullptr;  // the next thread a tick steps (kept valid on removal)

  // Button tracking (pointer input).
  SObject* button = nullptr;
  int buttonState = 0;
  SRECT tabFocusRect;
  int useFocusRect = 1;
  SObject* buttonParent = nullptr;
  SCharacter* buttonCharacter = nullptr;
  int buttonDepth = 0;
  int buttonRatio = 0;

  int instanceNameCount = 0;
  ChunkAlloc edgeAlloc;
  ChunkAlloc objectAlloc;
  ChunkAlloc colorAlloc;
  ActionList actionList;
  static constexpr int kMaxCallFrames = 256;
  ActionContext actionCallStack[kMaxCallFrames] = {};
  int actionCallStackTop = 0;

  // Threads.
  void AddThread(ScriptThread* thread);
  void RemoveThread(ScriptThread* thread);
  // Cancels the thread's queued action lists and call-frame targets (its bytes are going).
  void CancelActions(ScriptThread* thread);

  // Objects. Nothing is placed deeper than kMaxNesting levels below the stage, nor beyond
  // kMaxObjects objects on the stage.
  static constexpr int kMaxNesting = 64;
  static constexpr int kMaxObjects = 16384;
  SObject* PlaceObject(SObject* parent, const PlaceInfo& info);
  SObject* MoveObject(SObject* parent, const PlaceInfo& info);
  void RemoveObject(SObject* parent, uint16_t depth);
  // Unlinks *link's object, frees it and its children; *link then holds the next sibling.
  void RemoveObjectAt(SObject** link);
  void FreeObject(SObject* obj);  // tears down one unlinked object and its children
  void BeginRebuild(SObject* parent);
  void EndRebuild();
  void MarkDirty(SObject* obj);  // the object needs redrawing

  // Camera and painting.
  void SetCamera(const SRECT& view, const SRECT& client, int highQuality, int mode);
  void Invalidate(const SRECT& r);
  void InvalidateAll();
  void SetBackground(uint32_t color, int priority);
  void ResetBackground();
  void Paint();
  // The dirty area in pixels, or empty.
  void DirtyAreaPixels(SRECT* out) const;
  void RefreshLayoutIfPending();

  // Helpers for the dirty rectangles (exposed for tests).
  void MergeDirty(bool force);
  // One rectangle over all when painting them one by one would cost more.
  void MergeWhenCheaper();
  void SplitOverlaps();

 private:
  void ComputeDevViewRect();
  void MarkAllDirty(SObject* obj);
  void RenderRect(const SRECT& area);
};

}  // namespace swf
