#pragma once

// The table every versioned catalogue kept under Documents must pass when one data folder serves
// two services: its versions compare only within one service, so an older version from another
// service replaces the stored one, which is not used meanwhile; one stored by a program that did
// not record its service counts as another's.

#include <gtest/gtest.h>

#include <QString>
#include <QVariantMap>
#include <functional>

#include "core/api/ServerConfig.h"
#include "core/model/CatalogueVersion.h"
#include "platform/AppPaths.h"
#include "platform/PropertyList.h"
#include "support/core/ScreenState.h"

namespace coretest {

// Catalogue: the keeper's class (sharedInstance, resetSharedInstance, handleReply).
// reply(version, id) builds an accepted reply listing one entry; has(keeper, id) says whether
// the keeper knows that entry. newer and older are two versions of the catalogue's own form.
template <class Catalogue>
void expectCatalogueCountsOnlyForItsOwnService(
    const QString& fileName, const std::function<QVariantMap(const char*, int)>& reply,
    const std::function<bool(Catalogue*, int)>& has, const char* newer, const char* older) {
  const QString here = "http://127.0.0.1:1", there = "http://127.0.0.1:2";
  struct Case {
    const char* name;
    QString next;       // the service of the second start
    bool forgetOrigin;  // as stored by a program that did not record the service
    bool storedInUse;   // the stored catalogue is used before the reply
    const char* after;  // the stored version after the second start's older reply
  } cases[] = {
      {"the same service", here, false, true, newer},
      {"another service", there, false, false, older},
      {"stored without its origin", here, true, false, older},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenState state;
    const QString file = platform::documentsDir() + "/" + fileName;
    ServerConfig::setServiceBase(here);
    Catalogue::resetSharedInstance();
    Catalogue::sharedInstance()->handleReply(reply(newer, 1));
    if (c.forgetOrigin) {
      QVariantMap stored = platform::readPropertyList(file).toMap();
      ASSERT_TRUE(stored.remove(CatalogueVersion::kServiceKey));
      ASSERT_TRUE(platform::writePropertyList(file, stored));
    }

    ServerConfig::setServiceBase(c.next);
    Catalogue::resetSharedInstance();
    EXPECT_EQ(has(Catalogue::sharedInstance(), 1), c.storedInUse);
    Catalogue::sharedInstance()->handleReply(reply(older, 2));
    EXPECT_EQ(platform::readPropertyList(file).toMap().value("version").toString(), c.after);
    Catalogue::resetSharedInstance();
    EXPECT_EQ(has(Catalogue::sharedInstance(), 2), !c.storedInUse);
    Catalogue::resetSharedInstance();
  }
}

}  // namespace coretest
