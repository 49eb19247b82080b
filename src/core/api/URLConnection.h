#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

#include <QNetworkReply>

// The receiver of a delegate connection's reports (each optional: the defaults do nothing).
class URLConnectionDelegate {
 public:
  virtual ~URLConnectionDelegate() = default;
  // The reply is complete: the whole body, or nothing when the server sent no bytes.
  virtual void didFinishLoadingData(const std::optional<QByteArray>& data) { Q_UNUSED(data); }
  // The request failed at the transport level (no HTTP reply).
  virtual void didFailWithError(const QString& error) { Q_UNUSED(error); }
  // The connection was cancelled.
  virtual void connectionDidCancel() {}
  // True for a delegate that parses a long reply itself off the main thread (keeping its long
  // lists as lazy rows): the connection then hands the bytes over without parsing them first.
  virtual bool parsesLongRepliesItself() const { return false; }
};

using KAVURLConnectionDelegate = URLConnectionDelegate;
using CommonURLConnectionDelegate = URLConnectionDelegate;

// The older transport's delegate connection: one request at a time, its body gathered and
// handed over whole. An HTTP reply of any status counts as loaded; one longer than
// AppNetwork::kLongestReplyBytes fails. No time-out of its own, no retry. Once a long reply has
// been handled, the memory it took is given back to the system. Main thread only.
class URLConnection : public QObject {
  Q_OBJECT
 public:
  explicit URLConnection(QObject* parent = nullptr);
  ~URLConnection() override;

  // The delegate is not owned; its owner clears it (or destroys this connection) before going.
  void setDelegate(URLConnectionDelegate* delegate) { delegate_ = delegate; }
  URLConnectionDelegate* delegate() const { return delegate_; }

  // POST with "Content-Type" "text/xml" and "sessionId"; the body is the JSON bytes.
  void POSTDataWithSessionId(const QString& url, const QByteArray& body, const QString& sessionId);
  void GETWithSessionId(const QString& url, const QString& sessionId);
  // Cancels the running request and drops what it received, then tells the delegate
  // connectionDidCancel, whether or not anything was running.
  void cancel();
  bool isRunning() const { return reply_ != nullptr; }

 private:
  quint64 generation_ = 0;  // requests started or cancelled; a late parse of an older one is dropped
  void start(QNetworkReply* reply);
  // Takes in at most one step of what the reply holds; true when more is left to read.
  bool readAvailable(QNetworkReply* reply);
  // Reads the rest on later turns of this thread, one step each.
  void readRestLater();
  void onFinished(QNetworkReply* reply);

  URLConnectionDelegate* delegate_ = nullptr;
  QPointer<QNetworkReply> reply_;
  std::optional<QByteArray> received_;
  bool readingLater_ = false;  // a later step of reading is posted
};

// The connection of the request screens.
class KAVURLConnection : public URLConnection {
  Q_OBJECT
 public:
  using URLConnection::URLConnection;
};

// Its twin, used by the reminder poll and the older base screen.
class CommonURLConnection : public URLConnection {
  Q_OBJECT
 public:
  using URLConnection::URLConnection;
};
