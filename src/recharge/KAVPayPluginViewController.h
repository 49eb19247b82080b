#pragma once

#include "recharge/KAVOrderSummaryViewController.h"

// The UnionPay channel: the order summary; "确定" asks the service for a trade number (2119)
// and starts the UnionPay payment, whose result text comes back to this page.
class KAVPayPluginViewController : public KAVOrderSummaryViewController {
  Q_OBJECT
 public:
  explicit KAVPayPluginViewController(QWidget* parent = nullptr);
  void payButtonClicked() override;
  void requestGetSign();
  void UPPayPluginResult(const QString& result);
  QString payModeString() const { return payModeString_; }

 protected:
  void viewDidLoad() override;

 private:
  QString payModeString_;
};
