/*
 * Builds the ranking reply records from parsed reply maps. Each helper in the anonymous namespace
 * reads one key: value keeps whatever kind arrived, while text, number, list and integer keep only
 * the expected kind and give an empty or zero value otherwise. Every kept string passes through
 * own, so records hold copies of their own. The gift-star and honour rankings' row lists go
 * through RankingRows::records, which wraps the list's dictionaries in a RowList built with the
 * row type's initWithDic; the activity badges are instead built all at once by the local records
 * template.
 */
#include "ranking/RankingModels.h"

#include <algorithm>

#include "core/model/HixHelper.h"
#include "platform/Value.h"
#include "platform/ValueNumber.h"

namespace {

// Rows keep copies of their own, not the parsed reply's texts: a shared text would keep the
// memory of the whole parsed reply around it in use after the reply is dropped.
QString own(const QString& s) { return s.isNull() ? QString() : QString(s.constData(), s.size()); }

// Only a string variant is copied again; numbers, lists and maps pass through as they are.
QVariant own(const QVariant& v) {
  return v.typeId() == QMetaType::QString ? QVariant(own(v.toString())) : v;
}

// A value of the reply, as the older records keep it.
QVariant value(const QVariantMap& dic, const char* key) { return own(dic.value(QLatin1String(key))); }

// A value the reply should give as text: anything else reads as empty.
QString text(const QVariantMap& dic, const char* key) {
  const QVariant v = dic.value(key);
  return Value::isString(v) ? own(v.toString()) : QString();
}

// A value the reply should give as a number: kept as received when it is one.
QVariant number(const QVariantMap& dic, const char* key) {
  const QVariant v = dic.value(key);
  return Value::isNumber(v) ? own(v) : QVariant();
}

// A count, level or id as an integer (a number or its decimal text); 0 when it is neither.
qint32 integer(const QVariantMap& dic, const char* key) {
  return Value::int32(dic.value(QLatin1String(key))).value_or(0);
}

// A missing key or a non-array value reads as an empty list, so callers never need to test for a
// null.
QVariantList list(const QVariantMap& dic, const char* key) {
  const QVariant v = dic.value(key);
  return Value::isArray(v) ? v.toList() : QVariantList();
}

// Builds every record at once and skips entries that are not dictionaries, so the result can be
// shorter than the input: [{...}, 5, {...}] gives two records.
template <typename T, typename Make>
QList<T> records(const QVariantList& entries, Make make) {
  QList<T> out;
  for (const QVariant& e : entries)
    if (Value::isDictionary(e)) out.append(make(e.toMap()));
  return out;
}

}  // namespace

RanklistCellinfo RanklistCellinfo::initWithDic(const QVariantMap& dic) {
  return {value(dic, "imgUrl"), value(dic, "rankCode")};
}

complexInfo complexInfo::initWithDic(const QVariantMap& d) {
  return {value(d, "imgUrl"), value(d, "level"),  value(d, "live"),   value(d, "nickname"),
          value(d, "pubId"),  value(d, "roomId"), value(d, "userId"), value(d, "vip")};
}

GiftStarThisWeekTopSixInfo GiftStarThisWeekTopSixInfo::initWithDic(const QVariantMap& d) {
  return {value(d, "avatar"),   value(d, "count"),  value(d, "isLive"), value(d, "level"),
          value(d, "nickname"), value(d, "roomId"), value(d, "userId")};
}

GiftStarThisWeekInfo GiftStarThisWeekInfo::initWithDic(const QVariantMap& d) {
  // The row list is left empty here and set on the next line, because it is made from the reply's
  // "top6" value rather than copied field by field.
  GiftStarThisWeekInfo info{value(d, "giftImg"), value(d, "giftName"), value(d, "giftSn"), {}};
  info.dataAry = RankingRows::records(d.value("top6"), &GiftStarThisWeekTopSixInfo::initWithDic);
  return info;
}

GiftStarLastWeekTopFansInfo GiftStarLastWeekTopFansInfo::initWithDic(const QVariantMap& d) {
  return {value(d, "avatar"), value(d, "count"), value(d, "nickname"), value(d, "richLevel"),
          value(d, "userId")};
}

GiftStarLastWeekInfo GiftStarLastWeekInfo::initWithDic(const QVariantMap& d) {
  GiftStarLastWeekInfo info{value(d, "avatar"),   value(d, "emceeId"), value(d, "giftCount"),
                            value(d, "giftImg"),  value(d, "giftName"), value(d, "giftSn"),
                            value(d, "isLive"),   value(d, "level"),   value(d, "nickname"),
                            value(d, "roomId"),   {}};
  info.dataAry =
      RankingRows::records(d.value("topFans"), &GiftStarLastWeekTopFansInfo::initWithDic);
  return info;
}

