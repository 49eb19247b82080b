// The gift effect queue on the manual clock with the room's 0.1 s tick: GIF copies in the real
// gift page, SWF and formation effects through recording players, files fetched from the
// stand-in. Whatever an effect does, the queue moves on, and queued effects never overlap.
#include <gtest/gtest.h>

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLinearGradient>
#include <QWebEngineView>
#include <QPainter>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QWebEnginePage>

#include <signal.h>

#include "GiftPanelFixture.h"
#include "gifts/GiftEffectPlayers.h"
#include "gifts/effects/FrameSequenceFormation.h"
#include "gifts/GiftEffectQueue.h"
#include "platform/DeviceProfile.h"
#include "room/RoomLayout.h"
#include "support/ManualClock.h"
#include "support/TestSupport.h"

namespace {

using giftstest::U;

QString standinGift(const QString& rel) {
  return QStringLiteral(KAVUNO_SOURCE_DIR) + "/tools/standin/static/hix/images/gift_show_mobile/" +
         rel;
}

// Players that record what the queue asks of them; the test decides when an SWF ends.
class RecordingPlayers : public GiftEffectPlayers {
 public:
  void playSwf(const QString& path, const QRect& frame, QWidget* parent) override {
    swfPaths.append(path);
    swfFrame = frame;
    swfParent = parent;
    status = nextStatus;
  }
  int swfStatus() const override { return status; }
  void stopSwf() override {
    ++stops;
    status = 0;
  }
  void playFormation(qint64 giftId, qint64 count, QWidget*,
                     std::function<void()> finished) override {
    formations.append({giftId, count});
    formationEnds.append(std::move(finished));
  }
  void followEffectArea(QWidget* view, const QRect& area) override {
    followedView = view;
    followedArea = area;
  }

  QStringList swfPaths;
  QRect swfFrame;
  QWidget* swfParent = nullptr;
  int status = 0;
  int nextStatus = 1;  // the status a new animation starts with
  int stops = 0;
  QList<QPair<qint64, qint64>> formations;
  QList<std::function<void()>> formationEnds;
  QWidget* followedView = nullptr;
  QRect followedArea;
};

class GiftEffectQueueTest : public giftstest::PanelSuite {
 protected:
  void SetUp() override {
    PanelSuite::SetUp();
    coretest::signInViewer(10001, {{"richLevel", 5}});
    fetchCatalogue();
    placeFile("gif/1110.gif", "gif", "1110.gif");
    placeFile("gif/1008.gif", "gif", "1008.gif");
    placeFile("swf/android/1500.swf", "swf", "1500.swf");
    GiftEffectPlayers::install(&players);
    GiftEffectQueue::resetSharedInstance();
    queue = GiftEffectQueue::sharedInstance();
    QObject::connect(queue, &GiftEffectQueue::effectEnded, [this](quint64 token, bool queued) {
      ends.append({token, queued});
    });
    video = new QWidget();
    video->resize(375, 300);
    video->show();
    // The page loads on the real event loop before the clock starts.
    queue->giftWebView();
    ASSERT_TRUE(testsupport::runUntil([&] { return queue->giftPageLoaded(); }, 15000));
    clock = std::make_unique<testsupport::ManualClock>(1000000);
  }
  void TearDown() override {
    clock.reset();
    GiftEffectQueue::resetSharedInstance();
    GiftEffectPlayers::install(nullptr);
    delete video;
    PanelSuite::TearDown();
  }

