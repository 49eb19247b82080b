// Mass-gift formations: the seven tables and how a count picks one, the frames a formation
// draws tick by tick on the manual clock, where an icon lands, premultiplied icons without dark
// fringes, one golden frame per figure (rendered through OSMesa), and the ways a formation
// ends when it cannot be drawn.
#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QPointer>
#include <cmath>

#include "GiftEffectsGolden.h"
#include "gifts/effects/EAGLView.h"
#include "gifts/effects/FormationTables.h"
#include "gifts/effects/FrameSequenceFormation.h"
#include "gifts/effects/MassGiftFormation.h"
#include "platform/ImageView.h"
#include "support/ManualClock.h"
#include "support/TestSupport.h"

using gifts::EAGLView;
using gifts::FormationTables;

namespace {

constexpr int kFrameMs = 33;  // 1/30 s on the scheduler's millisecond clock

QString sourceFormations() { return giftstest::sourceDir() + "/resources/gifts/formations"; }

// A 32-pixel coin: a disc with a one-pixel soft rim and a darker centre, straight (not
// premultiplied) alpha, computed in integers so that every machine makes the same icon.
QImage coinIcon(QRgb rim, QRgb centre) {
  QImage img(32, 32, QImage::Format_ARGB32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const int dx = 2 * x + 1 - 32, dy = 2 * y + 1 - 32;
      const double d = std::sqrt(double(dx * dx + dy * dy)) / 2;  // pixels from the centre
      int a = d <= 14 ? 255 : d >= 16 ? 0 : int((16 - d) * 255 / 2);
      const QRgb c = d < 8 ? centre : rim;
      img.setPixel(x, y, qRgba(qRed(c), qGreen(c), qBlue(c), a));
    }
  return img;
}

QString writeIcon(const QImage& icon) {
  const QString path = testsupport::tempDir() + "/png32_7.png";
  EXPECT_TRUE(icon.save(path));
  return path;
}

QVariantMap point(int x, int y) { return {{"x", x}, {"y", y}}; }
// One frame as one element (QList::append of a list would splice its points in).
QVariant frame(const QVariantList& points) { return QVariant(points); }

// A table whose frame k holds one icon at x = k; the box is 800 x 500.
QVariantList numberedTable(int frames) {
  QVariantList t{QVariantMap{{"width", 800}, {"height", 500}}};
  for (int k = 1; k <= frames; ++k) t.append(frame({point(k, 0)}));
  return t;
}

struct Parent {
  QWidget widget;
  explicit Parent(bool shown) {
    widget.resize(375, 667);
    if (shown) widget.show();
  }
};

}  // namespace

TEST(Formation, CountsPickTheirTables) {
  FormationTables tables(sourceFormations());
  struct Case {
    qint64 count;
    const char* resource;
    const QVariantList* table;
  };
  for (const Case& c : {Case{50, "v", &tables.animationFramesPositions_V_50},
                        Case{98, "v", &tables.animationFramesPositions_V_50},
                        Case{99, "xin", &tables.animationFramesPositions_V_99},
                        Case{100, "xiaolian", &tables.animationFramesPositions_V_100},
                        Case{519, "xiaolian", &tables.animationFramesPositions_V_100},
                        Case{520, "x", &tables.animationFramesPositions_V_520},
                        Case{998, "x", &tables.animationFramesPositions_V_520},
                        Case{999, "v520", &tables.animationFramesPositions_V_999},
                        Case{1313, "v520", &tables.animationFramesPositions_V_999},
                        Case{1314, "v1314", &tables.animationFramesPositions_V_1314},
                        Case{3343, "v1314", &tables.animationFramesPositions_V_1314},
                        Case{3344, "v3344", &tables.animationFramesPositions_V_3344},
                        Case{9999, "v3344", &tables.animationFramesPositions_V_3344},
                        Case{5000000000LL, "v3344", &tables.animationFramesPositions_V_3344}}) {
    EXPECT_EQ(FormationTables::resourceNameForCount(c.count), c.resource) << c.count;
    EXPECT_EQ(tables.getGiftConfigPathname(c.count), *c.table) << c.count;
  }
  for (qint64 none : {49LL, 1LL, 0LL, -5LL}) {
    EXPECT_TRUE(FormationTables::resourceNameForCount(none).isEmpty()) << none;
    EXPECT_TRUE(tables.getGiftConfigPathname(none).isEmpty()) << none;
  }
  // 520 pieces draw the X; the figure "520" belongs to 999 and more, not the reverse.
  EXPECT_EQ(tables.getGiftConfigPathname(520),
            FormationTables(sourceFormations()).animationFramesPositions_V_520);
  EXPECT_NE(tables.getGiftConfigPathname(520), tables.getGiftConfigPathname(999));
}

