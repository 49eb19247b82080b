#include "fruit/KAVFruitBaseViewController.h"

#include <QDebug>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include "core/api/AppNetwork.h"
#include "core/api/FruitReply.h"
#include "core/api/HixProtocolHelper.h"
#include "core/model/GlobalData.h"
#include "core/widgets/UserMessages.h"
#include "platform/Value.h"

KAVFruitBaseViewController::KAVFruitBaseViewController(QWidget* parent)
    : KAVHttpViewController(parent) {}

void KAVFruitBaseViewController::loadDataForFruitAndQueryStringAndTag(int operation,
                                                                      const QString& query,
                                                                      int tag) {
  const QString address = HixProtocolHelper::fruitUrlWithACID(operation) + "?" + query;
  QNetworkRequest request(QUrl::fromEncoded(address.toUtf8(), QUrl::StrictMode));
  const QVariant session = GlobalData::sharedInstance()->getUserInfo().value("sessionId");
  request.setRawHeader("sessionId",
                       Value::isString(session) ? session.toString().toUtf8() : QByteArray());
  request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json; charset=utf-8");
  QNetworkReply* reply = AppNetwork::manager().get(request);
  QPointer<KAVFruitBaseViewController> self(this);
  QObject::connect(reply, &QNetworkReply::finished, reply, [self, reply, tag] {
    reply->deleteLater();
    if (!self) return;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) {
      qInfo().noquote() << "==> fruit request failed:" << tag << reply->errorString();
      UserMessages::current().hideLoading(self);
      UserMessages::current().showToast(QString::fromUtf8("与服务器连接失败"), self);
      self->fruitTransportFailed(tag);
      return;
    }
    UserMessages::current().hideLoading(self);
    const std::optional<QVariant> object = FruitReply::unwrap(reply->readAll());
    qInfo().noquote() << QString("tag->%1").arg(tag);
    if (!object) {
      self->requestFailedTag(tag);
      return;
    }
    self->fruitRequestOkAndTag(*object, tag);
  });
}

void KAVFruitBaseViewController::fruitRequestOkAndTag(const QVariant& object, int tag) {
  Q_UNUSED(object);
  Q_UNUSED(tag);
}

void KAVFruitBaseViewController::fruitTransportFailed(int tag) { Q_UNUSED(tag); }

void KAVFruitBaseViewController::requestOkAndTag(const QVariantMap& reply, int tag) {
  fruitRequestOkAndTag(reply, tag);
}
