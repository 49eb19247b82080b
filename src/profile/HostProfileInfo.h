#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include "platform/ValueRows.h"

// The profile of one user or host as action 1005 (and 1020) replies in "data". Every field is
// kept as received under the key of its name; a JSON null reads as absent.
struct HostProfileInfo {
  QVariant userNickname;
  QVariant userAvatarUrl;
  QVariant isAuthenticated;  // non-zero for a host
  QVariant isFollowingUser;  // 1 followed, 0 not
  QVariant zUserId;
  QVariant gender;
  QVariant vip;
  QVariant vipChargeAmt;
  QVariant nextVipChargeAmt;
  QVariant levelscore;
  QVariant nextlevelscore;
  QVariant levelamount;
  QVariant nextlevelamount;
  QVariant followedNum;   // fans
  QVariant followingNum;  // follows
  QVariant richLevel;
  QVariant level;
  QVariant goodnum;  // pretty number, 0 for none
  QVariant badgeIds;

  static HostProfileInfo initWithDictionary(const QVariantMap& dict);

  bool isHost() const;
};

// One car of a garage ("data" -> "car" entry).
struct UserProfileCarList {
  QVariant carName;
  QVariant carSn;
  QVariant expireTime;
  QVariant isUse;

  static UserProfileCarList initWithDictionary(const QVariantMap& dict);

  bool inUse() const;
  // "有效期至:永久" for the car numbers 11 to 99, otherwise "有效期至:" and the expiry text.
  QString validityText() const;
};

// What a profile shows, derived from the reply (shared by both profile screens).
namespace ProfileRules {

// The "%@" text of a value ("" for absent, as a label would show nothing).
QString text(const QVariant& v);
// A value's integer (numbers and decimal texts; 0 otherwise).
qint64 integer(const QVariant& v);

// The shown badge ids of a profile (the VIP and wealth badges put in), in order.
QStringList badgeIds(const HostProfileInfo& info);
// How many of them the header draws: at most 7.
int badgeIdMostCount(const QStringList& ids);

// The id line: the pretty number when there is one, else the user id; and which mark the
// pretty number carries ("" when none: the mark is hidden).
struct IdLine {
  QString text;
  bool pretty = false;
  QString markImage;
};
IdLine idLine(const HostProfileInfo& info);

// The garage rows: cars in pairs, the last row possibly half full.
int garageRows(int cars);

// One level row of the achievements section.
struct LevelRow {
  enum Kind { Host, Vip, Wealth };
  Kind kind = Wealth;
  QString name;      // "主播等级", "VIP等级" or "财富等级"
  QString number;    // reached "/" target
  qint32 level = 0;  // the level whose picture is on the left (the next one on the right)
  QVariant target;
  QVariant reached;
};
// Another user's profile: the host level (hosts only), then wealth.
QList<LevelRow> levelRows(const HostProfileInfo& info);
// The own profile: the host level (hosts), the VIP level (VIP above 0), then wealth.
QList<LevelRow> ownLevelRows(const HostProfileInfo& info);

// The fill of a progress bar barWidth wide: barWidth * reached / target, the whole bar for a
// target of 0, and never outside the bar (above the target, negative or not a number).
double progressFillWidth(double barWidth, const QVariant& target, const QVariant& reached);

// The cars of the reply's "car" value (not an array: none; entries that are not dictionaries
// are skipped), each read when asked: a long garage kept as rows of the reply costs nothing
// until its cars are shown.
Value::RowList<UserProfileCarList> cars(const QVariant& carValue);

}  // namespace ProfileRules
