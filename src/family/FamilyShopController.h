#pragma once

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QVariant>
#include <functional>
#include <optional>

#include "core/screens/KAVMainListViewController.h"
#include "core/widgets/DialogView.h"
#include "family/FamilyLists.h"
#include "family/FamilyTradeModels.h"
#include "platform/ImageView.h"
#include "profile/KAVFamilyIsJoinInfo.h"

// A good's picture: its image by address, or for the three badges the kind's badge with the
// family's badge word over the badge background.
struct FamilyGoodPicture {
  platform::ImageView* shopImageView;
  platform::ImageView* shopBadgeImageView;
  QLabel* shopBadgeLabel;
  void make(QWidget* parent, const QRect& frame);
  void show(const FamilyShopGiftModel& good);
};

// One good of the shop with its buy button.
class FamilyShopCell : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 86;
  explicit FamilyShopCell(QWidget* parent = nullptr);
  void setFamilyShopGiftModel(const FamilyShopGiftModel& good);
  const FamilyShopGiftModel& familyShopGiftModel() const { return good_; }
  FamilyGoodPicture picture;
  QLabel* shopName;
  QLabel* shopPrice;
  QLabel* shopNumber;
  QLabel* giftDescLabel;
  QPushButton* buyBtn;
  std::function<void(const FamilyShopGiftModel&)> buyShop;  // the screen

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  FamilyShopGiftModel good_;
};

// The confirmation before a purchase.
class FamilyShopBuyAlertView : public QWidget {
  Q_OBJECT
 public:
  FamilyShopBuyAlertView(const FamilyShopGiftModel& good, std::function<void()> confirm,
                         std::function<void()> cancel);
  FamilyGoodPicture picture;
  QLabel* shopNameLabel;
  QLabel* alertLabel;
  QPushButton* buyBtn;
  QPushButton* closeBtn;
  std::function<void()> familyShopConfirmBlock;
  std::function<void()> familyShopCancelBlock;
};

// The family shop: the viewer's points and beans, the good of the next family level and the
// goods on sale (2149); a purchase passes the local checks, is confirmed in a pop-up and buys one
// piece (2150), after which the list is asked for again.
class FamilyShopController : public KAVMainListViewController {
  Q_OBJECT
 public:
  explicit FamilyShopController(QWidget* parent = nullptr);

  void setFamilyId(const QVariant& id) { familyId_ = id; }
  QVariant familyId() const { return familyId_; }
  void setFamilyLevel(const QVariant& level) { familyLevel_ = level; }
  void setIsJoinFamilyInfo(const std::optional<KAVFamilyIsJoinInfo>& info) { joinInfo_ = info; }

  const std::optional<FamilyShop>& familyShopModel() const { return shop_; }
  const FamilyShopGoods& shopsArray() const { return shopsArray_; }
  // The cell of row, scrolled into view first (cells exist only for rows in view).
  FamilyShopCell* cellAt(int row) const;
  int requestType() const { return requestType_; }
  DialogView* customAlertView() const { return dialog_; }
  FamilyShopBuyAlertView* buyAlertView() const { return alertView_; }
  FamilyRowTable* tableView() const { return table_; }
  QLabel* myWalletLabel() const { return myWalletLabel_; }
  QLabel* familyLevelLabel() const { return familyLevelLabel_; }
  QLabel* nextLevelGoodNameLabel() const { return nextLevelGoodNameLabel_; }
  QLabel* nextGiftDesLabel() const { return nextGiftDesLabel_; }
  const FamilyGoodPicture& nextPicture() const { return nextPicture_; }
  int bottomContraint() const { return bottomContraint_; }

  void getShopgiftData();
  void buyShop(const FamilyShopGiftModel& good);
  void loadDataWithCurrentpage(qint64 page) override;
  void didFinishLoadingData(const std::optional<QByteArray>& data) override;
  // The goods are read a row at a time from the reply's bytes.
  bool parsesLongRepliesItself() const override { return true; }

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void resizeEvent(QResizeEvent* event) override;
  void reloadDataScrollView() override;
  void pullDown() override;
  void leftButtonItemClicked() override;

 private:
  bool purchasePending() const;
  void sendBuy(const FamilyShopGiftModel& good);
  // The reply read by didFinishLoadingData (prepared: the shop of a 2149 reply, if it has one).
  void applyReply(int acid, const std::optional<QVariantMap>& reply, const QVariant& prepared);
  void updateUI();
  void showFamilyShopBuyAlertViewWith(const FamilyShopGiftModel& good);
  void closeDialog();
  void layoutViews();

  QVariant familyId_;
  QVariant familyLevel_;
  std::optional<KAVFamilyIsJoinInfo> joinInfo_;
  QVariant uid_;
  std::optional<FamilyShop> shop_;
  FamilyShopGoods shopsArray_;
  std::optional<FamilyShopGiftModel> familyShopGiftModel_;
  int requestType_ = 0;
  int bottomContraint_ = 0;
  FamilyRowTable* table_ = nullptr;
  QWidget* walletBar_ = nullptr;
  QLabel* myWalletLabel_ = nullptr;
  QWidget* nextPanel_ = nullptr;
  FamilyGoodPicture nextPicture_{};
  QLabel* familyLevelLabel_ = nullptr;
  QLabel* nextLevelGoodNameLabel_ = nullptr;
  QLabel* nextGiftDesLabel_ = nullptr;
  QPointer<DialogView> dialog_;
  QPointer<FamilyShopBuyAlertView> alertView_;
};
