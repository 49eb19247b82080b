// Time per frame of representative gift movies at 320 x 240, against a memset of the same frame
// buffer in the same run. Each figure is the median of nine rounds of the thread's CPU time (other
// work on a shared machine moves wall time far more than CPU time), with the spread of the rounds.
// The realistic gift is also timed as the room shows it: the engine's frame wrapped without a copy
// and drawn stretched (smooth scaling, as the room's image view draws) over a 640 x 360 video
// picture, next to the picture drawn alone; the gift's cost is the difference. Those two count
// the CPU time of the whole process.
//
//   bench_swf_frame              all movies, timed
//   bench_swf_frame NAME FRAMES [full]  one movie for FRAMES frames, painting what changed or
//                                       the whole stage (for callgrind: instructions / frame)
//   bench_swf_frame NAME FILE    writes the movie to FILE (to look at it)
//   bench_swf_frame composed            only the realistic gift over the video
//   bench_swf_frame compare OTHER [N]   N runs (10) of `composed` alternating with another build's
//                                       (OTHER, its bench_swf_frame): the median ratio of pairs
//   bench_swf_frame digest FILE...      a digest of every frame of each movie file, antialiased
//                                       and not (to show that a change of the rasteriser leaves
//                                       every pixel as it was: compare before and after)
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/ImageView.h"
#include "support/swf/SwfBuilder.h"
#include "swf/NativePlayerWnd.h"

using namespace swfb;

