#pragma once

#include <QPointer>
#include <functional>
#include <memory>

#include "core/screens/KAVBaseView.h"
#include "gifts/GiftPage.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The exchange panel of the fruit room: the viewer's stock of won gifts as a page of cells, the
// bean balance, and the exchange of a chosen number of one gift for beans. Prizes announced
// while the room is open are added to the stock on screen or exchanged at once.
class FruitPanel : public KAVBaseView, public GiftCellSelectDelegate {
  Q_OBJECT
 public:
  static constexpr int kHeight = 280;
  // The automatic exchange's own tag, so that its reply never touches the chosen gift.
  static constexpr int kAutoExchangeTag = 3041;

  explicit FruitPanel(QWidget* parent = nullptr);

  QLabel* lblMyGoldBean = nullptr;
  QLabel* lblMyGoldBeanTip = nullptr;
  QPushButton* btnCharge = nullptr;
  QLineEdit* tfFruitNum = nullptr;
  QPushButton* btnSend = nullptr;
  QPushButton* btnClose = nullptr;
  QWidget* giftBtnContainer = nullptr;
  QWidget* giftPageContainer = nullptr;
  QWidget* giftPanelMiddleBar = nullptr;
  QWidget* giftPanelBottomBar = nullptr;
  bool isShow = false;
  // The balance the server reported with the stock (the room shows it too).
  std::function<void(qint64 beans)> onBalance;

  GiftPage* pageStore() const { return pageStore_; }
  const GiftList& arrayGiftStore() const { return *arrayGiftStore_; }
  GiftInfoPtr selectGiftInfo() const { return selectGiftInfo_; }

  void getExchangeData();
  void exchangeGift();
  // A prize kept in the stock.
  void autoUpdateGift(int giftId, int count);
  // A prize exchanged at once.
  void autoExchangeGift(int giftId, int count);
  void updateBalance(qint64 beans);

  void didGiftCellSelectWithGiftInfo(GiftCell* cell, const GiftInfoPtr& gift) override;
  void requestOkAndTag(const QVariant& reply, int tag) override;
  void requestFailedTag(int tag) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void initView();
  void layoutView();
  void sendExchange(int giftId, int count, int tag);
  void toast(const QString& text);
  void handleExchange(const QVariantMap& reply, int giftId, int count);
  void handleExchangeData(const QVariantMap& reply);

  GiftPage* pageStore_ = nullptr;
  std::shared_ptr<GiftList> arrayGiftStore_ = std::make_shared<GiftList>();
  GiftInfoPtr selectGiftInfo_;
  QPointer<GiftCell> preGiftCell_;
  // The manual exchange in flight: its gift and count (none when 0).
  int pendingGiftId_ = 0;
  int giftCount_ = 0;
  // The automatic exchanges in flight, oldest first: {gift, count}.
  QList<QPair<int, int>> autoExchanges_;
};
