/*
 * Runs the UnionPay channel of the order summary. The confirm button calls payButtonClicked, which
 * posts action 2119 with the user's uid and the amount in fen. A reply with code 200 and a
 * non-empty text "tn" is handed to the UnionPay service together with the pay mode set in
 * viewDidLoad. The service's result text comes back to UPPayPluginResult, which on "success" marks
 * the user as recharged, closes the page and posts the recharged notification.
 */
#include "recharge/KAVPayPluginViewController.h"

#include <QDebug>

#include "core/api/HixProtocolHelper.h"
#include "core/api/ReplyCodes.h"
#include "core/model/GlobalData.h"
#include "core/services/OutsideServices.h"
#include "platform/NotificationCenter.h"
#include "platform/Value.h"
#include "recharge/Notifications.h"
#include "recharge/RechargeUi.h"

using RechargeUi::U;

KAVPayPluginViewController::KAVPayPluginViewController(QWidget* parent)
    : KAVOrderSummaryViewController(U("银联充值"), parent) {
  setObjectName("KAVPayPluginViewController");
}

void KAVPayPluginViewController::viewDidLoad() {
  KAVOrderSummaryViewController::viewDidLoad();
  // Passed unchanged as the pay mode to every startPay call in requestGetSign.
  payModeString_ = "00";
}

void KAVPayPluginViewController::payButtonClicked() { requestGetSign(); }

void KAVPayPluginViewController::requestGetSign() {
  // The total fee is the page's yuan amount times 100; for example 30 yuan is sent as 3000.
  const QVariantMap envelope = HixProtocolHelper::JSONForPluginPayWithUidTotalFeeFromTypeVendorld(
      GlobalData::sharedInstance()->getUserInfo().value("uid"),
      RechargeUi::yuanOf(kavMoneyNumString_) * 100, HixProtocolHelper::kClientType,
      HixProtocolHelper::kChannel);
  // The reply can arrive after the page is gone, and the guard lets the nested pay-result callback
  // skip a deleted page.
  QPointer<KAVPayPluginViewController> self(this);
  RechargeUi::postNewer(
      this, 2119, envelope,
      [self](const QVariant& reply) {
        if (ReplyCodes::replyCode(reply) != 200) {
          const QString message = RechargeUi::messageOf(reply);
          if (!message.isEmpty()) self->showToast(message);
          return;
        }
        const QVariant tn = reply.toMap().value("data").toMap().value("tn");
        if (!Value::isString(tn) || tn.toString().isEmpty()) {
          // Null, missing or not a text: no payment starts without a trade number.
          self->showToast(U("返回数据异常"));
          return;
        }
        OutsideServices::unionPay().startPay(tn.toString(), self->payModeString_, self,
                                             [self](const QString& result) {
                                               if (self) self->UPPayPluginResult(result);
                                             });
      },
      [] {});
}

// Any result text other than these three is ignored without a message.
void KAVPayPluginViewController::UPPayPluginResult(const QString& result) {
  if (result == "success") {
    GlobalData::sharedInstance()->setUserinfoHasRecharged(1);
    dismissViewController(true);
    platform::NotificationCenter::defaultCenter().post(RechargeNotifications::kRecharged);
  } else if (result == "cancel") {
    showToast(U("取消支付"));
  } else if (result == "fail") {
    showToast(U("支付失败"));
  }
}
