#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

#include "platform/Scheduler.h"

// The sounds of a round.
enum class FruitSound { CountDown, PrepareBet, WaitPrize, Prize, ScrollPrize, ReversePrize };

// One fruit-machine round after another, in step with the fruit server: the stage machine
// (betting, drawing, result, waiting), its one-second countdown, and the prize wheel's run to
// the drawn cell (with the lucky run backwards). It has no widgets: it tells `View` what to
// show and asks for the server operations through `View::request`; the screen feeds the
// replies back. Every timer and delayed call belongs to this object, so `leave()` stops them all.
// Main thread only.
class FruitGame : public QObject {
  Q_OBJECT
 public:
  static constexpr int kCells = 18;
  static constexpr double kStartSpeed = 0.8;

  // Stages.
  enum { kBetting = 1, kDrawing = 2, kResult = 3, kWaiting = 4 };

  struct View {
    // The stage picture ("" for none).
    std::function<void(const QString& picture)> setStagePicture;
    // The two-digit countdown (shows the timer) and hiding it (which clears the digits).
    std::function<void(int n)> setCountDown;
    std::function<void(bool hidden)> setTimerHidden;
    std::function<void()> showBetView;
    std::function<void()> hideBetView;
    std::function<void()> clearBetInfo;
    // The viewer's bets already placed in the round the init reply describes.
    std::function<void(const QVariantList& bets)> showHistoryBetInfo;
    // One wheel cell's overlay: its frame picture and whether it is lit.
    std::function<void(int pos, const QString& frame, bool visible)> setCell;
    // The prize picture ("" for none).
    std::function<void(const QString& picture)> setPrizePicture;
    std::function<void(FruitSound sound)> playSound;
    std::function<void(const QVariantList& history)> setPrizeHistory;
    std::function<void()> showCongrateView;
    std::function<void()> hiddenCongrateView;
    std::function<void(int vipLimit)> showVipNotReachAlert;
    // Leaves the room (the VIP gate's close).
    std::function<void()> leaveRoom;
    std::function<void()> netErrorAlert;
    std::function<void()> waitNewVersionAlert;
    // Asks the fruit server for an operation: 300 init, 302 prize, 303 sync.
    std::function<void(int operation)> request;
  };

  explicit FruitGame(View view, QObject* parent = nullptr);
  ~FruitGame() override;

  // The viewer's VIP level (read by the gate).
  void setViewerVip(int vip) { viewerVip_ = vip; }

  // Replies of the fruit server (already unwrapped; the screen drops them after leaving).
  void handleInitResult(const QVariantMap& reply);
  void handlePrizeResult(const QVariantMap& reply);
  void handleSyncStatusResult(const QVariantMap& reply);

  // The network alert's "重新连接": the round is picked up again from a new init reply.
  void reloadFruit();
  // Stops every timer and delayed call and resets the wheel; nothing fires afterwards.
  // Idempotent.
  void leave();
  bool hasLeft() const { return left_; }

  // ---- state the other parts of the room read ----
  int currentStatus() const { return currentStatus_; }
  int betTime() const { return betTime_; }
  int waitPrizeTime() const { return waitPrizeTime_; }
  int countTime() const { return countTime_; }
  bool scrolling() const { return scrolling_; }
  int currentPos() const { return currentPos_; }
  int leftSteps() const { return leftSteps_; }
  double speed() const { return speed_; }
  int stopPos0() const { return stopPos0_; }
  int stopPos1() const { return stopPos1_; }
  int stopPos2() const { return stopPos2_; }
  bool bWin() const { return bWin_; }
  qint64 winCoins() const { return winCoins_; }
  const QVariantList& winGiftItems() const { return winGitfItem_; }
  // The bets of this round (the bet view adds to it).
  QVariantList& currentBetFruits() { return currentBetFruits_; }

  // The prize picture of a wheel position, "" where the cell has none.
  static QString prizePictureBase(int pos);

 private:
  void startStage1(int seconds);
  void startStage2(bool fromInit);
  void startStage4(bool fromInit);
  void startStage4Timer(int seconds);
  void countDownFired();
  void doWinStep();
  void setFruitStatusView(int stage, bool sad);
  void setCountDownTimerView(int n);
  void setViewTimerHidden(bool hidden);
  void startCountdown();
  void stopCountdown();
  void cleanGameStatus();

  void setStopPos();
  void callLeftSteps();
  void scrollRunnable();
  void scrollRound();
  void drawFruitScroll(int pos, bool lucky);
  void scrollEnd();
  void cleanScrollStatus();
  void scheduleGiftAnimation(int pos);
  void showGiftAnimation(int pos);
  void scheduleScrollPicAnimation(int pos);
  void scrollPicGiftAnimation(int pos);
  void cleanScrollPic();
  void stopTimer(platform::TimerId& id);
  void play(FruitSound sound);
  void badReply(const char* why);

  View view_;
  bool left_ = false;
  int viewerVip_ = 0;

  int betTime_ = 0;
  int waitPrizeTime_ = 0;
  int currentStatus_ = 0;
  int remainingTime_ = 0;
  int countTime_ = 0;
  platform::TimerId countTimeTimer_ = 0;

  double speed_ = kStartSpeed;
  bool scrolling_ = false;
  int currentPos_ = -1;
  int fowardStep_ = 0;
  int stopPos0_ = -1;
  int stopPos1_ = -1;
  int stopPos2_ = -1;
  int leftSteps_ = -1;
  int currentLuckyPos_ = -1;
  int leftLuckySteps1_ = -1;
  int leftLuckySteps2_ = -1;
  int luckyFlag_ = 0;
  bool pauseFlag_ = false;
  bool pausePos1Flag_ = false;
  // The hold at the main stop before the lucky run, added to the next step's delay.
  bool holdNextStep_ = false;
  platform::TimerId scrollStep_ = 0;

  bool bWin_ = false;
  qint64 winCoins_ = 0;
  QVariantList winGitfItem_;
  QVariantList roundLotArray_;
  QVariantList currentBetFruits_;

  platform::TimerId gitfAnimationTimer_ = 0;
  int gitfAnimationcountTime_ = 0;
  platform::TimerId scrollPicAnimationTimer_ = 0;
  int scrollPicAnimationcountTime_ = 0;
};
