// The character dictionary and what each definition tag records.
#include <gtest/gtest.h>

#include "SwfTestPlayer.h"

using namespace swf;
using swftest::TestPlayer;

// Builds one definition of each kind, opens the movie, then checks that every record has the
// expected kind and tag code, holds data and points back at its player, before testing the fields
// that only some kinds fill in.
TEST(SwfDictionary, DefinitionTagsRecordKindBoundsAndData) {
  TestPlayer p;
  swfb::Movie m;
  swfb::Shape s;
  s.fill1(s.solidFill({1, 2, 3})).rect(-40, 0, 400, 200);
  // The second argument picks the shape tag version: the case list below expects tag 2 for version
  // 1 and tag 32 for version 3.
  uint16_t shape = m.defineShape(s, 1);
  uint16_t shape3 = m.defineShape(s, 3);
  swfb::Timeline spriteTags;
  spriteTags.showFrame().showFrame();
  uint16_t sprite = m.defineSprite(spriteTags);
  uint16_t button = m.defineButton2({{0x01, shape, 1, {}, {}}}, {}, true);
  uint16_t font = m.defineFont2("Sans", {s, s}, false);
  uint16_t text = m.defineText({0, 100, 0, 50}, {}, {});
  uint16_t morph = m.defineMorphShape(s, s, {{0, {255, 0, 0}, {0, 0, 255}, {}, {}, {}, 0}}, {});
  uint16_t bits =
      m.defineBitsLossless(2, 2, {0xFF000000, 0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00}, false);
  m.showFrame();
  p.Open(m.bytes());

  struct Case {
    uint16_t id;
    uint8_t kind;
    uint8_t tag;
  };
  // Each id returned by the builder must resolve to a record whose kind and tag code match the
  // definition that produced it.
  for (Case c :
       {Case{shape, shapeChar, 2}, Case{shape3, shapeChar, 32}, Case{sprite, spriteChar, 39},
        Case{button, buttonChar, 34}, Case{font, fontChar, 48}, Case{text, textChar, 11},
        Case{morph, morphShapeChar, 46}, Case{bits, bitsChar, 20}}) {
    SCharacter* ch = FindCharacter(&p.player, c.id);
    ASSERT_NE(ch, nullptr) << c.id;
    EXPECT_EQ(ch->type, c.kind) << c.id;
    EXPECT_EQ(ch->tagCode, c.tag) << c.id;
    EXPECT_NE(ch->data, nullptr) << c.id;
    EXPECT_EQ(ch->player, &p.player);
  }
  SCharacter* sh = FindCharacter(&p.player, shape);
  EXPECT_EQ(sh->bounds.xmin, -40);
  EXPECT_EQ(sh->bounds.xmax, 400);
  EXPECT_EQ(sh->data[0], 1);  // the fill style count
  EXPECT_EQ(FindCharacter(&p.player, sprite)->spriteFrames, 2);
  // ShowFrame and End are short-form tags with no body, so each takes only its 2-byte header: 2 +
  // 2 + 2 = 6.
  EXPECT_EQ(FindCharacter(&p.player, sprite)->spriteLength, 6);  // two ShowFrames and End
  EXPECT_EQ(FindCharacter(&p.player, button)->trackAsMenu, 1);
  SCharacter* f = FindCharacter(&p.player, font);
  EXPECT_EQ(f->fontGlyphs, 2);
  EXPECT_EQ(f->fontNameOffset, 4 + 3);
  SCharacter* b = FindCharacter(&p.player, bits);
  // A bitmap keeps the start of its 6-byte tag header.
  EXPECT_EQ(b->data[0] | (b->data[1] << 8), (20 << 6) | 0x3F);
  // Opening the movie leaves the bitmap undecoded: no pixel buffer is allocated for it at
  // definition time.
  EXPECT_EQ(b->bitmap.bits, nullptr);
  EXPECT_FALSE(RectIsEmpty(FindCharacter(&p.player, morph)->endBounds));
}

