// Loads the input as a level-0 movie and plays a bounded number of frames. Every URL the movie
// asks for is answered with the same bytes, so loads into levels and targets run too.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "swf/SPlayer.h"

namespace {

class FuzzPlayer : public swf::SPlayer {
 public:
  FuzzPlayer(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  ~FuzzPlayer() override { Reset(); }

  int PlatformStartTimer(int, int) override { return 1; }
  void PlatformStopTimer() override {}
  void PlatformInvalidate(const swf::SRECT*) override {}
  void PlatformClientRect(swf::SRECT* out) override { *out = swf::SRECT{0, 320, 0, 240}; }
  void PlatformMovieSize(int, int) override {}
  void PlatformPostUrl(const char*, const char*, int, const char*,
                       swf::LoadRequest* notify) override {
    FreeLoadRequest(notify);
  }
  void PlatformGetUrl(const char* url, const char*, swf::LoadRequest* notify) override {
    if (++fetches_ > 16) {
      FailStream(notify);
      return;
    }
    swf::StreamData stream;
    BeginStream(&stream, url, notify);
    for (size_t i = 0; i < size_; i += 256) {
      size_t n = size_ - i < 256 ? size_ - i : 256;
      FeedStream(&stream, reinterpret_cast<const char*>(data_ + i), static_cast<int>(n));
    }
    EndStream(&stream);
  }
  void PlatformCloseStream(swf::StreamData* stream) override { stream->movie = nullptr; }
  void PlatformFsCommand(const char*, const char*) override {}
  void PlatformMenuState(const swf::MenuState*) override {}
  int PlatformUpdateCursor() override { return 0; }

 private:
  const uint8_t* data_;
  size_t size_;
  int fetches_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int64_t clock = 0;
  swf::SetEngineClockSource(&clock);
  // Inputs ending in 0xA5 also run out of memory part-way, after a number of allocations
  // given by the byte before it.
  if (size >= 2 && data[size - 1] == 0xA5)
    swf::SwfAllocFailAfter(static_cast<long>(data[size - 2]) * 5);
  FuzzPlayer* p = new FuzzPlayer(data, size);
  p->OpenMovie("fuzz.swf?a=1&b=%41");
  for (int i = 0; i < 24; ++i) {
    clock += 100;
    p->AdvanceFrame(1);
    if (i == 5) p->MouseEvent(swf::SPOINT{160, 120}, 1, 1);
    if (i == 6) p->MouseEvent(swf::SPOINT{160, 120}, 0, 1);
  }
  delete p;
  swf::SwfAllocFailAfter(-1);
  return 0;
}
