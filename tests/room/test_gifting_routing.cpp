// Gift seeds in the room: the chat line of each act and where each gift goes (an effect now, the
// effect queue, the big-gift, combo or lottery banner, nothing), as one table on the manual
// clock with recorders in place of the effect queue and the banners; then the combo banner's
// owner and count queue, and the banners' timings.

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include "RoomTestSupport.h"
#include "core/api/ServerConfig.h"
#include "room/GiftCatalogueLookup.h"
#include "room/gifting/GiftMessages.h"
#include "support/ManualClock.h"

namespace {

using namespace roomtest;

// A catalogue of the prices the thresholds need.
struct Catalogue : GiftCatalogueLookup {
  // Prices sit either side of the value thresholds, with ids 1 and 2 at 39999 and 40000; ids 500
  // and 501 have the last field set to 1, and the routing table shows those going through
  // pushGiftPieces.
  std::optional<RoomGiftInfo> giftWithId(qint64 id) override {
    static const QList<RoomGiftInfo> gifts{{1, U("大礼"), 39999, 0},   {2, U("巨礼"), 40000, 0},
                                           {10, U("棒棒糖"), 10, 0},   {7, U("城堡"), 100000, 0},
                                           {500, U("跑车"), 20000, 1}, {501, U("游艇"), 100, 1}};
    for (const RoomGiftInfo& g : gifts)
      if (g.id == id) return g;
    return std::nullopt;
  }
  // Every effect counts as present, so no row is dropped for a missing effect; no gift has a
  // mount.
  bool giftEffectPresent(qint64) override { return true; }
  std::optional<QVariantMap> mountWithId(qint64) override { return std::nullopt; }
};

// Stands in for both the effect queue and the banners, writing each call as one text so a row
// compares the exact calls and their order; viewsPlayedIn keeps the view each effect ran in.
struct Recorder : RoomGiftEffects, RoomGiftBanners {
  QStringList log;
  QWidget* video = nullptr;
  QList<QWidget*> viewsPlayedIn;

  void playGift(const QString& name, qint64 id, const QString& num, const QString& fi,
                QWidget* view) override {
    log << QString("play:%1:%2:%3:%4").arg(name).arg(id).arg(num, fi);
    viewsPlayedIn << view;
  }
  void pushToGiftPlayList(const QVariantMap& e) override {
    log << QString("queue:%1:%2:%3:%4")
               .arg(e.value("giftName").toString(), e.value("giftId").toString(),
                    e.value("giftNum").toString(), e.value("fi").toString());
  }
  void pushGiftPieces(const QVariantMap& e, qint64 pieces) override {
    log << QString("pieces:%1:%2:%3")
               .arg(e.value("giftId").toString(), e.value("giftNum").toString())
               .arg(pieces);
  }
  void handleGiftTimer(QWidget* view) override {
    log << "tick";
    viewsPlayedIn << view;
  }
  void clearAll() override { log << "clearAll"; }
  void setGiftCanPlay(bool can) override { log << QString("canPlay:%1").arg(can); }

