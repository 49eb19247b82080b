/*
 * Reads one room message from its JSON text and writes the viewer's own chat message as JSON.
 * parse limits the size, checks that the text is a JSON object and copies each known key into
 * NewSeedData. It sends msg through decodeMsg, which checks every percent escape before HixHelper
 * decodes the text. ChatSeedWriter keeps a per-screen message count that decides when the
 * signature is added.
 */
#include "room/NewSeedData.h"

#include <QDebug>

#include "core/model/HixHelper.h"
#include "platform/Value.h"
#include "platform/ValueNumber.h"
#include "room/RoomValues.h"

namespace SeedFormat {

namespace {

bool isHex(QChar c) {
  const ushort u = c.unicode();
  return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

// The seed's numbers: a JSON number or its decimal text, 32 bits; -1 otherwise.
qint64 number(const QVariantMap& d, const QString& key) {
  return Value::int32(d.value(key)).value_or(-1);
}

}  // namespace

QStringList split(const QString& joined) { return joined.split(kSeparator); }

std::optional<QString> decodeMsg(const QString& encoded) {
  if (encoded.isEmpty()) return std::nullopt;
  // Only the escape syntax is checked here: each percent sign needs two hex digits after it, so a
  // trailing "a%" or "%4G" gives nothing, and i skips the two digits once they pass.
  for (qsizetype i = 0; i < encoded.size(); ++i) {
    if (encoded[i] != '%') continue;
    if (i + 2 >= encoded.size() || !isHex(encoded[i + 1]) || !isHex(encoded[i + 2]))
      return std::nullopt;
    i += 2;
  }
  return HixHelper::urlDecode(encoded);
}

std::optional<NewSeedData> parse(const QString& text) {
  // The length is counted in UTF-16 units before any parsing, so an oversized text never reaches
  // the JSON reader.
  if (text.size() > kMaxSeedChars) {
    qWarning().noquote() << "seed dropped:" << text.size() << "characters";
    return std::nullopt;
  }
  bool ok = false;
  const QVariant root = Value::fromJson(text.toUtf8(), &ok);
  if (!ok || !Value::isDictionary(root)) {
    qWarning().noquote() << "dict is nil";
    return std::nullopt;
  }
  const QVariantMap d = root.toMap();
  NewSeedData s;
  s.type = number(d, "type");
  s.act = number(d, "act");
  const QString encoded = HixHelper::stringForKey(d, "msg");
  // An empty msg string makes msg nothing rather than the empty-string default, so hasMsg is false
  // either way.
  s.msg = decodeMsg(encoded);
  s.code = number(d, "code");
  // Ids keep 64 bits.
  s.ti = RoomValues::int64ForKey(d, "ti");
  s.tn = HixHelper::stringForKey(d, "tn");
  s.fi = RoomValues::int64ForKey(d, "fi");
  s.fn = HixHelper::stringForKey(d, "fn");
  s.info = HixHelper::stringForKey(d, "info");
  s.roomId = HixHelper::stringForKey(d, "roomId");
  s.userBadgeIds = HixHelper::stringForKey(d, "userBadgeIds");
  s.lianSongTime = number(d, "lianSongTime");
  s.mlink = HixHelper::stringForKey(d, "mlink");
  s.from = HixHelper::stringForKey(d, "from");
  s.mtype = HixHelper::stringForKey(d, "mtype");
  return s;
}

std::optional<QByteArray> ChatSeedWriter::write(const QString& text, const QVariant& senderId,
                                                const QString& senderName, const QVariant& targetId,
                                                const QString& targetName, bool whisper,
                                                const QString& timestamp) {
  const qint64 target = Value::longLongValue(targetId);
  // A whisper gives type 3 with act 0; otherwise the type is 2, and act is 1 only when the target
  // id is at least 1.
  int type = 2;
  int act = 0;
  if (whisper)
    type = 3;
  else if (target >= 1)
    act = 1;
  QString body = text;
  // count_ is read before it grows and grows before the self-target check, so at counts 0, 10 and
  // 20 the signature is added even to a message refused just after.
  if (count_ % 10 == 0)
    body =
        QStringLiteral("%1 (%2)").arg(text, QString::fromUtf8("来自望岚秀场iPhone版：") + webSite_);
  const QString encoded = HixHelper::urlEncode(body).value_or(QString());
  ++count_;
  // The self-target check runs only when both ids are present.
  if (targetId.isValid() && senderId.isValid() && target == Value::longLongValue(senderId))
    return std::nullopt;
  QVariantMap seed{{"type", type},   {"act", act},       {"msg", encoded}, {"timestamp", timestamp},
                   {"fi", senderId}, {"fn", senderName}, {"code", 0},      {"info", QString("")},
                   {"ti", targetId}, {"tn", targetName}};
  return Value::toJson(seed, true);
}

}  // namespace SeedFormat
