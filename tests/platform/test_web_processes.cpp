// Renderer processes of the web views against the real engine, with the program's process model
// (set by the tests' main as by the program's): local pages share one renderer, a remote site's
// page has its own, and the local pages' renderer stays when they go, or comes back after it
// ended.
#include "platform/AppPaths.h"
#include "platform/WebView.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <gtest/gtest.h>
#include <memory>
#include <signal.h>

using platform::WebView;

namespace {

constexpr int kBound = 60000;  // a loaded machine's engine may take long to start a renderer

void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// A web server on loopback that answers every request with one small page.
class PageServer {
 public:
  PageServer() {
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        QObject::connect(s, &QTcpSocket::readyRead, s, [s] {
          if (!s->readAll().contains("\r\n\r\n")) return;
          s->write(
              "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<html><body>far</body></html>");
          s->disconnectFromHost();
        });
        QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
      }
    });
    server_.listen(QHostAddress::LocalHost);
  }
  QUrl url() const { return QUrl(QString("http://127.0.0.1:%1/page").arg(server_.serverPort())); }

 private:
  QTcpServer server_;
};

// A view that has loaded url; null when it did not.
std::unique_ptr<WebView> loaded(const QUrl& url) {
  auto view = std::make_unique<WebView>();
  view->resize(200, 200);
  view->show();
  bool done = false, failed = false;
  view->setDidFinishLoad([&] { done = true; });
  view->setDidFailLoad([&](const QString&) { failed = true; });
  view->loadURL(url);
  testsupport::runUntil([&] { return done || failed; }, kBound);
  view->setDidFinishLoad({});
  view->setDidFailLoad({});
  return done ? std::move(view) : nullptr;
}

qint64 rendererOf(const WebView& view) { return view.engineView()->page()->renderProcessPid(); }

QUrl localPage(const QString& name) {
  const QString path = testsupport::tempDir() + "/" + name;
  writeFile(path, "<!DOCTYPE html><p>" + name.toUtf8() + "</p>");
  return QUrl::fromLocalFile(path);
}

class WebProcesses : public ::testing::Test {
 protected:
  void SetUp() override { platform::setAppDataDir(testsupport::tempDir()); }
};

TEST_F(WebProcesses, LocalPagesShareOneRendererAndARemoteSiteHasItsOwn) {
  PageServer server;
  auto first = loaded(localPage("room/pane.html"));
  auto second = loaded(localPage("gifts/layer.html"));
  auto remote = loaded(server.url());
  ASSERT_TRUE(first && second && remote);
  EXPECT_NE(rendererOf(*first), 0);
  EXPECT_EQ(rendererOf(*second), rendererOf(*first));
  EXPECT_NE(rendererOf(*remote), 0);
  EXPECT_NE(rendererOf(*remote), rendererOf(*first));
}

TEST_F(WebProcesses, TheLocalPagesRendererStaysWhenTheyGoAndComesBackAfterItEnded) {
  auto page = loaded(localPage("a.html"));
  ASSERT_TRUE(page);
  const qint64 renderer = rendererOf(*page);
  page.reset();
  testsupport::processEvents(200);
  // The next local page (the next room's) finds it.
  page = loaded(localPage("b.html"));
  ASSERT_TRUE(page);
  ASSERT_EQ(rendererOf(*page), renderer);

  // Ended (a crash): the page learns it; the next local page starts a renderer, kept again.
  bool gone = false;
  QObject::connect(page->engineView()->page(), &QWebEnginePage::renderProcessTerminated,
                   [&] { gone = true; });
  ::kill(pid_t(renderer), SIGKILL);
  ASSERT_TRUE(testsupport::runUntil([&] { return gone; }, kBound));
  page.reset();
  page = loaded(localPage("c.html"));
  ASSERT_TRUE(page);
  const qint64 next = rendererOf(*page);
  EXPECT_NE(next, renderer);
  page.reset();
  testsupport::processEvents(200);
  page = loaded(localPage("d.html"));
  ASSERT_TRUE(page);
  EXPECT_EQ(rendererOf(*page), next);
}

}  // namespace