TEST(Formation, AuthoredTablesHaveABoxAndThirtyFramesThatFitTheView) {
  FormationTables tables(sourceFormations());
  for (const QVariantList* t :
       {&tables.animationFramesPositions_V_50, &tables.animationFramesPositions_V_99,
        &tables.animationFramesPositions_V_100, &tables.animationFramesPositions_V_520,
        &tables.animationFramesPositions_V_999, &tables.animationFramesPositions_V_1314,
        &tables.animationFramesPositions_V_3344}) {
    ASSERT_EQ(t->size(), 31);
    const int w = t->at(0).toMap().value("width").toInt();
    const int h = t->at(0).toMap().value("height").toInt();
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    const qsizetype icons = t->at(30).toList().size();
    EXPECT_GE(icons, 20);
    for (int k = 1; k <= 30; ++k) EXPECT_EQ(t->at(k).toList().size(), icons) << k;
    // The held figure lies inside the view's 800 x 500 units.
    for (const QVariant& p : t->at(30).toList()) {
      const int x = p.toMap().value("x").toInt() - w / 2;
      const int y = p.toMap().value("y").toInt() - h / 2;
      EXPECT_LE(std::abs(x) + 16, 400);
      EXPECT_LE(std::abs(y) + 16, 250);
    }
  }
}

TEST(Formation, DrawsFramesOneToTwentyNineThenHoldsThirtyAndEnds) {
  struct Case {
    const char* what;
    int frames;  // frames in the table
  };
  for (const Case& c : {Case{"whole table", 30}, Case{"short table", 12}, Case{"no frames", 0}}) {
    testsupport::ManualClock clock;
    Parent parent(false);
    int finished = 0;
    QPointer<EAGLView> view = new EAGLView(gifts::massGiftEffectFrame(320), &parent.widget);
    ASSERT_TRUE(view->isValid());
    view->setFinished([&] { ++finished; });
    view->loadTextureWithCordArray(coinIcon(qRgb(255, 255, 255), qRgb(255, 0, 0)),
                                   numberedTable(c.frames));
    view->startAnimation();
    std::vector<int> drawn;
    int ticks = 0;
    while (view && view->isAnimating() && ticks < 100) {
      clock.advance(kFrameMs);
      ++ticks;
      drawn.push_back(view->drawnElement());
    }
    std::vector<int> expected;
    for (int k = 1; k <= 29; ++k) expected.push_back(k);
    for (int k = 0; k < 20; ++k) expected.push_back(30);
    expected.push_back(0);  // the 50th tick draws nothing and ends the figure
    EXPECT_EQ(drawn, expected) << c.what;
    EXPECT_EQ(clock.nowMs(), 50 * kFrameMs) << c.what;
    EXPECT_EQ(finished, 1) << c.what;
    EXPECT_EQ(clock.pendingCount(), 0) << c.what;
    testsupport::processEvents();
    EXPECT_TRUE(view.isNull()) << c.what << ": the ended view leaves its parent and goes";
    EXPECT_EQ(finished, 1) << c.what << ": going away does not end the effect a second time";
  }
}

TEST(Formation, ALayoutPassDrawsAFrameOfItsOwn) {
  testsupport::ManualClock clock;
  Parent parent(true);
  int finished = 0;
  QPointer<EAGLView> view =
      gifts::drawMassGiftEffect(writeIcon(coinIcon(qRgb(255, 255, 255), qRgb(255, 0, 0))),
                                numberedTable(30), 50, &parent.widget, 375, [&] { ++finished; });
  ASSERT_FALSE(view.isNull());
  EXPECT_EQ(view->geometry(), QRect(0, 60, 375, 234));
  EXPECT_EQ(view->drawnElement(), 1);  // drawn when the view first appeared
  clock.advance(kFrameMs);
  EXPECT_EQ(view->drawnElement(), 2);
  clock.advance(47 * kFrameMs);  // elements 3 to 29, then 30 twenty times: 49 frames in all
  EXPECT_EQ(view->drawnElement(), 30);
  EXPECT_EQ(finished, 0);
  clock.advance(kFrameMs);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(view->isVisible());
}

