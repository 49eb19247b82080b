// Whole movies built with the test builder, played by the engine into its 320 x 240 buffer and
// compared pixel for pixel with the PNGs in tests/swf/golden. A changed pixel fails the test and
// leaves the frame and a diff image in build/test-output/swf-golden. KAVUNO_UPDATE_GOLDEN=1
// writes missing or changed goldens instead (look at every one before checking it in).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QColor>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/TestSupport.h"
#include "support/swf/SwfBuilder.h"
#include "swf/NativePlayerWnd.h"

using namespace swfb;

#ifndef KAVUNO_SOURCE_DIR
#define KAVUNO_SOURCE_DIR ""
#endif

namespace {

// The KAVUNO_SOURCE_DIR environment variable wins over the compile-time definition, so goldens can
// be found from a build tree run elsewhere; with neither set, paths start at "/tests/swf/golden".
QString SourceDir() {
  const char* s = std::getenv("KAVUNO_SOURCE_DIR");
  return s ? QString::fromUtf8(s) : QStringLiteral(KAVUNO_SOURCE_DIR);
}

// Plays the movie for `frames` frames and returns the frame buffer (premultiplied ARGB).
QImage Play(const Movie& m, int frames) {
  // Every case writes the same file, so each case overwrites the previous movie; the player reads
  // it back by path.
  QString path = testsupport::tempDir() + "/movie.swf";
  writeFile(path.toStdString(), m.bytes());
  swf::NativePlayerWnd player(320, 240);
  player.OpenMovie(path.toUtf8().constData());
  // UpdateScreen renders the first frame and each AdvanceFrame adds one more, so `frames` = 3
  // gives one UpdateScreen and two advances.
  player.UpdateScreen();  // frame 1
  for (int i = 1; i < frames; ++i) player.AdvanceFrame(0);
  // Cleared to zero so that, if the player has no bitmap or fewer than 240 rows, the missing rows
  // stay transparent black instead of holding garbage.
  QImage img(320, 240, QImage::Format_ARGB32_Premultiplied);
  img.fill(0);
  const swf::NativeBitmap* nb = player.bits.bitmap;
  // Rows are copied one at a time using the bitmap's rowBytes stride, because its rows may be
  // longer than 320 * 4 bytes; only the first 320 pixels of each row are taken.
  if (nb && nb->bits)
    for (int y = 0; y < 240 && y < nb->height; ++y)
      std::memcpy(img.scanLine(y), nb->bits + static_cast<size_t>(y) * nb->rowBytes, 320 * 4);
  return img;
}

// Premultiplied to straight ARGB in exact integer arithmetic. Qt's own conversion picks a
// float path by processor (SSE4.1, AVX2), which may round a translucent pixel differently.
QImage Straight(const QImage& premultiplied) {
  QImage out(premultiplied.size(), QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    const QRgb* p = reinterpret_cast<const QRgb*>(premultiplied.constScanLine(y));
    QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      // Each channel is divided back by alpha, rounded to nearest by adding a / 2: for a = 128 and
      // c = 64, (64 * 255 + 64) / 128 = 128. Values above 255 are clamped, and a fully transparent
      // pixel becomes 0 in every channel.
      uint32_t a = qAlpha(p[x]);
      auto channel = [a](uint32_t c) {
        return a ? std::min<uint32_t>(255, (c * 255 + a / 2) / a) : 0;
      };
      o[x] =
          qRgba(static_cast<int>(channel(static_cast<uint32_t>(qRed(p[x])))),
                static_cast<int>(channel(static_cast<uint32_t>(qGreen(p[x])))),
                static_cast<int>(channel(static_cast<uint32_t>(qBlue(p[x])))), static_cast<int>(a));
    }
  }
  return out;
}

