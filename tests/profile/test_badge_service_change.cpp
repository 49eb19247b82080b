// The badge catalogue kept in a data folder shared by two services: its versions compare only
// within one service, so an older version from another service replaces the stored one, which is
// not used meanwhile; one stored by a program that did not record its service counts as another's.
#include <gtest/gtest.h>

#include "core/model/CatalogueVersion.h"
#include "platform/AppPaths.h"
#include "platform/PropertyList.h"
#include "profile/UserBadgeDownload.h"
#include "support/core/ScreenState.h"

namespace {

QVariantMap reply(const char* version, int badge) {
  return {{"code", 200},
          {"data", QVariantMap{{"version", version},
                               {"badgeInfos", QVariantList{QVariantMap{{"id", badge}}}}}}};
}

TEST(BadgeServiceChange, AStoredCatalogueCountsOnlyForItsOwnService) {
  const QString here = "http://127.0.0.1:1", there = "http://127.0.0.1:2";
  struct Case {
    const char* name;
    QString next;       // the service of the second start
    bool forgetOrigin;  // as stored by a program that did not record the service
    bool storedInUse;   // the stored catalogue is used before the reply
    const char* after;  // the stored version after the second start's older reply
  } cases[] = {
      {"the same service", here, false, true, "v1.0.10"},
      {"another service", there, false, false, "v1.0.9"},
      {"stored without its origin", here, true, false, "v1.0.9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    coretest::ScreenState state;
    const QString file = platform::documentsDir() + "/userBadgePlist";
    ServerConfig::setServiceBase(here);
    UserBadgeDownload::resetSharedInstance();
    UserBadgeDownload::sharedInstance()->handleReply(reply("v1.0.10", 7));
    if (c.forgetOrigin) {
      QVariantMap stored = platform::readPropertyList(file).toMap();
      ASSERT_TRUE(stored.remove(CatalogueVersion::kServiceKey));
      ASSERT_TRUE(platform::writePropertyList(file, stored));
    }

    ServerConfig::setServiceBase(c.next);
    UserBadgeDownload::resetSharedInstance();
    EXPECT_EQ(!UserBadgeDownload::sharedInstance()->badgeWithId(7).isEmpty(), c.storedInUse);
    UserBadgeDownload::sharedInstance()->handleReply(reply("v1.0.9", 8));
    EXPECT_EQ(platform::readPropertyList(file).toMap().value("version").toString(), c.after);
    UserBadgeDownload::resetSharedInstance();
    EXPECT_EQ(!UserBadgeDownload::sharedInstance()->badgeWithId(8).isEmpty(), !c.storedInUse);
    UserBadgeDownload::resetSharedInstance();
  }
}

}  // namespace
