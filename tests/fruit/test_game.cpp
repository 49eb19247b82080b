// The round machine on the manual clock: stages and countdowns from the init and sync replies,
// the wheel's run to the drawn cell (and the lucky run), the prize blink, bad replies and
// leaving. The view is a recorder of what the game asked the screen to show.

#include <gtest/gtest.h>

#include <QStringList>

#include "fruit/FruitGame.h"
#include "platform/Value.h"
#include "support/ManualClock.h"

namespace {

struct Recorder {
  QStringList events;            // stage pictures, counts, requests, alerts, views
  QList<int> litForward;         // positions lit by forward draws (one visible positive cell)
  QList<int> litLucky;           // running light of the lucky run
  QStringList prizePictures;
  int requests300 = 0, requests302 = 0, requests303 = 0;
  int netAlerts = 0, versionAlerts = 0, leaves = 0;
  int vipGate = -1;
  // The last draw's visible cells.
  QMap<int, QString> visible;

  FruitGame::View view() {
    FruitGame::View v;
    v.setStagePicture = [this](const QString& p) { events << "stage:" + p; };
    v.setCountDown = [this](int n) { events << QString("count:%1").arg(n); };
    v.setTimerHidden = [this](bool h) { events << (h ? "timer:hidden" : "timer:shown"); };
    v.showBetView = [this] { events << "bet:show"; };
    v.hideBetView = [this] { events << "bet:hide"; };
    v.clearBetInfo = [this] { events << "bet:clear"; };
    v.showHistoryBetInfo = [this](const QVariantList& b) {
      events << QString("bet:history:%1").arg(b.size());
    };
    v.setCell = [this](int pos, const QString& frame, bool vis) {
      if (vis)
        visible[pos] = frame;
      else
        visible.remove(pos);
    };
    v.setPrizePicture = [this](const QString& p) { prizePictures << p; };
    v.playSound = [this](FruitSound s) { events << QString("sound:%1").arg(int(s)); };
    v.setPrizeHistory = [this](const QVariantList& h) {
      events << QString("history:%1").arg(h.size());
    };
    v.showCongrateView = [this] { events << "congrate"; };
    v.hiddenCongrateView = [] {};
    v.showVipNotReachAlert = [this](int limit) { vipGate = limit; };
    v.leaveRoom = [this] { ++leaves; };
    v.netErrorAlert = [this] { ++netAlerts; };
    v.waitNewVersionAlert = [this] { ++versionAlerts; };
    v.request = [this](int op) {
      events << QString("request:%1").arg(op);
      if (op == 300) ++requests300;
      if (op == 302) ++requests302;
      if (op == 303) ++requests303;
    };
    return v;
  }
  QStringList counts() const {
    QStringList out;
    for (const QString& e : events)
      if (e.startsWith("count:")) out << e.mid(6);
    return out;
  }
};

QVariantMap initReply(int status, int remaining, int vipLimit = 0, QVariantList bets = {}) {
  QVariantMap data{{"vipLimit", vipLimit},
                   {"config", QVariantList{15, 3}},
                   {"currentStatus", status},
                   {"remainingTime", remaining},
                   {"historyLotteryInfo", QVariantList{QVariantMap{{"fruitId", 1}, {"luck", 0}}}}};
  if (!bets.isEmpty()) data["bet"] = bets;
  return {{"result", 1}, {"msg", "OK"}, {"data", data}};
}

QVariantMap prizeReply(QVariantList cells, bool win = false) {
  QVariantMap data{{"historyLotteryInfo", QVariantList{QVariantMap{{"fruitId", 2}, {"luck", 0}},
                                                        QVariantMap{{"fruitId", 3}, {"luck", 1}}}},
                   {"prize", QVariantMap{{"cell", cells}}}};
  if (win)
    data["gifts"] = QVariantMap{{"items", QVariantList{QVariantMap{{"giftId", 1}, {"nums", 5}}}},
                                {"cost", 5000}};
  return {{"msg", "OK"}, {"data", data}};
}

QStringList range(int from, int to) {
  QStringList out;
  for (int n = from; from > to ? n >= to : n <= to; from > to ? --n : ++n) out << QString::number(n);
  return out;
}

class FruitGameTest : public ::testing::Test {
 protected:
  testsupport::ManualClock clock;
  Recorder rec;
  FruitGame game{rec.view()};
};

// ---- stages ----

TEST_F(FruitGameTest, WaitingCountsToBettingWhichCountsFifteenToOneThenTheWheelRuns) {
  game.handleInitResult(initReply(4, 20));
  EXPECT_EQ(game.currentStatus(), FruitGame::kWaiting);
  clock.advance(19000);
  EXPECT_EQ(rec.counts(), range(20, 1));
  EXPECT_TRUE(rec.events.contains("stage:hix_game_fruit_free"));
  clock.advance(1000);  // the tick that reaches 15
  EXPECT_EQ(game.currentStatus(), FruitGame::kBetting);
  EXPECT_TRUE(rec.events.contains("bet:show"));
  clock.advance(14000);
  EXPECT_EQ(rec.counts().mid(20), range(15, 1));
  EXPECT_EQ(rec.requests302, 0);
  clock.advance(1000);  // betting over
  EXPECT_EQ(game.currentStatus(), FruitGame::kDrawing);
  EXPECT_TRUE(game.scrolling());
  EXPECT_TRUE(rec.events.contains("bet:hide"));
  EXPECT_TRUE(rec.events.contains("stage:hix_game_fruit_wait_prize"));
  EXPECT_TRUE(rec.events.contains("timer:hidden"));
  // The prize is asked for after the waitPrizeTime of the config (3 s).
  clock.advance(2900);
  EXPECT_EQ(rec.requests302, 0);
  clock.advance(100);
  EXPECT_EQ(rec.requests302, 1);
}

TEST_F(FruitGameTest, EnteringDuringBettingOrDrawing) {
  game.handleInitResult(initReply(1, 7, 0, {QVariantMap{{"fruitId", 6}, {"coin", 1000}}}));
  EXPECT_TRUE(rec.events.contains("bet:history:1"));
  EXPECT_TRUE(rec.events.contains("bet:show"));
  clock.advance(6000);
  EXPECT_EQ(rec.counts(), range(7, 1));
  clock.advance(1000);
  EXPECT_EQ(game.currentStatus(), FruitGame::kDrawing);

  Recorder rec2;
  FruitGame drawing(rec2.view());
  drawing.handleInitResult(initReply(2, 3));
  EXPECT_TRUE(drawing.scrolling());
  EXPECT_EQ(rec2.requests302, 0);
  clock.advance(3000);
  EXPECT_EQ(rec2.requests302, 1);
}

TEST_F(FruitGameTest, VipGateShowsTheLimitAndLeavesTwoSecondsLaterUnlessLeftFirst) {
  game.setViewerVip(2);
  game.handleInitResult(initReply(4, 20, 3));
  EXPECT_EQ(rec.vipGate, 3);
  EXPECT_TRUE(rec.counts().isEmpty());
  clock.advance(1999);
  EXPECT_EQ(rec.leaves, 0);
  clock.advance(1);
  EXPECT_EQ(rec.leaves, 1);

  // A viewer exactly at the limit plays.
  Recorder rec2;
  FruitGame atLimit(rec2.view());
  atLimit.setViewerVip(3);
  atLimit.handleInitResult(initReply(4, 20, 3));
  EXPECT_EQ(rec2.vipGate, -1);
  EXPECT_FALSE(rec2.counts().isEmpty());

  // Leaving before the 2 s cancels the gate's own close (it would close a room already left).
  Recorder rec3;
  FruitGame gated(rec3.view());
  gated.handleInitResult(initReply(4, 20, 5));
  gated.leave();
  clock.advance(5000);
  EXPECT_EQ(rec3.leaves, 0);
}

TEST_F(FruitGameTest, RepliesThatAreRefusedOrMalformed) {
  struct Case {
    const char* name;
    QVariantMap reply;
    int version, net;
  };
  const QVariantMap noConfig{{"result", 1}, {"msg", "OK"},
                             {"data", QVariantMap{{"vipLimit", 0}, {"currentStatus", 1}}}};
  const QVariantMap textStatus{
      {"result", 1},
      {"msg", "OK"},
      {"data", QVariantMap{{"vipLimit", 0}, {"config", QVariantList{15, 3}},
                           {"currentStatus", "1x"}, {"remainingTime", 5}}}};
  const Case cases[] = {
      {"too old -12", {{"result", -12}, {"msg", "OK"}}, 1, 0},
      {"too old -11", {{"result", -11}}, 1, 0},
      // A refusal would leave the board blank: the network alert offers to reconnect.
      {"msg not OK", {{"result", 1}, {"msg", "busy"}}, 0, 1},
      {"data not an object", {{"result", 1}, {"msg", "OK"}, {"data", "x"}}, 0, 1},
      {"config missing", noConfig, 0, 1},
      {"status as text that is no integer", textStatus, 0, 1},
  };
  for (const Case& c : cases) {
    Recorder r;
    FruitGame g(r.view());
    g.handleInitResult(c.reply);
    EXPECT_EQ(r.versionAlerts, c.version) << c.name;
    EXPECT_EQ(r.netAlerts, c.net) << c.name;
    EXPECT_TRUE(r.counts().isEmpty()) << c.name;
    EXPECT_EQ(g.currentStatus(), 0) << c.name;
  }
}

// Every integer the fruit server sends is read alike, as a number or as its decimal text; any
// other text is missing and takes the failure path (the network alert).
TEST_F(FruitGameTest, IntegersSentAsDecimalTextAreReadAsIntegers) {
  auto init = [](QVariant status, QVariant remaining, QVariantList config, QVariant vip) {
    QVariantMap reply = initReply(1, 0);
    QVariantMap data = reply["data"].toMap();
    data["currentStatus"] = status;
    data["remainingTime"] = remaining;
    data["config"] = config;
    data["vipLimit"] = vip;
    reply["data"] = data;
    return reply;
  };
  struct Case {
    const char* name;
    QVariantMap reply;
    int net, status, countTime;  // countTime after the first tick
  };
  const Case cases[] = {
      {"numbers", init(1, 7, {15, 3}, 0), 0, FruitGame::kBetting, 6},
      {"decimal texts", init("1", "7", {"15", "3"}, "0"), 0, FruitGame::kBetting, 6},
      {"blanks and sign", init(" 4 ", "+5", {" 15", "3 "}, "-1"), 0, FruitGame::kWaiting, 19},
      {"real number", init(1, 7.9, {15, 3}, 0), 0, FruitGame::kBetting, 6},
      {"trailing letters", init(1, "7s", {15, 3}, 0), 1, 0, 0},
      {"decimal point", init(1, "7.5", {15, 3}, 0), 1, 0, 0},
      {"empty text", init(1, 7, {"", 3}, 0), 1, 0, 0},
      {"null", init(QVariant::fromValue(nullptr), 7, {15, 3}, 0), 1, 0, 0},
      {"list", init(1, 7, {15, 3}, QVariantList{0}), 1, 0, 0},
  };
  for (const Case& c : cases) {
    Recorder r;
    FruitGame g(r.view());
    g.handleInitResult(c.reply);
    EXPECT_EQ(r.netAlerts, c.net) << c.name;
    EXPECT_EQ(g.currentStatus(), c.status) << c.name;
    EXPECT_EQ(g.countTime(), c.countTime) << c.name;
  }

  // The sync's waiting time, the prize cells and the won beans as text.
  Recorder r;
  FruitGame g(r.view());
  g.handleInitResult(initReply(2, 0));
  QVariantMap prize = prizeReply({"5"}, true);
  QVariantMap data = prize["data"].toMap();
  QVariantMap gifts = data["gifts"].toMap();
  gifts["cost"] = "99999999999";
  data["gifts"] = gifts;
  prize["data"] = data;
  g.handlePrizeResult(prize);
  EXPECT_EQ(r.netAlerts, 0);
  EXPECT_EQ(g.stopPos0(), 4);
  EXPECT_EQ(g.winCoins(), 99999999999LL);
  for (int i = 0; i < 400 && g.currentStatus() != FruitGame::kWaiting; ++i) clock.advance(100);
  clock.advance(2000);
  ASSERT_EQ(r.requests303, 1);
  g.handleSyncStatusResult({{"result", "1"}, {"msg", "OK"}, {"data", QVariantMap{{"waitingTime", "10"}}}});
  EXPECT_EQ(g.countTime(), 10 + 15 - 1);
  g.handleSyncStatusResult({{"result", 1}, {"msg", "OK"}, {"data", QVariantMap{{"waitingTime", "ten"}}}});
  EXPECT_EQ(r.netAlerts, 1);
}

// Sizes no round has: a countdown still runs (within a day), and the won beans keep all 64 bits.
TEST_F(FruitGameTest, HugeTimesAreBoundedAndWonBeansKeepSixtyFourBits) {
  game.handleInitResult(initReply(4, 2147483647));
  EXPECT_EQ(game.currentStatus(), FruitGame::kWaiting);
  EXPECT_EQ(game.countTime(), 24 * 3600 + 15 - 1);
  EXPECT_EQ(rec.counts(), QStringList{QString::number(24 * 3600)});
  clock.advance(1000);
  EXPECT_EQ(rec.counts().last(), QString::number(24 * 3600 - 1));

  Recorder r;
  FruitGame g(r.view());
  g.handleInitResult(initReply(2, 0));
  QVariantMap prize = prizeReply({5}, true);
  QVariantMap data = prize["data"].toMap();
  QVariantMap gifts = data["gifts"].toMap();
  gifts["cost"] = qint64(99999999999);
  data["gifts"] = gifts;
  prize["data"] = data;
  g.handlePrizeResult(prize);
  EXPECT_EQ(g.winCoins(), 99999999999LL);  // not 1215752191
  for (int i = 0; i < 400 && g.currentStatus() != FruitGame::kWaiting; ++i) clock.advance(100);
  clock.advance(2000);
  g.handleSyncStatusResult(
      {{"result", 1}, {"msg", "OK"}, {"data", QVariantMap{{"waitingTime", qint64(1) << 40}}}});
  EXPECT_EQ(g.countTime(), 24 * 3600 + 15 - 1);
}

// A refused prize or sync reply would stall the round (the wheel turning for ever, no
// countdown): each raises the network alert, and its "重新连接" picks the round up again.
TEST_F(FruitGameTest, RefusedPrizeOrSyncRaisesTheNetworkAlertAndReconnectingResumes) {
  game.handleInitResult(initReply(2, 3));
  clock.advance(3000);
  ASSERT_EQ(rec.requests302, 1);
  game.handlePrizeResult({{"msg", "busy"}, {"data", QVariantMap{}}});
  EXPECT_EQ(rec.netAlerts, 1);
  game.reloadFruit();
  EXPECT_EQ(rec.requests300, 1);
  EXPECT_FALSE(game.scrolling());
  game.handleInitResult(initReply(1, 3));
  EXPECT_EQ(game.currentStatus(), FruitGame::kBetting);
  clock.advance(3000);
  EXPECT_EQ(game.currentStatus(), FruitGame::kDrawing);
  clock.advance(3000);
  EXPECT_EQ(rec.requests302, 2);
  game.handlePrizeResult(prizeReply({5}));
  for (int i = 0; i < 400 && game.currentStatus() != FruitGame::kWaiting; ++i) clock.advance(100);
  clock.advance(2000);
  ASSERT_EQ(rec.requests303, 1);
  game.handleSyncStatusResult({{"result", 1}, {"msg", "FAIL"}});
  EXPECT_EQ(rec.netAlerts, 2);
  game.reloadFruit();
  EXPECT_EQ(rec.requests300, 2);
}

// ---- the wheel ----

// Runs the drawing stage from a fresh init reply until the first step was taken.
void enterDrawing(FruitGame& game) { game.handleInitResult(initReply(2, 3)); }

TEST_F(FruitGameTest, PlainRoundGoesTwoMoreLapsThenBlinksAndEndsInWaiting) {
  enterDrawing(game);
  // Steps at 0.8, 0.8, 0.5, 0.5, 0.25, 0.25 s and then 0.1 s while the stop is unknown.
  clock.advance(800 + 800 + 500 + 500 + 250 + 250 + 100 * 3);
  EXPECT_EQ(game.speed(), 0.1);
  const int next = game.currentPos() % 18;
  // Cell 5 is position 4; the light's next position decides the laps.
  game.handlePrizeResult(prizeReply({5}));
  const int expected = ((4 - next) % 18 + 18) % 18 + 36;
  EXPECT_EQ(game.leftSteps(), expected);
  // Run until the wheel stops.
  for (int i = 0; i < 400 && game.scrolling(); ++i) clock.advance(100);
  EXPECT_FALSE(game.scrolling());
  EXPECT_EQ(game.currentStatus(), FruitGame::kResult);
  // Position 4 is an apple: small, big, small, big, small, big, then cleared.
  clock.advance(300 * 6);
  EXPECT_EQ(rec.prizePictures,
            (QStringList{"hix_game_fruit_apple_small", "hix_game_fruit_apple_big",
                         "hix_game_fruit_apple_small", "hix_game_fruit_apple_big",
                         "hix_game_fruit_apple_small", "hix_game_fruit_apple_big", ""}));
  // The stop cell blinked and stays lit, alone.
  EXPECT_EQ(rec.visible.keys(), QList<int>{4});
  EXPECT_TRUE(rec.events.contains("history:2"));
  // No bet, no win: no picture after the round.
  EXPECT_FALSE(rec.events.contains("stage:hix_game_fruit_unlucky"));
  EXPECT_EQ(rec.requests303, 0);
  clock.advance(2000);
  EXPECT_EQ(rec.requests303, 1);
  EXPECT_EQ(game.currentStatus(), FruitGame::kWaiting);
  game.handleSyncStatusResult({{"result", 1}, {"msg", "OK"}, {"data", QVariantMap{{"waitingTime", 10}}}});
  EXPECT_EQ(game.countTime(), 10 + 15 - 1);
  EXPECT_EQ(rec.counts().last(), "10");
}

TEST_F(FruitGameTest, LuckyRunGoesBackwardsPausingAtTheFirstLuckyCell) {
  struct Case {
    QVariantList cells;  // server cells, 1-based
    QList<int> path;     // positions the backward light visits after the main stop
    int first, second;
  };
  const Case cases[] = {
      {{11, 4, 8}, {9, 8, 7, 6, 5, 4, 3}, 7, 3},      // stop 10, lucky 3 and 7
      {{6, 16, 3}, {4, 3, 2, 1, 0, 17, 16, 15}, 2, 15},  // stop 5, lucky 15 and 2: wraps
      {{1, 17, 14}, {17, 16, 15, 14, 13}, 16, 13},     // stop 0: wraps to 17 at once
  };
  for (const Case& c : cases) {
    testsupport::ManualClock localClock;
    Recorder r;
    FruitGame g(r.view());
    g.handleInitResult(initReply(2, 0));
    localClock.advance(0);
    g.handlePrizeResult(prizeReply(c.cells, true));
    const int stop = c.cells.at(0).toInt() - 1;
    EXPECT_EQ(g.stopPos0(), stop);
    EXPECT_EQ(g.stopPos1(), c.first);
    EXPECT_EQ(g.stopPos2(), c.second);
    QList<int> path;
    int lastLight = -1;
    bool paused = false;
    // Record where the backward light is after each tick: the one reverse-framed cell that is
    // neither the main stop nor the passed first lucky cell.
    for (int i = 0; i < 2000 && (g.scrolling() || g.currentStatus() == FruitGame::kDrawing); ++i) {
      localClock.advance(50);
      int light = -1;
      for (auto it = r.visible.begin(); it != r.visible.end(); ++it)
        if (it.value() == "hix_game_fruit_reverse" && it.key() != lastLight &&
            !(paused && it.key() == c.first))
          light = it.key();
      if (light >= 0 && light != stop) {
        path << light;
        lastLight = light;
        if (light == c.first) paused = true;
      }
    }
    EXPECT_EQ(path, c.path) << "stop " << stop;
    EXPECT_EQ(g.currentStatus(), FruitGame::kResult);
    localClock.advance(300 * 7);
    EXPECT_TRUE(r.events.contains("congrate"));
    EXPECT_TRUE(g.bWin());
    EXPECT_EQ(g.winCoins(), 5000);
  }
}

TEST_F(FruitGameTest, BadPrizeCellsRaiseTheNetworkAlertAndLeaveTheStopUnknown) {
  // 4294967301 is 5 in its low 32 bits: it must not pass for cell 5.
  const QVariantList bad[] = {{0},     {19},          {-3}, {5, 6}, {"7x"}, {1, 2, 3, 4},
                              {qint64(4294967301)}, QVariantList{QVariant(QVariantList{5})}};
  for (const QVariantList& cells : bad) {
    Recorder r;
    FruitGame g(r.view());
    g.handleInitResult(initReply(2, 0));
    g.handlePrizeResult(prizeReply(cells));
    EXPECT_EQ(r.netAlerts, 1) << Value::describe(cells).toStdString();
    EXPECT_EQ(g.stopPos0(), -1);
    EXPECT_EQ(g.leftSteps(), -1);
    EXPECT_TRUE(g.scrolling());
  }
  // A prize without "cell": the steps count down and the light runs on at 0.8 s.
  Recorder r;
  FruitGame g(r.view());
  g.handleInitResult(initReply(2, 0));
  g.handlePrizeResult({{"msg", "OK"}, {"data", QVariantMap{}}});
  EXPECT_EQ(r.netAlerts, 0);
  for (int i = 0; i < 200; ++i) clock.advance(800);
  EXPECT_TRUE(g.scrolling());
  EXPECT_EQ(g.speed(), 0.8);
}

TEST_F(FruitGameTest, LeavingInAnyStageStopsEveryTimerAndDelayedCall) {
  struct Case {
    const char* name;
    std::function<void(FruitGame&, testsupport::ManualClock&)> reach;
  };
  const Case cases[] = {
      {"waiting", [](FruitGame& g, auto&) { g.handleInitResult(initReply(4, 20)); }},
      {"betting", [](FruitGame& g, auto&) { g.handleInitResult(initReply(1, 5)); }},
      {"drawing", [](FruitGame& g, auto&) { g.handleInitResult(initReply(2, 3)); }},
      {"blinking",
       [](FruitGame& g, testsupport::ManualClock& c) {
         g.handleInitResult(initReply(2, 0));
         g.handlePrizeResult(prizeReply({1}));
         for (int i = 0; i < 400 && g.scrolling(); ++i) c.advance(100);
       }},
      {"lucky pause",
       [](FruitGame& g, testsupport::ManualClock& c) {
         g.handleInitResult(initReply(2, 0));
         g.handlePrizeResult(prizeReply({11, 4, 8}));
         c.advance(2000);
       }},
      {"before stage 4",
       [](FruitGame& g, testsupport::ManualClock& c) {
         g.handleInitResult(initReply(2, 0));
         g.handlePrizeResult(prizeReply({1}));
         for (int i = 0; i < 400 && g.currentStatus() != FruitGame::kResult; ++i) c.advance(100);
         c.advance(1900);
       }},
  };
  for (const Case& c : cases) {
    testsupport::ManualClock localClock;
    Recorder r;
    FruitGame g(r.view());
    c.reach(g, localClock);
    g.leave();
    g.leave();  // twice is harmless
    const QStringList before = r.events;
    EXPECT_EQ(localClock.pendingCount(), 0) << c.name;
    localClock.advance(120000);
    EXPECT_EQ(r.events, before) << c.name;
    // Replies arriving after leaving change nothing.
    g.handleInitResult(initReply(1, 5));
    g.handlePrizeResult(prizeReply({3}));
    EXPECT_EQ(r.events, before) << c.name;
  }
}

TEST_F(FruitGameTest, ReloadPicksTheRoundUpFromANewInit) {
  game.handleInitResult(initReply(2, 3));
  clock.advance(1000);
  game.reloadFruit();
  EXPECT_FALSE(game.scrolling());
  EXPECT_EQ(rec.requests300, 1);
  EXPECT_TRUE(rec.events.contains("bet:clear"));
  clock.advance(10000);
  EXPECT_EQ(rec.requests302, 0);  // the old round's prize request went with it
}

TEST(FruitPictures, PrizePictureByPosition) {
  const std::pair<int, const char*> table[] = {
      {0, "hix_game_fruit_strawberry"}, {3, "hix_game_fruit_banana"},
      {5, "hix_game_fruit_pineapple"},  {9, "hix_game_fruit_grape"},
      {12, "hix_game_fruit_orange"},    {1, ""}, {7, ""}, {10, ""}, {14, ""}, {16, ""},
      {2, "hix_game_fruit_apple"},      {17, "hix_game_fruit_apple"}, {18, "hix_game_fruit_strawberry"}};
  for (const auto& [pos, name] : table) EXPECT_EQ(FruitGame::prizePictureBase(pos), name) << pos;
}

}  // namespace
