#pragma once

// A TCP relay on loopback in front of a local server, for benches that stamp what passes: the
// copying runs on threads of its own, so a busy UI thread moves neither the stamps nor the bytes.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace benchsupport {

inline int64_t steadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

class TcpRelay {
 public:
  // Sees the bytes of one connection as they pass: toServer tells the direction. Made at each
  // accept (after it is stamped); it may outlive the relay with its connection's thread.
  using Watcher = std::function<void(bool toServer, const char* data, size_t n)>;
  using WatcherFactory = std::function<Watcher()>;

  TcpRelay() = default;
  explicit TcpRelay(WatcherFactory watchers) : watchers_(std::move(watchers)) {}
  TcpRelay(const TcpRelay&) = delete;
  TcpRelay& operator=(const TcpRelay&) = delete;
  ~TcpRelay() {
    if (listenFd_ >= 0) ::shutdown(listenFd_, SHUT_RDWR);
    if (acceptor_.joinable()) acceptor_.join();
    if (listenFd_ >= 0) ::close(listenFd_);
  }

  bool start(int upstreamPort) {
    upstream_ = upstreamPort;
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(listenFd_, 32) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      return false;
    port_ = ntohs(a.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
    return true;
  }
  int port() const { return port_; }

  // The first connection accepted at or after `since` (steady ns), or 0.
  int64_t firstConnectSince(int64_t since) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (int64_t t : connects_)
      if (t >= since) return t;
    return 0;
  }

 private:
  void acceptLoop() {
    for (;;) {
      const int client = ::accept(listenFd_, nullptr, nullptr);
      if (client < 0) return;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        connects_.push_back(steadyNs());
      }
      const int server = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      a.sin_port = htons(uint16_t(upstream_));
      if (::connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(client);
        ::close(server);
        continue;
      }
      Watcher watch = watchers_ ? watchers_() : Watcher();
      std::thread([client, server, watch] { pump(client, server, watch); }).detach();
    }
  }

  static void pump(int client, int server, const Watcher& watch) {
    pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    std::vector<char> buffer(1 << 16);
    for (bool open = true; open;) {
      if (::poll(fds, 2, -1) < 0) break;
      for (int i = 0; i < 2 && open; ++i) {
        if (!fds[i].revents) continue;
        const ssize_t n = ::read(fds[i].fd, buffer.data(), buffer.size());
        if (n <= 0) {
          open = false;
          break;
        }
        // A request is seen before it is passed on; a reply's bytes once they have gone.
        if (watch && i == 0) watch(true, buffer.data(), size_t(n));
        for (ssize_t done = 0; done < n;) {
          const ssize_t w = ::write(fds[1 - i].fd, buffer.data() + done, size_t(n - done));
          if (w <= 0) {
            open = false;
            break;
          }
          done += w;
        }
        if (watch && i == 1) watch(false, buffer.data(), size_t(n));
      }
    }
    ::close(client);
    ::close(server);
  }

  WatcherFactory watchers_;
  int listenFd_ = -1, port_ = 0, upstream_ = 0;
  std::thread acceptor_;
  std::mutex mutex_;
  std::vector<int64_t> connects_;
};

}  // namespace benchsupport
