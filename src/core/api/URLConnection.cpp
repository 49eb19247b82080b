#include "core/api/URLConnection.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThreadPool>
#include <QUrl>
#include <memory>
#include <utility>

#include "core/api/AppNetwork.h"
#include "core/api/HandledReply.h"
#include "platform/Background.h"
#include "platform/Memory.h"
#include "platform/Scheduler.h"
#include "platform/Value.h"

namespace {
// What Qt may hold of a reply that this thread has not read yet.
constexpr qint64 kReadBufferBytes = 256 * 1024;
// What one turn of this thread takes in. Qt may hold megabytes all the same (its bound is not
// kept once the headers are in), and copying them into fresh pages costs milliseconds a
// megabyte where pages are slow to come: many megabytes in one turn held the window.
constexpr qint64 kReadStepBytes = 1024 * 1024;
}  // namespace

URLConnection::URLConnection(QObject* parent) : QObject(parent) {}

void HandledReply::release(QVariant tree, qsizetype replyBytes) {
  const bool wasLong = replyBytes > kGiveBackAfterBytes;
  if (!wasLong && !tree.isValid()) return;
  auto held = std::make_shared<QVariant>(std::move(tree));
  platform::postToMain([held, wasLong] {
    QThreadPool::globalInstance()->start(
        [tree = std::exchange(*held, QVariant()), wasLong]() mutable {
          tree = QVariant();
          if (wasLong) platform::giveFreedMemoryBack();
        });
  });
}

void HandledReply::giveBackWhenGone(QObject* owner) {
  static constexpr char kArmed[] = "kavGivesMemoryBackWhenGone";
  if (!owner || owner->property(kArmed).toBool()) return;
  owner->setProperty(kArmed, true);
  QObject::connect(owner, &QObject::destroyed,
                   [] { release(QVariant(), kGiveBackAfterBytes + 1); });
}

URLConnection::~URLConnection() {
  if (reply_) {
    reply_->disconnect(this);
    reply_->abort();
    reply_->deleteLater();
  }
}

void URLConnection::POSTDataWithSessionId(const QString& url, const QByteArray& body,
                                          const QString& sessionId) {
  QNetworkRequest request{QUrl(url)};
  request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("text/xml"));
  request.setRawHeader("sessionId", sessionId.toUtf8());
  request.setTransferTimeout(AppNetwork::kDefaultTimeoutMs);
  start(AppNetwork::manager().post(request, body));
}

void URLConnection::GETWithSessionId(const QString& url, const QString& sessionId) {
  QNetworkRequest request{QUrl(url)};
  request.setRawHeader("sessionId", sessionId.toUtf8());
  request.setTransferTimeout(AppNetwork::kDefaultTimeoutMs);
  start(AppNetwork::manager().get(request));
}

void URLConnection::start(QNetworkReply* reply) {
  ++generation_;
  reply_ = reply;
  received_.reset();
  // Qt's HTTP thread reads a reply as fast as the peer sends it, in blocks of its own heap; while
  // this thread is busy (a screen being built), a long reply piled up there and left that heap
  // resident after it (5-12 MB for a 20 MB list). A bounded buffer makes it wait for this thread
  // to drain it. Set again once the headers are in: set only before them, it bounded nothing.
  reply->setReadBufferSize(kReadBufferBytes);
  connect(reply, &QNetworkReply::metaDataChanged, this,
          [reply] { reply->setReadBufferSize(kReadBufferBytes); });
  AppNetwork::limitReplyLength(reply);
  connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
    if (readAvailable(reply)) readRestLater();
  });
  connect(reply, &QNetworkReply::finished, this, [this, reply] { onFinished(reply); });
}

void URLConnection::readRestLater() {
  if (readingLater_) return;
  readingLater_ = true;
  // The reply running then (a cancelled one is no longer read).
  QMetaObject::invokeMethod(
      this,
      [this] {
        readingLater_ = false;
        if (reply_ && readAvailable(reply_)) readRestLater();
      },
      Qt::QueuedConnection);
}

