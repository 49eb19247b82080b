#pragma once

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QVariant>
#include <QVariantMap>
#include <optional>

#include "account/LoginDelegates.h"
#include "core/screens/KAVHttpViewController.h"
#include "core/widgets/CustomAlertView.h"
#include "core/widgets/DialogView.h"
#include "family/FamilyModels.h"
#include "family/FamilyViews.h"
#include "family/FamilyLists.h"
#include "platform/ImageView.h"
#include "platform/Scheduler.h"
#include "profile/KAVFamilyIsJoinInfo.h"

class QScrollArea;

// The donation ticker: a clipped column of lines moved up by its vertical offset.
class FamilyTickerView : public QWidget {
  Q_OBJECT
 public:
  explicit FamilyTickerView(QWidget* parent = nullptr);
  QWidget* content() const { return content_; }
  int contentOffsetY() const { return offset_; }
  void setContentOffsetY(int y);
  void setContentSize(const QSize& size);
  void clear();

 private:
  QWidget* content_;
  int offset_ = 0;
};

// The header row: picture, name, level, the join or sign-in button, three rank badges, ticker.
class KAVFamilyPageHeaderCell : public QWidget {
  Q_OBJECT
 public:
  KAVFamilyPageHeaderCell(int width, int height, QWidget* parent = nullptr);
  QWidget* familyHeadBgImageView;
  platform::ImageView* familyheaderImageView;
  QLabel* familyNameLabel;
  platform::ImageView* familyLevelImageView;
  QPushButton* joinOrSignButton;
  platform::ImageView* popularRankImageView;
  platform::ImageView* consumeRankImageView;
  platform::ImageView* fightRankImageView;
  QPushButton* popularRankBtn;
  QPushButton* consumeRankBtn;
  QPushButton* fightRankBtn;
  FamilyTickerView* logScrollView;
};

// The VIP row: a horizontal strip of round pictures with names.
class KAVFamilyPageVipsCell : public QWidget {
  Q_OBJECT
 public:
  KAVFamilyPageVipsCell(int width, int height, QWidget* parent = nullptr);
  QScrollArea* vipScrollView;
  QList<platform::ImageView*> slots_;
};

// A row of two resident hosts.
class KAVFamilyPageEmceesCell : public QWidget {
  Q_OBJECT
 public:
  KAVFamilyPageEmceesCell(int width, int height, QWidget* parent = nullptr);
  QWidget* oneBgView;
  platform::ImageView* oneImageView;  // tag 100
  QLabel* oneNameLabel;
  QLabel* oneNumLabel;
  QWidget* twoBgView;
  platform::ImageView* twoImageView;  // tag 200
  QLabel* twoNameLabel;
  QLabel* twoNumLabel;
  platform::ImageView* noEmceeImageView;
  QLabel* noEmceeLabel;
  int row = 0;
};

