// Level badges: how a host, wealth or VIP level becomes an image name, and the badges the build
// drew for them (rendered as a sheet to look at, with the other generated pictures).
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QSet>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include "support/core/WidgetTestSupport.h"
#include "core/widgets/ImageLevelUtil.h"
#include "core/widgets/UIImageAdjust.h"
#include "platform/ImageLoader.h"

namespace {

class LevelImages : public ::testing::Test {
 protected:
  void SetUp() override { widgettest::useBuildResources(); }
};

TEST_F(LevelImages, NamesFromLevels) {
  const QString bundle = "CommonNavigationBar.bundle/";
  struct Case {
    qint32 level;
    const char* host;  // also the wealth index
    const char* vip;
  } cases[] = {
      {0, "01", "00"},
      {1, "02", "01"},
      {5, "06", "05"},
      {8, "09", "08"},
      {9, "10", "09"},
      {10, "11", "10"},
      {12, "13", "12"},
      {24, "25", "24"},
      {30, "31", "30"},
      {-1, "0", "00"},
      {-2, "-1", "00"},
      {-3, "-2", "00"},
      {2147483647, "2147483648", "2147483647"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    EXPECT_EQ(ImageLevelUtil::hostLevelImageName(c.level), bundle + "a_hostlevel_" + c.host);
    EXPECT_EQ(ImageLevelUtil::richLevelImageName(c.level), bundle + "a_richlevel_" + c.host);
    EXPECT_EQ(ImageLevelUtil::vipLevelImageName(c.level), bundle + "a_viplevel_" + c.vip);
  }
}

TEST_F(LevelImages, BadgesLoadAndGrayVariantsAreTheSameImage) {
  for (qint32 level : {0, 4, 8, 9, 30, 49}) {
    SCOPED_TRACE(level);
    const QImage host = ImageLevelUtil::getHostLevelImage(level);
    const QImage rich = ImageLevelUtil::getRichLevelImage(level);
    ASSERT_FALSE(host.isNull());
    ASSERT_FALSE(rich.isNull());
    EXPECT_EQ(ImageLevelUtil::getHostLevelGrayImage(level).cacheKey(), host.cacheKey());
    EXPECT_EQ(ImageLevelUtil::getRichLevelGrayImage(level).cacheKey(), rich.cacheKey());
    EXPECT_NE(host, rich);
  }
  for (qint32 vip : {1, 5, 12}) EXPECT_FALSE(ImageLevelUtil::getVipLevelImage(vip).isNull()) << vip;
  // Levels without a badge give none: VIP 0 and below, negative and very high levels.
  EXPECT_TRUE(ImageLevelUtil::getVipLevelImage(0).isNull());
  EXPECT_TRUE(ImageLevelUtil::getVipLevelImage(-3).isNull());
  EXPECT_TRUE(ImageLevelUtil::getHostLevelImage(-1).isNull());
  EXPECT_TRUE(ImageLevelUtil::getRichLevelImage(500).isNull());
  EXPECT_EQ(ImageLevelUtil::getHostLevelImage(0).size(), QSize(36, 16));
}

// Every picture the generator drew, on a dark and a light stripe, at 1x and 3x: a sheet to look at.
TEST_F(LevelImages, SheetOfGeneratedPictures) {
  QStringList badges;
  for (qint32 level : {0, 8, 9, 19, 29, 39, 49})
    badges << ImageLevelUtil::hostLevelImageName(level);
  for (qint32 level : {0, 8, 9, 19, 29, 39, 49})
    badges << ImageLevelUtil::richLevelImageName(level);
  for (qint32 vip : {1, 5, 6, 7, 12}) badges << ImageLevelUtil::vipLevelImageName(vip);
  badges << "kav_user_Vip0.png"
         << "kav_user_Vip3.png";
  const QStringList pictures = {"kav_main_back",
                                "kav_main_livehall",
                                "kav_main_rank",
                                "kav_main_mall",
                                "kav_main_activity",
                                "kav_main_game",
                                "kav_main_share",
                                "kav_main_normalbtn",
                                "kav_main_clickbtn",
                                "loading_indicator",
                                "kav_profile_header_default",
                                "CommonNavigationBar.bundle/back",
                                "CommonNavigationBar.bundle/back_click",
                                "CommonNavigationBar.bundle/item",
                                "CommonNavigationBar.bundle/item_click",
                                "tab_bg.png",
                                "tab_hl_bg.png",
                                "AppIconLumora"};
  const QStringList wide = {"kav_main_cellselectbg", "kav_main_leftbg@2x.png",
                            "kav_main_leftbg@3x.png", "CommonNavigationBar.bundle/title_bar"};

  QImage sheet(980, 1000, QImage::Format_ARGB32);
  sheet.fill(QColor(40, 36, 48));
  QPainter p(&sheet);
  // Badges at 1x and 3x on dark, then all of them at 1x on a light stripe.
  p.fillRect(QRect(0, 270, 980, 30), QColor(246, 246, 246));
  int x = 10, y = 10;
  int lightX = 10;
  for (const QString& name : badges) {
    const QImage img = platform::imageNamed(name);
    ASSERT_FALSE(img.isNull()) << qPrintable(name);
    p.drawImage(QPoint(x, y), img);
    p.drawImage(QRect(x + 44, y, 108, 48), img);
    p.drawImage(QPoint(lightX, 277), img);
    lightX += 42;
    y += 52;
    if (y > 220) {
      y = 10;
      x += 165;
    }
  }
  // The other pictures in rows, each at 1x with a 2x copy under it.
  x = 10;
  y = 310;
  int rowHeight = 0;
  for (const QString& name : pictures + wide) {
    const QImage img = platform::imageNamed(name);
    ASSERT_FALSE(img.isNull()) << qPrintable(name);
    const QSizeF size = img.deviceIndependentSize();
    const bool big = size.width() > 100;
    const QSizeF shown = big ? size : size * 2;
    const int w = qRound(qMax(size.width(), shown.width()));
    if (x + w > 970) {
      x = 10;
      y += rowHeight + 10;
      rowHeight = 0;
    }
    p.drawImage(QRectF(QPointF(x, y), size), img);
    int h = qRound(size.height());
    if (!big) {
      p.drawImage(QRectF(QPointF(x, y + size.height() + 4), shown), img);
      h += qRound(shown.height()) + 4;
    }
    rowHeight = qMax(rowHeight, h);
    x += w + 12;
  }
  // A stretched background with 10-point caps keeps its corners.
  const ResizableImage stretched = UIImageAdjust::resizedGoledenBGImage("kav_main_normalbtn");
  ASSERT_FALSE(stretched.isNull());
  stretched.draw(&p, QRect(10, 930, 300, 60));
  p.end();
  sheet.save(testsupport::outputPath("level/generated_pictures.png"));
}

}  // namespace

// Every picture the build draws has a twin drawn at twice its pixels for a scaled-up window,
// the same picture at the same size in points.
TEST_F(LevelImages, EveryDrawnPictureHasADoubleDrawing) {
  // Some pictures carry a phone scale in their own names ("kav_main_leftbg@2x.png"): a file is
  // a doubling when the name without its last "@2x" is a picture too.
  QSet<QString> pictures;
  QDirIterator it(platform::resourceDir(), {"*.png"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) pictures.insert(it.next());
  int twins = 0;
  for (const QString& picture : std::as_const(pictures)) {
    if (picture.endsWith("@2x.png") && pictures.contains(picture.chopped(7) + ".png")) continue;
    const QString doubled = picture.chopped(4) + "@2x.png";
    ASSERT_TRUE(pictures.contains(doubled)) << qPrintable(picture);
    const QImage big(doubled), small(picture);
    ASSERT_FALSE(small.isNull()) << qPrintable(picture);
    EXPECT_EQ(big.size(), small.size() * 2) << qPrintable(doubled);
    ++twins;
  }
  EXPECT_GT(twins, 0) << "the build drew no pictures";
}
