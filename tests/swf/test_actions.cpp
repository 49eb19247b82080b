// The action interpreter: every action of the table on a stack of texts, number conversions,
// targets, variables, properties, calls and URL requests.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "SwfTestPlayer.h"
#include "swf/ActionCodes.h"

using namespace swf;
using swftest::TestPlayer;

namespace {

// A property index as the text an action list pushes.
std::string Prop(PropertyIndex i) { return std::to_string(static_cast<int>(i)); }

// A one-frame movie whose frame runs the actions; the player is left as they left it.
void RunMovie(TestPlayer& p, const swfb::Actions& a, swfb::Movie m = swfb::Movie()) {
  // The action list is added to frame 1 of the caller's movie, which arrives by value. Open loads
  // and shows that frame, so the actions have already run when RunMovie returns.
  m.doAction(a).showFrame();
  p.Open(m.bytes());
}

// Takes ownership of an engine-allocated text and frees it. A null pointer becomes "<null>" so
// that a test can still compare it.
std::string Text(char* owned) {
  std::string s = owned ? owned : "<null>";
  SwfFree(owned);
  return s;
}

}  // namespace

// The cases show the conversion rules. Up to 15 significant digits are kept, so 1/3 gives
// "0.333333333333333" and 0.9999999999999999 rounds to "1". Exponent form begins at 1e15 and below
// 0.00001, so 0.000001 gives "1e-6". A value that overflows to infinity gives "#ERROR#".
TEST(SwfActions, NumberToText) {
  struct Case {
    double v;
    const char* text;
  };
  for (Case c : {Case{1.0 / 3, "0.333333333333333"}, Case{2.0 / 3, "0.666666666666667"},
                 Case{0.5, "0.5"}, Case{10, "10"}, Case{1e15, "1e15"}, Case{1.5e-7, "1.5e-7"},
                 Case{-3.25, "-3.25"}, Case{0, "0"}, Case{1, "1"},
                 Case{123456789012345, "123456789012345"}, Case{0.0001, "0.0001"},
                 Case{0.00001, "0.00001"}, Case{0.000001, "1e-6"}, Case{0.9999999999999999, "1"},
                 Case{99999.99999999999, "100000"}, Case{16777216, "16777216"},
                 Case{2.5e20, "2.5e20"}, Case{-0.1, "-0.1"}, Case{1e308 * 10, "#ERROR#"}})
    EXPECT_EQ(Text(NumberToText(c.v)), c.text) << c.v;
}

// A sign, an exponent and a trailing dot are accepted. Empty text, a lone sign, a leading space, a
// leading dot, trailing junk and an unfinished exponent are all rejected. An exponent too large to
// fit still succeeds, with infinity as the result.
TEST(SwfActions, TextToNumber) {
  struct Case {
    const char* text;
    bool ok;
    double v;
  };
  for (Case c : {Case{"12", true, 12}, Case{"-3.5", true, -3.5}, Case{"+7", true, 7},
                 Case{"1e3", true, 1000}, Case{"2.5E-2", true, 0.025}, Case{"5.", true, 5},
                 Case{"", false, 0}, Case{"-", false, 0}, Case{"abc", false, 0},
                 Case{"1e", false, 0}, Case{"1x", false, 0}, Case{" 1", false, 0},
                 Case{".5", false, 0}, Case{"1e99999999999", true, INFINITY}}) {
    // The value is checked only for accepted texts, so whatever TextToNumber leaves in v on a
    // rejection is never looked at.
    double v = -1;
    EXPECT_EQ(TextToNumber(c.text, &v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.v) << c.text;
    }
  }
}

