// Entering a room until its first picture, against the stand-in service and nginx-rtmp fed by
// ffmpeg, next to the ffmpeg command line's first picture of the same stream in the same run:
// `ffmpeg -fpsprobesize 0 -skip_frame nokey -i URL -frames:v 1 -f null -` (no picture-rate probe
// and only intra pictures until the first, as the room's player), its process start-up (ffmpeg
// on a tiny generated input) measured each round and the median taken off. Both settings of
// nginx's wait_key: players started at an intra picture, or anywhere between two. Each round
// waits a random pause first, so rounds land at random points of the key-frame period. Where
// the entry's time goes: the entry request until its reply is applied, the stream connected
// and playing, its first packets probed, the first intra picture decoded, the first picture
// on screen (medians, from the moment the room is shown). Then paired rounds, in which the room
// and ffmpeg join the stream at the same moment of it (ffmpeg launched its start-up earlier):
// the median of the rounds' ratios. With --soak SECONDS: one room open
// with the lively room talking, the resident memory sampled every 30 s.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "core/api/ServerConfig.h"
#include "core/model/GlobalData.h"
#include "media/RtmpTestServer.h"
#include "platform/AppPaths.h"
#include "platform/ImageLoader.h"
#include "platform/NavigationController.h"
#include "platform/UserDefaults.h"
#include "room/ChatService.h"
#include "room/ChatroomInfo.h"
#include "room/KAVChatRoomViewController.h"

namespace {

void spin(QApplication& app, const std::function<bool()>& done, int boundMs) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < boundMs) app.processEvents(QEventLoop::AllEvents, 5);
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

int64_t steadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Wall milliseconds of one ffmpeg run.
double ffmpegMs(const QStringList& args) {
  QElapsedTimer t;
  t.start();
  QProcess ffmpeg;
  ffmpeg.start("ffmpeg", args);
  ffmpeg.waitForFinished(20000);
  return t.nsecsElapsed() / 1e6;
}

// Where an entry's time went, in ms from the room being shown (-1: never).
struct Entry {
  double pushed = -1;  // the screen built and shown: its entry request is sent at the end
  double reply = -1, opened = -1, probed = -1, firstRead = -1, keyFrame = -1, picture = -1;
  double ticked = -1;  // the clock's first picture: what came first before the early one
};

