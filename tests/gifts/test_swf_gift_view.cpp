// The SWF gift view: an authored movie played under the manual clock at its own frame rate
// (status 0, then 1 while it plays, then 0), its frame shown over the video and matched with
// a golden picture, and every way an animation must still end: a missing, unreadable or
// non-FWS file at once, an endless movie by the watchdog, a stop or the view going away.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QPainter>
#include <QPointer>

#include "GiftEffectsGolden.h"
#include "gifts/effects/GiftUIImageView.h"
#include "support/ManualClock.h"
#include "support/TestSupport.h"
#include "support/swf/SwfBuilder.h"

using gifts::GiftUIImageView;

namespace {

constexpr int kTick = GiftUIImageView::kTickMs;

QString writeMovie(const QString& name, const swfb::Bytes& bytes) {
  const QString path = testsupport::tempDir() + "/" + name;
  EXPECT_TRUE(swfb::writeFile(path.toStdString(), bytes));
  return path;
}

QString writeText(const QString& name, const QByteArray& text) {
  const QString path = testsupport::tempDir() + "/" + name;
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
  return path;
}

swfb::Shape& disc(swfb::Shape& s, int cx, int cy, int r) {
  // Eight quadratic pieces; control points precomputed so that no libm call shapes the frame.
  static const int kCtl[8][4] = {{1000, 414, 707, 707},     {414, 1000, 0, 1000},
                                 {-414, 1000, -707, 707},   {-1000, 414, -1000, 0},
                                 {-1000, -414, -707, -707}, {-414, -1000, 0, -1000},
                                 {414, -1000, 707, -707},   {1000, -414, 1000, 0}};
  s.moveTo(cx + r, cy);
  for (const auto& c : kCtl)
    s.curveTo(cx + c[0] * r / 1000, cy + c[1] * r / 1000, cx + c[2] * r / 1000,
              cy + c[3] * r / 1000);
  return s;
}

// A luxury gift as we author them: no background (the video shows around it), a glowing disc
// and a translucent ribbon that moves across, `frames` frames at `rate` frames a second.
swfb::Movie giftMovie(int frames, int rate = 12) {
  swfb::Movie m({0, 6400, 0, 4800}, rate);
  swfb::Shape glow;
  glow.fill1(glow.radialGradient(
      swfb::Matrix::scale(0x1900, 0x1900, 0, 0),
      {{0, {255, 240, 160, 255}}, {160, {255, 170, 0, 220}}, {255, {255, 80, 0, 0}}}));
  disc(glow, 0, 0, 1600);
  uint16_t glowId = m.defineShape(glow, 3);
  swfb::Shape ribbon;
  ribbon.fill1(ribbon.solidFill({220, 20, 60, 180}))
      .line(ribbon.lineStyle(60, {255, 255, 255, 255}))
      .rect(-2400, -300, 2400, 300);
  uint16_t ribbonId = m.defineShape(ribbon, 3);
  m.place(glowId, 1, swfb::Matrix::translate(3200, 2400));
  m.place(ribbonId, 2, swfb::Matrix::translate(3200, 600));
  m.showFrame();
  for (int f = 1; f < frames; ++f) {
    m.move(2, swfb::Matrix::translate(3200, 600 + f * 700));
    m.showFrame();
  }
  return m;
}

QByteArray hashOf(const QImage& image) {
  if (image.isNull()) return {};
  return QCryptographicHash::hash(
      QByteArrayView(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()),
      QCryptographicHash::Md5);
}

}  // namespace

TEST(SwfGiftView, PlaysAtTheMovieRateThenEnds) {
  testsupport::ManualClock clock(1000);
  GiftUIImageView view(QRect(0, 20, 414, 310));
  EXPECT_EQ(view.w, 320);
  EXPECT_EQ(view.h, 240);
  view.playGiftWithUrl(writeMovie("gift.swf", giftMovie(6).bytes()));
  EXPECT_EQ(view.getStatus(), 0);  // until the first tick
  EXPECT_TRUE(view.image().isNull());

  std::vector<int> status;
  std::vector<QByteArray> shown;
  while (clock.pendingCount() > 0 && status.size() < 100) {
    clock.advance(kTick);
    status.push_back(view.getStatus());
    if (!view.image().isNull()) {
      EXPECT_EQ(view.image().size(), QSize(320, 240));
    }
    const QByteArray h = hashOf(view.image());
    if (!h.isEmpty() && (shown.empty() || shown.back() != h)) shown.push_back(h);
  }
  // 12 frames a second against a 70 ms tick: a new frame every second tick, five moves after
  // the first frame, a tick that finds no frame after the last (stopping the timeline), and
  // the tick that ends the view.
  std::vector<int> expected(11, 1);
  expected.push_back(0);
  EXPECT_EQ(status, expected);
  // The first tick already moves on to the second frame; every later frame is shown.
  EXPECT_EQ(shown.size(), 5u);
  EXPECT_TRUE(view.image().isNull());
  EXPECT_EQ(clock.pendingCount(), 0);
}

