#pragma once

#include "core/services/OutsideServices.h"
#include "recharge/KAVOrderSummaryViewController.h"

// The WeChat pay channel: the order summary; "确定" asks the service for a prepay order (2166)
// and sends the pay request to WeChat, whose answer comes back through the application.
class KAVWXPayViewController : public KAVOrderSummaryViewController,
                               public appDelegate_AfterAliPayCallBackSuccessDelegate {
  Q_OBJECT
 public:
  explicit KAVWXPayViewController(QWidget* parent = nullptr);
  void receiveAppDelegate();
  void payButtonClicked() override;
  void requestGetSign();
  void _afterAliPayCallBackSuccess() override;
  // The pay request of a prepay reply's "data"; nothing without a prepay id.
  static std::optional<WeChatPayRequest> payRequestFrom(const QVariantMap& data);

 protected:
  void viewDidLoad() override;
};
