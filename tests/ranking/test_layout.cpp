// The rankings' rules that need no screen: rank pictures, tab widths, the honour page's periods
// and badge positions and taps, the floating line, the last-week page's frames, and reading
// replies whose values have the wrong types.
#include <gtest/gtest.h>

#include "ranking/RankingLayout.h"
#include "platform/ValueRows.h"
#include "ranking/RankingModels.h"
#include "ranking/RankingWidgets.h"
#include "support/core/WidgetTestSupport.h"

using namespace RankingLayout;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

TEST(RankingLayout, RankPicturesTakeALeadingZeroUpToNine) {
  const struct {
    int row;
    const char* name;
  } cases[] = {{0, "kav_index_icon01"}, {8, "kav_index_icon09"}, {9, "kav_index_icon10"},
               {10, "kav_index_icon11"}, {19, "kav_index_icon20"}};
  for (const auto& c : cases) EXPECT_EQ(rankImageName(c.row), c.name) << c.row;
}

// Rows past the last rank picture of the program show their number all the same.
TEST(RankingLayout, EveryRankShowsItsPlace) {
  widgettest::useBuildResources();
  RankRowCell cell("ComplexTableViewCell", 60);
  cell.setRank(59);
  EXPECT_EQ(cell.rankImage->image(), platform::imageNamed("kav_index_icon60"));
  QList<QImage> drawn;
  for (int row : {60, 61, 99, 999}) {
    cell.setRank(row);
    EXPECT_EQ(cell.rankImage->imageName, rankImageName(row));
    ASSERT_FALSE(cell.rankImage->image().isNull()) << row;
    drawn << cell.rankImage->image();
  }
  for (int i = 1; i < drawn.size(); ++i) EXPECT_NE(drawn[i], drawn[i - 1]);  // each its number
}

TEST(RankingLayout, GiftTabWidthFollowsTheNameLength) {
  const struct {
    const char* name;
    int width;
  } cases[] = {{"玫瑰", 70}, {"棒棒糖", 85}, {"玫瑰花束", 95}, {"超级跑车呀", 70}, {"", 70}, {"abc", 85}};
  for (const auto& c : cases) EXPECT_EQ(giftTabWidth(U(c.name)), c.width) << c.name;
}

TEST(RankingLayout, ProfileTitleByBoardKind) {
  EXPECT_EQ(complexProfileTitle(0), U("个人档案"));
  EXPECT_EQ(complexProfileTitle(1), U("主播档案"));
  EXPECT_EQ(complexProfileTitle(2), QString());
}

TEST(RankingLayout, PeriodFromTheScrollOffsetComparesStrictly) {
  // 2 hour rows, 3 day rows, 1 week row: hour end 260, day end 470, week end 560.
  const struct {
    double y;
    Period period;
  } cases[] = {{0, Period::Hour},   {260, Period::Hour}, {261, Period::Day}, {470, Period::Day},
               {471, Period::Week}, {560, Period::Week}, {561, Period::Month}};
  for (const auto& c : cases) EXPECT_EQ(periodForOffset(c.y, 2, 3, 1), c.period) << c.y;
  // Empty lists: only the headers count.
  EXPECT_EQ(periodForOffset(141, 0, 0, 0), Period::Day);
  EXPECT_EQ(periodForOffset(201, 0, 0, 0), Period::Month);
}

TEST(RankingLayout, BadgesSpreadOverTheScreen) {
  const double expected[] = {15.2, 91.4, 167.6, 243.8};
  for (int m = 0; m < 4; ++m) EXPECT_NEAR(badgeX(m, 320), expected[m], 1e-9) << m;
  // The row grows with the badges instead of a fixed width.
  EXPECT_EQ(badgeRowWidth(4, 320), 320);
  EXPECT_GT(badgeRowWidth(6, 320), int(badgeX(5, 320)) + 60);
}

TEST(RankingLayout, BadgeTagsOpenActivityBadgesFirstThenTheFixedOnes) {
  using K = BadgeTarget::Kind;
  const struct {
    int activities, tag;
    K kind;
    int index;
  } cases[] = {
      {0, 0, K::Fixed, 100},   {0, 3, K::Fixed, 103},    {0, 4, K::None, -1},
      {1, 0, K::Activity, 0},  {1, 1, K::Fixed, 100},    {1, 4, K::Fixed, 103},
      {2, 0, K::Activity, 0},  {2, 1, K::Activity, 1},   {2, 2, K::Fixed, 100},
      {2, 5, K::Fixed, 103},   {2, 6, K::None, -1},      {2, -1, K::None, -1},
  };
  for (const auto& c : cases) {
    const BadgeTarget t = badgeForTag(c.tag, c.activities);
    EXPECT_EQ(t.kind, c.kind) << c.activities << "/" << c.tag;
    EXPECT_EQ(t.index, c.index) << c.activities << "/" << c.tag;
  }
}