TEST(Formation, ViewFramesFollowTheScreenWidth) {
  EXPECT_EQ(gifts::massGiftEffectFrame(320), QRect(0, 60, 320, 200));
  EXPECT_EQ(gifts::massGiftEffectFrame(375), QRect(0, 60, 375, 234));
  EXPECT_EQ(gifts::massGiftEffectFrame(414), QRect(0, 60, 414, 258));
  // Over an effect area: the phone's own, and one on a picture letterboxed in a wide room.
  EXPECT_EQ(gifts::massGiftEffectFrame(QRect(0, 20, 375, 280)), QRect(0, 60, 375, 234));
  EXPECT_EQ(gifts::massGiftEffectFrame(QRect(366, 0, 468, 349)), QRect(366, 40, 468, 292));
}

// The icon of point (50, 30) in a 100 x 60 box is centred in the view; 800 x 500 units map to
// 320 x 200 pixels, so the 32-unit icon covers 12.8 pixels.
TEST(Formation, BoxCentreLandsAtTheViewCentre) {
  testsupport::ManualClock clock;
  Parent parent(false);
  EAGLView view(gifts::massGiftEffectFrame(320), &parent.widget);
  QImage solid(32, 32, QImage::Format_ARGB32);
  solid.fill(qRgb(0, 0, 255));
  QVariantList table{QVariantMap{{"width", 100}, {"height", 60}}};
  for (int k = 1; k <= 30; ++k) table.append(frame({point(50, 30)}));
  view.loadTextureWithCordArray(solid, table);
  view.drawView();
  const QImage& f = view.currentFrame();
  ASSERT_EQ(f.size(), QSize(320, 200));
  int minX = 320, maxX = -1, minY = 200, maxY = -1;
  for (int y = 0; y < f.height(); ++y)
    for (int x = 0; x < f.width(); ++x)
      if (qAlpha(f.pixel(x, y)) > 127) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
  EXPECT_NEAR((minX + maxX + 1) / 2.0, 160, 1);
  EXPECT_NEAR((minY + maxY + 1) / 2.0, 100, 1);
  EXPECT_NEAR(maxX - minX + 1, 12.8, 1.5);
  EXPECT_NEAR(maxY - minY + 1, 12.8, 1.5);
  EXPECT_EQ(f.pixel(160, 100), qRgb(0, 0, 255));
  EXPECT_EQ(qAlpha(f.pixel(5, 5)), 0);  // the rest stays clear
}

