// The room's message path under a flood: the stand-in room message server sends "sendMsg" calls
// at a steady rate; the message service, the dispatcher and the HTML builder take each seed into
// the real public page. Prints the lines shown in the page per second and, apart, the lines the
// pane dropped because more waited than the page keeps (the page would have scrolled them away
// at once); the lag when the flood ends (lines neither shown nor dropped yet) and how long the
// page then needs to catch up; the longest gap between ticks of a 5 ms UI-thread timer (a
// stall); the resident memory before and after; and the load average.
//
//   QT_QPA_PLATFORM=offscreen bench/room/bench_room_flood [seconds] [calls per second]
//       [seeds per call] [--rtmpt]
// With --drip the server instead drips a message (a byte every 0.5 s, then again after every
// reconnect) for the given seconds: prints the longest stall and the reconnects made.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/api/ServerConfig.h"
#include "core/model/HixHelper.h"
#include "platform/WebSandbox.h"
#include "platform/AppPaths.h"
#include "platform/ImageLoader.h"
#include "platform/UserDefaults.h"
#include "platform/WebView.h"
#include "room/ChatService.h"
#include "room/ChatroomInfo.h"
#include "room/RoomChatPanes.h"
#include "room/SeedDispatcher.h"
#include "support/rtmp_peer/ChildProcess.h"
#include "platform/Memory.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

long residentKb() {
  QFile f("/proc/self/status");
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  return -1;
}

// The room screen as far as the message service needs it: seeds go to the dispatcher.
class Screen : public QObject, public ChatServiceRoomScreen {
 public:
  explicit Screen(SeedDispatcher* d) : dispatcher_(d) {}
  void recvSeed(const QString& seed) override { dispatcher_->recvSeed(seed); }
  void appendRoomPriNoticeSeed() override {}
  void appendSelfEnterRoomSeed() override {}
  void startVideoPlay() override {}
  void stopBroad() override {}
  void showNoLiveStream() override {}
  void didCloseRoom() override {}

 private:
  SeedDispatcher* dispatcher_;
};

class Panes : public RoomChatPanes {};

}  // namespace

