/*
 * Serves reads from a byte range owned by the caller, copying at most what is left and then
 * reporting end of stream, and appends every write to output.
 */
#include "rtmp/MemoryTransport.h"

#include "rtmp/RtmpErrors.h"

#include <cstring>

namespace kavuno::rtmp {

int MemoryTransport::read(uint8_t* buffer, int size, bool) {
  if (size <= 0) return 0;
  if (position_ >= size_) return kErrEndOfStream;
  size_t n = size_ - position_;
  if (n > size_t(size)) n = size_t(size);
  std::memcpy(buffer, data_ + position_, n);
  position_ += n;
  return int(n);
}

int MemoryTransport::write(const uint8_t* buffer, int size) {
  output.insert(output.end(), buffer, buffer + size);
  return size;
}

}  // namespace kavuno::rtmp
