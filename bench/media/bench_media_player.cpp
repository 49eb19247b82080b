// Speed and memory of the stream player, each against the ffmpeg command line in the same run:
//  1. CPU time of decoding a recorded FLV with picture conversion (RGB24, fast bilinear) and
//     resampling (output rate, stereo, 16-bit, then float) against
//     `ffmpeg -i same.flv -vf format=rgb24 -af aresample,aformat -f null -`.
//  2. Wall time from starting to open a live stream to its first picture against
//     `ffmpeg -i rtmp://... -frames:v 1 -f null -`, both as fresh processes.
//  3. Resident memory of a process playing the live stream in the room video view.
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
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

double processCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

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

// Child mode: open the address and stop at the first picture.
int firstPicture(const QString& url) {
  QvMovieDecoder decoder;
  if (!decoder.openFile(url, nullptr)) return 2;
  for (int i = 0; i < 100000 && !decoder.isEOF(); ++i) {
    for (const auto& frame : decoder.decodeFrames(0)) {
      if (frame->type() == QvMovieFrameType::Video) return 0;
    }
  }
  return 3;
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
  if (argc == 3 && QByteArray(argv[1]) == "--first-picture") {
    QCoreApplication app(argc, argv);
    QvMovieDecoder::setOutputFormatOverride(44100, 2);
    return firstPicture(QString::fromLocal8Bit(argv[2]));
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
  std::vector<double> ours, theirs;
  int pictures = 0;
  for (int round = 0; round < 3; ++round) {
    const double cpu0 = processCpuSeconds();
    pictures = decodeFile(flv);
    ours.push_back(processCpuSeconds() - cpu0);
    const double child0 = childrenCpuSeconds();
    timedRun("ffmpeg", ffmpegDecode);
    theirs.push_back(childrenCpuSeconds() - child0);
  }
  const double decodeRatio = median(ours) / median(theirs);
  std::printf(
      "decode+convert+resample CPU: ours %.3f s, ffmpeg (one thread) %.3f s (%d pictures)  ratio "
      "%.3f (goal <= 1.10)\n",
      median(ours), median(theirs), pictures, decodeRatio);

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
  for (int round = 0; round < 7; ++round) {
    oursOpen.push_back(timedRun(QCoreApplication::applicationFilePath(), {"--first-picture", url}));
    theirsOpen.push_back(timedRun("ffmpeg", {"-hide_banner", "-nostdin", "-loglevel", "error", "-i",
                                             url, "-frames:v", "1", "-f", "null", "-"}));
  }
  const double openRatio = median(oursOpen) / median(theirsOpen);
  std::printf(
      "open to first picture (median of 7): ours %.3f s, ffmpeg %.3f s  ratio %.3f (goal <= 1.0)\n",
      median(oursOpen), median(theirsOpen), openRatio);

  // 3. Resident memory while the view plays the stream.
  const long before = residentKiB();
  long peak = before;
  {
    std::unique_ptr<QvMovieView> view(
        QvMovieView::movieViewControllerWithContentPath(url, {}, nullptr));
    view->show();
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 10000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      peak = std::max(peak, residentKiB());
    }
    std::printf("playing for 10 s: %llu pictures shown\n",
                static_cast<unsigned long long>(view->presentedPictures()));
  }
  std::printf(
      "resident memory while playing: %.1f MiB peak (%.1f MiB before the view, +%.1f MiB)\n",
      peak / 1024.0, before / 1024.0, (peak - before) / 1024.0);
  publisher.stop();
  server.stop();
  std::printf("RATIOS decode_cpu=%.3f open_to_first_picture=%.3f\n", decodeRatio, openRatio);
  return 0;
}
