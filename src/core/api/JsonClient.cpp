/*
 * Sends one JSON POST per client object, with headers fixed at construction from the login
 * record's session id. It then checks the reply's length, status and content type, parses the body
 * through platform::parseJsonReply, and reports through success or failure. The client schedules
 * its own deletion on every outcome, so each instance serves a single POST.
 */
#include "core/api/JsonClient.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include "core/api/AppNetwork.h"
#include "core/api/HandledReply.h"
#include "core/model/GlobalData.h"
#include "platform/Background.h"
#include "platform/Value.h"

JsonClient::JsonClient() {
  const QVariant session = GlobalData::sharedInstance()->getUserInfo().value("sessionId");
  // An absent or non-string session id becomes "".
  const QString sessionId = Value::isString(session) ? session.toString() : QString("");
  headers_ = {{"sessionId", sessionId.toUtf8()},
              {"Content-Type", "application/json; charset=utf-8"}};
}

bool JsonClient::acceptsContentType(const QByteArray& contentType) {
  // Drops parameters and case: "Application/JSON; charset=utf-8" becomes "application/json". A
  // missing header gives "", which is rejected.
  const QByteArray mime = contentType.split(';').first().trimmed().toLower();
  return mime == "text/html" || mime == "text/plain" || mime == "application/json";
}

void JsonClient::POST(const QString& url, const QVariant& params, Success success, Failure failure,
                      Prepare prepare, RowsFrom rowsFrom) {
  QNetworkRequest request{QUrl(url)};
  for (const auto& [name, value] : headers_) request.setRawHeader(name, value);
  request.setTransferTimeout(AppNetwork::kDefaultTimeoutMs);
  QNetworkReply* reply = AppNetwork::manager().post(request, Value::toJson(params, false));
  AppNetwork::limitReplyLength(reply);
  connect(
      reply, &QNetworkReply::finished, this, [this, reply, success, failure, prepare, rowsFrom] {
        // The deletion is deferred, so the reply is still readable in this handler.
        reply->deleteLater();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const QByteArray body = reply->readAll();
        auto fail = [&](const QString& why) {
          // Each failure path schedules the client's deletion before reporting.
          deleteLater();
          if (failure) failure(why);
        };
        if (AppNetwork::replyTooLong(reply)) return fail(AppNetwork::replyTooLongText());
        if (!status.isValid()) return fail(reply->errorString());
        const int code = status.toInt();
        if (code < 200 || code > 299) return fail(QString("HTTP status %1").arg(code));
        if (!acceptsContentType(reply->header(QNetworkRequest::ContentTypeHeader).toByteArray()))
          return fail(QString("unacceptable content type %1")
                          .arg(QString::fromLatin1(
                              reply->header(QNetworkRequest::ContentTypeHeader).toByteArray())));
        // An empty or single-blank body skips parsing; prepare, if any, receives an absent
        // QVariant.
        if (body.isEmpty() || body == " ") {
          deleteLater();
          if (success) success(prepare ? prepare(QVariant()) : QVariant());
          return;
        }
        // A long list's reply is parsed on a worker (this client lives until the answer is given).
        platform::parseJsonReply(
            this, body,
            [this, success, failure, replyBytes = body.size()](const QVariant& parsed, bool ok) {
              deleteLater();
              // What the parse and the reply's buffers left in the heaps, once handled.
              HandledReply::release(QVariant(), replyBytes);
              if (!ok) {
                if (failure) failure(QStringLiteral("reply is not JSON"));
                return;
              }
              if (success) success(parsed);
            },
            prepare, rowsFrom);
      });
}
