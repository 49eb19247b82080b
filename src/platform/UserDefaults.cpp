/*
 * Holds the settings in a map on the main thread and writes them behind on one worker thread,
 * started with the first change. Every change calls schedule, which replaces the pending snapshot
 * and wakes the writer; run writes the newest snapshot with the lock released, so changes made
 * meanwhile collapse into the next write. flush and the Impl destructor wait on the same condition
 * variable, the destructor only after the writer has written what is still pending. Getters read
 * the map and convert by the stored type.
 */
#include "platform/UserDefaults.h"

#include <QDebug>
#include <QFileInfo>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/AppPaths.h"
#include "platform/PropertyList.h"

namespace platform {

namespace {
constexpr char kFileName[] = "UserDefaults.plist";

// Function-local statics give the standard instance and its folder override one lazily made copy
// each; resetStandard destroys the instance, which waits for its pending write.
std::unique_ptr<UserDefaults>& standardInstance() {
  static std::unique_ptr<UserDefaults> instance;
  return instance;
}
QString& standardDirOverride() {
  static QString dir;
  return dir;
}

bool isNumber(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
      return true;
    default:
      return false;
  }
}
}  // namespace

struct UserDefaults::Impl {
  QString path;
  QVariantMap values;

  // The writer: the newest snapshot waiting, whether one is being written, the last result.
  std::mutex mutex;
  std::condition_variable changed;
  std::optional<QVariantMap> pending;
  bool writing = false;
  bool stopping = false;
  bool lastWriteOk = true;
  std::thread writer;

  ~Impl() {
    {
      std::unique_lock lock(mutex);
      // Set under the lock so the writer cannot miss it between its check and its wait; a pending
      // snapshot is still written before run returns.
      stopping = true;
    }
    changed.notify_all();
    if (writer.joinable()) writer.join();
  }

  void schedule() {
    {
      std::unique_lock lock(mutex);
      pending = values;  // shared, not copied: the main thread detaches on its next change
      // The thread starts on the first change only, so an instance that is only read never starts
      // one.
      if (!writer.joinable()) writer = std::thread([this] { run(); });
    }
    changed.notify_all();
  }

  bool flush() {
    std::unique_lock lock(mutex);
    // Both conditions are needed: an empty pending alone would return while the last snapshot is
    // still being written.
    changed.wait(lock, [this] { return !pending && !writing; });
    return lastWriteOk;
  }

  void run() {
    std::unique_lock lock(mutex);
    for (;;) {
      changed.wait(lock, [this] { return pending || stopping; });
      if (!pending) return;  // stopping with nothing left to write
      // Taking the snapshot and clearing pending lets the main thread queue the next one while
      // this one is written.
      const QVariantMap snapshot = std::move(*pending);
      pending.reset();
      writing = true;
      // The slow write runs unlocked so schedule on the main thread does not block behind it.
      lock.unlock();
      const bool ok = writePropertyList(path, snapshot);
      if (!ok) qWarning() << "UserDefaults: could not write" << path;
      lock.lock();
      writing = false;
      lastWriteOk = ok;
      changed.notify_all();
    }
  }
};

UserDefaults::UserDefaults(const QString& filePath) : d(std::make_unique<Impl>()) {
  d->path = filePath;
  if (QFileInfo::exists(filePath)) {
    bool ok = false;
    const QVariant root = readPropertyList(filePath, &ok);
    // A file whose root is not a dictionary is treated like an unreadable one.
    if (ok && root.typeId() == QMetaType::QVariantMap)
      d->values = root.toMap();
    else
      qWarning() << "UserDefaults: unreadable file, starting empty:" << filePath;
  }
}

UserDefaults::~UserDefaults() = default;

UserDefaults& UserDefaults::standard() {
  auto& instance = standardInstance();
  if (!instance) {
    const QString dir = standardDirOverride().isEmpty() ? appDataDir() : standardDirOverride();
    instance = std::make_unique<UserDefaults>(dir + "/" + kFileName);
  }
  return *instance;
}

