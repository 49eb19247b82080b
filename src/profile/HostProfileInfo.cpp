#include "profile/HostProfileInfo.h"

#include <cmath>

#include "core/model/StringCommon.h"
#include "platform/Html.h"
#include "platform/Value.h"
#include "platform/ValueNumber.h"
#include "platform/ValueText.h"

HostProfileInfo HostProfileInfo::initWithDictionary(const QVariantMap& d) {
  HostProfileInfo p;
  p.userNickname = Value::entry(d, "userNickname");
  p.userAvatarUrl = Value::entry(d, "userAvatarUrl");
  p.isAuthenticated = Value::entry(d, "isAuthenticated");
  p.isFollowingUser = Value::entry(d, "isFollowingUser");
  p.zUserId = Value::entry(d, "zUserId");
  p.gender = Value::entry(d, "gender");
  p.vip = Value::entry(d, "vip");
  p.vipChargeAmt = Value::entry(d, "vipChargeAmt");
  p.nextVipChargeAmt = Value::entry(d, "nextVipChargeAmt");
  p.levelscore = Value::entry(d, "levelscore");
  p.nextlevelscore = Value::entry(d, "nextlevelscore");
  p.levelamount = Value::entry(d, "levelamount");
  p.nextlevelamount = Value::entry(d, "nextlevelamount");
  p.followedNum = Value::entry(d, "followedNum");
  p.followingNum = Value::entry(d, "followingNum");
  p.richLevel = Value::entry(d, "richLevel");
  p.level = Value::entry(d, "level");
  p.goodnum = Value::entry(d, "goodnum");
  p.badgeIds = Value::entry(d, "badgeIds");
  return p;
}

bool HostProfileInfo::isHost() const { return ProfileRules::integer(isAuthenticated) != 0; }

UserProfileCarList UserProfileCarList::initWithDictionary(const QVariantMap& d) {
  return {Value::entry(d, "carName"), Value::entry(d, "carSn"), Value::entry(d, "expireTime"), Value::entry(d, "isUse")};
}

bool UserProfileCarList::inUse() const { return ProfileRules::integer(isUse) == 1; }

QString UserProfileCarList::validityText() const {
  const qint64 sn = ProfileRules::integer(carSn);
  if (sn >= 11 && sn <= 99) return QString::fromUtf8("有效期至:永久");
  return QString::fromUtf8("有效期至:") + ProfileRules::text(expireTime);
}

namespace ProfileRules {

QString text(const QVariant& v) { return Value::text(v); }

qint64 integer(const QVariant& v) { return Value::integer(v).value_or(0); }

QStringList badgeIds(const HostProfileInfo& info) {
  // A badge text that is not a string (a number, say) is taken as its decimal text.
  const QString ids = Value::isString(info.badgeIds) ? info.badgeIds.toString()
                                                     : text(info.badgeIds);
  return StringCommon::makeBedgeIdNsstringWithVipWith(ids, Value::intValue(info.vip),
                                                      Value::intValue(info.richLevel));
}

int badgeIdMostCount(const QStringList& ids) { return qMin(int(ids.size()), 7); }

IdLine idLine(const HostProfileInfo& info) {
  IdLine line;
  const QString pretty = text(info.goodnum);
  // No pretty number ("0", or none sent, or nothing a text): the user id.
  if (pretty == QLatin1String("0") || pretty.isEmpty()) {
    line.text = text(info.zUserId);
    return line;
  }
  line.text = pretty;
  line.pretty = true;
  line.markImage = pretty.size() > 5 ? QStringLiteral("kav_profile_beautiful_other")
                                     : QStringLiteral("kav_profile_beautiful");
  return line;
}

int garageRows(int cars) { return cars <= 0 ? 0 : (cars + 1) / 2; }

namespace {

QString pair(const QVariant& a, const QVariant& b) {
  return QStringLiteral("%1/%2").arg(platform::isolated(Value::text(a)),
                                       platform::isolated(Value::text(b)));
}

LevelRow hostRow(const HostProfileInfo& info) {
  return {LevelRow::Host, QString::fromUtf8("主播等级"), pair(info.levelscore, info.nextlevelscore),
          Value::intValue(info.level), info.nextlevelscore, info.levelscore};
}

LevelRow wealthRow(const HostProfileInfo& info) {
  return {LevelRow::Wealth, QString::fromUtf8("财富等级"),
          pair(info.levelamount, info.nextlevelamount), Value::intValue(info.richLevel),
          info.nextlevelamount, info.levelamount};
}

}  // namespace

QList<LevelRow> levelRows(const HostProfileInfo& info) {
  if (!info.isHost()) return {wealthRow(info)};
  return {hostRow(info), wealthRow(info)};
}

QList<LevelRow> ownLevelRows(const HostProfileInfo& info) {
  QList<LevelRow> rows;
  if (integer(info.isAuthenticated) == 1) rows << hostRow(info);
  // A negative VIP level counts as none.
  if (Value::intValue(info.vip) > 0)
    rows << LevelRow{LevelRow::Vip, QString::fromUtf8("VIP等级"),
                     pair(info.vipChargeAmt, info.nextVipChargeAmt), Value::intValue(info.vip),
                     info.nextVipChargeAmt, info.vipChargeAmt};
  rows << wealthRow(info);
  return rows;
}

double progressFillWidth(double barWidth, const QVariant& target, const QVariant& reached) {
  const double t = Value::doubleValue(target);
  const double r = Value::doubleValue(reached);
  if (t == 0) return barWidth;
  const double w = barWidth * r / t;
  if (std::isnan(w) || w < 0) return 0;
  return qMin(w, barWidth);
}

Value::RowList<UserProfileCarList> cars(const QVariant& carValue) {
  return {Value::Rows::dictionaries(carValue), &UserProfileCarList::initWithDictionary};
}

}  // namespace ProfileRules
