/*
 * Runs fruit-machine rounds from the server's replies. The init reply picks the starting stage,
 * and a one-second countdown turns betting into drawing. Drawing asks for the prize after a delay
 * and turns the wheel one cell per scheduled step until it reaches the drawn cell, with an
 * optional backward lucky run. The result stage animates the prize, and then a waiting countdown
 * leads into the next betting stage. All output goes through View callbacks, each one checked for
 * being set, and server operations leave through View::request. left_ turns every reply handler
 * and reloadFruit into a no-op after leave.
 */
#include "fruit/FruitGame.h"

#include <QDebug>
#include <algorithm>

#include "platform/Value.h"
#include "platform/ValueNumber.h"

namespace {

// All timers and delayed calls are registered here, keyed by this object, so cancelAll(this)
// reaches every one of them.
platform::Scheduler& sched() { return platform::Scheduler::current(); }

// Wraps any position, negative ones included, into 0..17. C++ % keeps the sign of p, so -1 % 18 is
// -1 and the fix-up makes it 17; 19 gives 1.
int mod18(int p) {
  const int m = p % FruitGame::kCells;
  return m < 0 ? m + FruitGame::kCells : m;
}

// A countdown never runs longer than a day: a larger count from the server is a fault, and
// adding the betting window to it must not overflow.
constexpr qint64 kMaxSeconds = 24 * 3600;

// A 32-bit integer field (a number or a whole decimal text); false when it is missing,
// unreadable or wider than 32 bits.
bool readInt(const QVariant& v, int* out) {
  const std::optional<qint32> n = Value::int32(v);
  if (!n) return false;
  *out = *n;
  return true;
}

// Reads a map field by its Latin-1 key; a missing key is passed on as a default QVariant.
bool readInt(const QVariantMap& map, const char* key, int* out) {
  return readInt(map.value(QString::fromLatin1(key)), out);
}

// A count of seconds from the server, kept within 0 .. kMaxSeconds.
bool readSeconds(const QVariant& v, int* out) {
  const std::optional<qint64> n = Value::integer(v);
  if (!n) return false;
  *out = int(std::clamp<qint64>(*n, 0, kMaxSeconds));
  return true;
}

}  // namespace

FruitGame::FruitGame(View view, QObject* parent) : QObject(parent), view_(std::move(view)) {}

// Cancelling everything keyed to this object keeps pending callbacks from running on a destroyed
// instance.
FruitGame::~FruitGame() { sched().cancelAll(this); }

void FruitGame::play(FruitSound sound) {
  if (view_.playSound) view_.playSound(sound);
}

void FruitGame::badReply(const char* why) {
  qWarning().noquote() << "==> fruit reply refused:" << why;
  if (view_.netErrorAlert) view_.netErrorAlert();
}

// The position is wrapped first, so 18 gives the same picture as 0. Five cells have no prize
// picture, and every other unlisted cell falls to apple.
QString FruitGame::prizePictureBase(int pos) {
  switch (mod18(pos)) {
    case 0:
      return QStringLiteral("hix_game_fruit_strawberry");
    case 3:
      return QStringLiteral("hix_game_fruit_banana");
    case 5:
      return QStringLiteral("hix_game_fruit_pineapple");
    case 9:
      return QStringLiteral("hix_game_fruit_grape");
    case 12:
      return QStringLiteral("hix_game_fruit_orange");
    case 1:
    case 7:
    case 10:
    case 14:
    case 16:
      return QString();
    default:
      return QStringLiteral("hix_game_fruit_apple");
  }
}

// ---- replies ----

