#include <QCoreApplication>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

#include "platform/ManualScheduler.h"
#include "platform/QtScheduler.h"
#include "platform/Scheduler.h"
#include "support/ManualClock.h"
#include "support/TestSupport.h"

using platform::ManualScheduler;
using platform::Scheduler;
using platform::TimerId;

namespace {
// Records "name@ms" for every callback, so that order and firing time are checked together.
struct Log {
  ManualScheduler& clock;
  QStringList lines;
  std::function<void()> entry(const QString& name) {
    return [this, name] { lines << QStringLiteral("%1@%2").arg(name).arg(clock.nowMs()); };
  }
};
}  // namespace

TEST(ManualScheduler, FiresInDueOrderWithTiesInCreationOrder) {
  ManualScheduler clock;
  Log log{clock, {}};
  clock.after(nullptr, 300, log.entry("c"));
  clock.after(nullptr, 100, log.entry("a"));
  clock.repeat(nullptr, 100, log.entry("r"));
  clock.after(nullptr, 100, log.entry("b"));
  clock.nextTurn(nullptr, log.entry("n"));

  EXPECT_EQ(clock.advance(50), 1);
  EXPECT_EQ(log.lines, QStringList({"n@0"}));
  EXPECT_EQ(clock.nowMs(), 50);

  clock.advance(300);
  // The repeating timer keeps its creation place among the ties at 200 and 300.
  EXPECT_EQ(log.lines, QStringList({"n@0", "a@100", "r@100", "b@100", "r@200", "c@300", "r@300"}));
  EXPECT_EQ(clock.nowMs(), 350);
  EXPECT_EQ(clock.pendingCount(), 1);
  EXPECT_EQ(clock.msUntilNext(), 50);

  // Nothing moves without advance(); zero and negative advances only run what is due now.
  EXPECT_EQ(clock.advance(0), 0);
  EXPECT_EQ(clock.advance(-10), 0);
  EXPECT_EQ(clock.nowMs(), 350);
}

TEST(ManualScheduler, LongRunsOfRepeatingTimersKeepTheirPeriod) {
  ManualScheduler clock;
  int poll = 0, reminder = 0;
  clock.repeat(nullptr, 100, [&] { ++poll; });
  clock.repeat(nullptr, 600000, [&] { ++reminder; });
  clock.advance(1200000);  // twenty minutes
  EXPECT_EQ(poll, 12000);
  EXPECT_EQ(reminder, 2);
}

TEST(ManualScheduler, CancelledTimersNeverFire) {
  ManualScheduler clock;
  Log log{clock, {}};
  const TimerId early = clock.after(nullptr, 100, log.entry("early"));
  TimerId victim = 0;
  clock.after(nullptr, 200, [&] {
    log.entry("killer")();
    clock.cancel(victim);  // due at the same instant, later in order
  });
  victim = clock.after(nullptr, 200, log.entry("victim"));
  TimerId ticker = 0;
  int ticks = 0;
  ticker = clock.repeat(nullptr, 30, [&] {
    if (++ticks == 3) clock.cancel(ticker);  // a repeating timer cancelling itself
  });
  const TimerId next = clock.nextTurn(nullptr, log.entry("next"));

  EXPECT_TRUE(clock.isActive(early));
  clock.cancel(early);
  clock.cancel(next);
  clock.cancel(987654);  // unknown ids are ignored
  EXPECT_FALSE(clock.isActive(early));

  clock.advance(1000);
  EXPECT_EQ(log.lines, QStringList({"killer@200"}));
  EXPECT_EQ(ticks, 3);
  EXPECT_FALSE(clock.isActive(victim));
  EXPECT_FALSE(clock.isActive(ticker));
  EXPECT_EQ(clock.pendingCount(), 0);
  EXPECT_EQ(clock.msUntilNext(), -1);
}

