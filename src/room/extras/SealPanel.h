#pragma once

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <functional>
#include <optional>

#include "core/screens/KAVBaseView.h"
#include "core/widgets/CustomAlertView.h"
#include "room/extras/RoomUsers.h"

struct SealInfo {
  qint32 id = 0;
};

// What the screen that shows a seal panel answers.
class SealPanelDelegate {
 public:
  virtual ~SealPanelDelegate() = default;
  virtual void closeNewSealPOPView() = 0;
  virtual void closeNewSealPOPViewAndJump() {}
};
class GiftStoreUpdateDelegate {
 public:
  virtual ~GiftStoreUpdateDelegate() = default;
  virtual void updateGiftStore() = 0;
};

// One tab's grid: 16 seals a page in four rows of four.
class SealPage : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kPerPage = 16;
  static constexpr int kWidth = 270, kGridHeight = 178;
  explicit SealPage(QWidget* parent = nullptr);

  void setArraySeal(const QList<SealInfo>* seals) { arraySeal_ = seals; }
  void resetWithData();
  // Cell position (0..15, filled column by column) to the index within the page.
  static int resetRow(int position);
  int sectionNum() const { return sectionNum_; }
  int currentPage() const { return page_; }
  void showPage(int page);
  // The seal shown at a cell position of a page, or nothing for a hidden cell.
  std::optional<qint32> sealAt(int page, int position) const;
  // A tap on a cell: the seal goes to onSelect; hidden cells do nothing.
  void tapCell(int page, int position);
  std::function<void(qint32 sealId)> onSelect;

 private:
  const QList<SealInfo>* arraySeal_ = nullptr;
  int sectionNum_ = 0;
  int page_ = 0;
  QWidget* grid_ = nullptr;
  QList<QPushButton*> cells_;
  QList<QPushButton*> dots_;
};

// The seal panel: ordinary seals (400 gold beans) and premium seals (2000, VIP 8 and above) for
// the card's user; checks login, balance and VIP here and sends ACID 1099.
class SealPanel : public KAVBaseView, public CustomAlertViewDelegate {
  Q_OBJECT
 public:
  static constexpr int kNormalPrice = 400, kGreatPrice = 2000;
  explicit SealPanel(QWidget* parent = nullptr);

  void setSealDelegate(SealPanelDelegate* d) { sealDelegate_ = d; }
  void setUpdateGiftdelegate(GiftStoreUpdateDelegate* d) { updateGiftDelegate_ = d; }
  void setCardInfo(const std::optional<KAVPersonCardInfo>& info) { cardInfo_ = info; }
  std::optional<KAVPersonCardInfo> cardInfo() const { return cardInfo_; }
  void setAlertViewLoginTag(int tag) { alertViewLoginTag_ = tag; }
  // The recharge prompt's "充值" (the room opens recharge).
  std::function<void()> onRecharge;

  void initInstance();
  void personalCardLoadData(const std::optional<KAVPersonCardInfo>& info);
  void didClickButtonAction(int tag);
  void didSealCellSelect(qint32 sealId);
  void sendSeal(qint32 sealId);
  void setButtonSelectedAtIndex(int index);
  void clear();
  void alertViewClickedButtonAtIndex(int tag, int buttonIndex) override;
  void requestOkAndTag(const QVariant& reply, int tag) override;
  void requestFailedTag(int tag) override;

  static QString priceText(int tab, const QString& nickName);
  int currentIndex() const { return currentIndex_; }
  QString labelText() const;
  QList<SealInfo> arraySealNormal() const { return normal_; }
  QList<SealInfo> arraySealGreat() const { return great_; }
  SealPage* page(int tab) const { return tab == 0 ? pageNormal_ : pageGreat_; }
  QWidget* viewBottomBar() const { return viewBottomBar_; }

 private:
  void refuse(const QString& text);

  SealPanelDelegate* sealDelegate_ = nullptr;
  GiftStoreUpdateDelegate* updateGiftDelegate_ = nullptr;
  std::optional<KAVPersonCardInfo> cardInfo_;
  int alertViewLoginTag_ = 0;
  CustomAlertView customAlertView_;
  int currentIndex_ = -1;
  QList<SealInfo> normal_, great_;
  QWidget* viewTopBar_ = nullptr;
  QWidget* viewBottomBar_ = nullptr;
  QLabel* lblName_ = nullptr;
  QPushButton* btnNormal_ = nullptr;
  QPushButton* btnGreat_ = nullptr;
  SealPage* pageNormal_ = nullptr;
  SealPage* pageGreat_ = nullptr;
};
