// The family screens' rules that need no screen: rank and level pictures, the sign-in
// contribution, row counts, the ticker's step and the progress width; and the page record
// built from replies with missing or mistyped parts.
#include <gtest/gtest.h>

#include "family/FamilyModels.h"
#include "platform/Value.h"

namespace {

TEST(FamilyRules, RankPictureOnlyForRanksOneToTwenty) {
  const struct {
    QVariant rank;
    const char* image;
  } cases[] = {{0, "kav_familyHp_rank"},        {1, "kav_familyHp_rank1"},
               {20, "kav_familyHp_rank20"},     {21, "kav_familyHp_rank"},
               {-3, "kav_familyHp_rank"},       {QVariant(), "kav_familyHp_rank"},
               {QString("7"), "kav_familyHp_rank7"}};
  for (const auto& c : cases)
    EXPECT_EQ(FamilyRules::rankImageName(c.rank), c.image) << c.rank.toString().toStdString();
}

TEST(FamilyRules, SignInContributionByLevel) {
  const struct {
    QVariant level;
    const char* shown;
  } cases[] = {{0, "10"},  {1, "20"},  {2, "20"},   {3, "30"},   {4, "30"},   {5, "40"},
               {6, "40"},  {7, "75"},  {8, "120"},  {9, "150"},  {10, "250"}, {11, ""},
               {-1, ""},   {QVariant(), "10"},      {QString("8"), "120"}};
  for (const auto& c : cases)
    EXPECT_EQ(FamilyRules::signContribution(c.level), QString(c.shown))
        << c.level.toString().toStdString();
}

TEST(FamilyRules, RowCounts) {
  EXPECT_EQ(FamilyRules::hostRows(false, 5), 0);  // before the first page
  EXPECT_EQ(FamilyRules::hostRows(true, 0), 1);   // the "no host" row
  EXPECT_EQ(FamilyRules::hostRows(true, 3), 2);
  EXPECT_EQ(FamilyRules::hostRows(true, 12), 6);
  EXPECT_EQ(FamilyRules::badgeMemberRows(0, 4), 0);
  EXPECT_EQ(FamilyRules::badgeMemberRows(9, 4), 3);
  EXPECT_EQ(FamilyRules::badgeMemberRows(10, 5), 2);
  EXPECT_EQ(FamilyRules::badgeMemberRows(11, 5), 3);
}

TEST(FamilyRules, TickerWrapsAtOrPastTheLastLine) {
  const struct {
    int offset, lines, next;
  } cases[] = {
      {0, 1, 0},    // one line never scrolls
      {0, 3, 1},   {63, 3, 64}, {64, 3, 0},
      {64, 1, 0},   // the page shrank under a scrolled ticker: back to the start, not on for ever
      {40, 2, 0},   {31, 2, 32},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FamilyRules::tickerNextOffset(c.offset, c.lines), c.next)
        << c.offset << " with " << c.lines << " lines";
}

TEST(FamilyRules, ProgressWidthKeptWithinTheBar) {
  const struct {
    QVariant percent;
    int width;
  } cases[] = {{QString("37"), 37}, {0, 0}, {100, 100}, {250, 100}, {-20, 0},
               {QString("abc"), 0}, {QVariant(), 0}};
  for (const auto& c : cases)
    EXPECT_EQ(FamilyRules::progressWidth(c.percent), c.width) << c.percent.toString().toStdString();
}

TEST(FamilyPage, BuiltFromWhatTheReplyHolds) {
  const QVariant full = Value::fromJson(R"({
    "isFamilyMember": 1, "isSignedToday": 0,
    "baseInfo": {"familyId": 301, "familyName": "星河家族", "familyLevel": 5, "familyImgUrl": null},
    "rankInfo": {"popularRank": 3},
    "donateLog": [{"log": "a"}, "not an object", {"log": "b"}],
    "familyEmcees": [{"uid": 20001, "isLive": 1, "roomPeople": 99}],
    "familyVips": null
  })");
  const KAVfamilyPageInfo page = KAVfamilyPageInfo::initWithDic(full);
  EXPECT_EQ(page.baseInfo.familyId.toInt(), 301);
  EXPECT_FALSE(page.baseInfo.familyImgUrl.isValid());  // null is absent
  EXPECT_FALSE(page.rankInfo.fightRank.isValid());
  ASSERT_EQ(page.logMAry.size(), 2);
  EXPECT_EQ(page.logMAry[1].log.toString(), "b");
  ASSERT_EQ(page.emceesMAry.size(), 1);
  EXPECT_TRUE(page.vipsMAry.isEmpty());

  // Lists and objects of the wrong kind are empty, never a failure.
  const QVariant odd = Value::fromJson(
      R"({"baseInfo": [1, 2], "rankInfo": "x", "donateLog": {"log": "a"}, "familyEmcees": 7})");
  const KAVfamilyPageInfo empty = KAVfamilyPageInfo::initWithDic(odd);
  EXPECT_FALSE(empty.baseInfo.familyName.isValid());
  EXPECT_TRUE(empty.logMAry.isEmpty());
  EXPECT_TRUE(empty.emceesMAry.isEmpty());
  EXPECT_TRUE(KAVfamilyPageInfo::initWithDic(QVariant()).vipsMAry.isEmpty());
}

}  // namespace