TEST(ManualScheduler, CancelAllOfTargetLeavesOtherTargets) {
  ManualScheduler clock;
  Log log{clock, {}};
  QObject a, b;
  clock.after(&a, 100, log.entry("a1"));
  clock.repeat(&a, 50, log.entry("a2"));
  clock.nextTurn(&a, log.entry("a3"));
  clock.after(&b, 100, log.entry("b1"));
  clock.after(nullptr, 100, log.entry("free"));
  // b's first callback cancels everything of a that is still due, b's own included only if asked.
  clock.after(&b, 60, [&] {
    log.entry("b0")();
    clock.cancelAll(&a);
  });

  clock.advance(200);
  EXPECT_EQ(log.lines, QStringList({"a3@0", "a2@50", "b0@60", "b1@100", "free@100"}));

  clock.cancelAll(nullptr);  // not "every timer without owner"
  clock.after(nullptr, 10, log.entry("free2"));
  clock.advance(10);
  EXPECT_EQ(log.lines.last(), "free2@210");
}

TEST(ManualScheduler, TimersOfADestroyedOwnerNeverFire) {
  ManualScheduler clock;
  Log log{clock, {}};
  auto before = std::make_unique<QObject>();
  auto during = std::make_unique<QObject>();
  const TimerId gone = clock.after(before.get(), 100, log.entry("before"));
  const TimerId ticking = clock.repeat(during.get(), 40, log.entry("tick"));
  clock.after(nullptr, 100, [&] {
    log.entry("destroyer")();
    during.reset();  // the owner of a timer due at this same instant
  });
  clock.after(during.get(), 100, log.entry("during"));

  before.reset();
  EXPECT_FALSE(clock.isActive(gone));
  EXPECT_EQ(clock.pendingCount(), 3);

  clock.advance(500);
  EXPECT_EQ(log.lines, QStringList({"tick@40", "tick@80", "destroyer@100"}));
  EXPECT_FALSE(clock.isActive(ticking));
  EXPECT_EQ(clock.pendingCount(), 0);
}

TEST(ManualScheduler, TimersAddedWhileFiringBehaveAsOnARunLoop) {
  ManualScheduler clock;
  Log log{clock, {}};
  clock.after(nullptr, 100, [&] {
    log.entry("first")();
    clock.after(nullptr, 50, log.entry("inside"));    // due at 150: within this advance
    clock.after(nullptr, 500, log.entry("outside"));  // due at 600: a later advance
    clock.nextTurn(nullptr, log.entry("turn"));       // after what is already due at 100
    clock.repeat(nullptr, 60, log.entry("rep"));      // 160, 220, 280
    clock.after(nullptr, 0, log.entry("zero"));
  });
  clock.after(nullptr, 100, log.entry("second"));
  clock.after(nullptr, 155, log.entry("third"));

  clock.advance(300);
  EXPECT_EQ(log.lines, QStringList({"first@100", "second@100", "turn@100", "zero@100", "inside@150",
                                    "third@155", "rep@160", "rep@220", "rep@280"}));
  log.lines.clear();
  clock.advance(300);
  EXPECT_EQ(log.lines,
            QStringList({"rep@340", "rep@400", "rep@460", "rep@520", "rep@580", "outside@600"}));
}

TEST(ManualScheduler, ACallbackThatKeepsReschedulingNowDoesNotHang) {
  ManualScheduler clock;
  std::function<void()> again;
  int runs = 0;
  again = [&] {
    ++runs;
    clock.nextTurn(nullptr, again);
  };
  clock.nextTurn(nullptr, again);
  clock.advance(10);  // bounded by the guard, with a warning
  EXPECT_GT(runs, 1000);
  EXPECT_EQ(clock.nowMs(), 0);  // stopped where it spun
}

