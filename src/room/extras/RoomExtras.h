#pragma once

#include <QLabel>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>

#include "core/widgets/CustomAlertView.h"
#include "core/widgets/DialogView.h"
#include "platform/Scheduler.h"
#include "room/extras/GuardViews.h"
#include "room/extras/KAVAudienceViewController.h"
#include "room/extras/KAVNamePopView.h"
#include "room/extras/KAVShakeMoreView.h"
#include "room/extras/SealPanel.h"
#include "room/extras/TabSelectDelegate.h"

// What the room screen does for its extras (chat input, tabs, navigation, panels). Unset entries
// do nothing.
struct RoomExtrasHost {
  std::function<void(const UserInfo&)> insertUser;  // the user becomes the chat target
  std::function<void(int tag)> selectTab;           // 0 public, 1 private, 2 audience, 3 honours
  std::function<void()> onPublicChatSelect;
  std::function<void(const UserInfo&)> onPrivateChatSelect;
  std::function<void(const UserInfo&)> didClickPrivateChatBtn;  // whisper
  std::function<void()> onClickCharge;
  std::function<void()> didToMallController;
  std::function<void()> didToFansRank;
  std::function<void(const QVariantMap& activity)> pushActivityController;
  std::function<void()> ibtnSendLaba;
  std::function<void()> didToFruitController;
  std::function<void()> pushToNewProfile;
  std::function<void(const UserInfo&)> didToProfile;
  std::function<void()> toLogin;
  std::function<bool()> giftPanelShown;
  std::function<void()> hideGiftPanel;
  std::function<bool()> titleBarShown;
  std::function<void()> hideTitleBar;
  std::function<int()> titleBarBottom;
  std::function<void()> hideVideoFunctionView;
  // The room's own bottom panels, which the tap catcher reaches down to and lies under while
  // they are open: the gift panel's view, and the chat input bar (never covered, and closed by
  // a tap above it while the emotions or a keyboard hold it up).
  std::function<QWidget*()> giftPanelView;
  std::function<QWidget*()> inputBar;
  std::function<bool()> inputRaised;
  std::function<void()> lowerInput;
  // The next card is laid out without its gift button (the fruit room after a tap in the
  // public pane or the audience list).
  std::function<bool()> cardWithoutGift;
  // False: the card's gift button only closes the card (a room that sends no gifts from it).
  bool giftsFromCard = true;
  // True: the mount purchase carries the session in a header, never in its address.
  bool sessionInHeader = false;
};

// What the gifts subsystem (above the room) installs for the room: the gift panel for a user,
// the store reload after a stamp, and the mount detail view of the card's mount (its buttons:
// 1 close, 2 buy). The badge detail view comes through the program's table of links.
struct RoomExtrasHooks {
  static std::function<void(QWidget* room, const UserInfo& receiver)>& showGiftPanel();
  static std::function<void(QWidget* room)>& updateGiftStore();
  static std::function<QWidget*(const QVariantMap& mount, int carId,
                                std::function<void(int type)> onButton)>&
  mountDetailView();
};

