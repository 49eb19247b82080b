// Entering a room until its first picture, against the stand-in service and nginx-rtmp fed by
// ffmpeg, next to the ffmpeg command line's first picture of the same stream in the same run:
// `ffmpeg -fpsprobesize 0 -skip_frame nokey -i URL -frames:v 1 -f rawvideo pipe:1` (no
// picture-rate probe and only intra pictures until the first, as the room's player). Both are
// timed the same way, from their own TCP connect to the stream server to their first picture:
// each reaches nginx through a small TCP relay in this bench that stamps the moment it accepts
// the connection; the room's first picture is the moment it is on screen (and, apart, the
// moment the first intra picture is decoded), ffmpeg's the moment the first byte of its decoded
// picture comes out of its pipe. Process and screen start-up stay out of both figures. Both
// settings of nginx's wait_key: players started at an intra picture, or anywhere between two.
// Each round waits a random pause first, so rounds land at random points of the key-frame
// period. Where the entry's time goes: the entry request until its reply is applied, the
// stream connected and playing, its first packets probed, the first intra picture decoded, the
// first picture on screen (medians, from the moment the room is shown). Then paired rounds, in
// which ffmpeg connects first and the room is shown at once, so both meet the same moment of
// the key-frame period: the median of the rounds' ratios. The resident memory before the first
// round and after the rounds. With --soak SECONDS: one room open with the lively room talking,
// the resident memory sampled every 30 s. With --entries N: the room entered (until its first
// picture) and left N times, the resident memory after each (what each entry keeps), and the
// longest stall of the UI thread in the second after each close: a 1 ms timer on it notes how
// late it comes. Each tick allocates a little, as any frame does, so a stall that only a frame
// would meet (the UI thread waiting for the heap's lock) shows too. With --sound-memory
// [SECONDS]: the room open for SECONDS (60 by default) in two fresh processes, one whose sound
// output opens (SDL's disk driver writing a real file) and one without any (the disk driver
// pointed at a file that cannot be made, as on a machine without a sound card): the resident
// memory of each every 10 s, side by side, then after the room is left.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <memory>
#include <cstdio>
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <atomic>
#include <mutex>
#include <thread>

#include "../support/TcpRelay.h"
#include "core/AppLinks.h"
#include "core/api/ServerConfig.h"
#include "core/model/GlobalData.h"
#include "media/QvAudioManager.h"
#include "media/QvMovieView.h"
#include "media/RtmpTestServer.h"
#include "platform/WebSandbox.h"
#include "platform/AppPaths.h"
#include "platform/ImageLoader.h"
#include "platform/NavigationController.h"
#include "platform/UserDefaults.h"
#include "room/ChatService.h"
#include "room/ChatroomInfo.h"
#include "room/KAVChatRoomViewController.h"
#include "shell/Composition.h"
#include "platform/Memory.h"

