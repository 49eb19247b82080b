#pragma once

#include <string>

#include "swf/SPlayer.h"

// The platform class of the engine: fetches URLs as local files, starts no timer of its own and
// renders into a 320 by 240 off-screen buffer that the host wraps as an image after every frame.
namespace swf {

class NativePlayerWnd : public SPlayer {
 public:
  // The size arguments are ignored: gift effects are always 320 by 240.
  NativePlayerWnd(int width, int height);
  ~NativePlayerWnd() override;

  // The host's frame timer.
  void OnFrameTimer() { AdvanceFrame(1); }

  int PlatformStartTimer(int interval, int limit) override;
  void PlatformStopTimer() override {}
  void PlatformInvalidate(const SRECT* area) override { (void)area; }
  void PlatformClientRect(SRECT* out) override;
  void PlatformMovieSize(int width, int height) override {
    (void)width;
    (void)height;
  }
  void PlatformPostUrl(const char* url, const char* target, int length, const char* body,
                       LoadRequest* notify) override;
  void PlatformGetUrl(const char* url, const char* target, LoadRequest* notify) override;
  void PlatformCloseStream(StreamData* stream) override { stream->movie = nullptr; }
  void PlatformFsCommand(const char* command, const char* arguments) override {
    (void)command;
    (void)arguments;
  }
  void PlatformMenuState(const MenuState* state) override { (void)state; }
  int PlatformUpdateCursor() override { return 0; }

  int width;
  int height;

  // Files a movie may load: the movie itself and files inside its folder. Relative names are
  // looked up in that folder.
  bool ResolveLocalPath(const char* url, std::string* path) const;

 private:
  std::string movieFolder_;
};

}  // namespace swf
