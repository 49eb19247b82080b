// In a window scaled up (ctest runs this file with QT_SCALE_FACTOR=2), a named picture comes
// from its "@2x" drawing when there is one, and from the plain one otherwise.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>

#include "platform/ImageLoader.h"
#include "support/TestSupport.h"

namespace {
QImage solid(int w, int h, QColor color) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(color);
  return image;
}
}  // namespace

// The scale comes on top of the settings every test runs with, not in their place.
TEST(ScaledImages, RunsWithTheCommonTestSettings) {
  EXPECT_EQ(qEnvironmentVariable("QT_SCALE_FACTOR"), "2");
  EXPECT_EQ(qEnvironmentVariable("KAVUNO_SOURCE_DIR"), KAVUNO_SOURCE_DIR);
  EXPECT_FALSE(qEnvironmentVariable("KAVUNO_BUILD_DIR").isEmpty());
  EXPECT_EQ(qEnvironmentVariable("SDL_AUDIODRIVER"), "dummy");
  EXPECT_TRUE(qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains("--disable-gpu"));
}

TEST(ScaledImages, TheDoubleDrawingIsPreferredWhenTheWindowIsScaledUp) {
  ASSERT_GT(qGuiApp->devicePixelRatio(), 1.0) << "run with QT_SCALE_FACTOR=2";
  const QString resources = testsupport::tempDir();
  ASSERT_TRUE(solid(10, 5, Qt::red).save(resources + "/kav_both.png"));
  ASSERT_TRUE(solid(20, 10, Qt::green).save(resources + "/kav_both@2x.png"));
  ASSERT_TRUE(solid(4, 4, Qt::blue).save(resources + "/kav_plain.png"));
  platform::setResourceDir(resources);

  const QImage both = platform::imageNamed("kav_both");
  EXPECT_EQ(both.size(), QSize(20, 10));
  EXPECT_EQ(both.deviceIndependentSize(), QSizeF(10, 5));
  EXPECT_EQ(both.pixelColor(0, 0), QColor(Qt::green));
  EXPECT_EQ(platform::imageNamed("kav_plain").size(), QSize(4, 4));
  platform::setResourceDir(QString());
}
