#include "media/RtmpTestServer.h"

#include <QElapsedTimer>
#include <QThread>
#include <csignal>

namespace testpeer {

namespace {

void stopProcess(QProcess* process, int termMs) {
  if (!process || process->state() == QProcess::NotRunning) return;
  ::kill(pid_t(process->processId()), SIGCONT);  // a suspended process cannot act on SIGTERM
  process->terminate();
  if (!process->waitForFinished(termMs)) {
    process->kill();
    process->waitForFinished(2000);
  }
}

}  // namespace

QString RtmpTestServer::baseUrl() const { return QString::fromStdString(nginx_.baseUrl()); }

QString RtmpTestServer::folder() const { return QString::fromStdString(nginx_.folder()); }

QString RtmpTestServer::errorLog() const { return QString::fromStdString(nginx_.errorLog()); }

bool RtmpTestServer::waitForPublish(const QString& streamName, int timeoutMs, int count) const {
  const QString needle = QStringLiteral("publish: name='%1'").arg(streamName);
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < timeoutMs) {
    if (errorLog().count(needle) >= count) return true;
    QThread::msleep(20);
  }
  return errorLog().count(needle) >= count;
}

RtmpPublisher::RtmpPublisher() = default;

RtmpPublisher::~RtmpPublisher() { stop(); }

QStringList RtmpPublisher::inputArguments(const Options& o) {
  QStringList args;
  if (o.video) {
    args << "-f"
         << "lavfi"
         << "-i"
         << QStringLiteral("testsrc=size=%1x%2:rate=%3")
                .arg(o.size.width())
                .arg(o.size.height())
                .arg(o.fps);
  }
  if (o.audio) {
    if (o.audioOffset > 0) args << "-itsoffset" << QString::number(o.audioOffset);
    args << "-f"
         << "lavfi"
         << "-i"
         << QStringLiteral("sine=frequency=%1:sample_rate=%2").arg(o.toneHz).arg(o.sampleRate);
  }
  return args;
}

QStringList RtmpPublisher::codecArguments(const Options& o) {
  QStringList args;
  if (o.video) {
    args << "-c:v" << o.videoCodec << "-g" << QString::number(o.gop) << "-pix_fmt"
         << "yuv420p";
    if (o.videoCodec == QLatin1String("libx264")) {
      args << "-preset"
           << "veryfast"
           << "-tune"
           << "zerolatency"
           << "-bf"
           << "0";
      if (o.interlaced)
        args << "-flags"
             << "+ildct+ilme"
             << "-x264-params"
             << "interlaced=1";
    } else {
      args << "-q:v"
           << "4";
    }
  }
  if (o.audio) {
    args << "-c:a" << o.audioCodec << "-ac" << QString::number(o.channels);
    if (o.nellymoserLabelledAs8k) {
      // Relabel the samples without touching them or their times.
      args << "-af" << QStringLiteral("asetrate=8000,asetpts=STARTPTS+N/%1/TB").arg(o.sampleRate)
           << "-ar"
           << "8000";
    } else {
      args << "-ar" << QString::number(o.sampleRate);
    }
  }
  if (o.seconds > 0) args << "-t" << QString::number(o.seconds);
  return args;
}

bool RtmpPublisher::startFile(const QString& url, const QString& path) {
  stop();
  ffmpeg_ = std::make_unique<QProcess>();
  ffmpeg_->setProcessChannelMode(QProcess::MergedChannels);
  ffmpeg_->start("ffmpeg", {"-hide_banner", "-nostdin", "-loglevel", "error", "-re", "-i", path,
                             "-c", "copy", "-f", "flv", url});
  return ffmpeg_->waitForStarted(5000);
}

bool RtmpPublisher::start(const QString& url, const Options& options) {
  stop();
  ffmpeg_ = std::make_unique<QProcess>();
  ffmpeg_->setProcessChannelMode(QProcess::MergedChannels);
  QStringList args{"-hide_banner", "-nostdin", "-loglevel", "error", "-re"};
  args << inputArguments(options) << codecArguments(options) << options.extraArgs << "-f"
       << "flv" << url;
  ffmpeg_->start("ffmpeg", args);
  return ffmpeg_->waitForStarted(5000);
}

void RtmpPublisher::stop() { stopProcess(ffmpeg_.get(), 3000); }

void RtmpPublisher::suspend() {
  if (isRunning()) ::kill(pid_t(ffmpeg_->processId()), SIGSTOP);
}

void RtmpPublisher::resume() {
  if (isRunning()) ::kill(pid_t(ffmpeg_->processId()), SIGCONT);
}

bool RtmpPublisher::isRunning() const { return ffmpeg_ && ffmpeg_->state() == QProcess::Running; }

bool RtmpPublisher::waitForFinished(int timeoutMs) {
  return !ffmpeg_ || ffmpeg_->state() == QProcess::NotRunning ||
         ffmpeg_->waitForFinished(timeoutMs);
}

QString RtmpPublisher::output() const {
  return ffmpeg_ ? QString::fromUtf8(ffmpeg_->readAll()) : QString();
}

bool RtmpPublisher::recordFlv(const QString& path, const Options& options, double seconds) {
  QProcess ffmpeg;
  ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
  Options o = options;
  o.seconds = seconds;
  QStringList args{"-hide_banner", "-nostdin", "-loglevel", "error", "-y"};
  args << inputArguments(o) << codecArguments(o) << o.extraArgs << "-f"
       << "flv" << path;
  ffmpeg.start("ffmpeg", args);
  if (!ffmpeg.waitForFinished(int(seconds * 1000) + 60000)) {
    ffmpeg.kill();
    return false;
  }
  return ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}

}  // namespace testpeer
