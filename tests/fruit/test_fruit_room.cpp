// The fruit room against the stand-in's fruit server: entering the fixed room, a scripted
// round on the manual clock, the reply wrappings, the VIP gate, the options menu, the network
// alert and leaving.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QPointer>
#include <QUrlQuery>
#include <mutex>

#include "core/AppLinks.h"
#include "core/api/FruitReply.h"
#include "core/model/GlobalData.h"
#include "fruit/KAVFruitViewController.h"
#include "platform/DeviceProfile.h"
#include "platform/ImageLoader.h"
#include "platform/ImageView.h"
#include "platform/MainWindow.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/idle/ScreenAwake.h"
#include "fruit/Notifications.h"
#include "platform/Value.h"
#include "room/ChatService.h"
#include "room/ChatroomInfo.h"
#include "support/ManualClock.h"
#include "support/core/ScreenState.h"
#include "support/core/StandinFixture.h"
#include "support/core/WidgetTestSupport.h"
#include "FruitRoomFixture.h"

using namespace coretest;
using namespace fruittest;

namespace {

// Holds back the deferred deletion of an object (a screen that has been closed) while it lives.
class KeepAlive : public QObject {
 public:
  // Installs itself as an event filter on the target; a null target is ignored. Qt removes the
  // filter when this object is destroyed, and deletion requests then go through again.
  explicit KeepAlive(QObject* target) {
    if (target) target->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    // Returning true swallows the event, so a deleteLater() on the target never takes effect;
    // every other event passes on.
    return event->type() == QEvent::DeferredDelete;
  }
};

// The program's log lines while it lives.
class LogLines {
 public:
  // Clears the shared lines under the lock and installs the handler, keeping the previous one for
  // forwarding and restoring.
  LogLines() {
    std::lock_guard lock(mutex());
    lines().clear();
    previous() = qInstallMessageHandler(&LogLines::handler);
  }
  // Puts back the handler that was active before construction.
  ~LogLines() { qInstallMessageHandler(previous()); }
  // Matches any captured line that contains the text as a substring.
  bool contains(const QString& text) const {
    std::lock_guard lock(mutex());
    for (const QString& line : lines())
      if (line.contains(text)) return true;
    return false;
  }

 private:
  // Function-local statics give storage that is shared by all instances and reachable from the
  // static handler.
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  static QStringList& lines() {
    static QStringList l;
    return l;
  }
  static QtMessageHandler& previous() {
    static QtMessageHandler p = nullptr;
    return p;
  }
  // Records the line under the lock, since messages may come from any thread. It then forwards to
  // the previous handler after the lock is released, so normal output still appears.
  static void handler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    {
      std::lock_guard lock(mutex());
      lines() << text;
    }
    if (previous()) previous()(type, context, text);
  }
};

