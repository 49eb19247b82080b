// The set-up the program's composition tests share: a stand-in suite whose manual clock moves
// on while the test waits, and the program itself as main() starts it, with the road from the
// hall's first card into a connected room.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <memory>

#include "gifts/GiftDownload.h"
#include "gifts/GiftEffectQueue.h"
#include "gifts/MountDownload.h"
#include "hall/HallCollectionView.h"
#include "hall/HallTabs.h"
#include "hall/LiveHallViewController.h"
#include "platform/MainWindow.h"
#include "platform/NavigationController.h"
#include "room/ChatService.h"
#include "room/ChatroomInfo.h"
#include "room/KAVChatRoomViewController.h"
#include "shell/AppDelegate.h"
#include "shell/LeftViewController.h"
#include "support/ManualClock.h"
#include "support/core/ScreenState.h"
#include "support/core/StandinFixture.h"
#include "support/core/WidgetTestSupport.h"

namespace apptest {

// A key as the system hands it in, at an event time: a press goes first to the shortcuts (unless
// the focused widget overrides them), as Qt does with the window system's keys.
inline void sendKeyAt(QWidget* to, QEvent::Type type, int key, ulong time, bool markedRepeat) {
  if (type == QEvent::KeyPress &&
      qt_sendShortcutOverrideEvent(to, time, key, Qt::NoModifier, QString(), markedRepeat))
    return;
  QKeyEvent event(type, key, Qt::NoModifier, QString(), markedRepeat);
  event.setTimestamp(time);
  QApplication::sendEvent(to, &event);
}

// Esc held down for 0.9 s, sent to where the system sends keys (target(): the focused widget,
// else the window): the press, then a repeat every 0.1 s (tick() moves the clock), a release and
// a press as the system sends them: both marked as repeats, or both unmarked at the one event
// time (when the press was not yet queued behind the release); then the release. time is the
// event time, moved on.
inline void holdEscape(const std::function<QWidget*()>& target, ulong& time,
                       const std::function<void()>& tick) {
  time += 10000;
  sendKeyAt(target(), QEvent::KeyPress, Qt::Key_Escape, time, false);
  testsupport::processEvents();
  for (int i = 0; i < 8; ++i) {
    tick();
    time += 100;
    const bool marked = i % 2 == 1;
    sendKeyAt(target(), QEvent::KeyRelease, Qt::Key_Escape, time, marked);
    sendKeyAt(target(), QEvent::KeyPress, Qt::Key_Escape, time, marked);
    testsupport::processEvents();
  }
  time += 100;
  sendKeyAt(target(), QEvent::KeyRelease, Qt::Key_Escape, time, false);
  testsupport::processEvents();
}

// A stand-in suite on the manual clock.
class ClockedSuite : public coretest::StandinSuite {
 protected:
  // Runs the event loop with the clock moving on until cond holds.
  bool pump(const std::function<bool()>& cond, int boundMs = 20000) {
    return clock.runUntil(cond, boundMs);
  }

  testsupport::ManualClock clock;
};

// The program as main() starts it, against the stand-in service, on the manual clock.
class ProgramSuite : public ClockedSuite {
 protected:
  void SetUp() override {
    StandinSuite::SetUp();
    state = std::make_unique<coretest::ScreenState>();
    ServerConfig::setServiceBase(standin->base());
    widgettest::useBuildResources();
    GiftDownload::resetSharedInstance();
    MountDownload::resetSharedInstance();
    GiftEffectQueue::resetSharedInstance();
    ChatroomInfo::sharedInstance()->clearData();
    ChatroomInfo::installRoomStateAccess();
    standin->control("room-lively", {{"on", false}});
  }
  void TearDown() override {
    app.reset();
    testsupport::processEvents();
    if (ChatService* s = ChatService::existingInstance()) s->close();
    GiftEffectQueue::resetSharedInstance();
    GiftDownload::resetSharedInstance();
    MountDownload::resetSharedInstance();
    ChatroomInfo::sharedInstance()->clearData();
    testsupport::processEvents(20);
    state.reset();
  }
  void launch() {
    app = std::make_unique<AppDelegate>();
    app->didFinishLaunchingWithOptions({});
    app->window()->resize(375, 667);
    testsupport::processEvents();
  }
  platform::NavigationController* hallNav() const { return app->leftVC()->navLiveHallVC(); }
  LiveHallViewController* hall() const {
    return qobject_cast<LiveHallViewController*>(hallNav()->viewControllers().value(0));
  }

  // Taps the hall's first card (主播甜甜's room 1234) and waits for the room's connection.
  KAVChatRoomViewController* enterRoom() {
    AllViewController* all = hall()->allVC();
    if (!pump([&] { return !all->cards().isEmpty() && !all->isRequestRunning(); })) {
      ADD_FAILURE() << "the hall shows no cards";
      return nullptr;
    }
    HallCollectionView* grid = all->collectionView();
    QTest::mouseClick(
        grid->viewport(), Qt::LeftButton, {},
        grid->rectForItem(0).translated(0, -grid->verticalScrollBar()->value()).center());
    testsupport::processEvents();
    auto* room = dynamic_cast<KAVChatRoomViewController*>(hallNav()->topViewController());
    if (!room) {
      ADD_FAILURE() << "no room screen";
      return nullptr;
    }
    if (!pump([] {
          return ChatService::existingInstance() &&
                 ChatService::existingInstance()->isChatConnect();
        })) {
      ADD_FAILURE() << "the room did not connect";
      return nullptr;
    }
    return room;
  }

  std::unique_ptr<coretest::ScreenState> state;
  std::unique_ptr<AppDelegate> app;
};

}  // namespace apptest