// Each case leaves its result on the stack top. Extraction counts from 1 ("hello", 2, 3 gives
// "ell"). A count of -1 takes the rest of the text, and a start of 0 acts like 1. MB ascii-to-char
// of 16706, which is 0x4142, gives the two characters "AB". Popping an empty stack gives a value
// of length 0. Unknown push types and unknown codes leave the stack as it was.
TEST(SwfActions, StackOperations) {
  struct Case {
    const char* what;
    swfb::Actions a;
    const char* top;
  };
  using A = swfb::Actions;
  std::vector<Case> cases = {
      {"subtract", A().push("5").push("3").op(kActionSubtract), "2"},
      {"add floats", A().pushNumber(1.5f).pushNumber(2.25f).op(kActionAdd), "3.75"},
      {"multiply", A().push("6").push("-7").op(kActionMultiply), "-42"},
      {"divide", A().push("1").push("4").op(kActionDivide), "0.25"},
      {"divide by zero", A().push("1").push("0").op(kActionDivide), "#ERROR#"},
      {"equals", A().push("2").push("2.0").op(kActionEquals), "1"},
      {"less", A().push("10").push("9").op(kActionLess), "0"},
      {"and of 0.5 and 1", A().push("0.5").push("1").op(kActionAnd), "0"},
      {"or", A().push("0").push("-2").op(kActionOr), "1"},
      {"not 0", A().push("0").op(kActionNot), "1"},
      {"not abc", A().push("abc").op(kActionNot), "1"},
      {"not 3", A().push("3").op(kActionNot), "0"},
      {"string equals", A().push("ab").push("ab").op(kActionStringEquals), "1"},
      {"string equals is exact", A().push("ab").push("AB").op(kActionStringEquals), "0"},
      {"string length", A().push("hello").op(kActionStringLength), "5"},
      {"extract ell", A().push("hello").push("2").push("3").op(kActionStringExtract), "ell"},
      {"extract rest", A().push("hello").push("2").push("-1").op(kActionStringExtract), "ello"},
      {"extract from 0", A().push("hello").push("0").push("2").op(kActionStringExtract), "he"},
      {"extract past end", A().push("hello").push("9").push("2").op(kActionStringExtract), ""},
      {"pop", A().push("a").push("b").op(kActionPop), "a"},
      {"to integer", A().push("16777217").op(kActionToInteger), "16777216"},
      {"to integer negative", A().push("-2.7").op(kActionToInteger), "-2"},
      {"string add", A().push("ab").push("cd").op(kActionStringAdd), "abcd"},
      {"string less", A().push("abc").push("abd").op(kActionStringLess), "1"},
      {"mb length", A().push("\xE4\xB8\xAD").op(kActionMBStringLength), "3"},
      {"mb extract", A().push("hello").push("2").push("3").op(kActionMBStringExtract), "ell"},
      {"mb char to ascii", A().push("a").op(kActionMBCharToAscii), "97"},
      {"char to ascii", A().push("A").op(kActionCharToAscii), "65"},
      {"char to ascii empty", A().push("").op(kActionCharToAscii), "0"},
      {"ascii to char", A().push("66").op(kActionAsciiToChar), "B"},
      {"ascii to char 0", A().push("0").op(kActionAsciiToChar), ""},
      {"mb ascii to char", A().push("16706").op(kActionMBAsciiToChar), "AB"},
      {"random 0", A().push("0").op(kActionRandomNumber), "0"},
      {"pop empty stack", A().op(kActionPop).op(kActionStringLength), "0"},
      {"trace", A().push("x").push("y").op(kActionTrace), "x"},
      {"push unknown type", A().push("k").raw(kActionPush, {7, 1, 2}), "k"},
      {"unknown code", A().push("k").op(0x09).op(0x50).raw(0xC0, {1, 2, 3}), "k"},
  };
  // Each case runs in a new player, so no stack content carries over from one case to the next.
  for (Case& c : cases) {
    TestPlayer p;
    RunMovie(p, c.a);
    EXPECT_EQ(p.Top(), c.top) << c.what;
  }
}

