// Speed and memory of the stream player, each against the ffmpeg command line in the same run,
// like for like:
//  1. Decode CPU: a recorded FLV decoded with picture conversion (RGB24, fast bilinear) and
//     resampling (output rate, stereo), in a process of its own, the open excluded: ours times
//     its decode loop in-process (getrusage around it); ffmpeg's -benchmark times its transcode
//     after the open (`ffmpeg -benchmark -threads 1 -i same.flv -vf format=rgb24 -af ...`).
//     Median and spread of the rounds, and of the per-round ratios.
//  2. First picture from a live stream, for both settings of nginx's wait_key (players started
//     at an intra picture, or anywhere between two): ours from making the room's video view to
//     its first picture on screen; the peer `ffmpeg -fpsprobesize 0 -skip_frame nokey -i URL
//     -frames:v 1 -f null -` (as ours, no picture-rate probe; as ours, only intra pictures until
//     the first) with its process start-up subtracted: each round also runs ffmpeg on a tiny
//     generated input, and the median of those runs is taken off. A random pause before each
//     round puts both at random points of the key-frame period. Then paired rounds, in which
//     both join the stream at the same moment of it (ffmpeg launched its start-up earlier):
//     the median of the rounds' ratios.
//  3. Memory and steadiness, each figure from a fresh process: resident memory before the view
//     and at its peak while playing for 10 s; how far the sound handed to the device was from
//     the picture on screen at the end (seconds), and sound blocks skipped in steady playback.
// The load average is printed beside every absolute figure.
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/resource.h>
#include <vector>

#include "media/QvMovieDecoder.h"
#include "media/QvMovieView.h"
#include "media/RtmpTestServer.h"
#include "platform/Memory.h"

extern "C" {
#include <libavutil/log.h>
}

namespace {

constexpr int kGop = 50;  // 2 s at 25 pictures a second

double loadAverage() {
  double load[1] = {-1};
  getloadavg(load, 1);
  return load[0];
}

double selfCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long residentKiB() {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  }
  return -1;
}

struct Stats {
  double median = 0, low = 0, high = 0;
};

Stats stats(std::vector<double> v) {
  if (v.empty()) return {};
  std::sort(v.begin(), v.end());
  return {v[v.size() / 2], v.front(), v.back()};
}

// Runs a program; its standard error (and wall seconds) back.
QByteArray run(const QString& program, const QStringList& args, double* seconds = nullptr) {
  QElapsedTimer timer;
  timer.start();
  QProcess process;
  process.setStandardOutputFile(QProcess::nullDevice());
  process.start(program, args);
  process.waitForFinished(120000);
  if (seconds) *seconds = double(timer.nsecsElapsed()) / 1e9;
  if (process.exitCode() != 0)
    std::fprintf(stderr, "%s exited with %d\n", qPrintable(program), process.exitCode());
  return process.readAllStandardError();
}

double field(const QByteArray& text, const char* name) {
  const QRegularExpression re(QStringLiteral("%1=([0-9.]+)").arg(QLatin1String(name)));
  const auto m = re.match(QString::fromUtf8(text));
  return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

// Child: decodes the whole file as the view's decode queue would, the open not timed.
int decodeChild(const QString& path) {
  QvMovieDecoder::setOutputFormatOverride(44100, 2);
  QvMovieDecoder decoder;
  if (!decoder.openFile(path, nullptr)) return 2;
  const double cpu0 = selfCpuSeconds();
  int pictures = 0;
  while (!decoder.isEOF()) {
    for (const auto& frame : decoder.decodeFrames(0.1)) {
      if (frame->type() == QvMovieFrameType::Video) ++pictures;
    }
  }
  std::fprintf(stderr, "cpu=%.4f pictures=%d\n", selfCpuSeconds() - cpu0, pictures);
  return 0;
}

// Child: plays the live stream for 10 s (or `seconds`) in a fresh process; run by hand with a
// stream address and seconds it also tells the resident memory once the view is dropped.
int memoryChild(QApplication& app, const QString& url, int seconds = 10) {
  const long before = residentKiB();
  long peak = before;
  std::unique_ptr<QvMovieView> view(
      QvMovieView::movieViewControllerWithContentPath(url, {}, nullptr));
  view->show();
  QElapsedTimer timer;
  timer.start();
  quint64 skippedAtSteady = 0;
  bool steady = false;
  while (timer.elapsed() < seconds * 1000) {
    app.processEvents(QEventLoop::AllEvents, 20);
    peak = std::max(peak, residentKiB());
    if (!steady && timer.elapsed() > 4000) {
      steady = true;
      skippedAtSteady = view->skippedAudioBlocks();
    }
  }
  std::fprintf(stderr, "before=%ld peak=%ld offset=%.3f skipped=%llu pictures=%llu\n", before, peak,
               std::fabs(view->moviePosition() - view->playedAudioPosition()),
               static_cast<unsigned long long>(view->skippedAudioBlocks() - skippedAtSteady),
               static_cast<unsigned long long>(view->presentedPictures()));
  view.reset();
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 1000) app.processEvents(QEventLoop::AllEvents, 20);
  std::fprintf(stderr, "dropped=%ld\n", residentKiB());
  return 0;
}

