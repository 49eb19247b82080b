#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

#include "platform/ValueRows.h"
#include "profile/KAVFamilyIsJoinInfo.h"

// The records of the family boards (2140), the shop (2149) and the donation history (2148), and
// the rules of the shop and the donations that need no screen. Values are kept as sent; a value
// of the wrong kind, an empty string or a null is absent.

// One ranked family of a board's period list.
struct KAVFamilyRankListContent {
  QVariant familyId, familyImgUrl, familyLevel, familyName, score;
  static KAVFamilyRankListContent initWithDictionary(const QVariantMap& dict);
};

// A period's ranked families, each made from its row of the reply when asked.
using FamilyRankList = Value::RowList<KAVFamilyRankListContent>;
// A board's day, week and month lists, in that order; empty when the reply lacked the board.
using FamilyRankBoard = QList<FamilyRankList>;

namespace FamilyRankRules {
// The three period lists of one board object (an absent or malformed period gives an empty list;
// entries that are not objects are skipped).
FamilyRankBoard boardFrom(const QVariant& board);
// The rank badge of row r (from 0): "kav_familyHp_rank<r+1>" for the first 20 rows, else the
// plain "kav_familyHp_rank".
QString rowBadgeName(int row);
// The badge's x on the phone sizes the page was laid out for.
int rowBadgeX();
}  // namespace FamilyRankRules

// One good of the family shop.
struct FamilyShopGiftModel {
  QVariant giftImageUrl;  // "giftImgUrl"; "1", "2" or "3" for the first three goods
  QVariant giftName, giftId, contributionPoint, goldValue, hasByNum, buyRestrict, giftDesc;
  QVariant familyBadgeWord;  // the shop's

  static FamilyShopGiftModel initWithDict(const QVariant& dict);
  // The badge kind "1", "2" or "3" when the picture is a locally drawn badge, else empty.
  QString badgeKind() const;
};

// The goods on sale, each made from its row of a reply when asked; a further page's goods follow
// the first page's. The first three goods of a page are the family's badges, drawn here with
// that page's badge word.
class FamilyShopGoods {
 public:
  FamilyShopGoods() = default;
  FamilyShopGoods(const Value::Rows& goods, const QVariant& badgeWord);
  qsizetype size() const { return size_; }
  bool isEmpty() const { return size_ == 0; }
  FamilyShopGiftModel at(qsizetype i) const;
  FamilyShopGiftModel operator[](qsizetype i) const { return at(i); }
  // The good at i, or a blank one outside the list.
  FamilyShopGiftModel value(qsizetype i) const;
  void append(const FamilyShopGoods& more);

 private:
  struct Page {
    Value::Rows rows;
    QVariant badgeWord;
  };
  QList<Page> pages_;
  qsizetype size_ = 0;
};

// The shop as one 2149 reply's "data" gives it.
struct FamilyShop {
  QVariant familyLevel, familyBadgeWord, userRemainingContributionPoint, userRemainingGoldAmount;
  std::optional<FamilyShopGiftModel> familyShopNextLevelGiftModel;
  FamilyShopGoods familyGiftArray;

  static FamilyShop initWithDict(const QVariant& data);
};

// One entry of the donation history.
struct HistoryDonateModel {
  QVariant uid, userBadgeType, richLevel, vipLevel, giftNum, giftSn, congtributionPoint,
      userNickName, donationTime;
  static HistoryDonateModel initWithDict(const QVariant& dict);
  static HistoryDonateModel fromRow(const QVariantMap& row) { return initWithDict(row); }
};
// The donation history, each entry made from its row of a reply when asked.
using HistoryDonateList = Value::RowList<HistoryDonateModel>;

namespace FamilyShopRules {
// The badge kind image: "badgeOrdinary", "badgeFashion" or "badgeLuxury" for kind 1, 2, 3; else
// empty.
QString badgeImageName(int kind);
// The purchase checks in their order: empty when the good may be bought, else the refusal. A
// viewer outside the family passes only as a guest of this very family, and then not for the
// three badges.
QString refusal(const std::optional<KAVFamilyIsJoinInfo>& record, qint64 familyId,
                const FamilyShopGiftModel& good, const FamilyShop& shop);
}  // namespace FamilyShopRules

namespace FamilyDonateRules {
inline constexpr int kGiftNum = 5;
inline constexpr int kPageSize = 20;
// Only a plain member of this family (neither its host nor its VIP) donates.
bool isCanDonateGift(const std::optional<KAVFamilyIsJoinInfo>& record, qint64 familyId);
// The gift of a donate button's tag (100 diqi 1810, 101 goutoujin 1811), 0 for another tag.
int giftOfTag(int tag);
QString popImageOfGift(int giftSn);
// The history row's picture of a gift; empty for another gift (the row keeps its picture).
QString rowImageOfGift(const QVariant& giftSn);
// The history row's text.
QString donationText(const HistoryDonateModel& entry);
}  // namespace FamilyDonateRules
