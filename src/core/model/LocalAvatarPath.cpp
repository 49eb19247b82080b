/*
 * Converts the avatar path between its stored form, relative to the app data folder when possible,
 * and a full file path.
 */
#include "core/model/LocalAvatarPath.h"

#include <QDir>
#include <QFileInfo>

#include "platform/AppPaths.h"

namespace LocalAvatarPath {

QString toStored(const QString& fullPath) {
  const QDir home(platform::appDataDir());
  const QString relative = home.relativeFilePath(QFileInfo(fullPath).absoluteFilePath());
  // A file outside the folder gives a path starting with "..", or an absolute one on another
  // drive; either way the full path is stored.
  if (relative.startsWith("..") || QDir::isAbsolutePath(relative)) return fullPath;
  return relative;
}

QString toFile(const QVariant& stored) {
  if (stored.typeId() != QMetaType::QString) return QString();
  const QString text = stored.toString();
  if (text.isEmpty()) return QString();
  if (QDir::isAbsolutePath(text)) return text;
  return QDir(platform::appDataDir()).filePath(text);
}

}  // namespace LocalAvatarPath