TEST_F(FruitRoom, EntersTheFixedRoomAndPlaysAScriptedRound) {
  pin({{"status", 4}, {"remaining", 2}, {"waiting", 3}, {"cells", QVariantList{10}},
       {"history", QVariantList{QVariantMap{{"fruitId", 2}, {"luck", 0}}}}});
  open();
  // Entry: 1004 for the fixed room, then the first game request with the room's key.
  ASSERT_TRUE(waitRequests(300, 1));
  // Exactly one 1004 request is made, and it carries the fixed room id.
  const QVariantList entry = standin->requests(1004);
  ASSERT_EQ(entry.size(), 1);
  EXPECT_EQ(Standin::dataOf(entry[0]).value("roomId"), kRoom);
  // The first 300 request's query carries the room, the user and a secret key equal to the one
  // stored in ChatroomInfo.
  const QVariantMap query = fruitRequests(300)[0].toMap().value("query").toMap();
  EXPECT_EQ(query.value("roomId"), kRoom);
  EXPECT_EQ(query.value("userId"), "10001");
  EXPECT_FALSE(query.value("userSecretKey").toString().isEmpty());
  EXPECT_EQ(ChatroomInfo::sharedInstance()->userSecretKey, query.value("userSecretKey"));
  EXPECT_FALSE(ChatroomInfo::sharedInstance()->isInChatroom);
  ASSERT_TRUE(testsupport::runUntil([&] { return !fruit->countDownText().isEmpty(); }, 10000));
  // Waiting: 2 s to go (shown as 2 of 2 + 15).
  EXPECT_EQ(fruit->countDownText(), "2");
  EXPECT_EQ(fruit->stagePictureName(), "hix_game_fruit_free");
  // When the 2 s of waiting run out, betting starts and shows 15.
  clock.advance(2000);
  EXPECT_EQ(fruit->game()->currentStatus(), FruitGame::kBetting);
  EXPECT_EQ(fruit->countDownText(), "15");
  EXPECT_TRUE(fruit->betView()->isVisible());
  clock.advance(15000);
  EXPECT_EQ(fruit->game()->currentStatus(), FruitGame::kDrawing);
  EXPECT_FALSE(fruit->betView()->isVisible());
  // The 15 s of betting end in drawing, and 3 s later the 302 request goes out. The pinned cell 10
  // shows up as stop position 9.
  clock.advance(3000);
  ASSERT_TRUE(waitRequests(302, 1));
  settle();
  EXPECT_EQ(fruit->game()->stopPos0(), 9);
  // 400 steps of 100 ms bound the wait for the wheel at 40 s.
  for (int i = 0; i < 400 && fruit->game()->scrolling(); ++i) clock.advance(100);
  EXPECT_EQ(fruit->game()->currentStatus(), FruitGame::kResult);
  // Position 9 is the grape.
  EXPECT_EQ(fruit->prizePictureName(), "hix_game_fruit_grape_small");
  clock.advance(1800);
  EXPECT_TRUE(fruit->cell(9)->isVisible());  // the stop stays lit after its blink
  clock.advance(2000);
  ASSERT_TRUE(waitRequests(303, 1));
  // Waits until countTime reaches 3 + 15 - 1 = 17 after the 303 reply, with the pinned waiting of
  // 3.
  ASSERT_TRUE(testsupport::runUntil([&] { return fruit->game()->countTime() == 3 + 15 - 1; }, 10000));
  EXPECT_EQ(fruit->countDownText(), "3");
  testsupport::renderToPng(window.get(), "fruit_room_waiting.png");
}

// The body has currentStatus 1, so a readable reply must leave the game in kBetting.
TEST_F(FruitRoom, EveryWrappingOfTheInitReplyIsReadAlike) {
  const QByteArray json =
      R"({"result":1,"msg":"OK","data":{"vipLimit":0,"config":[15,3],"currentStatus":1,)"
      R"("remainingTime":9,"historyLotteryInfo":[]}})";
  struct Case {
    const char* name;
    QByteArray body;
    bool plays;
  };
  const Case cases[] = {
      {"bare", json, true},
      {"parentheses", "(" + json + ")", true},
      {"callback", "mobile(" + json + ")", true},
      {"trailing newline", json + "\n", true},
      {"trailing semicolon", "mobile(" + json + ");\n", true},
      {"blank", "  \n", false},
      {"not JSON", "<html>502</html>", false},
  };
  for (const Case& c : cases) {
    // The one reader, as the exchange panel's request uses it too.
    const std::optional<QVariant> read = FruitReply::unwrap(c.body);
    // The body counts as read only when unwrap returns a value and that value is a dictionary.
    EXPECT_EQ(read && Value::isDictionary(*read), c.plays) << c.name;
  }
  // Each body is served once as the 300 reply; readable ones start betting with no alert,
  // unreadable ones leave status 0 and exactly one alert.
  for (const Case& c : cases) {
    standin->control("fruit-fault", {{"op", 300}, {"times", 1}, {"body", QString::fromUtf8(c.body)}});
    // Clearing the messages makes the alert check count only this case.
    state.messages.clear();
    open();
    ASSERT_TRUE(waitRequests(300, 1)) << c.name;
    settle();
    if (c.plays) {
      EXPECT_EQ(fruit->game()->currentStatus(), FruitGame::kBetting) << c.name;
      EXPECT_TRUE(state.messages.alertTitles().isEmpty()) << c.name;
    } else {
      EXPECT_EQ(fruit->game()->currentStatus(), 0) << c.name;
      EXPECT_EQ(state.messages.alertTitles(), QStringList{U("提示")}) << c.name;
    }
    // Ends each case inline, in the same order as FruitPrize::close().
    fruit->didCloseRoom();
    window.reset();
    standin->reset();
    ChatroomInfo::sharedInstance()->clearData();
  }
}