// The player is created while the clock reads 1000 and the clock then moves on by 250. The
// reported time of "250" therefore counts from the moment the player was made. Toggling quality
// clears highQuality.
TEST(SwfActions, TimeAndQuality) {
  swftest::ManualClock clock(1000);
  TestPlayer p;
  clock.now += 250;
  RunMovie(p, swfb::Actions().op(kActionGetTime).op(kActionToggleQuality));
  EXPECT_EQ(p.Top(), "250");
  EXPECT_EQ(p.highQuality, 0);
}

// Runs until counter reaches 5, then falls through to "done", so "end" is set only after the loop
// exits.
TEST(SwfActions, JumpsAndConditions) {
  TestPlayer p;
  swfb::Actions a;
  // counter = 0; while (counter < 5) counter = counter + 1
  a.set("counter", "0").mark("loop");
  a.push("counter").getVariable().push("5").op(kActionLess).op(kActionNot).ifTrue("done");
  a.push("counter").push("counter").getVariable().push("1").op(kActionAdd).setVariable();
  a.jump("loop").mark("done").set("end", "yes");
  RunMovie(p, a);
  EXPECT_EQ(p.Var("counter"), "5");
  EXPECT_EQ(p.Var("end"), "yes");
}

// The second action block loops forever. The player aborts it and skips the third block, so
// "after" stays unset. Once aborted, later frames still advance (curFrame counts from 0) but their
// actions do not run, and the pending action list is left empty.
TEST(SwfActions, RunawayLoopAbortsForGood) {
  TestPlayer p;
  swfb::Movie m;
  m.doAction(swfb::Actions().set("before", "1"));
  m.doAction(swfb::Actions().mark("top").push("1").op(kActionPop).jump("top"));
  m.doAction(swfb::Actions().set("after", "1"));
  m.showFrame();
  m.doAction(swfb::Actions().set("frame2", "1"));
  m.showFrame();
  p.Open(m.bytes());
  EXPECT_EQ(p.actionsAborted, 1);
  EXPECT_EQ(p.Var("before"), "1");
  EXPECT_EQ(p.Var("after"), "<none>");
  p.AdvanceFrame(0);
  EXPECT_EQ(p.player.curFrame, 1);
  EXPECT_EQ(p.Var("frame2"), "<none>");
  EXPECT_EQ(p.display.actionList.start, p.display.actionList.end);
}

