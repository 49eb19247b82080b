// Placed-object drawing, bounds and hit testing, and buttons driven by pointer events, on
// movies built with the test builder and played by the engine.
#include <gtest/gtest.h>

#include <QString>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/TestSupport.h"
#include "support/swf/SwfBuilder.h"
#include "swf/Button.h"
#include "swf/DisplayList.h"
#include "swf/Drawing.h"
#include "swf/NativePlayerWnd.h"
#include "swf/SCharacter.h"
#include "swf/SwfAlloc.h"
#include "swf/SwfLog.h"

using namespace swfb;

namespace {

struct Played {
  std::unique_ptr<swf::NativePlayerWnd> player;
  uint32_t at(int x, int y) const {
    const swf::NativeBitmap* nb = player->bits.bitmap;
    if (!nb || !nb->bits) return 0xDEADBEEFu;
    return reinterpret_cast<const uint32_t*>(nb->bits + static_cast<size_t>(y) * nb->rowBytes)[x];
  }
  swf::SObject* Object(uint16_t depth) {
    // Level 0's root object is the stage root's first child; its children are the movie's.
    swf::SObject* root = player->display.root.bottomChild;
    for (swf::SObject* o = root ? root->bottomChild : nullptr; o; o = o->above)
      if (o->depth == depth) return o;
    return nullptr;
  }
};

Played Play(const Movie& m, int frames = 1) {
  QString path = testsupport::tempDir() + "/movie.swf";
  writeFile(path.toStdString(), m.bytes());
  Played p{std::make_unique<swf::NativePlayerWnd>(320, 240)};
  p.player->OpenMovie(path.toUtf8().constData());
  p.player->UpdateScreen();  // frame 1
  for (int i = 1; i < frames; ++i) p.player->AdvanceFrame(0);
  return p;
}

}  // namespace

class Draw : public ::testing::Test {};

TEST_F(Draw, MorphShapeAtHalfRatio) {
  Movie m;
  Shape start, end;
  // The records' index widths come from the shapes' own style lists.
  start.fill1(start.solidFill({0, 0, 0})).rect(0, 0, 2000, 2000);
  end.fill1(end.solidFill({0, 0, 0})).rect(2000, 2000, 4000, 4000);
  MorphFill f;
  f.start = {255, 0, 0, 255};
  f.end = {0, 0, 255, 255};
  uint16_t id = m.defineMorphShape(start, end, {f}, {});
  Place2 p;
  p.character = id;
  p.ratio = 32768;
  m.place2(p).showFrame();
  Played pl = Play(m);
  // Halfway: the square spans 50..150 px and its colour is halfway between red and blue.
  EXPECT_EQ(pl.at(100, 100), 0xFF7F007Fu);  // each channel start + floor((end - start) / 2)
  EXPECT_EQ(pl.at(40, 40), 0u);
  EXPECT_EQ(pl.at(160, 160), 0u);
}

TEST_F(Draw, StaticTextGlyphs) {
  Movie m;
  Shape box;
  box.fill1(box.solidFill({0, 0, 0})).rect(0, -1024, 1024, 0);  // a full em square
  uint16_t font = m.defineFont({box});
  Movie::TextRecord r;
  r.font = font;
  r.colour = RGBA{0, 0, 200};
  r.x = 0;
  r.y = 400;
  r.height = 400;  // 20 px
  r.glyphs = {{0, 600}, {0, 600}};
  uint16_t text = m.defineText({0, 1200, 0, 400}, Matrix::translate(200, 200), {r});
  m.place(text, 1).showFrame();
  Played pl = Play(m);
  EXPECT_EQ(pl.at(20, 20), 0xFF0000C8u);  // first glyph: 10..30 px
  EXPECT_EQ(pl.at(50, 20), 0xFF0000C8u);  // second glyph: 40..60 px
  EXPECT_EQ(pl.at(35, 20), 0u);           // the gap between the advances
}

