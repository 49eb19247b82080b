#include "gifts/room/GiftsInRoom.h"

#include <QPointer>

#include "gifts/GiftEffectQueue.h"
#include "gifts/GiftHorizontalView.h"
#include "gifts/GiftLongPressView.h"
#include "gifts/MyGoldenBeansView.h"
#include "gifts/GiftPackageView.h"
#include "gifts/GiftPanel.h"
#include "room/extras/RoomExtras.h"
#include "room/gifting/RoomGiftHooks.h"
#include "room/gifting/RoomGifting.h"

namespace {

// The gift panel as the room drives it; its alerts and recharge requests go to the room.
class RoomPanel : public QObject,
                  public RoomGiftPanel,
                  public CustomAlertViewDelegate,
                  public GiftShowPayControllerDelegate {
 public:
  RoomPanel(QWidget* viewRoot, RoomGiftPanelHost host) : host_(std::move(host)) {
    panel_ = new GiftPanel(viewRoot);
    panel_->initInstance();
    panel_->customAlertView.setAlertDelegate(this);
    panel_->alertViewLoginTag = 0;
    panel_->giftShowPayControllerDelegate = this;
    QObject::connect(panel_->btnCharge, &QPushButton::clicked, this, [this] {
      if (host_.onClickCharge) host_.onClickCharge();
    });
  }
  ~RoomPanel() override {
    if (panel_) panel_->giftShowPayControllerDelegate = nullptr;
    if (combo_) combo_->setDelegate(nullptr);
  }

  QWidget* view() override { return panel_; }
  bool isShow() const override { return panel_ && panel_->isShow; }
  void setShow(bool shown) override {
    if (!panel_) return;
    panel_->isShow = shown;
    // An open count or receiver list goes down with the panel, not to be found open again.
    if (!shown) panel_->closePopover();
  }
  void setBeanText(const QString& text) override {
    if (panel_) panel_->lblMyGoldBean->setText(text);
  }
  void insertUser(const UserInfo& user) override {
    if (panel_) panel_->insertUser(GiftUserInfo{user.userId, user.nickName});
  }
  void getGiftStore() override {
    if (panel_) panel_->getGiftStore();
  }
  bool isReqStore() const override { return panel_ && panel_->isReqStore; }
  QWidget* makeComboView(QWidget* container) override {
    if (!panel_) return nullptr;
    // The combo sends through the room's panel, and takes the free-gift stock from its request.
    auto* combo = GiftLongPressView::instanceGiftLongPressView(container, panel_);
    combo->setDelegate(this);
    combo->show();
    combo_ = combo;
    return combo;
  }
  void showBeanAmount(QWidget* room, int tabTop, const QVariant& balance) override {
    if (!beanTip_) {
      beanTip_ = MyGoldenBeansView::instanceGiftLongPressView();
      beanTip_->parkIn(room, tabTop);
    }
    beanTip_->raise();
    beanTip_->longPressChangeBeanAmount(balance);
  }
  void selectBtnStore() override {
    if (panel_) panel_->selectBtnStore();
  }
  void clear() override {
    if (panel_) panel_->clear();
  }

  // The room answers the login alert: "现在登录" of tag 0 opens the login screen.
  void alertViewClickedButtonAtIndex(int tag, int buttonIndex) override {
    if (tag == 0 && buttonIndex == 1 && host_.toLogin) host_.toLogin();
  }
  void pushToPay() override {
    if (host_.pushToPay) host_.pushToPay();
  }

 private:
  QPointer<GiftPanel> panel_;
  QPointer<MyGoldenBeansView> beanTip_;
  QPointer<GiftLongPressView> combo_;
  RoomGiftPanelHost host_;
};

// The mount card's buttons (1 close, 2 buy) go to the room's handler.
class MountCardButtons : public QObject, public KAVZuoQiBadgeViewDelegate {
 public:
  MountCardButtons(QObject* parent, std::function<void(int)> onButton)
      : QObject(parent), onButton_(std::move(onButton)) {}
  void closeZuoQiBadgeViewV(int action) override {
    if (onButton_) onButton_(action);
  }