// The expected top is built step by step: "10s77" from the case-insensitive "score" and
// "/a:SCORE", then the target "/a", "/" for "a/..", "/" for "/", nothing for "bogus", the name
// "a", total frames 2, and current frame 1, giving "10s77/a//a21".
TEST(SwfActions, VariablesPathsAndTargets) {
  TestPlayer p;
  swfb::Movie m;
  swfb::Timeline inner;
  inner.showFrame().showFrame();
  uint16_t sprite = m.defineSprite(inner);
  swfb::Place2 a;
  a.depth = 1;
  a.character = sprite;
  a.name = "a";
  m.place2(a);
  swfb::Actions act;
  act.set("Score", "10");
  act.push("score").getVariable().push("s").op(kActionStringAdd);  // "10s"
  act.set("/a:score", "77");
  act.push("/a:SCORE").getVariable().op(kActionStringAdd);  // "10s77"
  act.setTarget("a").set("local", "in a").setTarget("");
  act.push("a").op(kActionSetTarget2).set("local2", "via stack").push("").op(kActionSetTarget2);
  // With an unresolved target, the set still lands in level 0 and Stop does nothing; the checks on
  // "lost" and on playing below confirm both.
  act.setTarget("nowhere").set("lost", "x").op(kActionStop).setTarget("");  // null target: level 0
  act.push("_level0/a")
      .push(Prop(kPropertyTarget))
      .op(kActionGetProperty)
      .op(kActionStringAdd);  // target property
  act.push("a/..").push(Prop(kPropertyTarget)).op(kActionGetProperty).op(kActionStringAdd);
  act.push("/").push(Prop(kPropertyTarget)).op(kActionGetProperty).op(kActionStringAdd);
  act.push("bogus")
      .push(Prop(kPropertyTarget))
      .op(kActionGetProperty)
      .op(kActionStringAdd);  // unresolved: ""
  act.push("a").push(Prop(kPropertyName)).op(kActionGetProperty).op(kActionStringAdd);  // name
  act.push("a")
      .push(Prop(kPropertyTotalFrames))
      .op(kActionGetProperty)
      .op(kActionStringAdd);  // total frames of a
  act.push("")
      .push(Prop(kPropertyCurrentFrame))
      .op(kActionGetProperty)
      .op(kActionStringAdd);  // current frame of level 0
  RunMovie(p, act, m);
  EXPECT_EQ(p.Top(), "10s77/a//a21");
  SObject* obj = p.Child(p.Root(), 1);
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(p.Var(obj->thread, "score"), "77");
  EXPECT_EQ(p.Var(obj->thread, "local"), "in a");
  EXPECT_EQ(p.Var(obj->thread, "local2"), "via stack");
  EXPECT_EQ(p.Var("local"), "<none>");
  EXPECT_EQ(p.Var("lost"), "x");
  EXPECT_EQ(p.player.playing, 1);  // Stop with a null target did nothing
  // "$version" can be read as an ordinary variable; the URL test also finds it among the encoded
  // variables.
  EXPECT_EQ(p.Var("$version"), "WIN 4.1001");

  // Target paths of nested sprites and levels.
  EXPECT_EQ(Text(p.TargetPath(obj)), "/a");
  EXPECT_EQ(Text(p.TargetPath(p.Root())), "/");
  // "/" resolves to the level-0 player thread. Level names ignore case and accept a trailing
  // slash. ".." steps up to the parent. A level that has not been loaded resolves to null.
  EXPECT_EQ(p.ResolveTarget(obj, "/"), &p.player);
  EXPECT_EQ(p.ResolveTarget(nullptr, "_LEVEL0/a/"), obj->thread);
  EXPECT_EQ(p.ResolveTarget(obj, "../a/.."), &p.player);
  EXPECT_EQ(p.ResolveTarget(obj, "_level3"), nullptr);
  // The "_flash" prefix is also read as a level. "_level" with no digits gives 0, and a name
  // without the leading underscore gives -1.
  EXPECT_EQ(LevelNumber("_flash12"), 12);
  EXPECT_EQ(LevelNumber("_level"), 0);
  EXPECT_EQ(LevelNumber("level1"), -1);
}

