#include "platform/Keychain.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <sys/stat.h>

#include "platform/AppPaths.h"

namespace platform {

namespace {
QString keychainDir() {
  const QString dir = appDataDir() + "/keychain";
  QDir().mkpath(dir);
  // Owner only, so that not even a file caught mid-write is readable by others.
  QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return dir;
}

// Item names are free text: keep letters, digits, '-' and '_' as they are and percent-encode the
// rest (a '.' too, so that no name becomes "." or ".." or a hidden file).
QString fileNameFor(const QString& item) {
  return QString::fromLatin1(item.toUtf8().toPercentEncoding(QByteArray(), "."));
}
}  // namespace

QString Keychain::itemPath(const QString& item) { return keychainDir() + "/" + fileNameFor(item); }

bool Keychain::setData(const QString& item, const QByteArray& value) {
  if (item.isEmpty()) return false;
  QSaveFile file(itemPath(item));
  if (!file.open(QIODevice::WriteOnly)) {
    qWarning() << "keychain: cannot open" << file.fileName() << file.errorString();
    return false;
  }
  // The temporary file gets its final mode before it takes the item's name.
  if (::fchmod(file.handle(), S_IRUSR | S_IWUSR) != 0 || file.write(value) != value.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

bool Keychain::setString(const QString& item, const QString& value) {
  return setData(item, value.toUtf8());
}

std::optional<QByteArray> Keychain::data(const QString& item) {
  if (item.isEmpty()) return std::nullopt;
  QFile file(itemPath(item));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll();
}

std::optional<QString> Keychain::string(const QString& item) {
  const auto bytes = data(item);
  if (!bytes) return std::nullopt;
  return QString::fromUtf8(*bytes);
}

bool Keychain::remove(const QString& item) {
  if (item.isEmpty()) return false;
  QFile file(itemPath(item));
  return !file.exists() || file.remove();
}

bool Keychain::contains(const QString& item) {
  return !item.isEmpty() && QFile::exists(itemPath(item));
}

}  // namespace platform