// tolerance: the largest difference allowed in any channel (0: exact).
void CheckGolden(const std::string& name, const QImage& frame, int tolerance) {
  // Goldens are stored as straight-alpha PNGs, so the frame is converted first and both images are
  // compared in the same form.
  QImage actual = Straight(frame);
  QString goldenPath = SourceDir() + "/tests/swf/golden/" + QString::fromStdString(name) + ".png";
  QImage golden(goldenPath);
  bool update = std::getenv("KAVUNO_UPDATE_GOLDEN") != nullptr;
  // In update mode every golden is rewritten, even one that exists and matches, and the function
  // returns before any comparison, so update mode never reports a difference.
  if (golden.isNull() || update) {
    if (update) {
      ASSERT_TRUE(actual.save(goldenPath)) << goldenPath.toStdString();
      return;
    }
    // FAIL returns from this helper only; the calling loop goes on to the next case.
    FAIL() << "no golden image " << goldenPath.toStdString();
  }
  // A PNG may load as another format, for example without alpha or indexed; the raw 32-bit
  // scanline reads below need ARGB32.
  golden = golden.convertToFormat(QImage::Format_ARGB32);
  // A size mismatch returns here, before the loops that would read past the end of the smaller
  // image.
  ASSERT_EQ(golden.size(), actual.size());
  QImage diff(actual.size(), QImage::Format_ARGB32);
  // The diff starts opaque black, and only pixels outside tolerance are painted red, so the image
  // shows exactly where the frame changed.
  diff.fill(0xFF000000u);
  int changed = 0;
  // A pixel counts as changed if any one channel, alpha included, differs by more than the
  // tolerance. For actual (100, 50, 50, 255) and golden (101, 50, 50, 255), tolerance 1 passes and
  // 0 fails.
  auto far = [tolerance](QRgb a, QRgb g) {
    return std::abs(qRed(a) - qRed(g)) > tolerance || std::abs(qGreen(a) - qGreen(g)) > tolerance ||
           std::abs(qBlue(a) - qBlue(g)) > tolerance || std::abs(qAlpha(a) - qAlpha(g)) > tolerance;
  };
  for (int y = 0; y < actual.height(); ++y) {
    const QRgb* a = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
    const QRgb* g = reinterpret_cast<const QRgb*>(golden.constScanLine(y));
    QRgb* d = reinterpret_cast<QRgb*>(diff.scanLine(y));
    for (int x = 0; x < actual.width(); ++x)
      if (far(a[x], g[x])) {
        ++changed;
        d[x] = 0xFFFF0000u;
      }
  }
  // The frame and diff images are written only when something differs, so a passing run leaves no
  // per-case files.
  if (changed) {
    QDir().mkpath(testsupport::outputPath("swf-golden"));
    actual.save(testsupport::outputPath("swf-golden/" + QString::fromStdString(name) + ".png"));
    diff.save(testsupport::outputPath("swf-golden/" + QString::fromStdString(name) + "-diff.png"));
  }
  EXPECT_EQ(changed, 0) << name << ": " << changed
                        << " pixels differ (see build/test-output/swf-golden)";
}

