#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>
#include <memory>

// One entry of a gift package's content list, as the package pop-up shows it.
struct GiftPackageItemInfo {
  int stuffSn = 0;
  QString iconUrl;  // an absolute address, a resource picture's name, or null: no picture
  int num = 0;
  int type = 0;
  int packageType = 0;
  QString name;  // the thing's name, a line break, "x" and the count
  QString fileName;

  GiftPackageItemInfo() = default;
  // One entry of a package's "detail" list.
  static GiftPackageItemInfo initWithDic(const QVariantMap& dic);
  // The entry's picture is one of the program's own images (gold, sun, experience).
  bool iconIsResource() const { return packageType <= 0 && (type == 1 || type == 3 || type == 7); }
};

// Anything the viewer can give or hold: a catalogue gift, a store item (treasure box, gift
// package, stuff item) or a gift of the fruit game.
struct GiftInfo {
  int id = 0;
  QString iconUrl;
  QString name;  // null for a catalogue entry without "giftName"
  int price = 0;
  int displayType = 0;
  int categoryType = 0;
  int lotteryType = 0;
  int luxueryType = 0;
  int vipLimit = 0;
  int richLimit = 0;
  int storeNum = 0;
  int select = 0;
  bool isTreasure = false;
  int treasureId = 0;
  int storeType = 0;
  int packageType = 0;
  QString fileName;
  bool hasItems = false;  // arrayItems is present (a package with a "detail" list)
  QList<GiftPackageItemInfo> arrayItems;
  // The blank record the free-gift button hands to the combo sender: it is sent as the free
  // gift without its own id being touched.
  bool isFreeGiftBlank = false;
  // Made from a "packageList" entry (a package may have kind 0 and no content list).
  bool isPackage = false;

  static constexpr int kFreeGiftId = 1921;
  static constexpr int kRoseId = 1110;

  static GiftInfo initWithDic(const QVariantMap& dic);
  static GiftInfo initTreasureListWithDic(const QVariantMap& dic);
  static GiftInfo initGiftPackageListWithDic(const QVariantMap& dic);
  static GiftInfo initGiftSuffListWithDic(const QVariantMap& dic);
  static GiftInfo initFruitGift(const QVariantMap& dic);
  static GiftInfo initFruitGiftInfoAndNum(int giftId, int num);

  // The kind of a store item; store items of different kinds may share a number.
  enum class StoreKind { None, Treasure, Package, Stuff };
  StoreKind storeKind() const;
};

using GiftInfoPtr = std::shared_ptr<GiftInfo>;
using GiftList = QList<GiftInfoPtr>;

// The picture name of a package kind: "gradlevel1", "gradLevel2" ... "giftPackage1"; "" for 0
// and below.
QString packagePictureName(int packageType);
