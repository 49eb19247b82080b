#include "platform/Memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void returnLargeBlocksWhenFreed() {
#if defined(__GLIBC__)
  // glibc's own starting values; setting them stops it from moving them.
  constexpr int kMmapThreshold = 128 * 1024;
  constexpr int kTrimThreshold = 128 * 1024;
  mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
  mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
#endif
}

}  // namespace platform
