// The public and private panes with a realistic mix of lines, rendered for a person to look at
// (build/test-output/room/). The checks only make sure the page painted what it was given.

#include <QHBoxLayout>
#include <QWebEngineView>

#include "RoomTestSupport.h"
#include "core/api/ServerConfig.h"
#include "core/model/HixHelper.h"
#include "platform/AppPaths.h"
#include "platform/ImageLoader.h"

namespace {

using namespace roomtest;

// URL-encodes a seed text; a failed encode leaves the field empty.
QString enc(const QString& s) { return HixHelper::urlEncode(s).value_or(QString()); }

// Builds one room screen with both panes side by side, feeds it a mix of seeds through the real
// dispatcher, and saves pictures of the result.
TEST(ChatLook, PanesWithARealisticMix) {
  coretest::ScreenState state;
  widgettest::useBuildResources();
  ServerConfig::setServiceBase("http://127.0.0.1:9");
  coretest::signInViewer(kViewer);
  enterRoomState();
  // Badges and a mount the device already holds (drawn by the image generator).
  const QString host = platform::resourceDir() + "/standin/hix/images/";
  QDir().mkpath(platform::documentsDir() + "/badge/png");
  QDir().mkpath(platform::documentsDir() + "/car/png");
  for (const char* id : {"121", "7", "12", "105"})
    QFile::copy(host + "badge_show_mobile/png/" + id + ".png",
                platform::documentsDir() + "/badge/png/" + id + ".png");
  QFile::copy(host + "car_show_mobile/png/6.png", platform::documentsDir() + "/car/png/6.png");

  QWidget room;
  room.setStyleSheet("background: #1f1b2e;");
  room.resize(720, 560);
  auto* layout = new QHBoxLayout(&room);
  layout->setContentsMargins(0, 0, 0, 0);
  RoomChatPanes panes;
  layout->addWidget(panes.publicPane());
  layout->addWidget(panes.privatePane());
  room.show();
  // The horn pane is sized here because it is not in the layout.
  panes.hornPane()->resize(360, 300);
  // The pages are loaded before any seed is sent.
  loadPanes(panes);

  // The recorder passes each line on to the real panes as well as recording it.
  RecordingHost recorder(&panes);
  SeedDispatcher dispatcher(&recorder);
  // Seeds without a code are sent with code 0, the chat and system kind.
  auto send = [&](QVariantMap s) {
    s.insert("code", s.value("code", 0));
    dispatcher.recvSeed(seed(s));
  };
  // Two enter records: rich level 3 with VIP 2, and rich level 25 with mount 6.
  QStringList enter(15, "0");
  enter[1] = "3";
  enter[6] = "2";
  QStringList rich = enter;
  rich[1] = "25";
  rich[6] = "0";
  rich[14] = "6";
  // A three-field record; the fields it lacks read as zero.
  send({{"type", 1}, {"act", 1}, {"fi", 30001}, {"fn", U("路人甲")}, {"msg", enc("0|2|0")}});
  send({{"type", 1},
        {"act", 1},
        {"fi", 30002},
        {"fn", U("小仙女")},
        {"msg", enc(enter.join('|'))},
        {"userBadgeIds", "7,12,11001"}});
  send({{"type", 1}, {"act", 1}, {"fi", 30003}, {"fn", U("土豪哥")}, {"msg", enc(rich.join('|'))}});
  send({{"type", 2},
        {"act", 0},
        {"fi", 30001},
        {"fn", U("路人甲")},
        {"msg", enc(U("主播好美`赞`赞"))}});
  // A name that is markup; it should show as text.
  send({{"type", 2},
        {"act", 0},
        {"fi", 30004},
        {"fn", "<img src=x onerror=alert(1)>"},
        {"msg", enc(U("我只是个名字很奇怪的观众`汗"))}});
  send({{"type", 2},
        {"act", 1},
        {"fi", 30002},
        {"fn", U("小仙女")},
        {"ti", kViewer},
        {"tn", U("小鱼儿")},
        {"msg", enc(U("你好呀`害羞，一起来守护主播吧！"))}});
  send({{"type", 0}, {"info", "0"}, {"msg", "17"}, {"ti", 30003}, {"tn", U("土豪哥")}});
  send({{"type", 0}, {"info", "1"}, {"msg", "12"}, {"ti", kHost}, {"tn", U("主播甜甜")}});
  send({{"type", 3},
        {"act", 0},
        {"fi", 30002},
        {"fn", U("小仙女")},
        {"ti", kViewer},
        {"msg", enc(U("悄悄告诉你，今晚有抽奖`眨眼"))}});
  // Code 26 is a seal from one user on another.
  send({{"code", 26},
        {"msg", "4"},
        {"fi", 30003},
        {"fn", U("土豪哥")},
        {"ti", 30001},
        {"tn", U("路人甲")}});
  send({{"code", 3},
        {"act", 0},
        {"ti", 30004},
        {"tn", "<img src=x onerror=alert(1)>"},
        {"fi", kHost},
        {"fn", U("主播甜甜")}});
  // A long line with an unbroken word, to show how the pane wraps.
  send({{"type", 2},
        {"act", 0},
        {"fi", 30005},
        {"fn", U("话痨")},
        {"msg",
         enc(U("这是一条很长很长的聊天消息，用来看看长句子在窄窄的聊天面板里怎样折行，"
               "English words mixed in too, and a verylongwordwithoutanyspacesatallthatmustbreak"
               " `大笑`肿么了"))}});
  // A type 8 room notice split into public and private parts by "|#|".
  send({{"type", 8},
        {"msg", enc(U("欢迎来到甜甜的直播间，关注不迷路|#||#|主播私信：谢谢你的支持|#|"))}});
  send({{"type", 2},
        {"act", 0},
        {"fi", kViewer},
        {"fn", U("小鱼儿")},
        {"msg", enc(U("晚上好`欢迎"))}});

  paneTexts(panes.publicPane());
  paneTexts(panes.privatePane());
  // Pictures loaded: every image of the page has decoded (none broken).
  const QString broken =
      "Array.from(document.images).filter(i=>!i.complete||!i.naturalWidth).length";
  // Waits up to 10 s for the public page's images to settle before checking both panes.
  testsupport::runUntil([&] { return eval(panes.publicPane(), broken).toInt() == 0; }, 10000);
  EXPECT_EQ(eval(panes.publicPane(), broken).toInt(), 0);
  EXPECT_EQ(eval(panes.privatePane(), broken).toInt(), 0);
  // Gives the page time to paint before the grab.
  testsupport::processEvents(500);
  const QImage shot = panes.publicPane()->webView()->engineView()->grab().toImage();
  shot.save(testsupport::outputPath("room/chat_public.png"));
  panes.privatePane()->webView()->engineView()->grab().toImage().save(
      testsupport::outputPath("room/chat_private.png"));
  testsupport::renderToPng(&room, "room/chat_panes.png");
  EXPECT_FALSE(shot.isNull());
}

}  // namespace
