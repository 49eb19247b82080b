// The login record: the login store, one-key setters, re-reading, logout, nulls in a reply and
// a writer killed in the middle of its writes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QThread>

#include "support/core/CoreTestSupport.h"
#include "platform/Value.h"
#include "platform/PropertyList.h"

namespace {

// Wraps a UTF-8 C string as a QString QVariant, so comparisons match the text values the record
// holds rather than a char pointer or byte array.
QVariant S(const char* s) { return QString::fromUtf8(s); }

// Reads the record straight from disk, past the GlobalData cache. A file that fails to parse,
// including the empty file of a first run, gives an empty map, so callers can compare without
// checking ok.
QVariantMap fileRecord() {
  bool ok = false;
  const QVariant v = platform::readPropertyList(coretest::recordPath(), &ok);
  return ok ? v.toMap() : QVariantMap();
}

// Built through the JSON parser so that numbers and lists arrive with the types a real reply has.
// It also holds fields such as virtualCurrency that the login store must not copy.
QVariantMap loginReply() {
  return Value::fromJson(
             R"({"code":200,"uid":10001,"nickName":"小鱼儿","sessionId":"S1","avatarUrl":"http://a/1.png",
      "liveHostNum":3,"followerUser":[1,2],"isAuthenticated":0,"richLevel":5,"level":4,"vip":2,"isNewer":1,
      "virtualCurrency":8800,"is2WeekUser":0,"hasRecharged":1})")
      .toMap();
}

class Record : public ::testing::Test {
 protected:
  // Each test starts from the data folder coretest::freshDataDir sets up; the first test shows
  // that this reads as an empty record.
  void SetUp() override { coretest::freshDataDir(); }
  GlobalData* record() { return GlobalData::sharedInstance(); }
};

}  // namespace

TEST_F(Record, FirstRunIsAnEmptyRecordWithAnEmptyFile) {
  EXPECT_TRUE(record()->getUserInfo().isEmpty());
  EXPECT_TRUE(QFile::exists(coretest::recordPath()));
  EXPECT_EQ(QFile(coretest::recordPath()).size(), 0);
  // With no record, userId reads -1 and the login type reads 0.
  EXPECT_EQ(record()->userId(), QVariant(-1));
  EXPECT_EQ(record()->userLoginType(), 0);
}

TEST_F(Record, OneInstance) {
  GlobalData* one = GlobalData::sharedInstance();
  EXPECT_EQ(GlobalData::sharedInstance(), one);
  // alloc refuses while an instance exists. After resetSharedInstance it builds a new instance,
  // which then becomes the shared one.
  EXPECT_EQ(GlobalData::alloc(), nullptr);
  GlobalData::resetSharedInstance();
  GlobalData* made = GlobalData::alloc();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(GlobalData::sharedInstance(), made);
}

TEST_F(Record, LoginStoreKeepsUnnamedKeysAndResetsTheRest) {
  record()->setUserInfoFlyPingMindViewShow(1);
  record()->setUserInfoFruitMute(true);
  record()->setBaseUrl("http://x/login");
  record()->setUserInfoWxUrl(S("http://mall"));
  record()->setUserInfoUploadHeadImage(S("http://up"));
  // The first login copies the named fields. The second login's reply lacks "isNewer" and holds
  // "avatarUrl" as null, and both keys are gone afterwards, so each login replaces those fields
  // rather than merging into them.
  record()->setUserInfoWithDictMailPasswordZone(loginReply(), S("viewer01"), S("kavuno123"), 2);
  // A second login whose reply lacks "isNewer" and holds "avatarUrl" as null.
  QVariantMap second = loginReply();
  second.remove("isNewer");
  second.insert("avatarUrl", Value::null());
  record()->setUserInfoWithDictMailPasswordZone(second, S("viewer01"), S("kavuno123"), 2);

  const QVariantMap r = fileRecord();
  // The file and the cache must hold the same map after a write.
  EXPECT_EQ(r, record()->getUserInfo());
  EXPECT_EQ(r["uid"], QVariant(10001));
  EXPECT_EQ(r["nickName"], S("小鱼儿"));
  EXPECT_EQ(r["email"], S("viewer01"));
  EXPECT_EQ(r["password"], S("kavuno123"));
  EXPECT_EQ(r["zoneId"], QVariant(2));
  // The reply has no beanNum, yet the record holds 0: the login store writes a default.
  EXPECT_EQ(r["beanNum"], QVariant(0));
  EXPECT_EQ(r["followerUser"], QVariant(QVariantList{1, 2}));
  EXPECT_FALSE(r.contains("isNewer"));
  EXPECT_FALSE(r.contains("avatarUrl"));
  // wxUrl and uploadHeadImageUrl were set before the logins and are now gone, while
  // flyPingMindViewShow, fruitMute and baseUrl, set the same way, are kept.
  EXPECT_FALSE(r.contains("wxUrl"));
  EXPECT_FALSE(r.contains("uploadHeadImageUrl"));
  EXPECT_FALSE(r.contains("virtualCurrency"));  // only the named fields are copied
  EXPECT_EQ(r["flyPingMindViewShow"], QVariant(1));
  EXPECT_EQ(r["fruitMute"], QVariant(true));
  EXPECT_EQ(r["baseUrl"], S("http://x/login"));
  // The cached zone id follows the zone argument of the last login.
  EXPECT_EQ(record()->nCachedZoneId(), 2);
  EXPECT_EQ(record()->userId(), QVariant(10001));
}