TEST(SwfGiftView, FrameMatchesItsGoldenAndShowsOverTheVideo) {
  testsupport::ManualClock clock;
  platform::ImageView room;
  room.resize(414, 330);
  room.setImage(giftstest::videoPicture());
  auto* view = new GiftUIImageView(QRect(0, 20, 414, 310), &room);
  view->show();
  room.show();
  view->playGiftWithUrl(writeMovie("gift.swf", giftMovie(6).bytes()));
  clock.advance(5 * kTick);  // the movie's third frame
  ASSERT_EQ(view->getStatus(), 1);
  ASSERT_FALSE(view->image().isNull());
  giftstest::checkGolden("swf_gift_frame3", view->image());
  testsupport::renderToPng(&room, "gifts/swf_gift_over_video.png");
}

TEST(SwfGiftView, FilesThatCannotPlayEndAtOnce) {
  swfb::Bytes good = giftMovie(3).bytes();
  swfb::Bytes cws = good;
  cws[0] = 'C';
  struct Case {
    const char* what;
    QString path;
  };
  for (const Case& c : {Case{"missing", testsupport::tempDir() + "/none.swf"},
                        Case{"compressed", writeMovie("cws.swf", cws)},
                        Case{"not a movie", writeText("page.swf", "<html>gift</html>")},
                        Case{"empty", writeText("empty.swf", "")},
                        Case{"header cut short",
                             writeMovie("short.swf", swfb::Bytes(good.begin(), good.begin() + 9))},
                        Case{"a folder", testsupport::tempDir()}}) {
    testsupport::ManualClock clock;
    GiftUIImageView view(QRect(0, 20, 375, 280));
    view.playGiftWithUrl(c.path);
    EXPECT_EQ(view.getStatus(), 0) << c.what;
    EXPECT_EQ(clock.pendingCount(), 0) << c.what << ": nothing keeps ticking";
    clock.advance(3000);
    EXPECT_EQ(view.getStatus(), 0) << c.what;
    EXPECT_TRUE(view.image().isNull()) << c.what;
  }
}

TEST(SwfGiftView, EndlessMovieIsEndedByTheWatchdog) {
  testsupport::ManualClock clock;
  swfb::Movie m = giftMovie(2);
  m.doAction(swfb::Actions().gotoFrame(0).play());
  m.showFrame();
  GiftUIImageView view(QRect(0, 20, 375, 280));
  view.playGiftWithUrl(writeMovie("endless.swf", m.bytes()));
  clock.advance(GiftUIImageView::kWatchdogMs - kTick);
  EXPECT_EQ(view.getStatus(), 1);
  EXPECT_FALSE(view.image().isNull());
  clock.advance(kTick);
  EXPECT_EQ(view.getStatus(), 0);
  EXPECT_TRUE(view.image().isNull());
  EXPECT_EQ(clock.pendingCount(), 0);
}

TEST(SwfGiftView, OneFrameMovieEndsOnTheSecondTick) {
  testsupport::ManualClock clock;
  GiftUIImageView view(QRect(0, 20, 320, 240));
  view.playGiftWithUrl(writeMovie("one.swf", giftMovie(1).bytes()));
  clock.advance(kTick);
  EXPECT_EQ(view.getStatus(), 1);
  EXPECT_FALSE(view.image().isNull());  // the frame stays shown
  clock.advance(kTick);
  EXPECT_EQ(view.getStatus(), 0);
  EXPECT_TRUE(view.image().isNull());
}

TEST(SwfGiftView, StopReleasesAndThePendingTickEnds) {
  testsupport::ManualClock clock;
  GiftUIImageView view(QRect(0, 20, 375, 280));
  view.playGiftWithUrl(writeMovie("gift.swf", giftMovie(20).bytes()));
  clock.advance(3 * kTick);
  ASSERT_EQ(view.getStatus(), 1);
  view.stopGift();
  EXPECT_TRUE(view.image().isNull());  // cleared before the engine's pixels go
  view.stopGift();                     // a second stop does nothing
  EXPECT_EQ(view.getStatus(), 1);
  clock.advance(kTick);
  EXPECT_EQ(view.getStatus(), 0);
  EXPECT_EQ(clock.pendingCount(), 0);
}

TEST(SwfGiftView, ANewMovieReplacesTheOneStillPlaying) {
  testsupport::ManualClock clock;
  GiftUIImageView view(QRect(0, 20, 375, 280));
  view.playGiftWithUrl(writeMovie("long.swf", giftMovie(40).bytes()));
  clock.advance(4 * kTick);
  view.playGiftWithUrl(writeMovie("short.swf", giftMovie(2).bytes()));
  EXPECT_EQ(clock.pendingCount(), 2);  // one tick chain (not two) and the watchdog
  int ticks = 0;
  while (view.getStatus() != 0 || ticks == 0) {
    clock.advance(kTick);
    if (++ticks > 50) break;
  }
  // The two-frame movie: first frame, the move to the second, the stop, the end.
  EXPECT_EQ(ticks, 4);
  EXPECT_EQ(clock.pendingCount(), 0);
}

TEST(SwfGiftView, ClosingTheViewMidAnimationStopsItsTicks) {
  testsupport::ManualClock clock;
  QPointer<GiftUIImageView> view = new GiftUIImageView(QRect(0, 20, 375, 280));
  view->playGiftWithUrl(writeMovie("gift.swf", giftMovie(20).bytes()));
  clock.advance(2 * kTick);
  delete view;
  EXPECT_EQ(clock.advance(5000), 0);
}
