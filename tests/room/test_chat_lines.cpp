// Chat-line texts and HTML as tables, letter for letter, through the real dispatcher (no page).

#include <QDir>
#include <QFile>

#include "RoomTestSupport.h"
#include "core/api/ServerConfig.h"
#include "core/model/HixHelper.h"
#include "platform/AppPaths.h"
#include "platform/UserDefaults.h"
#include "support/ManualClock.h"

namespace {

using namespace roomtest;
// The fragments as the markup the panes receive.
struct H {
  using K = KAVSeedHelper;
  // Each wrapper forwards to the KAVSeedHelper function of the same name and keeps only its
  // markup() string, so every expectation below is a plain QString compared letter for letter.
  static QString normalObject(const QString& n, qint64 id) { return K::normalObject(n, id).markup(); }
  static QString personEnterObject(const QString& n, qint64 id) {
    return K::personEnterObject(n, id).markup();
  }
  static QString nameOnly(const QString& n) { return K::nameOnly(n).markup(); }
  static QString highlightNumText(const QString& t) { return K::highlightNumText(t).markup(); }
  static QString chargeText(const QString& t) { return K::chargeText(t).markup(); }
  static QString loginText(const QString& t) { return K::loginText(t).markup(); }
  static QString promotionText(const QString& t) { return K::promotionText(t).markup(); }
  static QString infoText(const QString& t) { return K::infoText(t).markup(); }
  static QString richLevelImage(int l) { return K::richLevelImage(l).markup(); }
  static QString hostLevelImage(int l) { return K::hostLevelImage(l).markup(); }
  static QString sealImage(int id) { return K::sealImage(id).markup(); }
  static QString giftView(const QString& p, const QString& t, int top, int left) {
    return K::giftView(p, t, top, left).markup();
  }
};

// urlEncode gives an optional; a failed encode becomes an empty string, so the seed still goes out
// with an empty msg field instead of stopping the test.
QString enc(const QString& s) { return HixHelper::urlEncode(s).value_or(QString()); }
// Expected markup for one emotion picture, built the same way the converter builds it, so only the
// file name has to be written in the cases.
QString emo(const char* file) { return NewSeedUtil::imageTag(QString::fromLatin1(file)).markup(); }
// Shorthand for a person link, the fragment most expected lines are made of.
QString P(const QString& n, qint64 id) { return H::normalObject(n, id); }

// Drives seeds through the real SeedDispatcher into a RecordingHost, with no web page, so whole
// lines can be checked as strings.
class ChatLines : public ::testing::Test {
 protected:
  void SetUp() override {
    ServerConfig::setServiceBase("http://127.0.0.1:9");  // pictures are never fetched from afar
    enterRoomState();
  }
  // Clears the host first, so the result holds only what this one seed published; the private
  // lines and mount banners of the same seed stay readable in host until the next call.
  QStringList lines(const QVariantMap& fields) {
    host.clear();
    dispatcher.recvSeed(seed(fields));
    return host.pub;
  }
  // Members are built in declaration order: host must come before dispatcher, which takes its
  // address when it is built.
  coretest::ScreenState state;
  RecordingHost host;
  SeedDispatcher dispatcher{&host};
};

// Fixed markup of each fragment kind, checked independently of any seed.
TEST(ChatLineFragments, FormatsLetterForLetter) {
  EXPECT_EQ(H::normalObject("a", 5), "<a class=\"person\" uid=\"5\">a</a>");
  // 4294967297 is 2^32 + 1, so a uid cut to 32 bits would print as 1; the full value must reach
  // the attribute.
  EXPECT_EQ(H::normalObject("x", 4294967297LL), "<a class=\"person\" uid=\"4294967297\">x</a>");
  EXPECT_EQ(H::personEnterObject("b", 7), "<a class=\"personEnter\" uid=\"7\">b</a>");
  EXPECT_EQ(H::highlightNumText("9"), "<a class=\"number\">9</a>");
  EXPECT_EQ(H::chargeText("c"), "<a class=\"charge\">c</a>");
  EXPECT_EQ(H::loginText("l"), "<a class=\"login\">l</a>");
  EXPECT_EQ(H::promotionText("p"), "<a class=\"promotion\">p</a>");
  EXPECT_EQ(H::infoText("i"), "<a class=\"info\">i</a>");
  // The picture index is the level plus one, padded to two digits: level 4 gives 05, 0 gives 01
  // and 9 gives 10.
  EXPECT_EQ(H::richLevelImage(4), "<img class=\"richlevel\" src=\"a_new_richlevel_05@3x.png\" />");
  EXPECT_EQ(H::richLevelImage(0), "<img class=\"richlevel\" src=\"a_new_richlevel_01@3x.png\" />");
  EXPECT_EQ(H::richLevelImage(9), "<img class=\"richlevel\" src=\"a_new_richlevel_10@3x.png\" />");
  // Host levels go into the file name as they are, without padding.
  EXPECT_EQ(H::hostLevelImage(12), "<img class=\"hostlevel\" src=\"host12.png\" />");
  EXPECT_EQ(H::sealImage(3), "<img class=\"seal\" src=\"hix_common_seal_3.png\" />");
  // With the type "g7" the zIndex value stays empty, while with "7" it reads 7; the double space
  // after img and the space after the path belong to the expected markup.
  EXPECT_EQ(H::giftView("/p/1.gif", "g7", 10, 20),
            "<img  class=\"g7\" src=\"/p/1.gif \"  style=\"zIndex: "
            ";top:10px;left:20px;position:absolute;width:42px;height:42px;\" alt=\"\" />");
  EXPECT_EQ(H::giftView("/p/1.gif", "7", 10, 20),
            "<img  class=\"7\" src=\"/p/1.gif \"  style=\"zIndex: "
            "7;top:10px;left:20px;position:absolute;width:42px;height:42px;\" alt=\"\" />");
  // User text is escaped where it goes into a fragment.
  EXPECT_EQ(H::normalObject("<b>&\"'", 1),
            "<a class=\"person\" uid=\"1\">&lt;b&gt;&amp;&quot;&#39;</a>");
  // A bare name carries no uid attribute.
  EXPECT_EQ(H::nameOnly("n"), "<a class=\"person\">n</a>");
}

TEST(ChatLineFragments, EmotionConversion) {
  NewSeedUtil* util = NewSeedUtil::sharedInstance();
  const QString zan = emo("rodov_016_embarassed.png");
  const QString kunhuo = emo("rodov_032_applause.png");
  // The emotion tag puts spaces around each equals sign, unlike the other fragments.
  EXPECT_EQ(zan, "<img class = \"emotion\" src = \"rodov_016_embarassed.png\">");
  // Each case is the text before conversion and the markup after it.
  struct Case {
    QString in, out;
  } cases[] = {
      {util->convertColorfulIdToMsg("c009"), "GOOD " + zan + U(" 赞") + zan + " GOOD"},
      {util->convertColorfulIdToMsg("c002"), zan + U("好，实在是太好了") + zan},
      {U("``赞"), "`" + zan},
      {U("`汗水"), emo("rodov_010_cry.png") + U("水")},
      {U("`肿么了吧"), emo("rodov_046_applause.png") + U("吧")},
      {U("`v5"), U("`v5")},
      {U("`V5!"), emo("rodov_029_hamburger.png") + "!"},
      {U("尾巴`"), U("尾巴`")},
      {U("没有表情"), U("没有表情")},
      {U("`困惑`赞"), kunhuo + zan},
      {"", ""},
  };
  // In the cases a doubled backtick keeps one literal backtick before the code, a code that
  // matches no name (lower-case v5) and a trailing backtick stay text, and two codes back to back
  // each become a picture.
  for (const Case& c : cases)
    EXPECT_EQ(util->convertToHtml(platform::Html::text(c.in)).markup(), c.out) << c.in.toStdString();
  // A default-built Html converts to empty markup, the same as an empty text.
  EXPECT_EQ(util->convertToHtml(platform::Html()).markup(), "");
  // Codes in a tag or an attribute are never replaced; in text they are, also after markup.
  EXPECT_EQ(util->convertToHtml(platform::Html::build(R"(<a title="%1">`赞</a>)", U("`赞"))).markup(),
            U("<a title=\"`赞\">") + zan + "</a>");
  // An unknown colourful id comes back unchanged.
  EXPECT_EQ(util->convertColorfulIdToMsg("c011"), "c011");
  // The emotion-name tables hold 4, 41 and 1 names.
  EXPECT_EQ(util->singleEmotionNames().size(), 4);
  EXPECT_EQ(util->doubleEmotionNames().size(), 41);
  EXPECT_EQ(util->tripleEmotionNames().size(), 1);
  EXPECT_FALSE(util->emotionPictures().join(",").contains("031"));
  // alloc() yields no object; sharedInstance is the only way to the shared converter.
  EXPECT_EQ(NewSeedUtil::alloc(), nullptr);
}

// Type 0 seeds: info "0" announces a viewer's level rise and "1" a host's level rise, and the
// wording changes across the levels in the cases and between another user and the viewer.
TEST_F(ChatLines, SystemMessages) {
  const QString other = U("路人甲");
  const qint64 id = 30001;
  struct Case {
    const char* info;
    int level;
    bool viewer;
    QString line;
  };
  // Expected level pictures, built once for the table.
  const QString R4 = H::richLevelImage(4), R7 = H::richLevelImage(7), R10 = H::richLevelImage(10),
                R17 = H::richLevelImage(17), R22 = H::richLevelImage(22);
  // viewer means the seed's ti is kViewer; for levels 17 and 22 the viewer's line still shows the
  // sender's name, but linked to kViewer.
  const Case cases[] = {
      {"0", 4, false, U("快出来看啊，") + P(other, id) + U("等级升为") + R4},
      {"0", 4, true, P(U("您的"), kViewer) + U("等级升为") + R4},
      {"0", 7, false, U("不是每个小官都可以获得提拔, 恭喜 ") + P(other, id) + U(" 荣升为") + R7},
      {"0", 7, true,
       U("不是每个小官都可以获得提拔, 恭喜 ") + P(U("您"), kViewer) + U(" 荣升为") + R7},
      {"0", 10, false, U("恭喜 ") + P(other, id) + R10 + U(", 大人一到，本房间顿时蓬荜生辉。")},
      {"0", 10, true,
       U("恭喜 ") + P(U("您"), kViewer) + U(" 荣升为") + R10 +
           U(", 大人一到，本房间顿时蓬荜生辉。")},
      {"0", 17, false,
       U("恭喜 ") + P(other, id) + U(" 贺喜 ") + P(other, id) + U(" 等级升为 ") + R17 +
           U("，从今以后便可俯视群臣。")},
      {"0", 17, true,
       U("恭喜 ") + P(other, kViewer) + ", " + P(U("您的"), kViewer) + U(" 等级升为 ") + R17 +
           U("，从今以后便可俯视群臣。")},
      {"0", 22, false,
       U("恭喜 ") + P(other, id) + U(" 晋升仙界，等级升为 ") + R22 + U("，尔等还不快来膜拜。")},
      {"0", 22, true,
       U("恭喜 ") + P(other, kViewer) + U(" 您已晋升仙界，等级升为 ") + R22 +
           U("，尔等还不快来膜拜。")},
      {"1", 9, false,
       U("恭喜 ") + P(other, id) + U("主播等级荣升为 ") + H::hostLevelImage(9) +
           U("，您现在是家喻户晓的一枝花了。")},
      {"1", 18, false,
       P(other, id) + U(" 的事业如火如荼，主播等级已升为 ") + H::hostLevelImage(18) +
           U("，如今在蔚翎已经艳压群芳。")},
      {"1", 19, false,
       P(other, id) + U(" 主播等级荣升为 ") + H::hostLevelImage(19) +
           U("，新一代人气实力偶像巨星就是您！")},
  };
  for (const Case& c : cases) {
    // The level travels as the msg text and the target as ti and tn.
    const QStringList pub = lines({{"code", 0},
                                   {"type", 0},
                                   {"info", c.info},
                                   {"msg", QString::number(c.level)},
                                   {"ti", c.viewer ? kViewer : id},
                                   {"tn", other}});
    // Each seed must give exactly one public line.
    EXPECT_EQ(pub, QStringList{c.line}) << c.info << " " << c.level << " " << c.viewer;
    // The viewer's own rise is copied to the private pane; a host's rise never.
    EXPECT_EQ(host.pri.size(), c.viewer && QString(c.info) == "0" ? 1 : 0);
  }
  // An info value outside "0" and "1" reads msg as URL-encoded JSON and publishes its content
  // after the system-message tag, with the text's markup characters escaped.
  EXPECT_EQ(
      lines(
          {{"code", 0}, {"type", 0}, {"info", "x"}, {"msg", enc(R"({"content":"<停服> 通知"})")}}),
      QStringList{H::promotionText(U("【系统消息】")) +
                  U("<a class=\"promotion\">&lt;停服&gt; 通知</a>")});
  // A msg that is not JSON publishes nothing.
  EXPECT_TRUE(lines({{"code", 0}, {"type", 0}, {"info", "x"}, {"msg", "notjson"}}).isEmpty());
}

TEST_F(ChatLines, EnterAndLeaveLines) {
  const QString name = U("阿飞");
  // The name link used in enter and leave lines, a separate class from the plain person link.
  const QString E = H::personEnterObject(name, 30001);
  // The line shown when the record adds no badge, level picture or mount.
  const QString plain = H::infoText(U("欢迎")) + E + H::infoText(U("进入房间"));
  // Badge pictures on the device for 120 (VIP 1) and 7; 8 is too short to count.
  const QString badges = platform::documentsDir() + "/badge/png/";
  QDir().mkpath(badges);
  // Each of these pictures is 200 bytes, long enough to count as present on the device.
  for (const char* id : {"120", "7", "104"}) {
    QFile f(badges + id + ".png");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(200, 'x'));
  }
  QFile shortFile(badges + "8.png");
  ASSERT_TRUE(shortFile.open(QIODevice::WriteOnly));
  shortFile.write(QByteArray(100, 'x'));
  shortFile.close();
  // Expected badge markup, built from the same paths the dispatcher looks up.
  const QString b120 = NewSeedUtil::badgeImage(badges + "120.png").markup();
  const QString b7 = NewSeedUtil::badgeImage(badges + "7.png").markup();
  const QString b104 = NewSeedUtil::badgeImage(badges + "104.png").markup();
  const QString P1 = P(name, 30001);
  // Builds a 15-field record split by '|', with the rich level in field 1, VIP in field 6 and the
  // mount in field 14; record(11, 0, 0) gives "0|11|0|0|0|0|0|0|0|0|0|0|0|0|0".
  auto record = [](int rich, int vip, int car) {
    QStringList f(15, "0");
    f[1] = QString::number(rich);
    f[6] = QString::number(vip);
    f[14] = QString::number(car);
    return f.join('|');
  };
  struct Case {
    QString msg, badges;
    QString line;
    int banners;
  } cases[] = {
      {record(11, 0, 0), "", plain, 0},
      {"", "", plain, 0},
      {"1|5", "", plain, 0},  // a short record gives 0 for the rest
      {record(11, 0, 0), "11001,11002,11004",
       U("欢迎") + H::richLevelImage(11) + P1 + U("进入房间"), 0},
      {record(3, 1, 0), "7,8,../../x",
       U("欢迎") + b120 + b7 + H::richLevelImage(3) + P1 + U("进入房间"), 0},
      // Mounts whose pictures are not on the device: the line goes without them.
      {record(23, 0, 0), "", U("欢迎") + b104 + H::richLevelImage(23) + P1 + U("进入房间"), 0},
      {record(2, 3, 5), "", U("欢迎") + H::richLevelImage(2) + P1 + U("进入房间"), 1},
      {"1|x", "", plain, 0},
  };
  // Sums the mount banners over all seeds; only the record with mount 5 should raise one.
  int banners = 0;
  for (const Case& c : cases) {
    QVariantMap fields{{"code", 0},   {"type", 1},  {"act", 1},
                       {"fi", 30001}, {"fn", name}, {"userBadgeIds", c.badges}};
    // An empty msg is sent as a placeholder, but that case is checked through
    // translateUserEnterMsg with no msg at all and skips the dispatch below.
    fields.insert("msg", c.msg.isEmpty() ? QString("x") : enc(c.msg));
    if (c.msg.isEmpty()) {
      // An enter seed without a record still shows: the record reads as zeros.
      NewSeedData s;
      s.code = 0;
      s.type = 1;
      s.act = 1;
      s.fi = 30001;
      s.fn = name;
      s.msg = std::nullopt;
      // With no record the enter line reads as if every field were zero.
      EXPECT_EQ(dispatcher.translateUserEnterMsg(s), c.line);
      continue;
    }
    EXPECT_EQ(lines(fields), QStringList{c.line}) << c.msg.toStdString();
    banners += host.mounts.size();
    // Mount banners are per seed because lines() clears the host before each one.
    EXPECT_EQ(host.mounts.size(), c.banners) << c.msg.toStdString();
  }
  EXPECT_EQ(banners, 1);
  // The banner's picture path is taken from the documents directory and the mount number.
  EXPECT_TRUE(host.mounts.isEmpty() ||
              host.mounts.first().endsWith(platform::documentsDir() + "/car/png/5.png"));
  // act 0 is a leave; the line holds only the name and the leave text, whatever msg holds.
  EXPECT_EQ(
      lines({{"code", 0}, {"type", 1}, {"act", 0}, {"fi", 30001}, {"fn", name}, {"msg", "1"}}),
      QStringList{E + H::infoText(U("离开房间"))});
}

