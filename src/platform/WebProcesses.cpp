#include "platform/WebProcesses.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QUrl>
#include <QWebEnginePage>
#include <QtDebug>
#include <QtGlobal>

#include "platform/AppPaths.h"

namespace platform {

namespace {

const QByteArray kRendererPerSite = "--process-per-site";

bool rendererPerSite() {
  return qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").split(' ').contains(kRendererPerSite);
}

// A blank local page (a file of the program's data folder, written once) in a windowless page
// of the engine's default profile, the one of every web view. Ending a renderer is not free: the
// engine's single process starter reaps it before it starts the next one, and on a busy machine
// that reaping has held every new page back for minutes.
class LocalRendererKeeper {
 public:
  void keep() {
    if (page_ && !gone_) return;
    const QByteArray blank = "<!DOCTYPE html><title></title>";
    const QString path = appDataDir() + "/blank.html";
    QFile file(path);
    if (file.size() != blank.size() &&
        (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(blank) < 0)) {
      qWarning().noquote() << "no page to keep the local pages' renderer:" << file.errorString();
      return;
    }
    file.close();
    if (!page_) {
      page_ = new QWebEnginePage();
      QObject::connect(page_, &QWebEnginePage::renderProcessTerminated, page_,
                       [this] { gone_ = true; });
    }
    gone_ = false;
    page_->load(QUrl::fromLocalFile(path));
  }
  ~LocalRendererKeeper() { delete page_; }

 private:
  QWebEnginePage* page_ = nullptr;
  bool gone_ = false;
};

LocalRendererKeeper* keeper = nullptr;

// Before the engine's own clean-up at the application's end (routines run last added first): the
// engine warns of pages that outlive it.
void dropKeeper() {
  delete keeper;
  keeper = nullptr;
}

}  // namespace

void chooseWebProcessModel() {
  if (rendererPerSite()) return;
  QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").trimmed();
  if (!flags.isEmpty()) flags += ' ';
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags + kRendererPerSite);
}

void keepLocalPagesRenderer() {
  if (!QCoreApplication::instance() || !rendererPerSite()) return;
  if (!keeper) {
    keeper = new LocalRendererKeeper;
    qAddPostRoutine(dropKeeper);
  }
  keeper->keep();
}

}  // namespace platform
