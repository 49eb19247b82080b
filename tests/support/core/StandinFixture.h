#pragma once

// Starts the stand-in service (python3 tools/standin/standin.py, with every api_*.py action
// module beside it) on a free loopback port, and steers it through its control endpoint.

#include <gtest/gtest.h>

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThreadPool>
#include <memory>

#include "core/api/AppNetwork.h"
#include "core/api/ServerConfig.h"
#include "platform/Value.h"
#include "support/TestSupport.h"

namespace coretest {

class Standin {
 public:
  // Starts the service; base() is empty when it could not start.
  bool start() {
    dir_ = std::make_unique<QTemporaryDir>();
    const QString addressFile = dir_->path() + "/address";
    process_.setProgram("python3");
    process_.setArguments({QStringLiteral(KAVUNO_SOURCE_DIR) + "/tools/standin/standin.py",
                           "--address-file", addressFile});
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start();
    if (!process_.waitForStarted(10000)) return false;
    const bool ready = testsupport::runUntil([&] { return QFile(addressFile).size() > 0; }, 20000);
    if (!ready) return false;
    QFile f(addressFile);
    f.open(QIODevice::ReadOnly);
    base_ = QString::fromUtf8(f.readAll()).trimmed();
    return !base_.isEmpty();
  }

  void stop() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();  // SIGTERM: the service stops cleanly
    if (!process_.waitForFinished(10000)) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }

  ~Standin() { stop(); }

  QString base() const { return base_; }

  // POST /__standin/<what> with a JSON body; returns the parsed reply.
  QVariantMap control(const QString& what, const QVariantMap& args = {}) {
    QNetworkRequest request(QUrl(base_ + "/__standin/" + what));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    return wait(nam_.post(request, Value::toJson(args)));
  }

  // API requests seen so far, of one ACID (every one with acid 0).
  QVariantList requests(int acid = 0) {
    const QVariantList all = wait(nam_.get(QNetworkRequest(QUrl(base_ + "/__standin/requests"))))
                                 .value("requests")
                                 .toList();
    if (acid == 0) return all;
    QVariantList out;
    for (const QVariant& r : all)
      if (r.toMap().value("acid").toInt() == acid) out.append(r);
    return out;
  }
  // The "data" of a logged request's envelope.
  static QVariantMap dataOf(const QVariant& request) {
    return Value::fromJson(request.toMap().value("body").toString().toUtf8())
        .toMap()
        .value("data")
        .toMap();
  }

  void fault(const QVariantMap& args) { control("fault", args); }
  // Clears the faults, empties the request log and reloads the world, once what an earlier test
  // left on its way has landed: a request that came later would count in the wrong test.
  void reset() {
    settleProgramRequests();
    // The service first handles whatever reached it (it waits a bounded time).
    if (!control("reset").value("quiet").toBool())
      qWarning("stand-in reset: a request was still being handled");
  }

  // The requests of the program's one access manager (the API's, the fruit game's, the avatar
  // upload's) are all answered, or out for good: its replies still running are let finish, and
  // what their handlers do next (on this thread, or after a parse on a worker), until a turn of
  // the event loop after them starts nothing; then its HTTP thread is stopped, so that a
  // request it had started and was then told to abort (a screen gone) has reached the service
  // by then or never will.
  static void settleProgramRequests() {
    QNetworkAccessManager& nam = AppNetwork::manager();
    auto running = [&nam] {
      QList<QNetworkReply*> out;
      for (QNetworkReply* r : nam.findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly))
        if (r->isRunning()) out.append(r);
      return out;
    };
    auto idle = [&] {
      return running().isEmpty() && QThreadPool::globalInstance()->activeThreadCount() == 0;
    };
    const bool settled = testsupport::runUntil(
        [&] {
          if (!idle()) return false;
          // What the finished work queued, and the screens given to deleteLater (which abort
          // their requests), may start more.
          testsupport::processEvents();
          return idle();
        },
        10000);
    if (!settled) {
      // Held on purpose by a fault, say: the test that asked for it is over.
      const QList<QNetworkReply*> left = running();
      qWarning("stand-in reset: still busy after 10 s; %d request(s) aborted", int(left.size()));
      for (QNetworkReply* r : left) r->abort();
      testsupport::processEvents();
    }
    nam.clearConnectionCache();
  }

  // A loopback port with nothing listening.
  static int closedPort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();  // closed again when server goes
  }

 private:
  QVariantMap wait(QNetworkReply* reply) {
    testsupport::runUntil([reply] { return reply->isFinished(); }, 10000);
    const QVariantMap out = Value::fromJson(reply->readAll()).toMap();
    reply->deleteLater();
    return out;
  }

  std::unique_ptr<QTemporaryDir> dir_;
  QProcess process_;
  QString base_;
  QNetworkAccessManager nam_;
};

// One service for all the tests of a suite (it takes a moment to start); every test starts from
// a reset service with the client pointed at it.
class StandinSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    standin = new Standin();
    ASSERT_TRUE(standin->start()) << "the stand-in service did not start";
  }
  static void TearDownTestSuite() {
    delete standin;
    standin = nullptr;
  }
  void SetUp() override {
    ASSERT_NE(standin, nullptr);
    standin->reset();
    ServerConfig::setServiceBase(standin->base());
  }

  static inline Standin* standin = nullptr;
};

}  // namespace coretest