TEST_F(Draw, HitTestingFollowsTheOutline) {
  Movie m;
  Shape s;
  int f = s.solidFill({10, 10, 10});
  s.fill1(f).rect(0, 0, 4000, 4000).rect(1000, 1000, 3000, 3000);  // even-odd: a hole
  m.place(m.defineShape(s), 1).showFrame();
  Played pl = Play(m);
  swf::SObject* o = pl.Object(1);
  ASSERT_NE(o, nullptr);
  swf::STransform x;
  swf::SObject* root = pl.player->display.root.bottomChild;
  swf::STransform rootX;
  swf::AccumulateTransform(root, &pl.player->display.camera, &rootX);
  swf::AccumulateTransform(o, &rootX, &x);
  // Device units are quarter pixels (high quality): 1 px = 4 units.
  EXPECT_TRUE(swf::HitTestObject(o, x, {4 * 20, 4 * 20}));
  EXPECT_FALSE(swf::HitTestObject(o, x, {4 * 100, 4 * 100}));  // inside the hole
  EXPECT_FALSE(swf::HitTestObject(o, x, {4 * 250, 4 * 20}));   // outside
  swf::SObject* under = nullptr;
  swf::FindObjectUnder(&pl.player->display.root, &under, &pl.player->display.camera,
                       {4 * 20, 4 * 20});
  EXPECT_EQ(under, o);
  swf::SRECT b;
  swf::MATRIX id;
  swf::MatrixIdentity(&id);
  swf::TreeBounds(root, &id, &b);
  EXPECT_EQ(b.xmax - b.xmin, 4000);
}

TEST_F(Draw, ButtonStatesFollowThePointer) {
  Movie m;
  Shape up, over, down, hit;
  up.fill1(up.solidFill({0, 200, 0})).rect(0, 0, 2000, 2000);
  over.fill1(over.solidFill({200, 0, 0})).rect(0, 0, 2000, 2000);
  down.fill1(down.solidFill({0, 0, 200})).rect(0, 0, 2000, 2000);
  hit.fill1(hit.solidFill({0, 0, 0})).rect(0, 0, 2000, 2000);
  uint16_t u = m.defineShape(up), o = m.defineShape(over), d = m.defineShape(down),
           h = m.defineShape(hit);
  Actions click;
  click.set("clicked", "yes");
  uint16_t b = m.defineButton2(
      {{0x01, u, 1, {}, {}}, {0x02, o, 2, {}, {}}, {0x04, d, 3, {}, {}}, {0x08, h, 4, {}, {}}},
      {{1u << 3, click}});
  m.place(b, 10).showFrame().showFrame();
  Played pl = Play(m);
  swf::SObject* button = pl.Object(10);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->state, swf::kButtonUp);
  ASSERT_NE(button->bottomChild, nullptr);
  EXPECT_EQ(button->bottomChild->depth, 11);  // record depth 1 + button depth 10
  EXPECT_EQ(pl.at(50, 50), 0xFF00C800u);

  swf::SPlayer& p = *pl.player;
  EXPECT_EQ(p.MouseEvent({50, 50}, 0, 1), 1);  // over
  EXPECT_EQ(button->state, swf::kButtonOver);
  EXPECT_EQ(pl.at(50, 50), 0xFFC80000u);
  p.MouseEvent({50, 50}, 1, 1);  // press
  EXPECT_EQ(button->state, swf::kButtonDown);
  EXPECT_EQ(pl.at(50, 50), 0xFF0000C8u);
  p.MouseEvent({200, 200}, 1, 1);  // drag off
  EXPECT_EQ(button->state, swf::kButtonOutDown);
  p.MouseEvent({200, 200}, 0, 1);  // release off: no click
  EXPECT_EQ(button->state, swf::kButtonUp);
  EXPECT_EQ(pl.at(50, 50), 0xFF00C800u);

  p.MouseEvent({50, 50}, 0, 1);
  p.MouseEvent({50, 50}, 1, 1);
  p.MouseEvent({50, 50}, 0, 1);  // click
  EXPECT_EQ(button->state, swf::kButtonOver);
  char* v = p.GetVariable(p.display.root.bottomChild->thread, "clicked");
  EXPECT_STREQ(v, "yes");
  swf::SwfFree(v);
  EXPECT_EQ(p.MouseEvent({400, 50}, 0, 1), 0);  // outside the stage
  EXPECT_EQ(button->state, swf::kButtonUp);
}

