#pragma once

// Registers with the screen factory the screens the shell makes by name: the left menu and the
// share screen, and the screens of later subsystems (registration guide, hall, login,
// registration, recharge, profile, fruit room, live room, web page). A name another subsystem
// has registered already is left as it is.
namespace ShellScreens {
void registerDefaults();
}
