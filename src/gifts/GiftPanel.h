#pragma once

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

#include "core/screens/KAVBaseView.h"
#include "core/widgets/CustomAlertView.h"
#include "gifts/GiftInfo.h"
#include "gifts/GiftPage.h"

#include "core/widgets/DialogView.h"
#include "gifts/GiftPackageView.h"
class MyTimerTool;

// Opens recharge for the panel (the room answers it).
class GiftShowPayControllerDelegate {
 public:
  virtual ~GiftShowPayControllerDelegate() = default;
  virtual void pushToPay() = 0;
};

// A row of the count and receiver lists: the count's text or the receiver's nickname, and the
// count's index or the receiver's user id.
struct GiftUserInfo {
  qint64 userId = 0;
  QString nickName;
  bool operator==(const GiftUserInfo&) const = default;
};

// The room's gift panel: five catalogue tabs and the viewer's store, the count and receiver
// lists, quick mode, the balance and sending (actions 1006, 1101, 1102, 2190 and 2179). It
// waits below the screen until the room slides it up. Main thread only.
class GiftPanel : public KAVBaseView, public GiftCellSelectDelegate {
  Q_OBJECT
 public:
  static constexpr int kTabHeight = 36;
  static constexpr int kMiddleBarHeight = 36;
  static constexpr int kBottomBarHeight = 44;
  static constexpr int kTimePromptHeight = 30;
  static const QStringList& countTexts();
  // The 35 wealth titles by level.
  static const QStringList& wealthTitles();

  explicit GiftPanel(QWidget* parent = nullptr);
  ~GiftPanel() override;

  // Completes a room's panel: lists, tabs, catalogue pages and the store request.
  void initInstance();
  void insertUser(const GiftUserInfo& user);
  void getGiftStore();
  void selectBtnStore() { setButtonSelectedAtIndex(5); }
  void clear();
  // Reads the stored catalogue into the tabs now.
  void getGiftData();
  // The same, with the catalogue parsed on a worker (a catalogue of thousands of gifts takes
  // tens of milliseconds): the tabs fill when it is done, unless a later read came first.
  void getGiftDataInBackground();
  void requestFreeGiftAmount();
  // "data" of the latest free-gift stock reply of 200; none before the first.
  const std::optional<QVariantMap>& freeGiftStock() const { return freeGiftStock_; }

  // Layout elements.
  QWidget* giftPageContainer;
  QWidget* giftBtnContainer;
  QPushButton *btnHot, *btnLucky, *btnInterest, *btnLove, *btnLuxury, *btnStore;
  QWidget* giftPanelMiddleBar;
  QWidget* giftPanelBottomBar;
  QLabel* lblMyGoldBeanTip;
  QLabel* lblMyGoldBean;
  QPushButton* btnQuickModeBox;
  QPushButton* btnQuickMode;
  QPushButton* btnCharge;
  QPushButton* btnGiftNum;
  QPushButton* btnGiftReceiver;
  QPushButton* btnSend;
  QWidget* timePromptView;
  QLabel* timeLabel;
  int giftViewHeightContrant = 0;
  int bottomContraint() const { return bottomContraint_; }

  bool isShow = false;
  bool isReqStore = true;
  CustomAlertView customAlertView;
  int alertViewLoginTag = 0;
  GiftShowPayControllerDelegate* giftShowPayControllerDelegate = nullptr;
  std::function<void()> giftLongPressBlock;

  // State the room and tests read.
  int currentIndex() const { return currentIndex_; }
  GiftPage* page(int index) const { return pages_.value(index); }
  std::shared_ptr<GiftList> tabList(int index) const { return lists_.value(index); }
  const GiftList& arrayGiftInPanel() const { return arrayGiftInPanel_; }
  const GiftList& arrayGiftOutPanel() const { return arrayGiftOutPanel_; }
  const QList<GiftUserInfo>& arrayGiftNum() const { return arrayGiftNum_; }
  const QList<GiftUserInfo>& arrayGiftUser() const { return arrayGiftUser_; }
  GiftUserInfo currentGiftNumInfo() const { return currentGiftNumInfo_; }
  std::optional<GiftUserInfo> currentGiftUserInfo() const { return currentGiftUserInfo_; }
  GiftInfoPtr selectGiftInfo() const { return selectGiftInfo_; }
  bool quickMode() const { return quickMode_; }
  GiftPackageView* giftPackageView() const { return giftPackageView_; }
  DialogView* dialogView() const { return dialogView_; }
  MyTimerTool* myTimerTool() const { return myTimerTool_; }
  // The count and receiver lists while they show (nullptr otherwise).
  KAVPopoverTableViewController* countList() const { return countList_; }
  KAVPopoverTableViewController* receiverList() const { return receiverList_; }

