// The login record kept in a data folder shared by two services: the addresses one service
// handed out (avatar picture, avatar upload, mall, social login) are not used with the other,
// nor when a program that did not record their service kept them; the account stays, so the
// automatic login still runs, against the service in force.
#include <gtest/gtest.h>

#include "platform/PropertyList.h"
#include "platform/Value.h"
#include "support/core/CoreTestSupport.h"

namespace {

QVariantMap fileRecord() { return platform::readPropertyList(coretest::recordPath()).toMap(); }

TEST(RecordServiceChange, AddressesCountOnlyForTheServiceThatGaveThem) {
  const QString here = "http://127.0.0.1:1", there = "http://127.0.0.1:2";
  const QStringList addressKeys{"avatarUrl", "uploadHeadImageUrl", "wxUrl", "baseUrl"};
  struct Case {
    const char* name;
    QString next;       // the service of the second start
    bool forgetOrigin;  // as kept by a program that did not record the service
    bool kept;
  } cases[] = {
      {"the same service", here, false, true},
      {"another service", there, false, false},
      {"kept without its origin", here, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    coretest::freshDataDir();
    ServerConfig::setServiceBase(here);
    GlobalData* g = GlobalData::sharedInstance();
    g->setUserInfoWithDictMailPasswordZone(
        {{"uid", 10001}, {"sessionId", "S1"}, {"avatarUrl", here + "/static/avatar/1.png"}},
        "viewer01", "kavuno123", 1);
    g->setBaseUrl(here + "/app/open/open.do?ACID=1040&VERS=4.0");
    g->setUserInfoWxUrl(here + "/mall");
    g->setUserInfoUploadHeadImage(here + "/app/upload/avatar?uid=10001");
    if (c.forgetOrigin) {
      QVariantMap stored = fileRecord();
      ASSERT_TRUE(stored.remove("service"));
      ASSERT_TRUE(platform::writePropertyList(coretest::recordPath(), stored));
    }

    ServerConfig::setServiceBase(c.next);
    GlobalData::resetSharedInstance();
    g = GlobalData::sharedInstance();
    const QVariantMap record = g->getUserInfo();
    for (const QString& key : addressKeys) {
      SCOPED_TRACE(key.toStdString());
      EXPECT_EQ(record.contains(key), c.kept);
      EXPECT_EQ(fileRecord().contains(key), c.kept);  // dropped from the file too
    }
    EXPECT_EQ(g->baseUrl().isEmpty(), !c.kept);
    EXPECT_EQ(record.value("email").toString(), "viewer01");
    EXPECT_EQ(record.value("password").toString(), "kavuno123");
    EXPECT_EQ(record.value("uid"), QVariant(10001));

    // What the service in force hands out next is kept for it.
    g->setUserInfoWxUrl(c.next + "/mall");
    GlobalData::resetSharedInstance();
    EXPECT_EQ(GlobalData::sharedInstance()->getUserInfo().value("wxUrl").toString(),
              c.next + "/mall");
  }
}

}  // namespace
