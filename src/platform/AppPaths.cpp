#include "platform/AppPaths.h"

#include <QDir>
#include <QStandardPaths>

namespace platform {

namespace {
QString& overrideDir() {
  static QString dir;
  return dir;
}
}  // namespace

QString appDataDir() {
  QString dir = overrideDir();
  if (dir.isEmpty()) dir = qEnvironmentVariable("KAVUNO_DATA_DIR");
  if (dir.isEmpty()) dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (dir.isEmpty()) dir = QDir::homePath() + "/.local/share/kavuno";
  QDir().mkpath(dir);
  return dir;
}

void setAppDataDir(const QString& dir) { overrideDir() = dir; }

QString documentsDir() {
  const QString dir = appDataDir() + "/Documents";
  QDir().mkpath(dir);
  return dir;
}

}  // namespace platform
