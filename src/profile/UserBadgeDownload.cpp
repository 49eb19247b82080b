/*
 * Fetches, stores and looks up the badge catalogue. requestUserBadgePlist posts action 2183 with
 * the user's uid, and handleReply checks the reply. It writes the catalogue to the file through
 * setMountInfoWithDicVersion only when the reply's version is newer than the stored one. Reads go
 * through getUserBadgeInfo, which loads the in-memory map from the file only while that map is
 * empty. A write therefore leaves an already loaded copy unchanged, and badgeWithId searches that
 * copy.
 */
#include "profile/UserBadgeDownload.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include "core/api/HixProtocolHelper.h"
#include "core/api/JsonClient.h"
#include "core/model/CatalogueVersion.h"
#include "core/model/GlobalData.h"
#include "core/model/HixHelper.h"
#include "platform/AppPaths.h"
#include "platform/PropertyList.h"
#include "platform/Value.h"

namespace {
UserBadgeDownload* g_instance = nullptr;
}

UserBadgeDownload* UserBadgeDownload::sharedInstance() {
  // Made on first use and kept until resetSharedInstance deletes it.
  if (!g_instance) g_instance = new UserBadgeDownload();
  return g_instance;
}

void UserBadgeDownload::resetSharedInstance() {
  delete g_instance;
  g_instance = nullptr;
}

void UserBadgeDownload::requestUserBadgePlist() {
  const std::optional<QString> url = HixProtocolHelper::urlWithACID(2183);
  // Without a URL for the action no request is sent and nothing is reported.
  if (!url) return;
  const QVariant uid = GlobalData::sharedInstance()->getUserInfo().value("uid");
  auto* client = new JsonClient();
  // The reply may arrive after resetSharedInstance has deleted the instance. The guarded pointer
  // is then null and the reply is dropped.
  QPointer<UserBadgeDownload> self(this);
  client->POST(
      *url, HixProtocolHelper::JSONForPersonalCardInfoUid(uid),
      [self](const QVariant& reply) {
        if (self) self->handleReply(reply);
      },
      [](const QString& error) { qWarning().noquote() << "==> badge catalogue failed:" << error; });
}

void UserBadgeDownload::handleReply(const QVariant& reply) {
  if (!Value::isDictionary(reply)) {
    qInfo().noquote() << "==> badge catalogue: the reply is not an object";
    return;
  }
  const QVariantMap map = reply.toMap();
  // Any code other than 200 is ignored without a log.
  if (HixHelper::intForKey(map, "code") != 200) return;
  const QVariantMap stored = getUserBadgeInfo();
  const QVariant dataValue = map.value("data");
  // A "data" that is not an object becomes an empty map, which then fails the version check below.
  const QVariantMap data = Value::isDictionary(dataValue) ? dataValue.toMap() : QVariantMap();
  const QVariant serverVersion = data.value("version");
  const QVariant badges = data.value("badgeInfos");
  // Without a version there is nothing to compare; without a list a newer version would wipe
  // the catalogue kept so far.
  if (!Value::isString(serverVersion) || !Value::isArray(badges)) {
    qInfo().noquote() << "==> badge catalogue: reply without a version or a badge list";
    return;
  }
  const QVariant storedVersion = stored.value("version");
  // A stored version that is absent or not a string is compared as an empty string.
  if (!CatalogueVersion::isNewer(serverVersion.toString(), Value::isString(storedVersion)
                                                               ? storedVersion.toString()
                                                               : QString()))
    return;
  // Nulls are stripped first, since a property list has no null value to write.
  setMountInfoWithDicVersion(Value::withoutNulls(badges), serverVersion);
}

std::optional<QString> UserBadgeDownload::getUserInfoFilePath() {
  return CatalogueVersion::filePath("userBadgePlist");
}

namespace {
// The start of a value's description: for a list, that of its first records only, as many as
// the start needs (describing a long catalogue whole would cost more than reading it).
QString describedStart(const QVariant& value, int length) {
  // A value that is not a list is described whole, then cut.
  if (!Value::isArray(value)) return Value::describe(value).left(length);
  QVariantList head;
  QString text = Value::describe(QVariant(head));
  for (const QVariant& record : value.toList()) {
    // A longer list's description differs only after its last record's text, past the start.
    if (text.size() > length + 2) break;
    head << record;
    text = Value::describe(QVariant(head));
  }
  return text.left(length);
}
}  // namespace

void UserBadgeDownload::fromFileGetMountInfo() {
  userbadgeInfo_ = CatalogueVersion::readStored("userBadgePlist");
  qInfo().noquote() << "==> badge catalogue:"
                    << describedStart(userbadgeInfo_.value("badgeData"), 300);
}

QVariantMap UserBadgeDownload::getUserBadgeInfo() {
  // An empty or unreadable file leaves the copy empty, so each later call reads the file again.
  if (userbadgeInfo_.isEmpty()) fromFileGetMountInfo();
  return userbadgeInfo_;
}

bool UserBadgeDownload::setMountInfoWithDicVersion(const QVariant& badges,
                                                   const QVariant& version) {
  const std::optional<QString> path = getUserInfoFilePath();
  if (!path) return false;
  bool ok = false;
  const QVariant stored = platform::readPropertyList(*path, &ok);
  // The existing file is read so that its other keys survive the write. If it cannot be read, or
  // is not a dictionary, the write starts from an empty one.
  QVariantMap dict = ok && Value::isDictionary(stored) ? stored.toMap() : QVariantMap();
  if (badges.isValid())
    dict.insert("badgeData", badges);
  else
    dict.remove("badgeData");
  if (version.isValid())
    dict.insert("version", version);
  else
    dict.remove("version");
  // Records the service in force, so a file from another service is treated as none stored.
  CatalogueVersion::markCurrentService(dict);
  return platform::writePropertyList(*path, dict);
}

QVariantMap UserBadgeDownload::badgeWithId(int badgeId) {
  QVariantMap chosen;
  const QVariant list = getUserBadgeInfo().value("badgeData");
  if (!Value::isArray(list)) return chosen;
  for (const QVariant& entry : list.toList()) {
    if (!Value::isDictionary(entry)) continue;
    const QVariantMap record = entry.toMap();
    // There is no break, so the scan runs to the end of the list.
    if (Value::intValue(record.value("id")) == badgeId) chosen = record;
  }
  return chosen;
}