void randomPause() {
  // Up to one key-frame period, so the start lands anywhere in one.
  QThread::msleep(unsigned(std::rand() % (kGop * 40)));
}

}  // namespace

int main(int argc, char** argv) {
  platform::keepOneHeap();  // as the program: before any thread
  av_log_set_level(AV_LOG_ERROR);
  if (argc == 3 && QByteArray(argv[1]) == "--decode")
    return decodeChild(QString::fromLocal8Bit(argv[2]));
  qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
  QApplication app(argc, argv);
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type >= QtWarningMsg) std::fprintf(stderr, "%s\n", qPrintable(text));
  });
  if ((argc == 3 || argc == 4) && QByteArray(argv[1]) == "--memory")
    return memoryChild(app, QString::fromLocal8Bit(argv[2]), argc == 4 ? std::atoi(argv[3]) : 10);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const int openRounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  const QString self = QCoreApplication::applicationFilePath();
  std::srand(unsigned(std::time(nullptr)));

  QTemporaryDir dir;
  const QString flv = dir.filePath("same.flv");
  testpeer::RtmpPublisher::Options recorded;
  recorded.videoCodec = "libx264";
  recorded.size = {640, 360};
  recorded.gop = 50;
  recorded.audioCodec = "aac";
  recorded.channels = 2;
  recorded.sampleRate = 48000;  // resampled to the output's 44100
  std::printf("recording 60 s of 640x360 H.264 + AAC 48 kHz stereo...\n");
  if (!testpeer::RtmpPublisher::recordFlv(flv, recorded, 60)) {
    std::fprintf(stderr, "could not record the FLV\n");
    return 1;
  }

  // 1. Decode CPU, the open excluded on both sides.
  const QStringList ffmpegDecode{"-hide_banner",
                                 "-nostdin",
                                 "-loglevel",
                                 "info",  // -benchmark reports at this level
                                 "-benchmark",
                                 "-threads",
                                 "1",
                                 "-i",
                                 flv,
                                 "-sws_flags",
                                 "fast_bilinear",
                                 "-filter_threads",
                                 "1",
                                 "-vf",
                                 "format=rgb24",
                                 "-af",
                                 "aresample=44100,aformat=sample_fmts=s16:channel_layouts=stereo",
                                 "-f",
                                 "null",
                                 "-"};
  constexpr int kDecodeRounds = 9;
  std::vector<double> ours, theirs, ratios;
  int pictures = 0;
  const double decodeLoad = loadAverage();
  for (int round = 0; round < kDecodeRounds; ++round) {
    double o = -1, t = -1;
    // Alternating who goes first, so neither always meets a warm cache.
    for (int turn = 0; turn < 2; ++turn) {
      if ((round + turn) % 2 == 0) {
        const QByteArray out = run(self, {"--decode", flv});
        o = field(out, "cpu");
        pictures = int(field(out, "pictures"));
      } else {
        const QByteArray out = run("ffmpeg", ffmpegDecode);
        const double user = field(out, "utime"), system = field(out, "stime");
        t = user >= 0 && system >= 0 ? user + system : -1;
      }
    }
    if (o <= 0 || t <= 0) {
      std::fprintf(stderr, "a decode round gave no figure\n");
      return 1;
    }
    ours.push_back(o);
    theirs.push_back(t);
    ratios.push_back(o / t);
  }
  const Stats so = stats(ours), st = stats(theirs), sr = stats(ratios);
  std::printf(
      "decode+convert+resample CPU, open excluded (%d rounds, %d pictures, load %.1f..%.1f): "
      "ours %.3f s (%.3f..%.3f), ffmpeg -benchmark %.3f s (%.3f..%.3f); ratio median %.3f "
      "(%.3f..%.3f) (goal <= 0.95)\n",
      kDecodeRounds, pictures, decodeLoad, loadAverage(), so.median, so.low, so.high, st.median,
      st.low, st.high, sr.median, sr.low, sr.high);

  // 2. First picture on the local nginx stream, both wait_key settings.
  testpeer::RtmpTestServer server;
  testpeer::RtmpTestServer::Options options;
  options.applications = {{"key/1234", true, true}, {"open/1234", true, false}};
  if (!server.start(options)) {
    std::fprintf(stderr, "could not start nginx\n");
    return 1;
  }
  const QStringList startupArgs{"-hide_banner", "-nostdin", "-loglevel", "error",
                                "-f",           "lavfi",    "-i",        "color=s=16x16:r=25",
                                "-frames:v",    "1",        "-f",        "null",
                                "-"};
  std::vector<double> ratiosOfSettings;
  int publishes = 0;
  for (const bool waitKey : {true, false}) {
    const QString url = server.baseUrl() + (waitKey ? "/key/1234/0" : "/open/1234/0");
    testpeer::RtmpPublisher publisher;
    testpeer::RtmpPublisher::Options live;
    live.videoCodec = "libx264";
    live.gop = kGop;
    live.audioCodec = "aac";
    publisher.start(url, live);
    server.waitForPublish("0", 10000, ++publishes);
    QThread::msleep(1500);
    std::vector<double> oursOpen, oursTicked, theirsOpen, startups;
    const double load0 = loadAverage();
    for (int round = 0; round < openRounds; ++round) {
      randomPause();
      {
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<QvMovieView> view(
            QvMovieView::movieViewControllerWithContentPath(url, {}, nullptr));
        bool shown = false;
        QObject::connect(view.get(), &QvMovieView::firstPictureShown, [&] {
          shown = true;
          oursOpen.push_back(double(timer.nsecsElapsed()) / 1e9);
        });
        // The first picture the clock presents: what came first on screen before the early
        // first picture, measured in the same rounds.
        bool ticked = false;
        QObject::connect(view.get(), &QvMovieView::pictureShown, [&] {
          if (!ticked) oursTicked.push_back(double(timer.nsecsElapsed()) / 1e9);
          ticked = true;
        });
        while (!(shown && ticked) && timer.elapsed() < 20000)
          QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      }
      randomPause();
      double peer = 0, startup = 0;
      run("ffmpeg",
          {"-hide_banner", "-nostdin", "-loglevel", "error", "-fpsprobesize", "0", "-skip_frame",
           "nokey", "-i", url, "-frames:v", "1", "-f", "null", "-"},
          &peer);
      run("ffmpeg", startupArgs, &startup);
      theirsOpen.push_back(peer);
      startups.push_back(startup);
    }
    const Stats start = stats(startups);
    std::vector<double> theirsNet;
    for (double t : theirsOpen) theirsNet.push_back(t - start.median);
    const Stats a = stats(oursOpen), b = stats(theirsNet), c = stats(oursTicked);
    const double ratio = a.median / b.median;
    ratiosOfSettings.push_back(ratio);
    std::printf(
        "first picture, wait_key %s (%d rounds, load %.1f..%.1f): ours (the view) %.3f s "
        "(%.3f..%.3f); ffmpeg -fpsprobesize 0 -skip_frame nokey -frames:v 1 %.3f s (%.3f..%.3f) "
        "after its start-up of %.3f s (%.3f..%.3f) is taken off; ratio %.3f (goal <= 1.0)\n",
        waitKey ? "on" : "off", openRounds, load0, loadAverage(), a.median, a.low, a.high,
        b.median, b.low, b.high, start.median, start.low, start.high, ratio);
    std::printf(
        "  before the early first picture (the clock's first, same rounds): %.3f s (%.3f..%.3f), "
        "ratio %.3f\n",
        c.median, c.low, c.high, c.median / b.median);

    // Paired rounds: where the stream's key-frame period stands decides most of each figure
    // above, so both now meet the same moment of it. ffmpeg is launched first and the view is
    // made once ffmpeg's median start-up has passed; each round's ratio is ours against
    // ffmpeg's time less that start-up.
    std::vector<double> pairedRatios;
    for (int round = 0; round < openRounds; ++round) {
      randomPause();
      QElapsedTimer ffmpegTimer;
      QProcess ffmpeg;
      ffmpeg.setStandardOutputFile(QProcess::nullDevice());
      ffmpegTimer.start();
      ffmpeg.start("ffmpeg", {"-hide_banner", "-nostdin", "-loglevel", "error", "-fpsprobesize",
                              "0", "-skip_frame", "nokey", "-i", url, "-frames:v", "1", "-f",
                              "null", "-"});
      while (ffmpegTimer.nsecsElapsed() < qint64(start.median * 1e9))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
      QElapsedTimer timer;
      timer.start();
      double oursSeconds = -1, theirsSeconds = -1;
      {
        std::unique_ptr<QvMovieView> view(
            QvMovieView::movieViewControllerWithContentPath(url, {}, nullptr));
        QObject::connect(view.get(), &QvMovieView::firstPictureShown,
                         [&] { oursSeconds = double(timer.nsecsElapsed()) / 1e9; });
        while ((oursSeconds < 0 || ffmpeg.state() != QProcess::NotRunning) &&
               timer.elapsed() < 20000) {
          QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
          if (theirsSeconds < 0 && ffmpeg.state() == QProcess::NotRunning)
            theirsSeconds = double(ffmpegTimer.nsecsElapsed()) / 1e9 - start.median;
        }
      }
      ffmpeg.waitForFinished(5000);
      if (oursSeconds > 0 && theirsSeconds > 0) pairedRatios.push_back(oursSeconds / theirsSeconds);
    }
    const Stats paired = stats(pairedRatios);
    std::printf(
        "  paired rounds (both joining at the same moment; %zu of %d): ratio median %.3f "
        "(%.3f..%.3f)\n",
        pairedRatios.size(), openRounds, paired.median, paired.low, paired.high);
    if (!waitKey) {
      // 3. Memory and steadiness, fresh processes, on the stream joined anywhere.
      std::vector<double> before, growth, offset, skipped;
      const double load1 = loadAverage();
      for (int i = 0; i < 3; ++i) {
        const QByteArray out = run(self, {"--memory", url});
        before.push_back(field(out, "before") / 1024);
        growth.push_back((field(out, "peak") - field(out, "before")) / 1024);
        offset.push_back(field(out, "offset"));
        skipped.push_back(field(out, "skipped"));
      }
      const Stats sb = stats(before), sg = stats(growth), sf = stats(offset), sk = stats(skipped);
      std::printf(
          "memory, a fresh process each (3, load %.1f..%.1f): %.1f MiB before the view, +%.1f MiB "
          "(%.1f..%.1f) at the peak of 10 s playing\n",
          load1, loadAverage(), sb.median, sg.median, sg.low, sg.high);
      std::printf(
          "sound against picture after 10 s: %.3f s apart (%.3f..%.3f); sound blocks skipped in "
          "the last 6 s: %.0f (%.0f..%.0f)\n",
          sf.median, sf.low, sf.high, sk.median, sk.low, sk.high);
    }
    publisher.stop();
  }
  server.stop();
  std::printf("RATIOS decode_cpu=%.3f first_picture_wait_key_on=%.3f first_picture_wait_key_off=%.3f\n",
              sr.median, ratiosOfSettings[0], ratiosOfSettings[1]);
  return 0;
}