// Covers the older or alternative tag forms: DefineBits against shared JPEG tables, JPEG2, JPEG3
// with an alpha plane, Lossless2, Shape2, Button, Font and Text2.
TEST(SwfDictionary, BitmapButtonFontAndTextVariants) {
  TestPlayer p;
  swfb::Movie m;
  std::vector<uint32_t> px(8 * 8, 0xFF336699u);
  swfb::JpegPair jp = swfb::encodeJpegShared(8, 8, px);
  swfb::JpegPair other = swfb::encodeJpegShared(8, 8, px, 20);
  m.jpegTables(jp.tables);
  m.jpegTables(other.tables);  // a second table tag is ignored
  uint16_t bits = m.defineBits(jp.image);
  uint16_t jpeg2 = m.defineBitsJpeg2(swfb::encodeJpeg(8, 8, px));
  uint16_t jpeg3 = m.defineBitsJpeg3(swfb::encodeJpeg(8, 8, px), swfb::Bytes(64, 128));
  uint16_t lossless2 = m.defineBitsLossless(8, 8, px, true);
  swfb::Shape s;
  s.fill1(s.solidFill({1, 2, 3})).rect(0, 0, 100, 100);
  uint16_t shape2 = m.defineShape(s, 2);
  uint16_t button = m.defineButton({{0x0F, shape2, 1, {}, {}}}, swfb::Actions().stop());
  uint16_t font = m.defineFont({s});
  swfb::Movie::TextRecord tr;
  tr.font = font;
  tr.colour = swfb::RGBA{9, 9, 9, 255};
  tr.glyphs = {{0, 100}};
  uint16_t text2 = m.defineText({0, 100, 0, 100}, {}, {tr}, true);
  m.showFrame();
  p.Open(m.bytes());
  // The first JPEGTables tag must have produced the player's shared table state, which DefineBits
  // images decode against.
  ASSERT_NE(p.player.jpegInfo, nullptr);
  struct Case {
    uint16_t id;
    uint8_t kind;
    uint8_t tag;
  };
  for (Case c :
       {Case{bits, bitsChar, 6}, Case{jpeg2, bitsChar, 21}, Case{jpeg3, bitsChar, 35},
        Case{lossless2, bitsChar, 36}, Case{shape2, shapeChar, 22}, Case{button, buttonChar, 7},
        Case{font, fontChar, 10}, Case{text2, textChar, 33}}) {
    SCharacter* ch = FindCharacter(&p.player, c.id);
    ASSERT_NE(ch, nullptr) << c.id;
    EXPECT_EQ(ch->type, c.kind) << c.id;
    EXPECT_EQ(ch->tagCode, c.tag) << c.id;
  }
  // The button built with defineButton carries no menu flag, unlike the defineButton2 call in the
  // previous test, which passes true and reads back 1.
  EXPECT_EQ(FindCharacter(&p.player, button)->trackAsMenu, 0);
  // Button data starts at its first record; font data at its offset table.
  EXPECT_EQ(FindCharacter(&p.player, button)->data[0], 0x0F);
  const uint8_t* offsets = FindCharacter(&p.player, font)->data;
  // With one glyph, the offset table holds a single 2-byte entry, so the first offset, which
  // points just past the table, is 2.
  EXPECT_EQ(offsets[0] | (offsets[1] << 8), 2);
}

// A second definition with a live id is dropped, an unknown free does nothing, and after a free
// the same id can be defined again while older placements keep their record.
TEST(SwfDictionary, DuplicatesFreeAndRedefinition) {
  TestPlayer p;
  swfb::Movie m;
  swfb::Shape a, b;
  a.fill1(a.solidFill({1, 1, 1})).rect(0, 0, 100, 100);
  b.fill1(b.solidFill({2, 2, 2})).rect(0, 0, 900, 900);
  m.defineShape(a, 1, std::nullopt, 5);
  m.defineShape(b, 1, std::nullopt, 5);  // same id: ignored
  m.place(5, 1);
  m.freeCharacter(77);  // unknown: nothing happens
  m.showFrame();
  m.freeCharacter(5);
  m.defineShape(b, 1, std::nullopt, 5);  // accepted after the free
  m.showFrame();
  p.Open(m.bytes());
  // Opening runs only the first frame, so the free and the redefinition after the first ShowFrame
  // have not run yet.
  ASSERT_EQ(p.player.curFrame, 0);
  SCharacter* first = FindCharacter(&p.player, 5);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->bounds.xmax, 100);
  SObject* placed = p.Child(p.Root(), 1);
  ASSERT_NE(placed, nullptr);
  // The placed object uses the 100-wide first definition, which shows the 900-wide duplicate was
  // ignored.
  EXPECT_EQ(placed->character, first);

  // Advancing runs the free of id 5 and the redefinition that follows it.
  p.AdvanceFrame(0);
  SCharacter* second = FindCharacter(&p.player, 5);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->bounds.xmax, 900);
  // The object placed with the freed definition still points at a live record.
  EXPECT_EQ(placed->character, first);
  // The freed record still holds its old bounds, so the redefinition did not reuse or overwrite
  // it.
  EXPECT_EQ(first->bounds.xmax, 100);
}