TEST_F(FruitRoom, TwoUnreadableRepliesShowOneAlertAndReconnectReloads) {
  // The first two init replies are unreadable; the third is the normal running round.
  standin->control("fruit-fault", {{"op", 300}, {"times", 2}, {"body", "nonsense"}});
  open();
  ASSERT_TRUE(waitRequests(300, 1));
  settle();
  ASSERT_EQ(state.messages.alertTitles().size(), 1);
  EXPECT_EQ(state.messages.eventsOf(RecordingUserMessages::Kind::Alert)[0].text, U("网速不给力"));
  // "重新连接": a new init, unreadable again: the first alert was answered, so it shows again.
  state.messages.tapAlertButton(0, 1);
  // Button 1 of the alert sends a new init request.
  ASSERT_TRUE(waitRequests(300, 2));
  settle();
  EXPECT_EQ(state.messages.alertTitles().size(), 2);
  state.messages.tapAlertButton(1, 1);
  ASSERT_TRUE(waitRequests(300, 3));
  settle();
  EXPECT_NE(fruit->game()->currentStatus(), 0);  // the stand-in's running round
}

// The round is pinned in status 2 with 1 s left and one cell, and the single 302 reply fails with
// HTTP 500.
TEST_F(FruitRoom, APrizeThatCannotBeFetchedOffersToReconnect) {
  pin({{"status", 2}, {"remaining", 1}, {"cells", QVariantList{3}}});
  standin->control("fruit-fault", {{"op", 302}, {"times", 1}, {"status", 500}, {"body", "busy"}});
  open();
  ASSERT_TRUE(waitRequests(300, 1));
  settle();
  EXPECT_TRUE(fruit->game()->scrolling());
  // After 1 s the prize request fails, which gives both a toast and an alert.
  clock.advance(1000);
  ASSERT_TRUE(testsupport::runUntil([&] { return !state.messages.alertTitles().isEmpty(); }, 10000));
  EXPECT_TRUE(state.messages.toastTexts().contains(U("与服务器连接失败")));
  EXPECT_EQ(state.messages.eventsOf(RecordingUserMessages::Kind::Alert)[0].text, U("网速不给力"));
  state.messages.tapAlertButton(0, 0);  // "取消" leaves
  EXPECT_TRUE(fruit->isViewFinishing());
}