TEST_F(Draw, MovingInvalidatesOldAndNewPlaces) {
  Movie m;
  Shape s;
  s.fill1(s.solidFill({255, 255, 255})).rect(0, 0, 400, 400);
  uint16_t id = m.defineShape(s);
  m.place(id, 1, Matrix::translate(0, 0)).showFrame().showFrame().showFrame();
  m.move(1, Matrix::translate(2000, 0)).showFrame().showFrame();
  Played pl = Play(m, 1);
  EXPECT_EQ(pl.at(5, 5), 0xFFFFFFFFu);
  for (int i = 0; i < 4 && pl.at(105, 5) == 0; ++i) pl.player->AdvanceFrame(0);
  EXPECT_EQ(pl.at(105, 5), 0xFFFFFFFFu);
  EXPECT_EQ(pl.at(5, 5), 0u);  // cleared: the stage is transparent, no trail
}

namespace {

// Ink (alpha, 255 a pixel) across a stroke: the sum over `span` pixels from (x, y) along the
// axis that crosses it.
int InkAcross(const Played& pl, int x, int y, bool vertical, int span) {
  int sum = 0;
  for (int i = 0; i < span; ++i)
    sum += static_cast<int>(pl.at(vertical ? x : x + i, vertical ? y + i : y) >> 24);
  return sum;
}

}  // namespace

// A stroke is as wide as its line style whatever direction it is drawn in: widths and lengths
// here do not divide evenly in the engine's fixed point, and each outline is drawn once clockwise
// and once counter-clockwise.
TEST_F(Draw, StrokeWidthDoesNotDependOnDirection) {
  const int widths[] = {20, 30, 35, 40, 70};  // twips; 20 twips = 1 px
  for (int w : widths) {
    for (bool clockwise : {true, false}) {
      Movie m;
      Shape s;
      s.line(s.lineStyle(static_cast<uint16_t>(w), {0, 0, 0}));
      const int x0 = 1013, y0 = 1007, x1 = 4337, y1 = 3331;
      if (clockwise)
        s.moveTo(x0, y0).lineTo(x1, y0).lineTo(x1, y1).lineTo(x0, y1).lineTo(x0, y0);
      else
        s.moveTo(x0, y0).lineTo(x0, y1).lineTo(x1, y1).lineTo(x1, y0).lineTo(x0, y0);
      m.place(m.defineShape(s), 1).showFrame();
      Played pl = Play(m);
      const int midX = (x0 + x1) / 40, midY = (y0 + y1) / 40;
      const int top = InkAcross(pl, midX, y0 / 20 - 6, true, 12);
      const int bottom = InkAcross(pl, midX, y1 / 20 - 6, true, 12);
      const int left = InkAcross(pl, x0 / 20 - 6, midY, false, 12);
      const int right = InkAcross(pl, x1 / 20 - 6, midY, false, 12);
      const int expected = w * 255 / 20;
      SCOPED_TRACE(testing::Message() << "width " << w << (clockwise ? " cw" : " ccw"));
      // A stroke is an even number of quarter pixels wide (35 twips, 7 units, draws 6): within a
      // quarter pixel. Half a pixel more or less on one side is the fault this guards against.
      for (int side : {top, bottom, left, right}) EXPECT_NEAR(side, expected, 66);
      EXPECT_NEAR(top, bottom, 8);
      EXPECT_NEAR(left, right, 8);
      EXPECT_NEAR(top, left, 8);
    }
  }
}