// The expected top "2020050402001" is "20" (y of 400 twips), "200" (x scale), "50" (alpha), "40"
// (400 twips at 200 %), "20" (height), "0" (unknown index) and "1" (high quality).
TEST(SwfActions, PropertiesGetAndSet) {
  TestPlayer p;
  swfb::Movie m;
  uint16_t sq = swftest::Square(m);
  swfb::Timeline inner;
  inner.place(sq, 1).showFrame();
  uint16_t sprite = m.defineSprite(inner);
  swfb::Place2 a;
  a.depth = 1;
  a.character = sprite;
  a.name = "a";
  a.matrix = swfb::Matrix::translate(200, 400);
  m.place2(a);
  swfb::Actions act;
  act.push("a").push(Prop(kPropertyX)).push("35").op(kActionSetProperty);        // x = 35 px
  act.push("a").push(Prop(kPropertyXScale)).push("200").op(kActionSetProperty);  // x scale 200 %
  act.push("a").push(Prop(kPropertyAlpha)).push("50").op(kActionSetProperty);    // alpha 50 %
  act.push("a").push(Prop(kPropertyVisible)).push("0").op(kActionSetProperty);   // hidden
  act.push("a").push(Prop(kPropertyName)).push("b").op(kActionSetProperty);      // renamed
  act.push("b").push(Prop(kPropertyY)).op(kActionGetProperty);                   // y: 20
  act.push("b").push(Prop(kPropertyXScale)).op(kActionGetProperty).op(kActionStringAdd);
  act.push("b").push(Prop(kPropertyAlpha)).op(kActionGetProperty).op(kActionStringAdd);
  act.push("b")
      .push(Prop(kPropertyWidth))
      .op(kActionGetProperty)
      .op(kActionStringAdd);  // width 40 px at 200 %
  act.push("b").push(Prop(kPropertyHeight)).op(kActionGetProperty).op(kActionStringAdd);
  act.push("b").push("99").op(kActionGetProperty).op(kActionStringAdd);  // unknown index: 0
  act.push("b")
      .push(Prop(kPropertyHighQuality))
      .op(kActionGetProperty)
      .op(kActionStringAdd);  // high quality: 1
  RunMovie(p, act, m);
  EXPECT_EQ(p.Top(), "2020050402001");
  SObject* obj = p.Child(p.Root(), 1);
  // x = 35 pixels is stored as 700 twips. A 200 % scale becomes 0x20000 in the matrix, and 50 %
  // alpha becomes a multiplier of 128.
  EXPECT_EQ(obj->xform.mat.tx, 700);
  EXPECT_EQ(obj->xform.mat.a, 0x20000);
  EXPECT_EQ(obj->xform.cxform.aMul, 128);
  EXPECT_EQ(obj->visible, 0);
  // Setting properties through actions marks the object as puppet.
  EXPECT_EQ(obj->puppet, 1);
  EXPECT_STREQ(obj->name, "b");

  // Rotation by 90 degrees turns the matrix.
  p.SetProperty(obj->thread, kPropertyRotation, "90");
  // With an x scale of 2 and a y scale of 1, a 90 degree turn moves the 0x20000 into b and puts
  // -0x10000 into c. The tolerance of 2 allows for rounding.
  EXPECT_NEAR(obj->xform.mat.a, 0, 2);
  EXPECT_NEAR(obj->xform.mat.b, 0x20000, 2);
  EXPECT_NEAR(obj->xform.mat.c, -0x10000, 2);
  EXPECT_NEAR(obj->xform.mat.d, 0, 2);
  EXPECT_EQ(Text(p.GetProperty(obj->thread, kPropertyRotation)), "90");
  // Not a number: nothing changes.
  p.SetProperty(obj->thread, kPropertyX, "left");
  EXPECT_EQ(obj->xform.mat.tx, 700);
  p.SetProperty(obj->thread, kPropertyYScale, "50");
  // The y scale is applied to the turned matrix, so c halves to about -0x8000.
  EXPECT_NEAR(obj->xform.mat.c, -0x8000, 2);
  EXPECT_EQ(Text(p.GetProperty(obj->thread, kPropertyYScale)), "50");
  EXPECT_EQ(Text(p.GetProperty(obj->thread, kPropertyFramesLoaded)), "1");
  EXPECT_EQ(Text(p.GetProperty(&p.player, kPropertyFramesLoaded)), "1");
  EXPECT_EQ(Text(p.GetProperty(obj->thread, kPropertyDropTarget)), "");
  EXPECT_EQ(Text(p.GetProperty(obj->thread, kPropertyUrl)), "movie.swf");
  EXPECT_EQ(Text(p.GetProperty(obj->thread, kPropertyFocusRect)), "1");
  p.SetProperty(obj->thread, kPropertySoundBufferTime, "12.7");
  // The sound buffer time is stored as a whole number, so "12.7" reads back as "12".
  EXPECT_EQ(Text(p.GetProperty(obj->thread, kPropertySoundBufferTime)), "12");
  p.SetProperty(obj->thread, kPropertyHighQuality, "2");
  EXPECT_EQ(Text(p.GetProperty(obj->thread, kPropertyHighQuality)), "2");
  p.SetProperty(obj->thread, kPropertyHighQuality, "1");
  // Setting high quality back to 1 also clears bestQuality.
  EXPECT_EQ(p.bestQuality, 0);
  // A null thread yields an empty text rather than a failure.
  EXPECT_EQ(Text(p.GetProperty(nullptr, kPropertyX)), "");
}

