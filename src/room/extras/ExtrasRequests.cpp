#include "room/extras/ExtrasRequests.h"

#include "core/api/JsonClient.h"
#include "core/model/HixHelper.h"
#include "core/widgets/UserMessages.h"

namespace ExtrasRequests {

void post(QObject* owner, int acid, const QVariantMap& envelope, Reply success, Failure failure) {
  const auto url = HixProtocolHelper::urlWithACID(acid);
  if (!url) {
    if (failure) failure(QStringLiteral("no server"));
    return;
  }
  QPointer<QObject> alive(owner);
  auto* client = new JsonClient();
  client->POST(
      *url, envelope,
      [alive, success](const QVariant& reply) {
        if (alive && success) success(reply);
      },
      [alive, failure](const QString& error) {
        if (alive && failure) failure(error);
      });
}

void postTagged(QObject* owner, QWidget* view, int acid, const HixProtocolHelper::Fields& fields,
                std::function<void(const QVariantMap& reply)> ok) {
  QPointer<QWidget> where(view);
  post(
      owner, acid, HixProtocolHelper::envelopeWithData(fields),
      [where, ok](const QVariant& reply) {
        const QVariantMap map = reply.toMap();
        if (HixHelper::intForKey(map, "code") == 200) {
          if (ok) ok(map);
          return;
        }
        UserMessages::current().showCenterToast(HixHelper::stringForKey(map, "message"), where,
                                                1.0);
      },
      [where](const QString&) {
        UserMessages::current().showCenterToast(QString::fromUtf8("与服务器连接失败"), where, 1.0);
      });
}

}  // namespace ExtrasRequests
