#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class QNetworkReply;

// The avatar upload: a plain multipart POST of the cropped picture to the address the login
// record keeps ("uploadHeadImageUrl"), sent without blocking the main thread.
namespace AvatarUpload {

inline constexpr char kBoundary[] = "----IOSFormBoundary461647731";

// The address: the upload address followed by requeststamp, type 1, userId (decimal) and
// sessionId, every value percent-encoded. Joined with "&" when the address already has a
// query. Nothing when the upload address is missing or not an http(s) address.
std::optional<QUrl> address(const QVariant& uploadUrl, const QString& requestStamp,
                            const QVariant& uid, const QString& sessionId);
// The body around the PNG bytes: the opening boundary, the part head naming "pic" and
// "userAvatar.png", the bytes, then the closing boundary.
QByteArray body(const QByteArray& png);
// The whole request: the address, "Content-Type" with the boundary and "SessionId".
QNetworkRequest request(const QUrl& url, const QString& sessionId);

}  // namespace AvatarUpload

// One upload in flight. Finishes once with the reply's bytes, or with nothing when no reply
// came (connection refused, dropped, timed out). Destroying it abandons the upload unreported.
class AvatarUploader : public QObject {
  Q_OBJECT
 public:
  using Completion = std::function<void(const std::optional<QByteArray>& reply)>;
  explicit AvatarUploader(QObject* parent = nullptr);
  ~AvatarUploader() override;
  void start(const QNetworkRequest& request, const QByteArray& body, Completion done);
  bool isRunning() const { return reply_ != nullptr; }

 private:
  QPointer<QNetworkReply> reply_;
};
