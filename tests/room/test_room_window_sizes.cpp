// The room in the program's window as a desktop user sizes it: the window keeps its minimum,
// and at every size the playing video, its buttons, the chat pane and the input bar lie inside
// the window, apart from one another, the picture with the stream's proportions.

#include <QPointer>
#include <memory>

#include "LiveRoomSuite.h"
#include "platform/DeviceProfile.h"
#include "platform/ImageView.h"
#include "platform/MainWindow.h"
#include "room/extras/GuardViews.h"
#include "room/extras/KAVShakeMoreView.h"
#include "room/extras/RoomExtras.h"
#include "room/input/FacePanel.h"
#include "room/input/RoomChatInput.h"

namespace {

using namespace roomtest;

class RoomWindowSizes : public LiveRoomSuite {
 protected:
  void TearDown() override {
    LiveRoomSuite::TearDown();
    window.reset();
    testsupport::processEvents();
  }

  // The room pushed in a navigation stack that is the program's window's root.
  KAVChatRoomViewController* openInWindow() {
    window = std::make_unique<platform::MainWindow>();
    nav = new platform::NavigationController(new platform::ViewController);
    window->setRootViewController(nav);
    window->show();
    auto* screen = new KAVChatRoomViewController;
    nav->pushViewController(screen, false);
    return screen;
  }

  std::unique_ptr<platform::MainWindow> window;
};

// Where w lies in its window.
QRectF inWindow(const QWidget* w) {
  return QRectF(QPointF(w->mapTo(w->window(), QPoint(0, 0))), QSizeF(w->size()));
}

// Where the picture is drawn: the image fitted into its view, centred (as the view draws it).
QRectF drawnPicture(const platform::ImageView* view) {
  QSizeF size = view->image().size();
  size.scale(QSizeF(view->size()), Qt::KeepAspectRatio);
  const QRectF inView(QPointF((view->width() - size.width()) / 2,
                              (view->height() - size.height()) / 2),
                      size);
  return inView.translated(inWindow(view).topLeft());
}

// a lies within b, give or take the half point a centred picture may fall on.
bool within(const QRectF& a, const QRectF& b) {
  return b.adjusted(-0.5, -0.5, 0.5, 0.5).contains(a);
}

bool apart(const QRectF& a, const QRectF& b) { return !a.intersects(b); }

std::string show(const QRectF& r) {
  return QString("%1,%2 %3x%4")
      .arg(r.x())
      .arg(r.y())
      .arg(r.width())
      .arg(r.height())
      .toStdString();
}

TEST_F(RoomWindowSizes, VideoButtonsAndChatFollowTheWindow) {
  const QSize minimum = platform::DeviceProfile::current().screenSize;
  KAVChatRoomViewController* screen = openInWindow();
  EXPECT_EQ(window->minimumSize(), minimum);
  EXPECT_EQ(window->size(), minimum);
  ASSERT_TRUE(pump(
      [&] {
        return screen->videoPlayerView() && screen->videoPlayerView()->presentedPictures() > 3;
      },
      30000));
  screen->showTitleBar();
  QWidget* menuButton = screen->extras()->shakeButton();
  auto* comboButton = screen->findChild<QWidget*>("giftView");
  ASSERT_NE(comboButton, nullptr);
  const QImage frame = screen->videoPlayerView()->_imageView()->image();
  ASSERT_FALSE(frame.isNull());
  const double streamAspect = double(frame.width()) / frame.height();

  struct Size {
    QSize asked, got;
  } sizes[] = {
      {{300, 400}, minimum},  // below the minimum: the window stays at it
      {minimum, minimum},
      {{800, 1000}, {800, 1000}},
      {{1920, 1080}, {1920, 1080}},
      {{1200, 667}, {1200, 667}},  // wide and low: the video letterboxed
      {minimum, minimum},          // and back
  };
  for (const Size& s : sizes) {
    SCOPED_TRACE(QString("%1x%2").arg(s.asked.width()).arg(s.asked.height()).toStdString());
    window->resize(s.asked);
    testsupport::processEvents();
    ASSERT_EQ(window->size(), s.got) << show(QRectF(QPointF(0, 0), QSizeF(window->size())));
    const QRectF windowRect(QPointF(0, 0), QSizeF(s.got));
    EXPECT_EQ(inWindow(screen), windowRect);

    // The picture shows whole, in the stream's proportions, as large as the video's place
    // lets it: as wide as the window, or as high as the video's strip.
    QvMovieView* player = screen->videoPlayerView();
    const QRectF strip = inWindow(player);
    const QRectF picture = drawnPicture(player->_imageView());
    EXPECT_TRUE(within(picture, windowRect)) << show(picture);
    EXPECT_TRUE(within(picture, strip)) << show(picture) << " in " << show(strip);
    EXPECT_NEAR(picture.width() / picture.height(), streamAspect, 0.01);
    EXPECT_TRUE(qAbs(picture.width() - s.got.width()) < 1 ||
                qAbs(picture.height() - strip.height()) < 1)
        << show(picture) << " in " << show(strip);

    // Its buttons lie on the picture (the title bar's over the status strip above it too),
    // apart from one another.
    const QRectF video = inWindow(screen->viewVideo());
    const QRectF onVideo(QPointF(picture.left(), video.top()), picture.bottomRight());
    const QRectF close = inWindow(screen->closeButton());
    const QRectF menu = inWindow(menuButton);
    const QRectF combo = inWindow(comboButton);
    for (const QRectF& button : {close, menu, combo})
      EXPECT_TRUE(within(button, onVideo)) << show(button) << " on " << show(onVideo);
    EXPECT_TRUE(apart(close, menu) && apart(close, combo) && apart(menu, combo));

    // The chat pane and the input bar below the video, inside the window, apart.
    const QRectF chat = inWindow(screen->panes()->publicPane());
    const QRectF bar = inWindow(screen->chatInput()->facePanel());
    for (const QRectF& r : {chat, bar}) {
      EXPECT_TRUE(within(r, windowRect)) << show(r);
      EXPECT_TRUE(apart(r, strip)) << show(r) << " against the video " << show(strip);
      EXPECT_EQ(r.width(), s.got.width());
    }
    EXPECT_TRUE(apart(chat, bar)) << show(chat) << " against " << show(bar);
    EXPECT_GE(chat.height(), 150);
    EXPECT_GE(bar.top(), chat.bottom());
  }
}

}  // namespace

