#pragma once

#include <QPointer>
#include <QWidget>

#include "core/screens/KAVHttpViewController.h"
#include "platform/Html.h"

class QLabel;
class QPushButton;
class QScrollArea;

// What every channel page is given by the recharge screen before it is pushed: the amount in
// yuan and the two bonus values.
class KAVRechargeChannelPage : public KAVHttpViewController {
  Q_OBJECT
 public:
  using KAVHttpViewController::KAVHttpViewController;
  void setKavMoneyNumString(const QString& s) { kavMoneyNumString_ = s; }
  void setAmountAdditionalString(const QString& s) { amountAdditionalString_ = s; }
  void setAmountAdditionalLimitString(const QString& s) { amountAdditionalLimitString_ = s; }
  QString kavMoneyNumString() const { return kavMoneyNumString_; }
  QString amountAdditionalString() const { return amountAdditionalString_; }
  QString amountAdditionalLimitString() const { return amountAdditionalLimitString_; }

 protected:
  QString kavMoneyNumString_;
  QString amountAdditionalString_;
  QString amountAdditionalLimitString_;
};

// A row of the order summary: a title on the left, a (rich) text on the right.
class KAVAlipayTableViewCell : public QWidget {
  Q_OBJECT
 public:
  explicit KAVAlipayTableViewCell(QWidget* parent = nullptr);
  QLabel* titleLabel = nullptr;
  QLabel* rightLabel = nullptr;
};

// The order summary page the Alipay, WeChat pay, UnionPay and Yeepay pages share: what is
// bought, what is paid and who sells, the bonus line and "确定".
class KAVOrderSummaryViewController : public KAVRechargeChannelPage {
  Q_OBJECT
 public:
  // The operating company shown in the "来自" row.
  static QString companyName();

  explicit KAVOrderSummaryViewController(const QString& channelTitle, QWidget* parent = nullptr);

  virtual void payButtonClicked() = 0;

  QString channelTitle() const { return channelTitle_; }
  KAVAlipayTableViewCell* row(int i) const { return rows_.value(i); }
  QLabel* bonusLabel() const { return bonusLabel_; }
  QPushButton* confirmButton() const { return confirmButton_; }
  QWidget* mTableView() const { return table_; }

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void fillRows();

  QString channelTitle_;
  QScrollArea* scroll_ = nullptr;
  QWidget* table_ = nullptr;
  QList<KAVAlipayTableViewCell*> rows_;
  QLabel* bonusLabel_ = nullptr;
  QPushButton* confirmButton_ = nullptr;
};

// The three summary rows' texts for an amount in yuan (used by the phone-card page too).
namespace OrderSummary {
platform::Html productText(const QString& amount);  // rich: "望岚秀场30,000金豆", the number red
platform::Html priceText(const QString& amount);    // rich: "30.00元", red but the "元"
}  // namespace OrderSummary
