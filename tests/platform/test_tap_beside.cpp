// A layer that a tap beside it closes (platform::closeOnTapBeside), in a real window: the tap on
// the catcher closes it (on the release, which the catcher does not get, or on the press, which
// goes on to a board that stays in use), and Esc, through the window's own Esc, closes it while
// the catcher shows and the layer says it is open, and leaves it alone otherwise.
#include "platform/MainWindow.h"
#include "platform/TapBeside.h"
#include "platform/ViewController.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using platform::MainWindow;

namespace {

// A window showing a room (whose Esc is logged as "room") with a layer over its lower part and a
// catcher over the rest: a button, so that what reaches it shows as its presses and clicks.
struct LayerBesideCatcher {
  MainWindow window;
  platform::ViewController* root = new platform::ViewController;
  QWidget* room = nullptr;
  QWidget* layer = nullptr;
  QPushButton* catcher = nullptr;
  QStringList closed;
  // What closed, in order, as text that a failure prints readably.
  std::string closedText() const { return closed.join(' ').toStdString(); }
  int catcherPresses = 0, catcherClicks = 0;
  bool open = true;

  // board: the catcher stays when the layer closes (a board under it); else it goes with it.
  LayerBesideCatcher(bool passPress, bool withOpen, bool board) {
    window.setRootViewController(root);
    room = new QWidget(root);
    room->setGeometry(root->rect());
    MainWindow::setEscapeAction(room, [this] { closed << "room"; });
    layer = new QWidget(room);
    layer->setAutoFillBackground(true);
    layer->setGeometry(0, room->height() - 200, room->width(), 200);
    catcher = new QPushButton(room);
    catcher->setFlat(true);
    catcher->setFocusPolicy(Qt::NoFocus);
    catcher->setGeometry(0, 0, room->width(), room->height() - 200);
    QObject::connect(catcher, &QPushButton::pressed, [this] { ++catcherPresses; });
    QObject::connect(catcher, &QPushButton::clicked, [this] { ++catcherClicks; });
    std::function<bool()> isOpen;
    if (withOpen) isOpen = [this] { return open; };
    platform::closeOnTapBeside(
        catcher,
        [this, board] {
          closed << "layer";
          open = false;
          layer->hide();
          if (!board) catcher->hide();
        },
        isOpen, passPress);
    window.makeKeyAndVisible();
    window.activateWindow();
    testsupport::runUntil([&] { return window.isActiveWindow(); }, 2000);
    testsupport::processEvents();
  }
  // The widget the window finds under a point of the room.
  QWidget* under(const QPoint& inRoom) { return window.childAt(room->mapTo(&window, inRoom)); }
  // The mouse as the system hands it to the window, which passes it to the widget under it (the
  // release to the widget that took the press).
  void press(const QPoint& inRoom) {
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, room->mapTo(&window, inRoom));
    testsupport::processEvents();
  }
  void release(const QPoint& inRoom) {
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, room->mapTo(&window, inRoom));
    testsupport::processEvents();
  }
  void esc() {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && focus->window() == &window ? focus : &window, Qt::Key_Escape);
    testsupport::processEvents();
  }
};

struct Kind {
  const char* what;
  bool passPress;
  bool withOpen;
  bool board;
};
const Kind kinds[] = {
    {"catcher over the room, taking the release", false, false, false},
    {"catcher over the room, told whether the layer is open", false, true, false},
    {"board under the layer, passing the press", true, true, true},
};

}  // namespace

// A tap on the layer itself leaves it; a tap beside it closes it once. Acting on the release, the
// catcher gets the press but not the release (no click goes through to it); acting on the press,
// the press and the click go on to the board, which stays in use.
TEST(TapBeside, ATapBesideTheLayerClosesIt) {
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.what);
    LayerBesideCatcher w(kind.passPress, kind.withOpen, kind.board);
    const QPoint onLayer(100, w.room->height() - 100), beside(100, 100);
    ASSERT_EQ(w.under(onLayer), w.layer);
    ASSERT_EQ(w.under(beside), w.catcher);
    w.press(onLayer);
    w.release(onLayer);
    EXPECT_EQ(w.closedText(), "");
    EXPECT_TRUE(w.layer->isVisible());

    w.press(beside);
    EXPECT_EQ(w.closedText(), kind.passPress ? "layer" : "") << "on the press";
    EXPECT_EQ(w.catcherPresses, 1) << "the press goes on to the catcher";
    w.release(beside);
    EXPECT_EQ(w.closedText(), "layer");
    EXPECT_FALSE(w.layer->isVisible());
    EXPECT_EQ(w.catcherClicks, kind.passPress ? 1 : 0);
    EXPECT_EQ(w.catcher->isVisible(), kind.board);
  }
}

// Esc closes the layer, and not the room under it, while the catcher shows and (when the layer
// says) the layer is open; once it is closed, and whenever the catcher is hidden, Esc passes
// over it to the room. However often Esc comes, the layer closes once.
TEST(TapBeside, EscClosesTheLayerWhileItsCatcherShowsAndItIsOpen) {
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.what);
    LayerBesideCatcher w(kind.passPress, kind.withOpen, kind.board);
    w.esc();
    EXPECT_EQ(w.closedText(), "layer");
    EXPECT_FALSE(w.layer->isVisible());
    w.esc();
    EXPECT_EQ(w.closedText(), "layer room");

    // Open again, but its catcher hidden: nothing of the layer.
    w.closed.clear();
    w.open = true;
    w.layer->show();
    w.catcher->hide();
    w.esc();
    EXPECT_EQ(w.closedText(), "room");

    if (kind.withOpen) {
      // The catcher shows, the layer is not open (a board in use with nothing over it).
      w.closed.clear();
      w.open = false;
      w.catcher->show();
      w.esc();
      EXPECT_EQ(w.closedText(), "room");
      w.open = true;
      w.esc();
      EXPECT_EQ(w.closedText(), "room layer");
    }
  }
}