TEST_F(Record, NullsInAReplyAreDroppedAndTheRestWritten) {
  QVariantMap reply = loginReply();
  reply.insert("nickName", Value::null());
  // Nulls are stripped at every depth: [1,null,{"a":null,"b":2}] loses the null element and key
  // "a", leaving [1,{"b":2}].
  reply.insert("followerUser", Value::fromJson(R"([1,null,{"a":null,"b":2}])"));
  record()->setUserInfoWithDictMailPasswordZone(reply, S("viewer01"), S("pw"), 1);
  const QVariantMap r = fileRecord();
  EXPECT_EQ(r["uid"], QVariant(10001));
  EXPECT_FALSE(r.contains("nickName"));
  EXPECT_EQ(Value::toJson(r["followerUser"]), QByteArray(R"([1,{"b":2}])"));
  // A one-key setter given a JSON null removes its key, as an invalid QVariant does.
  record()->setUserInfoBeanNum(Value::null());
  EXPECT_FALSE(fileRecord().contains("beanNum"));
}

TEST_F(Record, OneKeySettersWriteTheirKeyAndReload) {
  struct Case {
    std::function<void(const QVariant&)> set;
    const char* key;
  };
  GlobalData* g = record();
  const Case cases[] = {
      {[g](const QVariant& v) { g->setUserInfoNickname(v); }, "nickName"},
      {[g](const QVariant& v) { g->setUserInfoBeanNum(v); }, "beanNum"},
      {[g](const QVariant& v) { g->setIsOpenYearFestival(v); }, "isOpenYear"},
      {[g](const QVariant& v) { g->setUserInfoUploadHeadImage(v); }, "uploadHeadImageUrl"},
      {[g](const QVariant& v) { g->setUserInfoWxUrl(v); }, "wxUrl"},
      {[g](const QVariant& v) { g->setUserInfoIsEmcee(v); }, "isEmcee"},
      {[g](const QVariant& v) { g->setUserHasFamily(v); }, "hasFamily"},
      {[g](const QVariant& v) { g->setUserJoinedFamilyId(v); }, "familyId"},
      {[g](const QVariant& v) { g->setUserClickMall(v); }, "clickMall"},
      {[g](const QVariant& v) { g->setUserClickActivity(v); }, "clickActivity"},
      {[g](const QVariant& v) { g->setUserClickTwoActivity(v); }, "clickTwoActicity"},
      {[g](const QVariant& v) { g->setUserLocalAvatarUrl(v); }, "localAvatarUrl"},
      {[g](const QVariant& v) { g->setUserinfoHasRecharged(v); }, "hasRecharged"},
      {[g](const QVariant& v) { g->setMallVersion(v); }, "mallVersion"},
      {[g](const QVariant& v) { g->setUserInfoFlyPingMindViewShow(v); }, "flyPingMindViewShow"},
      {[g](const QVariant& v) { g->setUserInfoHornMindViewShow(v); }, "hornMindViewShow"},
      {[g](const QVariant& v) { g->setUserInfoIsTwoWeekUser(v); }, "isTwoWeekUser"},
  };
  // Each setter gets a text, then a number, then nothing. Checks alternate between the file and
  // the cache, so both are updated on every call.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    c.set(S("8800"));  // texts stay texts
    EXPECT_EQ(fileRecord()[c.key], S("8800"));
    c.set(7);  // numbers stay numbers
    EXPECT_EQ(g->getUserInfo()[c.key], QVariant(7));
    // An invalid QVariant must remove the key from both the file and the cache.
    c.set(QVariant());  // nothing removes the key
    EXPECT_FALSE(fileRecord().contains(c.key));
    EXPECT_FALSE(g->userinfo()->contains(c.key));
  }
  g->setUserInfoFruitAutoChange(false);
  g->setUserInfoFruitMute(true);
  // The property list keeps a real boolean, not an integer 1.
  EXPECT_EQ(fileRecord()["fruitMute"].metaType().id(), QMetaType::Bool);
  EXPECT_EQ(fileRecord()["fruitAutoChange"], QVariant(false));
}

