#pragma once

#include <QList>
#include <QPointer>
#include <QVariant>

#include "fruit/FruitGame.h"
#include "fruit/KAVFruitBaseViewController.h"
#include "room/ChatService.h"

class DialogView;
class QLabel;
class QPushButton;
namespace platform {
class ImageView;
}

// 水果总动员: the fruit room. It enters the one fixed fruit room of the message service (action
// 1004, which also hands out the fruit server's per-user key), is the message service's second
// receiver while open, and runs the fruit-machine rounds of FruitGame against the fruit
// server. Opened presented from the left menu or pushed from the live room (fromChatRoom 1).
class KAVFruitViewController : public KAVFruitBaseViewController, public MsgRecvDelegate {
  Q_OBJECT
 public:
  static constexpr const char* kRoomId = "9002-5-c5d0f9a2b8e14d6c3f70a9b2e5d8c1f4";
  static constexpr qint64 kHostId = 9002;

  explicit KAVFruitViewController(QWidget* parent = nullptr);
  ~KAVFruitViewController() override;

  int fromChatRoom() const { return fromChatRoom_; }
  void setFromChatRoom(int from) { fromChatRoom_ = from; }

  // The quit button's action (also the message service's "logged in elsewhere").
  void didCloseRoom() override;
  void didMore();
  bool isViewFinishing() const { return isViewFinishing_; }

  FruitGame* game() const { return game_; }
  bool isMute() const { return isMute_; }
  bool isAutoChange() const { return isAutoChange_; }

  // ---- widgets a test or the look tool finds ----
  QPushButton* quitButton() const { return btnQuit_; }
  QPushButton* moreButton() const { return btnMore_; }
  QWidget* optionsMenu() const { return tableViewMore_; }
  QLabel* balanceLabel() const { return lblAccount_; }
  platform::ImageView* cell(int pos) const { return imgFruitArray_.value(pos); }
  platform::ImageView* stagePicture() const { return imgFruitStatus_; }
  platform::ImageView* prizePicture() const { return imgFruitPrize_; }
  QWidget* timerView() const { return viewTimer_; }
  QWidget* betView() const { return viewBet_; }
  // The digits the countdown shows ("" when none), for tests and logs.
  QString countDownText() const { return countDownText_; }
  QString stagePictureName() const { return stagePictureName_; }
  QString prizePictureName() const { return prizePictureName_; }

  // MsgRecvDelegate: the room's seeds reach the fruit room while it is open.
  void recvSeed(const QString& seed) override;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void didFinishLoadingData(const std::optional<QByteArray>& data) override;
  void fruitRequestOkAndTag(const QVariant& object, int tag) override;
  void requestFailedTag(int tag) override;
  void fruitTransportFailed(int tag) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildViews();
  void layoutViews();
  FruitGame::View gameView();
  void requestGotoChatroom(qint64 uid, const QString& roomId);
  void processRoomInit(const QVariantMap& reply);
  void startFmsConnection();
  void initTableView();
  void initFruitRequest();
  void getPrize();
  void syncStatus();
  void getRemainAmount();
  void updateBalance(const QVariant& amount);
  QString baseQuery() const;
  void netErrorAlert();
  void waitNewVersionAlert();
  void showVipNotReachAlert(int vipLimit);
  void closeVipNotReachAlert();
  void quitRoom();
  void releaseMemnory();
  void sessionTimeOut();
  void kickOut();
  void receivedThirdRomoteNotification(const QVariant& payload);
  void toLogin();
  void setCountDownTimerView(int n);
  void setViewTimerHidden(bool hidden);
  void showBetInfo(const QVariantList& bets);
  void clearBetInfo();
  void setPrizeHistory(const QVariantList& history);

  FruitGame* game_ = nullptr;
  int kavReqACID_ = 1004;
  bool isViewFinishing_ = false;
  int fromChatRoom_ = 0;
  bool isMute_ = false;
  bool isAutoChange_ = false;
  bool isNetErrorAlertViewShow_ = false;
  QPointer<DialogView> vipNotReachAlertView_;
  bool entered_ = false;

  QWidget* topBar_ = nullptr;
  QPushButton* btnQuit_ = nullptr;
  QPushButton* btnMore_ = nullptr;
  QLabel* lblTitle_ = nullptr;
  QLabel* lblAccount_ = nullptr;
  QWidget* viewFruit_ = nullptr;
  QList<platform::ImageView*> imgCellBase_;
  QList<platform::ImageView*> imgFruitArray_;
  platform::ImageView* imgFruitStatus_ = nullptr;
  QWidget* viewTimer_ = nullptr;
  platform::ImageView* imgCountDown1_ = nullptr;
  platform::ImageView* imgCountDown2_ = nullptr;
  platform::ImageView* imgFruitPrize_ = nullptr;
  QList<platform::ImageView*> imgHistoryArray_;
  QList<platform::ImageView*> imgHistoryLuckyArray_;
  QWidget* viewBet_ = nullptr;
  QList<QLabel*> betLabels_;
  QWidget* tableViewMore_ = nullptr;
  QList<QPushButton*> moreRows_;
  QString countDownText_;
  QString stagePictureName_;
  QString prizePictureName_;
};