  // Each banner is a 300x40 child named by kind, which banner() finds through findChild and whose
  // width gives the 37 offsets below.
  QWidget* make(QWidget* parent, const QString& kind) {
    auto* w = new QWidget(parent);
    w->setObjectName(kind);
    w->resize(300, 40);
    return w;
  }
  QWidget* giftBanner(QWidget* parent, const QString& left, const QString& right, const QString&,
                      const QString&) override {
    log << "gift-banner:" + left + "|" + right;
    return make(parent, "giftBanner");
  }
  QWidget* lotteryBanner(QWidget* parent, const QString& left, const QString& right, const QString&,
                         const QString& html) override {
    log << "lottery-banner:" + left + "|" + right;
    lotteryHtml = html;
    return make(parent, "lotteryBanner");
  }
  QWidget* longPressBanner(QWidget* parent) override { return make(parent, "comboBanner"); }
  QWidget* carBanner(QWidget* parent, const QString& left, const QString& right, const QString&,
                     const QString&) override {
    log << "car-banner:" + left + "|" + right;
    return make(parent, "carBanner");
  }
  // Kept, not logged, so the combo test reads the banner's html from comboHtml.
  void appendLongPressSeed(QWidget*, const QString& html) override { comboHtml = html; }
  void appendLongPressSeedWithLeftSeed(QWidget*, const QString& left, const QString& right,
                                       const QString&, const QString& times) override {
    log << "combo:" + left + "|" + right + "|" + times;
  }
  void reloadLongPressTimeLabel(QWidget*, const QString& text) override {
    log << "combo-count:" + text;
  }
  QString comboHtml, lotteryHtml;
};

// A type 4, act 0 seed from fi to the host in room 2001; the default lianSongTime of -1 gives the
// plain rows of the routing table.
NewSeedData gift(qint64 fi, const QString& msg, const QString& roomId = "2001",
                 qint64 lianSongTime = -1) {
  NewSeedData s;
  s.code = 0;
  s.type = 4;
  s.act = 0;
  s.msg = msg;
  s.fi = fi;
  s.fn = U("阿紫");
  s.ti = kHost;
  s.tn = U("主播甜甜");
  s.roomId = roomId;
  s.lianSongTime = lianSongTime;
  return s;
}

// msg is beans|gift|count, so lottery(x, 1000) reads as 1000 beans won after three of gift 10.
NewSeedData lottery(qint64 fi, qint64 beans, const QString& roomId = "2001") {
  NewSeedData s = gift(fi, QString("%1|10|3").arg(beans), roomId);
  s.act = 2;
  return s;
}

class GiftRouting : public ::testing::Test {
 protected:
  void SetUp() override {
    // Pictures the lines ask for are fetched from a port where nothing listens.
    ServerConfig::setServiceBase("http://127.0.0.1:9");
    enterRoomState();
    GiftCatalogueLookup::install(&catalogue);
    room.resize(375, 667);
    tabs = new QWidget(&room);
    // The tab area starts at y 317, the base of the banner positions below: the combo banner shows
    // at 317 + 50 - 20 and the lottery banner at 317 - 80 - 20.
    tabs->setGeometry(0, 317, 375, 350);
    video = new QWidget(&room);
    // Made last, after the catalogue is installed and the views exist.
    messages = make();
  }
  void TearDown() override {
    // messages goes before the catalogue is uninstalled.
    delete messages;
    GiftCatalogueLookup::install(nullptr);
    ServerConfig::setServiceBase(QString());
  }
  GiftMessages* make() {
    GiftMessages::Host host;
    host.roomView = &room;
    host.tabContent = [this] { return tabs; };
    host.videoPlayerView = [this] { return video; };
    // Read at call time, so a row can switch effects off after make().
    host.isCloseGiftAnimation = [this] { return effectsOff; };
    host.flyScreen = [this](const QString& text) { rec.log << "fly:" + text; };
    host.playLotteryNum = [this](const QString& prize, const QString&) {
      rec.log << "lottery-number:" + prize;
    };
    return new GiftMessages(host, &rec, &rec);
  }
  QWidget* banner(const char* kind) { return room.findChild<QWidget*>(kind); }

