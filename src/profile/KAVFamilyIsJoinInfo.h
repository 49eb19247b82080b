#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

#include "platform/ValueRows.h"

// One family a user is attached to besides the own one: a guest VIP place for a viewer, a
// residence for a host. Fields are kept as the server sent them; a missing key (or null) is
// absent.
struct KAVFamilyGustFamilyIdsInfo {
  QVariant familyId;         // "familyId"
  QVariant familyName;       // "familyName"
  QVariant familyBadgeWord;  // "familyBadgeWord"
  QVariant userBadgeType;    // "userBadgeType": 1, 2 or 3

  static KAVFamilyGustFamilyIdsInfo initWithDictionary(const QVariantMap& dict);
};

// A user's relations to families: the own family (member or family VIP) and the attached ones.
// Built from the "data" of 2142 (the viewer's own) or from a profile's "familyRoleInfo" (1005,
// 1020). Held in memory by whoever built it and replaced whole on the next reply.
struct KAVFamilyIsJoinInfo {
  QVariant familyBadgeWord;  // "familyBadgeWord"
  QVariant hasFamily;        // "hasFamily": only exactly 1 means an own family
  QVariant familyId;         // "familyId"
  QVariant familyName;       // "familyName"
  QList<KAVFamilyGustFamilyIdsInfo> gustFamilyIdsMAry;  // "gustFamilyIds", in reply order
  QVariant isEmcee;          // "isEmcee": 1 for a host
  QVariant isFamilyGuest;    // "isFamilyGuest": 1 for a family VIP, else a member
  QVariant userBadgeType;    // "userBadgeType": 1, 2 or 3

  // A dictionary that is absent, null or not a dictionary gives a record of absent fields with
  // no attached families. A guest list that is missing, null or not an array is empty; entries
  // that are not dictionaries are skipped (they would make rows without a family).
  static KAVFamilyIsJoinInfo initWithDictionary(const QVariant& dict);

  bool ownsFamily() const;    // hasFamily exactly 1
  bool isHost() const;        // isEmcee exactly 1
  bool isFamilyVip() const;   // isFamilyGuest exactly 1

  // The role rows the profile screens list: one per attached family in order, then the own
  // family's row last when there is one.
  QList<QVariantMap> familyRoleRows() const;
};

// The same role rows as KAVFamilyIsJoinInfo::familyRoleRows, made when asked: the attached
// families stay rows of the reply, so a long list of them costs nothing until its rows show.
class FamilyRoleRowList {
 public:
  FamilyRoleRowList() = default;
  // The rows of a "familyRoleInfo" value (read as KAVFamilyIsJoinInfo::initWithDictionary does).
  static FamilyRoleRowList of(const QVariant& familyRoleInfo);

  qsizetype size() const { return guests_.size() + (own_ ? 1 : 0); }
  bool isEmpty() const { return size() == 0; }
  // The row at i, an empty dictionary outside the list.
  QVariantMap at(qsizetype i) const;

 private:
  Value::Rows guests_;  // dictionaries only
  QString guestRole_;
  std::optional<QVariantMap> own_;
};

namespace FamilyRoles {

// Keys of a family role row.
inline const QString kRole = QString::fromUtf8("身份");
inline const QString kFamilyId = QString::fromUtf8("家族id");
inline const QString kBadgeWord = QString::fromUtf8("徽章名字");
inline const QString kBadgeKind = QString::fromUtf8("徽章颜色");

// Member types of a user towards one family.
enum MemberType { kNone = 0, kMember = 1, kGuestVip = 2, kFamilyVip = 3, kResidentHost = 4 };

// The role text of a member type; empty for none or an unknown type.
QString roleText(int memberType);

// Whether a flag of the record counts as set: its integer value is exactly 1 (a number or a
// decimal text; a fraction such as 1.5 is not 1).
bool isOne(const QVariant& flag);

// The badge picture of a badge kind: "kav_familyHp_badgeType" followed by the kind.
QString badgeImageName(const QVariant& badgeKind);

// One role row.
QVariantMap makeRow(const QString& role, const QVariant& familyId, const QVariant& badgeWord,
                    const QVariant& badgeKind);

}  // namespace FamilyRoles
