// The display list across frames: placement, moves, removal, depth order, rebuilds after
// backward seeks, the action queue, the camera and the dirty rectangles.
#include <gtest/gtest.h>

#include <vector>

#include "SwfTestPlayer.h"

using namespace swf;
using swftest::TestPlayer;

TEST(SwfDisplayList, PlaceMoveReplaceRemoveAcrossFrames) {
  TestPlayer p;
  swfb::Movie m;
  uint16_t red = swftest::Square(m, {255, 0, 0});
  uint16_t blue = swftest::Square(m, {0, 0, 255});
  m.place(red, 5);
  m.place(blue, 5);  // same depth: goes below the one there
  m.place(red, 2, swfb::Matrix::translate(100, 0));
  m.showFrame();  // frame 1
  m.move(2, swfb::Matrix::translate(300, 40));
  swfb::Place2 ratio;
  ratio.depth = 2;
  ratio.move = true;
  ratio.ratio = 1234;
  ratio.character = blue;  // shape for shape: replaced
  m.place2(ratio);
  m.remove(red, 5);  // removes the first object at depth 5
  m.showFrame();     // frame 2
  m.remove2(2);
  m.place2({9, false, 77, {}, {}, {}, {}, {}});  // unknown id: nothing
  m.showFrame();                                 // frame 3
  p.Open(m.bytes());

  SObject* root = p.Root();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(TestPlayer::Depths(root), (std::vector<int>{2, 5, 5}));
  EXPECT_EQ(root->bottomChild->above->character, FindCharacter(&p.player, blue));

  p.AdvanceFrame(0);
  EXPECT_EQ(TestPlayer::Depths(root), (std::vector<int>{2, 5}));
  SObject* two = p.Child(root, 2);
  EXPECT_EQ(two->xform.mat.tx, 300);
  EXPECT_EQ(two->xform.mat.ty, 40);
  EXPECT_EQ(two->ratio, 1234);
  EXPECT_EQ(two->character, FindCharacter(&p.player, blue));
  EXPECT_EQ(p.Child(root, 5)->character, FindCharacter(&p.player, red));

  p.AdvanceFrame(0);
  EXPECT_EQ(TestPlayer::Depths(root), (std::vector<int>{5}));
  EXPECT_EQ(p.player.curFrame, 2);
  p.AdvanceFrame(0);  // reads the End tag: no loop, so it stops on the last frame
  EXPECT_EQ(p.player.curFrame, 2);
  EXPECT_EQ(p.player.playing, 0);
}

TEST(SwfDisplayList, SpritesGetInstanceNamesAndTheirOwnTimelines) {
  TestPlayer p;
  swfb::Movie m;
  uint16_t sq = swftest::Square(m);
  swfb::Timeline t;
  t.place(sq, 1).showFrame().showFrame().showFrame();
  uint16_t sprite = m.defineSprite(t);
  m.place(sprite, 1).place(sprite, 2).place(sprite, 3);
  swfb::Place2 named;
  named.depth = 4;
  named.character = sprite;
  named.name = "mc";
  m.place2(named);
  m.showFrame();
  p.Open(m.bytes());
  std::vector<std::string> names;
  for (SObject* c = p.Root()->bottomChild; c; c = c->above) names.push_back(c->name);
  EXPECT_EQ(names, (std::vector<std::string>{"instance1", "instance2", "instance3", "mc"}));
  SObject* mc = p.Child(p.Root(), 4);
  ASSERT_NE(mc->thread, nullptr);
  EXPECT_NE(mc->thread, &p.player);
  EXPECT_EQ(mc->thread->curFrame, 0);
  EXPECT_EQ(TestPlayer::Depths(mc), (std::vector<int>{1}));
  p.AdvanceFrame(0);
  p.AdvanceFrame(0);
  p.AdvanceFrame(0);
  EXPECT_EQ(mc->thread->curFrame, 2);
  EXPECT_EQ(mc->thread->playing, 0);
}

TEST(SwfDisplayList, TenFramesStopThenPlayRestarts) {
  TestPlayer p;
  swfb::Movie m;
  for (int i = 0; i < 10; ++i) m.showFrame();
  p.Open(m.bytes());
  for (int i = 0; i < 15; ++i) p.AdvanceFrame(0);
  EXPECT_EQ(p.player.curFrame, 9);
  EXPECT_EQ(p.player.playing, 0);
  p.player.Play();
  EXPECT_EQ(p.player.curFrame, 0);
  EXPECT_EQ(p.player.playing, 1);
  p.AdvanceFrame(0);
  EXPECT_EQ(p.player.curFrame, 1);
}