  static void placeFile(const QString& from, const QString& kind, const QString& name) {
    const QString to = GiftDownload::getGiftPngPathIsCreateDirectory(kind, true) + name;
    QFile::remove(to);
    ASSERT_TRUE(QFile::copy(standinGift(from), to)) << to.toStdString();
  }
  static QVariantMap entry(int giftId, const QString& num, const QString& fi = "20001") {
    return {
        {"giftName", U("礼物")}, {"giftNum", num}, {"fi", fi}, {"giftId", QString::number(giftId)}};
  }
  // The room's tick, every 0.1 s for ms.
  void run(qint64 ms) {
    for (qint64 t = 0; t < ms; t += 100) {
      clock->advance(100);
      queue->handleGiftTimer(video);
    }
  }
  QVariant page(const QString& script) {
    QVariant out;
    bool done = false;
    queue->giftWebView()->evaluateScript(script, [&](const QVariant& v) {
      out = v;
      done = true;
    });
    EXPECT_TRUE(testsupport::runUntil([&] { return done; }, 10000));
    return out;
  }
  int copies(const QString& tag = {}) {
    return page(tag.isEmpty() ? "document.getElementsByTagName('img').length"
                              : "document.getElementsByClassName('" + tag + "').length")
        .toInt();
  }
  // The GIF layer once its pictures have decoded, over a stand-in video picture.
  QImage lookAt(const QString& name) {
    const QString broken =
        "Array.from(document.images).filter(i=>!i.complete||!i.naturalWidth).length";
    EXPECT_TRUE(testsupport::runUntil([&] { return page(broken).toInt() == 0; }, 10000));
    testsupport::processEvents(500);
    const QImage layer = queue->giftWebView()->engineView()->grab().toImage();
    QImage shot(video->size(), QImage::Format_ARGB32);
    QPainter p(&shot);
    QLinearGradient g(0, 0, 0, shot.height());
    g.setColorAt(0, QColor(40, 60, 90));
    g.setColorAt(1, QColor(120, 80, 60));
    p.fillRect(shot.rect(), g);
    p.drawImage(queue->giftWebView()->geometry().topLeft(), layer);
    p.end();
    shot.save(testsupport::outputPath(name));
    return layer;
  }
  int queuedEnds() const {
    int n = 0;
    for (const auto& e : ends) n += e.second ? 1 : 0;
    return n;
  }

