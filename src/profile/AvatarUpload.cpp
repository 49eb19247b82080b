#include "profile/AvatarUpload.h"

#include <QDebug>
#include <QNetworkReply>
#include <QUrl>

#include "core/api/AppNetwork.h"
#include "platform/Value.h"

namespace AvatarUpload {

std::optional<QUrl> address(const QVariant& uploadUrl, const QString& requestStamp,
                            const QVariant& uid, const QString& sessionId) {
  if (uploadUrl.typeId() != QMetaType::QString) return std::nullopt;
  const QUrl base(uploadUrl.toString(), QUrl::StrictMode);
  if (!base.isValid() || base.host().isEmpty() ||
      (base.scheme() != "http" && base.scheme() != "https"))
    return std::nullopt;
  const auto enc = [](const QString& v) { return QUrl::toPercentEncoding(v); };
  QByteArray fields = "requeststamp=" + enc(requestStamp) +
                      "&type=1&userId=" + QByteArray::number(Value::longLongValue(uid)) +
                      "&sessionId=" + enc(sessionId);
  QByteArray text = base.toEncoded(QUrl::RemoveFragment);
  text += (base.hasQuery() ? "&" : "?") + fields;
  const QUrl url = QUrl::fromEncoded(text, QUrl::StrictMode);
  if (!url.isValid()) return std::nullopt;
  return url;
}

QByteArray body(const QByteArray& png) {
  QByteArray out;
  out += "\r\n--" + QByteArray(kBoundary) + "\r\n";
  out += "Content-Disposition: form-data; name=\"pic\";filename=\"userAvatar.png\"";
  out += "\r\nContent-Type: image/png\r\n\r\n";
  out += png;
  out += "\r\n--" + QByteArray(kBoundary) + "--\r\n";
  return out;
}

QNetworkRequest request(const QUrl& url, const QString& sessionId) {
  QNetworkRequest r(url);
  r.setRawHeader("Content-Type", "multipart/form-data; boundary=" + QByteArray(kBoundary));
  r.setRawHeader("SessionId", sessionId.toUtf8());
  r.setTransferTimeout(AppNetwork::kDefaultTimeoutMs);
  return r;
}

}  // namespace AvatarUpload

AvatarUploader::AvatarUploader(QObject* parent) : QObject(parent) {}

AvatarUploader::~AvatarUploader() {
  if (reply_) {
    reply_->disconnect(this);
    reply_->abort();
    reply_->deleteLater();
  }
}

void AvatarUploader::start(const QNetworkRequest& request, const QByteArray& body,
                           Completion done) {
  if (reply_) return;  // one at a time
  QNetworkReply* reply = AppNetwork::manager().post(request, body);
  reply_ = reply;
  connect(reply, &QNetworkReply::finished, this, [this, reply, done] {
    reply_ = nullptr;
    reply->deleteLater();
    const bool answered = reply->error() == QNetworkReply::NoError ||
                          reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    if (!answered) {
      qInfo().noquote() << "==> avatar upload failed:" << reply->errorString();
      if (done) done(std::nullopt);
      return;
    }
    if (done) done(reply->readAll());
  });
}
