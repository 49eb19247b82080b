/*
 * Tests DeviceProfile::current() and Reachability. The profile starts as a 375 by 667 phone, can
 * be swapped with setCurrent and restored with resetCurrent, and reads its version string as a
 * number. Reachability's status can be forced through a fake. Started watchers post
 * kNetworkReachabilityChangedNotification to the default NotificationCenter on each change, and
 * the fixture records the sender and status of each post.
 */
#include <QObject>
#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <memory>

#include "platform/DeviceProfile.h"
#include "platform/NotificationCenter.h"
#include "platform/Reachability.h"

using namespace platform;

TEST(DeviceProfile, DefaultsToA375By667PhoneAndTestsSetOthers) {
  const DeviceProfile& d = DeviceProfile::current();
  EXPECT_EQ(d.screenSize, QSize(375, 667));
  EXPECT_TRUE(d.isPhone());
  EXPECT_EQ(d.longerSide(), 667);
  EXPECT_FALSE(d.systemVersion.isEmpty());

  DeviceProfile pad;
  pad.screenSize = QSize(1024, 768);
  pad.idiom = DeviceIdiom::Pad;
  pad.systemVersion = "8.4";
  pad.machine = "Pad4,1";
  DeviceProfile::setCurrent(pad);
  EXPECT_TRUE(DeviceProfile::current().isPad());
  // longerSide takes the larger dimension, so 1024 by 768 gives 1024 and 375 by 667 gives 667.
  EXPECT_EQ(DeviceProfile::current().longerSide(), 1024);
  EXPECT_EQ(DeviceProfile::current().machineIdentifier(), "Pad4,1");

  // setCurrent replaces the profile that current() returns, so the test must reset it or later
  // tests would see the pad.
  DeviceProfile::resetCurrent();
  EXPECT_EQ(DeviceProfile::current().screenSize, QSize(375, 667));
  EXPECT_TRUE(DeviceProfile::current().isPhone());
  struct utsname info;
  ASSERT_EQ(uname(&info), 0);
  // After the reset, the machine identifier is uname's machine field, so the test reads the same
  // field to compare.
  EXPECT_EQ(DeviceProfile::current().machineIdentifier(), QString::fromLatin1(info.machine));
}

TEST(DeviceProfile, SystemVersionReadsAsADecimalNumber) {
  const struct {
    const char* text;
    double number;
  } table[] = {{"8.4", 8.4},     {"9.0.2", 9.0}, {"7", 7.0},   {"9.2", 9.2},
               {"10.3.1", 10.3}, {"", 0.0},      {"beta", 0.0}};
  // Only the first two dot-separated parts count: "9.0.2" reads 9.0 and "10.3.1" reads 10.3. A
  // bare "7" reads 7.0, and empty or non-numeric text reads 0.
  for (const auto& row : table) {
    DeviceProfile d;
    d.systemVersion = row.text;
    EXPECT_DOUBLE_EQ(d.systemVersionNumber(), row.number) << row.text;
  }
}

namespace {
// The observer subscribes before each test and is removed after it, so one test's posts never
// reach another's lists. TearDown also clears the fake, so later tests see the machine's own
// status.
class ReachabilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NotificationCenter::defaultCenter().addObserver(
        &observer, kNetworkReachabilityChangedNotification, [this](const Notification& n) {
          // The sender travels as the notification's object and the status under the "status" key
          // of userInfo.
          senders << n.object.value<QObject*>();
          statuses << n.userInfo.value("status").toInt();
        });
  }
  void TearDown() override {
    NotificationCenter::defaultCenter().removeObserver(&observer);
    Reachability::setFakeStatus(std::nullopt);
  }
  QObject observer;
  QList<QObject*> senders;
  QList<int> statuses;
};
}  // namespace

TEST_F(ReachabilityTest, TheFakeDecidesTheStatusAndStartedWatchersPostEachChange) {
  Reachability::setReachable(true);
  Reachability watcher("www.example.com");
  Reachability unstarted("www.example.com");
  EXPECT_EQ(watcher.hostName(), "www.example.com");
  EXPECT_EQ(watcher.currentReachabilityStatus(), ReachableViaWiFi);
  ASSERT_TRUE(watcher.startNotifier());

  Reachability::setReachable(false);
  EXPECT_EQ(watcher.currentReachabilityStatus(), NotReachable);
  EXPECT_EQ(unstarted.currentReachabilityStatus(), NotReachable);
  EXPECT_FALSE(watcher.isReachable());
  Reachability::setReachable(false);  // no change, no notification
  Reachability::setFakeStatus(ReachableViaWWAN);
  Reachability::setFakeStatus(ReachableViaWiFi);

  EXPECT_EQ(statuses, QList<int>({NotReachable, ReachableViaWWAN, ReachableViaWiFi}));
  for (QObject* s : senders)
    EXPECT_EQ(s, &watcher);  // the watcher is the sender; unstarted is silent

  // Going from WiFi to false is a real change, so the count staying at three shows that a stopped
  // watcher no longer posts.
  watcher.stopNotifier();
  Reachability::setReachable(false);
  EXPECT_EQ(statuses.size(), 3);
}

TEST_F(ReachabilityTest, ADestroyedWatcherPostsNothing) {
  Reachability::setReachable(true);
  auto watcher = std::make_unique<Reachability>("probe");
  watcher->startNotifier();
  // The started watcher is destroyed before the change, so the empty list shows that destruction
  // ends its posting.
  watcher.reset();
  Reachability::setReachable(false);
  EXPECT_TRUE(statuses.isEmpty());
}

TEST_F(ReachabilityTest, WithoutTheFakeTheMachineAnswers) {
  // Whatever the machine reports, the answer is one of the three statuses and stays put when
  // nothing changes.
  Reachability watcher("probe");
  const NetworkStatus s = watcher.currentReachabilityStatus();
  EXPECT_TRUE(s == NotReachable || s == ReachableViaWiFi || s == ReachableViaWWAN);
  // Starting the notifier does not itself post the current status.
  watcher.startNotifier();
  EXPECT_TRUE(statuses.isEmpty());
}
