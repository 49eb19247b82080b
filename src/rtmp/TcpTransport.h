#pragma once

#include "rtmp/Transport.h"

#include <string>

namespace kavuno::rtmp {

// A TCP connection with a small receive buffer, so that header-sized reads cost no system call.
class TcpTransport final : public Transport {
 public:
  TcpTransport() = default;
  ~TcpTransport() override;
  TcpTransport(const TcpTransport&) = delete;
  TcpTransport& operator=(const TcpTransport&) = delete;

  // Connects within the transport's time limits. Returns 0 or a negative error.
  int connect(const std::string& host, int port);
  // Takes over a connected socket (closed with the transport); the benchmark reads through it.
  void adopt(int fd) {
    close();
    fd_ = fd;
  }

  int read(uint8_t* buffer, int size, bool blocking) override;
  int write(const uint8_t* buffer, int size) override;
  void close() override;
  int peek(const uint8_t** data) override {
    *data = buffer_ + bufferStart_;
    return bufferEnd_ - bufferStart_;
  }
  void skip(int n) override { bufferStart_ += n; }

  int waitReadable(int timeoutMs) override;

  bool isOpen() const { return fd_ >= 0; }

 private:
  // Waits until the socket is readable (events = POLLIN) or writable (POLLOUT).
  int waitFor(short events);
  // One recv() into `into`, waiting for data when blocking; bytes read or an error code.
  int receive(uint8_t* into, int size, bool blocking);
  int fill(bool blocking);

  int fd_ = -1;
  uint8_t buffer_[16384];
  int bufferStart_ = 0;
  int bufferEnd_ = 0;
};

}  // namespace kavuno::rtmp