TEST(RankingLayout, FloatLineFillsAndHighlights) {
  const QString beans = U("您在本小时粉丝榜第%s名，只需再送%s金豆就能超越前一名");
  const struct {
    Period period;
    QString templ;
    QVariantList data;
    const char* text;
    int firstStart, firstLength, secondStart, secondLength;
  } cases[] = {
      // Without 金豆 the first slot takes the first value; later slots stay.
      {Period::Hour, U("您在本小时粉丝榜第%s名%s"), {"3"}, "您在本小时粉丝榜第3名%s", 9, 1, 0, 0},
      {Period::Day, U("您在今日粉丝榜第%s名"), {12}, "您在今日粉丝榜第12名", 8, 2, 0, 0},
      {Period::Month, U("您在本月粉丝榜第%s名"), {"7"}, "您在本月粉丝榜第7名", 8, 1, 0, 0},
      {Period::Week, U("您本周粉丝榜第%s名"), {"21"}, "您本周粉丝榜第21名", 7, 2, 0, 0},
      {Period::Week, U("您在本周粉丝榜第%s名"), {"20"}, "您在本周粉丝榜第20名", 8, 2, 0, 0},
      // With 金豆 both values, the second highlighted when it is 1 or more.
      {Period::Hour, beans, {"3", "1200"}, "您在本小时粉丝榜第3名，只需再送1200金豆就能超越前一名", 9, 1, 16, 4},
      {Period::Hour, beans, {"3", "0"}, "您在本小时粉丝榜第3名，只需再送0金豆就能超越前一名", 9, 1, 0, 0},
      // Missing values and parts read as empty; ranges stay inside the text.
      {Period::Hour, beans, {}, "您在本小时粉丝榜第名，只需再送金豆就能超越前一名", 9, 0, 0, 0},
      {Period::Day, U("金豆%s"), {"5", "9"}, "金豆59", 4, 0, 4, 0},
      {Period::Hour, U("短%s"), {"123"}, "短123", 4, 0, 0, 0},
      {Period::Hour, QString(), {"1"}, "", 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const FloatLine line = floatLine(c.period, c.templ, c.data);
    EXPECT_EQ(line.text, U(c.text)) << c.text;
    EXPECT_EQ(line.firstStart, c.firstStart) << c.text;
    EXPECT_EQ(line.firstLength, c.firstLength) << c.text;
    EXPECT_EQ(line.secondStart, c.secondStart) << c.text;
    EXPECT_EQ(line.secondLength, c.secondLength) << c.text;
  }
}

TEST(RankingLayout, LastWeekPageByScreen) {
  const struct {
    int longSide;
    bool phone;
    int frameHeight;
    const char* nib;
    QSize item;
    int gridHeight;
  } cases[] = {{667, true, 647, "RankGSLastWeekSixCell", {110, 145}, 336},
               {736, true, 716, "RankGSLastWeekSixPCell", {130, 160}, 380},
               {568, true, 548, "RankGSLastWeekCell", {90, 120}, 272},
               {480, true, 460, "RankGSLastWeekCell", {90, 120}, 180},
               {667, false, 647, "RankGSLastWeekCell", {90, 120}, 272}};
  for (const auto& c : cases) {
    const LastWeekGeometry g = lastWeekGeometry(c.longSide, c.phone, c.frameHeight);
    EXPECT_EQ(g.cellNib, c.nib) << c.longSide;
    EXPECT_EQ(g.item, c.item) << c.longSide;
    EXPECT_EQ(g.grid.height(), c.gridHeight) << c.longSide;
  }
}

TEST(RankingModels, WronglyTypedValuesStillMakeRecords) {
  const FansRankInfo fan = FansRankInfo::initWithDic(
      {{"userId", QVariantList{}}, {"nickName", 5}, {"avatar", QVariantMap{}}, {"score", "12"}});
  EXPECT_EQ(fan.userId, -1);
  EXPECT_EQ(fan.nickName, QString());
  EXPECT_EQ(fan.avatar, QString());
  EXPECT_FALSE(fan.score.isValid());
  const FansRankInfo text = FansRankInfo::initWithDic({{"userId", "42"}, {"score", 7}});
  EXPECT_EQ(text.userId, 42);
  EXPECT_EQ(text.score.toInt(), 7);

  // The honour reply: absent lists are empty, a missing host badge reads as zeros, entries that
  // are not objects are skipped.
  const KAVHonorPageInfo page = KAVHonorPageInfo::initWithDictionary(
      {{"hourRank", QVariantList{QVariantMap{{"userId", "9"}, {"nickName", "a"}}, 3, "x"}},
       {"dayRank", "not a list"},
       {"emceeBadges", QVariantMap{{"101", QVariantMap{{"num", "4"}, {"process", 0.5}}}}},
       {"activityBadges", QVariantList{QVariantMap{{"giftId", QVariantList{1, 2}}}}}});
  ASSERT_EQ(page.hourRankModelArr.size(), 1);
  EXPECT_EQ(page.hourRankModelArr[0].userId, 9);
  EXPECT_EQ(page.hourRankModelArr[0].goodnum.toInt(), 0);
  EXPECT_TRUE(page.dayRankModelArr.isEmpty());
  EXPECT_EQ(page.emceeBadges[0].num, 0);
  EXPECT_EQ(page.emceeBadges[1].num, 4);
  EXPECT_FLOAT_EQ(page.emceeBadges[1].process, 0.5f);
  ASSERT_EQ(page.activityBadgeArr.size(), 1);
  EXPECT_TRUE(page.activityBadgeArr[0].giftNum.isEmpty());
}

// The rankings' lists read a row at a time give the records a whole parse gives, in order: a long
// list of objects kept as rows, a mixed one with its non-objects skipped, a gift's inner lists.
TEST(RankingModels, ListsReadARowAtATimeGiveTheRecordsOfAWholeParse) {
  const QByteArray reply = R"({
    "hourRank": [{"userId": 1, "nickName": "a"}, {"userId": 2, "nickName": "b"},
                 {"userId": "3", "nickName": "c"}, {"userId": 4, "nickName": "d"}],
    "dayRank": [{"userId": 5}, 6, {"userId": 7}, "x", {"userId": 8}, null],
    "weekRank": {"userId": 9},
    "gift": {"giftSn": 1, "top6": [{"nickname": "p"}, {"nickname": "q"}, {"nickname": "r"}],
             "topFans": [{"userId": 11}, [], {"userId": 12}, {"userId": 13}]}})";
  const auto ids = [](const Value::RowList<KAVHonorRankInfo>& rows) {
    QList<qint32> out;
    for (qsizetype i = 0; i < rows.size(); ++i) out.append(rows[i].userId);
    return out;
  };
  const QVariantMap whole = Value::parseJson(reply).toMap();
  const QVariantMap lazy = Value::fromJsonWithRows(reply, nullptr, 3).toMap();
  // The long lists of objects are kept as rows here, so the lazy path is the one read.
  ASSERT_EQ(lazy.value("hourRank").metaType(), QMetaType::fromType<Value::Rows>());
  ASSERT_EQ(lazy.value("gift").toMap().value("top6").metaType(),
            QMetaType::fromType<Value::Rows>());
  for (const QVariantMap& d : {whole, lazy}) {
    const KAVHonorPageInfo page = KAVHonorPageInfo::initWithDictionary(d);
    EXPECT_EQ(ids(page.hourRankModelArr), (QList<qint32>{1, 2, 3, 4}));
    EXPECT_EQ(page.hourRankModelArr[2].nickName, "c");
    EXPECT_EQ(ids(page.dayRankModelArr), (QList<qint32>{5, 7, 8}));
    EXPECT_TRUE(page.weekRankModelArr.isEmpty());
    EXPECT_TRUE(page.monthRankModelArr.isEmpty());
    const GiftStarThisWeekInfo gift = GiftStarThisWeekInfo::initWithDic(d.value("gift").toMap());
    ASSERT_EQ(gift.dataAry.size(), 3);
    EXPECT_EQ(gift.dataAry[0].nickname.toString(), "p");
    EXPECT_EQ(gift.dataAry[2].nickname.toString(), "r");
    const GiftStarLastWeekInfo star = GiftStarLastWeekInfo::initWithDic(d.value("gift").toMap());
    ASSERT_EQ(star.dataAry.size(), 3);
    EXPECT_EQ(star.dataAry[1].userId.toInt(), 12);
    // Outside the list: an empty record, not a crash.
    EXPECT_EQ(star.dataAry.value(3).userId, QVariant());
  }
}

}  // namespace
