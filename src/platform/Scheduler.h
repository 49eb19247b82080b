#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace platform {

using TimerId = quint64;  // 0 is never a valid id

// Every timer, delayed call and "next turn of the run loop" of the program goes through the
// current scheduler, so that tests can run a 600 s poll in microseconds on a manual clock.
// All calls are made on the main thread and callbacks run on the main thread.
// A timer holds its owner weakly: once the owner is destroyed the timer never fires again.
// A null owner means the timer lives until cancelled.
class Scheduler {
 public:
  virtual ~Scheduler() = default;

  // Fires every intervalMs until cancelled (or the owner is gone).
  virtual TimerId repeat(QObject* owner, qint64 intervalMs, std::function<void()> fn) = 0;
  // Fires once after delayMs.
  virtual TimerId after(QObject* owner, qint64 delayMs, std::function<void()> fn) = 0;
  // Fires once on the next turn of the run loop, after what is already queued.
  virtual TimerId nextTurn(QObject* owner, std::function<void()> fn) = 0;

  virtual void cancel(TimerId id) = 0;
  // Cancels every timer and call of this owner ("cancel previous perform requests with target").
  virtual void cancelAll(QObject* owner) = 0;
  virtual bool isActive(TimerId id) const = 0;

  // Monotonic milliseconds of this scheduler's clock.
  virtual qint64 nowMs() const = 0;

  // The process-wide scheduler: a QtScheduler unless a test installed another.
  static Scheduler& current();
  // Installs s (not owned) as current; nullptr restores the default QtScheduler.
  static void setCurrent(Scheduler* s);
};

// Real run-loop timers (QTimer).
class QtScheduler;

// A manual clock for tests: nothing fires until advance() or runPending().
class ManualScheduler;

// Runs fn on the main thread's run loop; callable from any thread.
void postToMain(std::function<void()> fn);

// A serial queue: one worker thread that runs submitted work in order.
class SerialQueue {
 public:
  explicit SerialQueue(const QString& label);
  ~SerialQueue();  // finishes queued work, then joins
  SerialQueue(const SerialQueue&) = delete;
  SerialQueue& operator=(const SerialQueue&) = delete;

  void async(std::function<void()> fn);
  // Blocks the caller until everything submitted so far has run.
  void drain();
  QString label() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

}  // namespace platform
