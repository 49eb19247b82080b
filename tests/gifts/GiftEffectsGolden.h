#pragma once

// Golden pictures of the gift effects (tests/gifts/golden/*.png). Frames are compared in
// premultiplied RGBA with a small tolerance per channel, so that a last bit of a software
// renderer's SIMD path does not fail the test while a moved or recoloured icon does. A changed
// frame is written with a diff image to build/test-output/gifts-golden; KAVUNO_UPDATE_GOLDEN=1
// writes the goldens instead (look at every one before checking it in).
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QString>
#include <cstdlib>

#include "support/TestSupport.h"

namespace giftstest {

inline QString sourceDir() {
  const char* s = std::getenv("KAVUNO_SOURCE_DIR");
  return s ? QString::fromUtf8(s) : QStringLiteral(KAVUNO_SOURCE_DIR);
}

// The software renderer's SIMD and plain paths differ by up to 4 in a channel of a filtered edge.
constexpr int kGoldenTolerance = 6;

inline void checkGolden(const QString& name, const QImage& frame) {
  QImage actual = frame.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
  const QString goldenPath = sourceDir() + "/tests/gifts/golden/" + name + ".png";
  QDir().mkpath(testsupport::outputPath("gifts-golden"));
  actual.save(testsupport::outputPath("gifts-golden/" + name + ".png"));
  if (std::getenv("KAVUNO_UPDATE_GOLDEN")) {
    ASSERT_TRUE(actual.save(goldenPath)) << goldenPath.toStdString();
    return;
  }
  QImage golden(goldenPath);
  ASSERT_FALSE(golden.isNull()) << "no golden image " << goldenPath.toStdString();
  golden = golden.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
  ASSERT_EQ(golden.size(), actual.size()) << name.toStdString();
  QImage diff(actual.size(), QImage::Format_RGB32);
  diff.fill(Qt::black);
  int changed = 0;
  for (int y = 0; y < actual.height(); ++y) {
    const uchar* a = actual.constScanLine(y);
    const uchar* g = golden.constScanLine(y);
    for (int x = 0; x < actual.width() * 4; ++x)
      if (std::abs(a[x] - g[x]) > kGoldenTolerance) {
        ++changed;
        diff.setPixel(x / 4, y, qRgb(255, 0, 0));
      }
  }
  if (changed) diff.save(testsupport::outputPath("gifts-golden/" + name + "-diff.png"));
  EXPECT_EQ(changed, 0) << name.toStdString() << ": " << changed
                        << " channels differ (see build/test-output/gifts-golden)";
}

// A stand-in for a frame of the live video: a smooth ramp with bars, so that icons and their
// edges can be judged over light and dark parts.
inline QImage videoPicture(int w = 640, int h = 360) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int bar = (x * 8 / w);
      const int r = (bar & 1) ? 230 : 40 + x * 150 / w;
      const int g = (bar & 2) ? 200 : 30 + y * 120 / h;
      const int b = (bar & 4) ? 220 : 60;
      img.setPixel(x, y, qRgb(r, g, b));
    }
  return img;
}

}  // namespace giftstest
