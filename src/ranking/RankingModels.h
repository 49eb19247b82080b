#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include "platform/ValueRows.h"

// The records of the ranking replies. The older screens keep values as received (a number stays
// a number); the fans ranking and the honour page read them with typed getters. The rankings'
// lists are kept as the reply's rows and a record is made when its row is shown or tapped.

namespace RankingRows {
// Lists of at least this many objects are kept as the reply's rows, read one at a time.
constexpr qsizetype kRowsFrom = 100;

template <class T>
Value::RowList<T> records(const QVariant& list, T (*make)(const QVariantMap&)) {
  return Value::RowList<T>(Value::Rows::dictionaries(list), make);
}
}  // namespace RankingRows

// One tile of the rankings home.
struct RanklistCellinfo {
  QVariant imageUrlString;
  QVariant rankCode;  // handed on unchanged
  static RanklistCellinfo initWithDic(const QVariantMap& dic);
};

// One row of a combined-ranking board.
struct complexInfo {
  QVariant imgUrl, level, live, nickname, pubId, roomId, userId, vip;
  static complexInfo initWithDic(const QVariantMap& dic);
};

struct GiftStarThisWeekTopSixInfo {
  QVariant avatar, count, isLive, level, nickname, roomId, userId;
  static GiftStarThisWeekTopSixInfo initWithDic(const QVariantMap& dic);
};

struct GiftStarThisWeekInfo {
  QVariant giftImg, giftName, giftSn;
  Value::RowList<GiftStarThisWeekTopSixInfo> dataAry;
  static GiftStarThisWeekInfo initWithDic(const QVariantMap& dic);
};

struct GiftStarLastWeekTopFansInfo {
  QVariant avatar, count, nickname, richLevel, userId;
  static GiftStarLastWeekTopFansInfo initWithDic(const QVariantMap& dic);
};

struct GiftStarLastWeekInfo {
  QVariant avatar, emceeId, giftCount, giftImg, giftName, giftSn, isLive, level, nickname, roomId;
  Value::RowList<GiftStarLastWeekTopFansInfo> dataAry;
  static GiftStarLastWeekInfo initWithDic(const QVariantMap& dic);
};

// One fan of the room's fans ranking.
struct FansRankInfo {
  qint64 userId = -1;
  qint32 vip = 0;
  qint32 level = 0;
  QString avatar;
  QString nickName;
  QVariant score;  // invalid when the reply had no number
  static FansRankInfo initWithDic(const QVariantMap& dic);
};

// One fan of an honour-page ranking (hour, day, week, month read alike).
struct KAVHonorRankInfo {
  qint64 userId = 0;
  QString nickName;
  QString avatar;
  qint32 level = 0;
  QVariant score;
  qint32 vip = 0;
  QVariant goodnum;
  static KAVHonorRankInfo initWithDictionary(const QVariantMap& dic);
};

struct KAVActivityBadgesInfo {
  QString badgeDesc;
  qint32 badgeId = 0;
  QString badgeName;
  QString badgeImgGray;
  QString badgeImgLight;
  float process = 0;
  QString startTime, endTime;
  QVariantList giftNum, giftId, giftLimit;
  static KAVActivityBadgesInfo initWithDictionary(const QVariantMap& dic);
};

// The four host badges ("100" .. "103"); fields a badge does not have stay 0.
struct KAVAchieveBadge {
  qint32 num = 0;
  qint32 kissNum = 0, proposeNum = 0, roseNum = 0;
  qint32 carNum = 0, chariotNum = 0;
  float process = 0;
  static KAVAchieveBadge initWithDictionary(const QVariantMap& dic);
};

// The "data" of the honour reply.
struct KAVHonorPageInfo {
  QString hourTemplate, dayTemplate, weekTemplate, monthTemplate;
  QVariantList hourDataArr, dayDataArr, weekDataArr, monthDataArr;
  Value::RowList<KAVHonorRankInfo> hourRankModelArr, dayRankModelArr, weekRankModelArr,
      monthRankModelArr;
  QList<KAVActivityBadgesInfo> activityBadgeArr;
  KAVAchieveBadge emceeBadges[4];  // 100, 101, 102, 103
  static KAVHonorPageInfo initWithDictionary(const QVariantMap& dic);
};