TEST_F(Draw, StraightLinesAreAsWideAsTheirStyleBothWays) {
  struct Line {
    int x0, y0, x1, y1;
  };
  // Right, left, down, up; lengths that are no round number of pixels.
  const Line lines[] = {{613, 1210, 5311, 1210},
                        {5311, 2410, 613, 2410},
                        {1210, 613, 1210, 4111},
                        {3010, 4111, 3010, 613}};
  for (int w : {40, 50}) {
    Movie m;
    Shape s;
    s.line(s.lineStyle(static_cast<uint16_t>(w), {0, 0, 0}));
    for (const Line& l : lines) s.moveTo(l.x0, l.y0).lineTo(l.x1, l.y1);
    m.place(m.defineShape(s), 1).showFrame();
    Played pl = Play(m);
    SCOPED_TRACE(testing::Message() << "width " << w);
    const int expected = w * 255 / 20;
    EXPECT_NEAR(InkAcross(pl, 220, 1210 / 20 - 6, true, 12), expected, 64);   // right
    EXPECT_NEAR(InkAcross(pl, 220, 2410 / 20 - 6, true, 12), expected, 64);   // left
    EXPECT_NEAR(InkAcross(pl, 1210 / 20 - 6, 170, false, 12), expected, 64);  // down
    EXPECT_NEAR(InkAcross(pl, 3010 / 20 - 6, 170, false, 12), expected, 64);  // up
  }
}

// A shape covering the whole stage covers every pixel fully, its first and last rows and columns
// included; so does an object placed and scaled onto whole pixels.
TEST_F(Draw, FullStageAndScaledObjectsCoverWholePixels) {
  Movie m;
  Shape stage, square;
  stage.fill1(stage.solidFill({0, 0, 255})).rect(0, 0, 6400, 4800);
  square.fill1(square.solidFill({255, 0, 0})).rect(-500, -500, 500, 500);
  m.place(m.defineShape(stage), 1);
  Matrix scaled = Matrix::scale(0x18000, 0x18000, 3000, 2000);  // 1.5: 75 px centred on (150, 100)
  m.place(m.defineShape(square), 2, scaled).showFrame();
  Played pl = Play(m);
  for (int i = 0; i < 240; i += 239)
    for (int x : {0, 1, 160, 318, 319}) EXPECT_EQ(pl.at(x, i), 0xFF0000FFu) << x << "," << i;
  for (int y : {0, 120, 239}) {
    EXPECT_EQ(pl.at(0, y), 0xFF0000FFu) << y;
    EXPECT_EQ(pl.at(319, y), 0xFF0000FFu) << y;
  }
  // 112.5 .. 187.5 px across and 62.5 .. 137.5 down: half-covered edge pixels on every side.
  EXPECT_EQ(pl.at(113, 100), 0xFFFF0000u);
  EXPECT_EQ(pl.at(186, 100), 0xFFFF0000u);
  EXPECT_EQ(pl.at(150, 63), 0xFFFF0000u);
  EXPECT_EQ(pl.at(150, 136), 0xFFFF0000u);
  EXPECT_EQ(pl.at(112, 100), pl.at(187, 100));
  EXPECT_EQ(pl.at(150, 62), pl.at(150, 137));
  EXPECT_EQ(pl.at(112, 100), pl.at(150, 62));
}

// The engine writes its diagnostics only to the installed sink.
TEST_F(Draw, DiagnosticsGoToTheInstalledSink) {
  std::vector<std::pair<swf::LogLevel, std::string>> lines;
  swf::LogSink previous = swf::SetLogSink(
      [&lines](swf::LogLevel level, const char* line) { lines.emplace_back(level, line); });
  { swf::NativePlayerWnd player(320, 240); }
  swf::SetLogSink(previous);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].first, swf::LogLevel::Info);
  EXPECT_EQ(lines[0].second, "==> frameWidth = 320, frameHeight = 240");
  { swf::NativePlayerWnd player(320, 240); }  // the sink is out again
  EXPECT_EQ(lines.size(), 1u);
}
