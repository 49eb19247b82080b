// The player core through its platform class: files from disk, the frame loop on a manual clock,
// levels, and movies that are broken, missing or that load themselves.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <cstdio>

#include "SwfTestPlayer.h"
#include "support/TestSupport.h"
#include "swf/NativePlayerWnd.h"

using namespace swf;
using swftest::ManualClock;
using swftest::TestPlayer;

namespace {

// Returns the path even when writing fails. The failure is recorded as a test failure and the test
// goes on.
std::string WriteMovie(const std::string& dir, const std::string& name, const swfb::Bytes& bytes) {
  std::string path = dir + "/" + name;
  EXPECT_TRUE(swfb::writeFile(path, bytes));
  return path;
}

std::string TempDir() { return testsupport::tempDir().toStdString(); }

// Builds an n-frame movie at the given rate. It has a gradient ring at depth 2 and a square at
// depth 1, and the square moves 200 units right on each frame.
swfb::Bytes Frames(int n, int rate = 12) {
  swfb::Movie m({0, 6400, 0, 4800}, rate);
  uint16_t sq = swftest::Square(m);
  swfb::Shape ring;
  // The ring is four curves around (3200, 2400), the centre of the stage, and its radial gradient
  // is centred at the same point.
  ring.fill1(ring.radialGradient(swfb::Matrix::scale(0x10000, 0x10000, 3200, 2400),
                                 {{0, {255, 255, 255}}, {255, {0, 0, 255}}}))
      .line(ring.lineStyle(60, {0, 0, 0}))
      .moveTo(1600, 2400)
      .curveTo(1600, 800, 3200, 800)
      .curveTo(4800, 800, 4800, 2400)
      .curveTo(4800, 4000, 3200, 4000)
      .curveTo(1600, 4000, 1600, 2400);
  m.place(m.defineShape(ring, 2), 2);
  m.place(sq, 1);
  for (int i = 0; i < n; ++i) {
    // Frame i moves depth 1 to x = 200 * i, then ends the frame.
    m.move(1, swfb::Matrix::translate(200 * i, 0));
    m.showFrame();
  }
  return m.bytes();
}

}  // namespace

TEST(SwfPlayer, NativePlayerPlaysAFileIntoTheFrameBuffer) {
  ManualClock clock;
  std::string path = WriteMovie(TempDir(), "gift.swf", Frames(3));
  NativePlayerWnd p(100, 50);
  // Filled with arbitrary values so the checks below show that PlatformClientRect overwrote them.
  SRECT client{1, 2, 3, 4};
  p.PlatformClientRect(&client);
  EXPECT_EQ(client.xmax, 320);
  EXPECT_EQ(client.ymax, 240);
  p.OpenMovie(path.c_str());
  EXPECT_EQ(p.running, 1);
  EXPECT_EQ(p.timerOn, 1);
  EXPECT_EQ(p.player.curFrame, 0);
  EXPECT_STREQ(p.level0Url, path.c_str());
  // One timer tick renders into the frame buffer and moves from frame 0 to frame 1.
  p.OnFrameTimer();
  ASSERT_NE(p.bits.bitmap, nullptr);
  ASSERT_NE(p.bits.bitmap->bits, nullptr);
  EXPECT_EQ(p.bits.bitmap->width, 320);
  // 1280 is 320 * 4, so each pixel takes 32 bits.
  EXPECT_EQ(p.bits.bitmap->rowBytes, 1280);
  EXPECT_EQ(p.player.curFrame, 1);
  // The red square is painted somewhere: some pixel has red and full alpha.
  const uint32_t* px = reinterpret_cast<const uint32_t*>(p.bits.bitmap->bits);
  int red = 0;
  for (int i = 0; i < 320 * 240; ++i)
    if (px[i] == 0xFFFF0000u) ++red;
  EXPECT_GT(red, 100);
  // The QImage wraps the frame buffer without copying it, and the frame is saved as a PNG for
  // inspection.
  QImage frame(p.bits.bitmap->bits, 320, 240, p.bits.bitmap->rowBytes,
               QImage::Format_ARGB32_Premultiplied);
  frame.save(testsupport::outputPath("swf/player_frame.png"));
  // A second open replaces the movie and sets $version again.
  p.OpenMovie(path.c_str());
  EXPECT_EQ(p.player.curFrame, 0);
  // GetVariable returns an allocated string, which is released with SwfFree.
  char* v = p.GetVariable(&p.player, "$version");
  EXPECT_STREQ(v, "WIN 4.1001");
  SwfFree(v);
}

