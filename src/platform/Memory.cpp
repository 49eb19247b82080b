#include "platform/Memory.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <atomic>

#include "platform/Scheduler.h"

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

void giveFreedMemoryBackSoon() {
  static std::atomic<bool> pending{false};
  if (!QCoreApplication::instance() || pending.exchange(true)) return;
  postToMain([] {
    QThreadPool::globalInstance()->start([] {
      // Cleared first: what is freed while this runs asks again.
      pending = false;
      giveFreedMemoryBack();
    });
  });
}

}  // namespace platform
