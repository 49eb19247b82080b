#pragma once

// Shared set-up of the family screen tests: a clean process state with the build's pictures, a
// window whose root is a navigation controller, the family's and the profile's links installed,
// and the family home opened as the profile rows open it.

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>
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

// Every line a leave confirmation shows sits inside its margins and is centred on it ("确定退出"
// and the family's name as one line), the name whole.
inline void expectConfirmationTextInMargins(KAVExitFamilyPopAlertView* view,
                                            const QString& familyName) {
  ASSERT_NE(view, nullptr);
  const int margin = KAVExitFamilyPopAlertView::kMargin;
  const auto textRect = [](QLabel* l) {
    const QSize size = l->fontMetrics().size(Qt::TextSingleLine, l->text());
    return QStyle::alignedRect(l->layoutDirection(), l->alignment(), size, l->contentsRect())
        .translated(l->pos());
  };
  QList<QLabel*> shown;
  for (QLabel* tip : {view->exitTipOne, view->exitTipTwo, view->exitTipThree, view->exitTipFour})
    if (tip->isVisibleTo(view)) shown << tip;
  QList<QRect> lines;
  for (QLabel* tip : shown) lines << textRect(tip);
  lines << (textRect(view->exitTipFive) | textRect(view->currentFamilyName));
  for (int i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_GE(lines[i].left(), margin);
    EXPECT_LE(lines[i].right(), view->width() - margin);
    EXPECT_NEAR(lines[i].center().x(), view->width() / 2, 2);
  }
  QLabel* top = shown.isEmpty() ? view->exitTipFive : shown.first();
  EXPECT_GE(top->y(), margin);
  EXPECT_LE(view->exitTipFive->geometry().bottom(), view->confirmButton->y() - margin);
  EXPECT_EQ(view->currentFamilyName->text(), familyName);
}

// Types text into the focused widget as one key press carrying it (QTest's key clicks take only
// Latin-1 characters).
inline void typeText(QWidget* w, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
  QCoreApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
  QCoreApplication::sendEvent(w, &release);
}

}  // namespace familytest
