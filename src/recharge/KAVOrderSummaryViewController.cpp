#include "recharge/KAVOrderSummaryViewController.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

#include "core/model/StringCommon.h"
#include "platform/DeviceProfile.h"
#include "platform/ScrollIndicator.h"
#include "platform/Label.h"
#include "recharge/RechargeUi.h"

using RechargeUi::U;

KAVAlipayTableViewCell::KAVAlipayTableViewCell(QWidget* parent) : QWidget(parent) {
  setObjectName("KAVAlipayTableViewCell");
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  resize(375, 45);
  titleLabel = RechargeUi::label(this, QString(), QRect(14, 0, 100, 45), 15, QColor("#585858"));
  rightLabel = RechargeUi::label(this, QString(), QRect(110, 0, 250, 45), 15, QColor("#585858"),
                                 Qt::AlignRight | Qt::AlignVCenter);
}

namespace OrderSummary {

platform::Html productText(const QString& amount) {
  const qint64 beans = qint64(RechargeUi::yuanOf(amount)) * 1000;
  return RechargeUi::makeString(U("望岚秀场%1金豆").arg(StringCommon::makeJiDou(beans)));
}

platform::Html priceText(const QString& amount) {
  return RechargeUi::makeString2(U("%1元").arg(amount.trimmed().toDouble(), 0, 'f', 2));
}

}  // namespace OrderSummary

QString KAVOrderSummaryViewController::companyName() { return U("望岚网络科技有限公司"); }

KAVOrderSummaryViewController::KAVOrderSummaryViewController(const QString& channelTitle,
                                                             QWidget* parent)
    : KAVRechargeChannelPage(parent), channelTitle_(channelTitle) {
  amountAdditionalString_ = "10";
  amountAdditionalLimitString_ = "50000";
}

void KAVOrderSummaryViewController::viewDidLoad() {
  KAVRechargeChannelPage::viewDidLoad();
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor("#ededf3"));
  setPalette(pal);
  RechargeUi::setTitle(this, channelTitle_);
  customNavgationLeftItem();

  const int W = platform::DeviceProfile::current().screenSize.width();
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(false);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  platform::ScrollIndicator::attach(scroll_);
  scroll_->setStyleSheet("QScrollArea { background: transparent; }");
  table_ = new QWidget();
  table_->setObjectName("mTableView");
  table_->setAutoFillBackground(true);
  table_->setPalette(pal);
  table_->resize(W, 60 + 3 * 45 + 400);
  RechargeUi::label(table_, channelTitle_, QRect(14, 28, W, 30), 14, QColor("#6d6d72"));
  for (int i = 0; i < 3; ++i) {
    auto* cell = new KAVAlipayTableViewCell(table_);
    cell->setGeometry(0, 60 + 45 * i, W, 45);
    cell->rightLabel->setGeometry(110, 0, W - 124, 45);
    rows_.append(cell);
  }
  const int footer = 60 + 3 * 45;
  bonusLabel_ = RechargeUi::label(table_, QString(), QRect(14, footer + 20, W - 28, 50), 14,
                                  QColor("#fc5a58"), Qt::AlignLeft | Qt::AlignTop);
  bonusLabel_->setWordWrap(true);
  confirmButton_ = RechargeUi::redButton(
      table_, U("确定"), QRect(10, footer + RechargeUi::confirmButtonY(W), W - 20, 44));
  confirmButton_->setObjectName("confirmButton");
  connect(confirmButton_, &QPushButton::clicked, this, [this] { payButtonClicked(); });
  scroll_->setWidget(table_);
}

void KAVOrderSummaryViewController::viewWillAppear(bool animated) {
  KAVRechargeChannelPage::viewWillAppear(animated);
  scroll_->setGeometry(rect());
  fillRows();
}

void KAVOrderSummaryViewController::fillRows() {
  rows_[0]->titleLabel->setText(U("商品名称"));
  platform::setRichText(rows_[0]->rightLabel, OrderSummary::productText(kavMoneyNumString_));
  rows_[1]->titleLabel->setText(U("应付金额"));
  platform::setRichText(rows_[1]->rightLabel, OrderSummary::priceText(kavMoneyNumString_));
  rows_[2]->titleLabel->setText(U("来自"));
  rows_[2]->rightLabel->setTextFormat(Qt::PlainText);
  rows_[2]->rightLabel->setText(companyName());
  bonusLabel_->setText(
      RechargeUi::bonusText(amountAdditionalString_, amountAdditionalLimitString_));
}
