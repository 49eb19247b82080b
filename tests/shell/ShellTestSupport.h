#pragma once

// Shared set-up of the shell's tests: a clean process state (record, defaults, outside-service
// stand-ins, screen factory, notifications, recorded user messages, instant animations), the
// signed-in viewer, and a notification recorder. The stand-in service comes from StandinFixture.h.

#include "support/core/ScreenState.h"
#include "support/core/StandinFixture.h"
#include "shell/AppDelegate.h"
#include "core/model/GlobalData.h"
#include "core/screens/KAVHttpViewController.h"
#include "core/services/OutsideServices.h"
#include "shell/ShellLinks.h"
#include "core/widgets/UserMessages.h"
#include "platform/Value.h"
#include "platform/Animation.h"
#include "platform/DeviceProfile.h"
#include "platform/NotificationCenter.h"
#include "platform/Reachability.h"
#include "platform/ScreenFactory.h"
#include "support/TestSupport.h"

namespace shelltest {

using coretest::U;

using coretest::Standin;
using coretest::StandinSuite;

// Clean process state for one test, the shell's links included; undone when it goes.
class ShellState : public coretest::ScreenState {
 public:
  ShellState() { ShellLinks::reset(); }
};

using coretest::NotificationRecorder;
using coretest::signInViewer;

}  // namespace shelltest
