// The central table: seed JSON through the real dispatcher into the real chat pages.

#include <QRegularExpression>

#include "RoomTestSupport.h"
#include "core/api/ServerConfig.h"
#include "core/model/HixHelper.h"
#include "platform/ImageLoader.h"

namespace {

using namespace roomtest;
// The fragments as the markup the panes receive.
struct H {
  using K = KAVSeedHelper;
  // Forwards to KAVSeedHelper and keeps the markup() string, so the table rows can be plain
  // QStrings.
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

// URL-encodes a seed text; an empty string if encoding fails.
QString enc(const QString& s) { return HixHelper::urlEncode(s).value_or(QString()); }
QString P(const QString& n, qint64 id) { return H::normalObject(n, id); }
// A system-message fragment, used for room-notice lines.
QString M(const QString& t) { return H::promotionText(t); }

// What a line reads as on the page: the mark-up without tags, entities replaced.
QString textOf(const QString& html) {
  QString t = html;
  // Every tag is removed, attributes included, leaving only text nodes.
  t.remove(QRegularExpression("<[^>]*>"));
  t.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&#39;", "'");
  // &amp; is replaced last, so "&amp;lt;" becomes "&lt;" and not "<", as a browser would show it.
  return t.replace("&amp;", "&");
}

// Real dispatcher, real chat pages and a RecordingHost that both records and forwards each line.
class ChatPage : public ::testing::Test {
 protected:
  void SetUp() override {
    widgettest::useBuildResources();
    ServerConfig::setServiceBase("http://127.0.0.1:9");
    coretest::signInViewer(kViewer);
    enterRoomState();
    loadPanes(panes);
    // Cleared after loading, so records start from zero in each test.
    host.clear();
  }
  coretest::ScreenState state;
  RoomChatPanes panes;
  // Built on the panes, so every recorded line also reaches a page; declared before dispatcher,
  // which takes its address.
  RecordingHost host{&panes};
  SeedDispatcher dispatcher{&host};
};

// One seed with what each pane and the host should get from it.
struct Row {
  const char* what;
  QVariantMap seed;
  QStringList pub, pri, horn;
  int unread;  // the rise of the unread count
  int kicks = 0;
  // The expected gag state after the seed; -1 skips the check.
  int shutup = -1;  // -1: not looked at
  // An empty lottery or horn-banner text means no banner is expected.
  QString lottery = {};
  QString hornBanner = {};
};

TEST_F(ChatPage, SeedsReachTheRightPanes) {
  const QString a = U("路人甲"), b = U("路人乙"), me = U("小鱼儿");
  const qint64 A = 30001, B = 30002;
  const QString zan = NewSeedUtil::imageTag("rodov_016_embarassed.png").markup();
  // The sent text and the markup it should turn into.
  const QString hi = U("大家好`赞");
  const QString hiHtml = U("大家好") + zan;
  // Builds a chat seed of the given type and act, sent from fi/fn to ti/tn.
  auto chat = [&](int type, int act, qint64 fi, const QString& fn, qint64 ti, const QString& tn) {
    return QVariantMap{{"code", 0}, {"type", type}, {"act", act}, {"fi", fi},
                       {"fn", fn},  {"ti", ti},     {"tn", tn},   {"msg", enc(hi)}};
  };
  const QString say = U("说："), to = U("对"), whisper = U("悄悄地说：");
  const QString seal = H::sealImage(3);
  const QString kick = U("踢出房间一小时！");
  // In these rows the viewer's name is replaced by "你". Chat to the viewer and the viewer's own
  // directed chat go to both panes, and only chat to the viewer raises unread. Whispers go only to
  // the private pane. A room notice puts part 0 in public and part 2 in private. Rows depend on
  // order: the viewer, gagged two rows before, is still gagged after another user's ungag.
  const QList<Row> rows = {
      {"public chat of another",
       chat(2, 0, A, a, -1, U("所有人")),
       {P(a, A) + say + hiHtml},
       {},
       {},
       0},
      {"the viewer's own public chat",
       chat(2, 0, kViewer, me, -1, ""),
       {U("你说：") + hiHtml},
       {},
       {},
       0},
      {"chat to the viewer",
       chat(2, 1, A, a, kViewer, me),
       {P(a, A) + to + U("你") + say + hiHtml},
       {P(a, A) + to + U("你") + say + hiHtml},
       {},
       1},
      {"the viewer's chat to another",
       chat(2, 1, kViewer, me, A, a),
       {U("你") + to + P(a, A) + say + hiHtml},
       {U("你") + to + P(a, A) + say + hiHtml},
       {},
       0},
      {"chat between others",
       chat(2, 1, A, a, B, b),
       {P(a, A) + to + P(b, B) + say + hiHtml},
       {},
       {},
       0},
      {"public chat of another act", chat(2, 7, A, a, B, b), {}, {}, {}, 0},
      {"whisper to the viewer",
       chat(3, 0, A, a, kViewer, me),
       {},
       {P(a, A) + U("对你") + whisper + hiHtml},
       {},
       1},
      {"the viewer's whisper",
       chat(3, 0, kViewer, me, A, a),
       {},
       {U("你对") + P(a, A) + whisper + hiHtml},
       {},
       0},
      {"whisper between others", chat(3, 0, A, a, B, b), {}, {}, {}, 0},
      {"chat without text",
       QVariantMap{{"code", 0}, {"type", 2}, {"act", 0}, {"fi", A}},
       {},
       {},
       {},
       0},
      {"no code", QVariantMap{{"type", 2}, {"act", 0}, {"fi", A}, {"msg", "x"}}, {}, {}, {}, 0},
      {"negative code", QVariantMap{{"code", -2}, {"type", 2}, {"msg", "x"}}, {}, {}, {}, 0},
      {"type 5", QVariantMap{{"code", 0}, {"type", 5}, {"msg", "x"}}, {}, {}, {}, 0},
      {"unknown type", QVariantMap{{"code", 0}, {"type", 42}, {"msg", "x"}}, {}, {}, {}, 0},
      {"live start",
       QVariantMap{{"code", 0}, {"type", 6}, {"act", 1}, {"msg", "x"}},
       {U("本房间开始直播！")},
       {},
       {},
       0},
      {"live stop",
       QVariantMap{{"code", 0}, {"type", 6}, {"act", 0}, {"msg", "x"}},
       {U("本房间结束直播！")},
       {},
       {},
       0},
      {"server lost",
       QVariantMap{{"code", 0}, {"type", 7}, {"msg", "x"}},
       {U("与服务器断开连接！")},
       {},
       {},
       0},
      {"room notice",
       QVariantMap{{"code", 0}, {"type", 8}, {"msg", enc(U("公告|#|l1|#|私告|#|l2"))}},
       {M(U("【系统消息】")) + M(U("公告"))},
       {M(U("【系统消息】")) + M(U("私告"))},
       {},
       1},
      {"room notice, private only",
       QVariantMap{{"code", 0}, {"type", 8}, {"msg", enc(U("|#||#|私|#|"))}},
       {},
       {M(U("【系统消息】")) + M(U("私"))},
       {},
       1},
      {"room notice too short",
       QVariantMap{{"code", 0}, {"type", 8}, {"msg", enc(U("a|#|b"))}},
       {},
       {},
       {},
       0},
      {"a lottery win of another (gift lines are the gifts')",
       QVariantMap{{"code", 0}, {"type", 4}, {"act", 2}, {"fi", A}, {"msg", "100"}},
       {},
       {},
       {},
       1},
      {"fly screen",
       QVariantMap{{"code", 0}, {"type", 4}, {"act", 1}, {"fi", A}, {"msg", "x"}},
       {},
       {},
       {},
       0},
      {"kick of another",
       QVariantMap{{"code", 2}, {"ti", A}, {"tn", a}, {"fi", kHost}, {"fn", U("主播甜甜")}},
       {P(a, A) + U("被") + P(U("主播甜甜"), kHost) + kick},
       {},
       {},
       0},
      {"kick of the viewer",
       QVariantMap{{"code", 32}, {"ti", kViewer}, {"tn", me}, {"fi", kHost}, {"fn", "h"}},
       {},
       {},
       {},
       0,
       1},
      {"gag of another",
       QVariantMap{{"code", 3}, {"act", 0}, {"ti", A}, {"tn", a}, {"fi", kHost}, {"fn", "h"}},
       {P(a, A) + U("被") + P("h", kHost) + U("禁言5分钟！")},
       {},
       {},
       0,
       0,
       0},
      {"gag of the viewer",
       QVariantMap{
           {"code", 3}, {"act", 0}, {"ti", kViewer}, {"tn", me}, {"fi", kHost}, {"fn", "h"}},
       {U("你被") + P("h", kHost) + U("禁言5分钟！")},
       {},
       {},
       0,
       0,
       1},
      {"ungag of another",
       QVariantMap{{"code", 3}, {"act", 1}, {"ti", A}, {"tn", a}},
       {P(a, A) + U("已恢复发言！")},
       {},
       {},
       0,
       0,
       1},
      {"ungag of the viewer",
       QVariantMap{{"code", 3}, {"act", 1}, {"ti", kViewer}},
       {U("你已恢复发言！")},
       {},
       {},
       0,
       0,
       0},
      {"gag, other act", QVariantMap{{"code", 3}, {"act", 2}, {"ti", A}}, {}, {}, {}, 0},
      {"room setting",
       QVariantMap{{"code", 4}, {"act", 0}},
       {U("本房间允许所有人公聊！")},
       {},
       {},
       0},
      {"room setting, other act", QVariantMap{{"code", 4}, {"act", 1}}, {}, {}, {}, 0},
      {"the viewer made administrator",
       QVariantMap{{"code", 5}, {"act", 0}, {"ti", kViewer}},
       {U("你现在是管理员身份！")},
       {},
       {},
       0},
      {"another loses administration",
       QVariantMap{{"code", 5}, {"act", 1}, {"ti", A}, {"tn", a}},
       {P(a, A) + U("被撤销管理员身份！")},
       {},
       {},
       0},
      {"seal on the viewer",
       QVariantMap{{"code", 26}, {"msg", "3"}, {"ti", kViewer}, {"fi", A}, {"fn", a}},
       {U("你被") + P(a, A) + U("盖章") + seal},
       {},
       {},
       0},
      {"seal on another",
       QVariantMap{{"code", 26}, {"msg", "3"}, {"ti", B}, {"tn", b}, {"fi", A}, {"fn", a}},
       {P(a, A) + U("给") + P(b, B) + U("盖章") + seal},
       {},
       {},
       0},
      {"unknown control code", QVariantMap{{"code", 7}, {"msg", "x"}}, {}, {}, {}, 0},
      {"site horn",
       QVariantMap{{"code", 50},
                   {"type", 4},
                   {"mtype", "3"},
                   {"from", "\\u5927\\u5927"},
                   {"mlink", "2002"},
                   {"msg", enc(U("来玩`赞"))}},
       {},
       {},
       {H::nameOnly(U("大大")) + U("说：来玩") + zan},  // the sender decoded, as on the banner
       0,
       0,
       -1,
       {},
       U("来玩`赞")},
      {"horn of a kind not shown",
       QVariantMap{{"code", 50}, {"type", 4}, {"mtype", "2"}, {"msg", "x"}},
       {},
       {},
       {},
       0},
      {"private message to all",
       QVariantMap{{"code", 50}, {"type", 3}, {"ti", -1}, {"fi", A}, {"msg", enc(U("全体<注意>"))}},
       {},
       {U("全体&lt;注意&gt;")},
       {},
       1},
      {"private message to another",
       QVariantMap{{"code", 50}, {"type", 3}, {"ti", B}, {"msg", "x"}},
       {},
       {},
       {},
       0},
      {"system lottery banner",
       QVariantMap{{"code", 50}, {"type", 1}, {"msg", enc(U("恭喜中奖"))}},
       {},
       {},
       {},
       0,
       0,
       -1,
       U("恭喜中奖")},
  };
  // Everything published in all rows, compared below with what the pages show.
  QStringList allPub, allPri, allHorn;
  // Unread is cumulative; each row checks its rise over the previous value.
  int unread = host.unread;
  for (const Row& row : rows) {
    host.clear();
    dispatcher.recvSeed(seed(row.seed));
    // Names the row in any failure below.
    SCOPED_TRACE(row.what);
    EXPECT_EQ(host.pub, row.pub);
    EXPECT_EQ(host.pri, row.pri);
    EXPECT_EQ(host.horn, row.horn);
    EXPECT_EQ(host.unread - unread, row.unread);
    unread = host.unread;
    EXPECT_EQ(host.kicks, row.kicks);
    if (row.shutup >= 0) {
      EXPECT_EQ(ChatroomInfo::sharedInstance()->isShutup, bool(row.shutup));
    }
    // Lotteries and horn banners should be empty unless the row names one.
    EXPECT_EQ(host.lotteries, row.lottery.isEmpty() ? QStringList() : QStringList{row.lottery});
    EXPECT_EQ(host.horns, row.hornBanner.isEmpty() ? QStringList() : QStringList{row.hornBanner});
    allPub += row.pub;
    allPri += row.pri;
    allHorn += row.horn;
  }
  // The site horn row leaves its link id and sender prefix on the dispatcher.
  EXPECT_EQ(dispatcher.mLinkId, "2002");
  EXPECT_EQ(dispatcher.sendHornUserName, U("大大:"));
  // Seals are cleared per row and compared only for the last one.
  EXPECT_EQ(host.seals.size(), 0);  // cleared per row; the last rows had none
  // The pages show exactly those lines, after the public pane's two welcome lines.
  auto texts = [](const QStringList& html) {
    QStringList out;
    for (const QString& h : html) out << textOf(h);
    return out;
  };
  const QStringList pub = paneTexts(panes.publicPane());
  // The public page starts with two welcome lines before any seed.
  ASSERT_EQ(pub.size(), allPub.size() + 2);
  EXPECT_TRUE(pub[0].startsWith(U("【系统消息】正在不要命地加载视频~点击充值")));
  // Page text must equal the expected markup with tags removed and entities decoded, in order.
  EXPECT_EQ(pub.mid(2), texts(allPub));
  EXPECT_EQ(paneTexts(panes.privatePane()), texts(allPri));
  EXPECT_EQ(paneTexts(panes.hornPane()), texts(allHorn));
  // Emotion pictures are in the page as pictures.
  EXPECT_GT(
      eval(panes.publicPane(), "document.querySelectorAll('#seeds img.emotion').length").toInt(),
      0);
}

TEST_F(ChatPage, HostileNamesAndTextsShowAsTextAndLoseNoLine) {
  // Texts that would break out of an attribute, a string or a script, or change lines, if not
  // escaped.
  const QStringList hostile = {"');alert(1);('",
                               "<img src=x onerror=\"window.hacked=1\">",
                               "\"",
                               "\\",
                               "back\\'slash",
                               "two\nlines",
                               QString("sep") + QChar(0x2028) + "arator",
                               "</script><script>window.hacked=2</script>",
                               "&amp;",
                               "`"};
  const int before = paneTexts(panes.publicPane()).size();
  // Each text is sent as both the name and the message.
  for (const QString& name : hostile)
    dispatcher.recvSeed(seed(
        {{"code", 0}, {"type", 2}, {"act", 0}, {"fi", 30001}, {"fn", name}, {"msg", enc(name)}}));
  const QStringList pub = paneTexts(panes.publicPane());
  // One line per seed: nothing lost, nothing split.
  ASSERT_EQ(pub.size(), before + hostile.size());
  for (int i = 0; i < hostile.size(); ++i) {
    // The name, "说：" and the text: shown as written (a lone backtick stays a backtick).
    EXPECT_EQ(pub[before + i], hostile[i] + U("说：") + hostile[i]) << i;
  }
  // Neither injected script set window.hacked.
  EXPECT_EQ(eval(panes.publicPane(), "String(window.hacked)").toString(), "undefined");
  EXPECT_EQ(eval(panes.publicPane(), "document.querySelectorAll('img[src=x]').length").toInt(), 0);
  // The page still has exactly one script element; no line added one.
  EXPECT_EQ(eval(panes.publicPane(), "document.querySelectorAll('script').length").toInt(), 1);
}

// The page lays the program's words after a name out left to right, whatever direction
// controls the name leaves open.
TEST_F(ChatPage, ANameWithAnOverrideLeftOpenTurnsNoneOfTheWordsAfterIt) {
  // U+202E starts a right-to-left override that the name never closes.
  const QString name = QString::fromUtf16(u"\u202eabc");
  // An enter seed with a short record, then a chat from the same name.
  dispatcher.recvSeed(seed({{"code", 0},
                            {"type", 1},
                            {"act", 1},
                            {"fi", 30001},
                            {"fn", name},
                            {"msg", "0|0|0|0|0|0|0"}}));
  dispatcher.recvSeed(seed({{"code", 0},
                            {"type", 2},
                            {"act", 0},
                            {"fi", 30001},
                            {"fn", name},
                            {"msg", enc(U("中了800金豆"))}}));
  const QStringList lines = paneTexts(panes.publicPane());
  ASSERT_GE(lines.size(), 2);
  // The dispatcher closes the name with U+2069 (pop directional isolate) before its own words.
  EXPECT_TRUE(lines[lines.size() - 2].contains(name + QChar(0x2069) + U("进入房间")));
  // The left edge of each character of the words, in their order, on the last lines.
  const QString lefts =
      "(function(words, back){var seeds=document.getElementById('seeds').childNodes;"
      "var line=seeds[seeds.length-back];var "
      "w=document.createTreeWalker(line,NodeFilter.SHOW_TEXT);"
      "var text='',nodes=[],n;while((n=w.nextNode())){nodes.push([n,text.length]);text+=n.data;}"
      "var at=text.indexOf(words);if(at<0)return null;var xs=[];"
      "for(var i=at;i<at+words.length;i++){for(var k=nodes.length-1;k>=0;k--){"
      "if(nodes[k][1]<=i){var r=document.createRange();r.setStart(nodes[k][0],i-nodes[k][1]);"
      "r.setEnd(nodes[k][0],i-nodes[k][1]+1);xs.push(r.getBoundingClientRect().left);break;}}}"
      "return xs;})('%1', %2)";
  // The enter line is second from last, the chat line last.
  for (const auto& [words, back] :
       {std::pair{U("进入房间"), 2}, std::pair{U("说：中了800金豆"), 1}}) {
    SCOPED_TRACE(words.toStdString());
    const QVariantList xs = eval(panes.publicPane(), lefts.arg(words).arg(back)).toList();
    ASSERT_EQ(xs.size(), words.size());
    // Left edges that rise strictly mean the words run left to right.
    for (int i = 1; i < xs.size(); ++i) EXPECT_GT(xs[i].toDouble(), xs[i - 1].toDouble()) << i;
  }
}

TEST_F(ChatPage, AMountPictureThatFailsLeavesNoBrokenPictureMark) {
  // A picture known to exist, to set against a path that does not.
  const QString present = platform::imagePathNamed("kav_gift_cell_select");
  ASSERT_FALSE(present.isEmpty());
  // The first mount picture points at a file that does not exist.
  panes.publicPane()->appendSeed(
      (U("甲乘着") + NewSeedUtil::carImage("/nonexistent/car/77.png") + U("进来了")).markup());
  panes.publicPane()->appendSeed(
      (U("乙乘着") + NewSeedUtil::carImage(present) + U("进来了")).markup());
  // For each mount picture: whether it has finished loading, and its computed display.
  const QString shown =
      "Array.from(document.querySelectorAll('#seeds img.carIcon'))"
      ".map(function (i) { return (i.complete ? 'done ' : 'loading ') +"
      " getComputedStyle(i).display; }).join('|')";
  // Both pictures on the page and settled (an evaluation before the lines are in reads empty).
  ASSERT_TRUE(testsupport::runUntil([&] {
    const QString states = eval(panes.publicPane(), shown).toString();
    // Two entries joined by one '|', neither still loading.
    return states.count('|') == 1 && !states.contains("loading");
  }));
  // The failed picture is hidden and the present one shown inline.
  EXPECT_EQ(eval(panes.publicPane(), shown).toString(), "done none|done inline");
  // Pictures add no text; both lines read the same either way.
  EXPECT_EQ(paneTexts(panes.publicPane()).mid(2), (QStringList{U("甲乘着进来了"), U("乙乘着进来了")}));
}

// Link words: acted on, then refused, so the page stays.
class Links : public ChatPaneDelegate {
 public:
  QStringList calls;
  void showPopView(const QString& name, qint64 uid) override {
    calls << QString("card ") + name + " " + QString::number(uid);
  }
  void onClickCharge() override { calls << "charge"; }
  void toLogin() override { calls << "login"; }
  void openStoreHourse() override { calls << "house"; }
  void doFirstCharge() override { calls << "firstcharge"; }
};

TEST_F(ChatPage, LinksAreActedOnAndTheEnginePageStays) {
  Links links;
  panes.publicPane()->setPaneDelegate(&links);
  panes.privatePane()->setPaneDelegate(&links);
  // Any character of a name, separators and escapes included, opens the card.
  const QString names[] = {U("张三"), "a:b", "a|b", "x/y ?%", "#1 & 2%41|:%7C", U("小鱼儿")};
  qint64 uids[] = {30001, 30002, 30003, 30004, 30005, kViewer};
  for (int i = 0; i < 6; ++i)
    dispatcher.recvSeed(seed(
        {{"code", 0}, {"type", 2}, {"act", 0}, {"fi", uids[i]}, {"fn", names[i]}, {"msg", "hi"}}));
  // The result is not used.
  paneTexts(panes.publicPane());
  // Taps through the page's own handler.
  const QString tap =
      "(function(){var l=document.querySelectorAll('#seeds a.person');"
      "l[%1].click(); return l.length;})()";
  for (int i = 0; i < 5; ++i) eval(panes.publicPane(), tap.arg(i));
  // The first charge link is clicked twice; each click must reach the delegate.
  eval(panes.publicPane(), "document.querySelector('#seeds a.charge').click()");
  eval(panes.publicPane(), "document.querySelector('#seeds a.charge').click()");
  // Waits up to 10 s for five cards and two charges.
  testsupport::runUntil([&] { return links.calls.size() >= 7; }, 10000);
  testsupport::processEvents(200);
  EXPECT_EQ(links.calls,
            QStringList({U("card 张三 30001"), "card a:b 30002", "card a|b 30003",
                         "card x/y ?% 30004", "card #1 & 2%41|:%7C 30005", "charge", "charge"}));
  // The viewer's own name opens no card; the page is still ours with its lines.
  eval(panes.publicPane(), tap.arg(5));
  testsupport::processEvents(200);
  EXPECT_EQ(links.calls.size(), 7);
  // 8 lines: the two welcome lines and the six chats.
  EXPECT_EQ(eval(panes.publicPane(), "seedCount()").toInt(), 8);

  links.calls.clear();
  // onEnterHouse is sent once to each pane and gives one "house" call; onEnterRecharge gives
  // "firstcharge"; the login link while logged in and the seed and malformed links give none.
  panes.publicPane()->handleLink(QUrl::fromLocalFile("/r/onEnterHouse:1"));
  panes.privatePane()->handleLink(QUrl::fromLocalFile("/r/onEnterHouse:1"));
  panes.privatePane()->handleLink(QUrl::fromLocalFile("/r/onEnterRecharge:1"));
  panes.privatePane()->handleLink(QUrl::fromLocalFile("/r/kavuno_login:1"));  // logged in
  panes.privatePane()->handleLink(QUrl::fromLocalFile("/r/kavuno_seed:x|0"));
  panes.privatePane()->handleLink(QUrl::fromLocalFile("/r/kavuno_seed:x|-4"));
  panes.privatePane()->handleLink(QUrl::fromLocalFile("/r/a:b:c"));
  EXPECT_EQ(links.calls, QStringList({"house", "firstcharge"}));
  // Logs the viewer out so the login link is acted on.
  GlobalData::sharedInstance()->clearUserInfo();
  panes.publicPane()->handleLink(QUrl::fromLocalFile("/r/kavuno_login:1"));
  EXPECT_EQ(links.calls.last(), "login");
}

TEST(ChatPageLoading, LinesBeforeTheLoadComeAfterTheWelcomeInOrderAndBeforeTheGiftContent) {
  coretest::ScreenState state;
  widgettest::useBuildResources();
  ServerConfig::setServiceBase("http://127.0.0.1:9");
  enterRoomState();  // nobody logged in
  RoomChatPanes panes;
  // Before the pages load every line waits, held lines and plain ones alike, in order; a clear
  // before the load changes nothing.
  panes.publicPane()->appendSelfEnterSeed("own enter");
  panes.publicPane()->appendSeed("first");
  panes.publicPane()->appendSelfEnterSeed("second enter");
  panes.publicPane()->appendSeed("second");
  panes.privatePane()->appendRoomPriNoticeSeed("notice");
  panes.privatePane()->appendSeed("private line");
  panes.publicPane()->clearSeed();
  // More lines than the page keeps: the oldest go, the newest wait in order.
  const int extra = 20;
  QStringList horn;
  for (int i = 0; i < KAVChatPaneBase::kMaxLines + extra; ++i) {
    horn << QString("horn %1").arg(i);
    panes.hornPane()->appendSeed(horn.last());
  }
  loadPanes(panes);
  const QStringList pub = paneTexts(panes.publicPane());
  // The two welcome lines and the four waiting public lines.
  ASSERT_EQ(pub.size(), 6);
  // With nobody logged in the welcome line asks the user to log in.
  EXPECT_EQ(pub[0], U("【系统消息】欢迎进入房间，请 登录 ,与主播进行交流！"));
  // The web address line shows the configured service base.
  EXPECT_EQ(pub[1], U("【系统消息】网页版地址：http://127.0.0.1:9"));
  EXPECT_EQ(pub.mid(2), QStringList({"own enter", "first", "second enter", "second"}));
  EXPECT_EQ(paneTexts(panes.privatePane()), QStringList({"notice", "private line"}));
  // The horn pane keeps the last kMaxLines lines, in order.
  EXPECT_EQ(paneTexts(panes.hornPane()), horn.mid(extra));
  EXPECT_EQ(panes.hornPane()->linesDropped(), extra);
  EXPECT_EQ(panes.publicPane()->linesDropped(), 0);
  // The private page's gift content is shown.
  EXPECT_EQ(eval(panes.privatePane(), "document.getElementById('giftInfo').hidden").toBool(),
            false);
  // toggleUserWelcome(1) shows the private page's welcome block.
  panes.privatePane()->toggleUserWelcome(1);
  EXPECT_EQ(eval(panes.privatePane(), "document.getElementById('welcome').hidden").toBool(), false);
  // A clear after the load empties the page, welcome lines included.
  panes.publicPane()->clearSeed();
  EXPECT_EQ(eval(panes.publicPane(), "seedCount()").toInt(), 0);
}

}  // namespace