namespace {

void spin(QApplication& app, const std::function<bool()>& done, int boundMs) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < boundMs) {
    app.processEvents(QEventLoop::AllEvents, 5);
    // As the program's event loop does: outside exec() deleteLater() would never happen, and
    // what the engine and the room let go that way would seem kept.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

QString post(const QString& base, const QString& what, const QByteArray& body) {
  QProcess curl;
  curl.start("curl",
             {"-s", "-X", "POST", "-d", QString::fromUtf8(body), base + "/__standin/" + what});
  curl.waitForFinished(5000);
  return QString::fromUtf8(curl.readAll());
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

std::pair<double, double> range(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? std::pair<double, double>{0, 0} : std::pair<double, double>{v.front(), v.back()};
}

double loadAverage() {
  double load[1] = {-1};
  getloadavg(load, 1);
  return load[0];
}

using benchsupport::steadyNs;

using benchsupport::TcpRelay;

// One ffmpeg run through the relay: from its connect to the first byte of its first decoded
// picture on its output pipe (ms; -1: none).
double ffmpegFirstPictureMs(const QString& url, TcpRelay& relay) {
  const int64_t launched = steadyNs();
  const QByteArray command =
      "ffmpeg -hide_banner -nostdin -loglevel error -fpsprobesize 0 -skip_frame nokey -i '" +
      url.toUtf8() + "' -frames:v 1 -f rawvideo pipe:1 2>/dev/null";
  FILE* out = ::popen(command.constData(), "r");
  if (!out) return -1;
  char byte;
  const bool got = std::fread(&byte, 1, 1, out) == 1;
  const int64_t picture = steadyNs();
  char rest[65536];
  while (std::fread(rest, 1, sizeof rest, out) > 0) {
  }
  ::pclose(out);
  const int64_t connected = relay.firstConnectSince(launched);
  return got && connected ? (picture - connected) / 1e6 : -1;
}

// Where an entry's time went, in ms from the room being shown (-1: never).
struct Entry {
  double pushed = -1;  // the screen built and shown: its entry request is sent at the end
  double reply = -1, opened = -1, probed = -1, firstRead = -1, keyFrame = -1, picture = -1;
  double ticked = -1;  // the clock's first picture: what came first before the early one
  // From the room's TCP connect to the stream server (ms): the first intra picture decoded,
  // the first picture on screen.
  double connectToDecoded = -1, connectToScreen = -1;
};

// Bytes the program holds from malloc (glibc), in MB: what RSS would be without the heaps' free
// space; -1 elsewhere.
double heapInUseMb() {
#if defined(__GLIBC__)
  const struct mallinfo2 info = mallinfo2();
  return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
#else
  return -1;
#endif
}

// A precise 1 ms timer on the calling thread, for a while: the most it came late (ms) beyond
// its interval.
class StallProbe {
 public:
  explicit StallProbe(int forMs) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(kIntervalMs);
    QObject::connect(&timer_, &QTimer::timeout, [this, forMs] {
      const int64_t now = steadyNs();
      worstMs_ = std::max(worstMs_, (now - last_) / 1e6 - kIntervalMs);
      last_ = now;
      // What a frame allocates: with one heap this waits while another thread holds it.
      void* volatile frame = std::malloc(256);
      std::free(frame);
      if (now - started_ >= int64_t(forMs) * 1000000) timer_.stop();
    });
    started_ = last_ = steadyNs();
    timer_.start();
  }
  bool running() const { return timer_.isActive(); }
  double worstMs() const { return worstMs_; }

 private:
  static constexpr int kIntervalMs = 1;
  QTimer timer_;
  int64_t started_ = 0, last_ = 0;
  double worstMs_ = 0;
};

long rssKb() {
  QFile f("/proc/self/status");
  f.open(QIODevice::ReadOnly);
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
  return -1;
}

}  // namespace

