#pragma once

#include <memory>

#include "platform/Scheduler.h"

namespace platform {

// A manual clock for tests: nothing fires until advance() or runPending() is called.
//
// advance(ms) moves the clock forward and fires, one at a time, every timer due within the window,
// in order of due time, ties in the order the timers were created (a repeating timer keeps its
// place). The clock reads each timer's own due time while it fires. As on a run loop:
// - a timer created while others fire is due relative to the time at which it was created, and
//   fires within the same advance() when that falls inside the window;
// - a timer cancelled (or whose owner is destroyed) while others fire never fires;
// - nextTurn() calls are due "now" and run in the same advance(), after what was already due.
// Repeating intervals below 1 ms count as 1 ms. A callback that keeps scheduling work "now"
// (over 100000 callbacks at one instant) stops advance() at that instant with a warning.
class ManualScheduler : public Scheduler {
 public:
  explicit ManualScheduler(qint64 startMs = 0);
  ~ManualScheduler() override;
  ManualScheduler(const ManualScheduler&) = delete;
  ManualScheduler& operator=(const ManualScheduler&) = delete;

  TimerId repeat(QObject* owner, qint64 intervalMs, std::function<void()> fn) override;
  TimerId after(QObject* owner, qint64 delayMs, std::function<void()> fn) override;
  TimerId nextTurn(QObject* owner, std::function<void()> fn) override;
  void cancel(TimerId id) override;
  void cancelAll(QObject* owner) override;
  bool isActive(TimerId id) const override;
  qint64 nowMs() const override;

  // Moves the clock forward by ms (>= 0), firing what falls due; returns how many callbacks ran.
  int advance(qint64 ms);
  // Fires what is due now (next-turn calls, zero delays) without moving the clock.
  int runPending() { return advance(0); }
  // Timers and calls that may still fire (owners alive, not cancelled).
  int pendingCount() const;
  // Milliseconds until the next timer is due, or -1 when none is pending.
  qint64 msUntilNext() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

}  // namespace platform
