#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// One room message as read from its JSON text.
struct NewSeedData {
  qint64 type = -1;
  qint64 act = -1;
  qint64 code = -1;
  std::optional<QString> msg = QString("");  // nothing: no text at all
  qint64 ti = -1;
  QString tn = QString("");
  qint64 fi = -1;
  QString fn = QString("");
  QString info = QString("");
  QString roomId;  // null until read
  QString userBadgeIds = QString("");
  qint64 lianSongTime = -1;
  QString mlink = QString("");
  QString from = QString("");
  QString mtype = QString("");

  bool hasMsg() const { return msg && !msg->isEmpty(); }
  QString msgText() const { return msg.value_or(QString()); }
};

namespace SeedFormat {

// The three characters that join several seeds of one server call.
inline const QString kSeparator = QStringLiteral("$%^");

// Seeds longer than this are dropped unread: no room message comes near it, and a line of
// megabytes would stall the page.
constexpr qsizetype kMaxSeedChars = 64 * 1024;

// The pieces of one server call, in order (an empty piece stays: it fails to parse).
QStringList split(const QString& joined);

// Reads one seed; nothing (logged) when the text is not a JSON object or is too large.
std::optional<NewSeedData> parse(const QString& text);

// "msg" as the reader takes it: every %XX escape decoded as UTF-8; nothing for an empty text,
// an invalid escape or bytes that are not UTF-8. "+" stays "+".
std::optional<QString> decodeMsg(const QString& encoded);

// The viewer's own chat seeds. The signature goes on the 1st, 11th, 21st ... message of the
// room screen; refused messages count too.
class ChatSeedWriter {
 public:
  explicit ChatSeedWriter(QString webSite) : webSite_(std::move(webSite)) {}

  // The seed text, or nothing when the target is the sender (the caller tells the viewer).
  // senderId and targetId are number objects as the record and the target list hold them.
  std::optional<QByteArray> write(const QString& text, const QVariant& senderId,
                                  const QString& senderName, const QVariant& targetId,
                                  const QString& targetName, bool whisper,
                                  const QString& timestamp);
  int count() const { return count_; }
  void reset() { count_ = 0; }

 private:
  QString webSite_;
  int count_ = 0;
};

}  // namespace SeedFormat
