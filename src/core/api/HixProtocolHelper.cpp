/*
 * Builds the service's request addresses and envelopes. Address functions read the login record's
 * zone through recordZone. chooseServer decides whether an API address exists, and for zones 1 and
 * 2 it stores the zone in GlobalData's cache, so urlWithACID and envelopeForAcidKeysValues can
 * change that cached value as a side effect. Each envelope gets a fresh stamp from timeStamp,
 * whose clock and random source tests replace through setStampSource.
 */
#include "core/api/HixProtocolHelper.h"

#include <QRandomGenerator>

#include "core/model/GlobalData.h"
#include "core/api/ServerConfig.h"
#include "platform/Value.h"
#include "core/api/AppInfo.h"

namespace HixProtocolHelper {

namespace {

// Test overrides for timeStamp; an empty function means the real clock or generator is used.
struct StampSource {
  std::function<QDateTime()> clock;
  std::function<quint32()> random;
};

StampSource& stampSource() {
  static StampSource source;
  return source;
}

const QString kApiPath = QStringLiteral("/app/open/open.do?ACID=%1&VERS=%2");

int recordZone() {
  // A missing or non-numeric zone counts as 0.
  return Value::intValue(GlobalData::sharedInstance()->getUserInfo().value("zoneId"));
}

}  // namespace

std::optional<QString> chooseServer() {
  const int zone = recordZone();
  // Zone 0, which also covers a missing or non-numeric zone, gets the address without touching the
  // cached zone.
  if (zone == 0) return ServerConfig::apiBase() + kApiPath;
  if (zone == 1 || zone == 2) {
    GlobalData::sharedInstance()->setNCachedZoneId(zone);
    return ServerConfig::apiBase() + kApiPath;
  }
  // Zones other than 0, 1 and 2 have no server, and urlWithACID then returns nothing too.
  return std::nullopt;
}

std::optional<QString> urlWithACID(int acid) {
  const std::optional<QString> templ = chooseServer();
  if (!templ) return std::nullopt;
  // For example, ACID 1002 with version "4.0" fills the template to
  // ".../app/open/open.do?ACID=1002&VERS=4.0".
  return templ->arg(acid).arg(getHixVersion());
}

QString loginUrlWithACID(int acid) {
  return (ServerConfig::loginBase() + kApiPath).arg(acid).arg(getHixVersion());
}

QString getHixVersion() { return AppInfo::bundleVersion(); }

QString chooseWebServer() {
  recordZone();  // read, no effect: every zone has the same web base
  return ServerConfig::apiBase() + "/app";
}

QString chooseFruitServer() {
  recordZone();
  return ServerConfig::fruitBase();
}

QString fruitUrlWithACID(int operation) {
  QString url = chooseFruitServer();
  switch (operation) {
    case 300:
      url += "/user/loadInitData";
      break;
    case 301:
      url += "/userBet/bet";
      break;
    case 302:
      url += "/user/getPrize";
      break;
    case 303:
      url += "/user/syncStatus";
      break;
    case 304:
      url += "/user/giftExchange";
      break;
    default:
      break;
  }
  return url;
}

QString getYeepayUrl() {
  // The two-argument arg fills both placeholders in one pass, so a "%" in the server text is never
  // filled by the version.
  return QString("%1/yeepay?VERS=%2").arg(chooseWebServer(), getHixVersion());
}

QString ParamForYeepayWithUidTotalFeeRoomIdSessionId(qint64 uid, const QString& totalFee,
                                                     const QString& roomId,
                                                     const QString& sessionId) {
  // Filled piece by piece so that a "%" inside a value is never taken for a placeholder.
  return "requeststamp=" + timeStamp() + "&uid=" + QString::number(uid) + "&totalFee=" + totalFee +
         "&fromType=" + kClientType + "&vendorId=" + kChannel + "&gameActivity=1&roomId=" + roomId +
         "&imei=&sessionId=" + sessionId;
}

QString chooseBuyCarUrlString() {
  recordZone();
  return ServerConfig::mallBase();
}

QString timeStamp() {
  const StampSource& source = stampSource();
  const QDateTime now = source.clock ? source.clock() : QDateTime::currentDateTime();
  const quint32 random = source.random ? source.random() : QRandomGenerator::global()->generate();
  // The single "s" writes the second without a leading zero. random % 900 + 100 lies in 100..999:
  // random 5 gives 105, 899 gives 999, and 900 gives 100.
  return now.toString("yyyyMMddHHmms") + now.toString("zzz") + QString::number(random % 900 + 100);
}

void setStampSource(std::function<QDateTime()> clock, std::function<quint32()> random) {
  stampSource().clock = std::move(clock);
  stampSource().random = std::move(random);
}

QVariantMap envelopeWithData(const Fields& fields) {
  QVariantMap data;
  for (const auto& [key, value] : fields) {
    // An invalid QVariant marks an absent field and is skipped. A repeated key keeps its last
    // value, because QVariantMap::insert replaces.
    if (value.isValid()) data.insert(key, value);
  }
  QVariantMap envelope = bareEnvelope();
  envelope.insert("data", data);
  return envelope;
}

std::optional<AddressedEnvelope> envelopeForAcidKeysValues(int acid, const QStringList& keys,
                                                           const QVariantList& values) {
  // The length check comes first, so a mismatched call never reaches chooseServer, which may
  // update the cached zone.
  if (keys.size() != values.size()) {
    qWarning().noquote() << QString("==> ACID %1: %2 keys but %3 values; nothing sent")
                                .arg(acid)
                                .arg(keys.size())
                                .arg(values.size());
    return std::nullopt;
  }
  const std::optional<QString> url = urlWithACID(acid);
  if (!url) {
    qWarning().noquote() << QString("==> ACID %1: no server for this zone; nothing sent").arg(acid);
    return std::nullopt;
  }
  Fields fields;
  for (int i = 0; i < keys.size(); ++i) fields.append({keys[i], values[i]});
  return AddressedEnvelope{*url, envelopeWithData(fields)};
}

QVariantMap bareEnvelope() { return QVariantMap{{"requeststamp", timeStamp()}}; }

QByteArray prettyJson(const QVariantMap& envelope) { return Value::toJson(envelope, true); }

QByteArray compactJson(const QVariantMap& envelope) { return Value::toJson(envelope, false); }

QVariant returnObjectWithJsonStr(const QString& text) {
  QString s = text;
  // A leading "(" drops the first and the last character, whatever that last character is. A blank
  // remainder gives an invalid QVariant without parsing.
  if (s.startsWith('(')) s = s.mid(1, s.size() - 2);
  if (s.trimmed().isEmpty()) return {};
  bool ok = false;
  const QVariant v = Value::fromJson(s.toUtf8(), &ok);
  return ok ? v : QVariant();
}

}  // namespace HixProtocolHelper
