#include "platform/ManualScheduler.h"

#include <QDebug>
#include <QPointer>
#include <map>

namespace platform {

namespace {
struct Entry {
  qint64 dueMs = 0;
  qint64 intervalMs = 0;  // > 0 for a repeating timer
  QPointer<QObject> owner;
  QObject* ownerKey = nullptr;
  std::shared_ptr<std::function<void()>> fn;

  bool ownerAlive() const { return !ownerKey || !owner.isNull(); }
};

// A callback that keeps scheduling "now" work would otherwise spin advance() forever.
constexpr int kMaxFiresAtOneInstant = 100000;
}  // namespace

struct ManualScheduler::Impl {
  qint64 now = 0;
  TimerId nextId = 1;
  std::map<TimerId, Entry> entries;  // ordered by id = creation order, which breaks ties

  TimerId add(QObject* owner, qint64 dueMs, qint64 intervalMs, std::function<void()> fn) {
    const TimerId id = nextId++;
    Entry e;
    e.dueMs = dueMs;
    e.intervalMs = intervalMs;
    e.owner = owner;
    e.ownerKey = owner;
    e.fn = std::make_shared<std::function<void()>>(std::move(fn));
    entries.emplace(id, std::move(e));
    return id;
  }

  // The earliest entry due at or before limit; ties go to the lowest id.
  std::map<TimerId, Entry>::iterator nextDue(qint64 limit) {
    auto best = entries.end();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
      if (it->second.dueMs > limit) continue;
      if (best == entries.end() || it->second.dueMs < best->second.dueMs) best = it;
    }
    return best;
  }
};

ManualScheduler::ManualScheduler(qint64 startMs) : d(std::make_unique<Impl>()) { d->now = startMs; }

ManualScheduler::~ManualScheduler() = default;

TimerId ManualScheduler::repeat(QObject* owner, qint64 intervalMs, std::function<void()> fn) {
  const qint64 interval = qMax<qint64>(1, intervalMs);
  return d->add(owner, d->now + interval, interval, std::move(fn));
}

TimerId ManualScheduler::after(QObject* owner, qint64 delayMs, std::function<void()> fn) {
  return d->add(owner, d->now + qMax<qint64>(0, delayMs), 0, std::move(fn));
}

TimerId ManualScheduler::nextTurn(QObject* owner, std::function<void()> fn) {
  return d->add(owner, d->now, 0, std::move(fn));
}

void ManualScheduler::cancel(TimerId id) { d->entries.erase(id); }

void ManualScheduler::cancelAll(QObject* owner) {
  if (!owner) return;
  for (auto it = d->entries.begin(); it != d->entries.end();)
    it = it->second.ownerKey == owner ? d->entries.erase(it) : std::next(it);
}

bool ManualScheduler::isActive(TimerId id) const {
  auto it = d->entries.find(id);
  return it != d->entries.end() && it->second.ownerAlive();
}

qint64 ManualScheduler::nowMs() const { return d->now; }

int ManualScheduler::advance(qint64 ms) {
  const qint64 target = d->now + qMax<qint64>(0, ms);
  int fired = 0;
  int firedAtInstant = 0;
  for (;;) {
    auto it = d->nextDue(target);
    if (it == d->entries.end()) break;
    if (!it->second.ownerAlive()) {
      d->entries.erase(it);
      continue;
    }
    const qint64 due = it->second.dueMs;
    if (due > d->now) {
      d->now = due;
      firedAtInstant = 0;
    }
    if (++firedAtInstant > kMaxFiresAtOneInstant) {
      qWarning() << "ManualScheduler: more than" << kMaxFiresAtOneInstant << "callbacks at"
                 << d->now << "ms; the clock stops there";
      return fired;
    }
    auto fn = it->second.fn;
    if (it->second.intervalMs > 0)
      it->second.dueMs += it->second.intervalMs;
    else
      d->entries.erase(it);
    (*fn)();
    ++fired;
  }
  d->now = qMax(d->now, target);
  return fired;
}

int ManualScheduler::pendingCount() const {
  int n = 0;
  for (const auto& [id, e] : d->entries)
    if (e.ownerAlive()) ++n;
  return n;
}

qint64 ManualScheduler::msUntilNext() const {
  qint64 best = -1;
  for (const auto& [id, e] : d->entries)
    if (e.ownerAlive() && (best < 0 || e.dueMs < best)) best = e.dueMs;
  return best < 0 ? -1 : qMax<qint64>(0, best - d->now);
}

}  // namespace platform
