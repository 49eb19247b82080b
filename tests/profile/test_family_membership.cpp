// The family membership record and the role rows the profile screens list, from the two replies
// that carry it (2142 "data" and a profile's "familyRoleInfo"), as one table.
#include <gtest/gtest.h>

#include "platform/Value.h"
#include "platform/ValueRows.h"
#include "profile/KAVFamilyIsJoinInfo.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

struct Case {
  const char* name;
  const char* json;  // the dictionary the record is built from
  // Expected rows as "role|familyId|badgeWord|badgeKind".
  QStringList rows;
};

QString rowText(const QVariantMap& r) {
  return QStringList{r.value(FamilyRoles::kRole).toString(),
                     Value::describe(r.value(FamilyRoles::kFamilyId)),
                     Value::describe(r.value(FamilyRoles::kBadgeWord)),
                     Value::describe(r.value(FamilyRoles::kBadgeKind))}
      .join('|');
}

TEST(FamilyMembership, RoleRowsFromEitherReply) {
  const QList<Case> cases = {
      // 2142 "data": a member without attached families.
      {"member of own family",
       R"({"hasFamily":1,"familyId":77,"familyName":"星河","familyBadgeWord":"星","userBadgeType":2,
           "isFamilyGuest":0,"isEmcee":0})",
       {U("家族成员|77|星|2")}},
      // A profile's familyRoleInfo: guest of two families and member of one; own family last.
      {"viewer: two guest places and an own family",
       R"({"hasFamily":1,"familyId":5,"familyBadgeWord":"月","userBadgeType":1,"isFamilyGuest":0,
           "isEmcee":0,"gustFamilyIds":[{"familyId":8,"familyBadgeWord":"风","userBadgeType":3},
           {"familyId":9,"familyBadgeWord":"雨","userBadgeType":1}]})",
       {U("客座贵宾|8|风|3"), U("客座贵宾|9|雨|1"), U("家族成员|5|月|1")}},
      {"host: the same places are residences",
       R"({"hasFamily":0,"isEmcee":1,"gustFamilyIds":[{"familyId":8,"familyBadgeWord":"风",
           "userBadgeType":3},{"familyId":9,"familyBadgeWord":"雨","userBadgeType":1}]})",
       {U("入驻主播|8|风|3"), U("入驻主播|9|雨|1")}},
      {"family VIP", R"({"hasFamily":1,"familyId":5,"familyBadgeWord":"月","userBadgeType":1,
                         "isFamilyGuest":1})",
       {U("家族贵宾|5|月|1")}},
      // Flags count only when exactly 1.
      {"isFamilyGuest 2 is a member", R"({"hasFamily":1,"familyId":5,"isFamilyGuest":2,
                                          "familyBadgeWord":"月","userBadgeType":1})",
       {U("家族成员|5|月|1")}},
      {"isFamilyGuest missing is a member",
       R"({"hasFamily":"1","familyId":5,"familyBadgeWord":"月","userBadgeType":1})",
       {U("家族成员|5|月|1")}},
      {"hasFamily 2 is no family", R"({"hasFamily":2,"familyId":5})", {}},
      {"hasFamily 1.5 is no family", R"({"hasFamily":1.5,"familyId":5})", {}},
      {"hasFamily true-ish text is no family", R"({"hasFamily":"yes","familyId":5})", {}},
      {"isEmcee 2 makes guest places", R"({"isEmcee":2,"gustFamilyIds":[{"familyId":3,
                                          "familyBadgeWord":"山","userBadgeType":2}]})",
       {U("客座贵宾|3|山|2")}},
      // A missing, null, empty or wrongly typed guest list is empty.
      {"no guest list, no family", R"({"hasFamily":0})", {}},
      {"null guest list", R"({"hasFamily":0,"gustFamilyIds":null})", {}},
      {"empty guest list", R"({"hasFamily":0,"gustFamilyIds":[]})", {}},
      {"guest list not an array", R"({"hasFamily":0,"gustFamilyIds":{"familyId":3}})", {}},
      {"guest entries that are not dictionaries are skipped",
       R"({"gustFamilyIds":[7,null,"x",{"familyId":3,"familyBadgeWord":"山","userBadgeType":2}]})",
       {U("客座贵宾|3|山|2")}},
      {"empty dictionary", "{}", {}},
      {"null instead of a dictionary", "null", {}},
      {"array instead of a dictionary", "[1,2]", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool ok = false;
    const QVariant dict = Value::fromJson(QByteArray(c.json), &ok);
    ASSERT_TRUE(ok);
    const KAVFamilyIsJoinInfo record = KAVFamilyIsJoinInfo::initWithDictionary(dict);
    QStringList rows;
    for (const QVariantMap& r : record.familyRoleRows()) rows << rowText(r);
    EXPECT_EQ(rows, c.rows);
    // The profile screens' rows read when asked, the guests kept as rows of the reply or not.
    for (const QVariant& value : {dict, Value::fromJsonWithRows(QByteArray(c.json), nullptr, 1)}) {
      const FamilyRoleRowList lazy = FamilyRoleRowList::of(value);
      QStringList lazyRows;
      for (qsizetype i = 0; i < lazy.size(); ++i) lazyRows << rowText(lazy.at(i));
      EXPECT_EQ(lazyRows, c.rows);
      EXPECT_TRUE(lazy.at(lazy.size()).isEmpty());
    }
  }
}

TEST(FamilyMembership, FieldsAreKeptAsReceived) {
  const QVariant dict = Value::fromJson(
      R"({"hasFamily":1,"familyId":"12","familyName":null,"familyBadgeWord":"星",
          "gustFamilyIds":[{"familyId":4294967297,"familyName":"远方"}]})");
  const KAVFamilyIsJoinInfo r = KAVFamilyIsJoinInfo::initWithDictionary(dict);
  EXPECT_TRUE(Value::isString(r.familyId));  // a text stays a text
  EXPECT_EQ(r.familyId.toString(), "12");
  EXPECT_FALSE(r.familyName.isValid());  // null and missing are both absent
  EXPECT_FALSE(r.userBadgeType.isValid());
  ASSERT_EQ(r.gustFamilyIdsMAry.size(), 1);
  EXPECT_EQ(Value::longLongValue(r.gustFamilyIdsMAry[0].familyId), 4294967297LL);
  EXPECT_EQ(r.gustFamilyIdsMAry[0].familyName.toString(), U("远方"));
}

TEST(FamilyMembership, RoleTextsAndBadgePicture) {
  const QStringList texts{FamilyRoles::roleText(0), FamilyRoles::roleText(1),
                          FamilyRoles::roleText(2), FamilyRoles::roleText(3),
                          FamilyRoles::roleText(4), FamilyRoles::roleText(5)};
  EXPECT_EQ(texts, (QStringList{"", U("家族成员"), U("客座贵宾"), U("家族贵宾"), U("入驻主播"), ""}));
  EXPECT_EQ(FamilyRoles::badgeImageName(2), "kav_familyHp_badgeType2");
  EXPECT_EQ(FamilyRoles::badgeImageName("3"), "kav_familyHp_badgeType3");
}

}  // namespace
