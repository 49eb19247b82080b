// From the hall into a real room: a tap on a live card opens the room screen, which enters the
// room at the stand-in service (ACID 1004) and connects to its room message server.
#include <gtest/gtest.h>

#include "HallTestSupport.h"
#include "room/KAVChatRoomViewController.h"

using namespace halltest;

namespace {

class IntoTheRoom : public HallSuite {
 protected:
  static void SetUpTestSuite() {
    // No live stream here: the video may fail; the room is entered all the same.
    qputenv("KAVUNO_LIVE_STREAM",
            QString("rtmp://127.0.0.1:%1/live").arg(Standin::closedPort()).toUtf8());
    HallSuite::SetUpTestSuite();
  }
  void SetUp() override {
    HallSuite::SetUp();
    standin->control("room-lively", {{"on", false}});
    platform::ScreenFactory::clear();
    platform::ScreenFactory::registerScreen("ChatRoom", "ChatRoom",
                                            [] { return new KAVChatRoomViewController(); });
  }
  void TearDown() override {
    if (ChatService* service = ChatService::existingInstance()) service->close();
    HallSuite::TearDown();
  }
};

TEST_F(IntoTheRoom, ACardTapEntersThatHostsRoom) {
  signInViewer();
  open();
  ASSERT_TRUE(waitCards(all(), 12));
  // The most watched host is first: room 1234.
  ASSERT_EQ(HallValues::text(all()->cards()[0].roomId), "1234");
  tapItem(all()->collectionView(), 0);
  auto* room = qobject_cast<KAVChatRoomViewController*>(nav->topViewController());
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(messageServiceRoom(), room);
  ASSERT_TRUE(testsupport::runUntil([&] { return !standin->requests(1004).isEmpty(); }, 20000));
  const QVariantMap entry = Standin::dataOf(standin->requests(1004).first());
  EXPECT_EQ(entry.value("roomId"), "1234");
  ASSERT_TRUE(testsupport::runUntil(
      [&] {
        return !standin->control("room-events", {{"kind", "connect"}})
                    .value("events")
                    .toList()
                    .isEmpty();
      },
      20000));
  const QStringList params = standin->control("room-events", {{"kind", "connect"}})
                                 .value("events")
                                 .toList()
                                 .last()
                                 .toMap()
                                 .value("params")
                                 .toStringList();
  ASSERT_GE(params.size(), 5);
  EXPECT_EQ(params[0], "10001");
  EXPECT_EQ(params[2], "20001");
  EXPECT_EQ(params[4], "1234");
  testsupport::processEvents(500);
  testsupport::renderToPng(window.get(), "hall_into_room.png");
}

}  // namespace
