// What a test program starts (the stand-in service, the web engine's helper processes) ends with
// it however it ends, and its caller sees the status its tests ended with.
#include "platform/WebView.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

extern char** environ;

namespace {

// A process as /proc shows it; its start time tells it from a later one given the same pid.
struct Proc {
  qint64 pid = 0;
  qint64 parent = 0;
  QByteArray start;
  QByteArray state;
  QString command;  // its arguments, joined by spaces
};

// The process pid, if it exists.
std::optional<Proc> readProc(qint64 pid) {
  QFile stat(QString("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray line = stat.readAll();
  // "pid (name) state ppid ... starttime(22nd) ...", the name may hold spaces and parentheses.
  const qsizetype nameEnd = line.lastIndexOf(')');
  if (nameEnd < 0) return std::nullopt;
  const QList<QByteArray> fields = line.mid(nameEnd + 2).split(' ');
  if (fields.size() < 20) return std::nullopt;
  Proc p;
  p.pid = pid;
  p.state = fields[0];
  p.parent = fields[1].toLongLong();
  p.start = fields[19];
  QFile cmdline(QString("/proc/%1/cmdline").arg(pid));
  if (cmdline.open(QIODevice::ReadOnly))
    p.command = QString::fromUtf8(cmdline.readAll()).replace(QChar(0), ' ').trimmed();
  return p;
}

// This process and every process below it.
QList<Proc> thisProcessAndBelow() {
  QList<Proc> all;
  for (const QString& name : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool number = false;
    const qint64 pid = name.toLongLong(&number);
    if (!number) continue;
    if (const std::optional<Proc> p = readProc(pid)) all.append(*p);
  }
  QList<Proc> tree;
  for (const Proc& p : all)
    if (p.pid == getpid()) tree.append(p);
  for (qsizetype i = 0; i < tree.size(); ++i)
    for (const Proc& p : all)
      if (p.parent == tree[i].pid) tree.append(p);
  return tree;
}

// The process listed as p, if it is still there (running, or ended and not yet reaped).
std::optional<Proc> stillThere(const Proc& p) {
  const std::optional<Proc> now = readProc(p.pid);
  if (now && now->start == p.start) return now;
  return std::nullopt;
}

// How the test program of the child run ends.
enum class End { Abort, Kill, ExitLeavingTheStandin };

constexpr char kChild[] = "KAVUNO_TEST_PROGRAM_CHILD";
constexpr char kListFile[] = "KAVUNO_TEST_PROGRAM_PROCESS_LIST";
constexpr char kListed[] = "listed";

// The child run: opens a web page and starts the stand-in service, writes down every process of
// the program, then ends as told. The stand-in starts after the page, as a suite's stand-in
// does after an earlier suite's pages: it then holds the engine's inherited sockets, which keep
// the engine's zygotes and renderer alive for as long as it runs.
void childRun(End end) {
  QTemporaryDir dir;
  const QString address = dir.path() + "/address";
  platform::WebView view;
  bool loaded = false;
  view.setDidFinishLoad([&] { loaded = true; });
  view.resize(200, 200);
  view.show();
  view.loadHTMLString("<html><body><p>a page</p></body></html>", dir.path());
  ASSERT_TRUE(testsupport::runUntil([&] { return loaded; }, 120000));

  // Never stopped by the test, on purpose.
  auto* standin = new QProcess;
  standin->setProgram("python3");
  standin->setArguments(
      {QStringLiteral(KAVUNO_SOURCE_DIR) + "/tools/standin/standin.py", "--address-file", address});
  standin->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  standin->start();
  ASSERT_TRUE(standin->waitForStarted(60000));
  // Bounds here only catch a hang: a busy machine takes its time to start Python and the engine.
  ASSERT_TRUE(testsupport::runUntil([&] { return QFile(address).size() > 0; }, 120000));

  QFile list(qEnvironmentVariable(kListFile));
  ASSERT_TRUE(list.open(QIODevice::WriteOnly));
  for (const Proc& p : thisProcessAndBelow())
    list.write(QByteArray::number(p.pid) + ' ' + QByteArray::number(p.parent) + ' ' + p.start +
               ' ' + p.command.toUtf8() + '\n');
  list.write(QByteArray(kListed) + '\n');
  list.close();

  switch (end) {
    case End::Abort:
      std::abort();
    case End::Kill:
      for (;;) pause();  // until the caller kills the program
    case End::ExitLeavingTheStandin:
      ADD_FAILURE() << "a failing test, for its exit status";
  }
}

struct EndCase {
  End end;
  const char* name;
  // What the caller sees: killed by this signal, or else an exit with this code.
  int signal;
  int exitCode;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class ProcessesEnd : public ::testing::TestWithParam<EndCase> {};

// The program runs itself again with only this test, its output in a file, and ends it the
// case's way. Then its status is the one its tests ended with, and its stand-in, its web
// engine's zygotes and renderer and its own processes are all gone (reaped, too).
TEST_P(ProcessesEnd, WithTheTestProgram) {
  const EndCase c = GetParam();
  if (qEnvironmentVariableIsSet(kChild)) {
    childRun(c.end);
    return;
  }
  QTemporaryDir dir;
  const QString listPath = dir.path() + "/processes";
  const QString logPath = dir.path() + "/output";

  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const QByteArray program = QCoreApplication::applicationFilePath().toLocal8Bit();
  const QByteArray name = QByteArray(test->test_suite_name()) + '.' + test->name();
  const QByteArray filter = "--gtest_filter=" + name;
  char* argv[] = {const_cast<char*>(program.constData()), const_cast<char*>(filter.constData()),
                  nullptr};
  // Neither this run's repeats, order nor report files.
  QList<QByteArray> env;
  for (char** e = environ; *e; ++e)
    if (!QByteArray(*e).startsWith("GTEST_")) env.append(*e);
  env.append(QByteArray(kChild) + "=1");
  env.append(QByteArray(kListFile) + '=' + listPath.toLocal8Bit());
  std::vector<char*> envp;
  for (QByteArray& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t toLog;
  posix_spawn_file_actions_init(&toLog);
  const QByteArray log = logPath.toLocal8Bit();
  posix_spawn_file_actions_addopen(&toLog, 1, log.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&toLog, 1, 2);
  pid_t started = 0;
  ASSERT_EQ(posix_spawn(&started, program.constData(), &toLog, nullptr, argv, envp.data()), 0);
  posix_spawn_file_actions_destroy(&toLog);

  const auto listed = [&] {
    QFile f(listPath);
    return f.open(QIODevice::ReadOnly) && f.readAll().contains(QByteArray(kListed) + '\n');
  };
  // The processes the child run wrote down (none before it has).
  const auto listedProcesses = [&] {
    QList<Proc> out;
    QFile listFile(listPath);
    if (!listFile.open(QIODevice::ReadOnly)) return out;
    for (const QByteArray& line : listFile.readAll().split('\n')) {
      const QList<QByteArray> parts = line.split(' ');
      if (parts.size() < 4) continue;
      Proc p;
      p.pid = parts[0].toLongLong();
      p.parent = parts[1].toLongLong();
      p.start = parts[2];
      p.command = QString::fromUtf8(parts.mid(3).join(' '));
      out.append(p);
    }
    return out;
  };
  int status = 0;
  bool ended = false;
  const auto ends = [&] {
    if (!ended) ended = waitpid(started, &status, WNOHANG) == started;
    return ended;
  };
  // However this test ends, early or not, nothing it started is left to the next test: the
  // program, and every process it listed that is still there.
  struct AtEnd {
    std::function<void()> run;
    ~AtEnd() { run(); }
  } endEverything{[&] {
    if (!ends()) {
      kill(started, SIGKILL);
      testsupport::runUntil(ends, 10000);
    }
    for (const Proc& p : listedProcesses())
      if (stillThere(p)) kill(pid_t(p.pid), SIGKILL);
  }};
  const auto output = [&] {
    QFile f(logPath);
    f.open(QIODevice::ReadOnly);
    return "the program's output:\n" + f.readAll().toStdString();
  };
  // As ctest's timeout does: SIGKILL of the process it started, once everything runs.
  if (c.end == End::Kill) {
    ASSERT_TRUE(testsupport::runUntil([&] { return listed() || ends(); }, 240000)) << output();
    ASSERT_FALSE(ended) << output();
    kill(started, SIGKILL);
  }
  ASSERT_TRUE(testsupport::runUntil(ends, 240000)) << "the program did not end; " << output();
  if (c.signal) {
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal)
        << "status " << status << "; " << output();
  } else {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.exitCode)
        << "status " << status << "; " << output();
    // What the tests printed came through.
    EXPECT_NE(output().find("[  FAILED  ] " + name.toStdString()), std::string::npos) << output();
  }

  ASSERT_TRUE(listed()) << output();
  const QList<Proc> processes = listedProcesses();
  const auto count = [&](const std::function<bool(const Proc&)>& is) {
    return std::count_if(processes.begin(), processes.end(), is);
  };
  const auto zygote = [](const Proc& p) {
    return p.command.contains("QtWebEngineProcess") && p.command.contains("--type=zygote");
  };
  // There was something to end: the ones this test is about. The engine's zygotes are children
  // of the tests' process; a page's renderer is forked by one (and keeps its command line).
  ASSERT_EQ(count([](const Proc& p) { return p.command.contains("standin.py"); }), 1) << output();
  ASSERT_GE(count(zygote), 1) << output();
  ASSERT_GE(count([&](const Proc& p) {
              return std::any_of(processes.begin(), processes.end(),
                                 [&](const Proc& z) { return zygote(z) && z.pid == p.parent; });
            }),
            1)
      << output();

  // They end when the tests end, or once the kill is noticed: a wait that follows the
  // processes, bounded only to catch those left behind.
  const auto left = [&] {
    QStringList out;
    for (const Proc& p : processes)
      if (const std::optional<Proc> now = stillThere(p))
        out << QString("%1 (%2) %3").arg(p.pid).arg(QString(now->state), p.command);
    return out;
  };
  testsupport::runUntil([&] { return left().isEmpty(); }, 60000);
  EXPECT_EQ(left(), QStringList()) << output();
}

INSTANTIATE_TEST_SUITE_P(Ways, ProcessesEnd,
                         ::testing::Values(EndCase{End::Abort, "Abort", SIGABRT, 0},
                                           EndCase{End::Kill, "Kill", SIGKILL, 0},
                                           EndCase{End::ExitLeavingTheStandin,
                                                   "ExitLeavingTheStandin", 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
