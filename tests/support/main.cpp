#include <QApplication>
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/ImageLoader.h"
#include "platform/Memory.h"
#include "platform/WebProcesses.h"
#include "platform/WebSandbox.h"

namespace {

// What a test program starts has to end with it, however it ends: a crash, a SIGKILL of the
// program alone (the OOM killer, timeout -s KILL, a runner that kills only what it started),
// which no handler sees, or an exit that leaves something running. Otherwise the stand-in
// service lives on, and with it the web engine's helpers (the engine starts them itself), as
// long as a process started after them holds their inherited sockets. So a test program runs as
// three processes:
//
//   the one started (ends as the tests did) -> a keeper -> the one running the tests
//
// The keeper is a child subreaper: whatever the tests start, and whatever that leaves behind, is
// its descendant. It kills all of it when the tests end, or at once when the started process
// goes (its parent-death signal), and then ends as the tests did. The tests are killed if the
// keeper goes. Exit codes, signals and output reach the caller unchanged.

// Ends this process as one that ended with `status` did: the same exit code, or killed by the
// same signal (without a core dump of its own: the tests left theirs).
[[noreturn]] void endAs(int status) {
  if (WIFSIGNALED(status)) {
    const int sig = WTERMSIG(status);
    prctl(PR_SET_DUMPABLE, 0);
    rlimit core{};
    getrlimit(RLIMIT_CORE, &core);
    core.rlim_cur = 0;
    setrlimit(RLIMIT_CORE, &core);
    signal(sig, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, sig);
    sigprocmask(SIG_UNBLOCK, &one, nullptr);
    raise(sig);
  }
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}

bool underDebugger() {
  FILE* f = fopen("/proc/self/status", "r");
  if (!f) return false;
  char line[256];
  long tracer = 0;
  while (fgets(line, sizeof line, f))
    if (sscanf(line, "TracerPid: %ld", &tracer) == 1) break;
  fclose(f);
  return tracer != 0;
}

// This process's children, adopted ones included (/proc, whose "ppid" says who reaps them).
std::vector<pid_t> children() {
  std::vector<pid_t> out;
  const pid_t self = getpid();
  DIR* proc = opendir("/proc");
  if (!proc) return out;
  while (const dirent* entry = readdir(proc)) {
    char* end = nullptr;
    const long pid = strtol(entry->d_name, &end, 10);
    if (*end != '\0' || pid <= 0) continue;
    char path[64];
    snprintf(path, sizeof path, "/proc/%ld/stat", pid);
    FILE* f = fopen(path, "r");
    if (!f) continue;
    char stat[512];
    const size_t n = fread(stat, 1, sizeof stat - 1, f);
    fclose(f);
    stat[n] = '\0';
    // "pid (name) state ppid ...", where the name may hold spaces and parentheses.
    const char* name = strrchr(stat, ')');
    int ppid = 0;
    if (name && sscanf(name + 1, " %*c %d", &ppid) == 1 && ppid == self) out.push_back(pid_t(pid));
  }
  closedir(proc);
  return out;
}

// Kills every child, and each process a killed one leaves to this subreaper, until none is
// left; reaps them all. The tests' status lands in *testsStatus when they are among them.
void endChildren(pid_t tests, int* testsStatus) {
  sigset_t chld;
  sigemptyset(&chld);
  sigaddset(&chld, SIGCHLD);
  for (;;) {
    for (const pid_t child : children()) kill(child, SIGKILL);
    int status = 0;
    const pid_t gone = waitpid(-1, &status, WNOHANG);
    if (gone == -1 && errno == ECHILD) return;
    if (gone == tests) *testsStatus = status;
    if (gone > 0) continue;
    // None has ended yet: wait for one, and look again now and then for an orphan adopted
    // after the last look.
    const timespec bound{0, 100 * 1000 * 1000};
    sigtimedwait(&chld, nullptr, &bound);
  }
}

// Returns in the process that runs the tests; the other two end as it does.
void runTestsUnderAKeeper() {
  // A debugger follows the process it started: there the tests run in it.
  if (underDebugger()) return;
  // An "ignore" inherited from the caller would reap children before anyone can wait for them.
  signal(SIGCHLD, SIG_DFL);
  const pid_t started = getpid();
  const pid_t keeper = fork();
  if (keeper == -1) return;  // the tests run all the same, only unkept
  if (keeper > 0) {
    int status = 0;
    while (waitpid(keeper, &status, 0) == -1 && errno == EINTR) {
    }
    endAs(status);
  }

  // The keeper. Its signals are blocked before the fork, so that none comes unseen; the tests
  // get their mask back.
  sigset_t watched, original;
  sigemptyset(&watched);
  for (const int sig : {SIGCHLD, SIGTERM, SIGINT, SIGHUP, SIGQUIT}) sigaddset(&watched, sig);
  sigprocmask(SIG_BLOCK, &watched, &original);
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != started) _exit(1);  // gone already: the caller saw its status
  const pid_t self = getpid();
  const pid_t tests = fork();
  if (tests == -1) {
    perror("test program: fork");
    _exit(1);
  }
  if (tests == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != self) raise(SIGKILL);
    sigprocmask(SIG_SETMASK, &original, nullptr);
    return;
  }
  // A key on the terminal reaches the whole process group: the tests answer it as they
  // would alone, and the keeper follows their end.
  for (const int sig : {SIGINT, SIGHUP, SIGQUIT}) signal(sig, SIG_IGN);
  sigset_t wake;
  sigemptyset(&wake);
  sigaddset(&wake, SIGCHLD);
  sigaddset(&wake, SIGTERM);
  int testsStatus = W_EXITCODE(1, 0);
  bool testsEnded = false;
  while (!testsEnded) {
    // SIGTERM: the started process went (killed, say): the tests end now.
    if (sigwaitinfo(&wake, nullptr) == SIGTERM) break;
    int status = 0;
    pid_t gone;
    while ((gone = waitpid(-1, &status, WNOHANG)) > 0)
      if (gone == tests) {
        testsStatus = status;
        testsEnded = true;
      }
  }
  endChildren(tests, &testsStatus);
  endAs(testsStatus);
}

}  // namespace

// Tests that touch widgets, timers or the network need one QApplication for the whole run.
int main(int argc, char** argv) {
  runTestsUnderAKeeper();
  platform::keepOneHeap();  // as the program: before any thread
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The program's own choice of the web engine's sandbox, so that web views run here as there.
  platform::chooseWebSandboxForUser();
  // And its renderer processes: its own pages share one.
  platform::chooseWebProcessModel();
  // Web views share GL contexts with the widgets; Qt WebEngine needs this before QApplication.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  QApplication::setApplicationName("kavuno-test");
  QApplication::setOrganizationName("kavuno");
  // A picture named in code but absent from the resources fails the test that asked for it.
  platform::setMissingImageHandler([](const QString& name, const QString& folder) {
    ADD_FAILURE() << "no image named \"" << name.toStdString() << "\" in " << folder.toStdString();
  });
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
