#include "fruit/FruitPanel.h"

#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "core/model/GlobalData.h"
#include "core/widgets/UserMessages.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/Value.h"
#include "platform/ValueNumber.h"
#include "room/ChatroomInfo.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

QString rgb(int r, int g, int b) { return QString("rgb(%1, %2, %3)").arg(r).arg(g).arg(b); }

}  // namespace

FruitPanel::FruitPanel(QWidget* parent) : KAVBaseView(parent) {
  setObjectName("FruitPanel");
  initView();
  getExchangeData();
}

void FruitPanel::initView() {
  isShow = false;
  setAttribute(Qt::WA_StyledBackground, true);
  setStyleSheet("#FruitPanel { background: white; }");
  resize(parentWidget() ? parentWidget()->width() : 320, kHeight);

  giftBtnContainer = new QWidget(this);
  giftBtnContainer->setObjectName("giftBtnContainer");
  lblMyGoldBeanTip = new platform::Label(U("我的金豆："), giftBtnContainer);
  lblMyGoldBeanTip->setStyleSheet("color: " + rgb(88, 88, 88) + "; font-size: 13px;");
  lblMyGoldBean = new platform::Label(giftBtnContainer);
  lblMyGoldBean->setObjectName("lblMyGoldBean");
  lblMyGoldBean->setStyleSheet("color: " + rgb(255, 89, 85) + "; font-size: 13px;");
  btnCharge = new QPushButton(U("充值"), giftBtnContainer);
  btnCharge->setObjectName("btnCharge");
  btnCharge->setCursor(Qt::PointingHandCursor);
  btnCharge->setStyleSheet("QPushButton { color: " + rgb(255, 89, 85) +
                           "; background: transparent; border: none; font-size: 13px; }");
  btnClose = new QPushButton(U("✕"), giftBtnContainer);
  btnClose->setObjectName("btnClose");
  btnClose->setCursor(Qt::PointingHandCursor);
  btnClose->setStyleSheet("QPushButton { color: #585858; background: transparent; border: none;"
                          " font-size: 16px; }");

  giftPanelMiddleBar = new QWidget(this);
  giftPanelMiddleBar->setAttribute(Qt::WA_StyledBackground, true);
  giftPanelMiddleBar->setStyleSheet("background: " + rgb(226, 226, 226) + ";");
  giftPageContainer = new QWidget(this);

  giftPanelBottomBar = new QWidget(this);
  giftPanelBottomBar->setAttribute(Qt::WA_StyledBackground, true);
  giftPanelBottomBar->setStyleSheet("background: " + rgb(182, 182, 182) + ";");
  tfFruitNum = new QLineEdit(giftPanelBottomBar);
  tfFruitNum->setObjectName("tfFruitNum");
  tfFruitNum->setPlaceholderText(U("兑换数量"));
  // Digits only: a count is a whole number.
  tfFruitNum->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,6}"), tfFruitNum));
  tfFruitNum->setStyleSheet("background: white; border-radius: 4px; padding: 0 6px;");
  btnSend = new QPushButton(U("兑换"), giftPanelBottomBar);
  btnSend->setObjectName("btnSend");
  btnSend->setCursor(Qt::PointingHandCursor);
  btnSend->setStyleSheet("QPushButton { color: " + rgb(88, 88, 88) +
                         "; background: white; border-radius: 4px; font-size: 14px; }"
                         " QPushButton:pressed { background: #ffd0ce; }");
  btnSend->setProperty("tag", 1);
  connect(btnSend, &QPushButton::clicked, this, [this] { exchangeGift(); });

  const QVariantMap record = GlobalData::sharedInstance()->getUserInfo();
  const bool guest = Value::longLongValue(record.value("uid")) < 1;
  lblMyGoldBean->setText(guest ? QString("0")
                               : QString::number(Value::longLongValue(record.value("beanNum"))));

  pageStore_ = new GiftPage(giftPageContainer);
  pageStore_->giftCelldelegate = this;
  pageStore_->giftType = 6;
  pageStore_->arrayGift = arrayGiftStore_;
  layoutView();
}

void FruitPanel::layoutView() {
  const int w = width();
  giftBtnContainer->setGeometry(0, 0, w, 36);
  lblMyGoldBeanTip->setGeometry(10, 0, 70, 36);
  lblMyGoldBean->setGeometry(80, 0, 120, 36);
  btnCharge->setGeometry(w - 110, 0, 60, 36);
  btnClose->setGeometry(w - 44, 0, 40, 36);
  giftPanelMiddleBar->setGeometry(0, 36, w, 1);
  giftPageContainer->setGeometry(0, 37, w, height() - 37 - 44);
  pageStore_->setGeometry(giftPageContainer->rect());
  giftPanelBottomBar->setGeometry(0, height() - 44, w, 44);
  tfFruitNum->setGeometry(10, 7, w - 110, 30);
  btnSend->setGeometry(w - 90, 7, 80, 30);
}

void FruitPanel::resizeEvent(QResizeEvent* event) {
  KAVBaseView::resizeEvent(event);
  layoutView();
}

void FruitPanel::toast(const QString& text) { UserMessages::current().showToast(text, this); }

void FruitPanel::updateBalance(qint64 beans) { lblMyGoldBean->setText(QString::number(beans)); }

