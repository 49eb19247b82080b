/*
 * Builds the room's user, card and guard records from server dictionaries. Numbers are read
 * through Value, so numeric text counts as a number and unreadable values fall back to 0.
 */
#include "room/extras/RoomUsers.h"

#include "platform/Value.h"
#include "platform/ValueNumber.h"
#include "platform/ValueText.h"

// Value::int32 gives nothing for a value it cannot read as a 32-bit integer, and that reads as 0
// here.
qint32 roomIntValue(const QVariant& v) { return Value::int32(v).value_or(0); }

UserInfo UserInfo::initWithDic(const QVariantMap& member) {
  UserInfo u;
  u.userId = Value::integer(member.value("uid")).value_or(0);
  u.level = roomIntValue(member.value("level"));
  // The rich level comes from the "levelName" key, and isHost below comes from "isAuthentication",
  // not from keys of their own names.
  u.richLevel = roomIntValue(member.value("levelName"));
  u.vip = roomIntValue(member.value("vip"));
  u.seal = roomIntValue(member.value("seal"));
  u.isHost = roomIntValue(member.value("isAuthentication"));
  // Text fields are set only when their key is present, so an absent key leaves a null QString.
  if (member.contains("nickName")) u.nickName = Value::text(member.value("nickName"));
  if (member.contains("phoneAvatar"))
    u.headPortraitUrl = Value::text(member.value("phoneAvatar"));
  return u;
}

KAVPersonCardInfo KAVPersonCardInfo::initWithDic(const QVariantMap& data) {
  KAVPersonCardInfo c;
  c.userId = Value::integer(data.value("userId")).value_or(0);
  c.level = roomIntValue(data.value("level"));
  c.richLevel = roomIntValue(data.value("richLevel"));
  c.vipLevel = roomIntValue(data.value("vipLevel"));
  c.car = roomIntValue(data.value("car"));
  // A pretty number stands for the id: as wide as an id.
  c.goodnum = Value::integer(data.value("goodnum")).value_or(0);
  if (data.contains("badgeIds")) c.badgeIds = Value::text(data.value("badgeIds"));
  if (data.contains("nickName")) c.nickName = Value::text(data.value("nickName"));
  if (data.contains("avatar")) c.avatar = Value::text(data.value("avatar"));
  return c;
}

GuardInfo GuardInfo::initWithDic(const QVariantMap& entry) {
  GuardInfo g;
  const QVariant name = entry.value("nickname"), avatar = entry.value("avatar");
  // A name or avatar that is not text becomes empty text. The uid is kept as whatever variant
  // arrived, unconverted.
  g.nickName = Value::isString(name) ? name.toString() : QString("");
  g.avartarUrl = Value::isString(avatar) ? avatar.toString() : QString("");
  g.userId = entry.value("uid");
  return g;
}