// The room screen's extras: the audience pane, the user card and its actions (gag, kick, seal,
// mount), follow, the guard bar with its purchase, the year-ticket countdown and the room menu.
class RoomExtras : public QObject,
                   public TabSelectDelegate,
                   public KAVNamePopViewDelegate,
                   public SealPanelDelegate,
                   public GiftStoreUpdateDelegate,
                   public CustomAlertViewDelegate {
  Q_OBJECT
 public:
  RoomExtras(QWidget* room, RoomExtrasHost host);
  ~RoomExtras() override;

  QWidget* room() const { return room_; }
  RoomExtrasHost& host() { return host_; }
  // Stops every timer and closes what is open (the room closes).
  void releaseMemnory();

  // ---- audience ----
  KAVAudienceViewController* audience();
  void setIsHidenGag(int v) { isHidenGag_ = v; }
  int isHidenGag() const { return isHidenGag_; }
  void setIsLoadSecondePages(int v) { isLoadSecondePages_ = v; }

  // ---- card ----
  void showPopView(const QString& nickName, qint64 uid);
  void requestChatPersonalCardInfo(qint64 uid);
  void tabSelectedForUser(const std::optional<UserInfo>& user, int index) override;
  void closeNamePOPView() override;
  void postBadgeIdToBadgeView(int badgeId) override;
  void closeDialogView();
  std::optional<QVariantMap> getMountInfo() const;
  void popZuoQiBadgeView();
  void closeZuoQiBadgeViewV(int type);
  void requestBuyZuoQi();
  void requestGag(const std::optional<UserInfo>& target);
  void requestKick(const std::optional<UserInfo>& target);
  std::optional<KAVPersonCardInfo> personCardInfo() const { return personCardInfo_; }
  KAVNamePopView* personCardView() const { return personCardView_; }
  DialogView* dialogView() const { return dialogView_; }
  bool dialogShown() const { return dialogView_ && dialogView_->dialogView(); }

  // ---- seals ----
  void showSealPopView(const std::optional<KAVPersonCardInfo>& target);
  SealPanel* sealPanel() const { return sealPanel_; }
  void closeNewSealPOPView() override;
  void closeNewSealPOPViewAndJump() override;
  void updateGiftStore() override;
  void alertViewClickedButtonAtIndex(int tag, int buttonIndex) override;

  // ---- follow ----
  QPushButton* focusBtn();
  void focusAction();
  void setFocusBtn();
  QString focusImageName() const { return focusImage_; }

  // ---- guards ----
  GuardBarView* guardBar();
  void updateGuardbarViewWithNickname(const QString& nickName);
  void reqGuardList();
  void showBuyGuard();
  void cancelBuyGuard();
  void buyGuard(int tag);
  void showGuardBar();
  void hideGuardBar();
  void guardBarSlide();
  QList<GuardInfo> arrayGuard() const { return arrayGuard_; }
  GuardPopView* guardPopView() const { return guardPopView_; }

  // ---- tap catcher ----
  // Lays the tap catcher when a panel or bar is asked to show (once; later ones only move it).
  void layTapCatcher();
  void removePlaceView();
  // Lays the catcher again over the room as it now is: down when nothing it closes is open any
  // more (every way a panel goes down ends here, since a catcher left up would swallow the next
  // tap in the room), else from the top to the highest open panel's top edge, so that a tap
  // anywhere above the panels closes them. The room calls it after each layout (a new size,
  // the input bar moving).
  void placeTapCatcher();
  // The menu and the guard bar as wide as the room and on its bottom edge (or just below it,
  // closed) once the room has a new size. The room calls it after each layout.
  void fitBottomPanels();
  // Where the catcher goes now (a null rectangle when nothing it closes is open).
  QRect tapCatcherRect() const;
  QWidget* placeholdView() const { return placeholdView_; }

  // ---- year ticket ----
  void requestYearTicket();
  void requestYearFestival();
  void receiveYearTicket();
  int seconds() const { return seconds_; }
  bool yearTimerRunning() const;

  // ---- room entry: guard list, the bar's title and the year ticket, in that order ----
  void didEnterRoom(const QString& hostNickName);

  // ---- room menu ----
  QPushButton* shakeButton();
  void addShakeMoreFloatView();
  void removeShakeMoreFloatView();
  void justEnterRequest();
  void shakeFloatSlide();
  void requestShakeActivity();
  void requestMoreActivity();
  void showShakeFloatView();
  void hideShakeFloatView();
  void saveServerVersion();
  void showRedDot();
  void setIsShowShakeRedDot(int v) { isShowShakeRedDot_ = v; }
  bool redDotShown() const { return shakeHotImageView_ && !shakeHotImageView_->isHidden(); }
  KAVShakeMoreView* shakeMoreView() const { return shakeMoreView_; }
  int currentAct() const { return currentAct_; }
  QList<QVariantMap> twoActivityParametersArr() const { return twoActivityParametersArr_; }

  // ---- mount panel ----
  QWidget* carView();
  void showCarView();
  void hideCarView();
  int carBottom() const { return carBottom_; }

  // The login alert for a guest (then true); false for a logged-in viewer.
  bool loginAlert();

 private:
  void openDialog(QWidget* content, bool family);
  void applyShakeReply(const QVariant& reply, const QString& mallVersionAsked, bool fromShake);
  void layCarView();

  QPointer<QWidget> room_;
  RoomExtrasHost host_;
  CustomAlertView customAlertView_;

  QPointer<KAVAudienceViewController> audience_;
  int isHidenGag_ = 0;
  int isLoadSecondePages_ = 0;

  std::optional<KAVPersonCardInfo> personCardInfo_;
  QPointer<KAVNamePopView> personCardView_;
  QPointer<DialogView> dialogView_;
  quint64 cardRequest_ = 0;
  QPointer<SealPanel> sealPanel_;

  QPointer<QPushButton> focusBtn_;
  QString focusImage_;

  QPointer<GuardBarView> guardBar_;
  QList<GuardInfo> arrayGuard_;
  QVariant guardUid_;
  QPointer<GuardPopView> guardPopView_;
  platform::TimerId guardHideTimer_ = 0;
  QPointer<QWidget> placeholdView_;
  // The bottom panels now open, bottom to top in the room's stacking.
  QList<QWidget*> openBottomPanels() const;

  int seconds_ = 0;
  platform::TimerId yearFesTimer_ = 0;

  QPointer<QPushButton> shakeButton_;
  QPointer<QLabel> shakeHotImageView_;
  QPointer<KAVShakeMoreView> shakeMoreView_;
  QSize panelsFittedTo_;  // the room's size the menu and the guard bar were last fitted to
  QString serverMallVersion_;
  QVariantList addActivity_;
  int currentAct_ = 0;
  QVariantList twoActivityArr_;
  int twoCurrentAct_ = 0;
  QList<QVariantMap> twoActivityParametersArr_;
  int isShowShakeRedDot_ = 2;

  QPointer<QWidget> carView_;
  int carBottom_ = 0;
};