void FruitGame::handleInitResult(const QVariantMap& reply) {
  if (left_) return;
  // A missing or unreadable result reads as 0. The -11/-12 check comes before msg, so such a reply
  // shows only the new-version alert and is not reported as a bad reply.
  const int result = Value::int32(reply.value("result")).value_or(0);
  if (result == -11 || result == -12) {
    if (view_.waitNewVersionAlert) view_.waitNewVersionAlert();
    return;
  }
  // A refusal leaves the board empty: offer to reconnect rather than stall.
  if (reply.value("msg").toString() != QLatin1String("OK")) return badReply("init refused");
  const QVariant dataValue = reply.value("data");
  if (!Value::isDictionary(dataValue)) return badReply("init without data");
  const QVariantMap data = dataValue.toMap();
  const QVariantList config = data.value("config").toList();
  int vipLimit = 0, status = 0, remaining = 0, betTime = 0, waitPrizeTime = 0;
  // All five values must read or the whole reply is refused before any state changes. config needs
  // at least two entries, betting seconds first and prize-wait seconds second; any further entries
  // are ignored.
  if (!Value::isArray(data.value("config")) || config.size() < 2 ||
      !readSeconds(config.at(0), &betTime) || !readSeconds(config.at(1), &waitPrizeTime) ||
      !readInt(data, "vipLimit", &vipLimit) || !readInt(data, "currentStatus", &status) ||
      !readSeconds(data.value("remainingTime"), &remaining)) {
    return badReply("init fields missing");
  }
  // 1. The VIP gate: below the limit the viewer is shown the gate and leaves 2 s later.
  if (viewerVip_ < vipLimit) {
    if (view_.showVipNotReachAlert) view_.showVipNotReachAlert(vipLimit);
    // The leave is a delayed call, so leave() or reloadFruit within those 2 s cancels it. A gated
    // viewer's timing and status are never stored.
    sched().after(this, 2000, [this] {
      if (view_.leaveRoom) view_.leaveRoom();
    });
    return;
  }
  // 2. Bets already placed in this round.
  if (Value::isArray(data.value("bet")) && view_.showHistoryBetInfo)
    view_.showHistoryBetInfo(data.value("bet").toList());
  // 3. Timing and history.
  betTime_ = betTime;
  waitPrizeTime_ = waitPrizeTime;
  currentStatus_ = status;
  remainingTime_ = remaining;
  if (view_.setPrizeHistory) view_.setPrizeHistory(data.value("historyLotteryInfo").toList());
  // 4. Where the server's round stands.
  if (currentStatus_ == kDrawing) {
    // Set before startStage2, because scrollRunnable returns at once while scrolling_ is false.
    scrolling_ = true;
    startStage2(true);
  } else if (currentStatus_ == kBetting) {
    if (view_.showBetView) view_.showBetView();
    startStage1(remainingTime_);
  } else {
    startStage4(true);
  }
}

void FruitGame::handleSyncStatusResult(const QVariantMap& reply) {
  if (left_) return;
  const int result = Value::int32(reply.value("result")).value_or(0);
  if (result == -11 || result == -12) {
    if (view_.waitNewVersionAlert) view_.waitNewVersionAlert();
    return;
  }
  // Without the waiting time no countdown runs: offer to reconnect rather than stall.
  if (reply.value("msg").toString() != QLatin1String("OK")) return badReply("sync refused");
  int waiting = 0;
  if (!readSeconds(reply.value("data").toMap().value("waitingTime"), &waiting))
    return badReply("sync without waitingTime");
  // The waiting seconds plus betTime_ become the next count, which covers both waiting and
  // betting.
  startStage4Timer(waiting);
}

void FruitGame::handlePrizeResult(const QVariantMap& reply) {
  if (left_) return;
  // Without the prize the wheel would turn for ever: offer to reconnect.
  if (reply.value("msg").toString() != QLatin1String("OK")) return badReply("prize refused");
  const QVariantMap data = reply.value("data").toMap();
  // Cells arrive 1-based and are stored 0-based. A reply of [5] sets stopPos0_ to 4 as a plain
  // stop; [5, 2, 9] sets main stop 4 and lucky stops 1 and 8, which setStopPos then orders. With
  // no cell field at all, the stop positions keep their current values.
  const QVariant cellValue = data.value("prize").toMap().value("cell");
  QList<int> cells;
  if (!Value::isAbsent(cellValue)) {
    // A stop the wheel does not have is a bad reply, never an index.
    const QVariantList list = cellValue.toList();
    if (!Value::isArray(cellValue) || (list.size() != 1 && list.size() != 3))
      return badReply("prize cells not 1 or 3");
    for (const QVariant& c : list) {
      const std::optional<qint64> cell = Value::integer(c);
      if (!cell) return badReply("prize cell not a number");
      if (*cell < 1 || *cell > kCells) return badReply("prize cell outside 1..18");
      cells << int(*cell);
    }
  }
  roundLotArray_ = data.value("historyLotteryInfo").toList();
  if (!cells.isEmpty()) {
    stopPos0_ = cells.at(0) - 1;
    if (cells.size() == 1) {
      luckyFlag_ = 0;
    } else {
      luckyFlag_ = 1;
      stopPos1_ = cells.at(1) - 1;
      stopPos2_ = cells.at(2) - 1;
      setStopPos();
    }
  }
  // Steps are counted from the wheel's current position, so this must follow the stop assignment
  // above.
  callLeftSteps();
  const QVariant gifts = data.value("gifts");
  // A gifts object marks a win; the coins fall back to 0 when cost is unreadable.
  if (Value::isDictionary(gifts)) {
    bWin_ = true;
    winGitfItem_ = gifts.toMap().value("items").toList();
    winCoins_ = Value::integer(gifts.toMap().value("cost")).value_or(0);
  } else {
    bWin_ = false;
    winCoins_ = 0;
  }
}