FansRankInfo FansRankInfo::initWithDic(const QVariantMap& d) {
  FansRankInfo f;
  // A missing or unreadable userId gives -1, the same as the field's default.
  f.userId = Value::integer(d.value("userId")).value_or(-1);
  f.vip = HixHelper::intForKey(d, "vip");
  f.level = HixHelper::intForKey(d, "level");
  f.avatar = own(HixHelper::stringForKey(d, "avatar"));
  f.nickName = own(HixHelper::stringForKey(d, "nickName"));
  f.score = HixHelper::numberForKey(d, "score");
  return f;
}

KAVHonorRankInfo KAVHonorRankInfo::initWithDictionary(const QVariantMap& d) {
  KAVHonorRankInfo r;
  // Unlike FansRankInfo, a missing userId here reads as 0.
  r.userId = Value::integer(d.value("userId")).value_or(0);
  r.nickName = text(d, "nickName");
  r.avatar = text(d, "avatar");
  r.level = integer(d, "level");
  r.score = value(d, "score");
  r.vip = integer(d, "vip");
  // Only a missing key gives 0; a present key keeps whatever it holds, even text.
  r.goodnum = d.contains("goodnum") ? value(d, "goodnum") : QVariant(0);
  return r;
}

KAVActivityBadgesInfo KAVActivityBadgesInfo::initWithDictionary(const QVariantMap& d) {
  KAVActivityBadgesInfo b;
  b.badgeDesc = text(d, "badgeDesc");
  b.badgeId = integer(d, "badgeId");
  b.badgeName = text(d, "badgeName");
  b.badgeImgGray = text(d, "badgeImgGray");
  b.badgeImgLight = text(d, "badgeImgLight");
  // value keeps the received kind and doubleValue turns it into a number, which float then
  // narrows.
  b.process = float(Value::doubleValue(value(d, "process")));
  b.startTime = text(d, "startTime");
  b.endTime = text(d, "endTime");
  b.giftNum = list(d, "giftNum");
  b.giftId = list(d, "giftId");
  b.giftLimit = list(d, "giftLimit");
  return b;
}

KAVAchieveBadge KAVAchieveBadge::initWithDictionary(const QVariantMap& d) {
  KAVAchieveBadge b;
  b.num = integer(d, "num");
  b.kissNum = integer(d, "kissNum");
  b.proposeNum = integer(d, "proposeNum");
  b.roseNum = integer(d, "roseNum");
  b.carNum = integer(d, "carNum");
  b.chariotNum = integer(d, "chariotNum");
  b.process = float(Value::doubleValue(value(d, "process")));
  return b;
}

KAVHonorPageInfo KAVHonorPageInfo::initWithDictionary(const QVariantMap& d) {
  KAVHonorPageInfo p;
  p.hourTemplate = text(d, "hourTemplate");
  p.dayTemplate = text(d, "dayTemplate");
  p.weekTemplate = text(d, "weekTemplate");
  p.monthTemplate = text(d, "monthTemplate");
  p.hourDataArr = list(d, "hourData");
  p.dayDataArr = list(d, "dayData");
  p.weekDataArr = list(d, "weekData");
  p.monthDataArr = list(d, "monthData");
  // The four period rankings are read alike, each kept as a RowList over its reply rows instead of
  // being built up front.
  const auto fans = [&d](const char* key) {
    return RankingRows::records(d.value(QLatin1String(key)), &KAVHonorRankInfo::initWithDictionary);
  };
  p.hourRankModelArr = fans("hourRank");
  p.dayRankModelArr = fans("dayRank");
  p.weekRankModelArr = fans("weekRank");
  p.monthRankModelArr = fans("monthRank");
  p.activityBadgeArr = records<KAVActivityBadgesInfo>(list(d, "activityBadges"),
                                                      &KAVActivityBadgesInfo::initWithDictionary);
  // A missing or non-map "emceeBadges" gives an empty map, so each of the four badges is built
  // from an empty map and its integer fields stay 0.
  const QVariantMap badges = value(d, "emceeBadges").toMap();
  const char* codes[] = {"100", "101", "102", "103"};
  // Index i pairs with codes[i]: emceeBadges[0] is "100" and emceeBadges[3] is "103".
  for (int i = 0; i < 4; ++i)
    p.emceeBadges[i] = KAVAchieveBadge::initWithDictionary(badges.value(codes[i]).toMap());
  return p;
}
