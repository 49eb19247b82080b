/*
 * The Alipay channel screen, built on the order summary. viewDidLoad registers it as the
 * OutsideServices delegate, so a success reported through the wallet URL reaches
 * _afterAliPayCallBackSuccess. The pay button posts a 2127 request; didFinishLoadingData checks
 * the reply, decodes the order info and passes order info, sign type and sign to the shared Alipay
 * helper with this screen as its delegate. Both success paths end in closeFlow, which dismisses
 * the screen once.
 */
#include "recharge/KAVAlipayViewController.h"

#include <QDebug>

#include "core/api/HixProtocolHelper.h"
#include "core/api/ReplyCodes.h"
#include "core/model/GlobalData.h"
#include "core/model/HixHelper.h"
#include "core/widgets/UserMessages.h"
#include "platform/Value.h"
#include "recharge/RechargeUi.h"

using RechargeUi::U;

KAVAlipayViewController::KAVAlipayViewController(QWidget* parent)
    : KAVOrderSummaryViewController(U("支付宝充值"), parent) {
  setObjectName("KAVAlipayViewController");
}

void KAVAlipayViewController::viewDidLoad() {
  KAVOrderSummaryViewController::viewDidLoad();
  receiveAppDelegate();
}

void KAVAlipayViewController::receiveAppDelegate() { OutsideServices::set_delegate(this); }

void KAVAlipayViewController::payButtonClicked() { requestGetSign(); }

void KAVAlipayViewController::requestGetSign() {
  const std::optional<QString> url = HixProtocolHelper::urlWithACID(2127);
  // Without a URL the tap does nothing and shows nothing.
  if (!url) return;
  // The subject names yuan × 1000 beans while the fee is the plain yuan: 30 gives a subject with
  // 30000 and a fee of "30". The qint64 cast keeps the product from overflowing int.
  const int yuan = RechargeUi::yuanOf(kavMoneyNumString_);
  const QByteArray body = HixProtocolHelper::JSONForAlipayWithUidSubjectAndTotalFee(
      GlobalData::sharedInstance()->getUserInfo().value("uid"),
      U("望岚秀场%1金豆").arg(qint64(yuan) * 1000), QString::number(yuan));
  POSTDataWithHUD(*url, body, true);
}

void KAVAlipayViewController::didFinishLoadingData(const std::optional<QByteArray>& data) {
  KAVOrderSummaryViewController::didFinishLoadingData(data);
  // With no data only the base class reacts.
  if (!data) return;
  const QVariant reply = Value::fromJson(*data);
  const QVariantMap map = reply.toMap();
  const bool ok = ReplyCodes::replyCode(reply) == 200;
  // A 200 reply whose data is not a dictionary gets a toast. Every other failure below gets the
  // alert.
  if (ok && !Value::isDictionary(map.value("data"))) {
    showToast(U("获取订单失败"));
    return;
  }
  std::optional<QString> orderInfo;
  QVariantMap order;
  if (ok) {
    order = map.value("data").toMap();
    // An empty optional from urlDecode falls through to the warning and alert below.
    orderInfo = HixHelper::urlDecode(HixHelper::stringForKey(order, "orderInfo"));
  }
  if (!ok || !orderInfo) {
    if (ok)
      qWarning().noquote() << "==> 2127: the order info is empty or not percent-encoded UTF-8";
    UserMessages::current().showAlert(U("提示"), U("获取订单失败， 请稍后再试。"), {U("确定")});
    return;
  }
  // The delegate is set before paying so the helper's completion can reach this screen; it is held
  // weakly.
  KAVAlipayLite::sharedInstance().setDelegate(this);
  KAVAlipayLite::sharedInstance().performAlipayWithOrderInfoSingTypeAndSign(
      *orderInfo, HixHelper::stringForKey(order, "signType"),
      HixHelper::stringForKey(order, "sign"));
}

void KAVAlipayViewController::closeFlow() {
  // The library's completion and the wallet's URL may both report one payment.
  if (closing_) return;
  closing_ = true;
  // closing_ is never reset, so any later report is ignored.
  dismissViewController(true);
}

void KAVAlipayViewController::afterAliPayCallBackSuccess() { closeFlow(); }
void KAVAlipayViewController::_afterAliPayCallBackSuccess() { closeFlow(); }
