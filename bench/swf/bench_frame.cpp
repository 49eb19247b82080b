// Time per frame of representative gift movies at 320 x 240, against a memset of the same frame
// buffer in the same run.
//
//   bench_swf_frame              all movies, timed
//   bench_swf_frame NAME FRAMES  one movie for FRAMES frames (for callgrind: instructions / frame)
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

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
  };
  return movies;
}

using Clock = std::chrono::steady_clock;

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
    auto t0 = Clock::now();
    int n = 0;
    for (; n < 23 && done + n < frames; ++n) {
      if (full) p.display.InvalidateAll();
      p.AdvanceFrame(0);
    }
    auto t1 = Clock::now();
    ms += std::chrono::duration<double, std::milli>(t1 - t0).count();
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

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3) {
    for (const BenchMovie& bm : Movies())
      if (std::strcmp(bm.name, argv[1]) == 0) {
        Run(bm, std::atoi(argv[2]), true);
        return 0;
      }
    std::fprintf(stderr, "unknown movie %s\n", argv[1]);
    return 1;
  }
  const int frames = 200;
  std::printf("memset of the 320x240 buffer: %.4f ms/frame\n", MemsetFrame(2000));
  std::printf("%-14s %14s %14s\n", "movie", "animated ms", "full ms");
  for (const BenchMovie& bm : Movies()) {
    double animated = Run(bm, frames, false);
    double full = Run(bm, frames, true);
    std::printf("%-14s %14.3f %14.3f\n", bm.name, animated, full);
  }
  std::printf("memset of the 320x240 buffer: %.4f ms/frame\n", MemsetFrame(2000));
  return 0;
}
