#pragma once

// Shared set-up of the family screen tests: a clean process state with the build's pictures, a
// window whose root is a navigation controller, the family's and the profile's links installed,
// and the family home opened as the profile rows open it.

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "core/AppLinks.h"
#include "core/model/GlobalData.h"
#include "family/FamilyLinks.h"
#include "family/KAVFamilyDetailsViewController.h"
#include "family/KAVFamilyHomeViewController.h"
#include "platform/ImageLoader.h"
#include "platform/MainWindow.h"
#include "platform/NavigationController.h"
#include "profile/ProfileLinks.h"
#include "support/core/ScreenState.h"
#include "support/core/StandinFixture.h"
#include "support/core/WidgetTestSupport.h"

namespace familytest {

using coretest::NotificationRecorder;
using coretest::signInViewer;
using coretest::Standin;
using coretest::StandinSuite;
using coretest::U;

class FamilyState : public coretest::ScreenState {
 public:
  FamilyState() {
    widgettest::useBuildResources();
    ProfileLinks::install(AppLinks::table());
    FamilyLinks::install(AppLinks::table());
    root = new platform::ViewController();
    root->setObjectName("root");
    nav = new platform::NavigationController(root);
    window = std::make_unique<platform::MainWindow>();
    window->setRootViewController(nav);
    window->resize(375, 667);
    window->makeKeyAndVisible();
  }
  ~FamilyState() {
    window.reset();
    testsupport::processEvents();
  }

  KAVFamilyHomeViewController* open(qint64 familyId) {
    AppLinks::table().openFamilyHome(root, familyId);
    testsupport::processEvents();
    return qobject_cast<KAVFamilyHomeViewController*>(nav->topViewController());
  }

  std::unique_ptr<platform::MainWindow> window;
  platform::NavigationController* nav = nullptr;
  platform::ViewController* root = nullptr;
};

inline bool waitFor(const std::function<bool()>& cond) {
  return testsupport::runUntil(cond, 10000);
}

// Waits until the stand-in has seen `count` requests of acid and the screen is idle again.
inline bool waitForReply(Standin* standin, KAVHttpViewController* screen, int acid, int count) {
  return waitFor([&] {
    return standin->requests(acid).size() >= count &&
           screen->NetRequestState() != KAVHttpViewController::kRequestRunning;
  });
}

// A suite with the stand-in and a fresh screen state per test.
class FamilySuite : public StandinSuite {
 protected:
  void SetUp() override {
    StandinSuite::SetUp();
    state = std::make_unique<FamilyState>();
    ServerConfig::setServiceBase(standin->base());
  }
  void TearDown() override { state.reset(); }

  // A fresh service and screen state inside one test (for tables of cases).
  void restart() {
    standin->reset();
    state.reset();
    state = std::make_unique<FamilyState>();
    ServerConfig::setServiceBase(standin->base());
  }

  // Opens a home and waits for its page and, for a viewer, the family state.
  KAVFamilyHomeViewController* openLoaded(qint64 familyId, bool withState = true) {
    KAVFamilyHomeViewController* home = state->open(familyId);
    EXPECT_NE(home, nullptr);
    if (!home) return nullptr;
    EXPECT_TRUE(waitForReply(standin, home, 2141, 1));
    if (withState) { EXPECT_TRUE(waitForReply(standin, home, 2142, 1)); }
    return home;
  }

  void setMembership(qint64 uid, const QVariantMap& record) {
    standin->control("family-membership", {{"uid", uid}, {"record", record}});
  }

  std::unique_ptr<FamilyState> state;
};

// The viewer 10001 with the record's own family as a family reply left it.
inline void signInWithFamily(qint64 familyId) {
  signInViewer();
  GlobalData::sharedInstance()->setUserHasFamily(1);
  GlobalData::sharedInstance()->setUserJoinedFamilyId(familyId);
}

inline QStringList alertMessages(const RecordingUserMessages& messages) {
  QStringList out;
  for (const auto& e : messages.eventsOf(RecordingUserMessages::Kind::Alert)) out << e.text;
  return out;
}

// A picture address of the stand-in that fails, loaded once so the shared loader remembers the
// failure (a pull-to-refresh must make it ask again).
inline QUrl rememberAFailedPicture(Standin* standin) {
  const QUrl url(standin->base() + "/static/family/no-such-picture.png");
  platform::ImageLoader::shared().load(url, nullptr, [](const QImage&, const QString&) {});
  EXPECT_TRUE(waitFor([&] { return platform::ImageLoader::shared().isRememberedFailure(url); }));
  return url;
}

inline void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

// Types text into the focused widget as one key press carrying it (QTest's key clicks take only
// Latin-1 characters).
inline void typeText(QWidget* w, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
  QCoreApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
  QCoreApplication::sendEvent(w, &release);
}

}  // namespace familytest
