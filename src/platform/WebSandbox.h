#pragma once

namespace platform {

// The web engine will not start as root with its sandbox on: it ends the whole program at the
// first web view. So for root the sandbox goes off (QTWEBENGINE_DISABLE_SANDBOX), and the
// program says so once on stderr; any other user keeps it. A sandbox the environment already
// turned off is left as it is, without a word. Call before the first web view. Returns true
// when it turned the sandbox off.
bool chooseWebSandboxForUser();
// The same for a user who is root or not (for tests).
bool chooseWebSandboxForUser(bool root);

}  // namespace platform
