/*
 * Reports the program's fixed version texts, the system version and the device model. The model
 * comes from an installed provider when one is set.
 */
#include "core/api/AppInfo.h"

#include "platform/DeviceProfile.h"

namespace AppInfo {

namespace {
std::function<QString()>& deviceModelProvider() {
  static std::function<QString()> provider;
  return provider;
}
}  // namespace

QString bundleVersion() { return QStringLiteral("4.0"); }

QString bundleShortVersion() { return QStringLiteral("4.0"); }

QString systemVersion() { return platform::DeviceProfile::current().systemVersion; }

QString currentDeviceModel() {
  // An empty provider, such as setDeviceModelProvider({}) leaves, falls back to the machine
  // identifier.
  if (deviceModelProvider()) return deviceModelProvider()();
  return platform::DeviceProfile::current().machineIdentifier();
}

void setDeviceModelProvider(std::function<QString()> provider) {
  deviceModelProvider() = std::move(provider);
}

}  // namespace AppInfo
