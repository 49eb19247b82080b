#include "media/MediaTestSupport.h"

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
  m_previous = qInstallMessageHandler(&LogCapture::handler);
  previousHandler = m_previous;
}

LogCapture::~LogCapture() { qInstallMessageHandler(m_previous); }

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

}  // namespace mediatest
