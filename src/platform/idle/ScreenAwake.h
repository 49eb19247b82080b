#pragma once

#include <QString>
#include <memory>

namespace platform {

// Keeps the display awake while it lives (a screen the user watches without touching it): the
// desktop's idle inhibitor, org.freedesktop.ScreenSaver Inhibit on the session bus, and
// UnInhibit with its cookie when it goes. Without a session bus or without that service the
// display simply follows the desktop's settings; nothing is reported to the user.
// Main thread only.
class ScreenAwake {
 public:
  // busAddress: the bus to ask ("" for the session bus of the desktop).
  explicit ScreenAwake(const QString& reason, const QString& busAddress = QString());
  ~ScreenAwake();
  ScreenAwake(const ScreenAwake&) = delete;
  ScreenAwake& operator=(const ScreenAwake&) = delete;

  // How many live in the process (each one asked the desktop once and lets go once).
  static int held();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace platform
