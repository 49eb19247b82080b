/*
 * Implements Scheduler on Qt. Each timer or delayed call is a QTimer parented to Impl::context,
 * and each next-turn call is a queued invocation on that context; all three register an Entry
 * under a fresh id. Every path ends in Impl::fire, which looks the id up again, so a cancelled id
 * does nothing and a dead owner's entry is dropped without calling it. An owner is held weakly by
 * QPointer for the alive check, and through one destroyed connection that removes its entries at
 * once. nowMs reads a QElapsedTimer started at construction.
 */
#include "platform/QtScheduler.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <climits>
#include <unordered_map>

namespace platform {

namespace {
struct Entry {
  QPointer<QObject> owner;
  QObject* ownerKey = nullptr;  // identity for cancelAll(), kept after the owner is gone
  std::shared_ptr<std::function<void()>> fn;
  QTimer* timer = nullptr;  // null for a next-turn call
  bool repeating = false;

  // A null ownerKey means the entry was given no owner, and it counts as alive until cancelled.
  bool ownerAlive() const { return !ownerKey || !owner.isNull(); }
};

// QTimer takes an int: negative delays become 0, and anything above INT_MAX ms (about 24.8 days)
// is cut to INT_MAX.
int clampMs(qint64 ms) { return int(qBound<qint64>(0, ms, qint64(INT_MAX))); }
}  // namespace

struct QtScheduler::Impl {
  QObject context;  // parent of the timers and receiver of queued calls
  std::unordered_map<TimerId, Entry> entries;
  QHash<QObject*, QMetaObject::Connection> watchedOwners;
  // Starts at 1, so 0 is never issued.
  TimerId nextId = 1;
  QElapsedTimer clock;

  TimerId add(QObject* owner, std::function<void()> fn, QTimer* timer, bool repeating) {
    const TimerId id = nextId++;
    Entry e;
    e.owner = owner;
    e.ownerKey = owner;
    // Shared so fire can keep the callback alive after erasing the entry.
    e.fn = std::make_shared<std::function<void()>>(std::move(fn));
    e.timer = timer;
    e.repeating = repeating;
    entries.emplace(id, std::move(e));
    // One connection per owner, however many timers it has.
    if (owner && !watchedOwners.contains(owner)) {
      // Drop the owner's timers as soon as it goes, rather than at their next tick.
      watchedOwners.insert(owner,
                           QObject::connect(owner, &QObject::destroyed, &context, [this, owner] {
                             watchedOwners.remove(owner);
                             removeOwner(owner);
                           }));
    }
    return id;
  }

  void remove(TimerId id) {
    auto it = entries.find(id);
    if (it == entries.end()) return;
    if (QTimer* t = it->second.timer) {
      t->stop();
      t->deleteLater();  // may be the timer whose timeout is running now
    }
    // For a next-turn entry the queued call still arrives later, but fire then finds no entry and
    // returns.
    entries.erase(it);
  }

  void removeOwner(QObject* owner) {
    std::vector<TimerId> ids;
    for (const auto& [id, e] : entries)
      if (e.ownerKey == owner) ids.push_back(id);
    for (TimerId id : ids) remove(id);
  }

  void fire(TimerId id) {
    auto it = entries.find(id);
    if (it == entries.end()) return;
    if (!it->second.ownerAlive()) {
      remove(id);
      return;
    }
    auto fn = it->second.fn;  // the callback may cancel its own timer
    // A one-shot entry is removed before the call, so isActive is false inside the callback; a
    // repeating one stays until cancelled.
    if (!it->second.repeating) remove(id);
    (*fn)();
  }
};

QtScheduler::QtScheduler() : d(std::make_unique<Impl>()) { d->clock.start(); }

// Drops the destroyed connections, whose lambdas capture this, before Impl is torn down.
QtScheduler::~QtScheduler() {
  for (auto& c : d->watchedOwners) QObject::disconnect(c);
}

TimerId QtScheduler::repeat(QObject* owner, qint64 intervalMs, std::function<void()> fn) {
  auto* timer = new QTimer(&d->context);
  timer->setTimerType(Qt::PreciseTimer);
  timer->setInterval(clampMs(intervalMs));
  const TimerId id = d->add(owner, std::move(fn), timer, true);
  // The lambda captures only the id, so a cancelled entry is simply not found.
  QObject::connect(timer, &QTimer::timeout, &d->context, [this, id] { d->fire(id); });
  timer->start();
  return id;
}

TimerId QtScheduler::after(QObject* owner, qint64 delayMs, std::function<void()> fn) {
  auto* timer = new QTimer(&d->context);
  timer->setTimerType(Qt::PreciseTimer);
  timer->setSingleShot(true);
  timer->setInterval(clampMs(delayMs));
  const TimerId id = d->add(owner, std::move(fn), timer, false);
  QObject::connect(timer, &QTimer::timeout, &d->context, [this, id] { d->fire(id); });
  timer->start();
  return id;
}

TimerId QtScheduler::nextTurn(QObject* owner, std::function<void()> fn) {
  const TimerId id = d->add(owner, std::move(fn), nullptr, false);
  // A queued call on context runs after events already waiting in the loop.
  QMetaObject::invokeMethod(
      &d->context, [this, id] { d->fire(id); }, Qt::QueuedConnection);
  return id;
}

void QtScheduler::cancel(TimerId id) { d->remove(id); }

void QtScheduler::cancelAll(QObject* owner) {
  // A null owner is ignored, so timers without an owner can only be cancelled by id.
  if (owner) d->removeOwner(owner);
}

bool QtScheduler::isActive(TimerId id) const {
  auto it = d->entries.find(id);
  // An entry whose owner is gone counts as inactive even before it is removed.
  return it != d->entries.end() && it->second.ownerAlive();
}

qint64 QtScheduler::nowMs() const { return d->clock.elapsed(); }

}  // namespace platform