TEST_F(FruitRoom, VipGateClosesTheRoomTwoSecondsLater) {
  // The room's vipLimit of 3 is above the viewer's vip of 2. The room shows no countdown and only
  // closes once 2 s of clock time have passed.
  pin({{"status", 4}, {"remaining", 5}, {"vipLimit", 3}});
  standin->control("room-entry", {{"roomId", kRoom}, {"data", QVariantMap{{"vip", 2}}}});
  open();
  ASSERT_TRUE(waitRequests(300, 1));
  settle();
  EXPECT_TRUE(fruit->countDownText().isEmpty());
  EXPECT_FALSE(fruit->isViewFinishing());
  testsupport::renderToPng(window.get(), "fruit_room_vip_gate.png");
  clock.advance(2000);
  EXPECT_TRUE(fruit->isViewFinishing());
  testsupport::processEvents();
  // Once events are processed, nothing is left presented on the root.
  EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(FruitRoom, OptionsMenuRowsByVipAndTheStoredChoices) {
  struct Case {
    int vip;
    QStringList rows;
  };
  // Vip 7 gets one row; vip 8 gets a second one.
  const Case cases[] = {{7, {U("静音")}}, {8, {U("静音"), U("自动兑换")}}};
  for (const Case& c : cases) {
    standin->control("room-entry", {{"roomId", kRoom}, {"data", QVariantMap{{"vip", c.vip}}}});
    open();
    ASSERT_TRUE(testsupport::runUntil([&] { return fruit->optionsMenu() != nullptr; }, 10000));
    EXPECT_FALSE(fruit->optionsMenu()->isVisible());
    QTest::mouseClick(fruit->moreButton(), Qt::LeftButton);
    ASSERT_TRUE(fruit->optionsMenu()->isVisible());
    QStringList rows;
    for (QLabel* l : fruit->optionsMenu()->findChildren<QLabel*>()) rows << l->text();
    EXPECT_EQ(rows, c.rows) << c.vip;
    // The first row toggles mute: one click sets it in the room and in the stored user info, and a
    // second click clears the stored value.
    auto* mute = fruit->optionsMenu()->findChild<QPushButton*>("moreRow0");
    QTest::mouseClick(mute, Qt::LeftButton);
    EXPECT_TRUE(fruit->isMute());
    EXPECT_TRUE(Value::boolValue(GlobalData::sharedInstance()->getUserInfo().value("fruitMute")));
    QTest::mouseClick(mute, Qt::LeftButton);
    EXPECT_FALSE(Value::boolValue(GlobalData::sharedInstance()->getUserInfo().value("fruitMute")));
    // Standin is not reset here, so each case sets its own room-entry reply before opening.
    QTest::mouseClick(fruit->quitButton(), Qt::LeftButton);
    window.reset();
    ChatroomInfo::sharedInstance()->clearData();
  }
}

TEST_F(FruitRoom, QuitLeavesAtOnceAndLateRepliesChangeNothing) {
  pin({{"status", 4}, {"remaining", 5}});
  open();
  ASSERT_TRUE(waitRequests(300, 1));
  settle();
  EXPECT_EQ(ChatService::existingInstance() != nullptr, true);
  // The display stays awake while the room shows, and sleeps again once it is left.
  EXPECT_EQ(platform::ScreenAwake::held(), 1);
  // The click alone releases the hold on the screen; no event processing is needed.
  QTest::mouseClick(fruit->quitButton(), Qt::LeftButton);
  EXPECT_EQ(platform::ScreenAwake::held(), 0);
  testsupport::processEvents();
  // The room may already be deleted after the events run, so either a null pointer or a finishing
  // view passes.
  EXPECT_TRUE(!fruit || fruit->isViewFinishing());
  EXPECT_EQ(root->presentedViewController(), nullptr);
  EXPECT_EQ(ChatService::existingInstance(), nullptr);
  // Nothing of the game runs on.
  const QString shown = fruit ? fruit->countDownText() : QString();
  clock.advance(60000);
  if (fruit) { EXPECT_EQ(fruit->countDownText(), shown); }
  EXPECT_EQ(fruitRequests(303).size(), 0);
}

// Without the round's state the board stays blank: a failed init offers to reconnect too, and
// reconnecting brings the round.
TEST_F(FruitRoom, AnInitThatCannotBeFetchedOffersToReconnect) {
  pin({{"status", 4}, {"remaining", 5}});
  standin->control("fruit-fault", {{"op", 300}, {"times", 1}, {"status", 500}, {"body", "busy"}});
  open();
  ASSERT_TRUE(testsupport::runUntil([&] { return !state.messages.alertTitles().isEmpty(); }, 10000));
  EXPECT_TRUE(state.messages.toastTexts().contains(U("与服务器连接失败")));
  EXPECT_EQ(state.messages.eventsOf(RecordingUserMessages::Kind::Alert)[0].text, U("网速不给力"));
  EXPECT_EQ(fruit->game()->currentStatus(), 0);
  state.messages.tapAlertButton(0, 1);  // 重新连接
  ASSERT_TRUE(waitRequests(300, 2));
  ASSERT_TRUE(testsupport::runUntil([&] { return !fruit->countDownText().isEmpty(); }, 10000));
  // The reconnected init brings the pinned status 4 round, read as kWaiting.
  EXPECT_EQ(fruit->game()->currentStatus(), FruitGame::kWaiting);
}

// A refused prize would keep the wheel turning for ever: the alert comes instead.
TEST_F(FruitRoom, ARefusedPrizeOffersToReconnect) {
  pin({{"status", 2}, {"remaining", 1}, {"cells", QVariantList{3}}});
  // The prize reply is well formed but has result 0.
  standin->control("fruit-fault",
                   {{"op", 302}, {"times", 1}, {"body", R"({"result":0,"msg":"BUSY","data":{}})"}});
  open();
  ASSERT_TRUE(waitRequests(300, 1));
  settle();
  clock.advance(1000);
  ASSERT_TRUE(testsupport::runUntil([&] { return !state.messages.alertTitles().isEmpty(); }, 10000));
  EXPECT_EQ(state.messages.eventsOf(RecordingUserMessages::Kind::Alert)[0].text, U("网速不给力"));
  state.messages.tapAlertButton(0, 1);
  ASSERT_TRUE(waitRequests(300, 2));
  settle();
  // After reconnecting, the reloaded round reads as kDrawing.
  EXPECT_EQ(fruit->game()->currentStatus(), FruitGame::kDrawing);
}

// A reply still on its way when the room is left changes nothing once it arrives.
TEST_F(FruitRoom, AReplyInFlightWhenTheRoomIsLeftIsDropped) {
  pin({{"status", 4}, {"remaining", 5}});
  // The 300 reply is held back 3 s so that the quit click comes first.
  standin->control("fruit-fault", {{"op", 300}, {"times", 1}, {"delay", 3.0}});
  open();
  ASSERT_TRUE(waitRequests(300, 1));
  // The screen outlives its leaving, so that the late reply reaches it and not a dead pointer.
  KeepAlive keep(fruit->navigationController());
  // Capture starts before the quit, so the "tag->300" line that follows it is seen.
  LogLines log;
  QTest::mouseClick(fruit->quitButton(), Qt::LeftButton);
  // If the reply was already answered at quit, the test's premise does not hold, so it stops.
  ASSERT_FALSE(fruitRequests(300).value(0).toMap().value("answered").toBool())
      << "the reply came before the room was left";
  ASSERT_TRUE(fruit);
  EXPECT_TRUE(fruit->isViewFinishing());
  ASSERT_TRUE(testsupport::runUntil([&] { return log.contains("tag->300"); }, 10000));
  settle();
  // 30 s more lets any remaining timers fire. The game must report it has left, with status and
  // bet time 0, no alert and no 302 or 303 request.
  clock.advance(30000);
  settle();
  ASSERT_TRUE(fruit);
  EXPECT_TRUE(fruit->game()->hasLeft());
  EXPECT_TRUE(fruit->countDownText().isEmpty());
  EXPECT_EQ(fruit->game()->currentStatus(), 0);
  EXPECT_EQ(fruit->game()->betTime(), 0);
  EXPECT_TRUE(state.messages.alertTitles().isEmpty());
  EXPECT_EQ(fruitRequests(303).size(), 0);
  EXPECT_EQ(fruitRequests(302).size(), 0);
}

// The pushes the fruit room hears while it shows: "host" leaves for the named room, "activity"
// opens the page with the viewer's host flag (a host is refused the page's room links).
TEST_F(FruitRoom, HostAndActivityPushesWhileTheRoomShows) {
  struct Opened {
    QString url, title;
    QVariant isEmcee;
  };
  QList<Opened> opened;
  // Records each call of the web-page hook instead of opening a page.
  AppLinks::table().openWebPage = [&](AppLinks::Screen*, const QString& url, const QString& title,
                                      const QVariant& isEmcee) {
    opened << Opened{url, title, isEmcee};
  };
  // The viewer's host flag is 1, and it must reach the hook as isEmcee.
  GlobalData::sharedInstance()->setUserInfoIsEmcee(1);
  pin({{"status", 4}, {"remaining", 5}});
  open();
  ASSERT_TRUE(waitRequests(300, 1));
  settle();
  auto& center = platform::NotificationCenter::defaultCenter();
  // The activity push opens the page with its url and title and keeps the room open.
  center.post(FruitNotifications::kFruitRoomRemoteNotificationThird,
              QVariantMap{{"type", "activity"}, {"url", "http://h/act/onEnterRoom/8888"},
                          {"title", U("活动")}});
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0].url, "http://h/act/onEnterRoom/8888");
  EXPECT_EQ(opened[0].title, U("活动"));
  EXPECT_EQ(Value::intValue(opened[0].isEmcee), 1);
  EXPECT_FALSE(fruit->isViewFinishing());

  // The host push leaves the room for room 7777 and releases the awake screen, and no 303 follows
  // in the next 60 s.
  center.post(FruitNotifications::kFruitRoomRemoteNotificationThird,
              QVariantMap{{"type", "host"}, {"roomid", "7777"}});
  testsupport::processEvents();
  EXPECT_TRUE(!fruit || fruit->isViewFinishing());
  EXPECT_EQ(ChatroomInfo::sharedInstance()->roomId, "7777");
  EXPECT_EQ(platform::ScreenAwake::held(), 0);
  clock.advance(60000);
  EXPECT_EQ(fruitRequests(303).size(), 0);
}

}  // namespace
