// The older request path's memory around one long reply: a list of users of about 20 and 63 MB
// (the stand-in's "rows" fault) posted by a request screen that reads the whole reply and keeps
// nothing of it, each size in a process of its own. Prints one line per size:
//
//   reply_mb=R rows=N before_mb=B peak_mb=P after_mb=A
//
// before_mb: resident memory once the application, the stand-in and one short request have run;
// peak_mb: the highest resident memory (sampled every millisecond on a thread of its own) from
// the request to "after"; after_mb: resident memory three seconds after the screen has handled
// the reply. Run by hand (pinned), then read the load average it prints:
//
//   QT_QPA_PLATFORM=offscreen taskset -c 6,7 bench/lists/bench_reply_memory [MB,MB,...]

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <unistd.h>

#include "core/api/HixProtocolHelper.h"
#include "core/screens/KAVHttpViewController.h"
#include "platform/Value.h"
#include "support/core/ScreenState.h"
#include "support/core/StandinFixture.h"
#include "platform/Memory.h"

namespace {

// Resident memory in MB (/proc/self/statm, second field, in pages).
double residentMb() {
  QFile f("/proc/self/statm");
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QList<QByteArray> fields = f.readAll().split(' ');
  return fields.value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// A request screen that reads the whole reply (as the list screens do) and keeps nothing.
class ReadingScreen : public KAVHttpViewController {
 public:
  void didFinishLoadingData(const std::optional<QByteArray>& data) override {
    KAVHttpViewController::didFinishLoadingData(data);
    bytes = data ? data->size() : 0;
    if (data) rows = Value::fromJson(*data).toMap().value("data").toList().size();
    handled = true;
  }
  void didFailWithError(const QString& error) override {
    KAVHttpViewController::didFailWithError(error);
    failed = error;
    handled = true;
  }
  bool handled = false;
  qsizetype bytes = 0, rows = 0;
  QString failed;
};

void runFor(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool post(ReadingScreen& screen) {
  const QString url = HixProtocolHelper::urlWithACID(1075).value_or(QString());
  screen.POSTDataWithHUD(url, R"({"requeststamp":"1","data":{"flag":"0","uid":-1}})", false);
  return testsupport::runUntil([&] { return screen.handled; }, 300000);
}

int runOne(int rows) {
  coretest::ScreenState state;
  coretest::Standin standin;
  if (!standin.start()) {
    std::printf("rows=%d error=the-stand-in-did-not-start\n", rows);
    return 1;
  }
  ServerConfig::setServiceBase(standin.base());
  {
    ReadingScreen warmUp;  // the network stack and the parse paths, run once
    standin.fault({{"acid", 1075}, {"rows", 2000}, {"times", 1}});
    if (!post(warmUp)) return 1;
    runFor(1000);
  }
  const double before = residentMb();
  std::atomic<bool> sampling{true};
  std::atomic<double> peak{before};
  std::thread sampler([&] {
    while (sampling) {
      const double now = residentMb();
      if (now > peak) peak = now;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  ReadingScreen screen;
  standin.fault({{"acid", 1075}, {"rows", rows}, {"times", 1}});
  const bool done = post(screen);
  runFor(3000);
  const double after = residentMb();
  sampling = false;
  sampler.join();
  if (!done || !screen.failed.isEmpty() || screen.rows != rows) {
    std::printf("rows=%d error=%s read_rows=%lld\n", rows,
                qPrintable(screen.failed.isEmpty() ? QString("no-reply") : screen.failed),
                static_cast<long long>(screen.rows));
    return 1;
  }
  std::printf("reply_mb=%.1f rows=%d before_mb=%.0f peak_mb=%.0f after_mb=%.0f\n",
              double(screen.bytes) / (1024.0 * 1024.0), rows, before, peak.load(), after);
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  platform::keepOneHeap();  // as the program: before any thread
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.value(1) == "--one") return runOne(args.value(2).toInt());

  // A row of the stand-in's list is about 149 bytes.
  constexpr double kRowBytes = 149;
  for (const QString& mb : args.value(1, "20,63").split(',')) {
    const int rows = int(mb.toDouble() * 1024 * 1024 / kRowBytes);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(app.applicationFilePath(), {"--one", QString::number(rows)});
    child.waitForFinished(-1);
  }
  double load[3] = {-1, -1, -1};
  getloadavg(load, 3);
  std::printf("load average %.2f %.2f %.2f\n", load[0], load[1], load[2]);
  return 0;
}