  RecordingPlayers players;
  GiftEffectQueue* queue = nullptr;
  QWidget* video = nullptr;
  std::unique_ptr<testsupport::ManualClock> clock;
  QList<QPair<quint64, bool>> ends;
};

TEST_F(GiftEffectQueueTest, GifCopiesShowForTwoSecondsAndTheNextEntryFollows) {
  queue->pushToGiftPlayList(entry(1110, "5", "10001"));  // the viewer's own: five copies
  queue->pushToGiftPlayList(entry(1008, "5"));           // someone else's: one copy
  run(100);
  EXPECT_FALSE(queue->giftPlayFinish());
  const QString first = queue->lastGifTag();
  EXPECT_EQ(copies(first), 5);
  EXPECT_EQ(queue->giftWebView()->parentWidget(), video);
  EXPECT_EQ(queue->getGiftPlayList().size(), 1);
  EXPECT_FALSE(lookAt("gifts/effect_gif_copies.png").isNull());
  run(1800);  // 1.9 s: still the first
  EXPECT_EQ(queue->getGiftPlayList().size(), 1);
  run(200);  // 2.0 s: cleared, released; the next tick starts the second
  EXPECT_EQ(copies(first), 0);
  run(100);
  EXPECT_EQ(queue->getGiftPlayList().size(), 0);
  EXPECT_EQ(copies(queue->lastGifTag()), 1);
  EXPECT_NE(queue->lastGifTag(), first);
  run(2000);
  EXPECT_EQ(copies(), 0);
  EXPECT_TRUE(queue->giftPlayFinish());
  EXPECT_EQ(queuedEnds(), 2);
}

// Each surface of the engine in the layer: shown, size, background, drawn as it fits.
std::string surfaces(platform::WebView* layer) {
  std::string out;
  for (QQuickWidget* q : layer->engineView()->findChildren<QQuickWidget*>())
    out += " [" + std::to_string(q->isVisibleTo(layer->engineView())) + " " +
           std::to_string(q->width()) + "x" + std::to_string(q->height()) + " " +
           q->quickWindow()->color().name(QColor::HexArgb).toStdString() + " drawn " +
           std::to_string(q->property("kavunoSurfaceDrawn").toBool()) + "]";
  return out;
}

// The GIF layer is one for the run: it goes into each room's video at the room's first tick and
// shows over the video only with its page loaded in a live renderer (the engine draws it opaque
// before that): at its first page, in the next room after the last one went, and after its
// renderer was killed and its page loaded again. An effect that starts while the layer waits
// keeps its whole time on screen, counted from when the page shows drawn.
TEST_F(GiftEffectQueueTest, LayerLiesOverTheVideoOnlyWhileDrawnAndStaysFromRoomToRoom) {
  // A layer whose page has not loaded yet waits hidden in the room.
  GiftEffectQueue::resetSharedInstance();
  queue = GiftEffectQueue::sharedInstance();
  QObject::connect(queue, &GiftEffectQueue::effectEnded, [this](quint64 token, bool queued) {
    ends.append({token, queued});
  });
  queue->handleGiftTimer(video);
  platform::WebView* layer = queue->giftWebView();
  QPointer<platform::WebView> kept(layer);
  EXPECT_EQ(layer->parentWidget(), video);
  EXPECT_FALSE(queue->giftPageLoaded());
  EXPECT_FALSE(layer->isVisible()) << "shown before its page loaded";
  // Whenever the layer is over a video, its page has loaded in a live renderer.
  int over = 0;
  QStringList wrong;
  auto look = [&] {
    QWidget* room = layer->parentWidget();
    if (!room || !layer->isVisible() || !layer->geometry().intersects(room->rect())) return;
    ++over;
    if (!queue->giftPageLoaded()) wrong.append("over the video before its page loaded");
    if (layer->geometry() != GiftEffectQueue::effectAreaFrame()) wrong.append("over it, misplaced");
  };
  struct Watch : QObject {
    std::function<void()> look;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Move || e->type() == QEvent::Show || e->type() == QEvent::Resize)
        look();
      return false;
    }
  } watch;
  watch.look = look;
  layer->installEventFilter(&watch);
  QObject::connect(layer, &platform::WebView::surfaceReadyChanged, &watch, look);
  auto inPlace = [&] { return testsupport::runUntil([&] { return queue->giftLayerInPlace(); }, 20000); };

  queue->handleGiftTimer(video);
  EXPECT_EQ(layer->parentWidget(), video);
  ASSERT_TRUE(inPlace());
  EXPECT_EQ(layer->geometry(), GiftEffectQueue::effectAreaFrame());

  // The room goes: the layer stays, out of any window, for the next room.
  delete video;
  video = nullptr;
  ASSERT_TRUE(kept);
  EXPECT_EQ(layer->parentWidget(), nullptr);
  EXPECT_FALSE(layer->isVisible());
  video = new QWidget();
  video->resize(375, 300);
  video->show();
  queue->handleGiftTimer(video);
  EXPECT_EQ(queue->giftWebView(), layer);
  EXPECT_EQ(layer->parentWidget(), video);
  ASSERT_TRUE(inPlace());

  // Its renderer ends: the layer leaves the video at once, and comes back drawn once its page
  // has loaded again. An effect that starts meanwhile keeps its time for when it shows.
  const qint64 renderer = layer->engineView()->page()->renderProcessPid();
  ASSERT_GT(renderer, 0);
  ASSERT_EQ(::kill(pid_t(renderer), SIGKILL), 0);
  ASSERT_TRUE(testsupport::runUntil([&] { return !queue->giftLayerInPlace(); }, 20000));
  if (!queue->giftPageLoaded()) EXPECT_FALSE(layer->isVisible()) << "shown without its page";
  queue->playGift(U("礼物"), 1110, "1", "20001", video);
  const quint64 token = queue->lastToken();
  clock->advance(GiftEffectQueue::kGifLifeMs + 500);
  EXPECT_FALSE(ends.contains({token, false})) << "the effect ended while the layer was away";
  ASSERT_TRUE(inPlace()) << "the engine's surfaces:" << surfaces(layer);
  EXPECT_GT(layer->engineView()->page()->renderProcessPid(), 0);
  EXPECT_EQ(copies(queue->lastGifTag()), 1);
  clock->advance(GiftEffectQueue::kGifLifeMs - 100);
  EXPECT_FALSE(ends.contains({token, false}));
  clock->advance(200);
  EXPECT_TRUE(ends.contains({token, false}));

  EXPECT_GE(over, 3);
  EXPECT_TRUE(wrong.isEmpty()) << wrong.join("; ").toStdString();
}

