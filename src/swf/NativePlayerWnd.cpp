/*
 * Carries out the player's platform hooks for a fixed 320 by 240 surface. URL fetches read local
 * files and pass them to the engine's stream in 256-byte blocks, posts are dropped, and the timer
 * and redraw hooks do nothing. Fetching the opening movie records its folder, and every other
 * fetch must resolve inside that folder, so other files can load only after the movie itself.
 */
#include "swf/NativePlayerWnd.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "swf/SwfLog.h"

namespace swf {

NativePlayerWnd::NativePlayerWnd(int w, int h) : width(320), height(240) {
  (void)w;
  (void)h;
  Log(LogLevel::Info, "==> frameWidth = %d, frameHeight = %d", width, height);
}

NativePlayerWnd::~NativePlayerWnd() { Reset(); }

int NativePlayerWnd::PlatformStartTimer(int interval, int limit) {
  (void)interval;
  (void)limit;
  return running;
}

void NativePlayerWnd::PlatformClientRect(SRECT* out) {
  if (width && height) *out = SRECT{0, 320, 0, 240};
}

void NativePlayerWnd::PlatformPostUrl(const char* url, const char* target, int length,
                                      const char* body, LoadRequest* notify) {
  (void)url;
  (void)target;
  (void)length;
  (void)body;
  // Nothing is posted from here; the request must not stay behind.
  FreeLoadRequest(notify);
}

static std::string Canonical(const std::string& path) {
  char buf[PATH_MAX];
  if (!realpath(path.c_str(), buf)) return std::string();
  return buf;
}

bool NativePlayerWnd::ResolveLocalPath(const char* url, std::string* path) const {
  if (!url || !*url) return false;
  if (openingPath && std::strcmp(url, openingPath) == 0) {
    *path = url;
    return true;
  }
  if (movieFolder_.empty()) return false;
  std::string candidate = url[0] == '/' ? std::string(url) : movieFolder_ + "/" + url;
  std::string real = Canonical(candidate);
  // realpath resolves ".." and links before the prefix test, so "../x" asked from folder /m
  // becomes /x and is refused; adding "/" to the prefix also refuses a sibling such as /m2.
  if (real.empty() || real.compare(0, movieFolder_.size() + 1, movieFolder_ + "/") != 0)
    return false;
  *path = real;
  return true;
}

void NativePlayerWnd::PlatformGetUrl(const char* url, const char* target, LoadRequest* notify) {
  (void)target;
  std::string path;
  // This is decided before ResolveLocalPath runs, because that method returns the opening path
  // unchanged rather than canonical.
  bool opening = openingPath && url && std::strcmp(url, openingPath) == 0;
  FILE* f = ResolveLocalPath(url, &path) ? std::fopen(path.c_str(), "rb") : nullptr;
  if (!f) {
    FailStream(notify);
    return;
  }
  if (opening) {
    std::string real = Canonical(path);
    size_t slash = real.rfind('/');
    movieFolder_ = slash == std::string::npos ? std::string() : real.substr(0, slash);
    // For a movie directly under the root, substr leaves an empty prefix, so the folder is set to
    // "/".
    if (movieFolder_.empty() && slash == 0) movieFolder_ = "/";
  }
  StreamData stream;
  // The engine needs the calls in this order: begin, any number of feeds, then end.
  BeginStream(&stream, url, notify);
  char block[256];
  size_t n;
  while ((n = std::fread(block, 1, sizeof block, f)) > 0)
    FeedStream(&stream, block, static_cast<int>(n));
  EndStream(&stream);
  std::fclose(f);
}

}  // namespace swf
