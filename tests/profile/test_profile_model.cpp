// What a profile shows from a 1005 reply, without a screen: the garage and its validity texts,
// the id line, the shown badges, the level rows and the level bar's fill.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/Value.h"
#include "profile/HostProfileInfo.h"

namespace {

// Turns the UTF-8 source literals that hold the Chinese labels into QString, for comparison with
// what the rules produce.
QString U(const char* s) { return QString::fromUtf8(s); }

// Parses the JSON text and builds the profile from the resulting map; every caller here passes a
// JSON object, so toMap() has fields to read.
HostProfileInfo info(const char* json) {
  return HostProfileInfo::initWithDictionary(Value::fromJson(QByteArray(json)).toMap());
}

TEST(ProfileModel, GarageRowsAndValidity) {
  struct Case {
    const char* cars;
    int rows;
    QStringList validity;
  };
  // The expected row counts match two cars per row, rounded up: one car gives 1 row, two give 1
  // and four give 2. Car 11 and car 35 are expected as permanent although each carries an
  // expireTime field, as is car 99, which has none.
  const QList<Case> cases = {
      {"[]", 0, {}},
      {"null", 0, {}},
      {R"({"carSn":3})", 0, {}},  // not an array: no garage
      {R"([{"carSn":3,"expireTime":"2026-01-01"}])", 1, {U("有效期至:2026-01-01")}},
      {R"([{"carSn":10,"expireTime":"A"},{"carSn":11,"expireTime":"B"},{"carSn":99},
           {"carSn":100,"expireTime":"D"}])",
       2,
       {U("有效期至:A"), U("有效期至:永久"), U("有效期至:永久"), U("有效期至:D")}},
      {R"([{"carSn":"35","expireTime":""},7,{"carSn":2,"expireTime":"E"}])", 1,
       {U("有效期至:永久"), U("有效期至:E")}},  // a text number counts; a non-record is skipped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cars);
    // Read whole, and with every list of records kept as rows of the reply.
    for (const QVariant& value : {Value::fromJson(QByteArray(c.cars)),
                                  Value::fromJsonWithRows(QByteArray(c.cars), nullptr, 1)}) {
      // Both parses must give the same cars, so the rules cannot depend on whether a list arrives
      // as plain values or as reply rows.
      const Value::RowList<UserProfileCarList> cars = ProfileRules::cars(value);
      EXPECT_EQ(ProfileRules::garageRows(int(cars.size())), c.rows);
      QStringList validity;
      // Texts are collected in the reply's order, so a dropped or reordered record fails the
      // comparison.
      for (qsizetype i = 0; i < cars.size(); ++i) validity << cars[i].validityText();
      EXPECT_EQ(validity, c.validity);
    }
  }
}

TEST(ProfileModel, IdLine) {
  struct Case {
    const char* json;
    QString text;
    QString mark;  // "" when the mark is hidden
  };
  // A goodnum of 0, "0" or none falls back to zUserId with no mark. A five-digit number such as
  // 12345 takes kav_profile_beautiful and a six-digit one such as 888888 takes
  // kav_profile_beautiful_other.
  const QList<Case> cases = {
      {R"({"goodnum":0,"zUserId":20001})", "20001", ""},
      {R"({"goodnum":"0","zUserId":20001})", "20001", ""},
      {R"({"zUserId":20001})", "20001", ""},  // no pretty number sent
      {R"({"goodnum":12345,"zUserId":20001})", "12345", "kav_profile_beautiful"},
      {R"({"goodnum":888888,"zUserId":20001})", "888888", "kav_profile_beautiful_other"},
      // A 64-bit id is shown whole.
      {R"({"goodnum":0,"zUserId":8589934593})", "8589934593", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const ProfileRules::IdLine line = ProfileRules::idLine(info(c.json));
    EXPECT_EQ(line.text, c.text);
    EXPECT_EQ(line.markImage, c.mark);
    EXPECT_EQ(line.pretty, !c.mark.isEmpty());
  }
}

TEST(ProfileModel, ShownBadgesAreCappedAtSeven) {
  struct Case {
    const char* json;
    QStringList ids;
    int drawn;
  };
  // The VIP badge leads ("121" for vip 2, "122" for vip 3, none for vip 0), and the 130 given in
  // badgeIds is dropped. The drawn count is the list size capped at seven: 4 → 4, 10 → 7, 0 → 0, 2
  // → 2.
  const QList<Case> cases = {
      {R"({"badgeIds":"3,130,5","vip":2,"richLevel":26})", {"121", "3", "5", "132"}, 4},
      {R"({"badgeIds":"7,12,25,130,41,52,63,74,85,96","vip":3,"richLevel":12})",
       {"122", "7", "12", "25", "41", "52", "63", "74", "85", "96"}, 7},
      {R"({"badgeIds":"","vip":0,"richLevel":23})", {}, 0},
      {R"({"vip":"2","richLevel":"30"})", {"121", "109"}, 2},  // levels as texts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const QStringList ids = ProfileRules::badgeIds(info(c.json));
    EXPECT_EQ(ids, c.ids);
    EXPECT_EQ(ProfileRules::badgeIdMostCount(ids), c.drawn);
  }
}

TEST(ProfileModel, LevelRowsOfHostAndUser) {
  const QList<ProfileRules::LevelRow> host = ProfileRules::levelRows(
      info(R"({"isAuthenticated":1,"level":12,"levelscore":52340,"nextlevelscore":80000,
              "richLevel":5,"levelamount":100,"nextlevelamount":300})"));
  // An authenticated host gets the host row, from levelscore over nextlevelscore, ahead of the
  // wealth row, from levelamount over nextlevelamount.
  ASSERT_EQ(host.size(), 2);
  EXPECT_EQ(host[0].name, U("主播等级"));
  EXPECT_EQ(host[0].number, "52340/80000");
  EXPECT_EQ(host[0].kind, ProfileRules::LevelRow::Host);
  EXPECT_EQ(host[0].level, 12);
  EXPECT_EQ(host[1].name, U("财富等级"));
  EXPECT_EQ(host[1].number, "100/300");
  EXPECT_EQ(host[1].kind, ProfileRules::LevelRow::Wealth);
  EXPECT_EQ(host[1].level, 5);

  const QList<ProfileRules::LevelRow> user = ProfileRules::levelRows(
      info(R"({"isAuthenticated":0,"richLevel":5,"levelamount":100,"nextlevelamount":300})"));
  // With isAuthenticated 0 only the wealth row remains.
  ASSERT_EQ(user.size(), 1);
  EXPECT_EQ(user[0].name, U("财富等级"));
}

TEST(ProfileModel, LevelBarFillStaysInsideTheBar) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    QVariant target, reached;
    double fill;
  };
  // The bar is 210 wide, so a quarter gives 210 × 250 / 1000 = 52.5 and the texts 500 of 1000 give
  // 105. A target of 0, a reached value above the target, or both values absent give the full 210.
  // A negative value on either side or a NaN target gives 0.
  const QList<Case> cases = {
      {"a quarter", 1000, 250, 52.5},
      {"target 0: the whole bar", 0, 250, 210},
      {"above the target", 1000, 5000, 210},
      {"negative", 1000, -10, 0},
      {"negative target", -1000, 10, 0},
      {"not a number", nan, 10, 0},
      {"texts", "1000", "500", 105},
      {"absent values", QVariant(), QVariant(), 210},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(ProfileRules::progressFillWidth(210, c.target, c.reached), c.fill);
  }
}

}  // namespace
