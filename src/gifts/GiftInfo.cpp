/*
 * Turns service dictionaries of several shapes into GiftInfo records: catalogue entries, treasure,
 * package and stuff store lists, and fruit-game gifts, plus the content items of a package. Each
 * factory starts from a default-constructed record, reads only its own keys, and derives iconUrl
 * by appending an id or a package picture name and ".png" to a folder address from GiftConfig. The
 * three store-list factories set categoryType to 6, and storeKind combines that with isTreasure
 * and isPackage to tell treasure, package and stuff apart. Catalogue fields go through
 * catalogueInt; the other factories read through HixHelper.
 */
#include "gifts/GiftInfo.h"

#include "core/model/HixHelper.h"
#include "gifts/GiftConfig.h"
#include "platform/Value.h"
#include "platform/ValueNumber.h"

namespace {

// The catalogue's reading: a number or its decimal text as an integer, its low 32 bits kept; 0
// for anything else.
int catalogueInt(const QVariantMap& dic, const QString& key) {
  return int(Value::integer(dic.value(key)).value_or(0));
}

// For id 1110 this gives the gift folder address followed by "1110.png"; the string overload
// serves package pictures such as "gradLevel2.png".
QString giftPicture(const QString& name) { return GiftConfig::giftFolderUrl() + name + ".png"; }
QString giftPicture(int id) { return giftPicture(QString::number(id)); }

}  // namespace

// Zero and negative kinds mean no package picture; the five listed kinds have their own names, and
// any other positive kind, say 3000, falls back to "giftPackage1".
QString packagePictureName(int packageType) {
  if (packageType <= 0) return QString("");
  switch (packageType) {
    case 1001:
      return "gradlevel1";
    case 1002:
      return "gradLevel2";
    case 1003:
      return "gradLevel3";
    case 2001:
      return "gradLevel4";
    case 2002:
      return "gradLevel5";
    default:
      return "giftPackage1";
  }
}

// A plain item (package kind 0 or below) shows its count in the name, so "Rose" with stuffNums 3
// becomes "Rose\nx3". It picks its picture by stuffType: resource names for 1, 3 and 7 (what
// iconIsResource expects), the gift folder for 2 and 6, the car folder for 4, the badge folder for
// 5, and a null address otherwise.
GiftPackageItemInfo GiftPackageItemInfo::initWithDic(const QVariantMap& dic) {
  GiftPackageItemInfo item;
  item.stuffSn = HixHelper::intForKey(dic, "stuffSn");
  item.num = HixHelper::intForKey(dic, "stuffNums");
  item.type = HixHelper::intForKey(dic, "stuffType");
  item.packageType = HixHelper::intForKey(dic, "packageType");
  const QString name = HixHelper::stringForKey(dic, "stuffName");
  if (item.packageType <= 0) {
    item.fileName = "";
    item.name = name + "\nx" + QString::number(item.num);
    switch (item.type) {
      case 1:
        item.iconUrl = "hix_common_giftpackage_gold.png";
        break;
      case 2:
      case 6:
        item.iconUrl = giftPicture(item.stuffSn);
        break;
      case 3:
        item.iconUrl = "hix_common_giftpackage_sun.png";
        break;
      case 4:
        item.iconUrl = GiftConfig::carFolderUrl() + QString::number(item.stuffSn) + ".png";
        break;
      case 5:
        item.iconUrl = GiftConfig::badgeFolderUrl() + QString::number(item.stuffSn) + ".png";
        break;
      case 7:
        item.iconUrl = "hix_common_giftpackage_exp.png";
        break;
      default:
        item.iconUrl = QString();
    }
  } else {
    // A packaged item shows the package picture and always "x1", whatever its count.
    item.fileName = packagePictureName(item.packageType);
    item.iconUrl = giftPicture(item.fileName);
    item.name = name + "\nx1";
  }
  return item;
}

GiftInfo GiftInfo::initWithDic(const QVariantMap& dic) {
  GiftInfo g;
  g.id = catalogueInt(dic, "giftSn");
  const QVariant name = dic.value("giftName");
  // Only a string giftName is taken; any other value leaves the name null.
  g.name = Value::isString(name) ? name.toString() : QString();
  g.price = catalogueInt(dic, "giftSenderCurrency");
  g.displayType = catalogueInt(dic, "displayType");
  g.categoryType = catalogueInt(dic, "categoryId");
  g.lotteryType = catalogueInt(dic, "lotteryType");
  g.luxueryType = catalogueInt(dic, "giftType");
  g.vipLimit = catalogueInt(dic, "vipLevel");
  g.richLimit = catalogueInt(dic, "richLevel");
  g.iconUrl = giftPicture(g.id);
  return g;
}