TEST(SchedulerCurrent, DefaultIsTheQtSchedulerAndTheManualClockIsInstalledForAScope) {
  Scheduler& real = Scheduler::current();
  EXPECT_NE(dynamic_cast<platform::QtScheduler*>(&real), nullptr);
  {
    testsupport::ManualClock clock(1000);
    EXPECT_EQ(&Scheduler::current(), &clock.scheduler());
    int fired = 0;
    Scheduler::current().after(nullptr, 15000, [&] { ++fired; });
    clock.advance(14999);
    EXPECT_EQ(fired, 0);
    clock.advance(1);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(clock.nowMs(), 16000);
  }
  EXPECT_EQ(&Scheduler::current(), &real);
}

// The one test on real time: short timers on the Qt event loop, bounded by runUntil.
TEST(QtScheduler, FiresOnTheEventLoopAndHonoursCancelAndOwners) {
  platform::QtScheduler qt;
  QStringList order;
  int ticks = 0;
  bool late = false, cancelled = false, orphan = false;
  auto owner = std::make_unique<QObject>();

  platform::postToMain([&] { order << "posted"; });
  qt.nextTurn(nullptr, [&] { order << "turn"; });
  const TimerId rep = qt.repeat(nullptr, 5, [&] { ++ticks; });
  qt.after(nullptr, 30, [&] { late = true; });
  const TimerId dropped = qt.after(nullptr, 10, [&] { cancelled = true; });
  qt.after(owner.get(), 10, [&] { orphan = true; });
  qt.repeat(owner.get(), 5, [&] { orphan = true; });
  qt.cancel(dropped);
  owner.reset();
  EXPECT_TRUE(qt.isActive(rep));
  EXPECT_FALSE(qt.isActive(dropped));

  ASSERT_TRUE(testsupport::runUntil([&] { return late && ticks >= 3; }, 5000));
  EXPECT_EQ(order, QStringList({"posted", "turn"}));  // next turn comes after what was queued
  EXPECT_FALSE(cancelled);
  EXPECT_FALSE(orphan);
  EXPECT_GE(qt.nowMs(), 30);

  qt.cancel(rep);
  const int seen = ticks;
  testsupport::processEvents(30);
  EXPECT_EQ(ticks, seen);
}

TEST(PostToMain, RunsWorkFromOtherThreadsOnTheMainThread) {
  std::atomic<int> ran{0};
  std::vector<QThread*> threads;
  std::vector<std::thread> workers;
  std::mutex m;
  for (int i = 0; i < 4; ++i)
    workers.emplace_back([&] {
      for (int j = 0; j < 25; ++j)
        platform::postToMain([&] {
          std::lock_guard lock(m);
          threads.push_back(QThread::currentThread());
          ++ran;
        });
    });
  for (auto& w : workers) w.join();
  ASSERT_TRUE(testsupport::runUntil([&] { return ran == 100; }, 5000));
  for (QThread* t : threads) EXPECT_EQ(t, QCoreApplication::instance()->thread());
}

TEST(SerialQueue, RunsWorkInOrderOnOneBackgroundThread) {
  std::vector<int> seen;
  std::vector<std::thread::id> ids;
  {
    platform::SerialQueue queue("test.serial");
    EXPECT_EQ(queue.label(), "test.serial");
    for (int i = 0; i < 500; ++i)
      queue.async([&, i] {
        seen.push_back(i);  // only the queue's thread touches these while it runs
        ids.push_back(std::this_thread::get_id());
      });
    queue.drain();
    ASSERT_EQ(seen.size(), 500u);
    // Work submitted before destruction still runs.
    for (int i = 500; i < 600; ++i)
      queue.async([&, i] {
        std::this_thread::sleep_for(std::chrono::microseconds(50));
        seen.push_back(i);
        ids.push_back(std::this_thread::get_id());
      });
  }
  ASSERT_EQ(seen.size(), 600u);
  for (int i = 0; i < 600; ++i) ASSERT_EQ(seen[i], i);
  for (const auto& id : ids) {
    EXPECT_EQ(id, ids.front());
    EXPECT_NE(id, std::this_thread::get_id());
  }
}