// ---- stages ----

void FruitGame::setFruitStatusView(int stage, bool sad) {
  // sad matters only for the result stage, where it selects the unlucky picture. An unknown stage
  // leaves the picture as it is.
  if (!view_.setStagePicture) return;
  switch (stage) {
    case kBetting:
      view_.setStagePicture(QString());
      break;
    case kDrawing:
      view_.setStagePicture(QStringLiteral("hix_game_fruit_wait_prize"));
      break;
    case kResult:
      view_.setStagePicture(sad ? QStringLiteral("hix_game_fruit_unlucky") : QString());
      break;
    case kWaiting:
      view_.setStagePicture(QStringLiteral("hix_game_fruit_free"));
      break;
    default:
      break;
  }
}

void FruitGame::setCountDownTimerView(int n) {
  if (view_.setCountDown) view_.setCountDown(n);
}

void FruitGame::setViewTimerHidden(bool hidden) {
  if (view_.setTimerHidden) view_.setTimerHidden(hidden);
}

void FruitGame::stopTimer(platform::TimerId& id) {
  if (id) sched().cancel(id);
  // Zero marks the slot empty, so a second stop on the same slot cancels nothing.
  id = 0;
}

void FruitGame::stopCountdown() { stopTimer(countTimeTimer_); }

// One countdown at a time: each start replaces the running one and fires at once.
void FruitGame::startCountdown() {
  stopCountdown();
  countTimeTimer_ = sched().repeat(this, 1000, [this] { countDownFired(); });
  countDownFired();
}

void FruitGame::startStage1(int seconds) {
  setFruitStatusView(currentStatus_, false);
  countTime_ = seconds;
  startCountdown();
}

// Lowers countTime_ by one per tick. While betting, the digits show the count itself. While
// waiting, the count covers waiting plus betting, and the digits show only the waiting part.
// Example with betTime_ 15 and 10 s of waiting: a count of 25 shows 10, 16 shows 1, and 15
// switches to betting and shows 15. When a betting count reaches zero, the round turns into
// drawing.
void FruitGame::countDownFired() {
  if (countTime_ > 0) {
    if (currentStatus_ == kBetting) {
      play(FruitSound::CountDown);
      setCountDownTimerView(countTime_);
    } else {
      setFruitStatusView(currentStatus_, false);
      setViewTimerHidden(false);
      // Betting opens on the tick that reaches the last 15 s of the count.
      if (countTime_ < 16) {
        currentStatus_ = kBetting;
        if (view_.showBetView) view_.showBetView();
        setFruitStatusView(kBetting, false);
        play(FruitSound::PrepareBet);
        setCountDownTimerView(countTime_);
      } else {
        play(FruitSound::CountDown);
        setCountDownTimerView(countTime_ - 15);
      }
    }
    --countTime_;
    return;
  }
  if (currentStatus_ == kBetting) {
    currentStatus_ = kDrawing;
    if (view_.hideBetView) view_.hideBetView();
    play(FruitSound::WaitPrize);
    setFruitStatusView(kDrawing, false);
    setViewTimerHidden(true);
    scrolling_ = true;
    // Drawing has no countdown: the timer stops here, and startStage2 schedules the prize request
    // and starts the wheel.
    stopCountdown();
    startStage2(false);
  }
}

void FruitGame::startStage2(bool fromInit) {
  setFruitStatusView(currentStatus_, false);
  // From init, the server's remainingTime_ is the wait before the prize request; otherwise the
  // full waitPrizeTime_ is used. The wheel starts at once and keeps going forward while stopPos0_
  // is -1.
  const int seconds = fromInit ? remainingTime_ : waitPrizeTime_;
  // No id is kept for this call, so only cancelAll (from reloadFruit, leave or the destructor)
  // removes it.
  sched().after(this, qint64(qMax(0, seconds)) * 1000, [this] {
    if (view_.request) view_.request(302);
  });
  scrollRunnable();
}

