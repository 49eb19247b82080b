// Replies parsed off the main thread: small ones at once, large ones on a worker with the result
// handed back on the main thread, and nothing handed to an owner that has gone.
#include <gtest/gtest.h>

#include <QObject>
#include <QThread>
#include <atomic>
#include <memory>

#include "support/TestSupport.h"
#include "platform/Background.h"
#include "platform/Value.h"

namespace {

QByteArray longList(int rows) {
  QByteArray body = "{\"code\":200,\"data\":[";
  for (int i = 0; i < rows; ++i) {
    if (i) body += ',';
    body += QByteArray("{\"uid\":") + QByteArray::number(i) + ",\"nickname\":\"row " +
            QByteArray::number(i) + "\"}";
  }
  return body + "]}";
}

}  // namespace

TEST(Background, ASmallReplyIsParsedBeforeTheCallReturns) {
  QObject owner;
  bool called = false;
  platform::parseJsonReply(&owner, "{\"code\":200}", [&](const QVariant& v, bool ok) {
    called = true;
    EXPECT_TRUE(ok);
    EXPECT_EQ(v.toMap().value("code").toInt(), 200);
  });
  EXPECT_TRUE(called);
}

TEST(Background, ALargeReplyIsParsedAndPreparedOffTheMainThread) {
  const QByteArray body = longList(20000);
  ASSERT_GT(body.size(), platform::kBackgroundParseThreshold);
  QObject owner;
  QThread* prepareThread = nullptr;
  QThread* doneThread = nullptr;
  QVariant result;
  bool parsedOk = false;
  platform::parseJsonReply(
      &owner, body,
      [&](const QVariant& v, bool ok) {
        doneThread = QThread::currentThread();
        result = v;
        parsedOk = ok;
      },
      [&](const QVariant& parsed) -> QVariant {
        prepareThread = QThread::currentThread();
        return parsed.toMap().value("data").toList().size();
      });
  EXPECT_EQ(doneThread, nullptr) << "a long list must not be parsed on the caller's turn";
  ASSERT_TRUE(testsupport::runUntil([&] { return doneThread != nullptr; }, 20000));
  EXPECT_EQ(doneThread, QThread::currentThread());
  EXPECT_NE(prepareThread, QThread::currentThread());
  EXPECT_TRUE(parsedOk);
  EXPECT_EQ(result.toInt(), 20000);
}

TEST(Background, BrokenJsonIsReportedAsNotParsedEitherWay) {
  for (const QByteArray& body : {QByteArray("{\"code\":"), longList(20000).chopped(1)}) {
    QObject owner;
    bool done = false, parsedOk = true;
    platform::parseJsonReply(&owner, body, [&](const QVariant&, bool ok) {
      done = true;
      parsedOk = ok;
    });
    ASSERT_TRUE(testsupport::runUntil([&] { return done; }, 20000));
    EXPECT_FALSE(parsedOk) << body.size();
  }
}

TEST(Background, AnOwnerThatWentGetsNothing) {
  auto owner = std::make_unique<QObject>();
  bool called = false;
  std::atomic<bool> workRan{false};
  platform::runInBackground<int>(
      owner.get(),
      [&] {
        workRan = true;
        return 1;
      },
      [&](int&) { called = true; });
  owner.reset();
  ASSERT_TRUE(testsupport::runUntil([&] { return workRan.load(); }, 20000));
  testsupport::processEvents(50);
  EXPECT_FALSE(called);
}

// A reply parsed ahead on a worker is what reading those very bytes gives on this thread while
// the hand-over lasts; other bytes, other threads and later reads parse for themselves.
TEST(Background, BytesParsedAheadAreNotParsedAgain) {
  const QByteArray body = "{\"code\":200}";
  const QByteArray sameText = QByteArray("{\"code\":") + "200}";
  const QVariant marked = QVariantMap{{"code", 999}};
  {
    const Value::ParsedAhead ahead(body, marked, true);
    const QByteArray copy = body;  // a copy shares the buffer
    bool ok = false;
    EXPECT_EQ(Value::fromJson(copy, &ok), marked);
    EXPECT_TRUE(ok);
    EXPECT_EQ(Value::fromJson(sameText).toMap().value("code").toInt(), 200);
    QVariant elsewhere;
    QThread* t = QThread::create([&] { elsewhere = Value::fromJson(body); });
    t->start();
    t->wait();
    delete t;
    EXPECT_EQ(elsewhere.toMap().value("code").toInt(), 200);
    {
      const Value::ParsedAhead broken(sameText, QVariant(), false);
      bool parsed = true;
      Value::fromJson(sameText, &parsed);
      EXPECT_FALSE(parsed);
      EXPECT_EQ(Value::fromJson(body), marked);  // the outer one still holds
    }
  }
  EXPECT_EQ(Value::fromJson(body).toMap().value("code").toInt(), 200);
}
