#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <memory>

namespace platform {

// Small persistent settings: a property-list dictionary in "UserDefaults.plist" under the app data
// folder. Values keep their types across a restart (see PropertyList.h for the model). Every change
// is written behind, atomically, by a writer thread: the file can hold a whole gift catalogue, and
// converting and writing it on each change would hold the main thread for tens of milliseconds.
// Changes made while a write runs are written together by the next one; the instance's end (and
// flush()) waits for the last. Main-thread only.
class UserDefaults {
 public:
  // An instance over one file (loaded now; a missing or unreadable file starts empty).
  explicit UserDefaults(const QString& filePath);
  ~UserDefaults();
  UserDefaults(const UserDefaults&) = delete;
  UserDefaults& operator=(const UserDefaults&) = delete;

  // The process-wide defaults over appDataDir() + "/UserDefaults.plist", made on first use.
  static UserDefaults& standard();
  // Tests: forget the standard instance; the next standard() loads from appDataDir()/dataDir.
  // dataDir empty: from platform::appDataDir() at that time.
  static void resetStandard(const QString& dataDir = QString());

  QVariant objectForKey(const QString& key) const;  // invalid when absent
  // Typed getters convert as the platform does: strings from strings and numbers (else null),
  // numbers from numbers, booleans and numeric strings (else 0), booleans from booleans, non-zero
  // numbers and strings starting with Y, y, T, t or a non-zero digit (else false); arrays and
  // dictionaries only from their own type (else empty).
  QString stringForKey(const QString& key) const;
  qint64 integerForKey(const QString& key) const;
  double doubleForKey(const QString& key) const;
  bool boolForKey(const QString& key) const;
  QVariantList arrayForKey(const QString& key) const;
  QVariantMap dictionaryForKey(const QString& key) const;

  // An invalid value removes the key. Returns false when the value cannot be stored (not a
  // property-list value); the value is then not kept. A failed write is logged.
  bool setObject(const QVariant& value, const QString& key);
  bool setBool(bool value, const QString& key) { return setObject(value, key); }
  bool setInteger(qint64 value, const QString& key) { return setObject(value, key); }
  bool setDouble(double value, const QString& key) { return setObject(value, key); }
  void removeObjectForKey(const QString& key);
  // Writes the current values soon (they are already written behind every change).
  bool synchronize();
  // Waits until every change so far is on disk; false when the last write failed.
  bool flush();

  QVariantMap dictionaryRepresentation() const;
  QString filePath() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

}  // namespace platform
