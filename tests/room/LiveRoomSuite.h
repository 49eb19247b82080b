#pragma once

// The room screen's end-to-end fixture: the stand-in service (API and room message server) and a
// live stream from nginx-rtmp fed by ffmpeg for room 1234, started once per suite; each test
// signs the viewer in, points the room state at room 1234 and runs on the manual clock.

#include <QPointer>
#include <functional>

#include "RoomTestSupport.h"
#include "core/api/ServerConfig.h"
#include "media/RtmpTestServer.h"
#include "platform/NavigationController.h"
#include "platform/UserDefaults.h"
#include "room/ChatService.h"
#include "room/KAVChatRoomViewController.h"
#include "support/ManualClock.h"
#include "support/core/StandinFixture.h"

namespace roomtest {

class LiveRoomSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    nginx = new testpeer::RtmpTestServer;
    testpeer::RtmpTestServer::Options options;
    options.applications = {{"live/1234"}};
    ASSERT_TRUE(nginx->start(options));
    publisher = new testpeer::RtmpPublisher;
    ASSERT_TRUE(publisher->start(nginx->baseUrl() + "/live/1234/0"));
    ASSERT_TRUE(nginx->waitForPublish("0"));
    qputenv("KAVUNO_LIVE_STREAM", (nginx->baseUrl() + "/live").toUtf8());
    standin = new coretest::Standin;
    ASSERT_TRUE(standin->start());
  }
  static void TearDownTestSuite() {
    delete standin;
    delete publisher;
    delete nginx;
  }
  void SetUp() override {
    widgettest::useBuildResources();
    standin->reset();
    standin->control("room-lively", {{"on", false}});
    ServerConfig::setServiceBase(standin->base());
    coretest::signInViewer(kViewer);
    // This installation has seen the one-time guide: taps go to the room.
    platform::UserDefaults::standard().setObject("1.0", "isShowNewGuideDailyNew");
    ChatroomInfo* room = enterRoomState();
    room->isInChatroom = false;
    room->roomId = "1234";
  }
  void TearDown() override {
    if (nav) {
      delete nav.data();
      testsupport::processEvents();
    }
    if (ChatService* s = ChatService::existingInstance()) s->close();
    testsupport::processEvents();
  }

  // Runs the event loop and the manual clock together until cond holds.
  bool pump(const std::function<bool()>& cond, int boundMs = 20000) {
    return clock.runUntil(cond, boundMs);
  }

  KAVChatRoomViewController* open() {
    auto* root = new platform::ViewController;
    nav = new platform::NavigationController(root);
    nav->resize(375, 667);
    nav->show();
    auto* screen = new KAVChatRoomViewController;
    nav->pushViewController(screen, false);
    return screen;
  }

  QVariantList events(const QString& kind) {
    return standin->control("room-events", {{"kind", kind}}).value("events").toList();
  }

  static inline testpeer::RtmpTestServer* nginx = nullptr;
  static inline testpeer::RtmpPublisher* publisher = nullptr;
  static inline coretest::Standin* standin = nullptr;
  coretest::ScreenState state;
  testsupport::ManualClock clock;
  QPointer<platform::NavigationController> nav;
};

}  // namespace roomtest
