#pragma once

#include "rtmp/Transport.h"

#include <cstddef>
#include <vector>

namespace kavuno::rtmp {

// A transport over bytes in memory: reads come from `input`, writes are collected in `output`.
// Lets the chunk layer run on a recorded stream (tests, fuzzing, benchmarks).
class MemoryTransport final : public Transport {
 public:
  MemoryTransport() = default;
  MemoryTransport(const uint8_t* data, size_t size) { reset(data, size); }

  void reset(const uint8_t* data, size_t size) {
    data_ = data;
    size_ = size;
    position_ = 0;
  }
  size_t position() const { return position_; }
  size_t remaining() const { return size_ - position_; }

  int read(uint8_t* buffer, int size, bool blocking) override;
  int write(const uint8_t* buffer, int size) override;
  void close() override {}
  int peek(const uint8_t** data) override {
    *data = data_ + position_;
    size_t n = size_ - position_;
    return n > 0x7FFFFFFF ? 0x7FFFFFFF : int(n);
  }
  void skip(int n) override { position_ += size_t(n); }

  std::vector<uint8_t> output;

 private:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t position_ = 0;
};

}  // namespace kavuno::rtmp
