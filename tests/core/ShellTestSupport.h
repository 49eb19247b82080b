#pragma once

// Shared set-up of the shell's tests: a clean process state (record, defaults, outside-service
// stand-ins, screen factory, notifications, recorded user messages, instant animations) and the
// stand-in service started with the shell's actions loaded.

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

#include "CoreTestSupport.h"
#include "core/AppDelegate.h"
#include "core/GlobalData.h"
#include "core/KAVHttpViewController.h"
#include "core/OutsideServices.h"
#include "core/ShellLinks.h"
#include "core/UserMessages.h"
#include "core/Value.h"
#include "platform/Animation.h"
#include "platform/DeviceProfile.h"
#include "platform/NotificationCenter.h"
#include "platform/Reachability.h"
#include "platform/ScreenFactory.h"
#include "support/TestSupport.h"

namespace shelltest {

inline QString U(const char* s) { return QString::fromUtf8(s); }

// The stand-in service with the shell's actions (api_shell) loaded beside the others.
class ShellStandin {
 public:
  bool start() {
    dir_ = std::make_unique<QTemporaryDir>();
    const QString addressFile = dir_->path() + "/address";
    const QString tools = QStringLiteral(KAVUNO_SOURCE_DIR) + "/tools/standin";
    process_.setProgram("python3");
    process_.setArguments({"-c",
                           "import sys; sys.path.insert(0, sys.argv[1]); import api_shell, standin; "
                           "sys.exit(standin.main(sys.argv[2:]))",
                           tools, "--address-file", addressFile});
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start();
    if (!process_.waitForStarted(10000)) return false;
    if (!testsupport::runUntil([&] { return QFile(addressFile).size() > 0; }, 20000)) return false;
    QFile f(addressFile);
    f.open(QIODevice::ReadOnly);
    base_ = QString::fromUtf8(f.readAll()).trimmed();
    return !base_.isEmpty();
  }
  void stop() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(10000)) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }
  ~ShellStandin() { stop(); }
  QString base() const { return base_; }

  QVariantMap control(const QString& what, const QVariantMap& args = {}) {
    QNetworkRequest request(QUrl(base_ + "/__standin/" + what));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    return wait(nam_.post(request, Value::toJson(args)));
  }
  // API requests seen so far, of one ACID (every one with acid 0).
  QVariantList requests(int acid = 0) {
    const QVariantList all =
        wait(nam_.get(QNetworkRequest(QUrl(base_ + "/__standin/requests")))).value("requests").toList();
    QVariantList out;
    for (const QVariant& r : all)
      if (acid == 0 || r.toMap().value("acid").toInt() == acid) out.append(r);
    return out;
  }
  // The "data" of a logged request's envelope.
  static QVariantMap dataOf(const QVariant& request) {
    return Value::fromJson(request.toMap().value("body").toString().toUtf8()).toMap().value("data").toMap();
  }
  void reset() { control("reset"); }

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

// Clean process state for one test; undone when it goes.
class ShellState {
 public:
  ShellState() {
    coretest::freshDataDir();
    OutsideServices::reset();
    ShellLinks::reset();
    platform::ScreenFactory::clear();
    platform::NotificationCenter::defaultCenter().removeAllObservers();
    platform::DeviceProfile::resetCurrent();
    platform::Reachability::setFakeStatus(platform::ReachableViaWiFi);
    platform::setAnimationsInstant(true);
    UserMessages::setCurrent(&messages);
    KAVHttpViewController::setNoNetworkAlertShowing(false);
  }
  ~ShellState() {
    UserMessages::setCurrent(nullptr);
    platform::setAnimationsInstant(false);
    platform::Reachability::setFakeStatus(std::nullopt);
    platform::DeviceProfile::resetCurrent();
    platform::ScreenFactory::clear();
    platform::NotificationCenter::defaultCenter().removeAllObservers();
    testsupport::processEvents();
  }
  RecordingUserMessages messages;
};

// Signs the record in as the stand-in world's viewer 10001 (zone 1).
inline void signInViewer(const QVariant& uid = 10001, const QVariantMap& extra = {}) {
  QVariantMap reply{{"uid", uid},
                    {"nickName", U("小鱼儿")},
                    {"sessionId", "SESSION-VIEWER01"},
                    {"avatarUrl", ""},
                    {"isAuthenticated", 0},
                    {"hasRecharged", 0},
                    {"vip", 2}};
  for (auto it = extra.begin(); it != extra.end(); ++it) reply.insert(it.key(), it.value());
  GlobalData::sharedInstance()->setUserInfoWithDictMailPasswordZone(reply, "viewer01", "kavuno123", 1);
}

// Counts the posts of one notification name and keeps their objects.
class NotificationRecorder : public QObject {
 public:
  explicit NotificationRecorder(const QStringList& names) {
    for (const QString& name : names)
      platform::NotificationCenter::defaultCenter().addObserver(
          this, name, [this](const platform::Notification& n) { posts.append({n.name, n.object}); });
  }
  ~NotificationRecorder() override { platform::NotificationCenter::defaultCenter().removeObserver(this); }
  QStringList names() const {
    QStringList out;
    for (const auto& p : posts) out.append(p.first);
    return out;
  }
  QList<QPair<QString, QVariant>> posts;
};

}  // namespace shelltest
