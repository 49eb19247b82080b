#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <iterator>
#include <vector>

#include "platform/ValueRows.h"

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

// The host cards of a list, in order, kept as the reply's rows: a card is made when it is asked
// for (a cell filled, a card tapped), so a list of thousands costs its reply's bytes and one
// index per card.
class AnchorCards {
 public:
  AnchorCards() = default;
  // Every dictionary of a reply's list (rows or an ordinary list), in order; anything else in
  // the list is no card.
  static AnchorCards fromList(const QVariant& list);

  qsizetype size() const { return qsizetype(rowOf_.size()); }
  bool isEmpty() const { return rowOf_.empty(); }
  // The card at i (a default one outside the list).
  AnchorInfo at(qsizetype i) const;
  AnchorInfo operator[](qsizetype i) const { return at(i); }
  AnchorInfo first() const { return at(0); }
  // The host uid entry of card i ("uid", a JSON null absent), read alone.
  QVariant uidAt(qsizetype i) const;

  // Only the cards whose positions are listed (ascending) are kept.
  void keepOnly(const std::vector<qint32>& positions);
  void append(const AnchorCards& more);
  // Cards of two lists in a new order: card k is card picks[k] of first when below first's size,
  // else card picks[k] - first.size() of second. Rows that no card shows any more are let go,
  // so a list rebuilt again and again holds only what it shows.
  static AnchorCards picked(const AnchorCards& first, const AnchorCards& second,
                            const std::vector<qint32>& picks);
  void clear();
  // A tapped card keeps the viewer's host flag in place of its own.
  void setIsEmcee(qsizetype i, const QVariant& flag);

  using const_iterator = Value::IndexIterator<AnchorCards>;
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

 private:
  Value::Rows rows_;                    // dictionaries only
  std::vector<qint32> rowOf_;           // each card's row
  QHash<qsizetype, QVariant> isEmcee_;  // by card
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