void UserDefaults::resetStandard(const QString& dataDir) {
  standardInstance().reset();
  standardDirOverride() = dataDir;
}

QVariant UserDefaults::objectForKey(const QString& key) const { return d->values.value(key); }

QString UserDefaults::stringForKey(const QString& key) const {
  const QVariant v = objectForKey(key);
  if (v.typeId() == QMetaType::QString) return v.toString();
  if (isNumber(v)) return v.toString();
  return QString();
}

qint64 UserDefaults::integerForKey(const QString& key) const {
  const QVariant v = objectForKey(key);
  if (v.typeId() == QMetaType::Bool) return v.toBool() ? 1 : 0;
  // Doubles truncate toward zero: 2.9 gives 2 and -2.9 gives -2.
  if (isNumber(v)) return v.typeId() == QMetaType::Double ? qint64(v.toDouble()) : v.toLongLong();
  if (v.typeId() == QMetaType::QString) {
    // Leading integer part, as the platform's string-to-integer reading does ("12abc" -> 12).
    const QString s = v.toString().trimmed();
    qsizetype end = 0;
    // "  -42px" trims to "-42px", the scan stops at index 3 and "-42" gives -42; a lone "-" or
    // "abc" gives 0.
    if (end < s.size() && (s[end] == '-' || s[end] == '+')) ++end;
    while (end < s.size() && s[end].isDigit()) ++end;
    return s.left(end).toLongLong();
  }
  return 0;
}

double UserDefaults::doubleForKey(const QString& key) const {
  const QVariant v = objectForKey(key);
  if (v.typeId() == QMetaType::Bool) return v.toBool() ? 1.0 : 0.0;
  if (isNumber(v)) return v.toDouble();
  if (v.typeId() == QMetaType::QString) return v.toString().trimmed().toDouble();
  return 0.0;
}

bool UserDefaults::boolForKey(const QString& key) const {
  const QVariant v = objectForKey(key);
  if (v.typeId() == QMetaType::Bool) return v.toBool();
  if (isNumber(v)) return v.toDouble() != 0.0;
  if (v.typeId() == QMetaType::QString) {
    const QString s = v.toString().trimmed();
    if (s.isEmpty()) return false;
    const QChar c = s[0];
    if (c == 'Y' || c == 'y' || c == 'T' || c == 't') return true;
    // Other strings are true when their leading integer is non-zero: "5" and "+3" are true, "no"
    // and "0" false.
    return integerForKey(key) != 0;
  }
  return false;
}

QVariantList UserDefaults::arrayForKey(const QString& key) const {
  const QVariant v = objectForKey(key);
  if (v.typeId() == QMetaType::QVariantList) return v.toList();
  if (v.typeId() == QMetaType::QStringList) return QVariant(v.toStringList()).toList();
  return {};
}

QVariantMap UserDefaults::dictionaryForKey(const QString& key) const {
  const QVariant v = objectForKey(key);
  return v.typeId() == QMetaType::QVariantMap ? v.toMap() : QVariantMap();
}

bool UserDefaults::setObject(const QVariant& value, const QString& key) {
  if (!value.isValid()) {
    removeObjectForKey(key);
    return true;
  }
  // Check that the value can be stored before it replaces the old one.
  if (!isPropertyListValue(value)) return false;
  d->values.insert(key, value);
  d->schedule();
  return true;
}

void UserDefaults::removeObjectForKey(const QString& key) {
  // Only a key that was present schedules a write.
  if (d->values.remove(key) > 0) synchronize();
}

bool UserDefaults::synchronize() {
  // Always true: the write happens later, and only flush reports its result.
  d->schedule();
  return true;
}

bool UserDefaults::flush() { return d->flush(); }

QVariantMap UserDefaults::dictionaryRepresentation() const { return d->values; }

QString UserDefaults::filePath() const { return d->path; }

}  // namespace platform
