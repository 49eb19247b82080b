/*
 * Spawns helper processes for the RTMP tests, talks to them in lines over pipes, and probes
 * loopback ports. start() first stops any earlier child, then spawns with posix_spawnp; stdin and
 * stdout go either to pipes, whose parent ends are kept in in_ and out_, or to /dev/null. readLine
 * keeps partial reads in pending_ until a newline arrives or the deadline passes. stop() closes
 * the input first, sends SIGTERM, polls for about two seconds, then sends SIGKILL, and reaps the
 * child in both cases.
 */
#include "support/rtmp_peer/ChildProcess.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace rtmppeer {

namespace {

// Steady-clock milliseconds, so a change of the wall clock does not move readLine's deadline.
long long nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

sockaddr_in loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(uint16_t(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

}  // namespace

// Binding to port 0 lets the kernel pick a free port, which getsockname reads back. The socket is
// closed before returning, so the port is only likely to stay free. 0 means the socket, the bind
// or the lookup failed.
int freeLoopbackPort() {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  sockaddr_in a = loopback(0);
  socklen_t length = sizeof a;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) == 0)
    port = ntohs(a.sin_port);
  close(fd);
  return port;
}

// A blocking connect: true only when a listener accepted. A refused or failed connection reads as
// not ready.
bool canConnect(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in a = loopback(port);
  bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(fd);
  return ok;
}

bool ChildProcess::start(const std::vector<std::string>& argv, bool pipes) {
  // Any earlier child is stopped, and its pipes and buffered output are dropped, before the new
  // one starts.
  stop();
  int toChild[2] = {-1, -1}, fromChild[2] = {-1, -1};
  // Both pipes are close-on-exec, so only the copies placed on 0 and 1 reach the child, and
  // children spawned later inherit none of them.
  if (pipes && (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0)) {
    for (int fd : {toChild[0], toChild[1]})
      if (fd >= 0) close(fd);
    return false;
  }
  // posix_spawn rather than fork: the player's tests run threads, and a forked copy of a
  // threaded process may only call async-signal-safe functions before exec.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (pipes) {
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  // posix_spawnp searches PATH for argv[0] and returns an error number when it fails. The child
  // gets this process's environment and shares its standard error.
  int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The child's ends are closed here in every case, so readLine sees end of output once the child
  // exits. On success the parent keeps the write end of the input pipe and the read end of the
  // output pipe.
  if (pipes) {
    close(toChild[0]);
    close(fromChild[1]);
    if (failed) {
      close(toChild[1]);
      close(fromChild[0]);
    } else {
      in_ = toChild[1];
      out_ = fromChild[0];
    }
  }
  if (failed) return false;
  pid_ = pid;
  return true;
}

bool ChildProcess::readLine(std::string& line, int timeoutMs) {
  long long deadline = nowMs() + timeoutMs;
  for (;;) {
    // Lines already buffered are handed out before polling again; a read of "a\nb" returns "a" and
    // keeps "b" for the next call.
    size_t end = pending_.find('\n');
    if (end != std::string::npos) {
      line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return true;
    }
    long long left = deadline - nowMs();
    if (left <= 0 || out_ < 0) return false;
    pollfd p{out_, POLLIN, 0};
    // A timeout, a poll error or a closed output each return false; bytes after the last newline
    // stay in pending_.
    if (poll(&p, 1, int(left)) <= 0) return false;
    char buffer[65536];
    ssize_t n = read(out_, buffer, sizeof buffer);
    if (n <= 0) return false;
    pending_.append(buffer, size_t(n));
  }
}

bool ChildProcess::writeLine(const std::string& line) {
  std::string data = line + "\n";
  // False for a short or failed write, and for a child started without pipes.
  return in_ >= 0 && write(in_, data.data(), data.size()) == ssize_t(data.size());
}

bool ChildProcess::running() const {
  if (pid_ <= 0) return false;
  // WNOWAIT: an ended process stays to be reaped by stop().
  siginfo_t info{};
  // si_pid stays 0 while the child has not exited, so a zero return with si_pid 0 means still
  // running. A pid already reaped makes waitid fail, which reads as not running.
  return waitid(P_PID, id_t(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

void ChildProcess::stop() {
  // Closing the input first gives a child that reads stdin its end of file before the signal
  // arrives.
  if (in_ >= 0) close(in_);
  in_ = -1;
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    // Up to 100 checks 20 ms apart, about two seconds, before SIGKILL. The blocking waitpid after
    // the kill reaps the child, so no zombie is left.
    for (int i = 0; i < 100; ++i) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  pid_ = -1;
  if (out_ >= 0) close(out_);
  out_ = -1;
  pending_.clear();
}

}  // namespace rtmppeer
