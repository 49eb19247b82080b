#pragma once

// A player whose platform slots record what they are asked, for the engine's own tests; movies
// are fed from memory the way a platform feeds a fetched file.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/swf/SwfBuilder.h"
#include "swf/SPlayer.h"

namespace swftest {

class TestPlayer : public swf::SPlayer {
 public:
  struct Request {
    std::string url, target, body;
    bool post;
    swf::LoadRequest* notify;
  };
  std::vector<Request> requests;
  std::vector<std::pair<std::string, std::string>> commands;
  std::vector<std::pair<int, int>> sizes;
  std::map<std::string, swfb::Bytes> files;  // served by PlatformGetUrl
  int timerStarts = 0;
  int timerStops = 0;
  swf::SRECT client{0, 320, 0, 240};

  ~TestPlayer() override {
    Reset();
    for (Request& r : requests) FreeLoadRequest(r.notify);
  }

  int PlatformStartTimer(int, int) override {
    ++timerStarts;
    return 1;
  }
  void PlatformStopTimer() override { ++timerStops; }
  void PlatformInvalidate(const swf::SRECT*) override {}
  void PlatformClientRect(swf::SRECT* out) override { *out = client; }
  void PlatformMovieSize(int w, int h) override { sizes.emplace_back(w, h); }
  void PlatformPostUrl(const char* url, const char* target, int, const char* body,
                       swf::LoadRequest* notify) override {
    requests.push_back({url ? url : "", target ? target : "", body ? body : "", true, notify});
  }
  void PlatformGetUrl(const char* url, const char* target, swf::LoadRequest* notify) override {
    auto it = files.find(url ? url : "");
    if (it == files.end()) {
      requests.push_back({url ? url : "", target ? target : "", "", false, notify});
      return;
    }
    Serve(url, it->second, notify);
  }
  void PlatformCloseStream(swf::StreamData* stream) override { stream->movie = nullptr; }
  void PlatformFsCommand(const char* command, const char* args) override {
    commands.emplace_back(command, args);
  }
  void PlatformMenuState(const swf::MenuState*) override {}
  int PlatformUpdateCursor() override { return 0; }

  // Feeds bytes as one stream, in blocks of blockSize.
  void Serve(const std::string& url, const swfb::Bytes& bytes, swf::LoadRequest* notify,
             size_t blockSize = 256) {
    swf::StreamData stream;
    BeginStream(&stream, url.c_str(), notify);
    for (size_t i = 0; i < bytes.size(); i += blockSize) {
      size_t n = std::min(blockSize, bytes.size() - i);
      FeedStream(&stream, reinterpret_cast<const char*>(bytes.data() + i), static_cast<int>(n));
    }
    EndStream(&stream);
  }
  // Opens a movie from memory as the level-0 movie.
  void Open(const swfb::Bytes& bytes, const std::string& url = "movie.swf") {
    files[url] = bytes;
    OpenMovie(url.c_str());
  }

  std::string Var(swf::ScriptThread* t, const char* name) {
    char* v = GetVariable(t, name);
    std::string s = v ? v : "<none>";
    swf::SwfFree(v);
    return s;
  }
  std::string Var(const char* name) { return Var(&player, name); }
  std::string Top() const { return stackTop > 0 ? stack[stackTop - 1] : "<empty>"; }

  // Depths of an object's children, lowest first.
  static std::vector<int> Depths(const swf::SObject* parent) {
    std::vector<int> d;
    for (const swf::SObject* c = parent->bottomChild; c; c = c->above) d.push_back(c->depth);
    return d;
  }
  swf::SObject* Child(swf::SObject* parent, int depth) {
    for (swf::SObject* c = parent->bottomChild; c; c = c->above)
      if (c->depth == depth) return c;
    return nullptr;
  }
  swf::SObject* Root() { return player.rootObject; }
};

// A manual engine clock for the duration of a test.
class ManualClock {
 public:
  explicit ManualClock(int64_t start = 1000) : now(start) { swf::SetEngineClockSource(&now); }
  ~ManualClock() { swf::SetEngineClockSource(nullptr); }
  int64_t now;
};

// A small square shape (id returned) to place in tests.
inline uint16_t Square(swfb::Movie& m, swfb::RGBA c = {255, 0, 0}) {
  swfb::Shape s;
  s.fill1(s.solidFill(c)).rect(0, 0, 400, 400);
  return m.defineShape(s);
}

}  // namespace swftest
