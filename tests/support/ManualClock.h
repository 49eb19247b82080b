#pragma once

#include <functional>

#include "platform/ManualScheduler.h"
#include "support/TestSupport.h"

namespace testsupport {

// Installs a manual clock as the current scheduler for the life of this object, then restores
// the default one:
//   testsupport::ManualClock clock;
//   widget->start();          // schedules through platform::Scheduler::current()
//   clock.advance(15000);     // fires what falls due in those 15 s, in time order
class ManualClock {
 public:
  explicit ManualClock(qint64 startMs = 0) : scheduler_(startMs) {
    platform::Scheduler::setCurrent(&scheduler_);
  }
  ~ManualClock() { platform::Scheduler::setCurrent(nullptr); }
  ManualClock(const ManualClock&) = delete;
  ManualClock& operator=(const ManualClock&) = delete;

  int advance(qint64 ms) { return scheduler_.advance(ms); }
  int runPending() { return scheduler_.runPending(); }
  qint64 nowMs() const { return scheduler_.nowMs(); }
  int pendingCount() const { return scheduler_.pendingCount(); }
  platform::ManualScheduler& scheduler() { return scheduler_; }
  // Runs the event loop with this clock moving on 20 ms a turn until cond holds; false when
  // boundMs of real time pass first.
  bool runUntil(const std::function<bool()>& cond, int boundMs = 20000) {
    return testsupport::runUntil(
        [&] {
          advance(20);
          return cond();
        },
        boundMs);
  }

 private:
  platform::ManualScheduler scheduler_;
};

}  // namespace testsupport