// An icon whose left half is opaque red and right half white at half opacity, drawn twice so
// that the second icon's white half lies over the first's red half (one unit is one pixel in
// an 800 x 500 view). Premultiplied texels blended by their alpha once more would give the
// white half a quarter of its opacity: a dark edge over the video and over other icons.
TEST(Formation, PremultipliedIconsBlendAsPremultiplied) {
  testsupport::ManualClock clock;
  Parent parent(false);
  EAGLView view(QRect(0, 60, 800, 500), &parent.widget);
  QImage icon(32, 32, QImage::Format_ARGB32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      icon.setPixel(x, y, x < 16 ? qRgba(255, 0, 0, 255) : qRgba(255, 255, 255, 128));
  QVariantList table{QVariantMap{{"width", 0}, {"height", 0}}};
  for (int k = 1; k <= 30; ++k) table.append(frame({point(0, 0), point(-16, 0)}));
  view.loadTextureWithCordArray(icon, table);
  view.drawView();
  auto rgba = [&](int x, int y) {
    const uchar* p = view.currentFrame().constScanLine(y) + 4 * x;
    return std::vector<int>{p[0], p[1], p[2], p[3]};
  };
  auto near = [](std::vector<int> got, std::vector<int> want) {
    for (size_t i = 0; i < 4; ++i)
      if (std::abs(got[i] - want[i]) > 3) return false;
    return true;
  };
  // Half-white alone over the clear layer: premultiplied (128, 128, 128, 128).
  EXPECT_TRUE(near(rgba(408, 250), {128, 128, 128, 128}));
  // Half-white over opaque red: (255, 128, 128, 255), not a darkened (191, 64, 64, 255).
  EXPECT_TRUE(near(rgba(392, 250), {255, 128, 128, 255}));
  // Red alone.
  EXPECT_TRUE(near(rgba(376, 250), {255, 0, 0, 255}));
}

TEST(Formation, EachFigureMatchesItsGoldenFrame) {
  FormationTables tables(sourceFormations());
  const QImage icon = coinIcon(qRgb(255, 196, 40), qRgb(230, 40, 60));
  const QImage video = giftstest::videoPicture();
  for (const auto& [count, name] : std::vector<std::pair<int, QString>>{{50, "v"},
                                                                        {99, "xin"},
                                                                        {100, "xiaolian"},
                                                                        {520, "x"},
                                                                        {999, "v520"},
                                                                        {1314, "v1314"},
                                                                        {3344, "v3344"}}) {
    testsupport::ManualClock clock;
    // The room's video view with the formation over it, as a viewer sees it.
    platform::ImageView room;
    room.resize(375, 281);
    room.setImage(video);
    room.show();
    QPointer<EAGLView> view = gifts::drawMassGiftEffect(
        writeIcon(icon), tables.getGiftConfigPathname(count), count, &room, 375, nullptr);
    ASSERT_FALSE(view.isNull()) << name.toStdString();
    clock.advance(9 * kFrameMs);  // frame 10: the icons on their way in, to look at
    testsupport::renderToPng(&room, "gifts/formation_" + name + "_arriving.png");
    clock.advance(20 * kFrameMs);  // frame 30: the held figure
    ASSERT_EQ(view->drawnElement(), 30);
    giftstest::checkGolden("formation_" + name, view->currentFrame());
    testsupport::renderToPng(&room, "gifts/formation_" + name + "_over_video.png");
  }
}

TEST(Formation, NothingToDrawEndsTheEffectAtOnce) {
  testsupport::ManualClock clock;
  Parent parent(true);
  const QString icon = writeIcon(coinIcon(qRgb(255, 255, 255), qRgb(255, 0, 0)));
  const QString notAnImage = testsupport::tempDir() + "/broken.png";
  {
    QFile f(notAnImage);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
  }
  struct Case {
    const char* what;
    QString icon;
    qint64 count;
  };
  for (const Case& c : {Case{"missing icon", testsupport::tempDir() + "/none.png", 50},
                        Case{"unreadable icon", notAnImage, 50},
                        Case{"missing icon, count 0", testsupport::tempDir() + "/none.png", 0}}) {
    int finished = 0;
    EAGLView* view = gifts::drawMassGiftEffect(c.icon, numberedTable(30), c.count, &parent.widget,
                                               375, [&] { ++finished; });
    EXPECT_EQ(view, nullptr) << c.what;
    EXPECT_EQ(finished, 1) << c.what;
    EXPECT_EQ(clock.pendingCount(), 0) << c.what;
    EXPECT_TRUE(parent.widget.findChildren<EAGLView*>().isEmpty()) << c.what;
    EXPECT_TRUE(parent.widget.findChildren<gifts::FrameSequenceView*>().isEmpty()) << c.what;
  }
}

// Counts below 1 reach the older frame sequence: 30 pictures played once over the video.
TEST(FrameSequence, CountsBelowOnePlayThirtyPicturesOnceAndReleaseTheQueueAtOnce) {
  testsupport::ManualClock clock;
  Parent parent(true);
  const QImage coin = coinIcon(qRgb(255, 255, 255), qRgb(255, 0, 0));
  const QString icon = writeIcon(coin);
  for (qint64 count : {0, -3}) {
    SCOPED_TRACE(count);
    int finished = 0;
    EXPECT_EQ(gifts::drawMassGiftEffect(icon, numberedTable(30), count, &parent.widget, 375,
                                        [&] { ++finished; }),
              nullptr);
    EXPECT_EQ(finished, 1);  // the queue goes on while the pictures play
    EXPECT_TRUE(parent.widget.findChildren<EAGLView*>().isEmpty());
    // One view, kept and reused, over the video at (0, 20) and 3/4 of the width high.
    const auto views = parent.widget.findChildren<gifts::FrameSequenceView*>();
    ASSERT_EQ(views.size(), 1);
    gifts::FrameSequenceView* view = views.first();
    EXPECT_EQ(view, gifts::FrameSequenceFormation::shared().giftImageView());
    EXPECT_EQ(view->geometry(), QRect(0, 20, 375, 281));
    EXPECT_TRUE(view->isVisible());
    // Nothing set the figure up: 30 empty pictures the icon's size.
    ASSERT_EQ(view->animationImages().size(), 30);
    EXPECT_EQ(view->animationImages().first().size(), coin.size());
    EXPECT_EQ(view->animationImages().first().pixel(16, 16), 0u);
    EXPECT_EQ(view->animationDuration(), 1.0);
    EXPECT_EQ(view->currentFrame(), 0);
    clock.advance(500);
    EXPECT_GT(view->currentFrame(), 10);
    clock.advance(600);
    EXPECT_FALSE(view->isAnimating());  // played once, then shows nothing
    EXPECT_EQ(view->currentFrame(), -1);
    EXPECT_EQ(clock.pendingCount(), 0);
  }
}

TEST(FrameSequence, AFigureReadFromItsFileGathersItsPointsInTenPictures) {
  testsupport::ManualClock clock;
  const QString figure = testsupport::tempDir() + "/figure.xml";
  {
    QFile f(figure);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<gift><gift_shape><point x=\"10\" y=\"5\"/><point x=\"30\" y=\"25\"/>"
            "<point x=\"20\" y=\"15\"/></gift_shape></gift>");
  }
  gifts::FrameSequenceFormation formation;
  ASSERT_TRUE(formation.paserGiftConfig(figure));
  EXPECT_EQ(formation.giftImageWidth, 20);
  EXPECT_EQ(formation.giftImageHeight, 20);
  // Moved into the figure's box, y downwards.
  EXPECT_EQ(formation.massGitfEffectArray,
            QVariantList({QVariantMap{{"x", 0}, {"y", 20}}, QVariantMap{{"x", 20}, {"y", 0}},
                          QVariantMap{{"x", 10}, {"y", 10}}}));
  formation.initOringnalMatrix();
  formation.initAnimationSteps();
  ASSERT_EQ(formation.originMatrix.size(), 3);
  ASSERT_EQ(formation.animationStep.size(), 3);
  for (int j = 0; j < 3; ++j) {
    const QVariantMap origin = formation.originMatrix[j].toMap();
    const QVariantMap point = formation.massGitfEffectArray[j].toMap();
    const int ox = origin.value("x").toString().toInt(), oy = origin.value("y").toString().toInt();
    EXPECT_TRUE(ox >= 0 && ox < 20 && oy >= 0 && oy < 20) << j;
    EXPECT_EQ(formation.animationStep[j].toMap().value("x_step").toString().toInt(),
              (point.value("x").toInt() - ox) / 10);
  }

  // A one-pixel icon shows where each point is.
  QImage dot(1, 1, QImage::Format_ARGB32);
  dot.fill(qRgb(255, 0, 0));
  Parent parent(true);
  formation.DrawFrame(&parent.widget, dot, 0, 375);
  const QList<QImage>& frames = formation.animationFrames();
  ASSERT_EQ(frames.size(), 30);
  EXPECT_EQ(frames[9].size(), QSize(21, 21));
  auto reds = [](const QImage& image) {
    QList<QPoint> at;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qAlpha(image.pixel(x, y)) == 255) at << QPoint(x, y);
    return at;
  };
  EXPECT_EQ(reds(frames[9]), QList<QPoint>({QPoint(20, 0), QPoint(10, 10), QPoint(0, 20)}));
  for (int k = 10; k < 30; ++k) EXPECT_EQ(frames[k], frames[9]) << k;
  EXPECT_FALSE(reds(frames[0]).isEmpty());
  // The points are used up: the next formation starts from nothing.
  EXPECT_TRUE(formation.massGitfEffectArray.isEmpty());
  EXPECT_TRUE(formation.originMatrix.isEmpty());
  EXPECT_TRUE(formation.animationStep.isEmpty());

  // A broken file is refused.
  {
    QFile f(figure);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<gift><point x=\"1\"");
  }
  EXPECT_FALSE(formation.paserGiftConfig(figure));
}

TEST(Formation, ClosingTheRoomMidFormationReleasesTheView) {
  testsupport::ManualClock clock;
  int finished = 0;
  QPointer<EAGLView> view;
  {
    Parent parent(true);
    view =
        gifts::drawMassGiftEffect(writeIcon(coinIcon(qRgb(255, 255, 255), qRgb(0, 0, 0))),
                                  numberedTable(30), 60, &parent.widget, 375, [&] { ++finished; });
    clock.advance(10 * kFrameMs);
    ASSERT_FALSE(view.isNull());
  }
  EXPECT_TRUE(view.isNull());
  EXPECT_EQ(clock.advance(60 * kFrameMs), 0);  // no frame timer outlives the view
  EXPECT_EQ(finished, 0);
}
