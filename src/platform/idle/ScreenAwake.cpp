#include "platform/idle/ScreenAwake.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDebug>

namespace platform {

namespace {

const char* const kService = "org.freedesktop.ScreenSaver";
const char* const kPath = "/org/freedesktop/ScreenSaver";
const char* const kInterface = "org.freedesktop.ScreenSaver";

int& liveCount() {
  static int count = 0;
  return count;
}

QDBusMessage call(const char* method) {
  return QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                        QString::fromLatin1(kInterface), QString::fromLatin1(method));
}

}  // namespace

// Shared with the pending Inhibit answer, which may come after the holder went.
struct ScreenAwake::State {
  QString connectionName;
  bool released = false;
  bool haveCookie = false;
  uint cookie = 0;

  QDBusConnection bus() const { return QDBusConnection(connectionName); }
  void unInhibit() {
    if (!haveCookie) return;
    haveCookie = false;
    QDBusMessage m = call("UnInhibit");
    m << cookie;
    bus().call(m, QDBus::NoBlock);
  }
};

ScreenAwake::ScreenAwake(const QString& reason, const QString& busAddress)
    : state_(std::make_shared<State>()) {
  ++liveCount();
  static int serial = 0;
  if (busAddress.isEmpty()) {
    state_->connectionName = QDBusConnection::sessionBus().name();
  } else {
    state_->connectionName = QStringLiteral("kavuno-screen-awake-%1").arg(++serial);
    QDBusConnection::connectToBus(busAddress, state_->connectionName);
  }
  QDBusConnection bus = state_->bus();
  if (!bus.isConnected()) {
    qInfo().noquote() << "==> no session bus: the display follows the desktop's idle settings";
    return;
  }
  QDBusConnectionInterface* names = bus.interface();
  if (!names || !names->isServiceRegistered(QString::fromLatin1(kService)).value()) {
    qInfo().noquote() << "==> no idle inhibitor on the session bus";
    return;
  }
  QDBusMessage m = call("Inhibit");
  m << QCoreApplication::applicationName() << reason;
  // Asked without waiting: a slow desktop must not hold the screen up.
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(m, 5000));
  std::shared_ptr<State> state = state_;
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                   [state](QDBusPendingCallWatcher* w) {
                     w->deleteLater();
                     QDBusPendingReply<uint> reply = *w;
                     if (reply.isError()) {
                       qInfo().noquote() << "==> idle inhibitor refused:" << reply.error().message();
                       return;
                     }
                     state->cookie = reply.value();
                     state->haveCookie = true;
                     // Gone before the answer came: let go at once.
                     if (state->released) state->unInhibit();
                   });
}

ScreenAwake::~ScreenAwake() {
  --liveCount();
  state_->released = true;
  state_->unInhibit();
}

int ScreenAwake::held() { return liveCount(); }

}  // namespace platform
