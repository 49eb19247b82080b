/*
 * Fetches the mount catalogue with action 2184 and keeps it in a property list on disk.
 * requestMountPlist posts the viewer's uid and hands each reply to handleReply. handleReply stores
 * the server's carInfos only when its version passes isNewerVersion against the stored one.
 * getMountInfo fills mountInfo_ from the file only while mountInfo_ is empty, and mountWithId
 * searches that cache. setMountInfoWithDicVersion writes only the file, so a cache that is already
 * loaded keeps the entries it read.
 */
#include "gifts/MountDownload.h"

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
MountDownload* g_instance = nullptr;
}

MountDownload* MountDownload::sharedInstance() {
  // Created on the first call; resetSharedInstance deletes it so the next call builds a fresh one.
  if (!g_instance) g_instance = new MountDownload();
  return g_instance;
}

void MountDownload::resetSharedInstance() {
  delete g_instance;
  g_instance = nullptr;
}

void MountDownload::requestMountPlist() {
  const std::optional<QString> url = HixProtocolHelper::urlWithACID(2184);
  // Without a URL for the action, no request is sent.
  if (!url) return;
  const QVariant uid = GlobalData::sharedInstance()->getUserInfo().value("uid");
  auto* client = new JsonClient();
  // The reply may arrive after resetSharedInstance has deleted this object; the QPointer is null
  // then and the reply is dropped.
  QPointer<MountDownload> self(this);
  client->POST(
      *url, HixProtocolHelper::JSONForPersonalCardInfoUid(uid),
      [self](const QVariant& reply) {
        if (self) self->handleReply(reply);
      },
      [](const QString& error) { qWarning().noquote() << "==> mount catalogue failed:" << error; });
}

void MountDownload::handleReply(const QVariant& reply) {
  qInfo().noquote() << "==> mount catalogue reply:" << Value::describe(reply).left(200);
  const QVariantMap map = reply.toMap();
  // Only a dictionary reply whose code is 200 goes on; anything else stops here after the log line
  // above.
  if (!Value::isDictionary(reply) || HixHelper::intForKey(map, "code") != 200) return;
  const QVariantMap stored = getMountInfo();
  const QVariantMap data = map.value("data").toMap();
  const QVariant serverVersion = data.value("version");
  // A reply with a missing or non-text version never reaches the file.
  if (!Value::isString(serverVersion)) return;
  const QVariant storedVersion = stored.value("version");
  // A stored version that is not text is passed to the comparison as an empty string.
  if (!isNewerVersion(serverVersion.toString(),
                      Value::isString(storedVersion) ? storedVersion.toString() : QString()))
    return;
  // carInfos goes through Value::withoutNulls and is written together with the server's version.
  setMountInfoWithDicVersion(Value::withoutNulls(data.value("carInfos")).toList(),
                             serverVersion.toString());
}

int MountDownload::compareNumeric(const QString& a, const QString& b) {
  return CatalogueVersion::compareNumeric(a, b);
}

bool MountDownload::isNewerVersion(const QString& server, const QString& stored) {
  return CatalogueVersion::isNewer(server, stored);
}

std::optional<QString> MountDownload::getUserInfoFilePath() {
  return CatalogueVersion::filePath("mountInfoPlist");
}

void MountDownload::fromFileGetMountInfo() {
  mountInfo_ = CatalogueVersion::readStored("mountInfoPlist");
}

QVariantMap MountDownload::getMountInfo() {
  // While the cache stays empty, each call reads the file again, so a missing or empty file is
  // re-read every time.
  if (mountInfo_.isEmpty()) fromFileGetMountInfo();
  return mountInfo_;
}

bool MountDownload::setMountInfoWithDicVersion(const QVariantList& carInfos,
                                               const QString& version) {
  const std::optional<QString> path = getUserInfoFilePath();
  if (!path) return false;
  bool ok = false;
  const QVariant stored = platform::readPropertyList(*path, &ok);
  // An unreadable or non-dictionary file is replaced by a fresh dictionary; a readable one keeps
  // its other keys.
  QVariantMap dict = ok && Value::isDictionary(stored) ? stored.toMap() : QVariantMap();
  dict.insert("mountData", carInfos);
  dict.insert("version", version);
  // The dictionary is tagged with CatalogueVersion's current-service mark before it is written.
  CatalogueVersion::markCurrentService(dict);
  return platform::writePropertyList(*path, dict);
}

QVariantMap MountDownload::mountWithId(int mountId) {
  // A linear scan of the cached mountData: the first entry whose id converts to mountId wins, so
  // with duplicate ids the earliest is returned.
  for (const QVariant& entry : getMountInfo().value("mountData").toList())
    if (Value::intValue(entry.toMap().value("id")) == mountId) return entry.toMap();
  return {};
}
