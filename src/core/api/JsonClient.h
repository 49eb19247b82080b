#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>

// The newer transport's JSON client: posts an envelope as compact JSON with the headers
// "Content-Type" "application/json; charset=utf-8" and "sessionId" (the login record's session
// id as text, "" when it has none). A reply is accepted when its HTTP status is 2xx and its
// content type is "text/html", "text/plain" or "application/json"; its body is parsed as JSON
// (an empty body, or a single blank, gives an absent object). Anything else is a failure.
// Completion handlers run on the main thread, once; a client deletes itself after its request.
class JsonClient : public QObject {
  Q_OBJECT
 public:
  using Success = std::function<void(const QVariant& reply)>;
  using Failure = std::function<void(const QString& error)>;
  // Turns the parsed reply (absent for an empty body) into what success receives; runs on the
  // parsing thread, so off the main thread for a long reply. It must not touch widgets or
  // anything the main thread changes.
  using Prepare = std::function<QVariant(const QVariant& parsed)>;
  // For prepare that reads long lists a row at a time: the reply's lists of objects of at least
  // this many elements come to prepare as Value::Rows (see platform/ValueRows.h); 0: never.
  using RowsFrom = qsizetype;

  // A client configured from the login record as it is now.
  JsonClient();

  void POST(const QString& url, const QVariant& params, Success success, Failure failure,
            Prepare prepare = nullptr, RowsFrom rowsFrom = 0);

  // The headers every request of this client carries.
  const QList<QPair<QByteArray, QByteArray>>& requestHeaders() const { return headers_; }

  static bool acceptsContentType(const QByteArray& contentType);

 private:
  QList<QPair<QByteArray, QByteArray>> headers_;
};
