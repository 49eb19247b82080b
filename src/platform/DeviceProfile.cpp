#include "platform/DeviceProfile.h"

#include <QStringList>
#include <sys/utsname.h>

namespace platform {

namespace {
DeviceProfile& currentProfile() {
  static DeviceProfile profile;
  return profile;
}
}  // namespace

double DeviceProfile::systemVersionNumber() const {
  // A decimal number reads up to the second dot: "9.0.2" is 9.0.
  const QStringList parts = systemVersion.trimmed().split('.');
  QString number = parts.value(0);
  if (parts.size() > 1) number += "." + parts[1];
  bool ok = false;
  const double v = number.toDouble(&ok);
  return ok ? v : 0.0;
}

QString DeviceProfile::machineIdentifier() const {
  if (!machine.isEmpty()) return machine;
  struct utsname info;
  if (uname(&info) != 0) return QString();
  return QString::fromLatin1(info.machine);
}

const DeviceProfile& DeviceProfile::current() { return currentProfile(); }

void DeviceProfile::setCurrent(const DeviceProfile& profile) { currentProfile() = profile; }

void DeviceProfile::resetCurrent() { currentProfile() = DeviceProfile(); }

}  // namespace platform