  coretest::ScreenState state;
  testsupport::ManualClock clock;
  Catalogue catalogue;
  QWidget room;
  QWidget* tabs = nullptr;
  QWidget* video = nullptr;
  Recorder rec;
  bool effectsOff = false;
  GiftMessages* messages = nullptr;
};

// Worked values: 1 x 39999 plays while 1 x 40000 only shows a banner; 10 x 49 plays but 50 pieces
// queue; combo 10 x 4000 reaches the combo banner while 3999 plays; 100000 x 30000 = 3e9 passes 32
// bits and still gets the banner.
TEST_F(GiftRouting, EachSeedGoesWhereItsValueSendsIt) {
  const qint64 other = 30001;
  struct Row {
    const char* what;
    NewSeedData seed;
    int line;  // -1 no line at all, 0 an empty line, 1 a line
    QStringList calls;
    bool effectsOff = false;
  };
  const QList<Row> rows{
      {"39 999 in all plays", gift(other, "1|1|大礼|0|30001"), 1, {"play:大礼:1:1:30001"}},
      {"40 000 in all: banner only",
       gift(other, "2|1|巨礼|0|30001"),
       1,
       {U("gift-banner:阿紫送|1个")}},
      {"49 pieces play now", gift(other, "10|49|棒棒糖|0|30001"), 1, {"play:棒棒糖:10:49:30001"}},
      {"50 pieces queue", gift(other, "10|50|棒棒糖|0|30001"), 1, {"queue:棒棒糖:10:50:30001"}},
      {"an id with a suffix",
       gift(other, "10.7|50|棒棒糖|0|30001"),
       1,
       {"queue:棒棒糖:10:50:30001"}},
      {"combo 10 x 4000: combo banner",
       gift(other, "10|1|棒棒糖|0|30001", "2001", 4000),
       1,
       {U("combo:阿紫送|1个|x4000")}},
      {"combo 10 x 3999 plays",
       gift(other, "10|1|棒棒糖|0|30001", "2001", 3999),
       1,
       {"play:棒棒糖:10:1:30001"}},
      {"luxury 3 pieces worth 60 000",
       gift(other, "500|3|跑车|0|30001"),
       1,
       {"pieces:500:1:3", U("gift-banner:阿紫送|3个")}},
      {"luxury 1 piece worth 20 000", gift(other, "500|1|跑车|0|30001"), 1, {"pieces:500:1:1"}},
      {"luxury combo 100 x 400",
       gift(other, "501|1|游艇|0|30001", "2001", 400),
       1,
       {"pieces:501:1:1", U("combo:阿紫送|1个|x400")}},
      {"luxury of 0 pieces", gift(other, "500|0|跑车|0|30001"), 1, {}},
      {"value beyond 32 bits",
       gift(other, "7|30000|城堡|0|30001"),
       1,
       {U("gift-banner:阿紫送|30000个")}},
      {"count 0 from another user", gift(other, "10|0|棒棒糖|0|30001"), 1, {}},
      {"count 0 from the viewer",
       gift(kViewer, "10|0|棒棒糖|0|10001"),
       1,
       {"play:棒棒糖:10:0:10001"}},
      {"\"*\" and this room",
       gift(other, "10|1|棒棒糖|0|30001", "*2001"),
       1,
       {"play:棒棒糖:10:1:30001"}},
      {"\"*\" and another room: no line", gift(other, "10|1|棒棒糖|0|30001", "*2002"), -1, {}},
      {"a room id that only contains this one", gift(other, "10|1|棒棒糖|0|30001", "12001"), 1, {}},
      {"no room id", gift(other, "10|1|棒棒糖|0|30001", ""), 1, {}},
      {"a gift the catalogue lacks", gift(other, "999|1|神秘|0|30001"), 1, {}},
      {"effects switched off", gift(other, "10|50|棒棒糖|0|30001"), 1, {}, true},
      {"a name that does not decode", gift(other, "10|1|bad\\|0|30001"), 0, {}},
      {"no count", gift(other, "10"), 0, {}},
      {"an empty message", gift(other, ""), -1, {}},
      {"lottery 499 by another", lottery(other, 499), 0, {}},
      {"lottery 1000 by another", lottery(other, 1000), 1, {}},
      {"lottery 1001 by another",
       lottery(other, 1001),
       1,
       {U("lottery-banner:阿紫送出|x3,中奖1001金豆")}},
      {"lottery 20 by the viewer", lottery(kViewer, 20), 1, {"lottery-number:20"}},
      {"lottery for another room", lottery(other, 5000, "*2002"), -1, {}},
  };
  // A fresh GiftMessages per row keeps one row's combo owner and timers out of the next.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    delete messages;
    messages = make();
    rec.log.clear();
    effectsOff = row.effectsOff;
    const std::optional<platform::Html> line = messages->translateGiftMsg(row.seed);
    // Maps the optional line to the row's coding: none -1, empty 0, otherwise 1; the markup is
    // printed on failure.
    EXPECT_EQ(line ? (line->isEmpty() ? 0 : 1) : -1, row.line)
        << (line ? line->markup() : QString("-")).toStdString();
    EXPECT_EQ(rec.log, row.calls);
  }
  EXPECT_DOUBLE_EQ(messages->payAmount(), 0);  // the last one routed nothing
  delete messages;
  messages = make();
  messages->translateGiftMsg(gift(30001, "7|30000|城堡|0|30001"));
  // 100000 x 30000 = 3e9, above the 32-bit range.
  EXPECT_DOUBLE_EQ(messages->payAmount(), 3e9);
  // The first playGift ran in the video view the host supplies.
  EXPECT_EQ(rec.viewsPlayedIn.value(0), video);
}