TEST(SwfPlayer, FrameLoopFollowsTheMovieRate) {
  struct Case {
    int rate;
    std::vector<int> framesAtTicks;  // frame after each 70 ms tick, from t = 0
  };
  // At rate 12 a frame lasts 83 ms, so ticks 70 ms apart advance on every second tick (0, 140,
  // 280, 420). Rate 15 (66 ms) and rate 0 advance on every tick.
  for (Case c : {Case{12, {0, 0, 1, 1, 2, 2, 3}}, Case{15, {0, 1, 2, 3, 4, 5, 6}},
                 Case{0, {0, 1, 2, 3, 4, 5, 6}}}) {
    ManualClock clock(5000);
    TestPlayer p;
    p.Open(Frames(20, c.rate));
    ASSERT_EQ(p.running, 1);
    std::vector<int> seen;
    for (size_t i = 0; i < c.framesAtTicks.size(); ++i) {
      p.AdvanceFrame(1);
      seen.push_back(p.player.curFrame);
      clock.now += 70;
    }
    // The first tick advances at once (frame 0 -> 1), then every delay.
    std::vector<int> expected;
    for (int f : c.framesAtTicks) expected.push_back(f + 1);
    EXPECT_EQ(seen, expected) << "rate " << c.rate;
  }
}

TEST(SwfPlayer, ClockWrapDoesNotStallTheMovie) {
  // Starts 100 ms below 0x7FFFFFFF, so the ten 70 ms ticks cross the wrap.
  ManualClock clock(0x7FFFFFFFLL - 100);
  TestPlayer p;
  p.Open(Frames(20, 12));
  int frames = 0;
  for (int i = 0; i < 10; ++i) {
    int before = p.player.curFrame;
    p.AdvanceFrame(1);
    frames += p.player.curFrame != before;
    clock.now += 70;
  }
  // Five frames in ten ticks is the same count as the rate-12 case without a wrap.
  EXPECT_EQ(frames, 5);
  // EngineClock ends below 1000, which shows the clock really did wrap during the loop.
  EXPECT_LT(EngineClock(), 1000);
}

TEST(SwfPlayer, BrokenAndMissingFilesEndTheRootTimeline) {
  std::string dir = TempDir();
  swfb::Bytes good = Frames(3);
  swfb::Bytes cws = good;
  // A first byte of 'C' marks the file as compressed, and the player refuses it.
  cws[0] = 'C';
  swfb::Bytes truncated(good.begin(), good.begin() + 12);  // header not even parsed
  swfb::Bytes cut(good.begin(), good.end() - 8);           // frames missing at the end
  struct Case {
    const char* what;
    std::string path;
    int running;
  };
  for (Case c : {Case{"compressed", WriteMovie(dir, "cws.swf", cws), 0},
                 Case{"missing", dir + "/nothing.swf", 0},
                 Case{"cut in the header", WriteMovie(dir, "short.swf", truncated), 0},
                 Case{"cut in the frames", WriteMovie(dir, "cut.swf", cut), 1}}) {
    ManualClock clock;
    NativePlayerWnd p(320, 240);
    p.OpenMovie(c.path.c_str());
    EXPECT_EQ(p.running, c.running) << c.what;
    // Ticks at most 10 times and stops as soon as the root timeline stops playing.
    for (int i = 0; i < 10 && p.player.playing; ++i) {
      p.OnFrameTimer();
      clock.now += 100;
    }
    EXPECT_EQ(p.player.playing, 0) << c.what;
  }
}

TEST(SwfPlayer, StreamEndingBeforeTheHeaderReportsTheDefaultStage) {
  TestPlayer p;
  swfb::Bytes good = Frames(2);
  // With only 10 bytes the header never parses, and the reported stage falls back to 72 x 72.
  p.Open(swfb::Bytes(good.begin(), good.begin() + 10));
  ASSERT_FALSE(p.sizes.empty());
  EXPECT_EQ(p.sizes.back(), std::make_pair(72, 72));
  p.sizes.clear();
  p.Open(good);
  ASSERT_FALSE(p.sizes.empty());
  EXPECT_EQ(p.sizes.front(), std::make_pair(320, 240));
}