// The parent of --sound-memory: one child per output, their samples side by side.
int soundMemory(const QString& self, int seconds) {
  QTemporaryDir dir;
  struct Run {
    const char* name;
    QString file;
    std::vector<std::pair<QString, double>> rows;  // label, RSS in MB
    QString tail;
  };
  // A folder that is a plain file: nothing can be made in it, not even by root.
  QFile blocker(dir.filePath("blocker"));
  blocker.open(QIODevice::WriteOnly);
  blocker.close();
  std::vector<Run> runs{{"with output", dir.filePath("played.raw"), {}, {}},
                        {"no output", dir.filePath("blocker/none.raw"), {}, {}}};
  for (Run& run : runs) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("SDL_AUDIODRIVER", "disk");
    env.insert("SDL_DISKAUDIOFILE", run.file);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.setStandardErrorFile(QProcess::nullDevice());
    child.start(self, {"--sound-memory-child", QString::number(seconds)});
    child.waitForFinished((seconds + 180) * 1000);
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
      const QList<QByteArray> parts = line.trimmed().split(' ');
      if (parts.size() >= 3 && parts[0] == "rss")
        run.rows.emplace_back(QString::fromUtf8(parts[1]), parts[2].toDouble());
      else if (line.startsWith("note "))
        run.tail += QString::fromUtf8(line.mid(5)) + "; ";
    }
    std::printf("%s: %zu samples, played file %lld bytes, %s\n", run.name, run.rows.size(),
                QFileInfo(run.file).size(), qPrintable(run.tail));
    std::fflush(stdout);
  }
  std::printf("%-12s  %16s  %16s\n", "", "with output (MB)", "no output (MB)");
  const size_t n = std::max(runs[0].rows.size(), runs[1].rows.size());
  for (size_t i = 0; i < n; ++i) {
    auto cell = [&](const Run& r) {
      return i < r.rows.size() ? QString::number(r.rows[i].second, 'f', 1) : QString("-");
    };
    const QString label = i < runs[0].rows.size() ? runs[0].rows[i].first : runs[1].rows[i].first;
    std::printf("%-12s  %16s  %16s\n", qPrintable(label), qPrintable(cell(runs[0])),
                qPrintable(cell(runs[1])));
  }
  auto growth = [](const Run& r, const QString& from, const QString& to) {
    double a = -1, b = -1;
    for (const auto& [label, mb] : r.rows) {
      if (label == from) a = mb;
      if (label == to) b = mb;
    }
    return a >= 0 && b >= 0 ? b - a : 0.0;
  };
  const QString end = QString("%1s").arg(seconds);
  for (const Run& r : runs)
    std::printf(
        "%s: %+.1f MB from 10 s to %d s in the room (%.1f MB a minute), %+.1f MB from "
        "before the entry to after leaving\n",
        r.name, growth(r, "10s", end), seconds,
        growth(r, "10s", end) * 60.0 / std::max(1, seconds - 10), growth(r, "before", "left"));
  return 0;
}

