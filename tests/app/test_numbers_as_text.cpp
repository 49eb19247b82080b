// An integer a server sends as decimal text ("200", " -3 ") is that integer for every reader of
// replies in the program; anything else that is not a number (a fraction or trailing letters in
// the text, an empty text, null, a list, a dictionary, a missing key) is missing and each reader
// gives its own fallback. One table: a column per sent value, a row per subsystem's reader.
#include <gtest/gtest.h>

#include <QVariant>
#include <functional>
#include <limits>
#include <optional>

#include "core/api/ReplyCodes.h"
#include "core/model/HixHelper.h"
#include "family/FamilyModels.h"
#include "fruit/FruitGame.h"
#include "gifts/GiftInfo.h"
#include "hall/AnchorInfo.h"
#include "platform/Value.h"
#include "platform/ValueNumber.h"
#include "profile/HostProfileInfo.h"
#include "ranking/RankingModels.h"
#include "room/ChatroomInfo.h"
#include "room/NewSeedData.h"
#include "room/RoomValues.h"
#include "room/extras/RoomUsers.h"
#include "support/ManualClock.h"

namespace {

using Read = std::optional<qint64>;

struct Sent {
  const char* what;
  QVariant value;  // absent: the key is left out
  Read integer;    // the one reading: the integer, or missing
};

QVariant S(const char* s) { return QString::fromUtf8(s); }

QList<Sent> sentValues() {
  return {
      {"a number", 200, 200},
      {"a 64-bit number", qint64(200), 200},
      {"a real without fraction", 200.0, 200},
      {"a real with fraction", 200.9, 200},
      {"true", true, 1},
      {"decimal text", S("200"), 200},
      {"negative text", S("-3"), -3},
      {"text with a plus", S("+7"), 7},
      {"text with blanks", S(" 200 "), 200},
      {"text past 32 bits", S("4294967496"), 4294967496LL},
      {"number past 32 bits", qint64(4294967496LL), 4294967496LL},
      {"text past 64 bits", S("9223372036854775808"), std::nullopt},
      {"trailing letters", S("12abc"), std::nullopt},
      {"fraction text", S("2.5"), std::nullopt},
      {"exponent text", S("1e3"), std::nullopt},
      {"hexadecimal text", S("0x10"), std::nullopt},
      {"other digits", QString::fromUtf16(u"\u0662\u0660\u0660"), std::nullopt},
      {"a sign alone", S("-"), std::nullopt},
      {"empty text", S(""), std::nullopt},
      {"blank text", S("  "), std::nullopt},
      {"null", Value::null(), std::nullopt},
      {"absent", QVariant(), std::nullopt},
      {"a list", QVariantList{200}, std::nullopt},
      {"a dictionary", QVariantMap{{"code", 200}}, std::nullopt},
  };
}

// The value inside a reply under key (left out when absent).
QVariantMap with(const char* key, const QVariant& v) {
  QVariantMap m;
  if (v.isValid()) m.insert(QString::fromLatin1(key), v);
  return m;
}

Read in32(Read n) {
  if (!n || *n < std::numeric_limits<qint32>::min() || *n > std::numeric_limits<qint32>::max())
    return std::nullopt;
  return n;
}

struct Reader {
  const char* who;
  // What the reader makes of a sent value.
  std::function<qint64(const QVariant&)> read;
  // What it should make of it, from the one reading.
  std::function<qint64(Read)> expected;
};

// The fruit room's VIP gate read from an init reply whose "vipLimit" is v: the limit a viewer
// of VIP 0 is shown (0 when the gate lets the viewer in), or the network alert's path (-1) when
// it is no 32-bit integer.
qint64 fruitVipLimit(const QVariant& v) {
  testsupport::ManualClock clock;
  int alerts = 0;
  int gate = 0;
  FruitGame::View view;
  view.netErrorAlert = [&] { ++alerts; };
  view.showVipNotReachAlert = [&](int limit) { gate = limit; };
  FruitGame game(view);
  game.setViewerVip(0);
  QVariantMap data{{"currentStatus", 4}, {"config", QVariantList{15, 3}}, {"remainingTime", 5}};
  data.insert(with("vipLimit", v));
  game.handleInitResult({{"result", 1}, {"msg", "OK"}, {"data", data}});
  game.leave();
  return alerts ? -1 : gate;
}

// The won beans of a prize reply whose "cost" is v (64 bits; 0 when missing).
qint64 fruitCost(const QVariant& v) {
  testsupport::ManualClock clock;
  FruitGame game(FruitGame::View{});
  QVariantMap gifts{{"items", QVariantList{}}};
  gifts.insert(with("cost", v));
  game.handlePrizeResult(
      {{"msg", "OK"},
       {"data", QVariantMap{{"prize", QVariantMap{{"cell", QVariantList{1}}}}, {"gifts", gifts}}}});
  const qint64 cost = game.winCoins();
  game.leave();
  return cost;
}

// A room seed whose "code" and "fi" are v, through the seed parser.
NewSeedData seed(const QVariant& v) {
  QVariantMap d{{"type", 0}, {"act", 0}, {"msg", "x"}};
  d.insert(with("code", v));
  d.insert(with("fi", v));
  const std::optional<NewSeedData> s = SeedFormat::parse(QString::fromUtf8(Value::toJson(d)));
  return s.value_or(NewSeedData{});
}

QList<Reader> readers() {
  auto orZero = [](Read n) { return n.value_or(0); };
  auto orMinusOne = [](Read n) { return n.value_or(-1); };
  auto int32OrZero = [](Read n) { return in32(n).value_or(0); };
  auto int32OrMinusOne = [](Read n) { return in32(n).value_or(-1); };
  return {
      {"core Value::integer", [](const QVariant& v) { return Value::integer(v).value_or(-99); },
       [](Read n) { return n.value_or(-99); }},
      {"core Value::int32", [](const QVariant& v) { return qint64(Value::int32(v).value_or(-99)); },
       [](Read n) { return in32(n).value_or(-99); }},
      {"core intForKey",
       [](const QVariant& v) { return qint64(HixHelper::intForKey(with("k", v), "k")); },
       int32OrMinusOne},
      // The reply code of every screen's request path (recharge, profile, family, room).
      {"core reply code",
       [](const QVariant& v) { return qint64(ReplyCodes::replyCode(with("code", v))); },
       int32OrMinusOne},
      {"fruit VIP gate", fruitVipLimit,
       [](Read n) { return in32(n) ? qMax<qint64>(0, *in32(n)) : -1; }},
      {"fruit prize cost", fruitCost, orZero},
      {"hall", [](const QVariant& v) { return HallValues::integer(v); }, orZero},
      {"family", [](const QVariant& v) { return FamilyRules::integer(v); }, orZero},
      {"profile", [](const QVariant& v) { return ProfileRules::integer(v); }, orZero},
      {"room ids", [](const QVariant& v) { return RoomValues::int64ForKey(with("uid", v), "uid"); },
       orMinusOne},
      {"room records", [](const QVariant& v) { return qint64(roomIntValue(v)); }, int32OrZero},
      {"room VIP level",
       [](const QVariant& v) {
         ChatroomInfo* room = ChatroomInfo::sharedInstance();
         const QVariant kept = room->vip;
         room->vip = v;
         const qint64 level = room->vipLevel();
         room->vip = kept;
         return level;
       },
       [](Read n) { return qMax<qint64>(0, in32(n).value_or(0)); }},
      {"room seed code", [](const QVariant& v) { return qint64(seed(v).code); }, int32OrMinusOne},
      {"room seed sender", [](const QVariant& v) { return qint64(seed(v).fi); }, orMinusOne},
      {"ranking",
       [](const QVariant& v) {
         return qint64(KAVHonorRankInfo::initWithDictionary(with("level", v)).level);
       },
       int32OrZero},
      // The gift catalogue keeps the low 32 bits of what it reads.
      {"gift catalogue",
       [](const QVariant& v) { return qint64(GiftInfo::initWithDic(with("giftSn", v)).id); },
       [](Read n) { return qint64(qint32(n.value_or(0))); }},
  };
}

TEST(NumbersAsText, EveryReaderReadsAnIntegerSentAsTextAsThatInteger) {
  for (const Reader& r : readers()) {
    for (const Sent& s : sentValues()) {
      SCOPED_TRACE(std::string(r.who) + ": " + s.what);
      EXPECT_EQ(r.read(s.value), r.expected(s.integer));
    }
  }
}

}  // namespace
