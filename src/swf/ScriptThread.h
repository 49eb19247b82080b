#pragma once

#include <cstdint>

#include "swf/SCharacter.h"
#include "swf/SParser.h"
#include "swf/SwfAlloc.h"

// Timelines (a level's movie or a placed sprite) and the movie object that holds a file's bytes.
namespace swf {

class DisplayList;
class SPlayer;
class ScriptPlayer;
struct SObject;
struct StreamData;
struct JPEGPlayState;

struct ScriptVariable {
  char* name;
  char* value;
  ScriptVariable* next;
};

// Results of ScriptThread::Seek and ParseTag.
enum SeekResult {
  seekDone = 0,
  seekNeedData = 1,
  seekEndOfTags = 2,
  seekNoRoot = -2,
};

class ScriptThread : public SParser {
 public:
  ScriptThread() = default;
  virtual ~ScriptThread();
  ScriptThread(const ScriptThread&) = delete;
  ScriptThread& operator=(const ScriptThread&) = delete;

  ScriptPlayer* player = nullptr;  // whose dictionary the tags use
  ScriptThread* next = nullptr;    // the display list's thread list
  SPlayer* splayer = nullptr;
  int32_t startPos = 0;  // first tag
  int32_t len = 0;       // data end
  int atEnd = 0;
  int curFrame = -1;
  int skipActions = 0;
  int playing = 1;
  int loop = 0;
  int numFrames = 0;
  int result = 0;  // 0, or the movie's stream error
  uint16_t depth = 0;
  char* currentLabel = nullptr;
  DisplayList* display = nullptr;
  SObject* rootObject = nullptr;
  ScriptVariable* firstVariable = nullptr;
  ScriptVariable* lastVariable = nullptr;

  void Restart();  // frame -1, playing, no loop, reader at the first tag
  void ClearVariables();

  // Places the object that shows a level's timeline on the stage, when it has none.
  bool PlaceRoot();
  int ParseTag();
  int FindLabel(const char* name);
  int Seek(int target, int seek);
  void Step();  // one tick
  void Play();
  void Stop() { playing = 0; }
  void GotoFrame(int frame);

  bool HeaderParsed() const;

 private:
  void PlaceObjectTag();
  void PlaceObject2Tag();
  void RemoveObjectTag(bool two);
  void DefineTag(int code);
};

// What arrives from a stream: a level's movie, a movie loaded into a target, or the bytes of a
// variables file.
class ScriptPlayer : public ScriptThread {
 public:
  ScriptPlayer();
  ~ScriptPlayer() override;

  // Loading.
  uint8_t* buffer = nullptr;
  int* shareCount = nullptr;  // set once the buffer is shared by clones
  int32_t bufferSize = 0;     // allocated bytes
  int32_t scriptLen = 0;      // buffered length (the timeline's data end)
  int32_t fileLength = -1;
  uint8_t headerBytes[8] = {};
  int headerCount = 0;
  int headerParsed = 0;
  int streamError = 0;
  unsigned version = 0;
  SRECT frame{0, 1440, 0, 1440};  // stage rectangle
  unsigned frameRate = 0;         // 16.16
  unsigned frameDelay = 0;        // ms
  int numFramesComplete = -1;     // last frame loaded
  int32_t scanPos = 0;
  int variablesLoad = 0;
  int streamEnded = 0;  // no more bytes will come (the stream ended or all arrived)
  int loadLevel = 0;    // variables load: its request's level and path
  char* loadPath = nullptr;

  // Dictionary.
  SCharacter* dictionary[kDictionaryBuckets] = {};
  SCharacter* retiredChars = nullptr;  // freed ids, kept until the dictionary is cleared
  ChunkAlloc charAlloc;
  JPEGPlayState* jpegInfo = nullptr;

  StreamData* stream = nullptr;
  char* url = nullptr;
  int level = 0;
  ScriptPlayer* nextLevel = nullptr;

  void Append(const uint8_t* data, int32_t length);
  // Frees characters, data and variables; the stream is closed through the platform; the root
  // object leaves the stage.
  void ClearScript();
  bool GotData() const { return buffer != nullptr || headerCount > 0; }
  // Shares the buffer of a completely received movie (clone of a loaded movie).
  bool ShareFrom(ScriptPlayer* source);

  // Largest file a movie may announce; longer ones are refused before anything is allocated.
  static constexpr int32_t kMaxFileLength = 16 * 1024 * 1024;

 private:
  void FreeBuffer();
  void ParseHeader();
};

}  // namespace swf
