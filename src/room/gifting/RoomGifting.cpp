#include "room/gifting/RoomGifting.h"

#include "room/RoomLayers.h"

#include "core/model/GlobalData.h"
#include "platform/Value.h"
#include "platform/ValueText.h"

RoomGifting::RoomGifting(QWidget* viewRoot, Host host)
    : QObject(viewRoot), viewRoot_(viewRoot), host_(std::move(host)) {
  setObjectName("RoomGifting");
}

RoomGifting::~RoomGifting() = default;

RoomGifting* RoomGifting::of(QWidget* viewRoot) {
  return viewRoot ? viewRoot->findChild<RoomGifting*>("RoomGifting", Qt::FindDirectChildrenOnly)
                  : nullptr;
}

void RoomGifting::setGiftPanel() {
  if (panel_ || !viewRoot_) return;
  auto& factory = RoomGiftHooks::giftPanelFactory();
  if (!factory) return;
  panel_ = factory(viewRoot_, host_.panel);
  if (!panel_ || !panel_->view()) {
    panel_.reset();
    return;
  }
  panel_->setShow(false);
  layoutPanel();
}

void RoomGifting::layoutPanel() {
  if (!panel_ || !viewRoot_) return;
  QWidget* v = panel_->view();
  if (!v) return;
  const int H = viewRoot_->height();
  v->setGeometry(0, panel_->isShow() ? H - v->height() : H, viewRoot_->width(), v->height());
  RoomLayers::keepAboveBanners(v);
  if (panel_->isShow()) v->raise();
}

void RoomGifting::showGiftPanel() {
  if (!panel_) return;
  const QVariantMap record = GlobalData::sharedInstance()->getUserInfo();
  if (!panel_->isShow()) {
    panel_->setShow(true);
    layoutPanel();
    panel_->setBeanText(Value::text(record.value("beanNum")));
    if (host_.layTapCatcher) host_.layTapCatcher();
    panel_->view()->raise();
  }
  if (Value::longLongValue(record.value("uid")) >= 1) panel_->getGiftStore();
}

void RoomGifting::hideGiftPanel() {
  if (!panel_ || !panel_->isShow()) return;
  panel_->setShow(false);
  layoutPanel();
  if (host_.panelHidden) host_.panelHidden();
}

bool RoomGifting::giftPanelShown() const { return panel_ && panel_->isShow(); }

void RoomGifting::openStoreHourse() {
  showGiftPanel();
  if (panel_) panel_->selectBtnStore();
}

void RoomGifting::updateGiftStore() {
  if (panel_) panel_->getGiftStore();
}

void RoomGifting::reloadGiftStoreIfAsked() {
  if (panel_ && panel_->isReqStore()) panel_->getGiftStore();
}

QWidget* RoomGifting::giftLongPressView(QWidget* container) {
  if (!comboView_ && panel_ && container) comboView_ = panel_->makeComboView(container);
  return comboView_;
}

void RoomGifting::longPressChangeBeanAmount(int tabTop, const QVariant& balance) {
  if (!balance.isValid() || balance.isNull()) return;
  if (panel_ && viewRoot_) panel_->showBeanAmount(viewRoot_, tabTop, balance);
}

void RoomGifting::insertGiftReceiver(const UserInfo& user) {
  if (panel_) panel_->insertUser(user);
}

void RoomGifting::clear() {
  if (!panel_) return;
  panel_->clear();
  if (QWidget* v = panel_->view()) v->deleteLater();
  panel_.reset();
}
