#pragma once

#include <QString>

namespace platform {

// The folder that holds everything the program keeps on disk. KAVUNO_DATA_DIR overrides it;
// tests point it at a temporary folder of their own through setAppDataDir().
QString appDataDir();
void setAppDataDir(const QString& dir);

// "Documents" under the app data folder, created on first use.
QString documentsDir();

}  // namespace platform
