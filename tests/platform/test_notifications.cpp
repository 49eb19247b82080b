#include <QCoreApplication>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

#include "platform/NotificationCenter.h"
#include "support/TestSupport.h"

using platform::Notification;
using platform::NotificationCenter;

namespace {
class NotificationCenterTest : public ::testing::Test {
 protected:
  NotificationCenter center;
  QStringList calls;
  std::function<void(const Notification&)> record(const QString& who) {
    return [this, who](const Notification& n) { calls << who + ":" + n.name; };
  }
};
}  // namespace

TEST_F(NotificationCenterTest, DeliversSynchronouslyInRegistrationOrderWithThePayload) {
  QObject a, b, c;
  center.addObserver(&b, "充值", record("b"));
  center.addObserver(&a, "充值", record("a"));
  center.addObserver(&c, "other", record("c"));
  Notification seen;
  center.addObserver(&c, "充值", [&](const Notification& n) {
    seen = n;
    calls << "c:" + n.name;
  });

  center.post("充值", QVariant(42), QVariantMap{{"beanNum", 1200}, {"uid", "7"}});
  EXPECT_EQ(calls, QStringList({"b:充值", "a:充值", "c:充值"}));  // all ran before post returned
  EXPECT_EQ(seen.name, "充值");
  EXPECT_EQ(seen.object, QVariant(42));
  EXPECT_EQ(seen.userInfo.value("beanNum"), QVariant(1200));
  EXPECT_EQ(seen.userInfo.value("uid"), QVariant("7"));

  calls.clear();
  center.post("nobody listens");
  center.post("other");
  EXPECT_EQ(calls, QStringList({"c:other"}));
}

TEST_F(NotificationCenterTest, AddingTwiceRegistersTwiceAndRemovalTakesEveryRegistration) {
  QObject a, b;
  center.addObserver(&a, "n1", record("a1"));
  center.addObserver(&a, "n1", record("a2"));
  center.addObserver(&a, "n2", record("a"));
  center.addObserver(&b, "n1", record("b"));
  EXPECT_EQ(center.observerCount("n1"), 3);

  center.post("n1");
  EXPECT_EQ(calls, QStringList({"a1:n1", "a2:n1", "b:n1"}));

  calls.clear();
  center.removeObserver(&a, "n1");
  center.post("n1");
  center.post("n2");
  EXPECT_EQ(calls, QStringList({"b:n1", "a:n2"}));

  calls.clear();
  center.addObserver(&a, "n1", record("a3"));
  center.removeObserver(&a);  // every name
  center.post("n1");
  center.post("n2");
  EXPECT_EQ(calls, QStringList({"b:n1"}));
  center.removeObserver(&a);  // again: nothing to do
  center.removeObserver(nullptr);
}

TEST_F(NotificationCenterTest, ADestroyedObserverIsNeverCalled) {
  auto gone = std::make_unique<QObject>();
  auto victim = std::make_unique<QObject>();
  QObject killer, survivor;
  center.addObserver(gone.get(), "n", record("gone"));
  center.addObserver(&killer, "n", [&](const Notification&) {
    calls << "killer";
    victim.reset();  // an observer later in this same post
  });
  center.addObserver(victim.get(), "n", record("victim"));
  center.addObserver(&survivor, "n", record("survivor"));

  gone.reset();
  EXPECT_EQ(center.observerCount("n"), 3);
  center.post("n");
  EXPECT_EQ(calls, QStringList({"killer", "survivor:n"}));
  EXPECT_EQ(center.observerCount("n"), 2);

  center.addObserver(nullptr, "n", record("null"));  // refused
  EXPECT_EQ(center.observerCount("n"), 2);
}

TEST_F(NotificationCenterTest, ChangesDuringAPostTakeEffectAsTheyWouldOnThePlatform) {
  QObject a, b, late;
  center.addObserver(&a, "n", [&](const Notification&) {
    calls << "a";
    center.removeObserver(&b, "n");                  // removed before its turn: not called
    center.addObserver(&late, "n", record("late"));  // first called by the next post
  });
  center.addObserver(&b, "n", record("b"));
  center.post("n");
  EXPECT_EQ(calls, QStringList({"a"}));

  calls.clear();
  center.removeObserver(&a);
  center.post("n");
  EXPECT_EQ(calls, QStringList({"late:n"}));

  // A post from inside a callback is delivered at once, nested.
  calls.clear();
  QObject relay;
  center.addObserver(&relay, "outer", [&](const Notification&) {
    calls << "outer-begin";
    center.post("n");
    calls << "outer-end";
  });
  center.post("outer");
  EXPECT_EQ(calls, QStringList({"outer-begin", "late:n", "outer-end"}));
}

TEST_F(NotificationCenterTest, APostFromAnotherThreadIsDeliveredOnTheMainThread) {
  QObject a;
  QThread* deliveredOn = nullptr;
  QVariantMap info;
  center.addObserver(&a, "fromWorker", [&](const Notification& n) {
    deliveredOn = QThread::currentThread();
    info = n.userInfo;
  });
  std::thread worker([&] { center.post("fromWorker", {}, QVariantMap{{"k", "v"}}); });
  worker.join();
  EXPECT_EQ(deliveredOn, nullptr);  // not synchronous on the worker
  ASSERT_TRUE(testsupport::runUntil([&] { return deliveredOn != nullptr; }, 5000));
  EXPECT_EQ(deliveredOn, QCoreApplication::instance()->thread());
  EXPECT_EQ(info.value("k"), QVariant("v"));

  // A centre that is gone before the hand-over arrives delivers nothing (and does not crash).
  bool called = false;
  {
    NotificationCenter shortLived;
    shortLived.addObserver(&a, "late", [&](const Notification&) { called = true; });
    std::thread([&] { shortLived.post("late"); }).join();
  }
  testsupport::processEvents(20);
  EXPECT_FALSE(called);
}

TEST(DefaultNotificationCenter, IsOneProcessWideInstance) {
  NotificationCenter& center = NotificationCenter::defaultCenter();
  EXPECT_EQ(&center, &NotificationCenter::defaultCenter());
  QObject a;
  int n = 0;
  center.addObserver(&a, "kavuno.test", [&](const Notification&) { ++n; });
  center.post("kavuno.test");
  center.removeAllObservers();
  center.post("kavuno.test");
  EXPECT_EQ(n, 1);
}
