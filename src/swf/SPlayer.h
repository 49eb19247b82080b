#pragma once

#include <cstddef>

#include <cstdint>

#include "swf/DisplayList.h"
#include "swf/FrameBuffer.h"
#include "swf/ScriptThread.h"

// The object through which a host plays one SWF animation. The operations that touch the outside
// world are pure virtual; a platform class fills them.
namespace swf {

// One transfer, owned by the platform; the player fills and reads it.
struct StreamData {
  char* url = nullptr;
  ScriptPlayer* movie = nullptr;  // null once detached
  int reportSize = 0;
};

// What a request loads into; allocated by the player, freed when its stream begins.
struct LoadRequest {
  int level;         // -1 when loading into a target path
  char* targetPath;  // owned; null for a level
  int variables;     // non-zero: a variables file
};

struct MenuState {
  int flags[14];
};

class SPlayer {
 public:
  SPlayer();
  virtual ~SPlayer();
  SPlayer(const SPlayer&) = delete;
  SPlayer& operator=(const SPlayer&) = delete;

  // Platform slots.
  virtual int PlatformStartTimer(int interval, int limit) = 0;
  virtual void PlatformStopTimer() = 0;
  virtual void PlatformInvalidate(const SRECT* area) = 0;
  virtual void PlatformClientRect(SRECT* out) = 0;
  virtual void PlatformMovieSize(int width, int height) = 0;
  virtual void PlatformPostUrl(const char* url, const char* target, int length, const char* body,
                               LoadRequest* notify) = 0;
  virtual void PlatformGetUrl(const char* url, const char* target, LoadRequest* notify) = 0;
  virtual void PlatformCloseStream(StreamData* stream) = 0;
  virtual void PlatformFsCommand(const char* command, const char* arguments) = 0;
  virtual void PlatformMenuState(const MenuState* state) = 0;
  virtual int PlatformUpdateCursor() = 0;

  // Host operations.
  void OpenMovie(const char* path);
  void BeginStream(StreamData* stream, const char* url, LoadRequest* notify);
  int FeedStream(StreamData* stream, const char* data, int length);
  void EndStream(StreamData* stream);
  void AdvanceFrame(int fromTimer);

  // Engine operations.
  void Reset();
  void ClearLevels();
  ScriptPlayer* GetLevel(int level, int keep);
  void UnloadLevel(int level);
  void UpdateView(int then);
  void UpdateScreen();
  void PaintFrameBuffer();
  void EnsureTimer();
  void OnLevelReady(ScriptPlayer* movie);
  void GetUrl(const char* url, const char* target, const char* postData, int flags);
  void LoadUrl(const char* url, int level, const char* postData, const char* targetPath, int flags);
  void SendUrl(const char* url, const char* target, const char* postData, LoadRequest* request);
  void GetMenuState(MenuState* out);
  ScriptPlayer* NewVariablesLoad(int level, const char* targetPath);
  ScriptPlayer* LoadIntoTarget(ScriptThread* sprite);
  // Replaces a sprite in place by an empty one that keeps its placement and name.
  void ReplaceWithEmptySprite(ScriptThread* sprite);
  // Places a level's root object when it has none yet.
  void EnsureLevelRoot(ScriptPlayer* movie);

  // Actions.
  void DoActions();
  ScriptThread* ResolveTarget(SObject* from, const char* path);
  char* TargetPath(SObject* obj);
  char* GetVariable(ScriptThread* context, const char* name);
  void SetVariable(ScriptThread* context, const char* name, const char* value);
  char* GetProperty(ScriptThread* thread, int index);
  void SetProperty(ScriptThread* thread, int index, const char* value);
  // Pointer input (buttons); implemented with the button code.
  int MouseEvent(SPOINT pt, int down, int update);

  // Stack of text values.
  void PushText(const char* text);  // copies
  void PushOwned(char* text);       // takes ownership (null pushes "")
  void PushNumber(double v);
  char* PopText();  // owned; "" (owned) when empty
  double PopNumber();
  int StackDepth() const { return stackTop; }

  // Fields.
  ScriptPlayer player;  // level 0
  DisplayList display;
  CBitBuffer bits;
  int highQuality = 1;
  int bestQuality = 0;
  int soundBufferTime = 5;
  int loadingLevel0 = 1;
  char* level0Url = nullptr;
  int scaleMode = 1;
  SRECT zoomRect;
  int destroying = 0;
  char** stack = nullptr;
  int stackTop = 0;
  int stackCapacity = 0;
  int actionsAborted = 0;
  // Bounds of one run of the interpreter: no text value longer than kMaxTextLength, no more than
  // kMaxTextBytesPerRun bytes of text made, and no more than kMaxRunMemory bytes more held at any
  // point than when the run began. A movie that goes beyond any of them stops as a broken file
  // does (StopAsBroken): texts doubled in a loop copied gigabytes and froze the host.
  static constexpr size_t kMaxTextLength = size_t{1} << 20;
  static constexpr size_t kMaxTextBytesPerRun = size_t{64} << 20;
  static constexpr size_t kMaxRunMemory = size_t{64} << 20;
  size_t textBytesLeft = kMaxTextBytesPerRun;
  int overLimit = 0;
  // Ends the level-0 movie as an unreadable file ends it: no more actions, frames or data.
  void StopAsBroken();
  SObject* dragObject = nullptr;
  int dragging = 0;
  SPOINT dragStart{0, 0};
  int actionDepth = 0;
  int nextFrameTime = 0;
  int running = 0;
  int timerOn = 0;
  int mouseState = -1;
  SPOINT mousePt{0, 0};
  int startTime = 0;

  // Loads into a level are refused beyond this many nested loads of one player (a movie that
  // loads itself would otherwise recurse for ever through a synchronous platform).
  static constexpr int kMaxLoadNesting = 8;
  int loadNesting = 0;
  // The path OpenMovie is loading, while it does (lets a platform tell the movie itself from
  // the files the movie asks for).
  const char* openingPath = nullptr;

  // A platform that cannot fetch a URL (or drops the request) hands the request back here: it
  // is freed, and a level-0 movie that will never arrive ends its timeline.
  void FailStream(LoadRequest* notify);
  static void FreeLoadRequest(LoadRequest* request);

 private:
  void SetVersion(ScriptPlayer* movie);
  void ClearLevel(ScriptPlayer* movie);
  void CompleteVariablesLoad(ScriptPlayer* movie);
  friend class ActionRunner;
};

// Engine clock: milliseconds, low 31 bits of a monotonic clock.
int EngineClock();
// Tests may drive the clock by hand: while set, EngineClock returns *manual (masked to 31 bits).
void SetEngineClockSource(const int64_t* manual);
int EngineRandom(int n);
// The random generator's state word (tests).
uint32_t& EngineRandomState();

// Value conversions of the interpreter.
char* NumberToText(double x);  // owned
bool TextToNumber(const char* text, double* out);
int LevelNumber(const char* text);                 // "_level"N / "_flash"N, else -1
char* UrlEncode(const char* text);                 // owned
char* UrlDecode(const char* text, size_t length);  // owned
void ReadVariables(SPlayer* player, ScriptThread* thread, const char* text);
char* EncodeVariables(ScriptThread* thread);  // owned; null when there are none

}  // namespace swf