int main(int argc, char** argv) {
  platform::keepOneHeap();  // as the program: before any thread
  if (argc >= 2 && QByteArray(argv[1]) == "--sound-memory") {
    QCoreApplication core(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    return soundMemory(QCoreApplication::applicationFilePath(), argc > 2 ? atoi(argv[2]) : 60);
  }
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
  platform::chooseWebSandboxForUser();  // as the program
  qputenv("SDL_AUDIODRIVER",
          qgetenv("SDL_AUDIODRIVER").isEmpty() ? "dummy" : qgetenv("SDL_AUDIODRIVER"));
  QApplication app(argc, argv);
  // The room as the program composes it (its gift panel, combo button and effects included).
  Composition::install();
  const bool soak = argc > 2 && QString(argv[1]) == "--soak";
  const int soakSeconds = soak ? atoi(argv[2]) : 0;
  const bool entries = argc > 2 && QString(argv[1]) == "--entries";
  const bool soundChild = argc > 2 && QString(argv[1]) == "--sound-memory-child";
  const int entryCount = entries ? atoi(argv[2]) : 0;
  const int rounds = !soak && !entries && !soundChild && argc > 1 ? atoi(argv[1]) : 20;

  QTemporaryDir data;
  platform::setAppDataDir(data.path());
  platform::UserDefaults::resetStandard(data.path());
  platform::setResourceDir(QStringLiteral(KAVUNO_BUILD_DIR) + "/resources");

  // One live setting: nginx, its publisher and the stand-in pointing at it.
  struct Setting {
    testpeer::RtmpTestServer nginx;
    testpeer::RtmpPublisher publisher;
    TcpRelay roomRelay, cliRelay;  // the room's and ffmpeg's ways to nginx
    QString cliStream;
    QProcess standin;
    QString stream, base;
  };
  auto startSetting = [&](Setting& s, bool waitKey) {
    testpeer::RtmpTestServer::Options options;
    options.applications = {{"live/1234", true, waitKey}};
    if (!s.nginx.start(options)) return false;
    s.stream = s.nginx.baseUrl() + "/live/1234/0";
    if (!s.publisher.start(s.stream) || !s.nginx.waitForPublish("0")) return false;
    if (!s.roomRelay.start(s.nginx.port()) || !s.cliRelay.start(s.nginx.port())) return false;
    s.cliStream = QString("rtmp://127.0.0.1:%1/live/1234/0").arg(s.cliRelay.port());
    qputenv("KAVUNO_LIVE_STREAM",
            QString("rtmp://127.0.0.1:%1/live").arg(s.roomRelay.port()).toUtf8());
    const QString addressFile = data.path() + (waitKey ? "/address-key" : "/address-open");
    s.standin.start("python3", {QStringLiteral(KAVUNO_SOURCE_DIR) + "/tools/standin/standin.py",
                                "--address-file", addressFile});
    spin(
        app, [&] { return QFile(addressFile).size() > 0; }, 20000);
    QFile af(addressFile);
    af.open(QIODevice::ReadOnly);
    s.base = QString::fromUtf8(af.readAll()).trimmed();
    ServerConfig::setServiceBase(s.base);
    GlobalData::sharedInstance()->setUserInfoWithDictMailPasswordZone(
        {{"uid", 10001},
         {"nickName", QString::fromUtf8("小鱼儿")},
         {"sessionId", "SESSION-VIEWER01"}},
        "viewer01", "kavuno123", 1);
    // The gift catalogue, as the hall's check leaves it: the room's gift panel shows it.
    if (AppLinks::table().checkAndDownloadGift) AppLinks::table().checkAndDownloadGift();
    spin(
        app,
        [] { return !platform::UserDefaults::standard().arrayForKey("clientGiftData").isEmpty(); },
        20000);
    return !s.base.isEmpty();
  };
  auto stopSetting = [](Setting& s) {
    s.standin.terminate();
    s.standin.waitForFinished(5000);
    s.publisher.stop();
    s.nginx.stop();
  };

  auto enterOnce = [&](Setting& setting, QvMovieView** playerOut,
                       platform::NavigationController** navOut) {
    ChatroomInfo* room = ChatroomInfo::sharedInstance();
    room->clearData();
    room->uid = 10001;
    room->roomId = "1234";
    auto* nav = new platform::NavigationController(new platform::ViewController);
    nav->resize(375, 667);
    nav->show();
    auto* screen = new KAVChatRoomViewController;
    Entry entry;
    QElapsedTimer t;
    t.start();
    const int64_t t0 = steadyNs();
    nav->pushViewController(screen, false);  // its appearance sends the entry request
    entry.pushed = t.nsecsElapsed() / 1e6;
    QvMovieView* seen = nullptr;
    spin(
        app,
        [&] {
          QvMovieView* player = screen->videoPlayerView();
          if (player && !seen) {
            seen = player;
            entry.reply = t.nsecsElapsed() / 1e6;
          }
          if (player && player->hasDecoder() && entry.opened < 0) {
            const auto& m = player->decoder()->milestones();
            auto since = [t0](int64_t ns) { return ns ? (ns - t0) / 1e6 : -1.0; };
            entry.opened = since(m.inputOpened.load());
            entry.probed = since(m.probed.load());
          }
          if (player && player->hasShownPicture() && entry.picture < 0) {
            entry.picture = t.nsecsElapsed() / 1e6;
            const int64_t onScreen = steadyNs();
            const auto& m = player->decoder()->milestones();
            const int64_t connected = setting.roomRelay.firstConnectSince(t0);
            if (connected) {
              entry.connectToScreen = (onScreen - connected) / 1e6;
              if (m.firstPicture.load())
                entry.connectToDecoded = (m.firstPicture.load() - connected) / 1e6;
            }
            auto since = [t0](int64_t ns) { return ns ? (ns - t0) / 1e6 : -1.0; };
            entry.firstRead = since(m.firstRead.load());
            entry.keyFrame = since(m.firstPicture.load());
          }
          if (player && player->presentedPictures() > 0) {
            entry.ticked = t.nsecsElapsed() / 1e6;
            return true;
          }
          return false;
        },
        20000);
    *playerOut = screen->videoPlayerView();
    *navOut = nav;
    return entry;
  };

  if (soak) {
    Setting setting;
    if (!startSetting(setting, false)) return std::fprintf(stderr, "the live setting failed\n"), 1;
    post(setting.base, "room-lively", "{\"on\": true, \"interval\": 0.2}");
    QvMovieView* player = nullptr;
    platform::NavigationController* nav = nullptr;
    enterOnce(setting, &player, &nav);
    QElapsedTimer t;
    t.start();
    std::printf("seconds  rss_MB  pictures  load\n");
    for (int s = 0; s <= soakSeconds; s += 30) {
      spin(
          app, [&] { return t.elapsed() >= s * 1000; }, soakSeconds * 1000 + 60000);
      std::printf("%7d  %6.1f  %llu  %.1f\n", s, rssKb() / 1024.0,
                  player ? (unsigned long long)player->presentedPictures() : 0ULL, loadAverage());
      std::fflush(stdout);
    }
    stopSetting(setting);
    return 0;
  }

  if (soundChild) {
    const int seconds = atoi(argv[2]);
    Setting setting;
    if (!startSetting(setting, false)) return std::fprintf(stderr, "the live setting failed\n"), 1;
    post(setting.base, "room-lively", "{\"on\": false}");
    spin(
        app, [] { return false; }, 1500);
    std::printf("rss before %.1f\n", rssKb() / 1024.0);
    QvMovieView* player = nullptr;
    platform::NavigationController* nav = nullptr;
    enterOnce(setting, &player, &nav);
    QElapsedTimer t;
    t.start();
    for (int s = 10; s <= seconds; s += 10) {
      spin(
          app, [&] { return t.elapsed() >= s * 1000; }, seconds * 1000 + 60000);
      std::printf("rss %ds %.1f\n", s, rssKb() / 1024.0);
    }
    std::printf("note %llu pictures, %d sound blocks queued, output %s\n",
                player ? (unsigned long long)player->presentedPictures() : 0ULL,
                player ? player->queuedAudioFrames() : -1,
                QvAudioManager::audioManager().playing() ? "playing" : "not playing");
    auto* screen = static_cast<KAVChatRoomViewController*>(nav->topViewController());
    screen->didCloseRoom();
    delete nav;
    // What leaving lets go settles (deferred deletions, the decoder released on this thread).
    spin(
        app, [] { return false; }, 3000);
    std::printf("rss left %.1f\n", rssKb() / 1024.0);
    std::printf("note heap in use after leaving %.1f MB\n", heapInUseMb());
    stopSetting(setting);
    return 0;
  }

  // Entered and left, one after another: what stays resident.
  // afterClose: called once the close's own turn is over.
  auto enterAndLeave = [&](Setting& setting, const std::function<void()>& afterClose = {}) {
    QvMovieView* player = nullptr;
    platform::NavigationController* nav = nullptr;
    const Entry e = enterOnce(setting, &player, &nav);
    auto* screen = static_cast<KAVChatRoomViewController*>(nav->topViewController());
    screen->didCloseRoom();
    delete nav;
    if (afterClose) afterClose();
    app.processEvents();
    return e;
  };

  if (entries) {
    Setting setting;
    if (!startSetting(setting, false)) return std::fprintf(stderr, "the live setting failed\n"), 1;
    post(setting.base, "room-lively", "{\"on\": false}");
    spin(
        app, [] { return false; }, 1500);
    const long before = rssKb();
    const double load0 = loadAverage();
    // Widgets still alive (the engine's render widgets of the web views among them).
    auto widgets = [] {
      int all = 0, quick = 0;
      for (QWidget* w : QApplication::allWidgets()) {
        ++all;
        if (w->inherits("QQuickWidget")) ++quick;
      }
      return std::pair<int, int>{all, quick};
    };
    std::printf("entry  rss_MB  heap_MB  widgets  render_widgets  picture_ms  stall_ms\n");
    std::printf("%5d  %6.1f  %7.1f  %7d  %14d\n", 0, before / 1024.0, heapInUseMb(),
                widgets().first, widgets().second);
    long afterFirst = before;
    std::vector<double> stalls;
    for (int i = 1; i <= entryCount; ++i) {
      std::unique_ptr<StallProbe> probe;
      const Entry e = enterAndLeave(setting, [&] { probe = std::make_unique<StallProbe>(1000); });
      // What the entry left behind settles (deferred deletions, the connection's worker, any
      // hand-back of freed memory) while the probe runs.
      spin(
          app, [&] { return !probe->running(); }, 5000);
      stalls.push_back(probe->worstMs());
      if (i == 1) afterFirst = rssKb();
      const auto [all, quick] = widgets();
      std::printf("%5d  %6.1f  %7.1f  %7d  %14d  %10.0f  %8.1f\n", i, rssKb() / 1024.0,
                  heapInUseMb(), all, quick, e.picture, probe->worstMs());
      std::fflush(stdout);
    }
    const long after = rssKb();
    // The first entry starts the web engine and fills the caches once; each further one should
    // keep nothing.
    std::printf(
        "resident memory: %.1f MB before the first entry, %.1f MB after it, %.1f MB after "
        "%d entries and leaves (%.2f MB an entry after the first), load %.1f..%.1f\n",
        before / 1024.0, afterFirst / 1024.0, after / 1024.0, entryCount,
        (after - afterFirst) / 1024.0 / std::max(1, entryCount - 1), load0, loadAverage());
    std::printf("UI thread's longest stall in the second after a close: max %.1f ms, median %.1f "
                "ms (goal <= 16)\n",
                range(stalls).second, median(stalls));
    stopSetting(setting);
    return 0;
  }

  std::vector<double> ratios;
  for (const bool waitKey : {true, false}) {
    Setting setting;
    if (!startSetting(setting, waitKey)) return std::fprintf(stderr, "the live setting failed\n"), 1;
    post(setting.base, "room-lively", "{\"on\": false}");
    spin(
        app, [] { return false; }, 1500);
    std::vector<double> room, ticked, pushed, reply, opened, probed, firstRead, keyFrame;
    std::vector<double> roomConnect, roomConnectDecoded, cli;
    const double load0 = loadAverage();
    const long rssBefore = rssKb();
    for (int i = 0; i < rounds; ++i) {
      spin(
          app, [] { return false; }, int(QRandomGenerator::global()->bounded(2000)));
      const Entry e = enterAndLeave(setting);

      spin(
          app, [] { return false; }, int(QRandomGenerator::global()->bounded(2000)));
      const double cliMs = ffmpegFirstPictureMs(setting.cliStream, setting.cliRelay);
      if (e.picture > 0) {
        room.push_back(e.picture);
        ticked.push_back(e.ticked);
        pushed.push_back(e.pushed);
        reply.push_back(e.reply);
        opened.push_back(e.opened);
        probed.push_back(e.probed);
        firstRead.push_back(e.firstRead);
        keyFrame.push_back(e.keyFrame);
      }
      if (e.connectToScreen > 0) roomConnect.push_back(e.connectToScreen);
      if (e.connectToDecoded > 0) roomConnectDecoded.push_back(e.connectToDecoded);
      if (cliMs > 0) cli.push_back(cliMs);
      std::printf(
          "wait_key %s round %2d: room %.0f ms from the push (shown %.0f, reply %.0f, opened %.0f, "
          "probed %.0f, first read %.0f, key frame %.0f); from the TCP connect: room %.0f ms "
          "(decoded %.0f), ffmpeg %.0f ms\n",
          waitKey ? "on" : "off", i + 1, e.picture, e.pushed, e.reply, e.opened, e.probed,
          e.firstRead, e.keyFrame, e.connectToScreen, e.connectToDecoded, cliMs);
      std::fflush(stdout);
    }
    const auto rs = range(room), rc = range(roomConnect), cs = range(cli);
    const double ratio = median(roomConnect) / std::max(1.0, median(cli));
    ratios.push_back(ratio);
    std::printf("wait_key %s, %zu of %d rounds, load %.1f..%.1f:\n", waitKey ? "on" : "off",
                room.size(), rounds, load0, loadAverage());
    std::printf("  entry to first picture: median %.0f ms (%.0f..%.0f)\n", median(room), rs.first,
                rs.second);
    std::printf(
        "    where it goes (medians from the push): screen built and shown (request sent) %.0f, "
        "reply applied %.0f, stream connected and playing %.0f, first packets probed %.0f, first "
        "packet read %.0f, first intra picture decoded %.0f, picture on screen %.0f ms\n",
        median(pushed), median(reply), median(opened), median(probed), median(firstRead),
        median(keyFrame), median(room));
    std::printf(
        "  from the TCP connect to the first picture: room on screen median %.0f ms (%.0f..%.0f), "
        "decoded %.0f ms; ffmpeg -fpsprobesize 0 -skip_frame nokey -frames:v 1 median %.0f ms "
        "(%.0f..%.0f; %zu runs)\n",
        median(roomConnect), rc.first, rc.second, median(roomConnectDecoded), median(cli),
        cs.first, cs.second, cli.size());
    std::printf("  ratio (medians, room on screen / ffmpeg): %.2f (goal <= 1.1)\n", ratio);
    std::printf(
        "  resident memory: %.1f MB before the first round, %.1f MB after %d entries and "
        "leaves\n",
        rssBefore / 1024.0, rssKb() / 1024.0, rounds);
    const auto ts = range(ticked);
    std::printf(
        "  before the early first picture (the clock's first picture, same rounds): median %.0f "
        "ms from the push (%.0f..%.0f)\n",
        median(ticked), ts.first, ts.second);

    // Paired rounds: where the key-frame period stands decides most of each figure above, so
    // both now meet the same moment of it: ffmpeg is started, the room shown as soon as
    // ffmpeg's connection is accepted. Each side is timed from its own connect.
    std::vector<double> paired, pairedRoom, pairedCli;
    for (int i = 0; i < rounds; ++i) {
      spin(
          app, [] { return false; }, int(QRandomGenerator::global()->bounded(2000)));
      const int64_t launched = steadyNs();
      double theirs = -1;
      std::atomic<bool> ended{false};
      std::thread cliRun([&] {
        theirs = ffmpegFirstPictureMs(setting.cliStream, setting.cliRelay);
        ended = true;
      });
      spin(
          app, [&] { return setting.cliRelay.firstConnectSince(launched) != 0 || ended; }, 10000);
      QvMovieView* player = nullptr;
      platform::NavigationController* nav = nullptr;
      const Entry e = enterOnce(setting, &player, &nav);
      spin(
          app, [&] { return bool(ended); }, 20000);
      cliRun.join();
      auto* screen = static_cast<KAVChatRoomViewController*>(nav->topViewController());
      screen->didCloseRoom();
      delete nav;
      app.processEvents();
      if (e.connectToScreen > 0 && theirs > 0) {
        paired.push_back(e.connectToScreen / theirs);
        pairedRoom.push_back(e.connectToScreen);
        pairedCli.push_back(theirs);
      }
    }
    const auto pr = range(paired);
    std::printf("  paired rounds (both joining at the same moment; %zu of %d): room %.0f ms, "
                "ffmpeg %.0f ms (medians from each one's connect), ratio median %.2f "
                "(%.2f..%.2f), load %.1f\n",
                paired.size(), rounds, median(pairedRoom), median(pairedCli), median(paired),
                pr.first, pr.second, loadAverage());
    stopSetting(setting);
  }
  std::printf("RATIOS entry_wait_key_on=%.2f entry_wait_key_off=%.2f\n", ratios[0], ratios[1]);
  return 0;
}
