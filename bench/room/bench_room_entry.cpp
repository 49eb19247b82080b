// Entering a room until its first picture, against the stand-in service and nginx-rtmp fed by
// ffmpeg, next to the ffmpeg command line's first picture of the same stream in the same run.
// Each round waits a random pause first, so rounds land at random points of the key-frame
// period. With --soak SECONDS: one room open with the lively room talking, the resident memory
// sampled every 30 s.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>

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

  testpeer::RtmpTestServer nginx;
  testpeer::RtmpTestServer::Options options;
  options.applications = {{"live/1234"}};
  if (!nginx.start(options)) return std::fprintf(stderr, "nginx did not start\n"), 1;
  testpeer::RtmpPublisher publisher;
  const QString stream = nginx.baseUrl() + "/live/1234/0";
  if (!publisher.start(stream) || !nginx.waitForPublish("0"))
    return std::fprintf(stderr, "the publisher did not start\n"), 1;
  qputenv("KAVUNO_LIVE_STREAM", (nginx.baseUrl() + "/live").toUtf8());

  QProcess standin;
  const QString addressFile = data.path() + "/address";
  standin.start("python3", {QStringLiteral(KAVUNO_SOURCE_DIR) + "/tools/standin/standin.py",
                            "--address-file", addressFile});
  spin(
      app, [&] { return QFile(addressFile).size() > 0; }, 20000);
  QFile af(addressFile);
  af.open(QIODevice::ReadOnly);
  const QString base = QString::fromUtf8(af.readAll()).trimmed();
  ServerConfig::setServiceBase(base);
  GlobalData::sharedInstance()->setUserInfoWithDictMailPasswordZone(
      {{"uid", 10001},
       {"nickName", QString::fromUtf8("小鱼儿")},
       {"sessionId", "SESSION-VIEWER01"}},
      "viewer01", "kavuno123", 1);

  auto enterOnce = [&](QvMovieView** playerOut, platform::NavigationController** navOut) {
    ChatroomInfo* room = ChatroomInfo::sharedInstance();
    room->clearData();
    room->uid = 10001;
    room->roomId = "1234";
    auto* nav = new platform::NavigationController(new platform::ViewController);
    nav->resize(375, 667);
    nav->show();
    auto* screen = new KAVChatRoomViewController;
    QElapsedTimer t;
    t.start();
    nav->pushViewController(screen, false);  // its appearance sends the entry request
    bool shown = false;
    spin(
        app,
        [&] {
          if (screen->videoPlayerView() && !shown &&
              screen->videoPlayerView()->presentedPictures() > 0)
            shown = true;
          return shown;
        },
        20000);
    const double ms = t.nsecsElapsed() / 1e6;
    *playerOut = screen->videoPlayerView();
    *navOut = nav;
    return shown ? ms : -1.0;
  };

  if (soak) {
    post(base, "room-lively", "{\"on\": true, \"interval\": 0.2}");
    QvMovieView* player = nullptr;
    platform::NavigationController* nav = nullptr;
    enterOnce(&player, &nav);
    QElapsedTimer t;
    t.start();
    std::printf("seconds  rss_MB  pictures\n");
    for (int s = 0; s <= soakSeconds; s += 30) {
      spin(
          app, [&] { return t.elapsed() >= s * 1000; }, soakSeconds * 1000 + 60000);
      std::printf("%7d  %6.1f  %llu\n", s, rssKb() / 1024.0,
                  player ? (unsigned long long)player->presentedPictures() : 0ULL);
      std::fflush(stdout);
    }
    standin.terminate();
    standin.waitForFinished(5000);
    return 0;
  }

  post(base, "room-lively", "{\"on\": false}");
  std::vector<double> room, cli;
  for (int i = 0; i < rounds; ++i) {
    const int pause = int(QRandomGenerator::global()->bounded(2000));
    spin(
        app, [] { return false; }, pause);
    QvMovieView* player = nullptr;
    platform::NavigationController* nav = nullptr;
    const double ms = enterOnce(&player, &nav);
    auto* screen = static_cast<KAVChatRoomViewController*>(nav->topViewController());
    screen->didCloseRoom();
    delete nav;
    app.processEvents();

    spin(
        app, [] { return false; }, int(QRandomGenerator::global()->bounded(2000)));
    QElapsedTimer t;
    t.start();
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-i", stream, "-frames:v", "1",
                            "-f", "null", "-"});
    ffmpeg.waitForFinished(20000);
    const double cliMs = t.nsecsElapsed() / 1e6;
    if (ms > 0) room.push_back(ms);
    cli.push_back(cliMs);
    std::printf("round %2d: room %.0f ms, ffmpeg %.0f ms\n", i + 1, ms, cliMs);
    std::fflush(stdout);
  }
  auto spread = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? std::pair<double, double>{0, 0}
                     : std::pair<double, double>{v.front(), v.back()};
  };
  const auto rs = spread(room), cs = spread(cli);
  std::printf("entry to first picture: median %.0f ms (%.0f..%.0f), %zu of %d rounds\n",
              median(room), rs.first, rs.second, room.size(), rounds);
  std::printf("ffmpeg -frames:v 1:     median %.0f ms (%.0f..%.0f)\n", median(cli), cs.first,
              cs.second);
  std::printf("ratio (medians): %.2f\n", median(room) / std::max(1.0, median(cli)));
  standin.terminate();
  standin.waitForFinished(5000);
  return 0;
}
