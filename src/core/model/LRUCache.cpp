/*
 * Keeps the controllers in a list ordered from least to most recently used, and each lookup is a
 * linear search by key. The QPointer entries become null when their controller is destroyed.
 */
#include "core/model/LRUCache.h"

#include <QStringList>

#include "platform/ViewController.h"

platform::ViewController* LRUCache::objectForKey(const QString& key) {
  for (int i = 0; i < entries_.size(); ++i) {
    if (entries_[i].first != key) continue;
    auto entry = entries_.takeAt(i);
    // The dead entry has already been taken out, so this miss also removes it from the cache.
    if (!entry.second) return nullptr;  // the controller went away: a miss
    entries_.append(entry);
    return entry.second;
  }
  return nullptr;
}

void LRUCache::setObjectForKey(platform::ViewController* controller, const QString& key) {
  QList<platform::ViewController*> drop;
  for (int i = 0; i < entries_.size(); ++i) {
    if (entries_[i].first == key) {
      // Storing the same controller again under its key is not reported as dropped.
      if (entries_[i].second && entries_[i].second != controller) drop.append(entries_[i].second);
      entries_.removeAt(i);
      break;
    }
  }
  // Capacity is checked after a replaced entry is removed, so replacing a key never evicts another
  // entry.
  if (entries_.size() >= capacity_) {
    auto oldest = entries_.takeFirst();
    if (oldest.second && oldest.second != controller) drop.append(oldest.second);
  }
  entries_.append({key, controller});
  if (dropped_)
    for (platform::ViewController* c : drop) dropped_(c);
}

bool LRUCache::contains(const platform::ViewController* controller) const {
  for (const auto& e : entries_)
    if (e.second == controller) return true;
  return false;
}

QStringList LRUCache::keys() const {
  QStringList out;
  for (const auto& e : entries_) out.append(e.first);
  return out;
}
