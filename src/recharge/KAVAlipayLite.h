#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

// Told by the Alipay hand-off of a successful payment.
class KAVAlipayLiteDelegate {
 public:
  virtual ~KAVAlipayLiteDelegate() = default;
  virtual void afterAliPayCallBackSuccess() = 0;
};

// The hand-off to the Alipay library: builds the order string and pays with the app's scheme;
// a success marks the record as recharged, posts "充值" and tells the delegate (held weakly).
// One per process.
class KAVAlipayLite {
 public:
  static constexpr const char* kAppScheme = "zudodideda";

  static KAVAlipayLite& sharedInstance();

  // order info, then &sign="<sign>"&sign_type="<type>", nothing escaped.
  static QString orderString(const QString& orderInfo, const QString& signType,
                             const QString& sign);
  void performAlipayWithOrderInfoSingTypeAndSign(const QString& orderInfo, const QString& signType,
                                                 const QString& sign);
  void setDelegate(QObject* delegate) { delegate_ = delegate; }
  QObject* delegate() const { return delegate_; }

  // The result of a payment (the library's completion).
  void handleResult(const QVariantMap& result);

 private:
  KAVAlipayLite() = default;
  QPointer<QObject> delegate_;
};