// Frame 1 stops the movie. Frame 2 carries the label "Fourth" and sets at=4, frame 3 sets at=3 and
// frame 4 sets at=4b. Expected frames are zero-based curFrame values, while the frame numbers
// pushed by actions count from 1.
TEST(SwfActions, TimelineControlAndFrameExpressions) {
  TestPlayer p;
  swfb::Movie m;
  m.doAction(swfb::Actions().stop());
  m.showFrame();
  m.label("Fourth").doAction(swfb::Actions().set("at", "4"));  // the label is on frame 2
  m.showFrame();
  m.doAction(swfb::Actions().set("at", "3"));
  m.showFrame();
  m.doAction(swfb::Actions().set("at", "4b"));
  m.showFrame();
  p.Open(m.bytes());
  EXPECT_EQ(p.player.playing, 0);
  auto run = [&](const swfb::Actions& a) {
    // Action lists live in a movie's bytes: each one comes as a movie loaded into level 1.
    swfb::Movie lm;
    lm.doAction(a).showFrame();
    p.files["actions.swf"] = lm.bytes();
    p.GetUrl("actions.swf", "_level1", nullptr, 0);
    p.AdvanceFrame(0);  // level 1 shows its frame and its actions run
  };
  run(swfb::Actions().setTarget("_level0").push("3").gotoFrame2(false));
  // Going to frame 3 runs that frame's actions, so "at" becomes "3".
  EXPECT_EQ(p.player.curFrame, 2);
  EXPECT_EQ(p.Var("at"), "3");
  run(swfb::Actions().setTarget("_level0").push("0").gotoFrame2(false));  // frame 0: nothing
  EXPECT_EQ(p.player.curFrame, 2);
  run(swfb::Actions().setTarget("_level0").push("fourth").gotoFrame2(true));
  // Label lookup ignores case, and the true flag makes the movie play again.
  EXPECT_EQ(p.player.curFrame, 1);
  EXPECT_EQ(p.player.playing, 1);
  run(swfb::Actions().push("_level0:4").gotoFrame2(false));
  EXPECT_EQ(p.player.curFrame, 3);
  run(swfb::Actions().setTarget("_level0").prevFrame());
  EXPECT_EQ(p.player.curFrame, 2);
  run(swfb::Actions().setTarget("_level0").goToLabel("FOURTH"));
  EXPECT_EQ(p.player.curFrame, 1);
  // gotoFrame takes a zero-based index, so 0 followed by nextFrame lands on index 1.
  run(swfb::Actions().setTarget("_level0").gotoFrame(0).nextFrame());
  EXPECT_EQ(p.player.curFrame, 1);
  // Call runs another frame's actions without moving there.
  p.SetVariable(&p.player, "at", "");
  run(swfb::Actions().push("_level0:4").call().set("_level0:after", "yes"));
  // Frame 4's actions ran and set "4b", curFrame stayed at 1, and the action after the call still
  // ran.
  EXPECT_EQ(p.Var("at"), "4b");
  EXPECT_EQ(p.Var("after"), "yes");
  EXPECT_EQ(p.player.curFrame, 1);
}

// Each wait jumps over exactly one action, the first set, when frame index 1 has not loaded; the
// set after it still runs.
TEST(SwfActions, WaitForFrameSkipsWhileFramesAreMissing) {
  TestPlayer p;
  swfb::Movie m;
  m.doAction(swfb::Actions().waitForFrame(1, 1).set("skipped", "no").set("ran", "yes"));
  m.doAction(swfb::Actions().push("2").waitForFrame2(1).set("skipped2", "no").set("ran2", "yes"));
  m.showFrame();
  m.tag(99, swfb::Bytes(300, 0)).showFrame();
  swfb::Bytes bytes = m.bytes();
  swf::StreamData stream;
  p.BeginStream(&stream, "partial.swf", nullptr);
  // The last 100 bytes are held back, so the 300-byte tag of frame 2 is incomplete and no frame
  // counts as complete, yet frame 1 already runs.
  p.FeedStream(&stream, reinterpret_cast<const char*>(bytes.data()),
               static_cast<int>(bytes.size() - 100));
  EXPECT_EQ(p.running, 1);
  EXPECT_EQ(p.player.numFramesComplete, 0);
  EXPECT_EQ(p.Var("skipped"), "<none>");
  EXPECT_EQ(p.Var("ran"), "yes");
  EXPECT_EQ(p.Var("skipped2"), "<none>");
  EXPECT_EQ(p.Var("ran2"), "yes");
  p.EndStream(&stream);
}