bool URLConnection::readAvailable(QNetworkReply* reply) {
  if (reply != reply_) return false;
  const qint64 waiting = reply->bytesAvailable();
  if (waiting <= 0) return false;
  const qint64 available = std::min(waiting, kReadStepBytes);
  if (!received_) {
    received_ = QByteArray();
    // A long reply of a known length is gathered in one buffer of that size: grown by
    // doubling it would leave a third of it unused (and kept, with a long list read from it).
    // The header is the server's word: only a length the layer would take in is reserved.
    bool known = false;
    const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && length > available && length <= AppNetwork::kLongestReplyBytes)
      received_->reserve(qsizetype(length));
  }
  // Read straight into the buffer: a copy per chunk would double what a long reply holds.
  const qsizetype at = received_->size();
  received_->resize(at + qsizetype(available));
  const qint64 got = reply->read(received_->data() + at, available);
  received_->resize(at + qsizetype(std::max<qint64>(got, 0)));
  return got > 0 && reply->bytesAvailable() > 0;
}

void URLConnection::onFinished(QNetworkReply* reply) {
  if (reply != reply_) {  // a cancelled request never reports
    reply->deleteLater();
    return;
  }
  // What is still to read is read a step a turn; the reply ends after its last byte.
  if (readAvailable(reply)) {
    QMetaObject::invokeMethod(
        this,
        [this, reply = QPointer<QNetworkReply>(reply)] {
          if (reply) onFinished(reply);
        },
        Qt::QueuedConnection);
    return;
  }
  reply->deleteLater();
  const bool gotHttpReply = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
  const QNetworkReply::NetworkError error = reply->error();
  std::optional<QByteArray> data = std::move(received_);
  received_.reset();
  reply_ = nullptr;
  // The limit aborts the reply from its progress report; when the report of the last bytes
  // comes with the end, the reply has finished whole and without an error, so the length
  // itself is checked here too.
  const bool tooLong =
      AppNetwork::replyTooLong(reply) || (data && data->size() > AppNetwork::kLongestReplyBytes);
  const qsizetype replyBytes = data ? data->size() : 0;
  // An HTTP error status is still a loaded reply; only a failure without one is an error.
  if (!tooLong && gotHttpReply &&
      (error == QNetworkReply::NoError || error >= QNetworkReply::ContentAccessDenied)) {
    if (data && data->size() > platform::kBackgroundParseThreshold &&
        !(delegate_ && delegate_->parsesLongRepliesItself())) {
      // A long list: parsed on a worker, then handed over with the parse attached, so the
      // screens' own reading of it (Value::fromJson) costs nothing on the main thread.
      const quint64 generation = generation_;
      struct Parsed {
        QVariant value;
        bool ok = false;
      };
      platform::runInBackground<Parsed>(
          this,
          [bytes = *data] {
            Parsed p;
            p.value = Value::fromJson(bytes, &p.ok);
            return p;
          },
          [this, generation, data, replyBytes](Parsed& parsed) {
            if (generation == generation_) {  // else cancelled or replaced meanwhile
              const Value::ParsedAhead ahead(*data, parsed.value, parsed.ok);
              if (delegate_) delegate_->didFinishLoadingData(data);
            }
            HandledReply::release(std::move(parsed.value), replyBytes);
          });
      return;
    }
    if (delegate_) delegate_->didFinishLoadingData(data);
  } else {
    const QString why = tooLong ? AppNetwork::replyTooLongText() : reply->errorString();
    data.reset();
    if (delegate_) delegate_->didFailWithError(why);
    HandledReply::release(QVariant(), replyBytes);
  }
}

void URLConnection::cancel() {
  ++generation_;
  if (reply_) {
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
  }
  received_.reset();
  if (delegate_) delegate_->connectionDidCancel();
}
