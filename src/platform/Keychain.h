#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace platform {

// A stand-in for the platform keychain's generic-password items: one file per item under
// appDataDir() + "/keychain", readable by the owner only (folder 0700, files 0600), written
// atomically. Item names are free text; they are encoded into safe file names.
class Keychain {
 public:
  static bool setData(const QString& item, const QByteArray& value);
  static bool setString(const QString& item, const QString& value);  // stored as UTF-8
  static std::optional<QByteArray> data(const QString& item);        // nullopt when absent
  static std::optional<QString> string(const QString& item);
  // Returns true when the item is gone afterwards (also when it never existed).
  static bool remove(const QString& item);
  static bool contains(const QString& item);
  // The file that holds the item (for tests).
  static QString itemPath(const QString& item);
};

}  // namespace platform