TEST(SwfDisplayList, BackwardSeekRebuildsAndKeepsSpritesAndClones) {
  TestPlayer p;
  swfb::Movie m;
  uint16_t sq = swftest::Square(m);
  swfb::Timeline inner;
  for (int i = 0; i < 20; ++i) inner.showFrame();
  uint16_t sprite = m.defineSprite(inner);
  swfb::Place2 s;
  s.depth = 3;
  s.character = sprite;
  s.name = "kid";
  m.place2(s);
  m.doAction(swfb::Actions().set("log", "f1"));
  m.showFrame();  // frame 1 (index 0)
  m.place(sq, 10);
  m.showFrame();  // 2
  m.doAction(swfb::Actions().set("log", "f3"));
  m.showFrame();                              // 3
  for (int i = 0; i < 4; ++i) m.showFrame();  // 4 .. 7
  p.Open(m.bytes());
  for (int i = 0; i < 6; ++i) p.AdvanceFrame(0);
  ASSERT_EQ(p.player.curFrame, 6);
  SObject* kid = p.Child(p.Root(), 3);
  ASSERT_NE(kid, nullptr);
  int kidFrame = kid->thread->curFrame;
  EXPECT_EQ(kidFrame, 6);
  // An object placed by actions (a clone) lives at depth 16384 or more.
  PlaceInfo info;
  info.Clear();
  info.flags = splaceCharacter | splaceName;
  info.character = kid->character;
  info.depth = 16384;
  info.name = "copy";
  ASSERT_NE(p.display.PlaceObject(p.Root(), info), nullptr);
  p.SetVariable(&p.player, "log", "");

  p.player.GotoFrame(2);  // frame 3 from frame 7
  p.DoActions();
  EXPECT_EQ(p.player.curFrame, 2);
  EXPECT_EQ(p.Var("log"), "f3");         // only the target frame's actions
  EXPECT_EQ(p.Child(p.Root(), 3), kid);  // the same sprite, with its own frame
  EXPECT_EQ(kid->thread->curFrame, kidFrame);
  EXPECT_NE(p.Child(p.Root(), 16384), nullptr);
  EXPECT_NE(p.Child(p.Root(), 10), nullptr);

  p.player.GotoFrame(0);  // depth 10 is not in frame 1
  EXPECT_EQ(p.Child(p.Root(), 10), nullptr);
  EXPECT_EQ(TestPlayer::Depths(p.Root()), (std::vector<int>{3, 16384}));
}

TEST(SwfDisplayList, ActionQueueGrowsAndCaps) {
  ActionList q;
  ASSERT_TRUE(q.Init());
  static const uint8_t list[1] = {0};
  for (int i = 0; i < 32; ++i) q.Push(list, nullptr);
  EXPECT_EQ(q.size, 32u);
  q.Push(list, nullptr);
  EXPECT_EQ(q.size, 64u);
  EXPECT_EQ(q.end - q.start, 33u);
  for (int i = 0; i < 5000; ++i) q.Push(list, nullptr);
  EXPECT_EQ(q.size, 4096u);
  EXPECT_EQ(q.end - q.start, 4096u);
  // Entries wrap around the ring and keep their order when it grows.
  ActionList r;
  ASSERT_TRUE(r.Init());
  uint8_t lists[40][1] = {};
  for (int i = 0; i < 20; ++i) r.Push(lists[i], nullptr);
  r.start = 20;
  for (int i = 0; i < 32; ++i) r.Push(lists[i % 40], nullptr);
  r.Push(lists[39], nullptr);
  EXPECT_EQ(r.size, 64u);
  for (uint32_t i = r.start, k = 0; i != r.end; ++i, ++k)
    EXPECT_EQ(r.actions[i & r.mask], k < 32 ? lists[k] : lists[39]);
  q.Free();
  r.Free();
}

TEST(SwfDisplayList, InvalidationsMergeToAtMostThree) {
  TestPlayer p;
  DisplayList& d = p.display;
  d.antialias = 0;
  d.nDirty = 0;
  RectSetEmpty(&d.devDirtyRgn);
  d.Invalidate({10, 20, 10, 20});
  d.Invalidate({15, 30, 15, 30});  // overlaps, but joining them would add area
  EXPECT_EQ(d.nDirty, 2);
  d.Invalidate({12, 22, 10, 20});  // mostly over the first: merged at once (one step)
  EXPECT_EQ(d.nDirty, 2);
  d.Invalidate({500, 510, 500, 510});  // its merge step joins the two overlapping ones
  EXPECT_EQ(d.nDirty, 2);
  d.Invalidate({1000, 1010, 10, 20});
  EXPECT_EQ(d.nDirty, 3);
  d.Invalidate({1500, 1510, 1500, 1510});  // a fourth far away: the cheapest pair joins
  EXPECT_EQ(d.nDirty, 3);
  d.Invalidate({5000, 6000, 5000, 6000});  // off the device rectangle
  EXPECT_EQ(d.nDirty, 3);
  SRECT all;
  d.DirtyAreaPixels(&all);
  EXPECT_EQ(all.xmin, 8);
  EXPECT_EQ(all.xmax, 1512);
}

