#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// The records in which the hall presents hosts, each made from one dictionary of a reply. Values
// are kept as received (a number stays a number, a text a text); a JSON null is kept as absent,
// so the readers below see it as 0 or an empty text.
namespace HallValues {
// The integer of a number or a decimal text (Value::integer); 0 for anything else.
qint64 integer(const QVariant& v);
// A value as text: a string as itself, a number in decimal; empty when absent.
QString text(const QVariant& v);
// The refusals of a host who taps another host's room, as the hall and its search word them.
inline constexpr char kHallRefusal[] = "您已经是主播不能观看他人直播";
inline constexpr char kSearchRefusal[] = "您已经是主播不能观看她人直播";
}  // namespace HallValues

// One host as the hall lists and the search finds them.
struct AnchorInfo {
  QVariant anchorUid;       // "uid"
  QVariant level;           // "level"
  QVariant isLive;          // "isLive"
  QVariant isEmcee;         // "isEmcee"; the card tap overwrites it with the viewer's flag
  QVariant roomPeople;      // "roomPeople"
  QVariant anchorNickName;  // "nickName"
  QVariant imgUrl;          // "imgUrl"
  QVariant roomId;          // "roomId"
  QVariant tag;             // "tag": 1 and 2 show the host-type image
  QVariant userImg;         // "avatarUrl"
  QVariant userName;        // "nickName"
  QVariant userGoldenBean;  // "virtualCurrency"

  static AnchorInfo initWithDictionary(const QVariantMap& dict);

  bool showsLive() const { return HallValues::integer(isLive) != 0; }
  bool showsHostType() const;
  // What the audience label shows: the audience count while live, else "休息中".
  QString roomPeopleText() const;
};

// The advertisement banner of the all tab.
struct BannerWebListInfo {
  QVariant imgUrl;
  QVariant tips;
  QVariant url;
  static BannerWebListInfo initWithDictionary(const QVariantMap& dict);
};

// The host banner of the all tab (kept, never shown).
struct BannerListInfo {
  QVariant authentication;
  QVariant anchorImgUrl;  // "imgUrl"
  QVariant isLive;
  QVariant level;
  QVariant nickName;
  QVariant roomId;
  QVariant roomPeople;
  QVariant uid;
  static BannerListInfo initWithDictionary(const QVariantMap& dict);
};
