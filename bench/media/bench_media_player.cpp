// Speed and memory of the stream player, each against the ffmpeg command line in the same run,
// like for like:
//  1. CPU time of a process decoding a recorded FLV with picture conversion (RGB24, fast
//     bilinear) and resampling (output rate, stereo) against a process of
//     `ffmpeg -threads 1 -i same.flv -vf format=rgb24 -af aresample,aformat -f null -`; both
//     start, decode and exit, so both pay their own start-up.
//  2. Wall time from making the room's video view on a live stream (its open, its first tick)
//     to the first picture it shows, against `ffmpeg -i rtmp://... -frames:v 1 -f null -` from
//     its start; a random pause before each round puts both at random points of the stream's
//     key-frame period.
//  3. Resident memory of a process playing the live stream in the room video view, and how
//     smoothly sound kept step with the picture (sound blocks skipped in steady playback).
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

#include "media/QvMovieDecoder.h"
#include "media/QvMovieView.h"
#include "media/RtmpTestServer.h"

extern "C" {
#include <libavutil/log.h>
}

namespace {

double childrenCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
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

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Decodes the whole file as the view's decode queue would; returns pictures decoded.
int decodeFile(const QString& path) {
  QvMovieDecoder decoder;
  if (!decoder.openFile(path, nullptr)) return -1;
  int pictures = 0;
  while (!decoder.isEOF()) {
    for (const auto& frame : decoder.decodeFrames(0.1)) {
      if (frame->type() == QvMovieFrameType::Video) ++pictures;
    }
  }
  return pictures;
}

double spread(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.back() - v.front();
}

double timedRun(const QString& program, const QStringList& args) {
  QElapsedTimer timer;
  timer.start();
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.setStandardOutputFile(QProcess::nullDevice());
  process.start(program, args);
  process.waitForFinished(60000);
  const double seconds = double(timer.nsecsElapsed()) / 1e9;
  if (process.exitCode() != 0)
    std::fprintf(stderr, "%s exited with %d\n", qPrintable(program), process.exitCode());
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  av_log_set_level(AV_LOG_ERROR);
  if (argc == 3 && QByteArray(argv[1]) == "--decode") {
    QvMovieDecoder::setOutputFormatOverride(44100, 2);
    return decodeFile(QString::fromLocal8Bit(argv[2])) > 0 ? 0 : 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("SDL_AUDIODRIVER", "dummy");
  QApplication app(argc, argv);
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type >= QtWarningMsg) std::fprintf(stderr, "%s\n", qPrintable(text));
  });
  std::setvbuf(stdout, nullptr, _IOLBF, 0);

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

  // A few pictures of the same stream: what each process costs besides the decoding.
  const QString tiny = dir.filePath("tiny.flv");
  if (!testpeer::RtmpPublisher::recordFlv(tiny, recorded, 0.2)) {
    std::fprintf(stderr, "could not record the short FLV\n");
    return 1;
  }

  // 1. CPU time of the decode path.
  QvMovieDecoder::setOutputFormatOverride(44100, 2);
  const QStringList ffmpegDecode{"-hide_banner",
                                 "-nostdin",
                                 "-loglevel",
                                 "error",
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
  const int pictures = decodeFile(flv);
  std::vector<double> ours, theirs, oursNet, theirsNet;
  constexpr int kDecodeRounds = 15;
  auto cpuOf = [](const QString& program, const QStringList& args) {
    const double child0 = childrenCpuSeconds();
    timedRun(program, args);
    return childrenCpuSeconds() - child0;
  };
  QStringList ffmpegTiny = ffmpegDecode;
  ffmpegTiny[ffmpegTiny.indexOf(flv)] = tiny;
  const QString self = QCoreApplication::applicationFilePath();
  for (int round = 0; round < kDecodeRounds; ++round) {
    // Alternating who goes first, so neither always meets a warm cache.
    for (int turn = 0; turn < 2; ++turn) {
      if ((round + turn) % 2 == 0) {
        ours.push_back(cpuOf(self, {"--decode", flv}));
        oursNet.push_back(ours.back() - cpuOf(self, {"--decode", tiny}));
      } else {
        theirs.push_back(cpuOf("ffmpeg", ffmpegDecode));
        theirsNet.push_back(theirs.back() - cpuOf("ffmpeg", ffmpegTiny));
      }
    }
  }
  const double processRatio = median(ours) / median(theirs);
  const double decodeRatio = median(oursNet) / median(theirsNet);
  std::printf(
      "decode+convert+resample CPU, process against process (median of %d): ours %.3f s "
      "(spread %.3f), ffmpeg one thread %.3f s (spread %.3f), %d pictures  ratio %.3f\n",
      kDecodeRounds, median(ours), spread(ours), median(theirs), spread(theirs), pictures,
      processRatio);
  std::printf(
      "decode+convert+resample CPU, both without start-up (a 0.2 s run subtracted, median of "
      "%d): ours %.3f s, ffmpeg %.3f s  ratio %.3f (goal < 1.0)\n",
      kDecodeRounds, median(oursNet), median(theirsNet), decodeRatio);

  // 2. Open to first picture on the local nginx stream.
  testpeer::RtmpTestServer server;
  testpeer::RtmpTestServer::Options options;
  options.applications = {{"live/1234", true, true}};  // players start at an intra picture
  if (!server.start(options)) {
    std::fprintf(stderr, "could not start nginx\n");
    return 1;
  }
  const QString url = server.baseUrl() + "/live/1234/0";
  testpeer::RtmpPublisher publisher;
  testpeer::RtmpPublisher::Options live;
  live.gop = 25;
  live.nellymoserLabelledAs8k = true;
  publisher.start(url, live);
  server.waitForPublish("0");
  QThread::msleep(1500);
  std::vector<double> oursOpen, theirsOpen;
  constexpr int kOpenRounds = 21;
  std::srand(unsigned(std::time(nullptr)));
  auto randomPause = [] {
    // Up to two key-frame periods (1 s each), so the start lands anywhere in one.
    QThread::msleep(unsigned(std::rand() % 2000));
  };
  for (int round = 0; round < kOpenRounds; ++round) {
    randomPause();
    {
      QElapsedTimer timer;
      timer.start();
      std::unique_ptr<QvMovieView> view(
          QvMovieView::movieViewControllerWithContentPath(url, {}, nullptr));
      bool shown = false;
      QObject::connect(view.get(), &QvMovieView::pictureShown, [&] { shown = true; });
      while (!shown && timer.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      oursOpen.push_back(double(timer.nsecsElapsed()) / 1e9);
    }
    randomPause();
    theirsOpen.push_back(timedRun("ffmpeg", {"-hide_banner", "-nostdin", "-loglevel", "error", "-i",
                                             url, "-frames:v", "1", "-f", "null", "-"}));
  }
  const double openRatio = median(oursOpen) / median(theirsOpen);
  std::printf(
      "first picture (median of %d, random start in the key-frame period): ours (the view, "
      "with its first tick) %.3f s (spread %.3f), ffmpeg -frames:v 1 %.3f s (spread %.3f)  "
      "ratio %.3f (goal <= 1.0)\n",
      kOpenRounds, median(oursOpen), spread(oursOpen), median(theirsOpen), spread(theirsOpen),
      openRatio);

  // 3. Resident memory while the view plays the stream.
  const long before = residentKiB();
  long peak = before;
  {
    std::unique_ptr<QvMovieView> view(
        QvMovieView::movieViewControllerWithContentPath(url, {}, nullptr));
    view->show();
    QElapsedTimer timer;
    timer.start();
    quint64 skippedAtSteady = 0;
    bool steady = false;
    while (timer.elapsed() < 10000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      peak = std::max(peak, residentKiB());
      if (!steady && timer.elapsed() > 4000) {
        steady = true;
        skippedAtSteady = view->skippedAudioBlocks();
      }
    }
    std::printf(
        "playing for 10 s: %llu pictures shown; sound blocks skipped in the last 6 s of steady "
        "playback: %llu\n",
        static_cast<unsigned long long>(view->presentedPictures()),
        static_cast<unsigned long long>(view->skippedAudioBlocks() - skippedAtSteady));
  }
  std::printf(
      "resident memory while playing: %.1f MiB peak (%.1f MiB before the view, +%.1f MiB)\n",
      peak / 1024.0, before / 1024.0, (peak - before) / 1024.0);
  publisher.stop();
  server.stop();
  std::printf(
      "RATIOS decode_cpu=%.3f (process against process %.3f; %d rounds) first_picture=%.3f (%d "
      "rounds)\n",
      decodeRatio, processRatio, kDecodeRounds, openRatio, kOpenRounds);
  return 0;
}
