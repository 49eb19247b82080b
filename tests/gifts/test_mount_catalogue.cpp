// The mount catalogue: version order, what is stored and when the cache sees it, and the request
// over real HTTP against the stand-in service.
#include <gtest/gtest.h>

#include <QFile>

#include "gifts/MountDownload.h"
#include "platform/AppPaths.h"
#include "platform/PropertyList.h"
#include "support/core/ScreenState.h"

namespace {

QVariantMap reply(const QString& version, const QVariantList& cars) {
  return {{"code", 200}, {"data", QVariantMap{{"version", version}, {"carInfos", cars}}}};
}
QVariantList cars(int id) { return {QVariantMap{{"id", id}, {"name", "car"}}}; }
QString filePath() { return platform::documentsDir() + "/mountInfoPlist"; }
QString storedVersion() {
  return platform::readPropertyList(filePath()).toMap().value("version").toString();
}

TEST(MountVersions, NewerByNumbersAfterTheFirstCharacter) {
  const struct {
    const char* server;
    const char* stored;
    bool newer;
  } cases[] = {
      {"v1.10", "v1.9", true}, {"v2.0", "v2.0", false}, {"v1.9", "v2.0", false},
      {"a2.0", "z1.9", true},  {"v1.9", "", true},      {"v1.9", "v", true},
      {"", "v1.0", false},     {"v", "v1.0", false},    {"", "", false},
      {"v1.02", "v1.1", true}, {"x10", "x9", true},     {"v1.9.1", "v1.9", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MountDownload::isNewerVersion(c.server, c.stored), c.newer)
        << c.server << " vs " << c.stored;
}

class MountCatalogue : public ::testing::Test {
 protected:
  void SetUp() override { MountDownload::resetSharedInstance(); }
  void TearDown() override { MountDownload::resetSharedInstance(); }
  coretest::ScreenState state;
};

TEST_F(MountCatalogue, FirstReplyIsStoredAndSeenAtOnce) {
  MountDownload* m = MountDownload::sharedInstance();
  EXPECT_TRUE(m->getMountInfo().isEmpty());
  EXPECT_TRUE(QFile::exists(filePath()));  // made empty on first access
  m->handleReply(reply("v1.0", cars(1)));
  EXPECT_EQ(storedVersion(), "v1.0");
  EXPECT_EQ(m->mountWithId(1).value("name").toString(), "car");
}

TEST_F(MountCatalogue, OnlyANewerVersionIsStoredAndTheCacheKeepsTheOldOneUntilRestart) {
  MountDownload* m = MountDownload::sharedInstance();
  m->handleReply(reply("v1.9", cars(1)));
  m->handleReply(reply("v1.9", cars(2)));
  m->handleReply(reply("v1.8", cars(3)));
  m->handleReply(QVariantMap{{"code", 501}, {"data", reply("v9", cars(4)).value("data")}});
  EXPECT_EQ(storedVersion(), "v1.9");
  m->handleReply(reply("v1.10", cars(5)));
  EXPECT_EQ(storedVersion(), "v1.10");
  EXPECT_FALSE(m->mountWithId(1).isEmpty());  // still the catalogue read at first
  MountDownload::resetSharedInstance();
  EXPECT_FALSE(MountDownload::sharedInstance()->mountWithId(5).isEmpty());
}

TEST_F(MountCatalogue, UnreadableFileReadsAsEmpty) {
  QFile f(filePath());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not a property list");
  f.close();
  EXPECT_TRUE(MountDownload::sharedInstance()->getMountInfo().isEmpty());
  MountDownload::sharedInstance()->handleReply(reply("v1", cars(1)));
  EXPECT_EQ(storedVersion(), "v1");
}

class MountRequest : public coretest::StandinSuite {};

TEST_F(MountRequest, AsksWithTheUidAndStoresTheReply) {
  coretest::ScreenState state;
  ServerConfig::setServiceBase(standin->base());
  coretest::signInViewer();
  MountDownload::resetSharedInstance();
  MountDownload::sharedInstance()->requestMountPlist();
  ASSERT_TRUE(testsupport::runUntil([] { return storedVersion() == "v1.9"; }));
  const QVariantList sent = standin->requests(2184);
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(coretest::Standin::dataOf(sent[0]).value("userId"), QVariant(10001));
  EXPECT_EQ(MountDownload::sharedInstance()->mountWithId(2).value("name").toString(),
            QString::fromUtf8("宝马"));
  MountDownload::resetSharedInstance();
}

}  // namespace
