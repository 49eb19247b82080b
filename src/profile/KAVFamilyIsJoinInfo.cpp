#include "profile/KAVFamilyIsJoinInfo.h"

#include "platform/Value.h"
#include "profile/HostProfileInfo.h"
#include "platform/ValueNumber.h"

KAVFamilyGustFamilyIdsInfo KAVFamilyGustFamilyIdsInfo::initWithDictionary(const QVariantMap& d) {
  KAVFamilyGustFamilyIdsInfo g;
  g.familyId = Value::entry(d, "familyId");
  g.familyName = Value::entry(d, "familyName");
  g.familyBadgeWord = Value::entry(d, "familyBadgeWord");
  g.userBadgeType = Value::entry(d, "userBadgeType");
  return g;
}

KAVFamilyIsJoinInfo KAVFamilyIsJoinInfo::initWithDictionary(const QVariant& value) {
  KAVFamilyIsJoinInfo r;
  if (!Value::isDictionary(value)) return r;
  const QVariantMap d = value.toMap();
  r.familyBadgeWord = Value::entry(d, "familyBadgeWord");
  r.hasFamily = Value::entry(d, "hasFamily");
  r.familyId = Value::entry(d, "familyId");
  r.familyName = Value::entry(d, "familyName");
  const QVariant guests = d.value("gustFamilyIds");
  if (Value::isArray(guests)) {
    for (const QVariant& entry : guests.toList()) {
      if (Value::isDictionary(entry))
        r.gustFamilyIdsMAry << KAVFamilyGustFamilyIdsInfo::initWithDictionary(entry.toMap());
    }
  }
  r.isEmcee = Value::entry(d, "isEmcee");
  r.isFamilyGuest = Value::entry(d, "isFamilyGuest");
  r.userBadgeType = Value::entry(d, "userBadgeType");
  return r;
}

bool KAVFamilyIsJoinInfo::ownsFamily() const { return FamilyRoles::isOne(hasFamily); }
bool KAVFamilyIsJoinInfo::isHost() const { return FamilyRoles::isOne(isEmcee); }
bool KAVFamilyIsJoinInfo::isFamilyVip() const { return FamilyRoles::isOne(isFamilyGuest); }

QList<QVariantMap> KAVFamilyIsJoinInfo::familyRoleRows() const {
  using namespace FamilyRoles;
  QList<QVariantMap> rows;
  const QString guestRole = roleText(isHost() ? kResidentHost : kGuestVip);
  for (const KAVFamilyGustFamilyIdsInfo& g : gustFamilyIdsMAry)
    rows << makeRow(guestRole, g.familyId, g.familyBadgeWord, g.userBadgeType);
  if (ownsFamily()) {
    rows << makeRow(roleText(isFamilyVip() ? kFamilyVip : kMember), familyId, familyBadgeWord,
                    userBadgeType);
  }
  return rows;
}

FamilyRoleRowList FamilyRoleRowList::of(const QVariant& value) {
  FamilyRoleRowList list;
  if (!Value::isDictionary(value)) return list;
  QVariantMap d = value.toMap();
  list.guests_ = Value::Rows::dictionaries(d.take("gustFamilyIds"));
  // The record without its guests: its flags and own family only.
  const KAVFamilyIsJoinInfo record = KAVFamilyIsJoinInfo::initWithDictionary(d);
  list.guestRole_ =
      FamilyRoles::roleText(record.isHost() ? FamilyRoles::kResidentHost : FamilyRoles::kGuestVip);
  if (record.ownsFamily()) {
    const QList<QVariantMap> own = record.familyRoleRows();
    if (!own.isEmpty()) list.own_ = own.last();
  }
  return list;
}

QVariantMap FamilyRoleRowList::at(qsizetype i) const {
  if (i < 0 || i >= size()) return {};
  if (i == guests_.size()) return *own_;
  const KAVFamilyGustFamilyIdsInfo g =
      KAVFamilyGustFamilyIdsInfo::initWithDictionary(guests_.mapAt(i));
  return FamilyRoles::makeRow(guestRole_, g.familyId, g.familyBadgeWord, g.userBadgeType);
}

namespace FamilyRoles {

QString roleText(int memberType) {
  switch (memberType) {
    case kMember: return QString::fromUtf8("家族成员");
    case kGuestVip: return QString::fromUtf8("客座贵宾");
    case kFamilyVip: return QString::fromUtf8("家族贵宾");
    case kResidentHost: return QString::fromUtf8("入驻主播");
    default: return QString();
  }
}

// The integer 1, as a number or its decimal text; 1.5 is not 1.
bool isOne(const QVariant& flag) {
  if (Value::isNumber(flag)) return Value::doubleValue(flag) == 1.0;
  return Value::isString(flag) && Value::integer(flag) == 1;
}

QString badgeImageName(const QVariant& badgeKind) {
  return QStringLiteral("kav_familyHp_badgeType") + Value::describe(badgeKind);
}

QVariantMap makeRow(const QString& role, const QVariant& familyId, const QVariant& badgeWord,
                    const QVariant& badgeKind) {
  return {{kRole, role}, {kFamilyId, familyId}, {kBadgeWord, badgeWord}, {kBadgeKind, badgeKind}};
}

}  // namespace FamilyRoles
