#include "family/FamilyModels.h"

#include <algorithm>

#include "platform/Value.h"
#include "platform/ValueNumber.h"
#include "platform/ValueText.h"

namespace {

QVariant field(const QVariantMap& m, const char* key) {
  const QVariant v = m.value(QString::fromLatin1(key));
  return v.isNull() ? QVariant() : v;
}

QVariantMap dict(const QVariant& v) { return Value::isDictionary(v) ? v.toMap() : QVariantMap(); }

}  // namespace

KAVfamilyPageInfo KAVfamilyPageInfo::initWithDic(const QVariant& data) {
  const QVariantMap d = dict(data);
  KAVfamilyPageInfo info;
  info.isFamilyMember = field(d, "isFamilyMember");
  info.isSignedToday = field(d, "isSignedToday");
  info.receiveFamilyEmceeInvite = field(d, "receiveFamilyEmceeInvite");
  info.receiveVipEmceeInvite = field(d, "receiveVipEmceeInvite");
  const QVariantMap base = dict(d.value("baseInfo"));
  info.baseInfo = {field(base, "familyId"), field(base, "familyImgUrl"), field(base, "familyLevel"),
                   field(base, "familyName")};
  const QVariantMap rank = dict(d.value("rankInfo"));
  info.rankInfo = {field(rank, "consumeRank"), field(rank, "fightRank"),
                   field(rank, "popularRank")};
  for (const QVariantMap& m : FamilyRules::objects(d.value("donateLog")))
    info.logMAry.append({field(m, "log")});
  for (const QVariantMap& m : FamilyRules::objects(d.value("familyEmcees")))
    info.emceesMAry.append({field(m, "city"), field(m, "imgUrl"), field(m, "isLive"),
                            field(m, "level"), field(m, "nickName"), field(m, "roomId"),
                            field(m, "roomPeople"), field(m, "uid")});
  for (const QVariantMap& m : FamilyRules::objects(d.value("familyVips")))
    info.vipsMAry.append({field(m, "userId"), field(m, "avatarUrl"), field(m, "nickName")});
  return info;
}

KAVFamilyDetailLeaderInfo KAVFamilyDetailLeaderInfo::initWithDictionary(const QVariant& v) {
  const QVariantMap d = dict(v);
  return {field(d, "avatarUrl"), field(d, "userId"), field(d, "userNickname")};
}

KAVFamilyDetailInfo KAVFamilyDetailInfo::initWithDictionary(const QVariant& v) {
  const QVariantMap d = dict(v);
  return {field(d, "familyId"),   field(d, "familyImgUrl"),         field(d, "familyLevel"),
          field(d, "familyName"), field(d, "familyDesc"),           field(d, "familyUpgradePercent"),
          field(d, "familyGrowth")};
}

namespace FamilyRules {

QString text(const QVariant& v) { return Value::text(v); }

qint64 integer(const QVariant& v) { return Value::integer(v).value_or(0); }

QList<QVariantMap> objects(const QVariant& v) {
  QList<QVariantMap> out;
  if (!Value::isArray(v)) return out;
  for (const QVariant& e : v.toList())
    if (Value::isDictionary(e)) out.append(e.toMap());
  return out;
}

QString rankImageName(const QVariant& rank) {
  const qint64 r = integer(rank);
  if (r < 1 || r > 20) return QStringLiteral("kav_familyHp_rank");
  return QStringLiteral("kav_familyHp_rank%1").arg(r);
}

QString levelImageName(const QVariant& level) {
  return QStringLiteral("kav_familyHp_familyLevel0") + text(level);
}

QString signContribution(const QVariant& familyLevel) {
  switch (integer(familyLevel)) {
    case 0: return "10";
    case 1: case 2: return "20";
    case 3: case 4: return "30";
    case 5: case 6: return "40";
    case 7: return "75";
    case 8: return "120";
    case 9: return "150";
    case 10: return "250";
    default: return QString();
  }
}

int hostRows(bool hasPage, int hosts) {
  if (!hasPage) return 0;
  if (hosts <= 0) return 1;
  return (hosts + 1) / 2;
}

int badgeMemberRows(int members, int perRow) {
  if (members <= 0 || perRow <= 0) return 0;
  return (members - 1) / perRow + 1;
}

int tickerNextOffset(int offset, int lines) {
  const int last = 32 * (lines - 1);
  return offset >= last ? 0 : offset + 1;
}

int progressWidth(const QVariant& percent) {
  // A percentage may come with a fraction ("37.5"): its whole part is the width.
  const bool readable = Value::isNumber(percent) || Value::isString(percent);
  const double p = readable ? Value::doubleValue(percent) : 0;
  if (!(p > 0)) return 0;  // a NaN included
  return int(std::min(p, 100.0));
}

}  // namespace FamilyRules
