#pragma once

#include <QString>
#include <functional>

// What the program knows about itself and the device it runs on.
namespace AppInfo {

// The bundle version ("VERS" of every API address, "oldVersion", "version").
QString bundleVersion();
// The short version shown to users and given to analytics.
QString bundleShortVersion();
// The operating system's version text.
QString systemVersion();
// The device's model name as the account subsystem maps it; until it installs its mapping, the
// machine identifier.
QString currentDeviceModel();
void setDeviceModelProvider(std::function<QString()> provider);

}  // namespace AppInfo
