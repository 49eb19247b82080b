#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <memory>
#include <vector>

namespace testsupport {

QString outputPath(const QString& fileName) {
  const QString path = QStringLiteral(KAVUNO_TEST_OUTPUT_DIR) + "/" + fileName;
  QDir().mkpath(QFileInfo(path).absolutePath());
  return path;
}

QImage renderToPng(QWidget* widget, const QString& fileName) {
  if (!widget->isVisible()) widget->show();
  QCoreApplication::processEvents();
  QImage image(widget->size(), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  widget->render(&image);
  image.save(outputPath(fileName), "PNG");
  return image;
}

bool runUntil(const std::function<bool()>& cond, int boundMs) {
  QElapsedTimer timer;
  timer.start();
  while (!cond()) {
    if (timer.elapsed() >= boundMs) return cond();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Tests run outside exec(), where deleteLater() would otherwise never happen.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QThread::msleep(1);
  }
  return true;
}

void processEvents(int ms) {
  QElapsedTimer timer;
  timer.start();
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  } while (timer.elapsed() < ms);
}

QString tempDir() {
  static std::vector<std::unique_ptr<QTemporaryDir>> dirs;
  dirs.push_back(std::make_unique<QTemporaryDir>());
  return dirs.back()->path();
}

}  // namespace testsupport