// From init, the server's remainingTime_ starts the waiting count. After a normal round, a sync
// request asks for the waiting time instead, and its reply calls startStage4Timer.
void FruitGame::startStage4(bool fromInit) {
  currentStatus_ = kWaiting;
  if (fromInit) {
    startStage4Timer(remainingTime_);
  } else if (view_.request) {
    view_.request(303);
  }
}

void FruitGame::startStage4Timer(int seconds) {
  // The labels empty; the round's bets stay for the next betting stage's one-key repeat.
  if (view_.clearBetInfo) view_.clearBetInfo();
  if (view_.hiddenCongrateView) view_.hiddenCongrateView();
  // Both are within a day (read so), so the sum stays far from overflow.
  countTime_ = seconds + betTime_;
  startCountdown();
}

void FruitGame::doWinStep() {
  // Waiting is requested 2 s after the result, leaving time for the congratulations or unlucky
  // picture. The unlucky picture appears only when the viewer placed a bet this round.
  sched().after(this, 2000, [this] { startStage4(false); });
  if (view_.setPrizeHistory) view_.setPrizeHistory(roundLotArray_);
  if (bWin_) {
    play(FruitSound::Prize);
    if (view_.showCongrateView) view_.showCongrateView();
  } else if (!currentBetFruits_.isEmpty()) {
    setFruitStatusView(kResult, true);
  }
}

void FruitGame::cleanGameStatus() {
  stopCountdown();
  stopTimer(gitfAnimationTimer_);
  stopTimer(scrollPicAnimationTimer_);
  cleanScrollStatus();
  stopPos0_ = stopPos1_ = stopPos2_ = -1;
}

void FruitGame::reloadFruit() {
  if (left_) return;
  // Drop the delayed calls of the old round too: a late prize request or stage change must not
  // land in the round the new init reply starts.
  sched().cancelAll(this);
  // The bulk cancel bypasses stopTimer, so the ids are zeroed by hand. cleanGameStatus below then
  // finds nothing left to cancel.
  countTimeTimer_ = gitfAnimationTimer_ = scrollPicAnimationTimer_ = scrollStep_ = 0;
  cleanGameStatus();
  if (view_.clearBetInfo) view_.clearBetInfo();
  currentBetFruits_.clear();
  if (view_.request) view_.request(300);
}

// The same reset as reloadFruit, but without a new init request. left_ is set first so that later
// replies are ignored.
void FruitGame::leave() {
  if (left_) return;
  left_ = true;
  sched().cancelAll(this);
  countTimeTimer_ = gitfAnimationTimer_ = scrollPicAnimationTimer_ = scrollStep_ = 0;
  cleanGameStatus();
}

// ---- the wheel ----

void FruitGame::setStopPos() {
  // Orders the two lucky stops for the backward run from stopPos0_. With main stop 10, lucky stops
  // 3 and 7 are both below it, so stopPos1_ becomes 7, the one met first going back. Lucky stops 4
  // and 15 lie on either side, so stopPos1_ becomes 4, reached before the run wraps past 0 to 15.
  const bool bothBelow = stopPos1_ < stopPos0_ && stopPos2_ < stopPos0_;
  const bool bothAbove = stopPos1_ > stopPos0_ && stopPos2_ > stopPos0_;
  const int larger = qMax(stopPos1_, stopPos2_);
  const int smaller = qMin(stopPos1_, stopPos2_);
  // Going backwards from the main stop, stopPos1 is the lucky cell met first.
  if (bothBelow || bothAbove) {
    stopPos1_ = larger;
    stopPos2_ = smaller;
  } else {
    stopPos1_ = smaller;
    stopPos2_ = larger;
  }
}

// Counts the forward steps from the current cell to the main stop, in 0..17, and a plain stop adds
// two full turns. Example: wheel at 20 (cell 2) with stop 4 gives 2 steps in a lucky round and 38
// in a plain one. In a lucky round with main 10 and lucky stops 7 and 3, there are 3 backward
// steps to the first and 4 more to the second.
void FruitGame::callLeftSteps() {
  leftSteps_ = stopPos0_ - mod18(currentPos_);
  if (leftSteps_ < 0) leftSteps_ += kCells;
  if (luckyFlag_ == 1) {
    leftLuckySteps1_ = mod18(stopPos0_ - stopPos1_);
    leftLuckySteps2_ = mod18(stopPos1_ - stopPos2_);
    currentLuckyPos_ = stopPos0_;
  } else {
    leftSteps_ += 2 * kCells;
  }
}

