#include "media/RtmpTestServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <csignal>

namespace testpeer {

namespace {

const char* const kNginx = "/usr/sbin/nginx";
const char* const kRtmpModule = "/usr/lib/nginx/modules/ngx_rtmp_module.so";

quint16 freeLoopbackPort() {
  QTcpServer probe;
  if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
  return probe.serverPort();
}

bool canConnect(quint16 port) {
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, port);
  const bool ok = socket.waitForConnected(200);
  socket.abort();
  return ok;
}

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

RtmpTestServer::RtmpTestServer() = default;

RtmpTestServer::~RtmpTestServer() { stop(); }

bool RtmpTestServer::start() { return start(Options()); }

bool RtmpTestServer::start(const Options& options) {
  stop();
  m_dir = std::make_unique<QTemporaryDir>();
  if (!m_dir->isValid()) return false;
  // Another process may take the probed port before nginx binds it: try a few.
  for (int attempt = 0; attempt < 5; ++attempt) {
    m_port = freeLoopbackPort();
    if (m_port == 0) continue;
    QString apps;
    for (const Application& app : options.applications) {
      apps += QStringLiteral("    application %1 {\n      live on;\n      record off;\n"
                             "      wait_video %2;\n      wait_key %3;\n      idle_streams %4;\n    }\n")
                  .arg(app.name, app.waitVideo ? "on" : "off", app.waitKey ? "on" : "off",
                       app.idleStreams ? "on" : "off");
    }
    const QString conf = QStringLiteral(
                             "daemon off;\nmaster_process off;\nworker_processes 1;\n"
                             "error_log %1/error.log info;\npid %1/nginx.pid;\n"
                             "load_module %2;\n"
                             "events {\n  worker_connections 256;\n}\n"
                             "rtmp {\n  server {\n    listen 127.0.0.1:%3;\n    chunk_size 4096;\n"
                             "%4  }\n}\n")
                             .arg(m_dir->path(), kRtmpModule)
                             .arg(m_port)
                             .arg(apps);
    QFile file(m_dir->filePath("nginx.conf"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    file.write(conf.toUtf8());
    file.close();

    m_nginx = std::make_unique<QProcess>();
    m_nginx->setProcessChannelMode(QProcess::MergedChannels);
    m_nginx->start(kNginx, {"-p", m_dir->path() + "/", "-c", file.fileName(), "-e",
                            m_dir->filePath("error.log")});
    if (!m_nginx->waitForStarted(3000)) return false;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 5000 && m_nginx->state() == QProcess::Running) {
      if (canConnect(m_port)) return true;
      QThread::msleep(20);
    }
    stopProcess(m_nginx.get(), 2000);
  }
  return false;
}

void RtmpTestServer::stop() {
  stopProcess(m_nginx.get(), 3000);
  m_nginx.reset();
}

bool RtmpTestServer::isRunning() const { return m_nginx && m_nginx->state() == QProcess::Running; }

QString RtmpTestServer::baseUrl() const { return QStringLiteral("rtmp://127.0.0.1:%1").arg(m_port); }

QString RtmpTestServer::folder() const { return m_dir ? m_dir->path() : QString(); }

QString RtmpTestServer::errorLog() const {
  if (!m_dir) return {};
  QFile file(m_dir->filePath("error.log"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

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
    args << "-f" << "lavfi" << "-i"
         << QStringLiteral("testsrc=size=%1x%2:rate=%3").arg(o.size.width()).arg(o.size.height()).arg(o.fps);
  }
  if (o.audio) {
    if (o.audioOffset > 0) args << "-itsoffset" << QString::number(o.audioOffset);
    args << "-f" << "lavfi" << "-i"
         << QStringLiteral("sine=frequency=%1:sample_rate=%2").arg(o.toneHz).arg(o.sampleRate);
  }
  return args;
}

QStringList RtmpPublisher::codecArguments(const Options& o) {
  QStringList args;
  if (o.video) {
    args << "-c:v" << o.videoCodec << "-g" << QString::number(o.gop) << "-pix_fmt" << "yuv420p";
    if (o.videoCodec == QLatin1String("libx264")) {
      args << "-preset" << "veryfast" << "-tune" << "zerolatency" << "-bf" << "0";
      if (o.interlaced) args << "-flags" << "+ildct+ilme" << "-x264-params" << "interlaced=1";
    } else {
      args << "-q:v" << "4";
    }
  }
  if (o.audio) {
    args << "-c:a" << o.audioCodec << "-ac" << QString::number(o.channels);
    if (o.nellymoserLabelledAs8k) {
      // Relabel the samples without touching them or their times.
      args << "-af" << QStringLiteral("asetrate=8000,asetpts=STARTPTS+N/%1/TB").arg(o.sampleRate) << "-ar" << "8000";
    } else {
      args << "-ar" << QString::number(o.sampleRate);
    }
  }
  if (o.seconds > 0) args << "-t" << QString::number(o.seconds);
  return args;
}

bool RtmpPublisher::start(const QString& url, const Options& options) {
  stop();
  m_ffmpeg = std::make_unique<QProcess>();
  m_ffmpeg->setProcessChannelMode(QProcess::MergedChannels);
  QStringList args{"-hide_banner", "-nostdin", "-loglevel", "error", "-re"};
  args << inputArguments(options) << codecArguments(options) << options.extraArgs << "-f" << "flv" << url;
  m_ffmpeg->start("ffmpeg", args);
  return m_ffmpeg->waitForStarted(5000);
}

void RtmpPublisher::stop() {
  stopProcess(m_ffmpeg.get(), 3000);
}

void RtmpPublisher::suspend() {
  if (isRunning()) ::kill(pid_t(m_ffmpeg->processId()), SIGSTOP);
}

void RtmpPublisher::resume() {
  if (isRunning()) ::kill(pid_t(m_ffmpeg->processId()), SIGCONT);
}

bool RtmpPublisher::isRunning() const { return m_ffmpeg && m_ffmpeg->state() == QProcess::Running; }

bool RtmpPublisher::waitForFinished(int timeoutMs) {
  return !m_ffmpeg || m_ffmpeg->state() == QProcess::NotRunning || m_ffmpeg->waitForFinished(timeoutMs);
}

QString RtmpPublisher::output() const {
  return m_ffmpeg ? QString::fromUtf8(m_ffmpeg->readAll()) : QString();
}

bool RtmpPublisher::recordFlv(const QString& path, const Options& options, double seconds) {
  QProcess ffmpeg;
  ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
  Options o = options;
  o.seconds = seconds;
  QStringList args{"-hide_banner", "-nostdin", "-loglevel", "error", "-y"};
  args << inputArguments(o) << codecArguments(o) << o.extraArgs << "-f" << "flv" << path;
  ffmpeg.start("ffmpeg", args);
  if (!ffmpeg.waitForFinished(int(seconds * 1000) + 60000)) {
    ffmpeg.kill();
    return false;
  }
  return ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}

}  // namespace testpeer