TEST_F(ChatLines, GagResetIsOneCancellableTimerOfTheViewersGagOnly) {
  testsupport::ManualClock clock;
  ChatroomInfo* room = ChatroomInfo::sharedInstance();
  // The gag time is stored under a key derived from the viewer's name, not under the name itself.
  const QString key = SeedDispatcher::shutupTimeKey(room->zNickName);
  EXPECT_NE(key, room->zNickName);
  // Sends a gag (act 0) or ungag (act 1) from the host aimed at target.
  auto gag = [&](qint64 target, int act) {
    dispatcher.recvSeed(
        seed({{"code", 3}, {"act", act}, {"ti", target}, {"tn", "t"}, {"fi", kHost}, {"fn", "h"}}));
  };
  gag(30001, 0);  // another user: the viewer may still speak
  EXPECT_FALSE(room->isShutup);
  gag(kViewer, 0);
  EXPECT_TRUE(room->isShutup);
  // Gagging the viewer stores the time under the derived key only.
  EXPECT_TRUE(platform::UserDefaults::standard().objectForKey(key).isValid());
  EXPECT_FALSE(platform::UserDefaults::standard().objectForKey(room->zNickName).isValid());
  // Timeline: first gag at 0 s, second at 200 s. At 350 s the viewer is still gagged and at 500 s,
  // 300 s after the second gag, free again, so each gag restarts the one reset timer instead of
  // adding another.
  clock.advance(200 * 1000);
  gag(kViewer, 0);  // a second gag: the first reset no longer ends it
  clock.advance(150 * 1000);
  EXPECT_TRUE(room->isShutup);
  gag(30001, 1);  // another user's ungag leaves the viewer gagged
  EXPECT_TRUE(room->isShutup);
  clock.advance(150 * 1000);
  EXPECT_FALSE(room->isShutup);
  // An ungag ends the gag at once, drops the stored time and leaves no timer pending.
  gag(kViewer, 0);
  gag(kViewer, 1);
  EXPECT_FALSE(room->isShutup);
  EXPECT_FALSE(platform::UserDefaults::standard().objectForKey(key).isValid());
  EXPECT_EQ(clock.pendingCount(), 0);
}

}  // namespace