// act 0 is a gift line, 2 a lottery, 1 a fly screen message, 3 a gift to the top of the room; act
// 9 gives an empty line.
TEST_F(GiftRouting, LinesOfEachAct) {
  auto line = [&](const NewSeedData& s) {
    const auto l = messages->translateGiftMsg(s);
    return l ? l->markup() : QString("-");
  };
  const QString sender = U("<a class=\"person\" uid=\"30001\">阿紫</a>");
  // The gift's picture mark-up, expected after its name in gift and lottery lines.
  const QString gift10 = NewSeedUtil::sharedInstance()->giftNameToHtml(10)->markup();

  QString g = line(gift(30001, "10|5|棒棒糖|0|30001"));
  EXPECT_EQ(g, sender + U("送给<a class=\"person\" uid=\"20001\">主播甜甜</a>棒棒糖") + gift10 +
                   U("<a class=\"number\">5</a>个"));
  // Escapes decode; mark-up in a gift name stays text.
  NewSeedData escaped = gift(30001, "999|2|\\u7EA2<b>|0|30001");
  escaped.fn = "\\u963F\\u7D2B";
  EXPECT_EQ(line(escaped), sender +
                               U("送给<a class=\"person\" uid=\"20001\">主播甜甜</a>红&lt;b&gt;") +
                               U("<a class=\"number\">2</a>个"));
  // A nickname that does not decode keeps its raw text.
  NewSeedData raw = gift(30001, "999|1|x|0|30001");
  raw.fn = "ab\\";
  EXPECT_TRUE(line(raw).startsWith(U("<a class=\"person\" uid=\"30001\">ab\\</a>送给")));

  EXPECT_EQ(line(lottery(30001, 1000)), U("喜报，") + sender + U("送出棒棒糖") + gift10 +
                                            U("后，中了<a class=\"number\">1000</a>金豆！"));
  EXPECT_EQ(line(lottery(kViewer, 20)),
            U("喜报，您送出棒棒糖") + gift10 + U("后，中了<a class=\"number\">20</a>金豆！"));
  // Gift 999 is not in the catalogue, so the line falls back to a generic word and drops the
  // picture.
  NewSeedData unknownPrize = lottery(kViewer, 20);
  unknownPrize.msg = "20|999|3";
  EXPECT_EQ(line(unknownPrize), U("喜报，您送出礼物后，中了<a class=\"number\">20</a>金豆！"));
  // 1001 is above the 1000 that the routing table shows staying off the banner, so this fills
  // lotteryHtml.
  messages->translateGiftMsg(lottery(30001, 1001));
  EXPECT_EQ(rec.lotteryHtml, sender + U("送出") + gift10 + U("x3,中奖1001金豆"));

  // Fly text is msg before the '|'; an empty tn drops the addressee, and flyScreen gets the same
  // text as the line.
  NewSeedData fly = gift(30001, U("大家好|x"));
  fly.act = 1;
  EXPECT_EQ(line(fly), U("阿紫对主播甜甜说:大家好"));
  fly.tn = "";
  EXPECT_EQ(line(fly), U("阿紫说:大家好"));
  EXPECT_EQ(rec.log.mid(rec.log.size() - 2),
            (QStringList{U("fly:阿紫对主播甜甜说:大家好"), U("fly:阿紫说:大家好")}));
  // The fly screen's chat line is the senders' text: markup in a name or the message stays text.
  NewSeedData flyMarkup = gift(30001, U("<img src=x>|x"));
  flyMarkup.act = 1;
  flyMarkup.fn = U("<b>x</b>");
  flyMarkup.tn = "";
  EXPECT_EQ(line(flyMarkup), U("&lt;b&gt;x&lt;/b&gt;说:&lt;img src=x&gt;"));

  // The three comma-separated entries give the count 3, and info gives 88 beans each.
  NewSeedData top = gift(30001, "a,b,c");
  top.act = 3;
  top.info = "88";
  EXPECT_EQ(line(top), sender + U("向房间前<a class=\"number\">3</a>名每人赠送了"
                                  "<a class=\"number\">88</a>金豆，大家对TA表示一下感谢吧！"));
  // An empty markup, not a missing line.
  NewSeedData other = gift(30001, "x");
  other.act = 9;
  EXPECT_EQ(line(other), "");
}