TEST_F(GiftEffectQueueTest, CopiesLandInsideTheEffectArea) {
  // A 667-point phone: left edges 0..332, top edges 0..237.
  queue->playGift(U("玫瑰"), 1110, "49", "10001", video);
  const QVariantList boxes =
      page(
          "Array.from(document.getElementsByTagName('img')).map(function(e){"
          "return [parseInt(e.style.left), parseInt(e.style.top), e.width, e.height];})")
          .toList();
  ASSERT_EQ(boxes.size(), 49);
  for (const QVariant& b : boxes) {
    const QVariantList v = b.toList();
    EXPECT_GE(v[0].toInt(), 0);
    EXPECT_LE(v[0].toInt(), 332);
    EXPECT_GE(v[1].toInt(), 0);
    EXPECT_LE(v[1].toInt(), 237);
    EXPECT_EQ(v[2].toInt(), 42);
    EXPECT_EQ(v[3].toInt(), 42);
  }
  EXPECT_EQ(GiftEffectQueue::effectAreaFrame(), QRect(0, 20, 375, 280));
}

// The effect area lies on the room's picture at every window size, in the video area and in the
// player: across the picture's width from its top-left and inside it (at the phone's size where
// it always was). The GIF layer and the players follow the room's next size at once, with an
// effect playing and with the layer still waiting for its page.
TEST_F(GiftEffectQueueTest, EffectAreaLiesOnThePictureAndFollowsTheRoom) {
  QWidget room;
  auto* area = new QWidget(&room);
  auto* player = new QWidget(area);
  auto layOut = [&](const QSize& size) {
    room.resize(size);
    RoomLayout::placeVideoViews(area, player,
                                RoomLayout::videoPlacement(size.width(), size.height()));
  };
  auto inRoom = [&](const QWidget* view, const QRect& r) {
    return r.translated(view->mapTo(&room, QPoint(0, 0)));
  };
  const QSize phone(375, 667);
  const QSize sizes[] = {phone, {800, 1000}, {1920, 1080}, {1200, 667}};
  auto onPicture = [&](const QSize& size, const QWidget* view, const QRect& frame) {
    const QRect picture = RoomLayout::videoPlacement(size.width(), size.height()).picture;
    const QRect effect = inRoom(view, frame);
    EXPECT_TRUE(picture.contains(effect)) << size.width() << "x" << size.height();
    EXPECT_EQ(effect.topLeft(), picture.topLeft()) << size.width() << "x" << size.height();
    EXPECT_EQ(effect.width(), picture.width()) << size.width() << "x" << size.height();
    if (size == phone) EXPECT_EQ(effect, QRect(0, 20, 375, 280));
  };
  layOut(phone);
  room.show();
  for (const QWidget* view : {area, player})
    for (const QSize& size : sizes) {
      layOut(size);
      onPicture(size, view, GiftEffectQueue::effectAreaFrame(view));
    }

  // Waiting for its first page, then playing a GIF effect and an SWF.
  GiftEffectQueue::resetSharedInstance();
  queue = GiftEffectQueue::sharedInstance();
  layOut({1200, 667});
  queue->handleGiftTimer(player);
  platform::WebView* layer = queue->giftWebView();
  layOut({1920, 1080});
  EXPECT_EQ(layer->geometry(), GiftEffectQueue::effectAreaFrame(player));
  ASSERT_TRUE(testsupport::runUntil([&] { return queue->giftLayerInPlace(); }, 20000));
  onPicture({1920, 1080}, player, layer->geometry());
  queue->playGift(U("玫瑰"), 1110, "3", "10001", player);
  queue->pushToGiftPlayList(entry(1500, "1"));
  queue->handleGiftTimer(player);
  ASSERT_EQ(players.swfParent, player);
  onPicture({1920, 1080}, player, players.swfFrame);
  for (const QSize& size : sizes) {
    layOut(size);
    onPicture(size, player, layer->geometry());
    EXPECT_EQ(players.followedView, player);
    EXPECT_EQ(players.followedArea, GiftEffectQueue::effectAreaFrame(player));
  }
}

TEST_F(GiftEffectQueueTest, EffectAreaByDevice) {
  const struct {
    QSize screen;
    platform::DeviceIdiom idiom;
    QSize area;
  } cases[] = {{{414, 736}, platform::DeviceIdiom::Phone, {414, 310}},
               {{375, 667}, platform::DeviceIdiom::Phone, {375, 280}},
               {{320, 568}, platform::DeviceIdiom::Phone, {320, 240}},
               {{768, 1024}, platform::DeviceIdiom::Pad, {320, 240}},
               {{414, 736}, platform::DeviceIdiom::Pad, {320, 240}}};
  for (const auto& c : cases) {
    platform::DeviceProfile p;
    p.screenSize = c.screen;
    p.idiom = c.idiom;
    platform::DeviceProfile::setCurrent(p);
    EXPECT_EQ(GiftEffectQueue::effectAreaSize(), c.area) << c.screen.height();
  }
  platform::DeviceProfile::resetCurrent();
}

