// The chat path under a busy room: seed texts as the message service delivers them (several
// per server call), through the dispatcher and the HTML builder into the real public page.
// The next call is delivered once the page has run the lines of the previous one, so the rate
// is the fastest the page takes. Prints lines per second end to end, the longest gap between
// ticks of a 5 ms UI-thread timer (a stall), and the page's script heap and line count.
// The run ends when the page has answered for the last call or when it has not answered for
// 20 s; either way it prints the lines that arrived and those that did not.

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "core/api/ServerConfig.h"
#include "core/model/HixHelper.h"
#include "platform/WebSandbox.h"
#include "platform/AppPaths.h"
#include "platform/ImageLoader.h"
#include "platform/UserDefaults.h"
#include "platform/Value.h"
#include "platform/WebView.h"
#include "room/ChatroomInfo.h"
#include "room/RoomChatPanes.h"
#include "room/SeedDispatcher.h"
#include "platform/Memory.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }
QString enc(const QString& s) { return HixHelper::urlEncode(s).value_or(QString()); }

// A realistic mix: chat with emotions, enters, leaves, level rises, chat to the viewer.
QStringList seeds(int n) {
  const QStringList lines = {U("主播好美`赞`赞"), U("晚上好`欢迎"), U("这首歌好听`色色"),
                             U("666`给力"),
                             U("一条长一点的消息，看看折行和表情`大笑`肿么了 English too")};
  QStringList out;
  for (int i = 0; i < n; ++i) {
    QVariantMap s{
        {"code", 0}, {"fi", 30000 + i % 300}, {"fn", U("观众") + QString::number(i % 300)}};
    switch (i % 10) {
      case 0:
        s.insert({{"type", 1}, {"act", 1}, {"msg", enc("0|3|0|0|0|0|1|0|0|0|0|0|0|0|0")}});
        break;
      case 1:
        s.insert({{"type", 1}, {"act", 0}, {"msg", "0"}});
        break;
      case 2:
        s.insert({{"type", 0}, {"info", "0"}, {"msg", "7"}, {"ti", 30000 + i % 300}, {"tn", "x"}});
        break;
      case 3:
        s.insert({{"type", 2},
                  {"act", 1},
                  {"ti", 10001},
                  {"tn", U("小鱼儿")},
                  {"msg", enc(lines[i % 5])}});
        break;
      default:
        s.insert({{"type", 2}, {"act", 0}, {"ti", -1}, {"msg", enc(lines[i % 5])}});
    }
    out << QString::fromUtf8(Value::toJson(s));
  }
  return out;
}

class Panes : public RoomChatPanes {};

}  // namespace