// Trace: 5 takes the banner with x4000; 7 is ignored while 5 owns it; 5's x4001 is held 1000 ms,
// then queued as "x4001" and shown; 2000 ms after that show the owner resets to 0 and 7 can take
// it.
TEST_F(GiftRouting, OneSenderOwnsTheComboBannerUntilItIsDismissed) {
  const QString big = "10|1|棒棒糖|0|5";
  auto combo = [&](qint64 fi, qint64 times) {
    NewSeedData s = gift(fi, big, "2001", times);
    s.fn = QString::number(fi);
    messages->translateGiftMsg(s);
  };
  combo(5, 4000);
  EXPECT_EQ(messages->longPressSenderId(), 5);
  EXPECT_EQ(rec.log, QStringList{U("combo:5送|1个|x4000")});
  QWidget* view = messages->giftLongPressHorizontalView();
  ASSERT_TRUE(view);
  // 37 = (375 - 300) / 2 in whole pixels, and 667 is the room view's height.
  EXPECT_EQ(view->pos(), QPoint(37, 667));  // centred just below the screen until it shows
  // Sender 7 gets neither a banner nor an effect while 5 owns it.
  combo(7, 5000);
  EXPECT_EQ(rec.log.size(), 1);
  EXPECT_EQ(messages->longPressSenderId(), 5);
  // 5 sends on: the count waits a second, then the 0.5 s tick shows it.
  combo(5, 4001);
  EXPECT_EQ(rec.log.size(), 1);
  clock.advance(999);
  EXPECT_TRUE(messages->giftLongPressArray().isEmpty());
  clock.advance(1);
  EXPECT_EQ(messages->giftLongPressArray(), QStringList{"x4001"});
  EXPECT_EQ(view->pos(), QPoint(37, 317 + 50 - 20));  // shown a second after the seed
  EXPECT_TRUE(rec.comboHtml.endsWith("x4001"));
  // The tick takes the queued count and writes it to the banner's label.
  messages->handleGiftLongPressTimer();
  EXPECT_EQ(rec.log.last(), "combo-count:x4001");
  EXPECT_TRUE(messages->giftLongPressArray().isEmpty());
  // Dismissed two seconds after its last show: the banner is free again.
  clock.advance(1999);
  EXPECT_EQ(messages->longPressSenderId(), 5);
  clock.advance(1);
  EXPECT_EQ(messages->longPressSenderId(), 0);
  EXPECT_EQ(view->pos(), QPoint(37, 667));
  combo(7, 5000);
  EXPECT_EQ(messages->longPressSenderId(), 7);
  EXPECT_EQ(rec.log.last(), U("combo:7送|1个|x5000"));
}

TEST_F(GiftRouting, BannersComeInAndGo) {
  // sendPostedEvents runs the banner's deferred delete, so findChild no longer finds it.
  messages->translateGiftMsg(gift(30001, "2|1|巨礼|0|30001"));
  // Instant animations: up and faded out at once, then removed.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(banner("giftBanner"), nullptr);

  messages->translateGiftMsg(lottery(30001, 5000));
  QWidget* l = banner("lotteryBanner");
  ASSERT_TRUE(l);
  EXPECT_EQ(l->pos(), QPoint(-337, 317 - 80 - 20));  // waits left of the screen for 2 s
  // -337 = -(300 + 37): a banner width plus margin left of x 37, where it lands at 2000 ms and
  // stays until 5000 ms.
  clock.advance(1999);
  EXPECT_EQ(l->x(), -337);
  clock.advance(1);
  EXPECT_EQ(l->pos(), QPoint(37, 317 - 80 - 20));
  clock.advance(2999);
  EXPECT_EQ(l->x(), 37);
  clock.advance(1);
  // After 3000 ms in place it is deleted later, so posted deletes are run before checking.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(banner("lotteryBanner"), nullptr);
}

TEST_F(GiftRouting, TimersAndClosingReachTheQueue) {
  // The tick reaches the queue with the host's video view; closing clears all.
  messages->handleGiftTimer();
  messages->clearAllGiftAnimation();
  EXPECT_EQ(rec.log, (QStringList{"tick", "clearAll"}));
  EXPECT_EQ(rec.viewsPlayedIn, QList<QWidget*>{video});
}

}  // namespace