TEST(SwfActions, UrlRequestsAreDeferredAndCapped) {
  TestPlayer p;
  swfb::Actions a;
  for (int i = 0; i < 33; ++i) a.getUrl("http://example.invalid/" + std::to_string(i), "_blank");
  a.getUrl("fscommand:Quit", "now");
  a.set("v", "a b&c");
  a.push("http://host.invalid").push("_self").getUrl2(1);  // GET with variables
  a.push("post.cgi").push("_blank").getUrl2(2);            // POST
  RunMovie(p, a);
  // Only the first 32 requests are kept. Everything after them is dropped, including the
  // fscommand, which is why commands stays empty.
  ASSERT_EQ(p.requests.size(), 32u + 0u);  // the 33rd and everything after are dropped
  EXPECT_EQ(p.requests[0].url, "http://example.invalid/0");
  EXPECT_EQ(p.requests[31].url, "http://example.invalid/31");
  EXPECT_EQ(p.requests[0].target, "_blank");
  EXPECT_TRUE(p.commands.empty());

  TestPlayer q;
  swfb::Actions b;
  // The fscommand prefix is matched without regard to case. The command text after the colon and
  // the target become the two arguments.
  b.getUrl("FsCommand:Quit", "now");
  b.set("v", "a b&c");
  b.push("http://host.invalid").push("_self").getUrl2(1);
  b.push("post.cgi").push("_blank").getUrl2(2);
  RunMovie(q, b);
  ASSERT_EQ(q.commands.size(), 1u);
  EXPECT_EQ(q.commands[0].first, "Quit");
  EXPECT_EQ(q.commands[0].second, "now");
  ASSERT_EQ(q.requests.size(), 2u);
  // A GET appends "/?" and the encoded variables. "$" becomes %24, "." becomes %2E, a space
  // becomes "+" and "&" becomes %26.
  EXPECT_EQ(q.requests[0].url, "http://host.invalid/?%24version=WIN+4%2E1001&v=a+b%26c");
  EXPECT_FALSE(q.requests[0].post);
  EXPECT_TRUE(q.requests[1].post);
  // Content-length 33 is the length of the encoded pairs: 11 + 12 + 3 + 7 characters.
  EXPECT_EQ(q.requests[1].body,
            "Content-type: application/x-www-form-urlencoded\nContent-length: 33\n\n"
            "%24version=WIN+4%2E1001&v=a+b%26c\n");
}

TEST(SwfActions, VariablesLoadAndUrlCoding) {
  // Characters outside the plain set are encoded byte by byte, so é gives its two UTF-8 bytes
  // %C3%A9.
  EXPECT_EQ(Text(UrlEncode("a b/é")), "a+b%2F%C3%A9");
  const char* enc = "x%41%4+%zz%2";
  // Only the well-formed %41 decodes. The malformed escapes reduce to the single "z" shown instead
  // of causing a failure.
  EXPECT_EQ(Text(UrlDecode(enc, std::strlen(enc))), "xAz");
  TestPlayer p;
  p.files["vars.txt"] = {};
  std::string text = "name=Ann+Lee&score=%31%32&=skipped&flag";
  p.files["vars.txt"].assign(text.begin(), text.end());
  swfb::Movie m;
  m.showFrame();
  // The query part of the movie's URL becomes level-0 variables.
  p.Open(m.bytes(), "movie.swf?from=query&x=1");
  EXPECT_EQ(p.Var("from"), "query");
  // A "+" decodes to a space and %31%32 decodes to "12". A pair with an empty name is skipped, and
  // a name without "=" gets an empty value.
  p.GetUrl("vars.txt", "_level0", nullptr, 0x80);  // variables into level 0
  EXPECT_EQ(p.Var("name"), "Ann Lee");
  EXPECT_EQ(p.Var("score"), "12");
  EXPECT_EQ(p.Var("flag"), "");
  // Loading variables into a level that does not exist creates it; ResolveTarget then finds it.
  p.GetUrl("vars.txt", "_level4", nullptr, 0x80);  // a level that does not exist yet
  ScriptThread* l4 = p.ResolveTarget(nullptr, "_level4");
  ASSERT_NE(l4, nullptr);
  EXPECT_EQ(p.Var(l4, "name"), "Ann Lee");
}

