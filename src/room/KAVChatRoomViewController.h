#pragma once

#include <QLabel>
#include <QPointer>
#include <QVariantMap>
#include <functional>
#include <memory>

#include "core/screens/KAVHttpViewController.h"
#include "media/QvMovieView.h"
#include "platform/Scheduler.h"
#include "room/ChatService.h"
#include "room/KAVChatPanes.h"
#include "room/NewSeedData.h"
#include "room/RoomChatPanes.h"
#include "room/RoomLayout.h"
#include "room/SeedDispatcher.h"
#include "room/extras/RoomExtras.h"
#include "room/extras/RoomOverlays.h"
#include "room/gifting/GiftMessages.h"
#include "room/gifting/RoomGifting.h"

class QLineEdit;
class QPushButton;
class RoomChatInput;
class VideoFunctionView;

// A chat target of the room (everybody, the host, chosen users, "more").
struct RoomChatTarget {
  qint64 userId = -1;
  QString nickName;
};

// 直播间: enters a room (ACID 1004), keeps the message connection and the host's stream, shows
// the chat panes, the title bar, the tabs and the input bar, and leaves the room cleanly.
class KAVChatRoomViewController : public KAVHttpViewController,
                                  public ChatServiceRoomScreen,
                                  public SeedRoomHost,
                                  public QvMovieRoomScreen,
                                  public ChatPaneDelegate {
  Q_OBJECT
 public:
  explicit KAVChatRoomViewController(QWidget* parent = nullptr);
  ~KAVChatRoomViewController() override;

  // ---- entry and lifecycle ----
  void requestGotoChatroom(const QVariant& uid, const QString& roomId);
  void didFinishLoadingData(const std::optional<QByteArray>& data) override;
  void processRoomInit(const QVariantMap& reply);
  void startFmsConnection();
  void startVideoPlay() override;
  void stopBroad() override;
  void stopVideo();
  void registerTapRecoginizer(QWidget* view) override;
  void sessionTimeOut();
  void kickOut() override;
  void quitRoom();
  void didCloseRoom() override;
  // Leaves the room (its video, message connection, state and timers) without taking the
  // screen away; its close does both. Runs once, however the room is left.
  void leaveRoom();
  void releaseMemnory();
  void onLoginSuccess();
  void receivedRomoteNotification(const QVariantMap& payload);
  void applicationWillEnterBackground();
  void applicationWillEnterForeground();

  // ---- seeds ----
  void recvSeed(const QString& seed) override;
  void appendRoomPriNoticeSeed() override;
  void appendSelfEnterRoomSeed() override;
  void showNoLiveStream() override;
  // Sends a chat line to the current target (the signature on the 1st, 11th ... message).
  void sendChatMsg(const QString& text);

  // ---- SeedRoomHost (what the panes do not take) ----
  void appendPublicLine(const QString& html) override;
  void appendPrivateLine(const QString& html) override;
  void appendHornLine(const QString& html) override;
  void appendSelfEnterLine(const QString& html) override;
  void appendRoomPrivateNotice(const QString& html) override;
  void unreadCountChanged(int count) override;
  void showHorn(const QString& content) override;
  void showSystemLottery(const QString& text) override;
  void updateSeal(qint64 uid, int sealId) override;
  void showMountEntrance(const QString& name, const QString& bannerHtml,
                         const QString& carImagePath) override;
  // The beans the viewer won in a lottery rise over the room; the gift effects wait meanwhile.
  void playLotteryNum(const QString& prize);

  // ---- QvMovieRoomScreen ----
  QWidget* viewVideo() override { return viewVideo_; }
  QWidget* promptStringLabel() override { return promptStringLabel_; }
  void stopLoadingAnimation() override;

  // ---- ChatPaneDelegate ----
  void showPopView(const QString& name, qint64 uid) override;
  void onClickCharge() override;
  void toLogin() override;
  // The private pane's first-recharge link: the charge action.
  void doFirstCharge() override { onClickCharge(); }

  // ---- panels ----
  void didRoomClickTabButtonAction(int tag);
  void setBadgeViewState();
  void keyboardWillShow(int height);
  void didClickFaceButton();
  // The bar's send button in place of its gift button (editing), or the gift button back.
  void showSendButton(bool sending);
  void didTapPubViewOrPrivateToHidden();
  void addHornViewWithContent(const QString& content);
  void hideHornView();
  // A tap on the horn banner: its link as a web page (kind 0), a room (1) or the fruit game (2).
  void myHornViewDidClick();
  // Switches to the room the horn links to, unless it is this room.
  void resetChatRoom();
  // The host's profile, from the host name in the title bar.
  void didProfile();
  void showTitleBar();
  // The title bar's close button (shown with the title bar).
  QPushButton* closeButton() const { return btnClose_; }
  void hideTitleBar();
  // The gift-effect switch (VIP 7 and above; nullptr otherwise), made on first use.
  VideoFunctionView* videoFunctionView();
  // The status-bar strip under the title bar, and the one-time guide (while it exists).
  TitleBarBackWindow* titleBarBack() const { return titleBarBack_; }
  NewGuideView* myNewGuideView() const { return myNewGuideView_; }
  // The follow button's frame in the room while the title bar is down.
  QRect followButtonFrame() const;
  // The input bar's gift button, in the screen's coordinates (the guide's second step).
  QRect giftButtonFrame() const;
  void showVideoFunctionView();
  void hideVideoFunctionView();
  void tapVideoFunctionView();
  void didTapToHide();
  void updateUI();

  // ---- gifts ----
  void didClickGiftButton();
  void showGiftPanel();
  void hideGiftPanel();
  void openStoreHourse();
  void pushToPay();
  // The gift panel, and the gift seeds' lines, effects and banners.
  RoomGifting* gifting() const { return gifting_; }
  GiftMessages* giftMessages() const { return giftMessages_; }

  // ---- state, for the room's parts and tests ----
  int kavReqACID() const { return kavReqACID_; }
  int currentTabIndex() const { return currentTabIndex_; }
  int badgeNum() const { return badgeNum_; }
  bool unreadMarkShown() const;
  QList<RoomChatTarget> listUser() const { return listUser_; }
  void setListUser(const QList<RoomChatTarget>& list) { listUser_ = list; }
  void setLockAlertAction(bool on) { lockAlertAction_ = on; }
  int keyboardHeight() const { return keyboardHeight_; }
  QWidget* firstPayView() const { return firstPayView_; }
  // The chat input: bar, targets, horn composer and banner, fly screen.
  RoomChatInput* chatInput() const { return chatInput_; }
  RoomChatTarget currentUserInfo() const { return currentUserInfo_; }
  void setCurrentUserInfo(const RoomChatTarget& t) { currentUserInfo_ = t; }
  void setWhisper(bool on) { isQiaoQiaoHua_ = on; }
  bool isLoginning() const { return isLoginning_; }
  void setIsLoginning(bool on) { isLoginning_ = on; }
  int roseJob() const { return roseJob_; }
  void setRoseJob(int job) { roseJob_ = job; }
  QString chatRoomId() const { return chatRoomId_; }
  QvMovieView* videoPlayerView() const { return videoPlayerView_; }
  RoomChatPanes* panes() const { return panes_.get(); }
  SeedDispatcher* dispatcher() const { return dispatcher_; }
  QString titleText() const;
  bool titleBarShown() const { return titleBarShown_; }
  RoomLayout::InputMode inputMode() const { return inputMode_; }
  double inputBarY() const;
  bool inputBarVisible() const;
  bool hornShown() const;
  QString noVideoText() const;
  bool promptShown() const;
  int enterObserverRegistrations() const { return lifecycleRegistrations_; }
  QString lastLotteryText() const { return lastLottery_; }
  // The audience pane, card, seals, guards, follow, year ticket and room menu.
  RoomExtras* extras() const { return extras_; }

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void initVar();
  void setTitleBarView();
  void setTabViews();
  void setFacePanel();
  void observeCovered(bool observe);
  void layoutRoom();
  void clearPanes();
  void showPane(int tag);
  void failedEntry(const QString& message);
  // The login screen opened from the room has gone (after a success, a cancel or going back).
  void loginScreenGone();

  int kavReqACID_ = 1004;
  QVariant userId_;
  QString chatRoomId_;
  QList<RoomChatTarget> listUser_;
  RoomChatTarget currentUserInfo_;
  int badgeNum_ = 0;
  int currentTabIndex_ = 0;
  bool isLoginning_ = false;
  bool isQiaoQiaoHua_ = false;
  bool lockAlertAction_ = false;
  int roseJob_ = 0;
  int isLoadSecondePages_ = 0;
  int isShowShakeRedDot_ = 2;
  bool titleBarShown_ = false;
  bool coveredObservers_ = false;
  int lifecycleRegistrations_ = 0;
  RoomLayout::InputMode inputMode_ = RoomLayout::InputMode::Rest;
  int keyboardHeight_ = 0;
  QString mLinkIdText_;
  QString lastLottery_;

  std::unique_ptr<SeedFormat::ChatSeedWriter> writer_;
  std::unique_ptr<RoomChatPanes> panes_;
  SeedDispatcher* dispatcher_ = nullptr;

  // Views.
  QWidget* viewVideo_ = nullptr;
  QWidget* titleBar_ = nullptr;
  QPushButton* btnClose_ = nullptr;
  bool closed_ = false;
  bool left_ = false;
  QPushButton* btnNickName_ = nullptr;
  QLabel* ivLevel_ = nullptr;
  QWidget* tabBar_ = nullptr;
  QList<QPushButton*> tabButtons_;
  QLabel* privateChatIconView_ = nullptr;
  QWidget* viewTabbarContent_ = nullptr;
  QWidget* audiencePane_ = nullptr;
  QWidget* honorPane_ = nullptr;
  QWidget* facePanel_ = nullptr;
  QLineEdit* textField_ = nullptr;
  QPushButton* sendButton_ = nullptr;
  RoomChatInput* chatInput_ = nullptr;
  QLabel* promptStringLabel_ = nullptr;
  QLabel* noVideoTipsLab_ = nullptr;
  QLabel* loadingView_ = nullptr;
  QLabel* hornView_ = nullptr;
  // The container of the first-recharge banner (removed for good by the banner's close button).
  QPointer<QWidget> firstPayView_;
  void placeFirstPayBanner();
  QWidget* giftView_ = nullptr;  // holds the combo-send view
  QPointer<QLabel> lotteryView_;
  QPointer<VideoFunctionView> videoFunctionView_;
  TitleBarBackWindow* titleBarBack_ = nullptr;
  QPointer<NewGuideView> myNewGuideView_;
  bool guideMade_ = false;
  QPointer<QvMovieView> videoPlayerView_;
  QPointer<QWidget> tapView_;

  // Timers.
  platform::TimerId giftTimer_ = 0;
  platform::TimerId giftLongPressTimer_ = 0;
  platform::TimerId audienceTimer_ = 0;
  platform::TimerId titlebarTimer_ = 0;
  platform::TimerId hornHideTimer_ = 0;
  platform::TimerId kickCloseTimer_ = 0;
  QList<platform::TimerId> entryTimers_;
  RoomExtras* extras_ = nullptr;
  void setExtras();
  RoomGifting* gifting_ = nullptr;
  GiftMessages* giftMessages_ = nullptr;
  void setGiftPanel();
};
