// What a room entry costs the web engine: the renderer processes the entry starts, the memory
// of the renderers alive while the room is open and once it is left, and the time from the push
// of the room screen (what a tap on a hall card does) to its three chat panes filled (each page
// ready and the public pane showing its first lines). Against the stand-in service, the room
// entered and left N times in one process, as a user going from room to room. Renderers are the
// children of the engine's process starters (its zygotes, children of this process); they are
// polled every 20 ms, so each one is seen. Memory: resident and proportional set size (PSS,
// shared pages split among their users) of every renderer alive, from /proc/<pid>/smaps_rollup.
// Run by hand, pinned to two cores kept busy to see a loaded machine:
//   QT_QPA_PLATFORM=offscreen bench/room/bench_room_renderers [entries]
//   taskset -c 4,5 ... (with `taskset -c 4 sh -c 'while :; do :; done' &` and one on 5)

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <unistd.h>
#include <vector>

#include "core/AppLinks.h"
#include "core/api/ServerConfig.h"
#include "core/model/GlobalData.h"
#include "platform/AppPaths.h"
#include "platform/ImageLoader.h"
#include "platform/Memory.h"
#include "platform/NavigationController.h"
#include "platform/UserDefaults.h"
#include "platform/WebProcesses.h"
#include "platform/WebSandbox.h"
#include "platform/WebView.h"
#include "room/ChatService.h"
#include "room/ChatroomInfo.h"
#include "room/KAVChatPanes.h"
#include "room/KAVChatRoomViewController.h"
#include "room/RoomChatPanes.h"
#include "shell/Composition.h"