TEST(SwfActions, CloneRemoveAndDrag) {
  TestPlayer p;
  swfb::Movie m;
  uint16_t sq = swftest::Square(m);
  swfb::Timeline inner;
  inner.place(sq, 1).showFrame();
  uint16_t sprite = m.defineSprite(inner);
  swfb::Place2 a;
  a.depth = 1;
  a.character = sprite;
  a.name = "a";
  a.matrix = swfb::Matrix::translate(60, 80);
  m.place2(a);
  swfb::Actions act;
  // The clone lands at depth 16384 with the name "copy". It reports ratio 0xFFFF and keeps the
  // source's translation of 60 twips, which is why its x reads "3".
  act.push("a").push("copy").push("16384").op(kActionCloneSprite);
  // A clone onto depth 1, the source's own depth, is refused, so "a" survives.
  act.push("a").push("onto itself").push("1").op(kActionCloneSprite);  // not over its own source
  act.push("copy").push(Prop(kPropertyX)).op(kActionGetProperty);
  act.push("a").op(kActionRemoveSprite);                      // depth 1: not removable
  act.push("0").push("0").push("copy").op(kActionStartDrag);  // start drag: path popped first
  RunMovie(p, act, m);
  SObject* copy = p.Child(p.Root(), 16384);
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->name, "copy");
  EXPECT_EQ(copy->ratio, 0xFFFF);
  EXPECT_EQ(copy->xform.mat.tx, 60);
  EXPECT_EQ(p.Top(), "3");
  EXPECT_NE(p.Child(p.Root(), 1), nullptr);
  EXPECT_EQ(p.dragObject, copy);
  EXPECT_EQ(copy->puppet, 1);

  // The removal runs from a level-1 movie. Removing "copy" through its full path and ending the
  // drag clear both the child and dragObject.
  swfb::Movie rm;
  rm.doAction(swfb::Actions().push("_level0/copy").op(kActionRemoveSprite).op(kActionEndDrag));
  rm.showFrame();
  p.files["remove.swf"] = rm.bytes();
  p.GetUrl("remove.swf", "_level1", nullptr, 0);
  p.AdvanceFrame(0);
  EXPECT_EQ(p.Child(p.Root(), 16384), nullptr);
  EXPECT_EQ(p.dragObject, nullptr);
}

TEST(SwfActions, RandomNumbers) {
  // Starting from state 1, the first draw below 1000 is 954 and leaves the state at 0xA3000000. A
  // range of zero or less returns 0 but still moves the state on.
  EngineRandomState() = 1;
  EXPECT_EQ(EngineRandom(1000), 954);
  EXPECT_EQ(EngineRandomState(), 0xA3000000u);
  uint32_t before = EngineRandomState();
  EXPECT_EQ(EngineRandom(0), 0);
  EXPECT_EQ(EngineRandom(-5), 0);
  EXPECT_NE(EngineRandomState(), before);
  for (int i = 0; i < 100; ++i) {
    int r = EngineRandom(7);
    EXPECT_GE(r, 0);
    EXPECT_LT(r, 7);
  }
}
