#pragma once

// Shared set-up of the profile screen tests: a clean process state with the build's pictures,
// a window whose root is a navigation controller, the profile's links installed, and a way to
// open a profile as the other screens do.

#include <QLabel>
#include <QPushButton>
#include <functional>
#include <memory>

#include "core/AppLinks.h"
#include "platform/ImageView.h"
#include "platform/MainWindow.h"
#include "platform/NavigationController.h"
#include "profile/KAVHostProfileViewController.h"
#include "profile/ProfileCells.h"
#include "profile/ProfileLinks.h"
#include "profile/UserBadgeDownload.h"
#include "support/core/ScreenState.h"
#include "support/core/StandinFixture.h"
#include "support/core/WidgetTestSupport.h"

namespace profiletest {

using coretest::NotificationRecorder;
using coretest::signInViewer;
using coretest::Standin;
using coretest::StandinSuite;
using coretest::U;

class ProfileState : public coretest::ScreenState {
 public:
  ProfileState() {
    widgettest::useBuildResources();
    UserBadgeDownload::resetSharedInstance();
    ProfileLinks::install(AppLinks::table());
    root = new platform::ViewController();
    root->setObjectName("root");
    nav = new platform::NavigationController(root);
    window = std::make_unique<platform::MainWindow>();
    window->setRootViewController(nav);
    window->resize(375, 667);
    window->makeKeyAndVisible();
  }
  ~ProfileState() {
    window.reset();
    UserBadgeDownload::resetSharedInstance();
    testsupport::processEvents();
  }

  // Opens the profile of uid through the table of links, as every caller does.
  KAVHostProfileViewController* open(qint64 uid, bool isHost) {
    AppLinks::table().openProfile(root, uid, isHost);
    testsupport::processEvents();
    return qobject_cast<KAVHostProfileViewController*>(nav->topViewController());
  }

  std::unique_ptr<platform::MainWindow> window;
  platform::NavigationController* nav = nullptr;
  platform::ViewController* root = nullptr;
};

// Whether view shows the stand-in's own file at path (under its static folder, as the static
// host serves it): the real picture has arrived, not a placeholder or nothing.
inline bool showsStandinPicture(const platform::ImageView* view, const QString& path) {
  const QImage file(QStringLiteral(KAVUNO_SOURCE_DIR) + "/tools/standin/static" + path);
  const QImage shown = view->image();
  return !file.isNull() && !shown.isNull() &&
         shown.convertToFormat(QImage::Format_ARGB32) == file.convertToFormat(QImage::Format_ARGB32);
}

inline bool waitFor(const std::function<bool()>& cond) {
  return testsupport::runUntil(cond, 10000);
}

// Waits until the stand-in has seen `count` requests of acid and the screen has handled the
// reply of the last one (its request is no longer running).
inline bool waitForReply(Standin* standin, KAVHttpViewController* screen, int acid, int count) {
  return waitFor([&] {
    return standin->requests(acid).size() >= count &&
           screen->NetRequestState() != KAVHttpViewController::kRequestRunning;
  });
}

// A JSON list of count records made by record(i), as a hand-made long reply carries it (long
// enough to be read off the main thread).
inline QString jsonList(int count, const std::function<QString(int)>& record) {
  QStringList records;
  for (int i = 0; i < count; ++i) records << record(i);
  return "[" + records.join(',') + "]";
}

// The texts of a section's rows, by the label that names each row.
template <typename Cell>
Cell* cell(KAVProfileTableViewController* screen, int section, int row) {
  return qobject_cast<Cell*>(screen->cellAt(section, row));
}

}  // namespace profiletest
