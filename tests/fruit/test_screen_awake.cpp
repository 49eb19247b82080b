// Keeping the display awake against a real session bus (a dbus-daemon of the test's own) on
// which the test plays the desktop's idle inhibitor: each holder asks once and lets go once
// with its cookie, also when it goes before the answer came; without the service or without a
// bus nothing happens.

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QProcess>
#include <QStandardPaths>

#include "platform/idle/ScreenAwake.h"
#include "support/TestSupport.h"

namespace {

class FakeScreenSaver : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
 public:
  QList<uint> inhibited, released;
  QStringList reasons;
 public slots:
  uint Inhibit(const QString& app, const QString& reason) {
    Q_UNUSED(app);
    reasons << reason;
    inhibited << ++next_;
    return next_;
  }
  void UnInhibit(uint cookie) { released << cookie; }

 private:
  uint next_ = 40;
};

class ScreenAwakeBus : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
    if (daemon.isEmpty()) GTEST_SKIP() << "no dbus-daemon (scripts/install-deps installs it)";
    bus_.start(daemon, {"--session", "--nofork", "--print-address=1"});
    ASSERT_TRUE(bus_.waitForStarted(10000));
    ASSERT_TRUE(testsupport::runUntil([&] { return bus_.canReadLine(); }, 10000));
    address = QString::fromUtf8(bus_.readLine()).trimmed();
    ASSERT_FALSE(address.isEmpty());
    desktop_ = QDBusConnection::connectToBus(address, "fake-desktop");
    ASSERT_TRUE(desktop_.isConnected());
  }
  void TearDown() override {
    if (desktop_.isConnected()) QDBusConnection::disconnectFromBus("fake-desktop");
    if (bus_.state() != QProcess::NotRunning) {
      bus_.terminate();
      bus_.waitForFinished(5000);
    }
  }
  void serve(FakeScreenSaver* saver) {
    ASSERT_TRUE(desktop_.registerObject("/org/freedesktop/ScreenSaver", saver,
                                        QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(desktop_.registerService("org.freedesktop.ScreenSaver"));
  }

  QString address;

 private:
  QProcess bus_;
  QDBusConnection desktop_{QString()};
};

TEST_F(ScreenAwakeBus, EachHolderAsksOnceAndLetsGoWithItsCookie) {
  FakeScreenSaver saver;
  serve(&saver);
  {
    platform::ScreenAwake awake("fruit game in play", address);
    EXPECT_EQ(platform::ScreenAwake::held(), 1);
    ASSERT_TRUE(testsupport::runUntil([&] { return saver.inhibited.size() == 1; }, 10000));
    EXPECT_EQ(saver.reasons, QStringList{"fruit game in play"});
    testsupport::processEvents(100);
    EXPECT_TRUE(saver.released.isEmpty()) << "held while it lives";
  }
  EXPECT_EQ(platform::ScreenAwake::held(), 0);
  ASSERT_TRUE(testsupport::runUntil([&] { return saver.released.size() == 1; }, 10000));
  EXPECT_EQ(saver.released, saver.inhibited);

  // Gone before the desktop answered: the cookie that comes later is given back at once.
  { platform::ScreenAwake brief("brief", address); }
  ASSERT_TRUE(testsupport::runUntil([&] { return saver.released.size() == 2; }, 10000));
  EXPECT_EQ(saver.released, saver.inhibited);
}

TEST_F(ScreenAwakeBus, WithoutTheServiceOrWithoutABusNothingHappens) {
  {
    platform::ScreenAwake awake("no service", address);
    EXPECT_EQ(platform::ScreenAwake::held(), 1);
  }
  {
    platform::ScreenAwake awake("no bus", "unix:path=/nonexistent/kavuno-no-bus");
    testsupport::processEvents(50);
  }
  EXPECT_EQ(platform::ScreenAwake::held(), 0);
}

}  // namespace

#include "test_screen_awake.moc"
