#include "media/MediaTestSupport.h"

#include <QDir>
#include <QFile>
#include <algorithm>

#include <QProcess>
#include <QTemporaryDir>

#include "support/TestSupport.h"

namespace mediatest {

namespace {
QMutex logLock;
QStringList logLines;
QtMessageHandler previousHandler = nullptr;
}  // namespace

int patternMismatches(const QImage& picture, const QImage& reference, int tolerance) {
  if (picture.size() != reference.size()) return int(testPatternPoints(reference.size()).size());
  int bad = 0;
  for (const QPoint& p : testPatternPoints(reference.size())) {
    if (colourDistance(picture.pixel(p), reference.pixel(p)) > tolerance) ++bad;
  }
  return bad;
}

QImage referencePattern(QSize size) {
  const QString path = testsupport::tempDir() + "/testsrc.png";
  QProcess ffmpeg;
  ffmpeg.start("ffmpeg",
               {"-hide_banner", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                QStringLiteral("testsrc=size=%1x%2:rate=25").arg(size.width()).arg(size.height()),
                "-frames:v", "1", path});
  ffmpeg.waitForFinished(30000);
  return QImage(path).convertToFormat(QImage::Format_RGB32);
}

LogCapture::LogCapture() {
  QMutexLocker lock(&logLock);
  logLines.clear();
  previous_ = qInstallMessageHandler(&LogCapture::handler);
  previousHandler = previous_;
}

LogCapture::~LogCapture() { qInstallMessageHandler(previous_); }

void LogCapture::handler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  {
    QMutexLocker lock(&logLock);
    logLines << text;
  }
  if (previousHandler) previousHandler(type, context, text);
}

bool LogCapture::contains(const QString& text) const {
  QMutexLocker lock(&logLock);
  for (const QString& line : logLines) {
    if (line.contains(text)) return true;
  }
  return false;
}

QStringList LogCapture::lines() const {
  QMutexLocker lock(&logLock);
  return logLines;
}

bool spliceFlv(const QString& first, const QString& second, const QString& out,
               uint32_t* offsetMs) {
  QFile a(first), b(second), o(out);
  if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || !o.open(QIODevice::WriteOnly))
    return false;
  const QByteArray head = a.readAll(), tail = b.readAll();
  auto u24 = [](const QByteArray& d, qsizetype i) {
    return uint32_t(uint8_t(d[i])) << 16 | uint32_t(uint8_t(d[i + 1])) << 8 | uint8_t(d[i + 2]);
  };
  auto time = [&](const QByteArray& d, qsizetype i) {
    return u24(d, i + 4) | uint32_t(uint8_t(d[i + 7])) << 24;
  };
  uint32_t last = 0;
  for (qsizetype i = 13; i + 11 <= head.size(); i += 11 + u24(head, i + 1) + 4)
    last = std::max(last, time(head, i));
  *offsetMs = last + 23;
  o.write(head);
  for (qsizetype i = 13; i + 11 <= tail.size(); i += 11 + u24(tail, i + 1) + 4) {
    const qsizetype length = 11 + u24(tail, i + 1) + 4;
    if (tail[i] == 18 || i + length > tail.size()) continue;
    QByteArray tag = tail.mid(i, length);
    const uint32_t t = time(tail, i) + *offsetMs;
    tag[4] = char(t >> 16);
    tag[5] = char(t >> 8);
    tag[6] = char(t);
    tag[7] = char(t >> 24);
    o.write(tag);
  }
  return true;
}

int sdlPlaybackThreads() {
  int n = 0;
  const QDir tasks("/proc/self/task");
  for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile comm(tasks.filePath(task) + "/comm");
    if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("SDLAudioP")) ++n;
  }
  return n;
}

}  // namespace mediatest
