#pragma once

#include <QSize>
#include <QString>

namespace platform {

enum class DeviceIdiom { Phone, Pad };

// What the screens ask of the device: screen size in points, phone or pad, the system version
// text and the machine identifier. The program runs with the default (a 375 by 667 phone);
// tests set other devices.
struct DeviceProfile {
  QSize screenSize{375, 667};  // points, portrait
  DeviceIdiom idiom = DeviceIdiom::Phone;
  QString systemVersion = QStringLiteral("9.0");
  QString machine;  // hardware identifier; empty: the running machine's (uname)

  bool isPhone() const { return idiom == DeviceIdiom::Phone; }
  bool isPad() const { return idiom == DeviceIdiom::Pad; }
  int longerSide() const { return qMax(screenSize.width(), screenSize.height()); }
  // The system version read as a decimal number ("8.4" -> 8.4, "9.0.2" -> 9.0).
  double systemVersionNumber() const;
  // machine, or the running machine's identifier when machine is empty.
  QString machineIdentifier() const;

  static const DeviceProfile& current();
  static void setCurrent(const DeviceProfile& profile);
  static void resetCurrent();  // back to the default profile
};

}  // namespace platform
