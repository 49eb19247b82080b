// The fruit room's chat: its seed table through the real chat pages, the prize hits and their
// automatic exchange, a kick of the viewer, and seeds that reach it through the room's message
// server (the server's own word against a relayed user's).

#include <QLabel>

#include "FruitRoomFixture.h"
#include "core/model/GlobalData.h"
#include "core/model/HixHelper.h"
#include "fruit/FruitPanel.h"
#include "platform/WebView.h"
#include "room/KAVChatPanes.h"
#include "room/RoomTestSupport.h"

using namespace fruittest;

namespace {

constexpr qint64 kViewer = 10001;

// URL-encodes the text as a seed's msg field carries it; if encoding fails the field is left empty
// rather than the test stopping.
QString msg(const QString& text) { return HixHelper::urlEncode(text).value_or(QString()); }

QString seedText(const QVariantMap& fields) { return QString::fromUtf8(Value::toJson(fields)); }

// A prize record as the game server writes it: single quotes and backslash-u escapes.
QString prizeMsg(qint64 uid, const QString& nick, const QList<std::tuple<int, int, QString>>& gifts) {
  auto uesc = [](const QString& s) {
    QString out;
    for (QChar c : s)
      out += c.unicode() < 0x80 ? QString(c) : QString("\\u%1").arg(c.unicode(), 4, 16, QChar('0'));
    return out;
  };
  QStringList items;
  for (const auto& [id, nums, name] : gifts)
    items << QString("{'giftId': %1, 'nums': %2, 'giftName': '%3'}").arg(id).arg(nums).arg(uesc(name));
  // The nickname and the item list are filled in one multi-argument arg call, so a nickname
  // containing "%3" cannot be taken for the list's placeholder.
  return QString("{'userId': %1, 'nickname': '%2', 'gifts': [%3]}")
      .arg(uid)
      .arg(uesc(nick), items.join(", "));
}

class FruitChat : public FruitRoom {
 protected:
  void SetUp() override {
    FruitRoom::SetUp();
    standin->control("room-lively", {{"on", false}});
  }
  // Opens the room with the given VIP level and automatic-exchange choice; the panes ready.
  void openReady(int vip = 2, bool autoExchange = false) {
    // The VIP level travels in the room-entry data. The automatic-exchange choice is set globally
    // before open(), so the room starts with both.
    standin->control("room-entry", {{"roomId", kRoom}, {"data", QVariantMap{{"vip", vip}}}});
    GlobalData::sharedInstance()->setUserInfoFruitAutoChange(autoExchange);
    pin({{"status", 4}, {"remaining", 20}});
    open();
    ASSERT_TRUE(waitRequests(300, 1));
    ASSERT_TRUE(panesReady());
    settle();
  }
  QStringList texts(KAVChatPaneBase* pane) {
    // Runs the fake clock's due timers first, so lines the pane queues are present before its
    // texts are read.
    clock.runPending();
    return roomtest::paneTexts(pane);
  }
  QStringList pub() { return texts(fruit->publicPane()); }
  QStringList pri() { return texts(fruit->privatePane()); }
  // Waits until the public pane has n more lines than before (seeds through the server).
  bool waitPublic(int count) {
    return testsupport::runUntil(
        [&] {
          clock.advance(100);
          return pub().size() >= count;
        },
        15000);
  }
  // Sums storeNum over every store entry with that id, so two entries for one gift add up. A gift
  // not in the store gives 0.
  int stockOf(int giftId) {
    int n = 0;
    for (const auto& g : fruit->fruitPanel()->arrayGiftStore())
      if (g->id == giftId) n += g->storeNum;
    return n;
  }
};

TEST_F(FruitChat, SeedTableLinesPanesAndUnreadCount) {
  openReady();
  const QString a = U("路人甲"), b = U("路人乙"), admin = U("管理员");
  struct Row {
    const char* what;
    QVariantMap seed;
    QStringList pub, pri;
    int unread;
  };
  // The notice's parts are split on |#|. The rows expect the first part in the public pane and the
  // third in the private pane, with neither link shown.
  const QString notice = U("公开|#|http://a|#|私下|#|http://b");
  const Row rows[] = {
      {"public to all", {{"code", 0}, {"type", 2}, {"act", 0}, {"fi", 30001}, {"fn", a}, {"msg", msg("hi")}},
       {U("路人甲说：hi")}, {}, 0},
      {"public between others",
       {{"code", 0}, {"type", 2}, {"act", 1}, {"fi", 30001}, {"fn", a}, {"ti", 30002}, {"tn", b},
        {"msg", msg("yo")}},
       {U("路人甲对路人乙说：yo")}, {}, 0},
      {"public to the viewer",
       {{"code", 0}, {"type", 2}, {"act", 1}, {"fi", 30001}, {"fn", a}, {"ti", kViewer},
        {"tn", U("小鱼儿")}, {"msg", msg("hey")}},
       {U("路人甲对你说：hey")}, {U("路人甲对你说：hey")}, 1},
      {"public from the viewer",
       {{"code", 0}, {"type", 2}, {"act", 1}, {"fi", kViewer}, {"fn", U("小鱼儿")}, {"ti", 30001},
        {"tn", a}, {"msg", msg("ok")}},
       {U("你对路人甲说：ok")}, {U("你对路人甲说：ok")}, 0},
      {"whisper between others",
       {{"code", 0}, {"type", 3}, {"act", 0}, {"fi", 30001}, {"fn", a}, {"ti", 30002}, {"tn", b},
        {"msg", msg("psst")}},
       {}, {}, 0},
      {"whisper to the viewer",
       {{"code", 0}, {"type", 3}, {"act", 0}, {"fi", 30001}, {"fn", a}, {"ti", kViewer},
        {"msg", msg("psst")}},
       {}, {U("路人甲对你悄悄地说：psst")}, 1},
      {"gift", {{"code", 0}, {"type", 4}, {"act", 1}, {"fi", 30001}, {"fn", a}, {"msg", msg("1|2")}}, {}, {}, 0},
      {"type 5", {{"code", 0}, {"type", 5}, {"act", 0}, {"msg", msg("x")}}, {}, {}, 0},
      {"live state", {{"code", 0}, {"type", 6}, {"act", 1}, {"msg", msg("x")}}, {}, {}, 0},
      {"horn (code 50)",
       {{"code", 50}, {"type", 4}, {"mtype", "0"}, {"from", a}, {"msg", msg("horn")}}, {}, {}, 0},
      {"draw announcement", {{"code", 0}, {"type", 9}, {"act", 0}, {"msg", msg(U("本轮开出苹果"))}},
       {U("公告:本轮开出苹果")}, {}, 0},
      {"gag of the viewer",
       {{"code", 3}, {"act", 0}, {"fi", 30003}, {"fn", admin}, {"ti", kViewer}},
       {U("你被管理员禁言5分钟！")}, {}, 0},
      {"ungag of another",
       {{"code", 3}, {"act", 1}, {"fi", 30003}, {"fn", admin}, {"ti", 30002}, {"tn", b}},
       {U("路人乙已恢复发言！")}, {}, 0},
      {"kick of another",
       {{"code", 2}, {"fi", 30003}, {"fn", admin}, {"ti", 30002}, {"tn", b}},
       {U("路人乙被管理员踢出房间一小时！")}, {}, 0},
      {"room notice: the private text once",
       {{"code", 0}, {"type", 8}, {"act", 0}, {"msg", msg(notice)}},
       {U("【系统消息】公开")}, {U("【系统消息】私下")}, 1},
      {"prize of another user",
       {{"code", 0}, {"type", 10}, {"act", 0},
        {"msg", msg(prizeMsg(30001, a, {{1110, 2, U("苹果礼盒")}, {1008, 1, U("葡萄礼盒")}}))}},
       {U("喜报: 恭喜路人甲获得了2个苹果礼盒,1个葡萄礼盒。")}, {}, 0},
      {"unreadable prize", {{"code", 0}, {"type", 10}, {"msg", msg("{'userId': ")}}, {}, {}, 0},
      {"no code", {{"type", 2}, {"act", 0}, {"fi", 30001}, {"fn", a}, {"msg", msg("lost")}}, {}, {}, 0},
      {"no text", {{"code", 0}, {"type", 2}, {"act", 0}, {"fi", 30001}, {"fn", a}}, {}, {}, 0},
  };
  // Baselines are taken after opening, so each row is judged only by what its own seed adds,
  // whatever the panes already held.
  QStringList pubBefore = pub(), priBefore = pri();
  int unread = fruit->badgeNum();
  // The baselines move forward after every row. For example, the "public to the viewer" row must
  // add exactly one line to each pane and raise the badge by 1, regardless of the rows before it.
  for (const Row& row : rows) {
    fruit->recvSeed(seedText(row.seed));
    const QStringList p = pub(), q = pri();
    EXPECT_EQ(p.mid(pubBefore.size()), row.pub) << row.what;
    EXPECT_EQ(q.mid(priBefore.size()), row.pri) << row.what;
    EXPECT_EQ(fruit->badgeNum() - unread, row.unread) << row.what;
    pubBefore = p;
    priBefore = q;
    unread = fruit->badgeNum();
  }
  // The fruit room keeps no gag of its own: the bar still sends.
  EXPECT_FALSE(ChatroomInfo::sharedInstance()->isShutup);
  EXPECT_FALSE(fruit->isViewFinishing());
  // Unread lines raise the private tab's marker; opening the tab clears it.
  EXPECT_TRUE(fruit->unreadMarker()->isVisible());
  // Tab 1 is the private pane. Opening it zeroes the badge, and a whisper arriving while it is
  // open leaves the marker hidden.
  fruit->didRoomClickTabButtonAction(1);
  EXPECT_FALSE(fruit->unreadMarker()->isVisible());
  EXPECT_EQ(fruit->badgeNum(), 0);
  fruit->recvSeed(seedText({{"code", 0}, {"type", 3}, {"act", 0}, {"fi", 30001}, {"fn", a},
                            {"ti", kViewer}, {"msg", msg("again")}}));
  EXPECT_FALSE(fruit->unreadMarker()->isVisible());
}

// A name and a message full of markup and script must reach the pane as literal text. Exactly one
// line per seed is expected, with the announcement's prefix in front.
TEST_F(FruitChat, HostileTextsShowAsText) {
  openReady();
  const QString hostile = "</a><img src=x onerror=alert(1)>');alert(2);('\n";
  const int before = pub().size();
  fruit->recvSeed(seedText({{"code", 0}, {"type", 2}, {"act", 0}, {"fi", 30001},
                            {"fn", hostile}, {"msg", msg(hostile)}}));
  fruit->recvSeed(seedText({{"code", 0}, {"type", 9}, {"msg", msg(hostile)}}));
  const QStringList p = pub();
  ASSERT_EQ(p.size(), before + 2);
  EXPECT_TRUE(p[before].contains("onerror=alert(1)"));
  EXPECT_TRUE(p[before + 1].startsWith(U("公告:</a><img")));
}

TEST_F(FruitChat, AKickOfTheViewerLeavesTwoSecondsLater) {
  openReady();
  const int before = pub().size();
  fruit->recvSeed(seedText({{"code", 2}, {"fi", 30003}, {"fn", U("管理员")}, {"ti", kViewer},
                            {"tn", U("小鱼儿")}}));
  // A kick of the viewer writes no chat line; it only raises a toast.
  EXPECT_EQ(pub().size(), before);  // no line
  EXPECT_TRUE(state.messages.toastTexts().contains(U("您被踢出房间一小时")));
  // After 1900 ms the room is still open and after 2000 ms it is finishing, which pins the delay
  // to two seconds.
  clock.advance(1900);
  EXPECT_FALSE(fruit->isViewFinishing());
  clock.advance(100);
  EXPECT_TRUE(fruit->isViewFinishing());
}

// A prize for the viewer, sent by the server or relayed from a user, by VIP and choice.
TEST_F(FruitChat, PrizeHitsForTheViewerThroughTheRoomServer) {
  struct Case {
    const char* what;
    int vip;
    bool autoExchange;
    bool relayed;
    bool privateLine;
    bool exchanged;
  } cases[] = {
      {"VIP 7 keeps the prize even with automatic exchange", 7, true, false, true, false},
      {"VIP 8 with automatic exchange exchanges it", 8, true, false, false, true},
      {"VIP 8 without automatic exchange keeps it", 8, false, false, true, false},
      {"a relayed prize seed changes nothing", 8, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    standin->reset();
    standin->control("room-lively", {{"on", false}});
    standin->control("fruit-user", {{"uid", 10001}, {"stock", QVariantMap{{"1110", 2}}}});
    openReady(c.vip, c.autoExchange);
    // Waits for the fetched stock to show 2, so the baseline is not taken before the store loads.
    ASSERT_TRUE(testsupport::runUntil([&] { return stockOf(1110) == 2; }, 10000));
    const int pubBefore = pub().size(), priBefore = pri().size();
    const int stockBefore = stockOf(1110);
    const int exchangesBefore = fruitRequests(304).size();
    const QString seed = seedText(
        {{"code", 0}, {"type", 10}, {"act", 0},
         {"msg", msg(prizeMsg(kViewer, U("小鱼儿"), {{1110, 2, U("苹果礼盒")}}))}});
    // A relayed case arrives as user 30001's public sendMsg, while the other cases come as the
    // server's own seed. Only the server's seed may touch the viewer's stock.
    if (c.relayed)
      standin->control("room-push", {{"roomId", kRoom},
                                     {"method", "sendMsg"},
                                     {"args", QVariantList{"public", seed, 30001}}});
    else
      standin->control("room-seeds", {{"roomId", kRoom}, {"seeds", QVariantList{seed}}});
    // Every case writes the public prize line, including the relayed one.
    ASSERT_TRUE(waitPublic(pubBefore + 1));
    EXPECT_EQ(pub().mid(pubBefore), QStringList{U("喜报: 恭喜小鱼儿获得了2个苹果礼盒。")});
    EXPECT_EQ(pri().mid(priBefore),
              c.privateLine ? QStringList{U("喜报:你赢取的2个苹果礼盒,已经放入仓库，快去看看吧。")}
                            : QStringList{});
    if (!c.exchanged) {
      // A kept prize is added to the stock at once, taking it from 2 to 4. An exchanged or relayed
      // one leaves it unchanged here.
      EXPECT_EQ(stockOf(1110) - stockBefore, c.privateLine ? 2 : 0);
    }
    if (c.exchanged) {
      ASSERT_TRUE(waitRequests(304, exchangesBefore + 1));
      // The exchange request must carry the prize's gift id and count, here 1110 and 2.
      const QVariantMap q = fruitRequests(304).last().toMap().value("query").toMap();
      EXPECT_EQ(Value::intValue(q.value("giftId")), 1110);
      EXPECT_EQ(Value::intValue(q.value("nums")), 2);
    } else {
      settle();
      EXPECT_EQ(fruitRequests(304).size(), exchangesBefore);
    }
    fruit->didCloseRoom();
    window.reset();
    testsupport::processEvents();
  }
}

}  // namespace