TEST(SwfDisplayList, CameraFillsTheClientCentred) {
  TestPlayer p;
  swfb::Movie m({0, 6400, 0, 6400});  // 320 by 320 pixels
  m.showFrame();
  p.Open(m.bytes());
  // 1280 by 960 quarter pixels; the larger scale (1280/6400) fills, y is cropped and centred.
  EXPECT_EQ(p.display.camera.mat.a, 1280 * 65536 / 6400);
  EXPECT_EQ(p.display.camera.mat.d, p.display.camera.mat.a);
  // tx = 640 - round(13107 * 3200 / 65536), ty = 480 - round(13107 * 3200 / 65536): the
  // stage's corner lands on the client's, not a quarter pixel inside it.
  EXPECT_EQ(p.display.camera.mat.tx, 0);
  EXPECT_EQ(p.display.camera.mat.ty, -160);
  EXPECT_EQ(p.display.devViewRect.xmax, 8000);  // no frame buffer yet
  p.UpdateScreen();
  ASSERT_NE(p.bits.bitmap, nullptr);
  EXPECT_EQ(p.bits.bitmap->rowBytes, 1280);
  EXPECT_EQ(p.display.devViewRect.xmax, 1280);
  EXPECT_EQ(p.display.devViewRect.ymax, 960);
}

TEST(SwfDisplayList, SpriteThatPlacesItselfIsBounded) {
  TestPlayer p;
  swfb::Movie m;
  swfb::Timeline self;
  self.place(1, 1).showFrame();
  m.defineSprite(self, 1);
  m.place(1, 1).showFrame();
  p.Open(m.bytes());
  int depth = 0;
  for (SObject* o = p.Root(); o; o = o->bottomChild) ++depth;
  EXPECT_EQ(depth, DisplayList::kMaxNesting);
  p.AdvanceFrame(0);
}

TEST(SwfDisplayList, SpriteThatPlacesItselfTwiceIsCapped) {
  TestPlayer p;
  swfb::Movie m;
  swfb::Timeline twice;
  twice.place(1, 1).place(1, 2).showFrame();
  m.defineSprite(twice, 1);
  m.place(1, 1).showFrame();
  p.Open(m.bytes());
  EXPECT_LE(p.display.objectAlloc.live, DisplayList::kMaxObjects);
  EXPECT_GT(p.display.objectAlloc.live, DisplayList::kMaxObjects / 2);
  p.AdvanceFrame(0);
}

// Each dirty rectangle is a pass over every object: rectangles that cover most of their union
// become one pass, small ones far apart stay apart.
TEST(SwfDisplayList, DirtyPassesMergeWhenCheaper) {
  struct Case {
    const char* what;
    std::vector<SRECT> rects;
    int passes;
  };
  const std::vector<Case> cases = {
      {"two small far apart", {{0, 40, 0, 40}, {1200, 1240, 900, 940}}, 2},
      {"bands covering the stage",
       {{0, 1280, 0, 300}, {0, 1280, 300, 600}, {0, 1280, 600, 960}},
       1},
      {"left and right halves", {{0, 640, 0, 960}, {640, 1280, 0, 960}}, 1},
      {"one large, one small beside it", {{0, 900, 0, 700}, {900, 1000, 700, 760}}, 1},
      {"one large, one small in the far corner", {{0, 900, 0, 700}, {1200, 1240, 900, 940}}, 2},
  };
  for (const Case& c : cases) {
    TestPlayer p;
    DisplayList& d = p.display;
    d.devViewRect = SRECT{0, 1280, 0, 960};
    d.nDirty = static_cast<int>(c.rects.size());
    for (size_t i = 0; i < c.rects.size(); ++i) {
      d.devDirtyRect[i] = c.rects[i];
      d.devDirtyArea[i] = (c.rects[i].xmax - c.rects[i].xmin) * (c.rects[i].ymax - c.rects[i].ymin);
    }
    d.MergeWhenCheaper();
    EXPECT_EQ(d.nDirty, c.passes) << c.what;
    if (c.passes == 1) {
      EXPECT_EQ(d.devDirtyRect[0].xmin, 0) << c.what;
      EXPECT_GE(d.devDirtyRect[0].xmax, c.rects.back().xmax) << c.what;
    }
  }
}
