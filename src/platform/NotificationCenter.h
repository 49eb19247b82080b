#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace platform {

struct Notification {
  QString name;
  QVariant object;  // the sender or any value the poster attaches
  QVariantMap userInfo;
};

// Named notifications between screens and shared instances.
//
// - Delivery is synchronous on the main thread: post() returns after every observer of the name
//   has run, in the order the observers were added.
// - Observers are held weakly: an observer that has been destroyed is never called, also when it
//   is destroyed by an earlier callback of the same post. An observer removed during a post is
//   not called afterwards in that post; one added during a post is first called by the next post.
// - Adding one observer twice for one name makes two registrations: it is called twice per post,
//   as on the platform we replace. removeObserver(observer, name) removes all of them.
// - post() from another thread hands the notification to the main thread and returns at once;
//   the observers run there on a later turn of the run loop.
// - addObserver() and removeObserver() are main-thread calls. A null observer is refused.
class NotificationCenter {
 public:
  using Callback = std::function<void(const Notification&)>;

  NotificationCenter();
  ~NotificationCenter();
  NotificationCenter(const NotificationCenter&) = delete;
  NotificationCenter& operator=(const NotificationCenter&) = delete;

  static NotificationCenter& defaultCenter();

  void addObserver(QObject* observer, const QString& name, Callback fn);
  // Removes every registration of the observer, for all names.
  void removeObserver(QObject* observer);
  void removeObserver(QObject* observer, const QString& name);

  void post(const QString& name, const QVariant& object = {}, const QVariantMap& userInfo = {});
  void post(const Notification& notification);

  // Live registrations for the name (observers still alive).
  int observerCount(const QString& name) const;
  // Drops every registration (tests start from a clean centre).
  void removeAllObservers();

 private:
  struct Impl;
  std::shared_ptr<Impl> d;  // shared so that a post handed over from another thread can tell
                            // whether its centre still exists
};

}  // namespace platform
