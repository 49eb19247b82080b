/*
 * Sends a slide-over panel's requests and turns each reply into a call of one of two virtual
 * hooks. Envelope requests go through a fresh JsonClient and come back to handleReply or
 * handleFailure. Fruit requests go out as a plain GET carrying the session header, and their
 * replies are unwrapped before they reach requestOkAndTag. Both paths hold the panel by a guarded
 * pointer, so a reply that arrives after the panel is destroyed calls nothing on it.
 * isFromLongPress_ and isShowAlert_ together limit error toasts while a button is held.
 */
#include "core/screens/KAVBaseView.h"

#include "core/api/FruitReply.h"

#include "core/api/ReplyCodes.h"

#include <QDebug>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include "core/api/AppNetwork.h"
#include "core/model/GlobalData.h"
#include "core/model/HixHelper.h"
#include "core/api/HixProtocolHelper.h"
#include "core/api/JsonClient.h"
#include "core/widgets/UserMessages.h"
#include "platform/Value.h"
#include "platform/ValueText.h"
#include "platform/Scheduler.h"

KAVBaseView::KAVBaseView(QWidget* parent) : QWidget(parent) {}

KAVBaseView::~KAVBaseView() = default;

JsonClient* KAVBaseView::getAfManager() { return new JsonClient(); }

QString KAVBaseView::timeStamp() const { return HixProtocolHelper::timeStamp(); }

// The body bytes are parsed and only a JSON object survives as params, because toMap turns any
// other value into an empty map. An ACID with no address logs and sends nothing.
void KAVBaseView::loadDataWithACIDDataAndTag(int acid, const QByteArray& data, int tag) {
  const QVariant params = Value::fromJson(data);
  const std::optional<QString> url = HixProtocolHelper::urlWithACID(acid);
  if (!url) {
    qWarning().noquote() << QString("==> ACID %1: no server for this zone; nothing sent").arg(acid);
    return;
  }
  requestWithUrlParamsTag(*url, params.toMap(), tag);
}

void KAVBaseView::loadDataWithACIDAndParamsArrayKeysAndParamsArrayValuesAndTag(
    int acid, const QStringList& keys, const QVariantList& values, int tag) {
  if (auto request = HixProtocolHelper::envelopeForAcidKeysValues(acid, keys, values))
    requestWithUrlParamsTag(request->url, request->envelope, tag);
}

void KAVBaseView::requestWithUrlParamsTag(const QString& url, const QVariantMap& params, int tag) {
  // The reply may come after the panel has gone: then nothing is left to tell.
  QPointer<KAVBaseView> self(this);
  getAfManager()->POST(
      url, params,
      [self, tag](const QVariant& reply) {
        if (self) self->handleReply(reply, tag);
      },
      [self](const QString& error) {
        if (self)
          self->handleFailure(error);
        else
          qWarning().noquote() << "==> request failed:" << error;
      });
}

// Every reply first hides the loading overlay. Then the ok kind goes to requestOkAndTag, and the
// low-balance kind goes to requestFailedTag without a toast. Every other code toasts the reply's
// message.
void KAVBaseView::handleReply(const QVariant& reply, int tag) {
  UserMessages::current().hideLoading(this);
  const QVariantMap map = reply.toMap();
  const ReplyCodes::Kind kind = ReplyCodes::classify(ReplyCodes::replyCode(reply));
  if (kind == ReplyCodes::Kind::Ok) {
    requestOkAndTag(reply, tag);
    return;
  }
  if (kind == ReplyCodes::Kind::LowBalance) {
    requestFailedTag(tag);
    return;
  }
  const QString message = Value::text(map.value("message"));
  if (!isFromLongPress_) {
    UserMessages::current().showToast(message, nullptr);
    return;
  }
  // While a button is held, one toast opens a quiet window of kHeldToastQuietMs. For example,
  // errors at 0 s, 1 s and 2.5 s give one toast, and an error at 3.2 s gives a second once
  // hideToast has cleared the flag.
  if (isShowAlert_) return;
  UserMessages::current().showToast(message, nullptr);
  isShowAlert_ = true;
  platform::Scheduler::current().after(this, kHeldToastQuietMs, [this] { hideToast(); });
}

void KAVBaseView::handleFailure(const QString& error) {
  UserMessages::current().hideLoading(this);
  UserMessages::current().showCenterToast(QString::fromUtf8("与服务器连接失败"), this, 1.0);
  qWarning().noquote() << "==> request failed:" << error;
}

void KAVBaseView::loadDataForFruitAndQueryStringAndTag(int acid, const QString& query, int tag) {
  const QString address = HixProtocolHelper::fruitUrlWithACID(acid) + "?" + query;
  // The query goes as the caller wrote it.
  QNetworkRequest request(QUrl::fromEncoded(address.toUtf8(), QUrl::TolerantMode));
  const QVariant session = GlobalData::sharedInstance()->getUserInfo().value("sessionId");
  request.setRawHeader("sessionId",
                       Value::isString(session) ? session.toString().toUtf8() : QByteArray());
  QNetworkReply* reply = AppNetwork::manager().get(request);
  QPointer<KAVBaseView> self(this);
  // The reply is scheduled for deletion first, so every return below still frees it.
  QObject::connect(reply, &QNetworkReply::finished, reply, [self, reply, tag] {
    reply->deleteLater();
    if (!self) return;
    // A transport error with no HTTP status (status 0) reports the error text. A reply that does
    // have a status is judged by that status instead, so a 404 reports "HTTP 404".
    if (reply->error() != QNetworkReply::NoError &&
        reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 0) {
      self->handleFailure(reply->errorString());
      return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status >= 300) {
      self->handleFailure(QString("HTTP %1").arg(status));
      return;
    }
    // The exchange answers inside "mobile(" ... ")"; a blank reply calls nothing.
    const std::optional<QVariant> object = FruitReply::unwrap(reply->readAll());
    if (!object) return;
    self->requestOkAndTag(*object, tag);
  });
}

// The default hook only logs the tag and at most 200 characters of the reply's description.
void KAVBaseView::requestOkAndTag(const QVariant& reply, int tag) {
  qInfo().noquote()
      << QString("==> panel reply for tag %1: %2").arg(tag).arg(Value::describe(reply).left(200));
}

void KAVBaseView::requestFailedTag(int tag) { Q_UNUSED(tag); }