TEST(SwfPlayer, LoadsStayInsideTheMovieFolder) {
  std::string dir = TempDir();
  QDir().mkpath(QString::fromStdString(dir + "/gifts"));
  swfb::Movie child;
  // The child writes into level 0, so "loaded" shows whether any load ran.
  child.doAction(swfb::Actions().set("_level0:loaded", "yes"));
  child.showFrame();
  WriteMovie(dir + "/gifts", "child.swf", child.bytes());
  WriteMovie(dir, "outside.swf", child.bytes());
  swfb::Movie m;
  // Three loads: one relative inside the folder, one climbing out through "..", and one absolute
  // path outside.
  m.doAction(swfb::Actions()
                 .getUrl("child.swf", "_level1")
                 .getUrl("../outside.swf", "_level2")
                 .getUrl(dir + "/outside.swf", "_level3"));
  m.showFrame().showFrame();
  std::string path = WriteMovie(dir + "/gifts", "main.swf", m.bytes());
  ManualClock clock;
  NativePlayerWnd p(320, 240);
  p.OpenMovie(path.c_str());
  // A single tick runs the frame's actions, and the child loaded into level 1 sets the variable.
  p.OnFrameTimer();
  char* v = p.GetVariable(&p.player, "loaded");
  EXPECT_STREQ(v, "yes");
  SwfFree(v);
  std::string resolved;
  EXPECT_TRUE(p.ResolveLocalPath("child.swf", &resolved));
  EXPECT_FALSE(p.ResolveLocalPath("../outside.swf", &resolved));
  EXPECT_FALSE(p.ResolveLocalPath((dir + "/outside.swf").c_str(), &resolved));
  EXPECT_FALSE(p.ResolveLocalPath("/etc/passwd", &resolved));
  // No level 2 exists, so the ".." request was never loaded.
  EXPECT_EQ(p.ResolveTarget(nullptr, "_level2"), nullptr);
}

TEST(SwfPlayer, MovieThatLoadsItselfIsBounded) {
  std::string dir = TempDir();
  swfb::Movie m;
  m.doAction(swfb::Actions().getUrl("self.swf", "_self"));  // replaces level 0 with itself
  m.showFrame();
  std::string path = WriteMovie(dir, "self.swf", m.bytes());
  NativePlayerWnd p(320, 240);
  p.OpenMovie(path.c_str());  // returns instead of recursing for ever
  // The nesting count is back at 0 and level 0 still has its buffer.
  EXPECT_EQ(p.loadNesting, 0);
  EXPECT_NE(p.player.buffer, nullptr);
}

TEST(SwfPlayer, LevelsLoadUnloadAndTheirRoots) {
  TestPlayer p;
  swfb::Movie level;
  uint16_t sq = swftest::Square(level);
  level.place(sq, 1).showFrame();
  p.files["l.swf"] = level.bytes();
  swfb::Movie m;
  m.showFrame().showFrame();
  p.Open(m.bytes());
  // Level 3 is requested before level 1. The root list still comes out ordered by depth: 0, 1, 3.
  p.GetUrl("l.swf", "_level3", nullptr, 0);
  p.GetUrl("l.swf", "_level1", nullptr, 0);
  p.AdvanceFrame(0);
  EXPECT_EQ(TestPlayer::Depths(&p.display.root), (std::vector<int>{0, 1, 3}));
  ScriptThread* three = p.ResolveTarget(nullptr, "_level3");
  ASSERT_NE(three, nullptr);
  // The level's own timeline holds the square at depth 1.
  EXPECT_EQ(TestPlayer::Depths(three->rootObject), (std::vector<int>{1}));
  EXPECT_EQ(p.player.nextLevel->level, 1);  // newest right after level 0
  p.GetUrl("", "_level3", nullptr, 0);      // empty URL unloads
  EXPECT_EQ(TestPlayer::Depths(&p.display.root), (std::vector<int>{0, 1}));
  // A request that the platform never answers keeps its record until the player goes.
  p.GetUrl("never.swf", "_level5", nullptr, 0);
  ASSERT_EQ(p.requests.size(), 1u);
  ASSERT_NE(p.requests[0].notify, nullptr);
  EXPECT_EQ(p.requests[0].notify->level, 5);
  // Menu state and zero-size clients.
  MenuState st;
  p.GetMenuState(&st);
  EXPECT_EQ(st.flags[0], 1);
  EXPECT_EQ(st.flags[4], 1);
  EXPECT_EQ(st.flags[11], 1);
}

TEST(SwfPlayer, ZeroClientCreatesNoFrameBuffer) {
  TestPlayer p;
  p.client = SRECT{0, 0, 0, 240};
  p.Open(Frames(3));
  p.AdvanceFrame(0);
  // A client of width 0 gives no frame buffer, but opening and advancing still work.
  EXPECT_EQ(p.bits.bitmap, nullptr);
}

TEST(SwfPlayer, AllocationFailuresDegradeWithoutCrashing) {
  swfb::Bytes movie = Frames(5);
  // Makes the allocator fail after n allocations, for every third n from 0 to 198, so failures
  // land at different points of opening and playing.
  for (long n = 0; n < 200; n += 3) {
    ManualClock clock;
    TestPlayer* p = new TestPlayer;
    SwfAllocFailAfter(n);
    p->Open(movie);
    for (int i = 0; i < 6; ++i) p->AdvanceFrame(0);
    // Failures are switched off before delete, so teardown runs with working allocation.
    SwfAllocFailAfter(-1);
    delete p;
  }
}
