#pragma once

#include "support/rtmp_peer/ChildProcess.h"

#include <string>
#include <vector>

namespace rtmppeer {

// nginx with its RTMP module as a local live-stream server: started on a free loopback port with
// a generated configuration in a temporary folder, stopped by stop() or the destructor. The
// folder (with nginx's error log) stays until the next start or the destructor.
// An application "live/1234" serves the addresses rtmp://127.0.0.1:PORT/live/1234/<stream>
// (nginx matches the whole application name).
class NginxRtmp {
 public:
  struct Application {
    std::string name;
    // A new player receives no sound before the first picture, so the first packets are
    // video (the stream order the live service gives its players). Off for streams without
    // video, whose sound would otherwise never be sent.
    bool waitVideo = true;
    // A new player may start between intra pictures (nginx's default).
    bool waitKey = false;
    // When the publisher stops, the players' connections are closed, so they see the end of
    // the stream (with idle streams they would wait for a new publisher, as in a stall).
    bool idleStreams = false;
  };
  struct Options {
    std::vector<Application> applications{{"live"}};
    std::string serverSettings;  // more lines for the rtmp server block
  };

  NginxRtmp() = default;
  NginxRtmp(const NginxRtmp&) = delete;
  NginxRtmp& operator=(const NginxRtmp&) = delete;
  ~NginxRtmp();

  bool start(const Options& options);
  void stop();
  bool running() const;

  int port() const { return port_; }
  std::string baseUrl() const;  // rtmp://127.0.0.1:PORT
  std::string folder() const { return dir_; }
  std::string errorLog() const;  // nginx's error log (info level)

 private:
  void removeFolder();

  ChildProcess process_;
  std::string dir_;
  int port_ = 0;
};

}  // namespace rtmppeer
