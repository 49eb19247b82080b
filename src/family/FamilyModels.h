#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include "platform/ValueRows.h"

// The records of the family screens, built from the replies of 2141 (home page) and 2145
// (details). Values are kept as sent; a missing key or a value of the wrong kind is absent, and
// a list that is missing, null or not an array is empty (entries that are not objects are
// skipped).

struct KAVfamilyPageBaseInfo {
  QVariant familyId, familyImgUrl, familyLevel, familyName;
};

struct KAVFamilyPageRankInfo {
  QVariant consumeRank, fightRank, popularRank;
};

struct KAVFamilyPageDonateLogInfo {
  QVariant log;
};

struct KAVFamilyPageEmceesInfo {
  QVariant city, imgUrl, isLive, level, nickName, roomId, roomPeople, uid;
};

struct KAVFamilyPageVipsInfo {
  QVariant userId, avatarUrl, nickName;
};

struct KAVfamilyPageInfo {
  QVariant isFamilyMember, isSignedToday, receiveFamilyEmceeInvite, receiveVipEmceeInvite;
  KAVfamilyPageBaseInfo baseInfo;
  KAVFamilyPageRankInfo rankInfo;
  QList<KAVFamilyPageDonateLogInfo> logMAry;
  QList<KAVFamilyPageEmceesInfo> emceesMAry;
  QList<KAVFamilyPageVipsInfo> vipsMAry;

  static KAVfamilyPageInfo initWithDic(const QVariant& data);
};

struct KAVFamilyDetailLeaderInfo {
  QVariant avatarUrl, userId, userNickname;
  static KAVFamilyDetailLeaderInfo initWithDictionary(const QVariant& dict);
  static KAVFamilyDetailLeaderInfo fromRow(const QVariantMap& row) {
    return initWithDictionary(row);
  }
};
using KAVFamilyMembersInfo = KAVFamilyDetailLeaderInfo;
// Members or deputies of the details, each made from its row of the reply when asked.
using KAVFamilyPeopleList = Value::RowList<KAVFamilyDetailLeaderInfo>;

struct KAVFamilyDetailInfo {
  QVariant familyId, familyImgUrl, familyLevel, familyName, familyDesc, familyUpgradePercent,
      familyGrowth;
  static KAVFamilyDetailInfo initWithDictionary(const QVariant& dict);
};

// The rules of the family screens that do not need a screen.
namespace FamilyRules {

// A value as text: a string as it is, a number in decimal, anything else empty.
QString text(const QVariant& v);
// The integer value of a number or decimal text; 0 otherwise.
qint64 integer(const QVariant& v);
// A list of objects from a reply value (anything else gives none).
QList<QVariantMap> objects(const QVariant& v);

// The rank badge picture: "kav_familyHp_rank<n>" for ranks 1..20, "kav_familyHp_rank" otherwise.
QString rankImageName(const QVariant& rank);
// The family level picture "kav_familyHp_familyLevel0<level>".
QString levelImageName(const QVariant& level);
// The contribution a sign-in earns at a family level ("" for a level outside 0..10).
QString signContribution(const QVariant& familyLevel);
// Host rows of the home: none before a page, one for no host, else half the hosts rounded up.
int hostRows(bool hasPage, int hosts);
// Badge member rows of the details: k members to a row.
int badgeMemberRows(int members, int perRow);
// The donation ticker's next offset: back to 0 once the last line is reached or passed (a page
// with fewer lines than the last one must not leave the ticker scrolling on for ever).
int tickerNextOffset(int offset, int lines);
// The level progress bar's width in points for a percent value, kept within 0..100.
int progressWidth(const QVariant& percent);

}  // namespace FamilyRules
