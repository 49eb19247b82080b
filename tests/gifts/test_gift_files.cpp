// The stand-in's gift files are what the players need: the SWF effects play in our engine and
// move, the GIF effects are animated, the icons have their sizes.
#include <gtest/gtest.h>

#include <QDir>
#include <QImageReader>
#include <cstring>

#include "support/TestSupport.h"
#include "swf/NativePlayerWnd.h"

namespace {

QString giftFolder() {
  return QStringLiteral(KAVUNO_SOURCE_DIR) + "/tools/standin/static/hix/images/gift_show_mobile/";
}

QImage frameOf(swf::NativePlayerWnd& player) {
  QImage img(320, 240, QImage::Format_ARGB32_Premultiplied);
  img.fill(0);
  const swf::NativeBitmap* nb = player.bits.bitmap;
  if (nb && nb->bits)
    for (int y = 0; y < 240 && y < nb->height; ++y)
      std::memcpy(img.scanLine(y), nb->bits + static_cast<size_t>(y) * nb->rowBytes, 320 * 4);
  return img;
}

// Opaque pixels near a colour.
int pixelsOf(const QImage& img, QColor colour) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb p = img.pixel(x, y);
      if (qAlpha(p) == 255 && qAbs(qRed(p) - colour.red()) <= 2 &&
          qAbs(qGreen(p) - colour.green()) <= 2 && qAbs(qBlue(p) - colour.blue()) <= 2)
        ++n;
    }
  return n;
}

TEST(GiftFiles, LuxuryEffectsPlayAndMove) {
  // The big square of each movie in the colour the drawing tool gives the gift.
  const QList<QPair<QString, QColor>> movies{{"1500.swf", QColor(60, 170, 220)},
                                             {"1506.swf", QColor(250, 200, 60)},
                                             {"1524.swf", QColor(60, 170, 220)}};
  ASSERT_EQ(QDir(giftFolder() + "swf/android").entryList({"*.swf"}).size(), 3);
  for (const auto& [name, colour] : movies) {
    SCOPED_TRACE(name.toStdString());
    swf::NativePlayerWnd player(320, 240);
    player.OpenMovie((giftFolder() + "swf/android/" + name).toUtf8().constData());
    player.UpdateScreen();
    const QImage first = frameOf(player);
    for (int i = 0; i < 5; ++i) player.AdvanceFrame(0);
    const QImage later = frameOf(player);
    // An 80-point square: 6400 pixels, whole in the first frame and after five more.
    EXPECT_NEAR(pixelsOf(first, colour), 6400, 400);
    EXPECT_NEAR(pixelsOf(later, colour), 6400, 400);
    EXPECT_NE(first, later);
    first.save(testsupport::outputPath("gifts/swf_" + name + "_1.png"));
    later.save(testsupport::outputPath("gifts/swf_" + name + "_6.png"));
  }
}

TEST(GiftFiles, GifEffectsAreAnimatedAndIconsSized) {
  QImageReader gif(giftFolder() + "gif/1110.gif");
  EXPECT_TRUE(gif.supportsAnimation());
  EXPECT_EQ(gif.imageCount(), 6);
  EXPECT_EQ(gif.read().size(), QSize(64, 64));
  EXPECT_EQ(QImage(giftFolder() + "png/1110.png").size(), QSize(64, 64));
  EXPECT_EQ(QImage(giftFolder() + "png/32x32/1110.png").size(), QSize(32, 32));
  EXPECT_FALSE(QFile::exists(giftFolder() + "gif/1999.gif"));  // the service's 404
}

}  // namespace