TEST_F(GiftEffectQueueTest, MissingFileEndsTheEffectAndTheQueueMovesOn) {
  // Gift 1999's files are missing on the service too: the fetch fails, the effect ends.
  queue->pushToGiftPlayList(entry(1999, "3"));
  queue->pushToGiftPlayList(entry(1110, "1"));
  run(100);
  ASSERT_TRUE(testsupport::runUntil([&] { return queue->giftPlayFinish(); }, 10000));
  EXPECT_EQ(queuedEnds(), 1);
  run(100);
  EXPECT_EQ(copies(queue->lastGifTag()), 1);
  // A gift the catalogue does not know, and one without a name, end at once too.
  run(2000);
  queue->pushToGiftPlayList(entry(4242, "1"));
  queue->pushToGiftPlayList({{"giftNum", "1"}, {"fi", "1"}, {"giftId", "1110"}});
  run(200);
  EXPECT_TRUE(queue->giftPlayFinish());
  EXPECT_TRUE(queue->getGiftPlayList().isEmpty());
  EXPECT_EQ(queuedEnds(), 4);
}

TEST_F(GiftEffectQueueTest, SwfEndsAtTheFirstCheckAfterItsAnimation) {
  // Failed at once (status 0), 5.5 s, endless: each ends, the endless one by the watchdog.
  const struct {
    const char* what;
    qint64 runsMs;  // -1: never ends by itself
    qint64 endsAtMs;
    int stops;
  } cases[] = {{"failed", 0, 2000, 1}, {"5.5 s", 5500, 6000, 1}, {"endless", -1, 30000, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    players.stops = 0;
    players.nextStatus = c.runsMs == 0 ? 0 : 1;
    queue->pushToGiftPlayList(entry(1500, "1"));
    run(100);
    ASSERT_EQ(players.swfPaths.last(),
              GiftDownload::getGiftPngPathIsCreateDirectory("swf", false) + "1500.swf");
    EXPECT_EQ(players.swfParent, video);
    EXPECT_EQ(players.swfFrame, QRect(0, 20, 375, 280));
    qint64 t = 0;
    while (!queue->giftPlayFinish() && t < 60000) {
      run(100);
      t += 100;
      if (c.runsMs > 0 && t >= c.runsMs) players.status = 0;
    }
    EXPECT_EQ(t, c.endsAtMs);
    EXPECT_EQ(players.stops, c.stops);
  }
  EXPECT_EQ(queuedEnds(), 3);
}

TEST_F(GiftEffectQueueTest, DirectGiftDuringAQueuedEffectNeverReleasesIt) {
  players.nextStatus = 1;
  queue->pushToGiftPlayList(entry(1500, "1"));
  queue->pushToGiftPlayList(entry(1500, "1"));
  run(100);
  ASSERT_EQ(players.swfPaths.size(), 1);
  // A small gift plays beside it and ends after 2 s; the queued SWF still plays.
  queue->playGift(U("玫瑰"), 1110, "3", "10001", video);
  EXPECT_EQ(copies(queue->lastGifTag()), 3);
  run(2500);
  EXPECT_EQ(ends.size(), 1);
  EXPECT_FALSE(ends.first().second);
  EXPECT_FALSE(queue->giftPlayFinish());
  EXPECT_EQ(players.swfPaths.size(), 1);
  // The SWF ends at 8 s; only then does the second start.
  run(5400);
  players.status = 0;
  run(1000);
  EXPECT_EQ(players.swfPaths.size(), 2);
  EXPECT_EQ(queuedEnds(), 1);
}

TEST_F(GiftEffectQueueTest, FormationsEndTheirOwnEffectOnly) {
  queue->pushToGiftPlayList(entry(1110, "520"));
  queue->pushToGiftPlayList(entry(1008, "50"));
  run(100);
  ASSERT_EQ(players.formations.size(), 1);
  EXPECT_EQ(players.formations[0], qMakePair(qint64(1110), qint64(520)));
  // Cleared away while it plays: the queue is idle again and the next gift may start; the old
  // formation's late end does not release the new one.
  queue->clearAll();
  queue->pushToGiftPlayList(entry(1008, "99"));
  run(100);
  ASSERT_EQ(players.formations.size(), 2);
  players.formationEnds[0]();
  EXPECT_FALSE(queue->giftPlayFinish());
  players.formationEnds[1]();
  players.formationEnds[1]();  // a second report changes nothing
  EXPECT_TRUE(queue->giftPlayFinish());
  EXPECT_EQ(queuedEnds(), 1);
  // Zero and negative counts go the formation way too, and a formation that never reports is
  // given up after the queue's limit.
  queue->pushToGiftPlayList(entry(1110, "0"));
  run(100);
  EXPECT_EQ(players.formations.last(), qMakePair(qint64(1110), qint64(0)));
  run(GiftEffectQueue::kQueuedEffectLimitMs - 200);
  EXPECT_FALSE(queue->giftPlayFinish());
  run(200);
  EXPECT_TRUE(queue->giftPlayFinish());
}

TEST_F(GiftEffectQueueTest, HeldQueueWaitsAndClearAllEmptiesIt) {
  queue->setGiftCanPlay(false);  // the room's lottery animation
  queue->pushToGiftPlayList(entry(1110, "1"));
  run(1000);
  EXPECT_EQ(queue->getGiftPlayList().size(), 1);
  queue->setGiftCanPlay(true);
  run(100);
  EXPECT_TRUE(queue->getGiftPlayList().isEmpty());
  // clearAll while the copies show: the queue is idle at once, the copies go after 2 s.
  const QString tag = queue->lastGifTag();
  queue->pushToGiftPlayList(entry(1110, "1"));
  queue->clearAll();
  EXPECT_TRUE(queue->getGiftPlayList().isEmpty());
  EXPECT_TRUE(queue->giftPlayFinish());
  EXPECT_EQ(copies(tag), 1);
  clock->advance(2000);
  EXPECT_EQ(copies(tag), 0);
}

TEST_F(GiftEffectQueueTest, ManyPiecesQueueABoundedNumberOfEffects) {
  // A luxury gift of 3344 pieces.
  EXPECT_EQ(queue->pushGiftPieces(entry(1500, "3344"), 3344), GiftEffectQueue::kMaxPiecesPerGift);
  const QList<QVariantMap> list = queue->getGiftPlayList();
  ASSERT_EQ(list.size(), GiftEffectQueue::kMaxPiecesPerGift);
  for (const QVariantMap& e : list) EXPECT_EQ(e.value("giftNum").toString(), "1");
  EXPECT_EQ(queue->pushGiftPieces(entry(1500, "0"), 0), 0);
  EXPECT_EQ(queue->pushGiftPieces(entry(1500, "-3"), -3), 0);
  // The queue itself is bounded; entries keep their arrival order.
  for (int i = 0; i < GiftEffectQueue::kMaxPlayList + 10; ++i)
    queue->pushToGiftPlayList(entry(1110, QString::number(100 + i)));
  const QList<QVariantMap> full = queue->getGiftPlayList();
  ASSERT_EQ(full.size(), GiftEffectQueue::kMaxPlayList);
  EXPECT_EQ(full[GiftEffectQueue::kMaxPiecesPerGift].value("giftNum").toString(), "100");
  EXPECT_EQ(full.last().value("giftNum").toString(),
            QString::number(100 + GiftEffectQueue::kMaxPlayList -
                            GiftEffectQueue::kMaxPiecesPerGift - 1));
}

TEST_F(GiftEffectQueueTest, FetchedStartsUseTheirOwnCounts) {
  // Neither file is on the device: both starts wait for their fetch and each shows its own
  // count of copies.
  QFile::remove(GiftDownload::getGiftPngPathIsCreateDirectory("gif", false) + "1110.gif");
  QFile::remove(GiftDownload::getGiftPngPathIsCreateDirectory("gif", false) + "1008.gif");
  EXPECT_FALSE(queue->giftHaveDownload(1110));
  queue->playGift(U("玫瑰"), 1110, "4", "10001", video);
  queue->playGift(U("棒棒糖"), 1008, "7", "10001", video);
  ASSERT_TRUE(testsupport::runUntil([&] { return copies() == 11; }, 10000));
  EXPECT_TRUE(queue->giftHaveDownload(1110));
  EXPECT_TRUE(queue->giftHaveDownload(1008));
  EXPECT_EQ(page("document.querySelectorAll('img[src*=\"1110.gif\"]').length").toInt(), 4);
  EXPECT_EQ(page("document.querySelectorAll('img[src*=\"1008.gif\"]').length").toInt(), 7);
}

TEST_F(GiftEffectQueueTest, ShowNumberComparesSenderIdsExactly) {
  EXPECT_EQ(GiftEffectQueue::getGiftShowNumber(5, "10001", 10001), 5);
  EXPECT_EQ(GiftEffectQueue::getGiftShowNumber(5, "20001", 10001), 1);
  EXPECT_EQ(GiftEffectQueue::getGiftShowNumber(5, "4294977297", 10001), 1);  // 2^32 + 10001
  EXPECT_EQ(GiftEffectQueue::getGiftShowNumber(5, "4294977297", qint64(4294977297)), 5);
}

}  // namespace

