// Hostile movies end in bounded work: a shape of many crossing edges, texts doubled in a loop,
// long texts copied over and over, and a file the fuzzer found that made every pointer event
// parse thousands of runaway button records.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "SwfTestPlayer.h"
#include "swf/ActionCodes.h"
#include "swf/DisplayList.h"
#include "swf/Edges.h"
#include "swf/SParser.h"
#include "swf/SwfAlloc.h"

using namespace swf;
using swftest::TestPlayer;

#ifndef KAVUNO_SOURCE_DIR
#define KAVUNO_SOURCE_DIR ""
#endif

namespace {

std::string SourceDir() {
  const char* s = std::getenv("KAVUNO_SOURCE_DIR");
  return s ? s : KAVUNO_SOURCE_DIR;
}

swfb::Bytes ReadFile(const std::string& path) {
  swfb::Bytes b;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return b;
  int c;
  while ((c = std::fgetc(f)) != EOF) b.push_back(static_cast<uint8_t>(c));
  std::fclose(f);
  return b;
}

// Answers every URL with the same bytes (16 times at most), as the fuzzer does.
class EchoPlayer : public TestPlayer {
 public:
  explicit EchoPlayer(swfb::Bytes b) : bytes_(std::move(b)) {}
  void PlatformGetUrl(const char* url, const char*, LoadRequest* notify) override {
    if (++fetches_ > 16) {
      FailStream(notify);
      return;
    }
    Serve(url ? url : "", bytes_, notify);
  }

 private:
  swfb::Bytes bytes_;
  int fetches_ = 0;
};

// Counts the edges of every object on the stage.
int MostEdges(const SObject* parent) {
  int most = 0;
  for (const SObject* o = parent->bottomChild; o; o = o->above) {
    int n = 0;
    for (const REdge* e = o->edges; e; e = e->next) ++n;
    most = std::max({most, n, MostEdges(o)});
  }
  return most;
}

}  // namespace

TEST(SwfHostile, SlowFileFromFuzzingEndsInBoundedWork) {
  swfb::Bytes file = ReadFile(SourceDir() + "/tests/swf/inputs/swf-slow-24-frames.swf");
  ASSERT_EQ(file.size(), 1088u);
  swftest::ManualClock clock(0);
  uint64_t before = ParserReads();
  {
    EchoPlayer p(file);
    p.OpenMovie("fuzz.swf?a=1&b=%41");
    for (int i = 0; i < 24; ++i) {
      clock.now += 100;
      p.AdvanceFrame(1);
      if (i == 5) p.MouseEvent(SPOINT{160, 120}, 1, 1);
      if (i == 6) p.MouseEvent(SPOINT{160, 120}, 0, 1);
    }
    EXPECT_LE(p.display.objectAlloc.live, DisplayList::kMaxObjects);
  }
  // It took over 300 million reads before button records stopped at their tag's end and hit
  // searches got a budget; a few million now.
  EXPECT_LT(ParserReads() - before, 20'000'000u);
}

TEST(SwfHostile, ShapeOfManyCrossingEdgesIsCapped) {
  swfb::Movie m;
  swfb::Shape s;
  s.fill1(s.solidFill({0, 0, 200}));
  // 100,000 edges from the top to the bottom of the stage, each crossing all the others.
  const int n = 100000;
  s.moveTo(0, 0);
  for (int i = 0; i < n; ++i) {
    int top = (i * 6400) / n, bottom = 6400 - top;
    if (i % 2)
      s.lineTo(top, 0);
    else
      s.lineTo(bottom, 4800);
  }
  m.place(m.defineShape(s), 1).showFrame();
  TestPlayer p;
  p.Open(m.bytes());
  p.AdvanceFrame(0);
  p.UpdateScreen();
  EXPECT_GT(MostEdges(&p.display.root), 0);
  EXPECT_LE(MostEdges(&p.display.root), kMaxEdgesPerObject);
  EXPECT_LE(p.display.edgeAlloc.live, kMaxEdgesPerDisplay);
}

TEST(SwfHostile, RunawayTextStopsTheMovieAsABrokenFileDoes) {
  struct Case {
    const char* what;
    swfb::Actions loop;
  };
  // a = "0123456789"; then, for ever, either a = a + a, or b = a + "x" once a is 512 KB.
  swfb::Actions doubling, copying;
  doubling.set("a", "0123456789").mark("top");
  doubling.push("a").push("a").getVariable().push("a").getVariable().op(kActionStringAdd);
  doubling.setVariable().jump("top");
  copying.set("a", "0123456789").mark("grow");
  copying.push("a").push("a").getVariable().push("a").getVariable().op(kActionStringAdd);
  copying.setVariable();
  copying.push("a").getVariable().op(kActionStringLength).push("500000").op(kActionLess);
  copying.ifTrue("grow").mark("copy");
  copying.push("b").push("a").getVariable().push("x").op(kActionStringAdd).setVariable();
  copying.jump("copy");
  for (Case& c : std::vector<Case>{{"doubling", doubling}, {"copying", copying}}) {
    SCOPED_TRACE(c.what);
    size_t heldBefore = SwfLiveBytes();
    {
      TestPlayer p;
      swfb::Movie m;
      m.doAction(c.loop).showFrame();
      m.doAction(swfb::Actions().set("frame2", "1")).showFrame();
      p.Open(m.bytes());
      EXPECT_EQ(p.actionsAborted, 1);
      EXPECT_EQ(p.player.playing, 0);
      EXPECT_EQ(p.player.streamError, -1);
      EXPECT_LE(p.Var("a").size(), SPlayer::kMaxTextLength);
      p.AdvanceFrame(0);
      p.AdvanceFrame(0);
      EXPECT_EQ(p.Var("frame2"), "<none>");
      EXPECT_LT(SwfLiveBytes() - heldBefore, SPlayer::kMaxRunMemory);
    }
    EXPECT_EQ(SwfLiveBytes(), heldBefore);
  }
}
