#pragma once

// Shared set-up of the core tests: a fresh app data folder (record, defaults, keychain), a fresh
// login record instance and no room id.

#include <QDir>

#include "core/model/GlobalData.h"
#include "core/model/RoomStateAccess.h"
#include "core/api/ServerConfig.h"
#include "platform/AppPaths.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"
#include "support/core/RecordingUserMessages.h"

namespace coretest {

inline QString freshDataDir() {
  const QString dir = testsupport::tempDir();
  platform::setAppDataDir(dir);
  platform::UserDefaults::resetStandard(dir);
  GlobalData::resetSharedInstance();
  RoomStateAccess::uninstall();
  ServerConfig::setServiceBase(QString());
  return dir;
}

inline QString recordPath() { return platform::documentsDir() + "/userinfo.plist"; }

}  // namespace coretest