// Each wheel step is one scheduled call, delayed by the speed scrollRound picked. Rescheduling
// stops when the run ends or while pausePos1Flag_ holds the wheel at the first lucky stop; the
// gift animation there restarts it.
void FruitGame::scrollRunnable() {
  if (!scrolling_ || pausePos1Flag_) return;
  scrollRound();
  qDebug().noquote() << QString("scrollRunnable speed>>>>>>%1").arg(speed_, 0, 'f', 6);
  if (!scrolling_ || pausePos1Flag_) return;
  // Seconds to milliseconds, rounded: 0.25 becomes 250.
  qint64 delayMs = qint64(speed_ * 1000 + 0.5);
  if (holdNextStep_) {
    // The hold at the main stop before the lucky run: one second, without stopping the screen.
    delayMs += 1000;
    holdNextStep_ = false;
  }
  scrollStep_ = sched().after(this, delayMs, [this] {
    scrollStep_ = 0;
    scrollRunnable();
  });
}

void FruitGame::scrollRound() {
  // Forward steps. While leftSteps_ is -1 (no stop counted yet), the wheel speeds up by steps
  // taken: 0.8 s for the first two, 0.5, 0.25, then 0.1 s from the seventh step. Once steps are
  // counted, it slows near the stop: 0.1 s with 7 or more left, 0.25 with 5–6, 0.5 with 3–4, and
  // 0.8 for the last two.
  if (stopPos0_ == -1 || leftSteps_ >= 1) {
    drawFruitScroll(currentPos_, false);
    if (leftSteps_ == -1) {
      if (fowardStep_ <= 1)
        speed_ = 0.8;
      else if (fowardStep_ <= 3)
        speed_ = 0.5;
      else if (fowardStep_ <= 5)
        speed_ = 0.25;
      else
        speed_ = 0.1;
    } else {
      if (leftSteps_ >= 7)
        speed_ = 0.1;
      else if (leftSteps_ >= 5)
        speed_ = 0.25;
      else if (leftSteps_ >= 3)
        speed_ = 0.5;
      else
        speed_ = 0.8;
    }
    ++currentPos_;
    ++fowardStep_;
    if (leftSteps_ > 0) --leftSteps_;
    play(FruitSound::ScrollPrize);
    return;
  }
  // Plain stop: the main cell is drawn, the round ends, and that cell blinks.
  if (luckyFlag_ == 0) {
    drawFruitScroll(currentPos_, false);
    play(FruitSound::ScrollPrize);
    const int stop = stopPos0_;
    scrollEnd();
    scheduleScrollPicAnimation(stop);
    return;
  }
  // The lucky run, backwards from the main stop.
  speed_ = 0.25;
  if (currentLuckyPos_ == stopPos0_ && !pauseFlag_) {
    drawFruitScroll(currentLuckyPos_, true);
    play(FruitSound::ScrollPrize);
    currentLuckyPos_ = mod18(currentLuckyPos_ - 1);
    --leftLuckySteps1_;
    pauseFlag_ = true;
    holdNextStep_ = true;
    return;
  }
  play(FruitSound::ReversePrize);
  drawFruitScroll(currentLuckyPos_, true);
  if (leftLuckySteps1_ >= 1) {
    --leftLuckySteps1_;
    currentLuckyPos_ = mod18(currentLuckyPos_ - 1);
  } else if (mod18(currentLuckyPos_) == stopPos1_ && !pausePos1Flag_) {
    drawFruitScroll(currentLuckyPos_, true);
    currentLuckyPos_ = mod18(currentLuckyPos_ - 1);
    --leftLuckySteps2_;
    setFruitStatusView(kResult, false);
    pausePos1Flag_ = true;
    scheduleGiftAnimation(stopPos1_);
  } else if (leftLuckySteps2_ < 1) {
    drawFruitScroll(currentLuckyPos_, true);
    scrollEnd();
  } else {
    --leftLuckySteps2_;
    currentLuckyPos_ = mod18(currentLuckyPos_ - 1);
  }
}