// Cells of `cell` pixels alternate between a and b, and the top-left cell is b. With cell 2, pixel
// (2, 0) gives (1 + 0) & 1 = 1, so it is a.
std::vector<uint32_t> Checker(int w, int h, uint32_t a, uint32_t b, int cell) {
  std::vector<uint32_t> px(static_cast<size_t>(w * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      px[static_cast<size_t>(y * w + x)] = ((x / cell + y / cell) & 1) ? a : b;
  return px;
}

// Red rises with x from 0 to 255, green rises with y, and blue stays 0x40, all opaque. For w = 32,
// x = 16 gives 16 * 255 / 31 = 131. w and h must be at least 2, or the division is by zero.
std::vector<uint32_t> Ramp(int w, int h) {
  std::vector<uint32_t> px(static_cast<size_t>(w * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      px[static_cast<size_t>(y * w + x)] = 0xFF000000u |
                                           (static_cast<uint32_t>(x * 255 / (w - 1)) << 16) |
                                           (static_cast<uint32_t>(y * 255 / (h - 1)) << 8) | 0x40;
  return px;
}

// A circle of radius r around (cx, cy) from eight quadratic pieces (twips). The points come from
// constants and one rounded product each, not from libm's sine and cosine, whose last bit may
// differ between its FMA and non-FMA paths.
Shape& Circle(Shape& s, int cx, int cy, int r) {
  const double kHalf = 0.70710678118654752;  // cos 45 degrees
  const double kTan = 0.41421356237309505;   // tan 22.5 degrees
  // For r = 1800, at(kHalf) = lround(1272.8) = 1273 and at(kTan) = lround(745.6) = 746.
  auto at = [r](double k) { return static_cast<int>(std::lround(r * k)); };
  // Anchors at every 45 degrees; controls between them at r / cos 22.5 degrees.
  const int ax[8] = {at(kHalf), 0, -at(kHalf), -r, -at(kHalf), 0, at(kHalf), r};
  const int ay[8] = {at(kHalf), r, at(kHalf), 0, -at(kHalf), -r, -at(kHalf), 0};
  const int qx[8] = {r, at(kTan), -at(kTan), -r, -r, -at(kTan), at(kTan), r};
  const int qy[8] = {at(kTan), r, r, at(kTan), -at(kTan), -r, -r, -at(kTan)};
  // The path starts at angle 0, and the eighth curve ends back there at (r, 0), so the outline is
  // closed. The fill must already be selected on s, because Circle sets none.
  s.moveTo(cx + r, cy);
  for (int i = 0; i < 8; ++i) s.curveTo(cx + qx[i], cy + qy[i], cx + ax[i], cy + ay[i]);
  return s;
}

// `name` is both the golden PNG's name and the name of the output files. `frames` is passed to
// Play, and `build` fills a fresh movie.
struct Case {
  const char* name;
  int frames;
  std::function<void(Movie&)> build;
  // Largest channel difference allowed (0: exact); only for pixels decoded by a library.
  int tolerance = 0;
};

const std::vector<Case>& Cases() {
  // This is a function-local static, so the list is built once on first use and shared by every
  // later call.
  static const std::vector<Case> cases = {
      {"solid_rect", 1,
       [](Movie& m) {
         Shape s;
         // At 20 twips per pixel (6400 by 4800 twips into 320 by 240), the rect covers pixels 50
         // to 270 across and 40 to 200 down.
         s.fill1(s.solidFill({220, 30, 30})).rect(1000, 800, 5400, 4000);
         m.place(m.defineShape(s), 1).showFrame();
       }},
      {"alpha_overlap", 1,
       [](Movie& m) {
         Shape a, b, c;
         a.fill1(a.solidFill({255, 0, 0, 160})).rect(600, 600, 3600, 3600);
         b.fill1(b.solidFill({0, 200, 0, 160})).rect(2200, 1200, 5200, 4200);
         c.fill1(c.solidFill({0, 0, 255, 100})).rect(1400, 2400, 4400, 4600);
         m.place(m.defineShape(a, 3), 1)
             .place(m.defineShape(b, 3), 2)
             .place(m.defineShape(c, 3), 3)
             .showFrame();
       }},
      {"evenodd_hole", 1,
       [](Movie& m) {
         Shape s;
         int f = s.solidFill({40, 90, 200});
         // One fill draws two overlapping rects, so the region from 2400 to 4000 by 2000 to 4000
         // twips is enclosed twice; that is where an even-odd rule leaves a hole.
         s.fill1(f).rect(800, 800, 4000, 4000).rect(2400, 2000, 5600, 4400);
         m.place(m.defineShape(s), 1).showFrame();
       }},
      {"curves", 1,
       [](Movie& m) {
         Shape s;
         s.fill1(s.solidFill({250, 180, 20}));
         Circle(s, 3200, 2400, 1800);
         s.line(s.lineStyle(60, {120, 60, 0}));
         m.place(m.defineShape(s), 1).showFrame();
       }},
      {"linear_gradient", 1,
       [](Movie& m) {
         Shape s;
         // SWF gradients are defined on a 32768-twip square. The x scale of 0x10000 * 4400 / 32768
         // = 8800 (about 0.134) stretches it to 4400 twips, the rect's width, centred at 3200.
         Matrix g = Matrix::scale(0x10000 * 4400 / 32768, 0x10000, 3200, 2400);
         s.fill1(s.linearGradient(g, {{0, {255, 0, 0}}, {128, {255, 255, 0}}, {255, {0, 0, 255}}}))
             .rect(1000, 1000, 5400, 3800);
         m.place(m.defineShape(s), 1).showFrame();
       }},
      {"radial_gradient", 1,
       [](Movie& m) {
         Shape s;
         // 0x10000 * 2000 / 16384 = 8000 maps the gradient's 16384-twip radius to 2000 twips, the
         // radius of the circle it fills.
         Matrix g = Matrix::scale(0x10000 * 2000 / 16384, 0x10000 * 2000 / 16384, 3200, 2400);
         // The last stop has alpha 0, so the disc fades to transparent at its rim.
         s.fill1(s.radialGradient(
             g, {{0, {255, 255, 255, 255}}, {200, {0, 120, 255, 200}}, {255, {0, 0, 80, 0}}}));
         Circle(s, 3200, 2400, 2000);
         m.place(m.defineShape(s, 3), 1).showFrame();
       }},
      {"lines", 1,
       [](Movie& m) {
         Shape s;
         int thin = s.lineStyle(20, {0, 0, 0});
         int mid = s.lineStyle(80, {200, 0, 100});
         int wide = s.lineStyle(240, {0, 150, 80});
         s.line(thin).moveTo(400, 400).lineTo(6000, 400).lineTo(6000, 1200);
         s.line(mid).moveTo(400, 1600).lineTo(3000, 3000).curveTo(4000, 4000, 6000, 1800);
         // The wide path returns to its start, so the corners and the closing point of a thick
         // outline are all drawn.
         s.line(wide)
             .moveTo(800, 3400)
             .lineTo(2400, 3400)
             .lineTo(2400, 4400)
             .lineTo(800, 4400)
             .lineTo(800, 3400);
         m.place(m.defineShape(s), 1).showFrame();
       }},
      {"bitmap_lossless", 1,
       [](Movie& m) {
         // The fill scale of 20 * 4 maps each bitmap pixel to 80 twips (4 screen pixels), so the
         // 32 by 24 bitmap exactly covers the rect of 32 * 80 by 24 * 80 twips. Fill type 0x41 is
         // the clipped bitmap fill.
         uint16_t bm = m.defineBitsLossless(32, 24, Ramp(32, 24), false);
         Shape s;
         s.fill1(
              s.bitmapFill(bm, Matrix::scale(20 * 0x10000 * 4, 20 * 0x10000 * 4, 400, 400), 0x41))
             .rect(400, 400, 400 + 32 * 80, 400 + 24 * 80);
         m.place(m.defineShape(s), 1).showFrame();
       }},
      {"bitmap_alpha_repeat", 1,
       [](Movie& m) {
         // In 2-pixel cells, opaque pixels alternate with pixels of alpha 0x80; the top-left cell
         // is the translucent one.
         std::vector<uint32_t> px = Checker(8, 8, 0xFFFF8000u, 0x80000080u, 2);
         uint16_t bm = m.defineBitsLossless(8, 8, px, true);
         Shape bg, s;
         // The white band covers the bottom half only, so the translucent cells are seen both over
         // white and over the empty stage.
         bg.fill1(bg.solidFill({255, 255, 255})).rect(0, 2400, 6400, 4800);
         // Fill type 0x40 repeats the bitmap. At 60 twips per pixel one tile is 480 twips, so the
         // 4800 by 3200 twip rect holds 10 tiles across and about 6.7 down.
         s.fill1(s.bitmapFill(bm, Matrix::scale(20 * 0x10000 * 3, 20 * 0x10000 * 3, 0, 0), 0x40))
             .rect(800, 800, 5600, 4000);
         m.place(m.defineShape(bg), 1).place(m.defineShape(s), 2).showFrame();
       }},
      {"bitmap_palette_555", 1,
       [](Movie& m) {
         std::vector<uint32_t> pal = {0xFF000000u, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
         std::vector<uint8_t> idx(16 * 16);
         for (int i = 0; i < 256; ++i)
           idx[static_cast<size_t>(i)] = static_cast<uint8_t>((i / 16 / 4 + i % 16 / 4) & 3);
         uint16_t p = m.defineBitsLosslessPalette(16, 16, pal, idx, false);
         std::vector<uint16_t> rgb(16 * 16);
         for (int i = 0; i < 256; ++i)
           rgb[static_cast<size_t>(i)] =
               static_cast<uint16_t>(((i % 16) * 2 << 10) | ((i / 16) * 2 << 5) | 12);
         uint16_t q = m.defineBitsLossless15(16, 16, rgb);
         Shape a, b;
         // Fill type 0x43 is the clipped, unsmoothed fill, so the palette blocks keep hard edges.
         // The other image uses smoothed 0x41. Both scale to 8 pixels per texel.
         a.fill1(a.bitmapFill(p, Matrix::scale(20 * 0x10000 * 8, 20 * 0x10000 * 8, 400, 600), 0x43))
             .rect(400, 600, 400 + 16 * 160, 600 + 16 * 160);
         b.fill1(
              b.bitmapFill(q, Matrix::scale(20 * 0x10000 * 8, 20 * 0x10000 * 8, 3400, 600), 0x41))
             .rect(3400, 600, 3400 + 16 * 160, 600 + 16 * 160);
         m.place(m.defineShape(a), 1).place(m.defineShape(b), 2).showFrame();
       }},
      {"bitmap_jpeg", 1,
       [](Movie& m) {
         uint16_t j2 = m.defineBitsJpeg2(encodeJpeg(64, 48, Ramp(64, 48), 90));
         // The three images cover three JPEG tag forms: one with its own tables, one that relies
         // on the shared JPEGTables tag written just before it, and one with a separate alpha
         // plane.
         JpegPair pair = encodeJpegShared(64, 48, Checker(64, 48, 0xFF2060C0u, 0xFFE0E020u, 8), 90);
         m.jpegTables(pair.tables);
         uint16_t j1 = m.defineBits(pair.image);
         std::vector<uint8_t> alpha(64 * 48);
         for (int i = 0; i < 64 * 48; ++i)
           alpha[static_cast<size_t>(i)] = static_cast<uint8_t>((i % 64) * 4);
         uint16_t j3 = m.defineBitsJpeg3(encodeJpeg(64, 48, Ramp(64, 48), 90),
                                         Bytes(alpha.begin(), alpha.end()));
         Shape a, b, c;
         a.fill1(
              a.bitmapFill(j2, Matrix::scale(20 * 0x10000 * 2, 20 * 0x10000 * 2, 200, 200), 0x41))
             .rect(200, 200, 200 + 64 * 40, 200 + 48 * 40);
         b.fill1(
              b.bitmapFill(j1, Matrix::scale(20 * 0x10000 * 2, 20 * 0x10000 * 2, 3400, 200), 0x41))
             .rect(3400, 200, 3400 + 64 * 40, 200 + 48 * 40);
         c.fill1(
              c.bitmapFill(j3, Matrix::scale(20 * 0x10000 * 2, 20 * 0x10000 * 2, 1800, 2600), 0x41))
             .rect(1800, 2600, 1800 + 64 * 40, 2600 + 48 * 40);
         m.place(m.defineShape(a), 1)
             .place(m.defineShape(b), 2)
             .place(m.defineShape(c), 3)
             .showFrame();
       },
       // libjpeg-turbo: the JPEGs are encoded and decoded with the integer DCT, whose SIMD paths
       // match its C code; a library build may still round a sample differently in the last bit.
       // One step allows that, while a shift by a pixel (2 to 3 steps on these ramps, a whole
       // cell on the checkerboard) or a wrong colour still fails.
       1},
      {"color_transform", 1,
       [](Movie& m) {
         Shape s;
         s.fill1(s.solidFill({200, 200, 200})).rect(0, 0, 2000, 2000);
         uint16_t id = m.defineShape(s);
         CxForm red;
         // SWF colour multipliers use 256 as 1.0, so 64 takes the grey's green and blue from 200
         // to 50.
         red.gMul = 64;
         red.bMul = 64;
         CxForm faded;
         // aMul 100 scales alpha to about 255 * 100 / 256 = 99, and rAdd lifts red from 200 to
         // 240.
         faded.aMul = 100;
         faded.rAdd = 40;
         m.place(id, 1, Matrix::translate(400, 400));
         Place2 p;
         p.depth = 2;
         p.character = id;
         p.matrix = Matrix::translate(2200, 1400);
         p.cxform = red;
         m.place2(p);
         // p is reused, so the third placement keeps the character set above and changes only
         // depth, matrix and colour transform.
         p.depth = 3;
         p.matrix = Matrix::translate(4000, 2400);
         p.cxform = faded;
         m.place2(p).showFrame();
       }},
      {"rotate_scale", 1,
       [](Movie& m) {
         Shape s;
         s.fill1(s.solidFill({30, 160, 90})).rect(-1000, -600, 1000, 600);
         s.line(s.lineStyle(40, {0, 0, 0}));
         uint16_t id = m.defineShape(s);
         Matrix r;  // 30 degrees: cos = sqrt(3) / 2, sin = 1 / 2
         const double kCos30 = 0.86602540378443865;
         // x' = a * x + c * y and y' = b * x + d * y. a and b are cos 30 and sin 30 times 1.5
         // (85134 and 49152), and c and d are the unscaled -sin and cos, so the shape is stretched
         // 1.5 times along x and then rotated.
         r.a = static_cast<int32_t>(std::lround(kCos30 * 0x10000 * 1.5));
         r.b = 0x10000 * 3 / 4;
         r.c = -0x10000 / 2;
         r.d = static_cast<int32_t>(std::lround(kCos30 * 0x10000));
         r.tx = 3200;
         // The rect is centred on its origin, so it turns about the stage centre, pixel (160,
         // 120).
         r.ty = 2400;
         m.place(id, 1, r).showFrame();
       }},
      {"clip_layer", 1,
       [](Movie& m) {
         Shape mask, a, b;
         Circle(mask.fill1(mask.solidFill({0, 0, 0})), 3200, 2400, 1800);
         a.fill1(a.solidFill({255, 100, 0})).rect(0, 0, 3200, 4800);
         b.fill1(b.solidFill({0, 100, 255})).rect(3200, 0, 6400, 4800);
         Shape outside;
         outside.fill1(outside.solidFill({90, 90, 90})).rect(200, 200, 1400, 1400);
         Place2 clip;
         clip.depth = 1;
         clip.character = m.defineShape(mask);
         // A clip depth of 3 masks the objects at depths 2 and 3 only; the grey square at depth 4
         // is drawn unclipped.
         clip.clipDepth = 3;
         m.place2(clip);
         m.place(m.defineShape(a), 2)
             .place(m.defineShape(b), 3)
             .place(m.defineShape(outside), 4)
             .showFrame();
       }},
      {"morph_half", 1,
       [](Movie& m) {
         Shape start, end;
         start.fill1(start.solidFill({0, 0, 0})).rect(600, 600, 2000, 2000);
         end.fill1(end.solidFill({0, 0, 0})).rect(3000, 1800, 6000, 4400);
         MorphFill f;
         f.start = {255, 0, 0, 255};
         f.end = {0, 0, 255, 255};
         uint16_t id = m.defineMorphShape(start, end, {f}, {});
         Place2 p;
         p.depth = 1;
         p.character = id;
         // 32768 is about halfway in the 0 to 65535 ratio range. The rect should land near (1800,
         // 1200)–(4000, 3200) twips, with a colour midway between red and blue.
         p.ratio = 32768;
         m.place2(p).showFrame();
       }},
      {"static_text", 1,
       [](Movie& m) {
         Shape box, tri;
         // Both glyphs lie between y = -800 and 0, above the baseline, and each is 700 units wide,
         // matching the advance of 700.
         box.fill1(box.solidFill({0, 0, 0})).rect(100, -800, 600, 0);
         tri.fill1(tri.solidFill({0, 0, 0}))
             .moveTo(0, 0)
             .lineTo(350, -800)
             .lineTo(700, 0)
             .lineTo(0, 0);
         uint16_t font = m.defineFont({box, tri});
         Movie::TextRecord r;
         r.font = font;
         r.colour = RGBA{20, 20, 160};
         r.x = 0;
         r.y = 0;
         r.height = 800;
         r.glyphs = {{0, 700}, {1, 700}, {0, 700}, {1, 700}};
         Movie::TextRecord r2;
         r2.colour = RGBA{200, 20, 20};
         r2.y = 1200;
         r2.x = 0;
         r2.glyphs = {{1, 700}, {1, 700}};
         uint16_t text =
             m.defineText({0, 2800, -800, 1200}, Matrix::translate(1200, 1800), {r, r2});
         m.place(text, 1).showFrame();
       }},
      {"sprite_frames", 3,
       [](Movie& m) {
         Shape s;
         s.fill1(s.solidFill({120, 0, 200})).rect(0, 0, 800, 800);
         uint16_t sq = m.defineShape(s);
         Timeline t;
         // Each sprite frame moves the square by (800, 400) twips. After the main timeline's three
         // frames, if the sprite keeps step, the square sits at (2600, 1800) twips.
         t.place(sq, 1, Matrix::translate(0, 0)).showFrame();
         t.move(1, Matrix::translate(800, 400)).showFrame();
         t.move(1, Matrix::translate(1600, 800)).showFrame();
         uint16_t sprite = m.defineSprite(t);
         m.place(sprite, 1, Matrix::translate(1000, 1000)).showFrame().showFrame().showFrame();
       }},
      {"moving_no_trails", 4,
       [](Movie& m) {
         Shape s;
         // The square has alpha 200 and moves every frame, so any pixel left over from an earlier
         // position would show in the golden.
         s.fill1(s.solidFill({0, 180, 180, 200})).rect(0, 0, 1200, 1200);
         uint16_t id = m.defineShape(s, 3);
         m.place(id, 1, Matrix::translate(400, 400)).showFrame();
         m.move(1, Matrix::translate(1600, 1000)).showFrame();
         m.move(1, Matrix::translate(2800, 1600)).showFrame();
         m.move(1, Matrix::translate(4000, 2200)).showFrame();
       }},
      {"button_up", 1,
       [](Movie& m) {
         Shape up, over, hit;
         up.fill1(up.solidFill({0, 160, 0})).rect(0, 0, 2400, 1200);
         over.fill1(over.solidFill({200, 0, 0})).rect(0, 0, 2400, 1200);
         hit.fill1(hit.solidFill({0, 0, 0})).rect(0, 0, 2400, 1200);
         uint16_t u = m.defineShape(up), o = m.defineShape(over), h = m.defineShape(hit);
         // The button state flags are 0x01 up, 0x02 over, 0x04 down and 0x08 hit test. No mouse
         // event is sent, so the green up state is the one expected.
         ButtonRecord ru{0x01, u, 1, {}, {}}, ro{0x02 | 0x04, o, 1, {}, {}}, rh{0x08, h, 1, {}, {}};
         uint16_t b = m.defineButton2({ru, ro, rh}, {});
         m.place(b, 1, Matrix::translate(2000, 1800)).showFrame();
       }},
      {"many_shapes", 1,
       [](Movie& m) {
         for (int i = 0; i < 40; ++i) {
           Shape s;
           // The uint8_t casts wrap, for example i = 7 gives red 259 → 3. Blue stays at 5 or more
           // (200 - 195 at i = 39), and alpha runs from 120 to 237.
           uint8_t r = static_cast<uint8_t>(i * 37), g = static_cast<uint8_t>(i * 91),
                   b = static_cast<uint8_t>(200 - i * 5);
           s.fill1(s.solidFill({r, g, b, static_cast<uint8_t>(120 + i * 3)}));
           Circle(s, 0, 0, 300 + (i % 7) * 60);
           uint16_t id = m.defineShape(s, 3);
           // The circles are laid out 8 per row in 5 rows. Depth i + 1 puts each later circle over
           // the earlier ones where they overlap.
           m.place(id, static_cast<uint16_t>(i + 1),
                   Matrix::translate(400 + (i % 8) * 760, 400 + (i / 8) * 900));
         }
         m.showFrame();
       }},
  };
  return cases;
}

}  // namespace

TEST(Golden, Movies) {
  // A contact sheet of every frame over a checkerboard, for a person to look at.
  const int perRow = 4;
  // Rows are rounded up: the 20 cases give (20 + 3) / 4 = 5 rows.
  const int rows = static_cast<int>((Cases().size() + perRow - 1) / perRow);
  // Each cell is 322 by 242, one pixel of border around every 320 by 240 frame.
  QImage sheet(perRow * 322, rows * 242, QImage::Format_ARGB32_Premultiplied);
  sheet.fill(0xFF404040u);
  QPainter painter(&sheet);
  int i = 0;
  for (const Case& c : Cases()) {
    // Each case gets a fresh 6400 by 4800 twip movie, which matches the 320 by 240 buffer at 20
    // twips per pixel.
    Movie m({0, 6400, 0, 4800}, 12);
    c.build(m);
    QImage frame = Play(m, c.frames);
    // An ASSERT inside CheckGolden returns only from the helper, so the loop still plays and draws
    // the remaining cases.
    CheckGolden(c.name, frame, c.tolerance);
    int x = (i % perRow) * 322 + 1, y = (i / perRow) * 242 + 1;
    // The checkerboard of 10-pixel squares sits behind the frame so that transparent and
    // translucent pixels can be seen on the sheet.
    for (int cy = 0; cy < 240; cy += 10)
      for (int cx = 0; cx < 320; cx += 10)
        painter.fillRect(x + cx, y + cy, 10, 10,
                         ((cx + cy) / 10) & 1 ? QColor(200, 200, 200) : QColor(255, 255, 255));
    painter.drawImage(x, y, frame);
    ++i;
  }
  // The painter must be ended before the sheet is saved. The sheet is written whether or not any
  // case failed.
  painter.end();
  QDir().mkpath(testsupport::outputPath("swf-golden"));
  sheet.save(testsupport::outputPath("swf-golden/sheet.png"));
}
