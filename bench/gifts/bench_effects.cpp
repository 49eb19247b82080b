// CPU time per frame of the two drawn gift effects, each composed over a 640 x 360 video
// picture as the room shows it:
//   formation  one frame of the largest figure ("3344", every icon drawn) rendered by OSMesa
//              into a 640 x 360 view, then drawn over the picture;
//   swf        one engine tick of a gift movie that changes every frame, its 320 x 240 frame
//              wrapped without a copy and drawn stretched over the picture (smooth scaling, as
//              the image view draws it).
// Both against a plain copy of the picture in the same run (the cost of the video alone).
// The software renderer runs on one thread (LP_NUM_THREADS=1 unless set): the figures are
// process CPU time, so one core's worth.
//
//   bench_gift_effects [FRAMES]      default 300 frames each
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>

#include "gifts/effects/EAGLView.h"
#include "gifts/effects/FormationTables.h"
#include "platform/ImageLoader.h"
#include "support/swf/SwfBuilder.h"
#include "swf/NativePlayerWnd.h"
#include "platform/Memory.h"

namespace {

double wallMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double cpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

QImage videoPicture() {
  QImage img(640, 360, QImage::Format_RGB32);
  for (int y = 0; y < 360; ++y)
    for (int x = 0; x < 640; ++x) img.setPixel(x, y, qRgb(x * 255 / 639, y * 255 / 359, 90));
  return img;
}

// Runs frame() `frames` times after a warm-up; returns CPU ms per frame.
double perFrame(int frames, const std::function<void()>& frame) {
  for (int i = 0; i < 20; ++i) frame();
  const double t0 = cpuMs();
  for (int i = 0; i < frames; ++i) frame();
  return (cpuMs() - t0) / frames;
}

QImage coinIcon() {
  QImage img(32, 32, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(255, 196, 40));
  p.setPen(Qt::NoPen);
  p.drawEllipse(QRectF(1, 1, 30, 30));
  p.setBrush(QColor(230, 40, 60));
  p.drawEllipse(QRectF(9, 9, 14, 14));
  return img;
}

swfb::Bytes giftMovie() {
  swfb::Movie m({0, 6400, 0, 4800}, 24);
  swfb::Shape glow;
  glow.fill1(glow.radialGradient(swfb::Matrix::scale(0x3000, 0x3000, 0, 0),
                                 {{0, {255, 240, 160, 255}}, {255, {255, 80, 0, 0}}}));
  glow.moveTo(-3000, -3000)
      .lineTo(3000, -3000)
      .lineTo(3000, 3000)
      .lineTo(-3000, 3000)
      .lineTo(-3000, -3000);
  uint16_t glowId = m.defineShape(glow, 3);
  std::vector<uint16_t> ribbons;
  for (int i = 0; i < 8; ++i) {
    swfb::Shape r;
    r.fill1(r.solidFill({static_cast<uint8_t>(60 + i * 24), 40, 200, 170}))
        .line(r.lineStyle(40, {255, 255, 255, 255}))
        .rect(-1200, -300, 1200, 300);
    ribbons.push_back(m.defineShape(r, 3));
  }
  m.place(glowId, 1, swfb::Matrix::translate(3200, 2400));
  for (size_t i = 0; i < ribbons.size(); ++i)
    m.place(ribbons[i], static_cast<uint16_t>(i + 2), swfb::Matrix::translate(600, 500 + 500 * i));
  m.showFrame();
  for (int f = 1; f < 24; ++f) {
    m.move(1, swfb::Matrix::scale(0x10000 + f * 0x800, 0x10000 + f * 0x800, 3200, 2400));
    for (size_t i = 0; i < ribbons.size(); ++i)
      m.move(static_cast<uint16_t>(i + 2),
             swfb::Matrix::translate(600 + f * 220, 500 + 500 * i + (f % 4) * 60));
    m.showFrame();
  }
  m.doAction(swfb::Actions().gotoFrame(0).play());
  m.showFrame();
  return m.bytes();
}

}  // namespace

