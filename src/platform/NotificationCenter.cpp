#include "platform/NotificationCenter.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHash>
#include <QPointer>
#include <QThread>
#include <algorithm>
#include <vector>

#include "platform/Scheduler.h"

namespace platform {

namespace {
struct Registration {
  QPointer<QObject> observer;
  NotificationCenter::Callback fn;
  bool removed = false;  // set when removed during a post that still holds it
};
using RegistrationList = std::vector<std::shared_ptr<Registration>>;

bool onMainThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return !app || QThread::currentThread() == app->thread();
}
}  // namespace

struct NotificationCenter::Impl {
  QHash<QString, RegistrationList> byName;

  void deliver(const Notification& notification);

  static void prune(RegistrationList& list) {
    std::erase_if(list, [](const auto& r) { return r->removed || r->observer.isNull(); });
  }
};

NotificationCenter::NotificationCenter() : d(std::make_shared<Impl>()) {}
NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter() {
  // Never destroyed: observers may unregister while static objects are torn down.
  static NotificationCenter* center = new NotificationCenter;
  return *center;
}

void NotificationCenter::addObserver(QObject* observer, const QString& name, Callback fn) {
  if (!observer || !fn) {
    qWarning() << "NotificationCenter: refused an observer without object or callback for" << name;
    return;
  }
  auto r = std::make_shared<Registration>();
  r->observer = observer;
  r->fn = std::move(fn);
  RegistrationList& list = d->byName[name];
  Impl::prune(list);
  list.push_back(std::move(r));
}

void NotificationCenter::removeObserver(QObject* observer) {
  if (!observer) return;
  for (auto it = d->byName.begin(); it != d->byName.end(); ++it) {
    for (const auto& r : *it)
      if (r->observer.data() == observer) r->removed = true;
    Impl::prune(*it);
  }
}

void NotificationCenter::removeObserver(QObject* observer, const QString& name) {
  if (!observer) return;
  auto it = d->byName.find(name);
  if (it == d->byName.end()) return;
  for (const auto& r : *it)
    if (r->observer.data() == observer) r->removed = true;
  Impl::prune(*it);
}

void NotificationCenter::post(const QString& name, const QVariant& object,
                              const QVariantMap& userInfo) {
  post(Notification{name, object, userInfo});
}

void NotificationCenter::post(const Notification& notification) {
  if (!onMainThread()) {
    postToMain([weak = std::weak_ptr<Impl>(d), notification] {
      if (auto impl = weak.lock()) impl->deliver(notification);
    });
    return;
  }
  const auto keep = d;  // a callback may destroy this centre
  keep->deliver(notification);
}

void NotificationCenter::Impl::deliver(const Notification& notification) {
  auto it = byName.find(notification.name);
  if (it == byName.end()) return;
  // A snapshot: callbacks may add or remove observers while we walk it.
  const RegistrationList snapshot = *it;
  for (const auto& r : snapshot) {
    if (r->removed) continue;
    QObject* observer = r->observer.data();
    if (!observer) continue;
    r->fn(notification);  // r stays alive through the snapshot even if removed meanwhile
  }
}

int NotificationCenter::observerCount(const QString& name) const {
  auto it = d->byName.constFind(name);
  if (it == d->byName.constEnd()) return 0;
  return int(std::count_if(it->begin(), it->end(),
                           [](const auto& r) { return !r->removed && !r->observer.isNull(); }));
}

void NotificationCenter::removeAllObservers() {
  for (auto& list : d->byName)
    for (const auto& r : list) r->removed = true;
  d->byName.clear();
}

}  // namespace platform