// Lights only the cell at pos. In the lucky run, the main stop stays lit in the forward frame, and
// the first lucky stop stays lit in the reverse frame once it has been passed.
void FruitGame::drawFruitScroll(int pos, bool lucky) {
  if (!view_.setCell) return;
  const int p = mod18(pos);
  const QString positive = QStringLiteral("hix_game_fruit_positive");
  const QString reverse = QStringLiteral("hix_game_fruit_reverse");
  const QString frame = lucky ? reverse : positive;
  for (int i = 0; i < kCells; ++i) view_.setCell(i, frame, i == p);
  if (!lucky) return;
  if (stopPos0_ >= 0) view_.setCell(stopPos0_, positive, true);
  if (leftLuckySteps1_ <= 0 && stopPos1_ >= 0) view_.setCell(stopPos1_, reverse, true);
}

void FruitGame::scrollEnd() {
  cleanScrollStatus();
  // Only a drawing round moves to the result. The final prize is the second lucky stop in a lucky
  // round and the main stop otherwise.
  if (currentStatus_ == kDrawing) {
    currentStatus_ = kResult;
    setFruitStatusView(kResult, false);
    scheduleGiftAnimation(luckyFlag_ == 1 ? stopPos2_ : stopPos0_);
  }
}

void FruitGame::cleanScrollStatus() {
  // leftSteps_ -1 returns scrollRound to its speed-up table for the next run.
  leftSteps_ = leftLuckySteps1_ = leftLuckySteps2_ = -1;
  speed_ = kStartSpeed;
  scrolling_ = false;
  fowardStep_ = 0;
  pauseFlag_ = pausePos1Flag_ = false;
  holdNextStep_ = false;
  stopTimer(scrollStep_);
}

// Six ticks 300 ms apart, the first at once, alternating small and big pictures starting with
// small. The tick after those clears the picture and either ends the round or releases the wheel
// held at the first lucky stop.
void FruitGame::scheduleGiftAnimation(int pos) {
  stopTimer(gitfAnimationTimer_);
  gitfAnimationcountTime_ = 6;
  gitfAnimationTimer_ = sched().repeat(this, 300, [this, pos] { showGiftAnimation(pos); });
  showGiftAnimation(pos);
}

void FruitGame::showGiftAnimation(int pos) {
  if (gitfAnimationcountTime_ > 0) {
    const QString base = prizePictureBase(pos);
    if (view_.setPrizePicture)
      view_.setPrizePicture(base.isEmpty()
                                ? QString()
                                : base + (gitfAnimationcountTime_ % 2 ? "_big" : "_small"));
    --gitfAnimationcountTime_;
    return;
  }
  stopTimer(gitfAnimationTimer_);
  if (view_.setPrizePicture) view_.setPrizePicture(QString());
  // A plain round, or the last lucky stop, ends the round. The stops are cleared only after
  // cleanScrollPic has read them.
  if (luckyFlag_ == 0 || pos == stopPos2_) {
    cleanScrollPic();
    stopPos0_ = stopPos1_ = stopPos2_ = -1;
    doWinStep();
  } else if (pos == stopPos1_) {
    pausePos1Flag_ = false;
    scrollRunnable();
  }
}

// Blinks the stopped cell on six ticks 250 ms apart, starting dark and lit on odd counts.
void FruitGame::scheduleScrollPicAnimation(int pos) {
  stopTimer(scrollPicAnimationTimer_);
  scrollPicAnimationcountTime_ = 6;
  scrollPicAnimationTimer_ =
      sched().repeat(this, 250, [this, pos] { scrollPicGiftAnimation(pos); });
  scrollPicGiftAnimation(pos);
}

void FruitGame::scrollPicGiftAnimation(int pos) {
  if (scrollPicAnimationcountTime_ > 0) {
    if (view_.setCell)
      view_.setCell(mod18(pos), QStringLiteral("hix_game_fruit_positive"),
                    scrollPicAnimationcountTime_ % 2 == 1);
    --scrollPicAnimationcountTime_;
    return;
  }
  stopTimer(scrollPicAnimationTimer_);
}

void FruitGame::cleanScrollPic() {
  if (!view_.setCell) return;
  // The lucky cells' overlays lose their picture.
  if (stopPos1_ >= 0) view_.setCell(stopPos1_, QString(), false);
  if (stopPos2_ >= 0) view_.setCell(stopPos2_, QString(), false);
}
