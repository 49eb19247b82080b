#pragma once

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <functional>

#include "platform/ViewController.h"

// A least-recently-used cache of page controllers by key. A lookup that hits makes the entry the
// most recent; storing into a full cache first drops the least recent entry; storing under a key
// already present replaces it and makes it the most recent. Dropped and replaced controllers go to
// the drop handler (whoever owns them decides their fate).
class LRUCache {
 public:
  explicit LRUCache(int capacity) : capacity_(qMax(1, capacity)) {}

  platform::ViewController* objectForKey(const QString& key);
  void setObjectForKey(platform::ViewController* controller, const QString& key);
  void setDropHandler(std::function<void(platform::ViewController*)> handler) {
    dropped_ = std::move(handler);
  }

  int capacity() const { return capacity_; }
  int count() const { return int(entries_.size()); }
  bool contains(const platform::ViewController* controller) const;
  // Keys from the least to the most recently used.
  QStringList keys() const;

 private:
  int capacity_;
  QList<QPair<QString, QPointer<platform::ViewController>>> entries_;  // least recent first
  std::function<void(platform::ViewController*)> dropped_;
};