  // Actions.
  void btnClick(int tag);
  void setButtonSelectedAtIndex(int index);
  void onClcikQuickMode();
  void onClickGiftNum();
  void onClickGiftUser();
  void closePopover();

  void didGiftCellSelectWithGiftInfo(GiftCell* cell, const GiftInfoPtr& gift) override;
  void didGiftCellPreselectWithGiftInfo(GiftCell* cell, const GiftInfoPtr& gift) override;

  // Sending.
  void sendGift();
  bool preSend();
  bool prePackageSend();
  bool preGiftLimit();
  void sendGiftRequest();
  void openTreasureWithId(int treasureId);
  void showGiftPackage();
  void closePackageView();
  void getPackageContent(int packageId);
  bool isLimited() const;
  void singleTapSendGiftSelectGiftNumber(const GiftInfo& gift, int number);
  void longPressSendGiftSelectGiftNumberPressTime(const GiftInfo& gift, int number,
                                                  double pressTime);
  void showTimePromptView();
  // A button of an alert whose delegate is the panel (tags 4, 5 and the low-balance alert).
  void alertViewClickedButtonAtIndex(int tag, int buttonIndex);

  void requestOkAndTag(const QVariant& reply, int tag) override;
  void requestFailedTag(int tag) override;

  static constexpr int kLowBalanceAlertTag = 1006;

 signals:
  // A free-gift stock reply of 200 came ("data" as read into freeGiftStock).
  void freeGiftStockReplied(const QVariantMap& data);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildView();
  void layoutView();
  void readGiftData();
  static GiftList parseCatalogue(const QVariantList& entries);
  void applyGiftData(const GiftList& gifts);
  void resetPage();
  void resetGiftStoreData() { getGiftStore(); }
  void updateFreeGiftAmount();
  void setBalanceText(const QVariant& amount);
  void showAlert(const QString& message, int tag = -1);
  void showPanelAlert(const QString& title, const QString& message, const QStringList& buttons,
                      int tag);
  void storeSendReply(int count);
  void rebuildStore(const QVariantMap& data, bool withTreasures);
  void showPopover(KAVPopoverTableViewController* list, QPushButton* from, QSize size);

  QList<QPushButton*> arrayButtons_;
  QList<GiftPage*> pages_;
  QList<std::shared_ptr<GiftList>> lists_;  // the six tab lists; index 5 is the store
  GiftList arrayGiftInPanel_, arrayGiftOutPanel_;
  int currentIndex_ = 0;
  QList<GiftUserInfo> arrayGiftNum_, arrayGiftUser_;
  std::optional<GiftUserInfo> currentGiftUserInfo_;
  GiftUserInfo currentGiftNumInfo_;
  QPointer<GiftCell> preGiftCell_;
  GiftInfoPtr selectGiftInfo_;
  GiftInfoPtr storeSendItem_;  // the store item of the last store send
  int isConsumeStore_ = 0;
  int sendGiftNum_ = 0;
  double pressTime_ = 0;
  bool quickMode_ = false;
  int bottomContraint_ = -kTimePromptHeight;
  QWidget* popover_ = nullptr;
  QPointer<KAVPopoverTableViewController> countList_, receiverList_;
  QPointer<GiftPackageView> giftPackageView_;
  QPointer<DialogView> dialogView_;
  MyTimerTool* myTimerTool_ = nullptr;
  int catalogueReads_ = 0;  // the latest read wins
  std::optional<QVariantMap> freeGiftStock_;
};

Q_DECLARE_METATYPE(GiftInfoPtr)
