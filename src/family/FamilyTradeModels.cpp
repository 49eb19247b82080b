/*
 * Builds the family boards, the shop's goods and the donation entries from reply dictionaries, and
 * holds the shop's purchase checks and the donation helpers that need no screen. Each record keeps
 * its fields as the reply gave them, through NSUtil::getElementForKey or the map's value.
 * FamilyShop::initWithDict reads the shop's balances and badge word and hands the goods rows with
 * that word to FamilyShopGoods, which builds a good only when it is asked for by index.
 * FamilyShopRules::refusal then weighs one such good against the shop's balances and the viewer's
 * join record.
 */
#include "family/FamilyTradeModels.h"

#include "core/model/NSUtil.h"
#include "family/FamilyModels.h"
#include "platform/DeviceProfile.h"
#include "platform/Value.h"
#include "platform/Html.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

QVariant element(const QVariant& dict, const char* key) {
  return NSUtil::getElementForKey(QString::fromLatin1(key), dict);
}

// A number as sent (a decimal text counts); anything else absent.
bool numeric(const QVariant& v, double* out) {
  if (Value::isNumber(v)) {
    *out = v.toDouble();
    return true;
  }
  if (Value::isString(v)) {
    bool ok = false;
    *out = v.toString().trimmed().toDouble(&ok);
    return ok;
  }
  return false;
}

}  // namespace

// ---- boards ------------------------------------------------------------------------------------

KAVFamilyRankListContent KAVFamilyRankListContent::initWithDictionary(const QVariantMap& dict) {
  KAVFamilyRankListContent c;
  c.familyId = dict.value("familyId");
  c.familyImgUrl = dict.value("familyImgUrl");
  c.familyLevel = dict.value("familyLevel");
  c.familyName = dict.value("familyName");
  c.score = dict.value("score");
  return c;
}

namespace FamilyRankRules {

FamilyRankBoard boardFrom(const QVariant& board) {
  FamilyRankBoard out;
  // A board that is not an object still yields three empty lists, so the day, week and month lists
  // can be indexed without a size check.
  const QVariantMap map = Value::isDictionary(board) ? board.toMap() : QVariantMap();
  for (const char* period : {"day", "week", "month"})
    out.append(FamilyRankList(Value::Rows::dictionaries(map.value(period)),
                              &KAVFamilyRankListContent::initWithDictionary));
  return out;
}

QString rowBadgeName(int row) {
  // Row 0 gives kav_familyHp_rank1 and row 19 gives kav_familyHp_rank20; row 20 and above, or a
  // negative row, gets the plain name.
  return row >= 0 && row < 20 ? QStringLiteral("kav_familyHp_rank%1").arg(row + 1)
                              : QStringLiteral("kav_familyHp_rank");
}

int rowBadgeX() {
  const platform::DeviceProfile& d = platform::DeviceProfile::current();
  // The longer side must match exactly; any other phone, and any device that is not a phone, gets
  // 10.
  if (d.isPhone() && d.longerSide() == 667) return 20;
  if (d.isPhone() && d.longerSide() == 736) return 25;
  return 10;
}

}  // namespace FamilyRankRules

// ---- shop --------------------------------------------------------------------------------------

FamilyShopGiftModel FamilyShopGiftModel::initWithDict(const QVariant& dict) {
  FamilyShopGiftModel g;
  g.giftImageUrl = element(dict, "giftImgUrl");
  g.giftName = element(dict, "giftName");
  g.giftId = element(dict, "giftSn");
  g.contributionPoint = element(dict, "contributePoint");
  g.goldValue = element(dict, "goldValue");
  g.hasByNum = element(dict, "hasByNum");
  g.buyRestrict = element(dict, "buyRestrict");
  g.giftDesc = element(dict, "giftDesc");
  return g;
}

QString FamilyShopGiftModel::badgeKind() const {
  const QString kind = FamilyRules::text(giftImageUrl);
  // Only the exact texts 1, 2 and 3 count, which FamilyShopGoods::at writes for a page's first
  // three goods, so a real image address gives empty.
  return kind == "1" || kind == "2" || kind == "3" ? kind : QString();
}

FamilyShop FamilyShop::initWithDict(const QVariant& data) {
  FamilyShop s;
  s.familyLevel = element(data, "familyLevel");
  s.familyBadgeWord = element(data, "familyBadgeWord");
  s.userRemainingContributionPoint = element(data, "userPoint");
  s.userRemainingGoldAmount = element(data, "amount");
  // Entries that are not objects are dropped; when several next-level goods are sent, only the
  // last is kept.
  const Value::Rows upcoming = Value::Rows::dictionaries(element(data, "nextLevelGoods"));
  if (!upcoming.isEmpty()) {
    FamilyShopGiftModel next =
        FamilyShopGiftModel::initWithDict(upcoming.mapAt(upcoming.size() - 1));
    // Copied so the next-level picture can draw the badge word the same way the listed goods do.
    next.familyBadgeWord = s.familyBadgeWord;
    s.familyShopNextLevelGiftModel = next;
  }
  s.familyGiftArray =
      FamilyShopGoods(Value::Rows::dictionaries(element(data, "goods")), s.familyBadgeWord);
  return s;
}

FamilyShopGoods::FamilyShopGoods(const Value::Rows& goods, const QVariant& badgeWord) {
  // An empty list stores no page, so size stays 0 and at walks nothing.
  if (goods.isEmpty()) return;
  pages_.append({goods, badgeWord});
  size_ = goods.size();
}

