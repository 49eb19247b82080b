#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace rtmppeer {

// A loopback port nobody listened on a moment ago (0 when none could be had).
int freeLoopbackPort();
// Whether something accepts connections on the loopback port.
bool canConnect(int port);

// A child process, with its standard input and output on pipes or on /dev/null (its errors go
// to ours). Stopped by stop() or the destructor: SIGTERM, then SIGKILL after a bound.
class ChildProcess {
 public:
  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() { stop(); }

  bool start(const std::vector<std::string>& argv, bool pipes);
  // Reads one line (without its end); false after timeoutMs or at the end of the output.
  bool readLine(std::string& line, int timeoutMs);
  bool writeLine(const std::string& line);
  void stop();
  // False once the process has ended.
  bool running() const;

 private:
  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  std::string pending_;
};

}  // namespace rtmppeer
