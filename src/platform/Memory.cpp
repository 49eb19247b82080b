#include "platform/Memory.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <atomic>

// malloc_trim is glibc's; the header itself says whether the C library is glibc (__GLIBC__ is
// only defined once one of its headers is in).
#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace platform {

void giveFreedMemoryBack() {
#if defined(__GLIBC__)
  // 0: keep no padding at the top; the pages of free blocks inside every arena go too.
  malloc_trim(0);
#endif
}

void keepOneHeap() {
#if defined(__GLIBC__)
  mallopt(M_ARENA_MAX, 1);
  // glibc's own starting values; setting them keeps glibc from raising them after a large
  // block is freed.
  constexpr int kMmapThreshold = 128 * 1024;
  constexpr int kTrimThreshold = 128 * 1024;
  mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
  mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
#endif
}

void giveFreedMemoryBackSoon() {
  static std::atomic<bool> pending{false};
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || pending.exchange(true)) return;
  QMetaObject::invokeMethod(
      app,
      [] {
        QThreadPool::globalInstance()->start([] {
          // Cleared first: what is freed while this runs asks again.
          pending = false;
          giveFreedMemoryBack();
        });
      },
      Qt::QueuedConnection);
}

}  // namespace platform
