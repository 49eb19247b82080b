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

AnchorCards AnchorCards::fromList(const QVariant& list) {
  AnchorCards cards;
  cards.rows_ = Value::Rows::dictionaries(list);
  cards.rowOf_.resize(size_t(cards.rows_.size()));
  for (qsizetype i = 0; i < cards.rows_.size(); ++i) cards.rowOf_[size_t(i)] = qint32(i);
  return cards;
}

AnchorInfo AnchorCards::at(qsizetype i) const {
  if (i < 0 || i >= size()) return {};
  AnchorInfo card = AnchorInfo::initWithDictionary(rows_.mapAt(rowOf_[size_t(i)]));
  const auto flag = isEmcee_.constFind(i);
  if (flag != isEmcee_.cend()) card.isEmcee = *flag;
  return card;
}

QVariant AnchorCards::uidAt(qsizetype i) const {
  if (i < 0 || i >= size()) return {};
  const QVariant uid = rows_.fieldAt(rowOf_[size_t(i)], QStringLiteral("uid"));
  return Value::isNull(uid) ? QVariant() : uid;
}

void AnchorCards::keepOnly(const std::vector<qint32>& positions) {
  std::vector<qint32> kept;
  kept.reserve(positions.size());
  QHash<qsizetype, QVariant> flags;
  for (size_t k = 0; k < positions.size(); ++k) {
    kept.push_back(rowOf_[size_t(positions[k])]);
    const auto flag = isEmcee_.constFind(positions[k]);
    if (flag != isEmcee_.cend()) flags.insert(qsizetype(k), *flag);
  }
  rowOf_ = std::move(kept);
  isEmcee_ = std::move(flags);
}

void AnchorCards::append(const AnchorCards& more) {
  if (more.isEmpty()) return;
  const qint32 offset = qint32(rows_.size());
  const qsizetype before = size();
  rows_ = rows_ + more.rows_;
  rowOf_.reserve(rowOf_.size() + more.rowOf_.size());
  for (qint32 row : more.rowOf_) rowOf_.push_back(offset + row);
  for (auto it = more.isEmcee_.cbegin(); it != more.isEmcee_.cend(); ++it)
    isEmcee_.insert(before + it.key(), it.value());
}

AnchorCards AnchorCards::picked(const AnchorCards& first, const AnchorCards& second,
                                const std::vector<qint32>& picks) {
  AnchorCards out;
  out.rowOf_.reserve(picks.size());
  // Neighbouring rows of one list stay one run, so the rows keep few parts.
  const AnchorCards* runList = nullptr;
  qint32 runStart = 0, runLength = 0;
  const auto endRun = [&] {
    if (runList && runLength > 0) out.rows_ = out.rows_ + runList->rows_.mid(runStart, runLength);
    runLength = 0;
  };
  const qsizetype firstSize = first.size();
  for (const qint32 pick : picks) {
    const bool fromFirst = pick < firstSize;
    const AnchorCards& list = fromFirst ? first : second;
    const qsizetype card = fromFirst ? pick : pick - firstSize;
    if (card < 0 || card >= list.size()) continue;
    const qint32 row = list.rowOf_[size_t(card)];
    if (runList != &list || row != runStart + runLength) {
      endRun();
      runList = &list;
      runStart = row;
    }
    ++runLength;
    const auto flag = list.isEmcee_.constFind(card);
    if (flag != list.isEmcee_.cend()) out.isEmcee_.insert(qsizetype(out.rowOf_.size()), *flag);
    out.rowOf_.push_back(qint32(out.rowOf_.size()));
  }
  endRun();
  return out;
}

void AnchorCards::clear() { *this = AnchorCards(); }

void AnchorCards::setIsEmcee(qsizetype i, const QVariant& flag) {
  if (i >= 0 && i < size()) isEmcee_.insert(i, flag);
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
