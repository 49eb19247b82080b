/*
 * Runs the WeChat channel of the order summary. On load the page registers itself as
 * OutsideServices' delegate. The confirm button posts action 2166 with the uid and the amount in
 * fen. The "data" of a 200 reply is turned by payRequestFrom into a pay request that is sent to
 * WeChat. The application later calls _afterAliPayCallBackSuccess on the delegate, which closes
 * the page.
 */
#include "recharge/KAVWXPayViewController.h"

#include <QDebug>

#include "core/api/HixProtocolHelper.h"
#include "core/api/ReplyCodes.h"
#include "core/model/GlobalData.h"
#include "core/model/HixHelper.h"
#include "platform/Value.h"
#include "recharge/RechargeUi.h"

using RechargeUi::U;

KAVWXPayViewController::KAVWXPayViewController(QWidget* parent)
    : KAVOrderSummaryViewController(U("微信支付"), parent) {
  setObjectName("KAVWXPayViewController");
}

void KAVWXPayViewController::viewDidLoad() {
  KAVOrderSummaryViewController::viewDidLoad();
  // Registration happens on each load, before any pay can be started.
  receiveAppDelegate();
}

void KAVWXPayViewController::receiveAppDelegate() { OutsideServices::set_delegate(this); }

void KAVWXPayViewController::payButtonClicked() { requestGetSign(); }

std::optional<WeChatPayRequest> KAVWXPayViewController::payRequestFrom(const QVariantMap& data) {
  auto text = [&](const char* key) {
    const QVariant v = data.value(key);
    // A missing or null value becomes empty text; any other value goes through Value::describe.
    return !v.isValid() || Value::isNull(v) ? QString() : Value::describe(v);
  };
  WeChatPayRequest req;
  req.prepayId = text("prepayId");
  // Without a prepay id no other key is read and no request is built.
  if (req.prepayId.isEmpty()) return std::nullopt;
  req.openID = text("appId");
  req.partnerId = text("partnerId");
  req.nonceStr = text("nonceStr");
  req.package = text("packageValue");
  req.sign = text("sign");
  req.timeStamp = quint32(Value::intValue(data.value("timestamp")));
  return req;
}

void KAVWXPayViewController::requestGetSign() {
  const QVariantMap envelope = HixProtocolHelper::JSONForPluginPayWithUidTotalFeeFromTypeVendorld(
      GlobalData::sharedInstance()->getUserInfo().value("uid"),
      RechargeUi::yuanOf(kavMoneyNumString_) * 100, HixProtocolHelper::kClientType,
      HixProtocolHelper::kChannel);
  // The reply can arrive after the page is gone; the guard holds the page weakly for the reply
  // callback.
  QPointer<KAVWXPayViewController> self(this);
  RechargeUi::postNewer(
      this, 2166, envelope,
      [self](const QVariant& reply) {
        const QVariantMap map = reply.toMap();
        if (ReplyCodes::replyCode(reply) != 200) {
          const QString message = RechargeUi::messageOf(reply);
          if (!message.isEmpty()) self->showToast(message);
          // The warning only separates a non-object reply from one that carries an error code.
          if (!Value::isDictionary(reply)) qWarning().noquote() << "==> 2166: not an object";
          return;
        }
        const std::optional<WeChatPayRequest> req = payRequestFrom(map.value("data").toMap());
        if (!req) {
          qWarning().noquote() << "==> 2166: no prepay id; no pay request sent";
          self->showToast(U("获取订单失败"));
          return;
        }
        // Only a request that has a prepay id reaches WeChat.
        OutsideServices::wechat().sendPayReq(*req);
      },
      [] {});
}

void KAVWXPayViewController::_afterAliPayCallBackSuccess() { dismissViewController(true); }
