/*
 * Picks the catalogue keeper and reads the stored catalogue files. current() returns the installed
 * keeper if there is one, else a function-static StoredGiftCatalogue. Each lookup calls refresh
 * first, which rereads a file only when its path, modification time or size differs from the last
 * reading. A missing file is stamped with a null time and size -1, so a file appearing or
 * disappearing also triggers a reread.
 */
#include "room/GiftCatalogueLookup.h"

#include <QFileInfo>

#include "core/api/ServerConfig.h"
#include "platform/AppPaths.h"
#include "platform/PropertyList.h"
#include "platform/Value.h"

namespace {
GiftCatalogueLookup*& installed() {
  static GiftCatalogueLookup* lookup = nullptr;
  return lookup;
}

// For example, giftSn 12 gives an iconUrl of the gift image folder followed by "12.png".
RoomGiftInfo giftOf(const QVariantMap& entry) {
  // Numbers of a catalogue entry: the integer value of a number or a digit string, 0 when missing.
  RoomGiftInfo g;
  g.id = Value::intValue(entry.value("giftSn"));
  g.name = entry.value("giftName").toString();
  g.price = Value::intValue(entry.value("giftSenderCurrency"));
  g.luxueryType = Value::intValue(entry.value("giftType"));
  g.iconUrl = QStringLiteral("%1%2.png").arg(ServerConfig::giftImageFolder()).arg(g.id);
  return g;
}
}  // namespace

GiftCatalogueLookup& GiftCatalogueLookup::current() {
  static StoredGiftCatalogue stored;
  return installed() ? *installed() : stored;
}

void GiftCatalogueLookup::install(GiftCatalogueLookup* lookup) { installed() = lookup; }

StoredGiftCatalogue::Stamp StoredGiftCatalogue::stampOf(const QString& path) {
  const QFileInfo info(path);
  return {path, info.exists() ? info.lastModified() : QDateTime(),
          info.exists() ? info.size() : -1};
}

void StoredGiftCatalogue::refresh() {
  const QString documents = platform::documentsDir();
  const Stamp gift = stampOf(documents + "/gift/giftConfig.plist");
  // The default stamp has an empty path, so the first refresh always reads the file.
  if (!(gift == giftStamp_)) {
    giftStamp_ = gift;
    gifts_.clear();
    const QVariantMap result = platform::readPropertyList(gift.path).toMap();
    // The catalogue list is appended before the user-customized gifts, so a duplicate id resolves
    // to the catalogue entry.
    for (const QVariant& e : result.value("data").toMap().value("giftList").toList())
      if (Value::isDictionary(e)) gifts_.append(giftOf(e.toMap()));
    for (const QVariant& e : result.value("userCustomizedGifts").toList())
      if (Value::isDictionary(e)) gifts_.append(giftOf(e.toMap()));
  }
  const Stamp mount = stampOf(documents + "/mountInfoPlist");
  if (!(mount == mountStamp_)) {
    mountStamp_ = mount;
    mounts_ = platform::readPropertyList(mount.path).toMap().value("mountData").toList();
  }
}

std::optional<RoomGiftInfo> StoredGiftCatalogue::giftWithId(qint64 id) {
  refresh();
  for (const RoomGiftInfo& g : gifts_)
    if (g.id == id) return g;
  return std::nullopt;
}

bool StoredGiftCatalogue::giftEffectPresent(qint64 id) {
  const auto gift = giftWithId(id);
  if (!gift) return false;
  const QString documents = platform::documentsDir();
  // For example, gift 5 with luxueryType 0 is looked for at Documents/gift/gif/5.gif; any nonzero
  // type looks for the .swf file instead.
  const QString path = gift->luxueryType != 0
                           ? QStringLiteral("%1/gift/swf/%2.swf").arg(documents).arg(id)
                           : QStringLiteral("%1/gift/gif/%2.gif").arg(documents).arg(id);
  return QFileInfo::exists(path);
}

std::optional<QVariantMap> StoredGiftCatalogue::mountWithId(qint64 id) {
  refresh();
  for (const QVariant& e : mounts_) {
    const QVariantMap m = e.toMap();
    // Entries without an "id" key are skipped, so they cannot match an id of 0.
    if (m.contains("id") && Value::longLongValue(m.value("id")) == id) return m;
  }
  return std::nullopt;
}