GiftInfo GiftInfo::initTreasureListWithDic(const QVariantMap& dic) {
  GiftInfo g;
  g.id = HixHelper::intForKey(dic, "id");
  g.name = HixHelper::stringForKey(dic, "treasureName");
  g.categoryType = 6;
  g.storeNum = 1;
  g.isTreasure = true;
  g.treasureId = HixHelper::intForKey(dic, "treasureId");
  g.storeType = HixHelper::intForKey(dic, "useType");
  g.packageType = 0;
  // The picture is looked up by treasureId, not by the list entry's id.
  g.iconUrl = giftPicture(g.treasureId);
  return g;
}

GiftInfo GiftInfo::initGiftPackageListWithDic(const QVariantMap& dic) {
  GiftInfo g;
  g.id = HixHelper::intForKey(dic, "packageId");
  g.name = HixHelper::stringForKey(dic, "packageName");
  g.categoryType = 6;
  g.isPackage = true;
  g.vipLimit = HixHelper::intForKey(dic, "vipLevel");
  g.richLimit = HixHelper::intForKey(dic, "richLevel");
  g.storeNum = 1;
  g.storeType = HixHelper::intForKey(dic, "useType");
  g.packageType = HixHelper::intForKey(dic, "packageType");
  if (g.packageType <= 0) {
    g.fileName = "";
    g.iconUrl = giftPicture(g.id);
  } else {
    g.fileName = packagePictureName(g.packageType);
    g.iconUrl = giftPicture(g.fileName);
  }
  const QVariant detail = dic.value("detail");
  // hasItems follows the shape of "detail", not its content: an empty array still sets it, and
  // entries that are not dictionaries are skipped.
  if (Value::isArray(detail)) {
    g.hasItems = true;
    for (const QVariant& entry : detail.toList())
      if (Value::isDictionary(entry))
        g.arrayItems.append(GiftPackageItemInfo::initWithDic(entry.toMap()));
  }
  return g;
}

GiftInfo GiftInfo::initGiftSuffListWithDic(const QVariantMap& dic) {
  GiftInfo g;
  g.id = HixHelper::intForKey(dic, "stuffSn");
  g.name = HixHelper::stringForKey(dic, "name");
  g.categoryType = 6;
  g.vipLimit = HixHelper::intForKey(dic, "vipLevel");
  g.richLimit = HixHelper::intForKey(dic, "richLevel");
  g.storeNum = HixHelper::intForKey(dic, "stuffNums");
  g.storeType = HixHelper::intForKey(dic, "useType");
  g.packageType = 0;
  g.iconUrl = giftPicture(g.id);
  return g;
}

GiftInfo GiftInfo::initFruitGift(const QVariantMap& dic) {
  GiftInfo g;
  g.id = HixHelper::intForKey(dic, "gift_sn");
  g.price = HixHelper::intForKey(dic, "price");
  g.storeNum = HixHelper::intForKey(dic, "gift_num");
  g.iconUrl = giftPicture(g.id);
  return g;
}

GiftInfo GiftInfo::initFruitGiftInfoAndNum(int giftId, int num) {
  GiftInfo g;
  g.id = giftId;
  g.storeNum = num;
  // Prices are fixed per id here rather than read from the service; an id outside the three
  // listed, such as 1200, costs 1000.
  switch (giftId) {
    case 1503:
      g.price = 80000;
      break;
    case 1512:
      g.price = 40000;
      break;
    case 1808:
      g.price = 500;
      break;
    default:
      g.price = 1000;
  }
  g.iconUrl = giftPicture(g.id);
  return g;
}

GiftInfo::StoreKind GiftInfo::storeKind() const {
  // A record whose categoryType is not 6 is no store item. Treasure is checked before package, so
  // a record with both flags reports Treasure. A 6 with neither flag, including a catalogue entry
  // with categoryId 6, reports Stuff.
  if (categoryType != 6) return StoreKind::None;
  if (isTreasure) return StoreKind::Treasure;
  if (isPackage) return StoreKind::Package;
  return StoreKind::Stuff;
}