long rssKb() {
  QFile f("/proc/self/status");
  f.open(QIODevice::ReadOnly);
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
  qputenv("SDL_AUDIODRIVER",
          qgetenv("SDL_AUDIODRIVER").isEmpty() ? "dummy" : qgetenv("SDL_AUDIODRIVER"));
  QApplication app(argc, argv);
  const bool soak = argc > 2 && QString(argv[1]) == "--soak";
  const int soakSeconds = soak ? atoi(argv[2]) : 0;
  const int rounds = !soak && argc > 1 ? atoi(argv[1]) : 20;

  QTemporaryDir data;
  platform::setAppDataDir(data.path());
  platform::UserDefaults::resetStandard(data.path());
  platform::setResourceDir(QStringLiteral(KAVUNO_BUILD_DIR) + "/resources");

  // One live setting: nginx, its publisher and the stand-in pointing at it.
  struct Setting {
    testpeer::RtmpTestServer nginx;
    testpeer::RtmpPublisher publisher;
    QProcess standin;
    QString stream, base;
  };
  auto startSetting = [&](Setting& s, bool waitKey) {
    testpeer::RtmpTestServer::Options options;
    options.applications = {{"live/1234", true, waitKey}};
    if (!s.nginx.start(options)) return false;
    s.stream = s.nginx.baseUrl() + "/live/1234/0";
    if (!s.publisher.start(s.stream) || !s.nginx.waitForPublish("0")) return false;
    qputenv("KAVUNO_LIVE_STREAM", (s.nginx.baseUrl() + "/live").toUtf8());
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
    return !s.base.isEmpty();
  };
  auto stopSetting = [](Setting& s) {
    s.standin.terminate();
    s.standin.waitForFinished(5000);
    s.publisher.stop();
    s.nginx.stop();
  };

  auto enterOnce = [&](QvMovieView** playerOut, platform::NavigationController** navOut) {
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
            const auto& m = player->decoder()->milestones();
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
    enterOnce(&player, &nav);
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

  std::vector<double> ratios;
  for (const bool waitKey : {true, false}) {
    Setting setting;
    if (!startSetting(setting, waitKey)) return std::fprintf(stderr, "the live setting failed\n"), 1;
    post(setting.base, "room-lively", "{\"on\": false}");
    spin(
        app, [] { return false; }, 1500);
    std::vector<double> room, ticked, pushed, reply, opened, probed, firstRead, keyFrame, cli, startup;
    const double load0 = loadAverage();
    for (int i = 0; i < rounds; ++i) {
      spin(
          app, [] { return false; }, int(QRandomGenerator::global()->bounded(2000)));
      QvMovieView* player = nullptr;
      platform::NavigationController* nav = nullptr;
      const Entry e = enterOnce(&player, &nav);
      auto* screen = static_cast<KAVChatRoomViewController*>(nav->topViewController());
      screen->didCloseRoom();
      delete nav;
      app.processEvents();

      spin(
          app, [] { return false; }, int(QRandomGenerator::global()->bounded(2000)));
      const double cliMs =
          ffmpegMs({"-hide_banner", "-nostdin", "-loglevel", "error", "-fpsprobesize", "0",
                    "-skip_frame", "nokey", "-i", setting.stream, "-frames:v", "1", "-f", "null",
                    "-"});
      const double startMs =
          ffmpegMs({"-hide_banner", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                    "color=s=16x16:r=25", "-frames:v", "1", "-f", "null", "-"});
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
      cli.push_back(cliMs);
      startup.push_back(startMs);
      std::printf(
          "wait_key %s round %2d: room %.0f ms (shown %.0f, reply %.0f, opened %.0f, probed %.0f, first read "
          "%.0f, key frame %.0f), ffmpeg %.0f ms, its start-up %.0f ms\n",
          waitKey ? "on" : "off", i + 1, e.picture, e.pushed, e.reply, e.opened, e.probed, e.firstRead,
          e.keyFrame, cliMs, startMs);
      std::fflush(stdout);
    }
    const double start = median(startup);
    std::vector<double> peer;
    for (double c : cli) peer.push_back(c - start);
    const auto rs = range(room), ps = range(peer), ss = range(startup);
    const double ratio = median(room) / std::max(1.0, median(peer));
    ratios.push_back(ratio);
    std::printf("wait_key %s, %zu of %d rounds, load %.1f..%.1f:\n", waitKey ? "on" : "off",
                room.size(), rounds, load0, loadAverage());
    std::printf("  entry to first picture: median %.0f ms (%.0f..%.0f)\n", median(room), rs.first,
                rs.second);
    std::printf(
        "    where it goes (medians from the push): screen built and shown (request sent) %.0f, reply applied %.0f, stream connected "
        "and playing %.0f, first packets probed %.0f, first packet read %.0f, first intra "
        "picture decoded %.0f, picture on screen %.0f ms\n",
        median(pushed), median(reply), median(opened), median(probed), median(firstRead), median(keyFrame),
        median(room));
    std::printf(
        "  ffmpeg -fpsprobesize 0 -skip_frame nokey -frames:v 1: median %.0f ms (%.0f..%.0f) after "
        "its start-up of %.0f ms (%.0f..%.0f)\n",
        median(peer), ps.first, ps.second, start, ss.first, ss.second);
    std::printf("  ratio (medians): %.2f (goal <= 1.1)\n", ratio);
    const auto ts = range(ticked);
    std::printf(
        "  before the early first picture (the clock's first picture, same rounds): median %.0f "
        "ms (%.0f..%.0f), ratio %.2f\n",
        median(ticked), ts.first, ts.second, median(ticked) / std::max(1.0, median(peer)));

    // Paired rounds: where the key-frame period stands decides most of each figure above, so
    // both now meet the same moment of it. ffmpeg is launched first and the room shown once
    // ffmpeg's median start-up has passed; each round's ratio is the entry against ffmpeg's
    // time less that start-up.
    std::vector<double> paired;
    for (int i = 0; i < rounds; ++i) {
      spin(
          app, [] { return false; }, int(QRandomGenerator::global()->bounded(2000)));
      QElapsedTimer ffmpegTimer;
      QProcess ffmpeg;
      double ffmpegEnded = -1;
      QObject::connect(&ffmpeg, &QProcess::finished,
                       [&] { ffmpegEnded = ffmpegTimer.nsecsElapsed() / 1e6; });
      ffmpegTimer.start();
      ffmpeg.start("ffmpeg", {"-hide_banner", "-nostdin", "-loglevel", "error", "-fpsprobesize",
                              "0", "-skip_frame", "nokey", "-i", setting.stream, "-frames:v", "1",
                              "-f", "null", "-"});
      spin(
          app, [&] { return ffmpegTimer.nsecsElapsed() >= qint64(start * 1e6); }, 10000);
      QvMovieView* player = nullptr;
      platform::NavigationController* nav = nullptr;
      const Entry e = enterOnce(&player, &nav);
      spin(
          app, [&] { return ffmpegEnded >= 0; }, 20000);
      const double theirs = ffmpegEnded - start;
      auto* screen = static_cast<KAVChatRoomViewController*>(nav->topViewController());
      screen->didCloseRoom();
      delete nav;
      app.processEvents();
      if (e.picture > 0 && theirs > 0) paired.push_back(e.picture / theirs);
    }
    const auto pr = range(paired);
    std::printf("  paired rounds (both joining at the same moment; %zu of %d): ratio median %.2f "
                "(%.2f..%.2f)\n",
                paired.size(), rounds, median(paired), pr.first, pr.second);
    stopSetting(setting);
  }
  std::printf("RATIOS entry_wait_key_on=%.2f entry_wait_key_off=%.2f\n", ratios[0], ratios[1]);
  return 0;
}