int main(int argc, char** argv) {
  platform::keepOneHeap();  // as the program: before any thread
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --enable-precise-memory-info");
  platform::chooseWebSandboxForUser();  // as the program
  QApplication app(argc, argv);
  const int total = argc > 1 ? atoi(argv[1]) : 10000;
  const int perCall = argc > 2 ? atoi(argv[2]) : 40;
  QTemporaryDir data;
  platform::setAppDataDir(data.path());
  platform::UserDefaults::resetStandard(data.path());
  platform::setResourceDir(QStringLiteral(KAVUNO_BUILD_DIR) + "/resources");
  ServerConfig::setServiceBase("http://127.0.0.1:9");
  ChatroomInfo* room = ChatroomInfo::sharedInstance();
  room->uid = 10001;
  room->hostId = 20001;
  room->zNickName = U("主播");

  Panes panes;
  SeedDispatcher dispatcher(&panes);
  KAVPublicChatViewController* pane = panes.publicPane();
  pane->resize(360, 480);
  pane->show();
  panes.privatePane()->resize(360, 480);
  panes.privatePane()->show();
  pane->loadViewIfNeeded();
  panes.privatePane()->loadViewIfNeeded();
  while (!pane->isReady() || !panes.privatePane()->isReady())
    app.processEvents(QEventLoop::AllEvents, 10);

  const QStringList texts = seeds(total);
  QList<QString> calls;
  for (int i = 0; i < total; i += perCall) calls << texts.mid(i, perCall).join("$%^");

  // The stall meter.
  QElapsedTimer clock;
  clock.start();
  qint64 lastTick = 0, longest = 0;
  QTimer meter;
  meter.setInterval(5);
  QObject::connect(&meter, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    if (lastTick) longest = qMax(longest, now - lastTick);
    lastTick = now;
  });

  int next = 0;
  int pageLines = 0;
  bool waiting = false;
  const qint64 start = clock.elapsed();
  meter.start();
  QElapsedTimer dispatchTime;
  qint64 dispatchNs = 0;
  std::function<void()> deliver = [&] {
    if (next >= calls.size()) return;
    dispatchTime.start();
    for (const QString& piece : calls[next++].split("$%^")) dispatcher.recvSeed(piece);
    dispatchNs += dispatchTime.nsecsElapsed();
    waiting = true;
    // Behind the lines in the page's script queue: answers once they have run.
    QTimer::singleShot(0, [&] {
      pane->webView()->evaluateScript("seedsAppended()", [&](const QVariant& v) {
        pageLines = v.toInt();
        waiting = false;
        deliver();
      });
    });
  };
  deliver();
  const int expected = [&] {
    int n = 0;
    for (int i = 0; i < total; ++i) n += (i % 10 == 3) ? 1 : 1;  // every kind here goes public
    return n + 2;                                                // and the two welcome lines
  }();
  // A line lost on the way must not hang the bench: the last answer ends the run, and a page
  // that stops answering ends it after 20 s without progress.
  const qint64 quietLimitMs = 20000;
  int lastSeen = -1;
  qint64 lastProgress = clock.elapsed();
  bool gaveUp = false;
  while (waiting || next < calls.size()) {
    app.processEvents(QEventLoop::AllEvents, 5);
    if (pageLines != lastSeen || !waiting) {
      lastSeen = pageLines;
      lastProgress = clock.elapsed();
    } else if (clock.elapsed() - lastProgress > quietLimitMs) {
      gaveUp = true;
      break;
    }
  }
  const qint64 elapsed = clock.elapsed() - (gaveUp ? quietLimitMs : 0) - start;
  meter.stop();

  QVariant heap, count;
  bool done = false;
  pane->webView()->evaluateScript(
      "[performance.memory ? performance.memory.usedJSHeapSize : -1, seedCount(), "
      "document.getElementsByTagName('*').length]",
      [&](const QVariant& v) {
        heap = v;
        done = true;
      });
  const qint64 asked = clock.elapsed();
  while (!done && clock.elapsed() - asked < quietLimitMs)
    app.processEvents(QEventLoop::AllEvents, 5);
  const QVariantList m = heap.toList();
  if (gaveUp)
    std::printf("the page stopped answering: no progress for %lld s after %d of %lld calls\n",
                quietLimitMs / 1000, next, qint64(calls.size()));
  std::printf("lines: %d of %d arrived in %lld ms (%d missing, %lld dropped by the pane), %d "
              "seeds per server call\n",
              pageLines - 2, expected - 2, elapsed, expected - pageLines, pane->linesDropped(),
              perCall);
  std::printf("end to end: %.0f lines/s; dispatch and HTML alone: %.1f us per seed\n",
              (pageLines - 2) * 1000.0 / qMax<qint64>(1, elapsed), dispatchNs / 1000.0 / total);
  std::printf("longest UI-thread stall: %lld ms\n", longest);
  std::printf("page after the run: JS heap %.1f MB, %d lines kept, %d elements\n",
              m.value(0).toDouble() / 1e6, m.value(1).toInt(), m.value(2).toInt());
  double load[1] = {-1};
  getloadavg(load, 1);
  std::printf("load average %.2f\n", load[0]);
  return pageLines == expected ? 0 : 1;
}
