#pragma once

#include <QObject>
#include <QPointer>

// A delegate held without ownership: when it is a QObject that has since been destroyed, the
// holder sees no delegate instead of a dangling one.
template <typename T>
class WeakDelegate {
 public:
  void set(T* delegate) {
    delegate_ = delegate;
    QObject* object = dynamic_cast<QObject*>(delegate);
    guard_ = object;
    isObject_ = object != nullptr;
  }
  T* get() const { return isObject_ && !guard_ ? nullptr : delegate_; }

 private:
  T* delegate_ = nullptr;
  QPointer<QObject> guard_;
  bool isObject_ = false;
};