namespace {

Shape& Circle(Shape& s, int cx, int cy, int r) {
  s.moveTo(cx + r, cy);
  for (int i = 0; i < 8; ++i) {
    double a1 = (i + 1) * M_PI / 4, am = (i + 0.5) * M_PI / 4, rc = r / std::cos(M_PI / 8);
    s.curveTo(cx + static_cast<int>(rc * std::cos(am)), cy + static_cast<int>(rc * std::sin(am)),
              cx + static_cast<int>(r * std::cos(a1)), cy + static_cast<int>(r * std::sin(a1)));
  }
  return s;
}

// A matrix that scales by s and turns by deg degrees about (0, 0), then moves to (x, y).
Matrix Turned(double s, double deg, int32_t x, int32_t y) {
  double a = deg * M_PI / 180;
  Matrix m;
  m.a = static_cast<int32_t>(std::lround(std::cos(a) * s * 0x10000));
  m.b = static_cast<int32_t>(std::lround(std::sin(a) * s * 0x10000));
  m.c = -m.b;
  m.d = m.a;
  m.tx = x;
  m.ty = y;
  return m;
}

Shape& Star(Shape& s, int r) {
  for (int i = 0; i <= 10; ++i) {
    double a = i * M_PI / 5 - M_PI / 2;
    int rr = (i % 2) ? r * 2 / 5 : r;
    int x = static_cast<int>(std::lround(rr * std::cos(a))),
        y = static_cast<int>(std::lround(rr * std::sin(a)));
    if (i == 0)
      s.moveTo(x, y);
    else
      s.lineTo(x, y);
  }
  return s;
}

// A gift as they come: a pulsing full-stage translucent radial glow, a dozen rotating, scaling,
// fading alpha-bitmap sprites, thirty translucent outlined stars and a growing JPEG banner,
// every one of them changing on every frame.
void RealisticGift(Movie& m) {
  Shape glow;
  Matrix g = Matrix::scale(0x10000 * 4200 / 16384, 0x10000 * 4200 / 16384);
  glow
      .fill1(glow.radialGradient(
          g, {{0, {255, 230, 140, 200}}, {140, {255, 120, 40, 110}}, {255, {120, 0, 80, 0}}}))
      .rect(-3400, -2600, 3400, 2600);
  uint16_t glowId = m.defineShape(glow, 3);

  const int bw = 48;
  std::vector<uint32_t> px(bw * bw);
  for (int y = 0; y < bw; ++y)
    for (int x = 0; x < bw; ++x) {
      int dx = x - bw / 2, dy = y - bw / 2, d2 = dx * dx + dy * dy;
      uint32_t a = d2 >= (bw / 2) * (bw / 2) ? 0 : 255 - 255 * d2 / ((bw / 2) * (bw / 2));
      uint32_t r = 255 * a / 255, gg = (180 + (x * 2)) * a / 255, b = (60 + y * 3) * a / 255;
      px[static_cast<size_t>(y * bw + x)] = (a << 24) | (r << 16) | (gg << 8) | b;
    }
  uint16_t ball = m.defineBitsLossless(bw, bw, px, true);
  Shape ballShape;
  ballShape
      .fill1(
          ballShape.bitmapFill(ball, Matrix::scale(20 * 0x10000, 20 * 0x10000, -480, -480), 0x41))
      .rect(-480, -480, 480, 480);
  uint16_t ballShapeId = m.defineShape(ballShape, 3);
  Timeline ballSprite;
  ballSprite.place(ballShapeId, 1).showFrame();
  uint16_t ballSpriteId = m.defineSprite(ballSprite);

  Shape star;
  star.fill1(star.solidFill({255, 220, 60, 170}));
  star.line(star.lineStyle(30, {200, 40, 0, 220}));
  Star(star, 260);
  uint16_t starId = m.defineShape(star, 3);

  std::vector<uint32_t> banner(128 * 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 128; ++x)
      banner[static_cast<size_t>(y * 128 + x)] =
          0xFF000000u | (static_cast<uint32_t>(200 + (x % 32)) << 16) |
          (static_cast<uint32_t>(40 + y * 4) << 8) | static_cast<uint32_t>((x * 2) & 0xFF);
  uint16_t jpeg = m.defineBitsJpeg2(encodeJpeg(128, 32, banner, 85));
  Shape bannerShape;
  bannerShape
      .fill1(bannerShape.bitmapFill(jpeg, Matrix::scale(20 * 0x10000, 20 * 0x10000, -1280, -320),
                                    0x41))
      .rect(-1280, -320, 1280, 320);
  uint16_t bannerId = m.defineShape(bannerShape);

  for (int f = 0; f < 24; ++f) {
    bool first = f == 0;
    Place2 p;
    p.move = !first;
    double pulse = 1.0 + 0.08 * std::sin(f * M_PI / 6);
    p.depth = 1;
    if (first) p.character = glowId;
    p.matrix = Turned(pulse, 0, 3200, 2400);
    CxForm glowAlpha;
    glowAlpha.aMul = static_cast<int16_t>(200 + 40 * std::sin(f * M_PI / 4));
    p.cxform = glowAlpha;
    m.place2(p);
    for (int i = 0; i < 12; ++i) {
      Place2 b;
      b.move = !first;
      b.depth = static_cast<uint16_t>(10 + i);
      if (first) b.character = ballSpriteId;
      double angle = i * 30 + f * 15;
      int x = 3200 + static_cast<int>(2200 * std::cos((i * 30 + f * 4) * M_PI / 180));
      int y = 2400 + static_cast<int>(1500 * std::sin((i * 30 + f * 4) * M_PI / 180));
      b.matrix = Turned(0.6 + 0.4 * std::sin((f + i) * M_PI / 12), angle, x, y);
      CxForm fade;
      fade.aMul = static_cast<int16_t>(128 + 120 * std::cos((f + i * 2) * M_PI / 12));
      b.cxform = fade;
      m.place2(b);
    }
    for (int i = 0; i < 30; ++i) {
      Place2 st;
      st.move = !first;
      st.depth = static_cast<uint16_t>(40 + i);
      if (first) st.character = starId;
      int x = 300 + (i % 10) * 640 + (f * 20) % 640;
      int y = 400 + (i / 10) * 1500 + ((f * 35 + i * 90) % 600);
      st.matrix = Turned(0.7 + 0.02 * (i % 5), f * 10 + i * 12, x, y);
      m.place2(st);
    }
    Place2 bn;
    bn.move = !first;
    bn.depth = 100;
    if (first) bn.character = bannerId;
    bn.matrix = Turned(0.5 + f * 0.04, 0, 3200, 4100);
    m.place2(bn);
    m.showFrame();
  }
}

// Each movie animates for 24 frames so that every frame repaints what moved.
struct BenchMovie {
  const char* name;
  std::function<void(Movie&)> build;
};

void Animate(Movie& m, const std::vector<uint16_t>& ids, int frames, int spread) {
  for (size_t i = 0; i < ids.size(); ++i)
    m.place(ids[i], static_cast<uint16_t>(i + 1),
            Matrix::translate(300 + static_cast<int>(i % 8) * spread,
                              300 + static_cast<int>(i / 8) * 900));
  m.showFrame();
  for (int f = 1; f < frames; ++f) {
    for (size_t i = 0; i < ids.size(); ++i)
      m.move(static_cast<uint16_t>(i + 1),
             Matrix::translate(300 + static_cast<int>(i % 8) * spread + f * 40,
                               300 + static_cast<int>(i / 8) * 900 + (f % 6) * 30));
    m.showFrame();
  }
}

const std::vector<BenchMovie>& Movies() {
  static const std::vector<BenchMovie> movies = {
      {"many_shapes",
       [](Movie& m) {
         std::vector<uint16_t> ids;
         for (int i = 0; i < 40; ++i) {
           Shape s;
           s.fill1(s.solidFill({static_cast<uint8_t>(i * 37), static_cast<uint8_t>(i * 91), 150,
                                static_cast<uint8_t>(140 + i * 2)}));
           Circle(s, 0, 0, 300 + (i % 7) * 60);
           s.line(s.lineStyle(40, {0, 0, 0}));
           ids.push_back(m.defineShape(s, 3));
         }
         Animate(m, ids, 24, 760);
       }},
      {"gradients",
       [](Movie& m) {
         std::vector<uint16_t> ids;
         for (int i = 0; i < 6; ++i) {
           Shape s;
           Matrix g = Matrix::scale(0x10000 * 3000 / 32768, 0x10000 * 3000 / 32768, 0, 0);
           int f = (i & 1) ? s.radialGradient(g, {{0, {255, 255, 255, 255}},
                                                  {128, {255, 120, 0, 200}},
                                                  {255, {80, 0, 160, 0}}})
                           : s.linearGradient(
                                 g, {{0, {255, 0, 0}}, {128, {255, 255, 0}}, {255, {0, 0, 255}}});
           Circle(s.fill1(f), 0, 0, 1500);
           ids.push_back(m.defineShape(s, 3));
         }
         Animate(m, ids, 24, 1000);
       }},
      {"full_bitmap",
       [](Movie& m) {
         std::vector<uint32_t> px(160 * 120);
         for (int y = 0; y < 120; ++y)
           for (int x = 0; x < 160; ++x)
             px[static_cast<size_t>(y * 160 + x)] =
                 0xFF000000u | static_cast<uint32_t>(x * 0x010101 + y * 0x000201);
         uint16_t bm = m.defineBitsLossless(160, 120, px, false);
         Shape s;
         s.fill1(s.bitmapFill(bm, Matrix::scale(40 * 0x10000, 40 * 0x10000), 0x41))
             .rect(0, 0, 6400, 4800);
         uint16_t id = m.defineShape(s);
         m.place(id, 1).showFrame();
         for (int f = 1; f < 24; ++f) m.move(1, Matrix::translate(-(f % 4) * 20, 0)).showFrame();
       }},
      {"typical_gift",
       [](Movie& m) {
         // A few sprites' worth of shapes: a gradient burst, a bitmap, outlined petals, text-like
         // bars.
         std::vector<uint16_t> ids;
         Shape burst;
         Matrix g = Matrix::scale(0x10000 * 4000 / 32768, 0x10000 * 4000 / 32768);
         Circle(burst.fill1(
                    burst.radialGradient(g, {{0, {255, 240, 120, 255}}, {255, {255, 60, 0, 0}}})),
                0, 0, 2000);
         ids.push_back(m.defineShape(burst, 3));
         std::vector<uint32_t> px(64 * 64);
         for (int i = 0; i < 64 * 64; ++i)
           px[static_cast<size_t>(i)] = ((i / 64 + i % 64) & 8) ? 0xFFFFD700u : 0x80FF4080u;
         uint16_t bm = m.defineBitsLossless(64, 64, px, true);
         Shape pic;
         pic.fill1(pic.bitmapFill(bm, Matrix::scale(20 * 0x10000, 20 * 0x10000), 0x41))
             .rect(0, 0, 1280, 1280);
         ids.push_back(m.defineShape(pic));
         for (int i = 0; i < 10; ++i) {
           Shape p;
           p.fill1(p.solidFill({255, static_cast<uint8_t>(100 + i * 15), 180, 220}));
           p.line(p.lineStyle(30, {120, 0, 60}));
           p.moveTo(0, 0).curveTo(300, -500, 0, -900).curveTo(-300, -500, 0, 0);
           ids.push_back(m.defineShape(p, 3));
         }
         Animate(m, ids, 24, 700);
       }},
      {"realistic_gift", RealisticGift},
  };
  return movies;
}

using Clock = std::chrono::steady_clock;

double CpuMs(clockid_t which) {
  timespec ts{};
  clock_gettime(which, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double ThreadCpuMs() { return CpuMs(CLOCK_THREAD_CPUTIME_ID); }

// Qt spreads a large smooth-scaled draw over its pool threads: the composed figures count the
// whole process, or that part of the gift's cost would go unseen.
double ProcessCpuMs() { return CpuMs(CLOCK_PROCESS_CPUTIME_ID); }

struct Spread {
  double median, low, high;
};

Spread MedianOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return {v[v.size() / 2], v.front(), v.back()};
}

double LoadAverage() {
  double load[1] = {0};
  return getloadavg(load, 1) == 1 ? load[0] : -1;
}

QImage VideoPicture() {
  QImage img(640, 360, QImage::Format_RGB32);
  for (int y = 0; y < 360; ++y)
    for (int x = 0; x < 640; ++x) img.setPixel(x, y, qRgb(x * 255 / 639, y * 255 / 359, 90));
  return img;
}

// The movie over the video as the room shows it, `frames` frames; CPU ms per frame. With
// gift false only the video picture is drawn (the cost of the video alone).
double Composed(const BenchMovie& bm, int frames, bool gift) {
  static const QImage video = VideoPicture();
  QImage out(640, 360, QImage::Format_RGB32);
  Movie m({0, 6400, 0, 4800}, 12);
  bm.build(m);
  std::string path = std::string("/tmp/bench_swf_composed_") + bm.name + ".swf";
  writeFile(path, m.bytes());
  double ms = 0;
  int done = 0;
  while (done < frames) {
    swf::NativePlayerWnd p(320, 240);
    p.OpenMovie(path.c_str());
    p.UpdateScreen();
    const double t0 = ProcessCpuMs();
    int n = 0;
    for (; n < 23 && done + n < frames; ++n) {
      QPainter painter(&out);
      painter.drawImage(0, 0, video);
      if (gift) {
        p.AdvanceFrame(0);
        const swf::NativeBitmap* b = p.bits.bitmap;
        const QImage frame(b->bits, 320, 240, b->rowBytes, QImage::Format_ARGB32_Premultiplied);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        platform::drawImageInBands(painter, QRectF(0, 0, 640, 360), frame, out.rect());
      }
    }
    ms += ProcessCpuMs() - t0;
    done += n;
  }
  std::remove(path.c_str());
  return ms / frames;
}

// Plays the movie for `frames` frames, forcing the whole stage to repaint on each when full is
// set; returns the mean milliseconds per frame.
// The movie is played from its start again whenever its 24 frames are through; only the frames
// themselves are timed.
double Run(const BenchMovie& bm, int frames, bool full) {
  Movie m({0, 6400, 0, 4800}, 12);
  bm.build(m);
  std::string path = std::string("/tmp/bench_swf_") + bm.name + ".swf";
  writeFile(path, m.bytes());
  double ms = 0;
  int done = 0;
  while (done < frames) {
    swf::NativePlayerWnd p(320, 240);
    p.OpenMovie(path.c_str());
    p.UpdateScreen();
    const double t0 = ThreadCpuMs();
    int n = 0;
    for (; n < 23 && done + n < frames; ++n) {
      if (full) p.display.InvalidateAll();
      p.AdvanceFrame(0);
    }
    ms += ThreadCpuMs() - t0;
    done += n;
  }
  std::remove(path.c_str());
  return ms / frames;
}

double MemsetFrame(int frames) {
  std::vector<uint8_t> buf(320 * 240 * 4);
  // Called through a volatile pointer so that the compiler keeps every clear.
  void* (*volatile clear)(void*, int, size_t) = std::memset;
  auto t0 = Clock::now();
  for (int i = 0; i < frames; ++i) clear(buf.data(), i & 0xFF, buf.size());
  auto t1 = Clock::now();
  return std::chrono::duration<double, std::milli>(t1 - t0).count() / frames;
}

// FNV-1a over the frame buffer, folded into h.
uint64_t Digest(const swf::NativeBitmap* b, uint64_t h) {
  if (!b || !b->bits) return h;
  for (int y = 0; y < b->height; ++y) {
    const uint8_t* row = b->bits + static_cast<size_t>(y) * b->rowBytes;
    for (int x = 0; x < b->width * 4; ++x) h = (h ^ row[x]) * 0x100000001B3ull;
  }
  return h;
}

// Plays each file for 48 frames at both qualities; prints one digest per file and quality, and
// with KAVUNO_DIGEST_FRAMES set one per frame; KAVUNO_DIGEST_DUMP=FOLDER writes every frame's
// raw buffer there.
int DigestFiles(int count, char** files) {
  const bool perFrame = std::getenv("KAVUNO_DIGEST_FRAMES") != nullptr;
  for (int i = 0; i < count; ++i)
    for (int quality = 1; quality >= 0; --quality) {
      swf::NativePlayerWnd p(320, 240);
      p.highQuality = quality;
      p.OpenMovie(files[i]);
      p.UpdateScreen();
      uint64_t all = 0xCBF29CE484222325ull;
      for (int f = 0; f < 48; ++f) {
        if (f > 0) p.AdvanceFrame(0);
        uint64_t one = Digest(p.bits.bitmap, 0xCBF29CE484222325ull);
        all = (all ^ one) * 0x100000001B3ull;
        if (perFrame)
          std::printf("%s q%d frame %d %016llx\n", files[i], quality, f,
                      static_cast<unsigned long long>(one));
        if (const char* dump = std::getenv("KAVUNO_DIGEST_DUMP"); dump && p.bits.bitmap) {
          // The raw frame, to find the pixels two builds disagree on.
          const swf::NativeBitmap* b = p.bits.bitmap;
          std::string name =
              std::string(dump) + "/q" + std::to_string(quality) + "-" + std::to_string(f) + ".raw";
          if (FILE* out = std::fopen(name.c_str(), "wb")) {
            std::fwrite(b->bits, 1, static_cast<size_t>(b->rowBytes) * b->height, out);
            std::fclose(out);
          }
        }
      }
      std::printf("%s q%d %016llx\n", files[i], quality, static_cast<unsigned long long>(all));
    }
  return 0;
}

// The composed figure another run prints, or a negative value when it printed none.
double ComposedFigureOf(const std::string& command) {
  FILE* out = popen(command.c_str(), "r");
  if (!out) return -1;
  double ms = -1;
  char line[512];
  while (std::fgets(line, sizeof line, out)) {
    if (const char* at = std::strstr(line, "composed over it: ")) ms = std::atof(at + 18);
  }
  pclose(out);
  return ms;
}

// Runs this build's composed figure and another build's, alternately, each in a process of its
// own (the same start-up for both), and prints the median ratio of the pairs: on a shared
// machine the clock moves absolute figures far more than the code does.
int CompareWith(const char* other, int runs, const char* self) {
  std::printf("load average %.2f at the start\n", LoadAverage());
  std::vector<double> mine, theirs, ratios;
  for (int i = 0; i < runs; ++i) {
    const double b = ComposedFigureOf(std::string("'") + other + "' composed");
    const double a = ComposedFigureOf(std::string("'") + self + "' composed");
    if (a <= 0 || b <= 0) {
      std::fprintf(stderr, "no composed figure from %s\n", b <= 0 ? other : self);
      return 1;
    }
    mine.push_back(a);
    theirs.push_back(b);
    ratios.push_back(a / b);
    std::printf("run %d: other %.3f ms, this %.3f ms, ratio %.3f\n", i + 1, b, a, a / b);
  }
  const Spread m = MedianOf(mine), t = MedianOf(theirs), r = MedianOf(ratios);
  std::printf("realistic gift composed: other %.3f ms, this %.3f ms; this / other %.3f (%.3f..%.3f)\n",
              t.median, m.median, r.median, r.low, r.high);
  std::printf("load average %.2f at the end\n", LoadAverage());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "digest") == 0) return DigestFiles(argc - 2, argv + 2);
  if (argc >= 3 && std::strcmp(argv[1], "compare") == 0)
  {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return 1;
    self[n] = 0;
    return CompareWith(argv[2], argc >= 4 ? std::max(1, std::atoi(argv[3])) : 10, self);
  }
  if (argc >= 3) {
    for (const BenchMovie& bm : Movies())
      if (std::strcmp(bm.name, argv[1]) == 0) {
        if (std::atoi(argv[2]) > 0) {
          Run(bm, std::atoi(argv[2]), argc >= 4 && std::strcmp(argv[3], "full") == 0);
        } else {
          Movie m({0, 6400, 0, 4800}, 12);
          bm.build(m);
          writeFile(argv[2], m.bytes());
        }
        return 0;
      }
    std::fprintf(stderr, "unknown movie %s\n", argv[1]);
    return 1;
  }
  const int frames = 200;
  constexpr int kRounds = 9;
  const bool composedOnly = argc == 2 && std::strcmp(argv[1], "composed") == 0;
  std::printf("load average %.2f at the start\n", LoadAverage());
  if (!composedOnly) {
    std::printf("memset of the 320x240 buffer: %.4f ms/frame\n", MemsetFrame(2000));
    std::printf("%-14s %24s %24s\n", "movie", "animated ms (spread)", "full ms (spread)");
    for (const BenchMovie& bm : Movies()) {
      std::vector<double> animated, full;
      for (int round = 0; round < kRounds; ++round) {
        animated.push_back(Run(bm, frames, false));
        full.push_back(Run(bm, frames, true));
      }
      const Spread a = MedianOf(animated), f = MedianOf(full);
      std::printf("%-14s %8.3f (%.3f..%.3f) %8.3f (%.3f..%.3f)\n", bm.name, a.median, a.low, a.high,
                  f.median, f.low, f.high);
    }
  }
  // The realistic gift over the video, rounds alternating with the video alone.
  const BenchMovie& gift = Movies().back();
  std::vector<double> videoAlone, composed, cost;
  for (int round = 0; round < kRounds; ++round) {
    videoAlone.push_back(Composed(gift, frames, false));
    composed.push_back(Composed(gift, frames, true));
    cost.push_back(composed.back() - videoAlone.back());
  }
  const Spread v = MedianOf(videoAlone), c = MedianOf(composed), g = MedianOf(cost);
  std::printf("640x360 video picture drawn alone: %.3f ms (%.3f..%.3f)\n", v.median, v.low, v.high);
  std::printf(
      "%s composed over it: %.3f ms (%.3f..%.3f); the gift's cost %.3f ms (%.3f..%.3f)"
      " (goal <= 1.5)\n",
      gift.name, c.median, c.low, c.high, g.median, g.low, g.high);
  std::printf("memset of the 320x240 buffer: %.4f ms/frame\n", MemsetFrame(2000));
  std::printf("load average %.2f at the end\n", LoadAverage());
  return 0;
}
