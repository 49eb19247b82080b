#include "hall/AnchorInfo.h"

#include "platform/Value.h"

namespace HallValues {

qint64 integer(const QVariant& v) {
  if (Value::isNumber(v) || Value::isString(v)) return Value::longLongValue(v);
  return 0;
}

QString text(const QVariant& v) {
  if (Value::isString(v)) return v.toString();
  if (Value::isNumber(v)) return Value::describe(v);
  return QString();
}

QVariant kept(const QVariantMap& dict, const QString& key) {
  const QVariant v = dict.value(key);
  return Value::isNull(v) ? QVariant() : v;
}

}  // namespace HallValues

using HallValues::kept;

AnchorInfo AnchorInfo::initWithDictionary(const QVariantMap& d) {
  AnchorInfo a;
  a.anchorUid = kept(d, "uid");
  a.level = kept(d, "level");
  a.isLive = kept(d, "isLive");
  a.isEmcee = kept(d, "isEmcee");
  a.roomPeople = kept(d, "roomPeople");
  a.anchorNickName = kept(d, "nickName");
  a.imgUrl = kept(d, "imgUrl");
  a.roomId = kept(d, "roomId");
  a.tag = kept(d, "tag");
  a.userImg = kept(d, "avatarUrl");
  a.userName = kept(d, "nickName");
  a.userGoldenBean = kept(d, "virtualCurrency");
  return a;
}

bool AnchorInfo::showsHostType() const {
  const qint64 t = HallValues::integer(tag);
  return t == 1 || t == 2;
}

QString AnchorInfo::roomPeopleText() const {
  if (!showsLive()) return QString::fromUtf8("休息中");
  // A live card without a count shows none watching rather than "(null)".
  return roomPeople.isValid() ? Value::describe(roomPeople) : QStringLiteral("0");
}

BannerWebListInfo BannerWebListInfo::initWithDictionary(const QVariantMap& d) {
  return {kept(d, "imgUrl"), kept(d, "tips"), kept(d, "url")};
}

BannerListInfo BannerListInfo::initWithDictionary(const QVariantMap& d) {
  BannerListInfo b;
  b.authentication = kept(d, "authentication");
  b.anchorImgUrl = kept(d, "imgUrl");
  b.isLive = kept(d, "isLive");
  b.level = kept(d, "level");
  b.nickName = kept(d, "nickName");
  b.roomId = kept(d, "roomId");
  b.roomPeople = kept(d, "roomPeople");
  b.uid = kept(d, "uid");
  return b;
}
