// Host cards and cells: what a card keeps of its dictionary and what a cell shows of a card.
#include <gtest/gtest.h>

#include "hall/AnchorInfo.h"
#include "hall/HallCells.h"
#include "platform/Value.h"
#include "support/TestSupport.h"
#include "support/core/WidgetTestSupport.h"

namespace {

// Reads the literal as UTF-8 so the Chinese names compare equal to the text that cards and cells
// hold.
QString U(const char* s) { return QString::fromUtf8(s); }

TEST(HostCard, KeepsValuesAsReceivedAndNullAsAbsent) {
  // The values mix numbers, numeric strings and a null, so each assertion below checks that the
  // card keeps the type it was given and does not convert it.
  const QVariantMap dict{{"uid", 20001},
                         {"level", "12"},
                         {"isLive", 1},
                         {"isEmcee", 0},
                         {"roomPeople", 88},
                         {"nickName", U("琪琪")},
                         {"imgUrl", "http://x/c.png"},
                         {"roomId", 8001},
                         {"tag", Value::null()},
                         {"avatarUrl", "a"},
                         {"virtualCurrency", "100"}};
  const AnchorInfo card = AnchorInfo::initWithDictionary(dict);
  EXPECT_EQ(card.anchorUid, QVariant(20001));
  EXPECT_EQ(card.level, QVariant("12"));
  EXPECT_EQ(card.roomId, QVariant(8001));  // a number stays a number on the card
  EXPECT_EQ(card.anchorNickName, card.userName);
  // The card's picture is taken from avatarUrl ("a"), not from imgUrl.
  EXPECT_EQ(card.userImg, QVariant("a"));
  EXPECT_EQ(card.userGoldenBean, QVariant("100"));
  // A null tag in the dictionary leaves an invalid QVariant, the same as a missing key.
  EXPECT_FALSE(card.tag.isValid());
  EXPECT_FALSE(
      AnchorInfo::initWithDictionary({{"nickName", Value::null()}}).anchorNickName.isValid());
}

TEST(HostCell, FillsFromTheCard) {
  widgettest::useBuildResources();
  const QString longName = U("夜空中最亮的星星主播今晚不睡觉");
  // Each case gives the expected people label, whether the type badge is visible and the expected
  // host name. Traced through the cases, tags 1 and 2 (as text or number) show the badge, while 0,
  // 3, null or a missing tag hide it. A missing or null isLive shows the resting label even when
  // the count is 999.
  const struct {
    const char* what;
    QVariantMap dict;
    QString people;
    bool typeBadge;
    QString name;
  } cases[] = {
      {"live, number",
       {{"isLive", 1}, {"roomPeople", 2333}, {"tag", "1"}, {"nickName", U("琪琪")}},
       "2333",
       true,
       U("琪琪")},
      {"live, text count",
       {{"isLive", "1"}, {"roomPeople", "45"}, {"tag", 2}, {"nickName", U("阿紫")}},
       "45",
       true,
       U("阿紫")},
      {"resting",
       {{"isLive", 0}, {"roomPeople", 999}, {"tag", "2"}, {"nickName", U("暖暖")}},
       U("休息中"),
       true,
       U("暖暖")},
      {"live missing", {{"roomPeople", 999}, {"tag", 0}}, U("休息中"), false, ""},
      {"live null", {{"isLive", Value::null()}, {"tag", 3}}, U("休息中"), false, ""},
      {"live without a count", {{"isLive", 1}, {"tag", Value::null()}}, "0", false, ""},
      {"long name",
       {{"isLive", 1}, {"roomPeople", 1}, {"nickName", longName}},
       "1",
       false,
       longName},
  };
  // One cell is reused for every case, so each fill must reset what the previous case set. For
  // example, the badge shown for "resting" must be hidden again for "live missing".
  CollectionCell cell;
  // The width fixes how much of the name fits; the long name must overflow it.
  cell.resize(172, 138);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fillHostCell(&cell, AnchorInfo::initWithDictionary(c.dict));
    EXPECT_EQ(cell.roomPeopleLab()->text(), c.people);
    EXPECT_EQ(!cell.anchorTypeImg()->isHidden(), c.typeBadge);
    EXPECT_EQ(cell.hostName(), c.name);
    // The label shows the name cut to the cell, ending in an ellipsis when too long.
    const QString shown = cell.nameLab()->text();
    if (c.name == longName) {
      EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
      EXPECT_LT(shown.size(), longName.size());
    } else {
      EXPECT_EQ(shown, c.name);
    }
    // Without a picture address the placeholder stays.
    EXPECT_FALSE(cell.anchorImg()->image().isNull());
  }
  // The picture shows the last case, the elided long name.
  testsupport::renderToPng(&cell, "hall_cell_long_name.png");
}

TEST(Banners, RecordsOfBothKinds) {
  const BannerWebListInfo ad = BannerWebListInfo::initWithDictionary(
      {{"imgUrl", "http://x/b.png"}, {"tips", U("活动")}, {"url", "http://x/p.html"}});
  EXPECT_EQ(ad.tips, QVariant(U("活动")));
  EXPECT_EQ(ad.url, QVariant("http://x/p.html"));
  const BannerListInfo host = BannerListInfo::initWithDictionary({{"uid", 20001},
                                                                  {"imgUrl", "i"},
                                                                  {"roomId", "20001"},
                                                                  {"level", 3},
                                                                  {"nickName", U("甲")},
                                                                  {"isLive", 1},
                                                                  {"roomPeople", 5},
                                                                  {"authentication", 1}});
  EXPECT_EQ(host.anchorImgUrl, QVariant("i"));
  // uid arrives as a number and roomId as text; the HallValues helpers read both kinds.
  EXPECT_EQ(HallValues::integer(host.uid), 20001);
  EXPECT_EQ(HallValues::text(host.roomId), "20001");
}

}  // namespace
