// Writes small movies built with the test builder into a folder: the seed corpus of the SWF
// fuzzer. Usage: swf_make_fuzz_corpus <folder>
#include <cstdio>
#include <string>

#include "support/swf/SwfBuilder.h"

using namespace swfb;

// Exits with 2 when no folder is given, with 0 only when every movie below was written, and with 1
// otherwise.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  std::string dir = argv[1];
  int written = 0;
  // Counts only the writes that succeed; the final exit code compares this count with 5, so adding
  // or removing a movie here means changing that number too.
  auto save = [&](const char* name, const Bytes& b) {
    if (writeFile(dir + "/" + name, b)) ++written;
  };
  // The bitmap movie uses this 16 by 16 pixel buffer for both its lossless and its JPEG images.
  std::vector<uint32_t> pixels(16 * 16);
  // Each pixel is i times 0x010203 with the top byte forced to 0xFF, so i = 2 gives 0xFF020406;
  // for large i the product spills past 24 bits, but the OR keeps the top byte at 0xFF.
  for (int i = 0; i < 256; ++i) pixels[i] = 0xFF000000u | (i * 0x010203u);
  {
    Movie m({0, 6400, 0, 4800}, 12);
    m.background({0, 0, 80});
    Shape s;
    int f = s.solidFill({255, 0, 0});
    // A gradient with two stops, at ratios 0 and 255; only the second stop gives an alpha, 128.
    int g = s.linearGradient(Matrix::scale(0x8000, 0x8000),
                             {{0, {255, 255, 0}}, {255, {0, 0, 255, 128}}});
    int l = s.lineStyle(40, {0, 255, 0});
    // The first path uses fill1 together with a line style, and the second uses fill0 with a
    // curve, so both fill sides and a curve record appear in the output.
    s.fill1(f).line(l).rect(0, 0, 2000, 1000);
    s.fill0(g).moveTo(100, 100).curveTo(900, 100, 900, 900).lineTo(100, 900).lineTo(100, 100);
    uint16_t shape = m.defineShape(s, 3);
    // Three frames on depth 1: the shape is placed, then moved by a translation, then removed with
    // remove2.
    m.place(shape, 1).showFrame();
    m.move(1, Matrix::translate(400, 200)).showFrame();
    m.remove2(1).showFrame();
    save("shapes.swf", m.bytes());
  }
  {
    Movie m;
    // The palette image is 4 by 2, so it gets eight indices, each choosing one of the two colours.
    uint16_t lossless = m.defineBitsLossless(16, 16, pixels, true);
    uint16_t palette =
        m.defineBitsLosslessPalette(4, 2, {0xFFFF0000, 0x8000FF00}, {0, 1, 1, 0, 1, 0, 0, 1}, true);
    JpegPair jp = encodeJpegShared(16, 16, pixels, 50);
    // The shared tables are written before the defineBits tag that needs them.
    m.jpegTables(jp.tables);
    uint16_t jpeg = m.defineBits(jp.image);
    // The alpha buffer has 256 bytes, one for each pixel of the 16 by 16 image.
    uint16_t jpeg3 = m.defineBitsJpeg3(encodeJpeg(16, 16, pixels, 50), Bytes(256, 0x80));
    int depth = 1;
    // Each bitmap gets its own shape at depths 1 to 4, shifted right by depth * 600. The fill kind
    // alternates between 0x40 on odd depths and 0x41 on even ones.
    for (uint16_t id : {lossless, palette, jpeg, jpeg3}) {
      Shape s;
      s.fill1(s.bitmapFill(id, Matrix::scale(20 << 16, 20 << 16), depth % 2 ? 0x40 : 0x41))
          .rect(0, 0, 3200, 3200);
      m.place(m.defineShape(s), static_cast<uint16_t>(depth), Matrix::translate(depth * 600, 0));
      ++depth;
    }
    m.showFrame();
    save("bitmaps.swf", m.bytes());
  }
  {
    Movie m;
    Timeline inner;
    Shape s;
    s.fill1(s.solidFill({0, 200, 0})).rect(0, 0, 600, 600);
    uint16_t sq = m.defineShape(s);
    // The sprite has two frames: the square is placed, then moved by 100, 100.
    inner.place(sq, 1).showFrame().move(1, Matrix::translate(100, 100)).showFrame();
    uint16_t sprite = m.defineSprite(inner);
    // The sprite is placed under the name "mc" so that the action list below can reach it through
    // paths such as "/mc:x".
    Place2 p;
    p.depth = 2;
    p.character = sprite;
    p.name = "mc";
    m.place2(p);
    Actions a;
    // The action codes are given as raw numbers through op(). This list loops back to the mark
    // "top" through ifTrue.
    a.set("n", "0").mark("top").push("n").push("n").getVariable().push("1").op(0x0A).setVariable();
    a.push("n").getVariable().push("20").op(0x0F).ifTrue("top");
    a.push("mc").push("copy").push("16384").op(0x24);
    a.push("copy").push("0").push("123.5").op(0x23);
    a.push("mc").push("11").op(0x22).push("/mc:x").op(0x1D);
    a.push("hello").push("2").push("3").op(0x15).op(0x14).op(0x18).op(0x30);
    a.setTarget("mc").gotoFrame(1).play().setTarget("");
    a.push("_level0:2").call().push("fscommand:quit").push("").getUrl2(0);
    a.getUrl("fuzz.swf", "_level1");
    m.doAction(a).label("one").showFrame();
    // The second frame jumps to "ONE" even though the label was written as "one"; the timeline
    // test in test_actions.cpp shows that label lookup ignores case.
    m.doAction(Actions().goToLabel("ONE").push("1").gotoFrame2(true)).showFrame();
    save("actions.swf", m.bytes());
    // Two bytes past the announced length: the fuzzer reads them as "run out of memory
    // after 200 allocations".
    Bytes oom = m.bytes();
    oom.push_back(40);
    oom.push_back(0xA5);
    save("actions_out_of_memory.swf", oom);
  }
  {
    Movie m;
    Shape s;
    s.fill1(s.solidFill({200, 0, 200})).rect(0, 0, 800, 400);
    uint16_t sq = m.defineShape(s);
    // The button has one record for the square at depth 1 and an action list that sets "clicked".
    uint16_t b1 = m.defineButton({{0x0F, sq, 1, {}, {}}}, Actions().set("clicked", "1"));
    m.defineButtonCxform(b1, {CxForm{}});
    ButtonRecord over{0x02, sq, 2, Matrix::translate(20, 20), {}};
    // defineButton2 takes two records, the second offset by 20, 20, and two pairs of condition
    // flags with actions: play for one, stop for the other.
    uint16_t b2 = m.defineButton2({{0x09, sq, 1, {}, {}}, over},
                                  {{0x0001, Actions().play()}, {0x0008, Actions().stop()}}, true);
    Shape glyph;
    // The glyph spans y from -800 to 0, the same vertical range that both text bounds below use.
    glyph.fill1(1).rect(0, -800, 600, 0);
    // The font has two copies of the glyph, and the info tag gives it two codes, 65 and 66, one
    // for each glyph.
    uint16_t font = m.defineFont({glyph, glyph});
    m.defineFontInfo(font, "F", {65, 66});
    uint16_t font2 = m.defineFont2("G", {glyph}, true);
    Movie::TextRecord tr;
    tr.font = font;
    tr.colour = RGBA{0, 0, 0};
    tr.height = 400;
    tr.glyphs = {{0, 500}, {1, 500}};
    uint16_t text = m.defineText({0, 2000, -800, 0}, Matrix::translate(200, 2000), {tr});
    // The record is reused for the second text. font2 holds a single glyph, so the glyph list
    // shrinks to index 0 only.
    tr.font = font2;
    tr.glyphs = {{0, 300}};
    uint16_t text2 = m.defineText({0, 2000, -800, 0}, {}, {tr}, true);
    Shape a, b;
    a.fill1(1).rect(0, 0, 400, 400);
    b.fill1(1).rect(200, 200, 1400, 900);
    // The morph goes from shape a to shape b with one fill style, whose start and end colours
    // differ.
    uint16_t morph =
        m.defineMorphShape(a, b, {{0, {255, 0, 0}, {0, 0, 255, 100}, {}, {}, {}, 0}}, {});
    m.place(b1, 1, Matrix::translate(3000, 3000)).place(b2, 2, Matrix::translate(3200, 3200));
    m.place(text, 3).place(text2, 4);
    Place2 mp;
    mp.depth = 5;
    mp.character = morph;
    // The morph is placed partway between its shapes with ratio 30000, and clip depth 6 is set on
    // the same placement.
    mp.ratio = 30000;
    mp.clipDepth = 6;
    m.place2(mp);
    m.showFrame();
    save("buttons_text_morph.swf", m.bytes());
  }
  std::printf("%d files written to %s\n", written, dir.c_str());
  // Returns 0 only when all five files were written.
  return written == 5 ? 0 : 1;
}
