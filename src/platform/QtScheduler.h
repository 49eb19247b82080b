#pragma once

#include <memory>

#include "platform/Scheduler.h"

namespace platform {

// The scheduler of the running program: QTimer for timers and delayed calls, a queued call for
// "next turn of the run loop". Lives on the main thread.
class QtScheduler : public Scheduler {
 public:
  QtScheduler();
  ~QtScheduler() override;
  QtScheduler(const QtScheduler&) = delete;
  QtScheduler& operator=(const QtScheduler&) = delete;

  TimerId repeat(QObject* owner, qint64 intervalMs, std::function<void()> fn) override;
  TimerId after(QObject* owner, qint64 delayMs, std::function<void()> fn) override;
  TimerId nextTurn(QObject* owner, std::function<void()> fn) override;
  void cancel(TimerId id) override;
  void cancelAll(QObject* owner) override;
  bool isActive(TimerId id) const override;
  qint64 nowMs() const override;

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

}  // namespace platform