int main(int argc, char** argv) {
  platform::keepOneHeap();  // as the program: before any thread
  setenv("LP_NUM_THREADS", "1", 0);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int frames = argc > 1 ? std::atoi(argv[1]) : 300;
  const QImage video = videoPicture();
  QImage out(640, 360, QImage::Format_RGB32);

  const double copyMs = perFrame(frames, [&] {
    QPainter p(&out);
    p.drawImage(0, 0, video);
  });

  // Formation: the largest figure, held frame (every icon), each frame drawn anew.
  const QVariantList table =
      gifts::FormationTables(gifts::FormationTables::defaultFolder()).getGiftConfigPathname(3344);
  if (table.size() != 31) {
    std::fprintf(stderr, "no formation tables under %s\n",
                 qPrintable(gifts::FormationTables::defaultFolder()));
    return 1;
  }
  // A view draws 49 frames and then ends, so the frames are taken from fresh views; making a
  // view (its context and texture) is once per formation and not counted.
  QWidget room;
  room.resize(640, 360);
  const QImage icon = coinIcon();
  double glMs = 0, formationMs = 0, wallGl = 0;
  int covered = 0;
  int drawn = 0;
  while (drawn < frames) {
    auto* view = new gifts::EAGLView(QRect(0, 0, 640, 360), &room);
    if (!view->isValid()) return 1;
    view->loadTextureWithCordArray(icon, table);
    for (int i = 0; i < 49 && drawn < frames; ++i, ++drawn) {
      const double w0 = wallMs();
      const double t0 = cpuMs();
      view->drawView();
      const double t1 = cpuMs();
      QPainter p(&out);
      p.drawImage(0, 0, video);
      view->drawInto(p, QRect(0, 0, 640, 360));
      p.end();
      const double t2 = cpuMs();
      glMs += t1 - t0;
      wallGl += wallMs() - w0;
      formationMs += t2 - t0;
    }
    const QImage& f = view->currentFrame();
    covered = 0;
    for (int y = 0; y < f.height(); ++y)
      for (int x = 0; x < f.width(); ++x) covered += qAlpha(f.pixel(x, y)) > 0;
    fprintf(stderr, "DBG covered %d rota %f el %d bw %d\n", covered, view->rota(),
            view->drawnElement(), view->backingWidth());
    delete view;
  }
  if (covered == 0) {
    std::fprintf(stderr, "the formation drew no icon\n");
    return 1;
  }
  glMs /= frames;
  formationMs /= frames;

  // SWF: one engine tick per frame, every tick advancing a frame.
  const std::string path = (QDir::tempPath() + "/bench_gift.swf").toStdString();
  swfb::writeFile(path, giftMovie());
  int64_t engineNow = 0;
  swf::SetEngineClockSource(&engineNow);
  swf::NativePlayerWnd player(320, 240);
  player.OpenMovie(path.c_str());
  double tickMs = 0;
  const double swfMs = perFrame(frames, [&] {
    engineNow += 50;
    const double t0 = cpuMs();
    player.OnFrameTimer();
    tickMs += cpuMs() - t0;
    const swf::NativeBitmap* b = player.bits.bitmap;
    QImage frame(b->bits, 320, 240, b->rowBytes, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&out);
    p.drawImage(0, 0, video);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(0, 0, 640, 360), frame);
  });
  tickMs /= frames + 20;
  std::remove(path.c_str());

  std::printf("CPU ms per frame over %d frames (one core):\n", frames);
  std::printf("  video picture copy alone       %7.3f\n", copyMs);
  std::printf("  formation frame, composed      %7.3f  (GL render %.3f)\n", formationMs, glMs);
  std::printf("    (GL render wall %.3f ms; icons cover %d pixels of the last frame)\n",
              wallGl / frames, covered);
  std::printf("  SWF gift frame, composed       %7.3f  (engine tick %.3f)\n", swfMs, tickMs);
  std::printf("  goal: each composed frame under 2 ms\n");
  return 0;
}