void FruitPanel::getExchangeData() {
  const QVariantMap record = GlobalData::sharedInstance()->getUserInfo();
  loadDataWithACIDAndParamsArrayKeysAndParamsArrayValuesAndTag(
      1100, {"userId"}, {QString::number(Value::longLongValue(record.value("uid")))}, 1100);
}

void FruitPanel::didGiftCellSelectWithGiftInfo(GiftCell* cell, const GiftInfoPtr& gift) {
  selectGiftInfo_ = gift;
  if (preGiftCell_) preGiftCell_->ivGIftSelect->hide();
  preGiftCell_ = cell;
  if (cell) cell->ivGIftSelect->show();
}

void FruitPanel::exchangeGift() {
  if (!selectGiftInfo_) {
    toast(U("请点击礼物选中后，再赠送。"));
    return;
  }
  bool ok = false;
  const int count = tfFruitNum->text().trimmed().toInt(&ok);
  // Nothing or zero is no count to send; the stock is the server's to check.
  if (!ok || count < 1) {
    toast(U("请输入兑换数量。"));
    return;
  }
  giftCount_ = count;
  pendingGiftId_ = selectGiftInfo_->id;
  sendExchange(pendingGiftId_, count, 304);
}

void FruitPanel::autoExchangeGift(int giftId, int count) {
  if (giftId < 1 || count < 1) return;
  autoExchanges_.append({giftId, count});
  sendExchange(giftId, count, kAutoExchangeTag);
}

void FruitPanel::sendExchange(int giftId, int count, int tag) {
  const ChatroomInfo* room = ChatroomInfo::sharedInstance();
  const QString key = QString::fromLatin1(QUrl::toPercentEncoding(room->userSecretKey));
  loadDataForFruitAndQueryStringAndTag(
      304,
      QString("callback=mobile&userId=%1&hostId=9002&userSecretKey=%2&giftId=%3&nums=%4")
          .arg(room->uid)
          .arg(key)
          .arg(giftId)
          .arg(count),
      tag);
}

void FruitPanel::autoUpdateGift(int giftId, int count) {
  if (giftId < 1 || count < 1) return;
  for (const GiftInfoPtr& gift : *arrayGiftStore_) {
    if (gift->id == giftId) {
      gift->storeNum += count;
      pageStore_->reloadData();
      return;
    }
  }
  arrayGiftStore_->append(std::make_shared<GiftInfo>(GiftInfo::initFruitGiftInfoAndNum(giftId, count)));
  pageStore_->resetWithData();
}

void FruitPanel::requestOkAndTag(const QVariant& reply, int tag) {
  if (!Value::isDictionary(reply)) {
    qWarning().noquote() << "==> fruit exchange reply unreadable, tag" << tag;
    if (tag == kAutoExchangeTag && !autoExchanges_.isEmpty()) autoExchanges_.removeFirst();
    return;
  }
  const QVariantMap map = reply.toMap();
  if (tag == 304) {
    const int giftId = pendingGiftId_;
    const int count = giftCount_;
    pendingGiftId_ = 0;
    handleExchange(map, giftId, count);
  } else if (tag == kAutoExchangeTag) {
    if (!autoExchanges_.isEmpty()) autoExchanges_.removeFirst();
    if (Value::integer(map.value("result")) == 1) toast(U("兑换成功"));
  } else if (tag == 1100) {
    handleExchangeData(map);
  }
}

void FruitPanel::handleExchange(const QVariantMap& reply, int giftId, int count) {
  if (Value::integer(reply.value("result")) != 1) return;
  toast(U("兑换成功"));
  if (!selectGiftInfo_ || giftId == 0) return;
  // The reply counts against the gift the request named.
  GiftInfoPtr exchanged;
  for (const GiftInfoPtr& gift : *arrayGiftStore_)
    if (gift->id == giftId) exchanged = gift;
  if (!exchanged) return;
  const int left = exchanged->storeNum - count;
  if (left <= 0) {
    if (selectGiftInfo_ == exchanged) {
      selectGiftInfo_.reset();
      if (preGiftCell_) preGiftCell_->ivGIftSelect->hide();
      preGiftCell_ = nullptr;
    }
  } else {
    exchanged->storeNum = left;
    for (const GiftInfoPtr& gift : *arrayGiftStore_) gift->select = gift == exchanged ? 1 : 0;
    selectGiftInfo_ = exchanged;
    pageStore_->reloadData();
  }
  getExchangeData();
}

void FruitPanel::handleExchangeData(const QVariantMap& reply) {
  const QVariantMap data = reply.value("data").toMap();
  if (const std::optional<qint64> beans = Value::integer(data.value("virtualCurrency"))) {
    lblMyGoldBean->setText(QString::number(*beans));
    GlobalData::sharedInstance()->setUserInfoBeanNum(*beans);
    if (onBalance) onBalance(*beans);
  }
  if (selectGiftInfo_) return;  // the list on screen holds the choice
  if (!Value::isArray(data.value("gifts"))) {
    qWarning().noquote() << "==> fruit stock reply without gifts";
    return;
  }
  arrayGiftStore_->clear();
  for (const QVariant& item : data.value("gifts").toList()) {
    if (!Value::isDictionary(item)) continue;
    arrayGiftStore_->append(std::make_shared<GiftInfo>(GiftInfo::initFruitGift(item.toMap())));
  }
  pageStore_->resetWithData();
}

void FruitPanel::requestFailedTag(int tag) { Q_UNUSED(tag); }
