#include "hall/AnchorInfo.h"

#include "platform/Value.h"
#include "platform/ValueNumber.h"
#include "platform/ValueText.h"

namespace HallValues {

qint64 integer(const QVariant& v) { return Value::integer(v).value_or(0); }

QString text(const QVariant& v) { return Value::text(v); }

}  // namespace HallValues


AnchorInfo AnchorInfo::initWithDictionary(const QVariantMap& d) {
  AnchorInfo a;
  a.anchorUid = Value::entry(d, "uid");
  a.level = Value::entry(d, "level");
  a.isLive = Value::entry(d, "isLive");
  a.isEmcee = Value::entry(d, "isEmcee");
  a.roomPeople = Value::entry(d, "roomPeople");
  a.anchorNickName = Value::entry(d, "nickName");
  a.imgUrl = Value::entry(d, "imgUrl");
  a.roomId = Value::entry(d, "roomId");
  a.tag = Value::entry(d, "tag");
  a.userImg = Value::entry(d, "avatarUrl");
  a.userName = Value::entry(d, "nickName");
  a.userGoldenBean = Value::entry(d, "virtualCurrency");
  return a;
}

bool AnchorInfo::showsHostType() const {
  const qint64 t = HallValues::integer(tag);
  return t == 1 || t == 2;
}

QString AnchorInfo::roomPeopleText() const {
  if (!showsLive()) return QString::fromUtf8("休息中");
  // A live card without a count shows none watching rather than "(null)" or a list's dump.
  const QString count = HallValues::text(roomPeople);
  return count.isEmpty() ? QStringLiteral("0") : count;
}

BannerWebListInfo BannerWebListInfo::initWithDictionary(const QVariantMap& d) {
  return {Value::entry(d, "imgUrl"), Value::entry(d, "tips"), Value::entry(d, "url")};
}

BannerListInfo BannerListInfo::initWithDictionary(const QVariantMap& d) {
  BannerListInfo b;
  b.authentication = Value::entry(d, "authentication");
  b.anchorImgUrl = Value::entry(d, "imgUrl");
  b.isLive = Value::entry(d, "isLive");
  b.level = Value::entry(d, "level");
  b.nickName = Value::entry(d, "nickName");
  b.roomId = Value::entry(d, "roomId");
  b.roomPeople = Value::entry(d, "roomPeople");
  b.uid = Value::entry(d, "uid");
  return b;
}