// The home page of one family (2141), with the viewer's relation to it (2142), sign-in (2143),
// applying (2144), leaving as resident host (2146), invitations (2151) and the switch between
// the viewer's families. Opened pushed (enter type 101) with a family id, 0 for the viewer's own.
class KAVFamilyHomeViewController : public KAVHttpViewController,
                                    public CustomAlertViewDelegate,
                                    public LoginSuccessDelegate {
  Q_OBJECT
 public:
  static constexpr int kFamilyEmceeYes = 1111;
  static constexpr int kFamilyEmceeNo = 2222;
  static constexpr int kTickerIntervalMs = 50;

  explicit KAVFamilyHomeViewController(QWidget* parent = nullptr);
  ~KAVFamilyHomeViewController() override;

  void setEnter_Type(int type) { enterType_ = type; }
  int enter_Type() const { return enterType_; }
  void setFamilyId(const QVariant& id) { familyId_ = id; }
  QVariant familyId() const { return familyId_; }
  qint64 shownFamilyId() const { return shownFamilyId_; }

  // ---- requests ----
  void familyPageRequest();
  void joinFamilyRequest();  // 2142
  void didFinishLoadingData(const std::optional<QByteArray>& data) override;

  // ---- actions ----
  void joinOrSignButtonClicked();
  void changeBtnitemClicked();
  void openShop();
  void openDetails();
  void openDonations();
  void openRanking(int rankTag);
  void vipTapped(int index);
  void hostTapped(int row, int tag);

  // ---- pop-ups and reports ----
  void agreeOrRefuseIsInvited(int answer);
  void closeSignPopView();
  void requestExitFamilyAndClosePopView();
  void closePopView();
  void refreshFamilyBadgeImage();
  void exitFamilyId(const QVariant& familyId);
  void refreshFamilyDataAndClosePopView(const QVariant& familyId, int index);
  void alertViewClickedButtonAtIndex(int tag, int buttonIndex) override;
  using KAVHttpViewController::alertViewClickedButtonAtIndex;
  void onLoginSuccessWithUidWithAmount(const QVariant& uid, const QVariant& amount) override;

  // ---- what the screen shows ----
  const std::optional<KAVfamilyPageInfo>& familyPageInfo() const { return page_; }
  const std::optional<KAVFamilyIsJoinInfo>& isJoinFamilyInfo() const { return joinInfo_; }
  const QList<QVariantMap>& popViewDataMAry() const { return popViewDataMAry_; }
  int memberType() const { return memberType_; }
  int familyEmcee() const { return familyEmcee_; }
  int pendingAcid() const { return pendingAcid_; }
  int numberOfRowsInSection(int section) const;
  KAVFamilyPageHeaderCell* headerCell() const { return header_; }
  KAVFamilyPageVipsCell* vipsCell() const { return vips_; }
  // The host rows in view, top to bottom.
  QList<KAVFamilyPageEmceesCell*> emceeCells() const;
  FamilyRowTable* familyTableView() const { return familyTableView_; }
  QPushButton* shopButton() const { return shopButton_; }
  QPushButton* switchButton() const { return switchButton_; }
  DialogView* customAlertView() const { return customAlertView_; }
  KAVInviteMemberView* inviteMView() const { return inviteMView_; }
  bool tickerRunning() const;
  void tick();

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void leftButtonItemClicked() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void reloadData();
  void layoutHeader();
  void layoutTicker();
  void layoutVips();
  void layoutHosts();
  QWidget* fillHostRow(int row);
  void startTicker();
  void stopTicker();
  void handleMembership(const QVariant& data);
  void showInvitation(const QString& text);
  void slideInvitation(bool in);
  // Where the invitation bar stands: across the page's column, at this screen's bottom while it
  // shows and just below it otherwise.
  int invitationX(const KAVInviteMemberView* bar) const;
  int invitationY(const KAVInviteMemberView* bar) const;
  void showExitConfirmation();
  void showDialog(QWidget* content);
  void closeDialog();
  void setButton(const QString& title, bool enabled);
  void post(int acid, const QByteArray& body, bool hud);
  void removeOwnFamily();

  int enterType_ = 0;
  QVariant familyId_;
  qint64 shownFamilyId_ = 0;
  std::optional<KAVfamilyPageInfo> page_;
  std::optional<KAVFamilyIsJoinInfo> joinInfo_;
  QList<QVariantMap> popViewDataMAry_;
  int memberType_ = 0;
  int memberFlag_ = 0;
  int signedToday_ = 0;
  int familyEmcee_ = kFamilyEmceeNo;
  int answer_ = 0;
  int pendingAcid_ = 0;
  platform::TimerId logTimer_ = 0;
  CustomAlertView loginAlert_;
  QPointer<DialogView> customAlertView_;
  QPointer<KAVInviteMemberView> inviteMView_;
  FamilyRowTable* familyTableView_ = nullptr;
  QWidget* hostsHeader_ = nullptr;
  KAVFamilyPageHeaderCell* header_ = nullptr;
  KAVFamilyPageVipsCell* vips_ = nullptr;
  QPointer<QPushButton> shopButton_;
  QPointer<QPushButton> switchButton_;
};
