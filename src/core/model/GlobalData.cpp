#include "core/model/GlobalData.h"

#include <QDebug>
#include <QFile>
#include <mutex>

#include "core/api/ServerConfig.h"
#include "platform/Value.h"
#include "platform/AppPaths.h"
#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"

namespace {

std::mutex& instanceLock() {
  static std::mutex lock;
  return lock;
}

std::unique_ptr<GlobalData>& instance() {
  static std::unique_ptr<GlobalData> one;
  return one;
}

const char* const kReplyFields[] = {"uid",         "nickName",     "sessionId",       "avatarUrl",
                                    "liveHostNum", "followerUser", "isAuthenticated", "richLevel",
                                    "level",       "vip",          "isNewer"};

// Addresses the service handed out (the avatar picture, the avatar upload, the mall, the social
// login): good only with the service that handed them out, which the record names beside them.
const char* const kServiceAddressKeys[] = {"avatarUrl", "uploadHeadImageUrl", "wxUrl", "baseUrl"};
const char* const kServiceKey = "service";

bool holdsServiceAddresses(const QVariantMap& record) {
  for (const char* key : kServiceAddressKeys)
    if (record.contains(key)) return true;
  return false;
}

}  // namespace

GlobalData* GlobalData::sharedInstance() {
  std::lock_guard<std::mutex> guard(instanceLock());
  if (!instance()) instance().reset(new GlobalData());
  return instance().get();
}

GlobalData* GlobalData::alloc() {
  std::lock_guard<std::mutex> guard(instanceLock());
  if (instance()) return nullptr;
  instance().reset(new GlobalData());
  return instance().get();
}

void GlobalData::resetSharedInstance() {
  std::lock_guard<std::mutex> guard(instanceLock());
  instance().reset();
}

GlobalData::GlobalData() { loadUserInfo(); }

GlobalData::~GlobalData() = default;

std::optional<QString> GlobalData::getUserInfoFilePath() {
  const QString path = QString("%1/%2").arg(platform::documentsDir(), "userinfo.plist");
  if (!QFile::exists(path)) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
      qWarning().noquote() << "create userinfo file failed!";
      return std::nullopt;
    }
  }
  // The record keeps the password for the automatic login: the owner's alone.
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  return path;
}

QVariantMap GlobalData::readFile() {
  const std::optional<QString> path = getUserInfoFilePath();
  if (!path) return {};
  bool ok = false;
  const QVariant root = platform::readPropertyList(*path, &ok);
  if (!ok || !Value::isDictionary(root)) return {};
  QVariantMap record = root.toMap();
  const QVariant service = record.value(kServiceKey);
  if (holdsServiceAddresses(record) &&
      !(Value::isString(service) && service.toString() == ServerConfig::origin())) {
    // Kept for another service (or by a program that did not say which): the automatic login
    // would go there, pictures and pages would be asked of it. The login fills them in again.
    for (const char* key : kServiceAddressKeys) record.remove(key);
    qInfo().noquote() << "==> login record: the addresses of another service are dropped";
    writeFile(record);
  }
  return record;
}

void GlobalData::writeFile(const QVariantMap& record) {
  const std::optional<QString> path = getUserInfoFilePath();
  if (!path) return;
  // A JSON null copied from a reply has no property-list form: it is dropped and the rest kept.
  // Any other failure leaves the file as it was.
  QVariantMap kept = Value::withoutNulls(record).toMap();
  // Every address in a record read back is this service's (readFile drops the others), and so is
  // every one set since.
  if (holdsServiceAddresses(kept))
    kept.insert(kServiceKey, ServerConfig::origin());
  else
    kept.remove(kServiceKey);
  if (!platform::writePropertyList(*path, kept))
    qWarning().noquote() << "==> userinfo write failed";
  // A replacing write may bring the default mode back.
  QFile::setPermissions(*path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void GlobalData::loadUserInfo() {
  userinfo_.reset();
  userinfo_ = readFile();
}

QVariantMap GlobalData::getUserInfo() {
  if (!userinfo_ || userinfo_->isEmpty()) loadUserInfo();
  return userinfo_.value_or(QVariantMap());
}

void GlobalData::setUserInfoWithDictMailPasswordZone(const QVariantMap& reply, const QVariant& mail,
                                                     const QVariant& password,
                                                     const QVariant& zone) {
  QVariantMap record = readFile();
  auto put = [&record](const QString& key, const QVariant& value) {
    const QVariant kept = Value::withoutNulls(value);
    if (kept.isValid())
      record.insert(key, kept);
    else
      record.remove(key);
  };
  put("email", mail);
  put("password", password);
  for (const char* key : kReplyFields) put(key, reply.value(key));
  put("zoneId", zone);
  nCachedZoneId_ = Value::intValue(zone);
  record.insert("beanNum", 0);
  record.remove("uploadHeadImageUrl");
  record.remove("wxUrl");
  QVariantMap logged = record;  // the password stays out of the log
  if (logged.contains("password")) logged.insert("password", QStringLiteral("******"));
  qInfo().noquote() << QString("setUserInfoWithDict = %1").arg(Value::describe(logged));
  writeFile(record);
  loadUserInfo();
}

void GlobalData::writeKey(const QString& key, const QVariant& value) {
  QVariantMap record = readFile();
  const QVariant kept = Value::withoutNulls(value);
  if (kept.isValid())
    record.insert(key, kept);
  else
    record.remove(key);
  writeFile(record);
  loadUserInfo();
}

QString GlobalData::readText(const QString& key) {
  const QVariant v = readFile().value(key);
  return Value::isString(v) ? v.toString() : QString();
}

void GlobalData::setUserLoginType(qint64 type) {
  userLoginType_ = type;
  writeKey("loginType", type);
}

qint64 GlobalData::userLoginType() {
  userLoginType_ = Value::longLongValue(readFile().value("loginType"));
  return userLoginType_;
}

void GlobalData::setBaseUrl(const QString& url) {
  baseUrl_ = url;
  writeKey("baseUrl", url.isNull() ? QVariant() : QVariant(url));
}

QString GlobalData::baseUrl() { return baseUrl_ = readText("baseUrl"); }

void GlobalData::setAccessToken(const QString& token) {
  accessToken_ = token;
  writeKey("accessToken", token.isNull() ? QVariant() : QVariant(token));
}

QString GlobalData::accessToken() { return accessToken_ = readText("accessToken"); }

void GlobalData::setNickname(const QString& nickname) {
  nickname_ = nickname;
  writeKey("nickname", nickname.isNull() ? QVariant() : QVariant(nickname));
}

QString GlobalData::nickname() { return nickname_ = readText("nickname"); }

void GlobalData::setExpirationDate(const QString& date) {
  expirationDate_ = date;
  writeKey("expirationDate", date.isNull() ? QVariant() : QVariant(date));
}

QString GlobalData::expirationDate() { return expirationDate_ = readText("expirationDate"); }

void GlobalData::clearUserInfo() {
  userinfo_.reset();
  QFile::remove(QString("%1/%2").arg(platform::documentsDir(), "userinfo.plist"));
  platform::UserDefaults::standard().removeObjectForKey("openId");
  platform::UserDefaults::standard().synchronize();
}

bool GlobalData::isSignedInUid(const QVariant& uid) { return Value::longLongValue(uid) > 0; }

QVariant GlobalData::userId() {
  const QVariant uid = getUserInfo().value("uid");
  userId_ = uid.isValid() ? uid : QVariant(-1);
  return userId_;
}
