/*
 * Puts a nonblocking TCP socket behind the Transport interface and supplies the time-limit helpers
 * that every transport shares. connect() tries each resolved address in turn and keeps the first
 * socket that connects within the time limits. read() serves bytes from a 16 KB buffer that fill()
 * refills, so small reads cost no system call, while large reads bypass the buffer. All blocking
 * waits go through waitFor(), which takes its poll budget from waitBudgetMs(), so both the silence
 * timeout and the deadline bound each wait.
 */
#include "rtmp/TcpTransport.h"

#include "rtmp/RtmpErrors.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <thread>
#include <sys/socket.h>
#include <unistd.h>

namespace kavuno::rtmp {

// With a 5000 ms timeout and a deadline 1200 ms away the budget is 1200. A deadline that has
// already passed gives -1.
int Transport::waitBudgetMs() const {
  int budget = timeoutMs_;
  if (deadline_ != Clock::time_point::max()) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
    if (left <= 0) return -1;
    if (left < budget) budget = int(left);
  }
  return budget;
}

// With no buffered bytes to check, the base version sleeps the whole timeout and then returns 1,
// so the caller simply tries a read.
int Transport::waitReadable(int timeoutMs) {
  const uint8_t* data = nullptr;
  if (peek(&data) > 0) return 1;
  std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
  return 1;
}

// Zero counts cannot occur, because read() returns a positive count or an error. If the stream
// ends after 4 of 10 bytes, the result is kErrIo rather than kErrEndOfStream.
int readFully(Transport& transport, uint8_t* buffer, int size) {
  int done = 0;
  while (done < size) {
    int n = transport.read(buffer + done, size - done, true);
    if (n < 0) return n == kErrEndOfStream && done == 0 ? kErrEndOfStream : kErrIo;
    done += n;
  }
  return size;
}

TcpTransport::~TcpTransport() { close(); }

int TcpTransport::connect(const std::string& host, int port) {
  // Any previous socket and its buffered bytes are dropped before the new connect starts.
  close();
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  std::string service = std::to_string(port);
  if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || !found) return kErrIo;
  int result = kErrIo;
  for (addrinfo* a = found; a; a = a->ai_next) {
    int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
    if (fd < 0) continue;
    int rc = ::connect(fd, a->ai_addr, a->ai_addrlen);
    if (rc < 0 && errno == EINPROGRESS) {
      // waitFor() polls fd_, so fd_ holds this attempt only while it waits. It is cleared
      // afterwards so a failed attempt leaves no descriptor behind.
      fd_ = fd;
      if (waitFor(POLLOUT) == 0) {
        int error = 0;
        socklen_t length = sizeof error;
        getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
        rc = error == 0 ? 0 : -1;
      }
      fd_ = -1;
    }
    if (rc == 0) {
      int one = 1;
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      fd_ = fd;
      result = 0;
      break;
    }
    ::close(fd);
  }
  freeaddrinfo(found);
  return result;
}

int TcpTransport::waitFor(short events) {
  for (;;) {
    int budget = waitBudgetMs();
    if (budget < 0) return kErrIo;
    pollfd pfd{fd_, events, 0};
    // The budget is recomputed on every loop, so an EINTR retry cannot stretch the deadline.
    int rc = ::poll(&pfd, 1, budget);
    if (rc > 0) return 0;
    if (rc == 0) return kErrIo;  // timed out
    if (errno != EINTR) return kErrIo;
  }
}

int TcpTransport::receive(uint8_t* into, int size, bool blocking) {
  for (;;) {
    ssize_t n = ::recv(fd_, into, size_t(size), 0);
    if (n > 0) return int(n);
    // recv() returning 0 means the peer closed the stream.
    if (n == 0) return kErrEndOfStream;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return kErrIo;
    if (!blocking) return kErrWouldBlock;
    int rc = waitFor(POLLIN);
    if (rc < 0) return rc;
  }
}

int TcpTransport::fill(bool blocking) {
  int n = receive(buffer_, int(sizeof buffer_), blocking);
  if (n > 0) {
    bufferStart_ = 0;
    bufferEnd_ = n;
  }
  return n;
}

int TcpTransport::read(uint8_t* buffer, int size, bool blocking) {
  if (fd_ < 0) return kErrIo;
  if (size <= 0) return 0;
  // A peer that keeps bytes coming must not stretch a bound: checked on every read, not only
  // when the socket has run dry.
  if (pastDeadline()) return kErrIo;
  if (bufferStart_ == bufferEnd_) {
    // Large reads go straight into the caller's buffer.
    if (size >= int(sizeof buffer_)) return receive(buffer, size, blocking);
    int rc = fill(blocking);
    if (rc < 0) return rc;
  }
  // Example: a 100-byte read after fill() buffered 3000 bytes returns 100 and leaves 2900 bytes
  // for later reads.
  int n = std::min(size, bufferEnd_ - bufferStart_);
  std::memcpy(buffer, buffer_ + bufferStart_, size_t(n));
  bufferStart_ += n;
  return n;
}

int TcpTransport::waitReadable(int timeoutMs) {
  if (fd_ < 0) return kErrIo;
  if (bufferStart_ < bufferEnd_) return 1;
  pollfd pfd{fd_, POLLIN, 0};
  int rc = ::poll(&pfd, 1, timeoutMs);
  // An interrupted poll reports 0, the same as a timeout. This wait uses only timeoutMs, not the
  // deadline.
  if (rc < 0) return errno == EINTR ? 0 : kErrIo;
  return rc > 0 ? 1 : 0;
}

int TcpTransport::write(const uint8_t* buffer, int size) {
  if (fd_ < 0) return kErrIo;
  int done = 0;
  while (done < size) {
    // MSG_NOSIGNAL makes a closed peer produce an error instead of SIGPIPE.
    ssize_t n = ::send(fd_, buffer + done, size_t(size - done), MSG_NOSIGNAL);
    if (n > 0) {
      done += int(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      int rc = waitFor(POLLOUT);
      if (rc < 0) return rc;
      continue;
    }
    return kErrIo;
  }
  return size;
}

void TcpTransport::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  // Resetting the buffer indices keeps stale bytes from being returned after a later connect() or
  // adopt().
  bufferStart_ = bufferEnd_ = 0;
}

}  // namespace kavuno::rtmp
