#pragma once

#include <QList>
#include <QPointer>
#include <QVariant>

#include "fruit/FruitGame.h"
#include "fruit/FruitPanel.h"
#include "fruit/KAVFruitBaseViewController.h"
#include "room/ChatService.h"
#include "room/KAVChatRoomViewController.h"
#include "room/SeedDispatcher.h"
#include "platform/idle/ScreenAwake.h"
#include "room/input/RoomChatInput.h"

class DialogView;
class KAVPublicChatViewController;
class KAVPrivateChatViewController;
class KAVChatPaneBase;
class KAVAudienceViewController;
class RoomExtras;
class FruitPaneLinks;

class QLabel;
class QPushButton;
namespace platform {
class ImageView;
}

// 水果总动员: the fruit room. It enters the one fixed fruit room of the message service (action
// 1004, which also hands out the fruit server's per-user key), is the message service's second
// receiver while open, and runs the fruit-machine rounds of FruitGame against the fruit
// server. Opened presented from the left menu or pushed from the live room (fromChatRoom 1).
// Below the game it has the live room's social side, on the live room's own classes: the seed
// dispatcher (fruit table), the chat panes, the chat input, the audience list and the user card.
class KAVFruitViewController : public KAVFruitBaseViewController,
                               public MsgRecvDelegate,
                               public SeedRoomHost,
                               public RoomInputHost {
  Q_OBJECT
 public:
  static constexpr const char* kRoomId = "9002-5-c5d0f9a2b8e14d6c3f70a9b2e5d8c1f4";
  static constexpr qint64 kHostId = 9002;

  explicit KAVFruitViewController(QWidget* parent = nullptr);
  ~KAVFruitViewController() override;
  // The room's chat panes under the names "Fruit"/"PublicChat" and "PrivateChat".
  static void registerScreens();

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
  QPushButton* fruitButton(int fruitId) const { return betFruitButtons_.value(fruitId - 1); }
  // index 0..3: 1000, 5000, 10000, 100000 beans.
  QPushButton* stakeButton(int index) const { return betCoinButtons_.value(index); }
  QPushButton* oneKeyButton() const { return btnBetOneKey_; }
  QLabel* betLabel(int fruitId) const { return betLabels_.value(fruitId - 1); }
  QLabel* betStatusLabel() const { return lblBetStatus_; }
  int selectFruitId() const { return selectFruitId_; }
  const QVariantList& lastBetFruits() const { return lastBetFruits_; }
  FruitPanel* fruitPanel() const { return fruitPanel_; }
  void showExChangePanel();
  void hideExchangePanel();
  QWidget* congrateView() const { return viewCongrate_; }
  QWidget* giftRow() const { return viewGift_; }
  QWidget* awardRow() const { return viewAward_; }
  platform::ImageView* historyPicture(int slot) const { return imgHistoryArray_.value(slot); }
  platform::ImageView* historyLuck(int slot) const { return imgHistoryLuckyArray_.value(slot); }
  platform::ImageView* historyOpen(int i) const { return i == 0 ? imgFruitHistoryOpen0_ : imgFruitHistoryOpen1_; }
  // The picture name each history slot shows ("" for none), for tests and logs.
  QString historyPictureName(int slot) const { return historyNames_.value(slot); }

  // The name of a fruit the viewer can bet on, "" for any other id.
  static QString getfruitName(int fruitId);
  // The text a stake shows on a bet label, "" for a coin that is no stake.
  static QString stakeText(qint64 coin);
  // The digits the countdown shows ("" when none), for tests and logs.
  QString countDownText() const { return countDownText_; }
  QString stagePictureName() const { return stagePictureName_; }
  QString prizePictureName() const { return prizePictureName_; }

  // MsgRecvDelegate: the room's seeds reach the fruit room while it is open.
  void recvSeed(const QString& seed) override;
  void recvUserSeed(const QString& seed) override;
  void appendRoomPriNoticeSeed() override;

  // ---- chat, tabs, audience, card ----
  SeedDispatcher* dispatcher() const { return dispatcher_; }
  KAVPublicChatViewController* publicPane() const { return vcPublicChat_; }
  KAVPrivateChatViewController* privatePane() const { return vcPrivateChat_; }
  KAVAudienceViewController* audiencePane() const { return vcAudience_; }
  RoomExtras* extras() const { return extras_; }
  RoomChatInput* chatInput() const { return chatInput_; }
  QPushButton* tabButton(int index) const { return arrayTabButtons_.value(index); }
  QWidget* tabContent() const { return viewTabbarContent_; }
  QLabel* unreadMarker() const { return badgeView_; }
  int currentTabIndex() const override { return currentTabIndex_; }
  int badgeNum() const { return dispatcher_ ? dispatcher_->badgeNum() : 0; }
  int isLoadSendGift() const { return isLoadSendGift_; }
  bool isQiaoQiaoHua() const { return isQiaoQiaoHua_; }
  // Switches the tab area (0 public, 1 private, 2 audience).
  void didRoomClickTabButtonAction(int tag);
  // The card's second action: private chat to its user.
  void cardPrivateChat(const RoomChatTarget& user);
  void keepPanelsOnTop();
  void showPopView(const QString& nickName, qint64 uid);
  void didTapWebViewToHide();
  void hideFacePanel();
  void didClickFaceButton();
  void hideAll();
  bool barOpen() const { return barMode_ != BarMode::Collapsed; }

  // SeedRoomHost
  void appendPublicLine(const QString& html) override;
  void appendPrivateLine(const QString& html) override;
  void appendHornLine(const QString& html) override;
  void appendSelfEnterLine(const QString& html) override;
  void appendRoomPrivateNotice(const QString& html) override;
  void unreadCountChanged(int count) override;
  void kickOut() override;
  void updateSeal(qint64 uid, int sealId) override;
  bool autoExchangeOn() const override { return isAutoChange_; }
  void autoExchangeGift(int giftId, int count) override;
  void autoUpdateGift(int giftId, int count) override;

  // RoomInputHost
  QWidget* roomView() override { return this; }
  QWidget* hornPane() override { return nullptr; }
  QList<RoomChatTarget> listUser() const override { return listUser_; }
  void setListUser(const QList<RoomChatTarget>& list) override { listUser_ = list; }
  RoomChatTarget currentUserInfo() const override { return currentUserInfo_; }
  void setCurrentUserInfo(const RoomChatTarget& target) override { currentUserInfo_ = target; }
  void setWhisper(bool on) override { isQiaoQiaoHua_ = on; }
  void openTab(int tag) override { didRoomClickTabButtonAction(tag); }
  bool inputRaised() const override;
  void lowerInput() override { didTapWebViewToHide(); }
  void setLockAlertAction(bool on) override { Q_UNUSED(on); }
  int keyboardHeight() const override { return 0; }
  void sendChatMsg(const QString& text) override;
  void toLogin() override;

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
  void receivedThirdRomoteNotification(const QVariant& payload);
  void setCountDownTimerView(int n);
  void setViewTimerHidden(bool hidden);
  void showBetView();
  void hideBetView();
  void hideBetOneKeyView();
  void changeBetIndication(int fruitId);
  void didBetFruit(int fruitId);
  void didBetCoin(int index);
  void didBetOneKey();
  void userBetFruitId(int fruitId, qint64 coin);
  void handleUserBetResult(const QVariantMap& reply, int fruitId);
  void showBetInfo(const QVariant& bet);
  void showHistoryBetInfo(const QVariantList& bets);
  void clearBetInfo();
  void addBetStatus(int result, int fruitId);
  void showBetStatus(int result, int fruitId);
  void shouldUpdateBetStatus();
  void clearBetStatus();
  void handleRemainAmount(const QVariantMap& reply);
  void insufficientBalanceAlert();
  void onClickCharge();
  void showCongrateView();
  void hiddenCongrateView();
  void setPrizeHistory(const QVariantList& history);
  void setPrizeHistoryImage(int slot, int fruitId);
  void initPrizeHistoryAnimation();
  void playSound(FruitSound sound);
  void setGiftPanel();
  void setTabViews();
  void setFacePanel();
  void setRoomExtras();
  QWidget* makeMerchantHeader();
  void layoutTabArea();
  // While the bar is raised over the game, the chat (tab strip, panes, bar with its page) stays
  // over the game's views, which raise themselves as a round goes on.
  void keepRaisedChatOverGame();
  void setBadgeViewState();
  void setTabButtonSelectedAtIndex(int index);
  void replaceController(QWidget* to);
  void handleAudienceTimer();
  void stopSocial();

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
  QList<QPushButton*> betFruitButtons_;
  QList<platform::ImageView*> betArrows_;
  QList<QPushButton*> betCoinButtons_;
  QPushButton* btnBetOneKey_ = nullptr;
  QLabel* lblBetStatus_ = nullptr;
  int selectFruitId_ = 1;
  QVariantList lastBetFruits_;
  // {"betResult", "fruitId"} entries announced one after another.
  QVariantList betStatusArray_;
  bool isInsufficientBalanceAlertShow_ = false;
  QPointer<FruitPanel> fruitPanel_;
  QWidget* viewCongrate_ = nullptr;
  QWidget* viewGift_ = nullptr;
  QWidget* viewAward_ = nullptr;
  QPointer<QWidget> viewGifts_;
  QPointer<QWidget> viewLottory_;
  platform::ImageView* imgFruitHistoryOpen0_ = nullptr;
  platform::ImageView* imgFruitHistoryOpen1_ = nullptr;
  QStringList historyNames_{"", "", "", ""};
  platform::TimerId historyAnimation_ = 0;
  int historyAnimationFrame_ = 0;
  QWidget* tableViewMore_ = nullptr;
  QList<QPushButton*> moreRows_;
  // ---- chat, tabs, audience, card ----
  enum class BarMode { Collapsed, Typing, Emotions };
  SeedDispatcher* dispatcher_ = nullptr;
  QPointer<KAVPublicChatViewController> vcPublicChat_;
  QPointer<KAVPrivateChatViewController> vcPrivateChat_;
  QPointer<KAVAudienceViewController> vcAudience_;
  QPointer<QWidget> vcCurrent_;
  FruitPaneLinks* publicLinks_ = nullptr;
  FruitPaneLinks* privateLinks_ = nullptr;
  QWidget* tabBar_ = nullptr;
  QWidget* viewTabbarContent_ = nullptr;
  QList<QPushButton*> arrayTabButtons_;
  QLabel* badgeView_ = nullptr;
  int currentTabIndex_ = 0;
  platform::TimerId audienceTimer_ = 0;
  RoomExtras* extras_ = nullptr;
  RoomChatInput* chatInput_ = nullptr;
  std::unique_ptr<platform::ScreenAwake> screenAwake_;
  BarMode barMode_ = BarMode::Collapsed;
  QList<RoomChatTarget> listUser_;
  RoomChatTarget currentUserInfo_;
  bool isQiaoQiaoHua_ = false;
  std::unique_ptr<SeedFormat::ChatSeedWriter> writer_;
  int isLoadSendGift_ = 0;
  QString countDownText_;
  QString stagePictureName_;
  QString prizePictureName_;
};
