#include "platform/WebSandbox.h"

#include <QByteArray>
#include <QtGlobal>
#include <cstdio>
#include <unistd.h>

namespace platform {

bool chooseWebSandboxForUser() { return chooseWebSandboxForUser(::geteuid() == 0); }

bool chooseWebSandboxForUser(bool root) {
  if (!root) return false;
  const bool off = !qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX") ||
                   qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--no-sandbox");
  if (off) return false;
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  // Plain stderr: said before any log handler or application exists.
  std::fputs("kavuno: running as root, so web pages run without the web engine's sandbox\n",
             stderr);
  return true;
}

}  // namespace platform
