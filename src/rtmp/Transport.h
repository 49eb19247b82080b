#pragma once

#include <chrono>
#include <cstdint>

// A byte stream under the RTMP chunk layer: a TCP connection or the RTMPT tunnel.
namespace kavuno::rtmp {

using Clock = std::chrono::steady_clock;

class Transport {
 public:
  virtual ~Transport() = default;

  // Reads up to `size` bytes. Returns the count read (> 0), kErrEndOfStream when the peer
  // closed the stream, kErrWouldBlock when `blocking` is false and nothing is waiting, or
  // another negative error (a blocking read that waits past the time limit gives kErrIo).
  virtual int read(uint8_t* buffer, int size, bool blocking) = 0;
  // Writes all `size` bytes; returns `size` or a negative error.
  virtual int write(const uint8_t* buffer, int size) = 0;
  virtual void close() = 0;

  // Bytes already at hand that a read would return without waiting: a pointer to them and
  // their count (0 when none). skip() consumes bytes seen this way.
  virtual int peek(const uint8_t** data) {
    *data = nullptr;
    return 0;
  }
  virtual void skip(int) {}

  // Waits at most timeoutMs for something to read: 1 when a read may find bytes (or the end of
  // the stream), 0 when the time ran out, or a negative error. Lets a reading thread sleep
  // instead of probing.
  virtual int waitReadable(int timeoutMs);

  // Limits every later blocking wait: a wait ends with kErrIo at `deadline` (when set) and
  // after `timeoutMs` of silence. Keeps a stalled peer from holding the caller for ever.
  virtual void setDeadline(Clock::time_point deadline) { deadline_ = deadline; }
  void clearDeadline() { setDeadline(Clock::time_point::max()); }
  virtual void setTimeout(int timeoutMs) { timeoutMs_ = timeoutMs; }
  int timeoutMs() const { return timeoutMs_; }
  // The deadline is set and has passed.
  bool pastDeadline() const {
    return deadline_ != Clock::time_point::max() && Clock::now() >= deadline_;
  }

 protected:
  // Milliseconds a blocking wait may last now, or -1 when the deadline has passed.
  int waitBudgetMs() const;

  Clock::time_point deadline_ = Clock::time_point::max();
  int timeoutMs_ = 5000;
};

// Reads exactly `size` bytes (blocking). A short read is an I/O error.
int readFully(Transport& transport, uint8_t* buffer, int size);

}  // namespace kavuno::rtmp
