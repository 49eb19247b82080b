/*
 * A process-wide singleton that hands a signed order to the Alipay service and handles its result.
 * performAlipayWithOrderInfoSingTypeAndSign builds the order string and routes the completion
 * through sharedInstance, so the result is handled even if the screen that started the payment is
 * gone. handleResult treats status 9000 as success, returns silently on 6001, and shows any other
 * status as a failure alert carrying the result's memo.
 */
#include "recharge/KAVAlipayLite.h"

#include <QDebug>

#include "core/model/GlobalData.h"
#include "core/services/OutsideServices.h"
#include "core/widgets/UserMessages.h"
#include "platform/NotificationCenter.h"
#include "platform/Value.h"
#include "platform/ValueText.h"
#include "recharge/Notifications.h"

KAVAlipayLite& KAVAlipayLite::sharedInstance() {
  // Allocated once and never deleted, so every completion reaches the same object for the life of
  // the process.
  static KAVAlipayLite* instance = new KAVAlipayLite();
  return *instance;
}

QString KAVAlipayLite::orderString(const QString& orderInfo, const QString& signType,
                                   const QString& sign) {
  // The placeholders take orderInfo, sign, signType in that order, unlike the parameter order. For
  // example, orderInfo a=1, sign S and type T give a=1&sign="S"&sign_type="T".
  return QString("%1&sign=\"%2\"&sign_type=\"%3\"").arg(orderInfo, sign, signType);
}

void KAVAlipayLite::performAlipayWithOrderInfoSingTypeAndSign(const QString& orderInfo,
                                                              const QString& signType,
                                                              const QString& sign) {
  OutsideServices::alipay().payOrder(
      orderString(orderInfo, signType, sign), kAppScheme,
      [](const QVariantMap& result) { KAVAlipayLite::sharedInstance().handleResult(result); });
}

void KAVAlipayLite::handleResult(const QVariantMap& result) {
  qInfo().noquote() << "reslut = " + Value::describe(result);
  const int status = Value::intValue(result.value("resultStatus"));
  // 6001 ends here with no alert and no notification.
  if (status == 6001) return;
  if (status == 9000) {
    // The record first: the menu that hears "充值" may read it.
    GlobalData::sharedInstance()->setUserinfoHasRecharged(1);
    platform::NotificationCenter::defaultCenter().post(RechargeNotifications::kRecharged);
    // The delegate is stored as a plain QObject, so it is cast. A delegate that is gone (the
    // QPointer is null) or does not implement the interface is skipped.
    if (auto* d = dynamic_cast<KAVAlipayLiteDelegate*>(delegate_.data()))
      d->afterAliPayCallBackSuccess();
    return;
  }
  // Every status other than 9000 and 6001 lands here.
  UserMessages::current().showAlert(QString::fromUtf8("充值失败"),
                                    Value::text(result.value("memo")),
                                    {QString::fromUtf8("确定")});
}