FamilyShopGiftModel FamilyShopGoods::at(qsizetype i) const {
  // Pages are walked in order while i is shifted into the current page: with pages of 10 and 5
  // rows, i = 12 skips the first page (i becomes 2) and builds row 2 of the second page, which
  // counts as a badge because the i < 3 test is per page.
  for (const Page& page : pages_) {
    if (i >= page.rows.size()) {
      i -= page.rows.size();
      continue;
    }
    FamilyShopGiftModel g = FamilyShopGiftModel::initWithDict(page.rows.mapAt(i));
    // The first three goods are the family's badges, drawn here with the badge word.
    if (i < 3) g.giftImageUrl = QString::number(i + 1);
    g.familyBadgeWord = page.badgeWord;
    return g;
  }
  // An index past every page yields a blank good.
  return {};
}

FamilyShopGiftModel FamilyShopGoods::value(qsizetype i) const {
  // The range check comes first, so callers may pass any index.
  return i >= 0 && i < size_ ? at(i) : FamilyShopGiftModel();
}

void FamilyShopGoods::append(const FamilyShopGoods& more) {
  pages_.append(more.pages_);
  // Size is kept as a running total, so size() needs no walk over the pages.
  size_ += more.size_;
}

// ---- donations ---------------------------------------------------------------------------------

HistoryDonateModel HistoryDonateModel::initWithDict(const QVariant& dict) {
  HistoryDonateModel h;
  h.uid = element(dict, "uid");
  h.userBadgeType = element(dict, "userBadgeType");
  h.richLevel = element(dict, "richLevle");
  h.vipLevel = element(dict, "vipLevel");
  h.giftNum = element(dict, "giftNum");
  h.giftSn = element(dict, "giftSn");
  h.congtributionPoint = element(dict, "point");
  h.userNickName = element(dict, "userNickname");
  h.donationTime = element(dict, "addTime");
  return h;
}

namespace FamilyShopRules {

QString badgeImageName(int kind) {
  switch (kind) {
    case 1: return QStringLiteral("badgeOrdinary");
    case 2: return QStringLiteral("badgeFashion");
    case 3: return QStringLiteral("badgeLuxury");
    default: return {};
  }
}

QString refusal(const std::optional<KAVFamilyIsJoinInfo>& record, qint64 familyId,
                const FamilyShopGiftModel& good, const FamilyShop& shop) {
  // Membership needs a set, non-null family id equal to this family; with no record the viewer is
  // neither member nor guest and gets the first refusal.
  const bool member = record && record->familyId.isValid() && !record->familyId.isNull() &&
                      FamilyRules::integer(record->familyId) == familyId;
  bool guest = false;
  // Guest ids are read only for a non-member.
  if (record && !member)
    for (const KAVFamilyGustFamilyIdsInfo& g : record->gustFamilyIdsMAry)
      if (FamilyRules::integer(g.familyId) == familyId) guest = true;
  if (!member && !guest) return U("亲,本小店只对本家族成员开放哦~");
  const qint64 id = FamilyRules::integer(good.giftId);
  // A guest passes the first check but is refused any good whose id is 1 to 3.
  if (!member && id >= 1 && id <= 3) return U("只有本家族成员可以购买本家族徽章");
  const qint64 limit = FamilyRules::integer(good.buyRestrict);
  // A limit of -1 means no cap; otherwise a limit of 2 with 2 already bought is refused.
  if (limit != -1 && FamilyRules::integer(good.hasByNum) >= limit) return U("剩余购买数量不足");
  // Points are compared as integers, while beans are compared below as doubles, so fractions are
  // kept.
  if (FamilyRules::integer(good.contributionPoint) >
      FamilyRules::integer(shop.userRemainingContributionPoint))
    return U("当前贡献点不足");
  // An unreadable price or balance stays 0: a good with no readable price passes against any
  // balance, and a readable price against an unreadable balance is refused.
  double price = 0, beans = 0;
  numeric(good.goldValue, &price);
  numeric(shop.userRemainingGoldAmount, &beans);
  if (price > beans) return U("当前金豆不足");
  return {};
}

}  // namespace FamilyShopRules

namespace FamilyDonateRules {

bool isCanDonateGift(const std::optional<KAVFamilyIsJoinInfo>& record, qint64 familyId) {
  // No record, or an unset or null family id, means no donation.
  if (!record || !record->familyId.isValid() || record->familyId.isNull()) return false;
  return FamilyRules::integer(record->familyId) == familyId && !record->isHost() &&
         !record->isFamilyVip();
}

int giftOfTag(int tag) { return tag == 100 ? 1810 : tag == 101 ? 1811 : 0; }

QString popImageOfGift(int giftSn) {
  // Any other gift, including 0 from an unknown tag, shows the failure image.
  return giftSn == 1810 ? QStringLiteral("diqi_pop.png")
         : giftSn == 1811 ? QStringLiteral("goutoujin_pop.png")
                          : QStringLiteral("familyDonate_fail");
}

QString rowImageOfGift(const QVariant& giftSn) {
  const qint64 sn = FamilyRules::integer(giftSn);
  return sn == 1810 ? QStringLiteral("diqi") : sn == 1811 ? QStringLiteral("goutoujin") : QString();
}

QString donationText(const HistoryDonateModel& entry) {
  // All three values go into one arg call, so a nickname that itself contains %2 or %3 is not
  // substituted again.
  return U("%1捐赠了       %2个，获得%3贡献点,可喜可贺!")
      .arg(platform::isolated(FamilyRules::text(entry.userNickName)),
           platform::isolated(FamilyRules::text(entry.giftNum)),
           platform::isolated(FamilyRules::text(entry.congtributionPoint)));
}

}  // namespace FamilyDonateRules