// FontInfo attaches only to an existing font without one, and a button colour transform only to a
// button; the other tags in this movie must change nothing.
TEST(SwfDictionary, InfoAndCxformAttachOnceToTheRightKind) {
  TestPlayer p;
  swfb::Movie m;
  swfb::Shape s;
  s.fill1(s.solidFill({1, 1, 1})).rect(0, 0, 100, 100);
  uint16_t shape = m.defineShape(s);
  uint16_t font = m.defineFont({s});
  uint16_t button = m.defineButton({{0x0F, shape, 1, {}, {}}}, swfb::Actions().play());
  m.defineFontInfo(font, "A", {65});
  m.defineFontInfo(font, "B", {66});   // already has one
  m.defineFontInfo(shape, "C", {67});  // not a font
  m.defineButtonCxform(button, {swfb::CxForm{}});
  m.defineButtonCxform(shape, {swfb::CxForm{}});
  m.defineFontInfo(99, "D", {68});  // missing
  m.showFrame();
  p.Open(m.bytes());
  SCharacter* f = FindCharacter(&p.player, font);
  ASSERT_NE(f->fontInfo, nullptr);
  EXPECT_EQ(f->fontInfo[0], 1);  // name length of "A"
  EXPECT_EQ(f->fontInfo[1], 'A');
  // Neither the font info nor the colour transform aimed at the shape may be stored on it.
  EXPECT_NE(FindCharacter(&p.player, button)->buttonCxform, nullptr);
  EXPECT_EQ(FindCharacter(&p.player, shape)->fontInfo, nullptr);
  EXPECT_EQ(FindCharacter(&p.player, shape)->buttonCxform, nullptr);
}

// The body is a complete 1 by 1 lossless image; only the header is written in short form, and id 9
// must then not be defined.
TEST(SwfDictionary, BitmapWithShortTagHeaderIsNotDefined) {
  TestPlayer p;
  swfb::Movie m;
  swfb::BitWriter w;
  w.u16(9);
  w.u8(5);
  w.u16(1);
  w.u16(1);
  w.raw(swfb::zlibCompress({0, 1, 2, 3}));
  m.tag(20, w.data(), false);
  m.showFrame();
  p.Open(m.bytes());
  EXPECT_EQ(FindCharacter(&p.player, 9), nullptr);
}

// Adds ids 0, 3, 6 and so on up to 999, 334 in all, straight into the dictionary without a movie.
TEST(SwfDictionary, BucketsHoldManyIdsAndRemoveClearsAll) {
  ScriptPlayer movie;
  for (int id = 0; id < 1000; id += 3)
    ASSERT_NE(AddCharacter(&movie, static_cast<uint16_t>(id)), nullptr);
  // An id already present returns null instead of a second record.
  EXPECT_EQ(AddCharacter(&movie, 3), nullptr);
  EXPECT_NE(FindCharacter(&movie, 999), nullptr);
  EXPECT_EQ(FindCharacter(&movie, 998), nullptr);
  // 3 and 387 share a bucket; removing one keeps the other.
  RemoveCharacter(&movie, 387);
  EXPECT_EQ(FindCharacter(&movie, 387), nullptr);
  EXPECT_NE(FindCharacter(&movie, 3), nullptr);
  ClearDictionary(&movie);
  // Clearing must return every record to the allocator, so none stay live.
  EXPECT_EQ(movie.charAlloc.live, 0);
  // With allocation made to fail, the test expects AddCharacter to return null rather than a
  // record.
  SwfAllocFailAfter(0);
  EXPECT_EQ(AddCharacter(&movie, 5), nullptr);
  SwfAllocFailAfter(-1);
}