namespace {

// The program's own players: a file that is no SWF movie ends at the first check, a formation
// ends after its frames, one without its icon at once; the queue moves on after each.
class GiftEffectQueueRealPlayers : public GiftEffectQueueTest {
 protected:
  void SetUp() override {
    GiftEffectQueueTest::SetUp();
    GiftEffectPlayers::install(nullptr);
  }
};

TEST_F(GiftEffectQueueRealPlayers, EveryEffectEnds) {
  // Not an SWF movie under the luxury gift's name.
  QFile::remove(GiftDownload::getGiftPngPathIsCreateDirectory("swf", false) + "1500.swf");
  placeFile("gif/1110.gif", "swf", "1500.swf");
  placeFile("png/32x32/1110.png", "png32", "1110.png");
  QFile::remove(GiftDownload::getGiftPngPathIsCreateDirectory("png32", false) + "1008.png");
  const struct {
    const char* what;
    QVariantMap entry;
    qint64 endsByMs;
  } cases[] = {{"not an SWF", entry(1500, "1"), 2000},
               {"formation", entry(1110, "520"), 2500},
               {"formation without icon", entry(1008, "520"), 100},
               {"count 0: the frame sequence", entry(1110, "0"), 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    queue->pushToGiftPlayList(c.entry);
    run(100);
    qint64 t = 0;
    bool looked = false;
    while (!queue->giftPlayFinish() && t < 60000) {
      run(100);
      t += 100;
      if (!looked && t == 1000 && QString(c.what) == "formation") {
        looked = true;
        QImage shot(video->size(), QImage::Format_ARGB32);
        shot.fill(QColor(40, 60, 90));
        QPainter p(&shot);
        video->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
        p.end();
        shot.save(testsupport::outputPath("gifts/effect_formation_520.png"));
      }
    }
    EXPECT_LE(t, c.endsByMs);
    EXPECT_TRUE(queue->giftPlayFinish());
    if (QString(c.what).startsWith("count 0"))
      EXPECT_EQ(video->findChildren<gifts::FrameSequenceView*>().size(), 1);
  }
  EXPECT_EQ(queuedEnds(), 4);
}

}  // namespace

namespace {

TEST_F(GiftEffectQueueRealPlayers, LuxuryGiftPlaysItsSwfOverTheVideoAndEnds) {
  queue->pushToGiftPlayList(entry(1500, "1"));
  queue->pushToGiftPlayList(entry(1110, "1"));
  run(100);
  auto* layer = video->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_NE(layer, nullptr);
  run(1000);
  EXPECT_FALSE(queue->giftPlayFinish());
  QImage shot(video->size(), QImage::Format_ARGB32);
  shot.fill(QColor(40, 60, 90));
  QPainter p(&shot);
  video->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
  p.end();
  shot.save(testsupport::outputPath("gifts/effect_swf_1500.png"));
  // However long the movie runs, the effect ends and the rose follows.
  qint64 t = 0;
  while (queuedEnds() == 0 && t < GiftEffectQueue::kSwfLimitMs + 2000) {
    run(100);
    t += 100;
  }
  EXPECT_EQ(queuedEnds(), 1);
  EXPECT_TRUE(queue->getGiftPlayList().isEmpty());  // the rose started at the same tick
}

}  // namespace
