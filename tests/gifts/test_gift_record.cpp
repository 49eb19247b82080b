// The gift record and the package entry made from each kind of server entry.
#include <gtest/gtest.h>

#include "core/api/ServerConfig.h"
#include "gifts/GiftConfig.h"
#include "gifts/GiftInfo.h"
#include "support/core/CoreTestSupport.h"

namespace {

// Builds the expected picture URL from GiftConfig::giftFolderUrl, a name and ".png", under the
// base set in SetUp.
QString giftPng(const QString& name) { return GiftConfig::giftFolderUrl() + name + ".png"; }

class GiftRecord : public ::testing::Test {
 protected:
  // Each test gets a fresh data directory and a fixed service base, so icon URLs can be compared
  // in full. TearDown clears the base again.
  void SetUp() override {
    coretest::freshDataDir();
    ServerConfig::setServiceBase("http://127.0.0.1:9");
  }
  void TearDown() override { ServerConfig::setServiceBase(QString()); }
};

// Numbers given as strings, "1110" and "1", are read as ints. Missing vip and wealth limits read 0
// here, against -1 for package and stuff entries.
TEST_F(GiftRecord, CatalogueEntryReadsAnyNumberAndKeepsMissingLimitsAtZero) {
  const GiftInfo g = GiftInfo::initWithDic({{"giftSn", "1110"},
                                            {"giftName", QString::fromUtf8("玫瑰")},
                                            {"giftSenderCurrency", 1},
                                            {"displayType", "1"},
                                            {"categoryId", 1},
                                            {"lotteryType", 3},
                                            {"giftType", 0}});
  EXPECT_EQ(g.id, 1110);
  EXPECT_EQ(g.name, QString::fromUtf8("玫瑰"));
  EXPECT_EQ(g.price, 1);
  EXPECT_EQ(g.displayType, 1);
  EXPECT_EQ(g.categoryType, 1);
  EXPECT_EQ(g.lotteryType, 3);
  EXPECT_EQ(g.vipLimit, 0);
  EXPECT_EQ(g.richLimit, 0);
  EXPECT_EQ(g.select, 0);
  // The icon URL is the service base, the gift picture path, the id and ".png".
  EXPECT_EQ(g.iconUrl, "http://127.0.0.1:9/static/hix/images/gift_show_mobile/png/1110.png");
  EXPECT_EQ(g.storeKind(), GiftInfo::StoreKind::None);

  // Without "giftName" the name is a null string, not just an empty one; "giftType" lands in
  // luxueryType.
  const GiftInfo nameless = GiftInfo::initWithDic({{"giftSn", 5}, {"giftType", 1}});
  EXPECT_TRUE(nameless.name.isNull());
  EXPECT_EQ(nameless.luxueryType, 1);
  // A 64-bit number keeps its low 32 bits.
  EXPECT_EQ(GiftInfo::initWithDic({{"giftSn", qint64(0x100000007LL)}}).id, 7);
}

// The treasure's picture comes from treasureId 3, not from id 7. Each box counts as 1, has
// category 6 and no limits.
TEST_F(GiftRecord, TreasurePictureUsesItsTreasureId) {
  const GiftInfo t = GiftInfo::initTreasureListWithDic(
      {{"id", 7}, {"treasureId", 3}, {"treasureName", "box"}, {"useType", 3}});
  EXPECT_EQ(t.id, 7);
  EXPECT_EQ(t.iconUrl, giftPng("3"));
  EXPECT_TRUE(t.isTreasure);
  EXPECT_EQ(t.storeNum, 1);
  EXPECT_EQ(t.categoryType, 6);
  EXPECT_EQ(t.vipLimit, 0);
  EXPECT_EQ(t.richLimit, 0);
  EXPECT_EQ(t.storeKind(), GiftInfo::StoreKind::Treasure);
}

TEST_F(GiftRecord, PackagePictureByKind) {
  // The picture depends on packageType. 1001 to 2002 each have their own name, any other positive
  // type shares giftPackage1, and type 0 falls back to the packageId, 9005.
  const struct {
    int packageType;
    QString picture;
  } cases[] = {{1001, "gradlevel1"}, {1002, "gradLevel2"}, {1003, "gradLevel3"},
               {2001, "gradLevel4"}, {2002, "gradLevel5"}, {1, "giftPackage1"},
               {2, "giftPackage1"},  {3, "giftPackage1"},  {99, "giftPackage1"},
               {0, "9005"}};
  for (const auto& c : cases) {
    const GiftInfo p = GiftInfo::initGiftPackageListWithDic(
        {{"packageId", 9005}, {"packageName", "p"}, {"packageType", c.packageType}});
    EXPECT_EQ(p.iconUrl, giftPng(c.picture)) << c.packageType;
    // fileName holds the picture name only for positive types; type 0 leaves it empty.
    EXPECT_EQ(p.fileName, c.packageType > 0 ? c.picture : QString("")) << c.packageType;
    // Without "detail" the package has no items.
    EXPECT_FALSE(p.hasItems);
    EXPECT_EQ(p.storeKind(), GiftInfo::StoreKind::Package);
    // No limits in the entry: both read as -1.
    EXPECT_EQ(p.vipLimit, -1);
    EXPECT_EQ(p.richLimit, -1);
  }
}

TEST_F(GiftRecord, PackageEntriesPicturesAndCaptions) {
  // Nine entries, one for each stuffType 1 to 7 and 9, plus a last one with stuffType 4 that also
  // carries packageType 1001.
  const QVariantList detail{
      QVariantMap{{"stuffSn", 0}, {"stuffNums", 1000}, {"stuffType", 1}, {"stuffName", "gold"}},
      QVariantMap{{"stuffSn", 1110}, {"stuffNums", 3}, {"stuffType", 2}, {"stuffName", "rose"}},
      QVariantMap{{"stuffSn", 9}, {"stuffNums", 1}, {"stuffType", 3}, {"stuffName", "sun"}},
      QVariantMap{{"stuffSn", 2}, {"stuffNums", 1}, {"stuffType", 4}, {"stuffName", "car"}},
      QVariantMap{{"stuffSn", 120}, {"stuffNums", 2}, {"stuffType", 5}, {"stuffName", "badge"}},
      QVariantMap{{"stuffSn", 8}, {"stuffNums", 4}, {"stuffType", 6}, {"stuffName", "g6"}},
      QVariantMap{{"stuffSn", 0}, {"stuffNums", 50}, {"stuffType", 7}, {"stuffName", "exp"}},
      QVariantMap{{"stuffSn", 1}, {"stuffNums", 1}, {"stuffType", 9}, {"stuffName", "odd"}},
      QVariantMap{{"stuffSn", 2},
                  {"stuffNums", 7},
                  {"stuffType", 4},
                  {"stuffName", "pack"},
                  {"packageType", 1001}},
  };
  const GiftInfo p = GiftInfo::initGiftPackageListWithDic(
      {{"packageId", 1}, {"packageType", 0}, {"detail", detail}});
  ASSERT_TRUE(p.hasItems);
  ASSERT_EQ(p.arrayItems.size(), 9);
  // Types 1, 3 and 7 get a bundled file name; 2 and 6 get the gift picture by stuffSn; 4 gets a
  // car picture and 5 a badge picture; 9 gets none. The entry with a packageType gets the package
  // picture instead of the car one.
  const QString host = "http://127.0.0.1:9/static/hix/images/";
  const QStringList icons{"hix_common_giftpackage_gold.png",
                          host + "gift_show_mobile/png/1110.png",
                          "hix_common_giftpackage_sun.png",
                          host + "car_show_mobile/png/2.png",
                          host + "badge_show_mobile/png/120.png",
                          host + "gift_show_mobile/png/8.png",
                          "hix_common_giftpackage_exp.png",
                          QString(),
                          host + "gift_show_mobile/png/gradlevel1.png"};
  for (int i = 0; i < icons.size(); ++i) EXPECT_EQ(p.arrayItems[i].iconUrl, icons[i]) << i;
  // Type 9 leaves the URL null, not just empty.
  EXPECT_TRUE(p.arrayItems[7].iconUrl.isNull());
  // A caption is the name, a newline, then "x" with stuffNums.
  EXPECT_EQ(p.arrayItems[4].name, "badge\nx2");
  // Here 7 pieces still read x1.
  EXPECT_EQ(p.arrayItems[8].name, "pack\nx1");  // a package inside counts once
  EXPECT_EQ(p.arrayItems[8].fileName, "gradlevel1");
  // Only the bundled name counts as a resource.
  EXPECT_TRUE(p.arrayItems[0].iconIsResource());
  EXPECT_FALSE(p.arrayItems[8].iconIsResource());
}

TEST_F(GiftRecord, StuffAndFruitRecords) {
  // stuffSn gives the id, stuffNums the count, useType the storeType and vipLevel the vip limit. A
  // missing richLevel leaves -1.
  const GiftInfo s = GiftInfo::initGiftSuffListWithDic(
      {{"stuffSn", 4001}, {"name", "seal"}, {"stuffNums", 2}, {"useType", 4}, {"vipLevel", 1}});
  EXPECT_EQ(s.id, 4001);
  EXPECT_EQ(s.storeNum, 2);
  EXPECT_EQ(s.storeType, 4);
  EXPECT_EQ(s.vipLimit, 1);
  EXPECT_EQ(s.richLimit, -1);
  EXPECT_EQ(s.storeKind(), GiftInfo::StoreKind::Stuff);
  // A stuff entry without a count reads as -1.
  EXPECT_EQ(GiftInfo::initGiftSuffListWithDic({{"stuffSn", 1}}).storeNum, -1);

  // Fruit entries use snake_case keys.
  const GiftInfo f = GiftInfo::initFruitGift({{"gift_sn", 1503}, {"price", 80}, {"gift_num", 4}});
  EXPECT_EQ(f.id, 1503);
  EXPECT_EQ(f.price, 80);
  EXPECT_EQ(f.storeNum, 4);
  // initFruitGiftInfoAndNum takes the price from the id, not from the call: 1503 costs 80000 here,
  // against the 80 the entry above carried. The count and an id-named picture come with it.
  const QList<QPair<int, int>> prices{{1808, 500}, {1503, 80000}, {1512, 40000}, {2000, 1000}};
  for (const auto& [id, price] : prices) {
    const GiftInfo prize = GiftInfo::initFruitGiftInfoAndNum(id, 2);
    EXPECT_EQ(prize.price, price) << id;
    EXPECT_EQ(prize.storeNum, 2);
    EXPECT_EQ(prize.iconUrl, giftPng(QString::number(id)));
  }
}

}  // namespace