TEST_F(Record, SocialValuesSurviveARestartAndTheFileIsTheTruth) {
  record()->setUserLoginType(3);
  record()->setAccessToken("tok");
  record()->setNickname(QString::fromUtf8("微信昵称"));
  record()->setExpirationDate("2015-06-03 10:05:07 +0000");
  // Dropping the instance makes the next record() call build a new one from the file, as a restart
  // would.
  GlobalData::resetSharedInstance();  // a restart
  EXPECT_EQ(record()->userLoginType(), 3);
  EXPECT_EQ(record()->accessToken(), "tok");
  EXPECT_EQ(record()->nickname(), QString::fromUtf8("微信昵称"));
  EXPECT_EQ(record()->expirationDate(), "2015-06-03 10:05:07 +0000");
  // A baseUrl that was never set reads as an empty string.
  EXPECT_EQ(record()->baseUrl(), "");
  // A file changed behind the cache: the getters read it, the cache is not touched.
  QVariantMap r = fileRecord();
  r["accessToken"] = "changed";
  // The file is rewritten behind the cache, so only a getter that reads the file can see
  // "changed".
  ASSERT_TRUE(platform::writePropertyList(coretest::recordPath(), r));
  EXPECT_EQ(record()->accessToken(), "changed");
  EXPECT_EQ(record()->userinfo()->value("accessToken"), S("tok"));
}

TEST_F(Record, LogoutDeletesTheFileAndOpenId) {
  // openId is seeded in user defaults so that logout can be seen removing it.
  platform::UserDefaults::standard().setObject(S("OPEN"), "openId");
  record()->setUserInfoWithDictMailPasswordZone(loginReply(), S("a"), S("b"), 1);
  record()->clearUserInfo();
  EXPECT_FALSE(QFile::exists(coretest::recordPath()));
  EXPECT_FALSE(record()->userinfo().has_value());
  EXPECT_FALSE(platform::UserDefaults::standard().objectForKey("openId").isValid());
  // Rebuilding the defaults reloads them from storage, so the check below sees what was saved, not
  // the in-memory copy.
  platform::UserDefaults::resetStandard();  // the removal was written, not only cached
  EXPECT_FALSE(platform::UserDefaults::standard().objectForKey("openId").isValid());
  EXPECT_TRUE(record()->getUserInfo().isEmpty());
  // The getUserInfo call above has made the record file again, as on a first run.
  EXPECT_TRUE(QFile::exists(coretest::recordPath()));
}

TEST_F(Record, AFileThatIsNotARecordReadsEmptyAndIsReplaced) {
  // Two kinds of junk: text that is no property list at all, and a valid property list whose root
  // is an array, not a dictionary.
  for (const QByteArray& junk :
       {QByteArray("not a plist"), QByteArray(R"(<?xml version="1.0"?><plist><array/></plist>)")}) {
    QFile f(coretest::recordPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(junk);
    f.close();
    record()->loadUserInfo();
    EXPECT_TRUE(record()->getUserInfo().isEmpty());
    record()->setUserInfoBeanNum(5);
    // The next write replaces the junk with a record holding only the new key.
    EXPECT_EQ(fileRecord(), (QVariantMap{{"beanNum", 5}}));
  }
}

TEST_F(Record, AKilledWriterLeavesTheRecordWhole) {
  const QString dir = platform::appDataDir();
  record()->setUserInfoWithDictMailPasswordZone(loginReply(), S("viewer01"), S("pw"), 1);
  // The sleeps grow 20, 57, 94, 131, 168 and 205 ms, so the kill lands at different points of the
  // writer's loop.
  for (int round = 0; round < 6; ++round) {
    QProcess writer;
    writer.setProgram(QCoreApplication::applicationFilePath());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child works in this test's data folder, so it rewrites the same record file; the second
    // variable turns on the helper test.
    env.insert("KAVUNO_DATA_DIR", dir);
    env.insert("KAVUNO_RECORD_WRITER", "1");
    writer.setProcessEnvironment(env);
    writer.setArguments({"--gtest_filter=RecordWriter.WritesForever"});
    writer.start();
    ASSERT_TRUE(writer.waitForStarted(10000));
    // Waiting for the child's "writing" line makes the kill fall during the writes rather than
    // during startup.
    ASSERT_TRUE(writer.waitForReadyRead(20000));  // it prints once it is writing
    QThread::msleep(20 + 37 * round);
    writer.kill();
    writer.waitForFinished(10000);
    // A torn file would fail to parse and read as empty, so the login fields must still be there
    // after every kill.
    const QVariantMap r = fileRecord();
    SCOPED_TRACE(round);
    EXPECT_EQ(r["uid"], QVariant(10001));
    EXPECT_EQ(r["nickName"], S("小鱼儿"));
    EXPECT_TRUE(r.contains("beanNum"));
  }
}

// Run by the test above in a second process: rewrites the record until killed.
TEST(RecordWriter, WritesForever) {
  // In a normal run the helper skips at once instead of looping forever.
  if (qEnvironmentVariableIsEmpty("KAVUNO_RECORD_WRITER"))
    GTEST_SKIP() << "helper of AKilledWriterLeavesTheRecordWhole";
  GlobalData* g = GlobalData::sharedInstance();
  // The flush pushes the line through the pipe buffer; without it the parent's waitForReadyRead
  // could time out.
  printf("writing\n");
  fflush(stdout);
  for (int i = 0;; ++i) {
    g->setUserInfoBeanNum(i);
    // The 2000-character padding makes each write large, which widens the span a kill can land in.
    g->setMallVersion(QString("v%1-%2").arg(i).arg(QString(2000, 'x')));
  }
}