 private:
  std::function<void(int)> onButton_;
};

// The room's gifts play through the one effect queue.
class QueueEffects : public RoomGiftEffects {
 public:
  void playGift(const QString& giftName, qint64 giftId, const QString& giftNum, const QString& fi,
                QWidget* view) override {
    GiftEffectQueue::sharedInstance()->playGift(giftName, giftId, giftNum, fi, view);
  }
  void pushToGiftPlayList(const QVariantMap& entry) override {
    GiftEffectQueue::sharedInstance()->pushToGiftPlayList(entry);
  }
  void pushGiftPieces(const QVariantMap& entry, qint64 pieces) override {
    GiftEffectQueue::sharedInstance()->pushGiftPieces(entry, pieces);
  }
  void handleGiftTimer(QWidget* view) override {
    GiftEffectQueue::sharedInstance()->handleGiftTimer(view);
  }
  void clearAll() override { GiftEffectQueue::sharedInstance()->clearAll(); }
  void setGiftCanPlay(bool can) override { GiftEffectQueue::sharedInstance()->setGiftCanPlay(can); }
};

// The native banners, each also given its chat-line fragment.
class Banners : public RoomGiftBanners {
 public:
  QWidget* giftBanner(QWidget* parent, const QString& left, const QString& right,
                      const QString& imagePath, const QString& html) override {
    auto* banner = GiftHorizontalView::instanceGiftHorizontalNativeViewWithLeftSeed(
        left, right, picture(imagePath));
    banner->setParent(parent);
    banner->appendTapGiftSeed(html);
    return banner;
  }
  QWidget* lotteryBanner(QWidget* parent, const QString& left, const QString& right,
                         const QString& imagePath, const QString& html) override {
    auto* banner = GiftHorizontalView::instanceGiftLotteryNativeViewWithLeftSeed(
        left, right, picture(imagePath));
    banner->setParent(parent);
    banner->appendLotterySeed(html);
    return banner;
  }
  QWidget* carBanner(QWidget* parent, const QString& left, const QString& right,
                     const QString& imagePath, const QString& html) override {
    auto* banner = GiftHorizontalView::instanceCarHorizontalNativeViewWithLeftSeed(
        left, right, picture(imagePath));
    banner->setParent(parent);
    banner->appendCarSeed(html);
    return banner;
  }
  QWidget* longPressBanner(QWidget* parent) override {
    auto* banner = GiftHorizontalView::instanceGiftLongPressHorizontalView();
    banner->setParent(parent);
    return banner;
  }
  void appendLongPressSeed(QWidget* banner, const QString& html) override {
    if (auto* b = qobject_cast<GiftHorizontalView*>(banner)) b->appendLongPressSeed(html);
  }
  void appendLongPressSeedWithLeftSeed(QWidget* banner, const QString& left, const QString& right,
                                       const QString& imagePath,
                                       const QString& liansongTime) override {
    if (auto* b = qobject_cast<GiftHorizontalView*>(banner))
      b->appendLongPressSeedWithLeftSeed(left, right, picture(imagePath), liansongTime);
  }
  void reloadLongPressTimeLabel(QWidget* banner, const QString& text) override {
    if (auto* b = qobject_cast<GiftHorizontalView*>(banner)) b->reloadLongPressTimeLabel(text);
  }

 private:
  // A missing icon file gives no picture.
  static QImage picture(const QString& path) { return path.isEmpty() ? QImage() : QImage(path); }
};

}  // namespace

namespace GiftsInRoom {

void install() {
  static QueueEffects effects;
  static Banners banners;
  RoomGiftHooks::effects() = &effects;
  RoomGiftHooks::banners() = &banners;
  RoomGiftHooks::giftPanelFactory() = [](QWidget* viewRoot, RoomGiftPanelHost host) {
    return std::unique_ptr<RoomGiftPanel>(new RoomPanel(viewRoot, std::move(host)));
  };
  RoomExtrasHooks::showGiftPanel() = [](QWidget* room, const UserInfo& receiver) {
    RoomGifting* gifting = RoomGifting::of(room);
    if (!gifting) return;
    gifting->insertGiftReceiver(receiver);
    gifting->showGiftPanel();
  };
  RoomExtrasHooks::updateGiftStore() = [](QWidget* room) {
    if (RoomGifting* gifting = RoomGifting::of(room)) gifting->updateGiftStore();
  };
  RoomExtrasHooks::mountDetailView() = [](const QVariantMap& mount, int carId,
                                          std::function<void(int)> onButton) -> QWidget* {
    auto* card = new KAVZuoQiBadgeView();
    card->delegate = new MountCardButtons(card, std::move(onButton));
    card->initZuoQiDataWithCarId(mount, carId);
    return card;
  };
}

}  // namespace GiftsInRoom
