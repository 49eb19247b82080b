#pragma once

// Shared set-up of tests that drive screens: a clean process state (record, defaults, outside-service
// stand-ins, screen factory, notifications, recorded user messages, instant animations), the
// signed-in viewer, and a notification recorder. The stand-in service comes from StandinFixture.h.

#include "support/core/CoreTestSupport.h"
#include "support/core/StandinFixture.h"
#include "core/AppLinks.h"
#include "core/model/GlobalData.h"
#include "core/screens/KAVHttpViewController.h"
#include "core/services/OutsideServices.h"
#include "core/widgets/UserMessages.h"
#include "platform/Value.h"
#include "platform/Animation.h"
#include "platform/DeviceProfile.h"
#include "platform/NotificationCenter.h"
#include "platform/Reachability.h"
#include "platform/ScreenFactory.h"
#include "support/TestSupport.h"

namespace coretest {

inline QString U(const char* s) { return QString::fromUtf8(s); }

// Clean process state for one test; undone when it goes.
class ScreenState {
 public:
  ScreenState() {
    coretest::freshDataDir();
    OutsideServices::reset();
    platform::ScreenFactory::clear();
    AppLinks::reset();
    platform::NotificationCenter::defaultCenter().removeAllObservers();
    platform::DeviceProfile::resetCurrent();
    platform::Reachability::setFakeStatus(platform::ReachableViaWiFi);
    platform::setAnimationsInstant(true);
    UserMessages::setCurrent(&messages);
    KAVHttpViewController::setNoNetworkAlertShowing(false);
  }
  ~ScreenState() {
    UserMessages::setCurrent(nullptr);
    platform::setAnimationsInstant(false);
    platform::Reachability::setFakeStatus(std::nullopt);
    platform::DeviceProfile::resetCurrent();
    platform::ScreenFactory::clear();
    AppLinks::reset();
    platform::NotificationCenter::defaultCenter().removeAllObservers();
    testsupport::processEvents();
  }
  RecordingUserMessages messages;
};

// Signs the record in as the stand-in world's viewer 10001 (zone 1).
inline void signInViewer(const QVariant& uid = 10001, const QVariantMap& extra = {}) {
  QVariantMap reply{{"uid", uid},      {"nickName", U("小鱼儿")}, {"sessionId", "SESSION-VIEWER01"},
                    {"avatarUrl", ""}, {"isAuthenticated", 0},    {"hasRecharged", 0},
                    {"vip", 2}};
  for (auto it = extra.begin(); it != extra.end(); ++it) reply.insert(it.key(), it.value());
  GlobalData::sharedInstance()->setUserInfoWithDictMailPasswordZone(reply, "viewer01", "kavuno123",
                                                                    1);
}

// Counts the posts of one notification name and keeps their objects.
class NotificationRecorder : public QObject {
 public:
  explicit NotificationRecorder(const QStringList& names) {
    for (const QString& name : names)
      platform::NotificationCenter::defaultCenter().addObserver(
          this, name, [this](const platform::Notification& n) {
            posts.append({n.name, n.object});
          });
  }
  ~NotificationRecorder() override {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
  }
  QStringList names() const {
    QStringList out;
    for (const auto& p : posts) out.append(p.first);
    return out;
  }
  QList<QPair<QString, QVariant>> posts;
};

}  // namespace coretest
