// The badge catalogue kept in a data folder shared by two services: its versions compare only
// within one service, so an older version from another service replaces the stored one, which is
// not used meanwhile; one stored by a program that did not record its service counts as another's.
#include <gtest/gtest.h>

#include "core/model/CatalogueVersion.h"
#include "platform/AppPaths.h"
#include "platform/PropertyList.h"
#include "profile/UserBadgeDownload.h"
#include "support/core/CatalogueServiceTable.h"

namespace {

QVariantMap reply(const char* version, int badge) {
  return {{"code", 200},
          {"data", QVariantMap{{"version", version},
                               {"badgeInfos", QVariantList{QVariantMap{{"id", badge}}}}}}};
}

TEST(BadgeServiceChange, AStoredCatalogueCountsOnlyForItsOwnService) {
  coretest::expectCatalogueCountsOnlyForItsOwnService<UserBadgeDownload>(
      "userBadgePlist", reply,
      [](UserBadgeDownload* badges, int id) { return !badges->badgeWithId(id).isEmpty(); },
      "v1.0.10", "v1.0.9");
}

}  // namespace
