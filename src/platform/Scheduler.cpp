/*
 * Holds the process-wide scheduler choice, posts work to the main thread through the application
 * object, and implements SerialQueue. A SerialQueue is one std::thread draining a mutex-guarded
 * deque. The worker sleeps on a condition variable until work arrives or the destructor sets
 * stopping, and runs each item outside the lock, so work can call async on its own queue. drain
 * queues a marker item and waits until it has run.
 */
#include "platform/Scheduler.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/QtScheduler.h"

namespace platform {

namespace {
// Not owned; null selects the default QtScheduler.
Scheduler* installed = nullptr;

Scheduler& defaultScheduler() {
  // Never destroyed: timers may still be armed while the application object goes away.
  static QtScheduler* s = new QtScheduler;
  return *s;
}
}  // namespace

Scheduler& Scheduler::current() { return installed ? *installed : defaultScheduler(); }

void Scheduler::setCurrent(Scheduler* s) { installed = s; }

void postToMain(std::function<void()> fn) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) {
    qWarning() << "postToMain: no application object; call dropped";
    return;
  }
  // Queued, so fn runs later on the application object's thread, even when called from that
  // thread.
  QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

struct SerialQueue::Impl {
  QString label;
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::function<void()>> work;
  bool stopping = false;
  std::thread thread;

  void run() {
    for (;;) {
      std::function<void()> fn;
      {
        std::unique_lock lock(mutex);
        wake.wait(lock, [&] { return stopping || !work.empty(); });
        // While work remains the loop keeps going even when stopping, so queued items finish
        // before the thread ends.
        if (work.empty()) return;  // stopping and nothing left
        fn = std::move(work.front());
        work.pop_front();
      }
      // Runs without the lock, so async from other threads is not blocked meanwhile.
      fn();
    }
  }
};

SerialQueue::SerialQueue(const QString& label) : d(std::make_unique<Impl>()) {
  d->label = label;
  // Captures the Impl rather than the SerialQueue; the worker only touches Impl.
  d->thread = std::thread([impl = d.get()] { impl->run(); });
}

SerialQueue::~SerialQueue() {
  {
    std::lock_guard lock(d->mutex);
    d->stopping = true;
  }
  d->wake.notify_all();
  if (d->thread.get_id() == std::this_thread::get_id()) {
    // Destroyed from its own work: the thread cannot join itself.
    d->thread.detach();
    qWarning() << "SerialQueue" << d->label << "destroyed from its own thread";
    (void)d.release();  // the running loop still uses it; leaked on purpose
    return;
  }
  d->thread.join();
}

void SerialQueue::async(std::function<void()> fn) {
  {
    std::lock_guard lock(d->mutex);
    d->work.push_back(std::move(fn));
  }
  d->wake.notify_one();
}

void SerialQueue::drain() {
  // On the worker itself the marker could never run, so it returns at once.
  if (d->thread.get_id() == std::this_thread::get_id()) return;  // would wait on itself
  std::mutex doneMutex;
  std::condition_variable doneWake;
  bool done = false;
  // One worker and a FIFO deque mean the marker runs after everything queued before it. The locals
  // captured by reference stay alive because drain waits for it.
  async([&] {
    std::lock_guard lock(doneMutex);
    done = true;
    doneWake.notify_all();
  });
  std::unique_lock lock(doneMutex);
  doneWake.wait(lock, [&] { return done; });
}

QString SerialQueue::label() const { return d->label; }

}  // namespace platform