namespace {

void spin(QApplication& app, const std::function<bool()>& done, int boundMs) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < boundMs) {
    app.processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

QByteArray readProc(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QList<int> childrenOf(int pid) {
  QList<int> out;
  const QByteArray list = readProc(QString("/proc/%1/task/%1/children").arg(pid));
  for (const QByteArray& p : list.split(' '))
    if (p.trimmed().toInt() > 0) out << p.trimmed().toInt();
  return out;
}

// The engine's renderers: the children of its process starters, which are children of this
// process (the starters' own cmdline is kept by what they fork).
std::set<int> liveRenderers() {
  std::set<int> out;
  for (int child : childrenOf(::getpid())) {
    if (!readProc(QString("/proc/%1/cmdline").arg(child)).contains("--type=zygote")) continue;
    for (int grandchild : childrenOf(child)) out.insert(grandchild);
  }
  return out;
}

struct Memory {
  double rssMb = 0, pssMb = 0;
};

Memory memoryOf(const std::set<int>& pids) {
  Memory m;
  for (int pid : pids) {
    for (const QByteArray& line : readProc(QString("/proc/%1/smaps_rollup").arg(pid)).split('\n')) {
      const QList<QByteArray> f = line.simplified().split(' ');
      if (f.size() < 2) continue;
      if (f[0] == "Rss:") m.rssMb += f[1].toDouble() / 1024.0;
      if (f[0] == "Pss:") m.pssMb += f[1].toDouble() / 1024.0;
    }
  }
  return m;
}

double ownRssMb() {
  for (const QByteArray& line : readProc("/proc/self/status").split('\n'))
    if (line.startsWith("VmRSS:"))
      return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
  return -1;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  platform::keepOneHeap();  // as the program: before any thread
  if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
  platform::chooseWebSandboxForUser();  // as the program
  platform::chooseWebProcessModel();
  qputenv("SDL_AUDIODRIVER",
          qgetenv("SDL_AUDIODRIVER").isEmpty() ? "dummy" : qgetenv("SDL_AUDIODRIVER"));
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  Composition::install();
  const int entries = argc > 1 ? std::max(1, atoi(argv[1])) : 6;

  QTemporaryDir data;
  platform::setAppDataDir(data.path());
  platform::UserDefaults::resetStandard(data.path());
  platform::setResourceDir(QStringLiteral(KAVUNO_BUILD_DIR) + "/resources");

  QProcess standin;
  const QString addressFile = data.path() + "/address";
  standin.start("python3", {QStringLiteral(KAVUNO_SOURCE_DIR) + "/tools/standin/standin.py",
                            "--address-file", addressFile});
  spin(
      app, [&] { return QFile(addressFile).size() > 0; }, 20000);
  const QString base = QString::fromUtf8(readProc(addressFile)).trimmed();
  if (base.isEmpty()) return std::fprintf(stderr, "the stand-in did not start\n"), 1;
  ServerConfig::setServiceBase(base);
  GlobalData::sharedInstance()->setUserInfoWithDictMailPasswordZone(
      {{"uid", 10001},
       {"nickName", QString::fromUtf8("小鱼儿")},
       {"sessionId", "SESSION-VIEWER01"}},
      "viewer01", "kavuno123", 1);
  if (AppLinks::table().checkAndDownloadGift) AppLinks::table().checkAndDownloadGift();
  spin(
      app,
      [] { return !platform::UserDefaults::standard().arrayForKey("clientGiftData").isEmpty(); },
      20000);
  // This installation has seen the room's one-time guide.
  platform::UserDefaults::standard().setObject("1.0", "isShowNewGuideDailyNew");

  // Every renderer this process ever had, with the moment it was first seen.
  std::set<int> everSeen;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    for (int pid : liveRenderers()) everSeen.insert(pid);
  });
  poll.start();

  std::printf(
      "entry  filled_ms  started  alive_in_room  rss_MB  pss_MB  alive_after_leave  "
      "rss_after_leave_MB  own_rss_MB\n");
  std::vector<double> filledMs, startedCounts, pssInRoom;
  for (int i = 1; i <= entries; ++i) {
    ChatroomInfo* room = ChatroomInfo::sharedInstance();
    room->clearData();
    room->uid = 10001;
    room->roomId = "1234";
    auto* nav = new platform::NavigationController(new platform::ViewController);
    nav->resize(375, 667);
    nav->show();
    const size_t seenBefore = everSeen.size();
    auto* screen = new KAVChatRoomViewController;
    QElapsedTimer t;
    t.start();
    nav->pushViewController(screen, false);
    // Filled: the three pages ready and the public one showing its first lines.
    struct Ask {
      bool pending = false, shown = false;
    };
    auto ask = std::make_shared<Ask>();
    spin(
        app,
        [&] {
          RoomChatPanes* panes = screen->panes();
          if (!panes || !panes->publicPane()->isReady() || !panes->privatePane()->isReady() ||
              !panes->hornPane()->isReady())
            return false;
          if (!ask->pending && !ask->shown) {
            ask->pending = true;
            panes->publicPane()->webView()->evaluateScript("seedCount()", [ask](const QVariant& v) {
              ask->pending = false;
              ask->shown = v.toInt() > 0;
            });
          }
          return ask->shown;
        },
        600000);
    const bool shown = ask->shown;
    const double filled = shown ? t.nsecsElapsed() / 1e6 : -1;
    for (int pid : liveRenderers()) everSeen.insert(pid);
    const std::set<int> inRoom = liveRenderers();
    const Memory memory = memoryOf(inRoom);
    const int started = int(everSeen.size() - seenBefore);

    screen->didCloseRoom();
    delete nav;
    if (ChatService* s = ChatService::existingInstance()) s->close();
    spin(
        app, [] { return false; }, 3000);  // the renderers of the closed pages go
    const std::set<int> afterLeave = liveRenderers();
    std::printf("%5d  %9.0f  %7d  %13zu  %6.1f  %6.1f  %17zu  %18.1f  %10.1f\n", i, filled, started,
                inRoom.size(), memory.rssMb, memory.pssMb, afterLeave.size(),
                memoryOf(afterLeave).rssMb, ownRssMb());
    std::fflush(stdout);
    filledMs.push_back(filled);
    startedCounts.push_back(started);
    pssInRoom.push_back(memory.pssMb);
  }
  double totalStarted = 0;
  for (double s : startedCounts) totalStarted += s;
  std::printf(
      "entries %d: renderers started %.0f in all (%.0f on the first entry, %.2f an entry "
      "after it); time to filled panes: first %.0f ms, median of the later ones %.0f ms "
      "(max %.0f); renderer PSS in a room median %.1f MB\n",
      entries, totalStarted, startedCounts.front(),
      entries > 1 ? (totalStarted - startedCounts.front()) / (entries - 1) : 0.0, filledMs.front(),
      median(std::vector<double>(filledMs.begin() + (entries > 1 ? 1 : 0), filledMs.end())),
      *std::max_element(filledMs.begin(), filledMs.end()), median(pssInRoom));
  standin.terminate();
  standin.waitForFinished(5000);
  return 0;
}
