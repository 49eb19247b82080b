#pragma once

#include "core/services/OutsideServices.h"
#include "recharge/KAVAlipayLite.h"
#include "recharge/KAVOrderSummaryViewController.h"

// The Alipay channel: the order summary; "确定" asks the service for a signed order (2127) and
// hands it to Alipay. Success comes back by the library's completion or by the wallet app's URL;
// either closes the recharge flow, once.
class KAVAlipayViewController : public KAVOrderSummaryViewController,
                                public KAVAlipayLiteDelegate,
                                public appDelegate_AfterAliPayCallBackSuccessDelegate {
  Q_OBJECT
 public:
  explicit KAVAlipayViewController(QWidget* parent = nullptr);
  void receiveAppDelegate();
  void payButtonClicked() override;
  void requestGetSign();
  void didFinishLoadingData(const std::optional<QByteArray>& data) override;
  void afterAliPayCallBackSuccess() override;
  void _afterAliPayCallBackSuccess() override;

 protected:
  void viewDidLoad() override;

 private:
  void closeFlow();
  bool closing_ = false;
};