namespace {

// The room's menu and guard bar, open at the room's foot, as the window is resized: as wide as
// the room and resting on its bottom edge, the menu's entries in the phone's column in the
// middle, the guard bar's buy button at its right.
TEST_F(RoomWindowSizes, TheMenuAndTheGuardBarFollowTheWindow) {
  const QSize minimum = platform::DeviceProfile::current().screenSize;
  KAVChatRoomViewController* screen = openInWindow();
  ASSERT_TRUE(pump([&] { return screen->isVisible() && screen->extras(); }));
  RoomExtras* extras = screen->extras();
  extras->shakeButton()->click();
  testsupport::processEvents();
  KAVShakeMoreView* menu = extras->shakeMoreView();
  ASSERT_TRUE(menu && menu->isShakeViewShow());
  GuardBarView* guards = extras->guardBar();
  extras->showGuardBar();
  testsupport::processEvents();
  ASSERT_TRUE(guards->isShow);
  const auto entries = [&] {
    QList<QRect> at;
    for (QWidget* w : menu->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      at.append(w->geometry());
    return at;
  };
  const QList<QRect> atPhone = entries();
  ASSERT_FALSE(atPhone.isEmpty());

  for (const QSize size : {QSize(800, 1000), QSize(1920, 1080), QSize(1200, 667), minimum}) {
    SCOPED_TRACE(QString("%1x%2").arg(size.width()).arg(size.height()).toStdString());
    window->resize(size);
    testsupport::processEvents();
    ASSERT_EQ(screen->size(), size);
    for (QWidget* panel : {static_cast<QWidget*>(menu), static_cast<QWidget*>(guards)})
      EXPECT_EQ(panel->geometry(),
                QRect(0, size.height() - panel->height(), size.width(), panel->height()));
    QList<QRect> expected;
    for (const QRect& r : atPhone) expected.append(r.translated((size.width() - 375) / 2, 0));
    EXPECT_EQ(entries(), expected);
    // A viewer who is a guard has no buy button: the row takes its place.
    const bool buys = !guards->btnGuard->isHidden();
    if (buys) EXPECT_EQ(guards->btnGuard->geometry().right() + 1, size.width() - 12);
    EXPECT_EQ(guards->svContent->geometry().right() + 1, size.width() - (buys ? 70 : 0));
  }
}

}  // namespace