int main(int argc, char** argv) {
  platform::keepOneHeap();  // as the program: before any thread
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
  platform::chooseWebSandboxForUser();  // as the program
  QApplication app(argc, argv);
  QStringList args;
  bool tunnel = false, drip = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rtmpt") == 0)
      tunnel = true;
    else if (std::strcmp(argv[i], "--drip") == 0)
      drip = true;
    else
      args << argv[i];
  }
  const int seconds = args.value(0, "60").toInt();
  const int rate = args.value(1, "1000").toInt();
  const int perCall = args.value(2, "1").toInt();
  const int calls = seconds * rate;
  const int total = calls * perCall;

  QTemporaryDir data;
  platform::setAppDataDir(data.path());
  platform::UserDefaults::resetStandard(data.path());
  platform::setResourceDir(QStringLiteral(KAVUNO_BUILD_DIR) + "/resources");
  ServerConfig::setServiceBase("http://127.0.0.1:9");

  rtmppeer::ChildProcess server;
  const std::string script = std::string(KAVUNO_SOURCE_DIR) + "/tools/standin/room_server.py";
  std::string line;
  if (!server.start({"python3", "-u", script, "--port", "0", "--control"}, true) ||
      !server.readLine(line, 10000)) {
    std::fprintf(stderr, "the stand-in room server did not start\n");
    return 1;
  }
  const int port = std::atoi(line.c_str() + line.find("127.0.0.1:") + 10);
  auto command = [&](const std::string& json) {
    std::string reply;
    server.writeLine(json);
    server.readLine(reply, 15000);
    return reply;
  };

  ChatroomInfo* room = ChatroomInfo::sharedInstance();
  room->uid = 10001;
  room->hostId = 20001;
  room->nickName = U("观众");
  room->role = "viewer";
  room->roomId = "1234";
  room->zNickName = U("主播");
  room->messageFmsUrl = QString("%1://127.0.0.1:%2/hix").arg(tunnel ? "rtmpt" : "rtmp").arg(port);

  Panes panes;
  SeedDispatcher dispatcher(&panes);
  Screen screen(&dispatcher);
  KAVPublicChatViewController* pane = panes.publicPane();
  pane->resize(360, 480);
  pane->show();
  panes.privatePane()->resize(360, 480);
  panes.privatePane()->show();
  pane->loadViewIfNeeded();
  panes.privatePane()->loadViewIfNeeded();
  while (!pane->isReady() || !panes.privatePane()->isReady())
    app.processEvents(QEventLoop::AllEvents, 10);

  ChatService* service = ChatService::sharedInstance();
  service->setChatRoomViewControler(&screen);
  service->goConnect(room);
  QElapsedTimer clock;
  clock.start();
  while (!service->isChatConnect() && clock.elapsed() < 10000)
    app.processEvents(QEventLoop::AllEvents, 10);
  if (!service->isChatConnect()) {
    std::fprintf(stderr, "no connection to the stand-in room server\n");
    return 1;
  }
  for (int i = 0; i < 50; ++i) app.processEvents(QEventLoop::AllEvents, 10);

  // Chat lines as a busy room sends them, each with its number.
  const QString enc = HixHelper::urlEncode(U("第")).value_or(QString());
  const std::string seed = QString(
                               "{\"code\":0,\"type\":2,\"act\":0,\"ti\":-1,\"fi\":30001,\"fn\":\"%"
                               "1\",\"msg\":\"%2{n}\"}")
                               .arg(U("观众"), enc)
                               .toStdString();
  std::string escaped;
  for (char c : seed) {
    if (c == '"' || c == '\\') escaped += '\\';
    escaped += c;
  }

  // Lines shown in the page (less the two welcome lines), lines the pane dropped, and the two
  // together, all as of one moment: the page runs the question after every line sent before it
  // was asked, so the answer goes with the count of lines dropped when it was asked.
  int shown = 0, accounted = 0;
  qint64 dropped = 0;
  bool asking = false;
  auto ask = [&] {
    if (asking) return;
    asking = true;
    const qint64 droppedWhenAsked = pane->linesDropped();
    pane->webView()->evaluateScript("seedsAppended()", [&, droppedWhenAsked](const QVariant& v) {
      shown = v.toInt() - 2;
      dropped = droppedWhenAsked;
      accounted = shown + int(dropped);
      asking = false;
    });
  };
  qint64 lastTick = 0, longest = 0;
  QTimer meter;
  meter.setInterval(5);
  QObject::connect(&meter, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    if (lastTick) longest = qMax(longest, now - lastTick);
    lastTick = now;
    ask();
  });

  if (drip) {
    command("{\"cmd\":\"config\",\"drip_interval\":0.5}");
    command("{\"cmd\":\"fault\",\"kind\":\"drip\",\"room\":\"1234\"}");
    const qint64 start = clock.elapsed();
    lastTick = 0;
    qint64 reconnects = 0, lastNum = 0;
    bool wasConnected = true;
    meter.start();
    while (clock.elapsed() - start < qint64(seconds) * 1000) {
      app.processEvents(QEventLoop::AllEvents, 5);
      if (service->reConnectNum() != lastNum) {
        lastNum = service->reConnectNum();
        ++reconnects;
      }
      // Each new connection gets the fault again.
      if (service->isChatConnect() && !wasConnected)
        command("{\"cmd\":\"fault\",\"kind\":\"drip\",\"room\":\"1234\"}");
      wasConnected = service->isChatConnect();
    }
    meter.stop();
    std::printf("drip: %d s, a byte every 0.5 s over %s\n", seconds, tunnel ? "rtmpt" : "rtmp");
    std::printf("longest UI-thread stall: %lld ms; reconnect count changes: %lld\n", longest,
                reconnects);
    service->close();
    return 0;
  }

  const long rssBefore = residentKb();
  command("{\"cmd\":\"flood\",\"room\":\"1234\",\"calls\":" + std::to_string(calls) +
          ",\"rate\":" + std::to_string(rate) + ",\"per_call\":" + std::to_string(perCall) +
          ",\"seeds\":[\"" + escaped + "\"]}");
  const qint64 start = clock.elapsed();
  lastTick = 0;
  meter.start();
  while (clock.elapsed() - start < qint64(seconds) * 1000)
    app.processEvents(QEventLoop::AllEvents, 5);
  const qint64 floodEnd = clock.elapsed();
  const int shownAtEnd = shown;
  const int accountedAtEnd = accounted;
  const qint64 droppedAtEnd = dropped;
  const long longestDuringFlood = longest;
  meter.stop();
  const std::string status = command("{\"cmd\":\"flood_status\"}");
  meter.start();
  // Catching up: at most 60 s more.
  while (accounted < total && clock.elapsed() - floodEnd < 60000)
    app.processEvents(QEventLoop::AllEvents, 5);
  const qint64 caughtUp = clock.elapsed() - floodEnd;
  meter.stop();
  for (int i = 0; i < 20; ++i) app.processEvents(QEventLoop::AllEvents, 10);
  const long rssAfter = residentKb();

  std::printf("flood: %d s at %d calls/s, %d seeds a call (%d lines) over %s\n", seconds, rate,
              perCall, total, tunnel ? "rtmpt" : "rtmp");
  std::printf("server: %s\n", status.c_str());
  std::printf("when the flood ended: %d lines shown in the page (%.0f lines shown/s), %lld dropped "
              "by the pane, lag %d lines\n",
              shownAtEnd, shownAtEnd * 1000.0 / qMax<qint64>(1, floodEnd - start), droppedAtEnd,
              total - accountedAtEnd);
  if (accounted >= total)
    std::printf(
        "all %d lines shown or dropped %lld ms after the flood ended: %d shown, %lld "
        "dropped\n",
        total, caughtUp, shown, dropped);
  else
    std::printf("60 s after the flood ended: %d shown, %lld dropped, %d neither\n", shown, dropped,
                total - accounted);
  std::printf("longest UI-thread stall: %ld ms during the flood, %lld ms in all\n",
              longestDuringFlood, longest);
  std::printf("resident memory: %ld MB before, %ld MB after\n", rssBefore / 1024, rssAfter / 1024);
  double load[1] = {-1};
  getloadavg(load, 1);
  std::printf("load average %.2f\n", load[0]);
  service->close();
  return 0;
}
