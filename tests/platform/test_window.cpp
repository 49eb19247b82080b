// The program's window: the scale it opens at, the keys of its overlays (Esc to the topmost,
// a modal overlay holding the keyboard), the one style of bar titles, where stock pieces (the
// room's menu, the picture file dialog) go, and when web views draw in software.
#include "platform/GraphicsDefaults.h"
#include "platform/ImagePicker.h"
#include "platform/MainWindow.h"
#include "platform/NavigationController.h"
#include "platform/PopupMenu.h"
#include "platform/ViewController.h"
#include "platform/WindowScale.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <gtest/gtest.h>

using platform::MainWindow;

TEST(WindowScale, LargestStepThatFitsMostOfTheScreen) {
  struct Case {
    int available;
    double step;
  };
  // 667-point layout: x1.25 needs 834 (981 available), x1.5 1001 (1178), x2 1334 (1570).
  const Case cases[] = {{0, 1.0},    {-5, 1.0},   {600, 1.0},   {768, 1.0},   {900, 1.0},
                        {980, 1.0},  {981, 1.25}, {1040, 1.25}, {1080, 1.25}, {1177, 1.25},
                        {1178, 1.5}, {1400, 1.5}, {1569, 1.5},  {1570, 2.0},  {2160, 2.5},
                        {3000, 3.0}, {4320, 4.0}, {9000, 4.0}};
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(platform::windowScaleForScreen(667, c.available), c.step)
        << "available height " << c.available;
  EXPECT_DOUBLE_EQ(platform::windowScaleForScreen(0, 1080), 1.0);
}

TEST(WindowScale, AskedScaleIsANumberFromHalfToFour) {
  const std::pair<const char*, std::optional<double>> cases[] = {{"2", 2.0},
                                                                 {"1.5", 1.5},
                                                                 {" 1.25 ", 1.25},
                                                                 {"0.5", 0.5},
                                                                 {"4", 4.0},
                                                                 {"", std::nullopt},
                                                                 {"abc", std::nullopt},
                                                                 {"2x", std::nullopt},
                                                                 {"0", std::nullopt},
                                                                 {"-1", std::nullopt},
                                                                 {"4.5", std::nullopt},
                                                                 {"nan", std::nullopt},
                                                                 {"inf", std::nullopt},
                                                                 {"0.49", std::nullopt}};
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(platform::parseWindowScale(QString::fromLatin1(text)), expected) << text;
}

TEST(GraphicsDefaults, SoftwareRenderersDrawWebViewsInSoftware) {
  EXPECT_TRUE(platform::isSoftwareRenderer("llvmpipe (LLVM 15.0.6, 256 bits)"));
  EXPECT_TRUE(platform::isSoftwareRenderer("softpipe"));
  EXPECT_TRUE(platform::isSoftwareRenderer("Software Rasterizer"));
  EXPECT_TRUE(platform::isSoftwareRenderer(""));  // no OpenGL at all
  EXPECT_FALSE(platform::isSoftwareRenderer("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"));
  EXPECT_FALSE(platform::isSoftwareRenderer("NVIDIA GeForce GTX 1060/PCIe/SSE2"));

  const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  const QByteArray backend = qgetenv("QT_QUICK_BACKEND");
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
  qunsetenv("QT_QUICK_BACKEND");
  EXPECT_FALSE(platform::chooseWebRenderingForMachine("AMD Radeon RX 580"));
  EXPECT_EQ(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), "--no-sandbox");
  EXPECT_TRUE(platform::chooseWebRenderingForMachine("llvmpipe (LLVM 15.0.6, 256 bits)"));
  EXPECT_EQ(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), "--no-sandbox --disable-gpu");
  EXPECT_EQ(qgetenv("QT_QUICK_BACKEND"), "software");
  // What the user set stays.
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--enable-gpu-rasterization");
  qputenv("QT_QUICK_BACKEND", "rhi");
  EXPECT_TRUE(platform::chooseWebRenderingForMachine("llvmpipe"));
  EXPECT_EQ(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), "--enable-gpu-rasterization");
  EXPECT_EQ(qgetenv("QT_QUICK_BACKEND"), "rhi");
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
  if (backend.isEmpty())
    qunsetenv("QT_QUICK_BACKEND");
  else
    qputenv("QT_QUICK_BACKEND", backend);
}

namespace {

// A window showing a plain root screen, active, with the keys going to it.
struct ShownWindow {
  MainWindow window;
  platform::ViewController* root = new platform::ViewController;
  ShownWindow() {
    window.setRootViewController(root);
    window.makeKeyAndVisible();
    window.activateWindow();
    testsupport::runUntil([&] { return window.isActiveWindow(); }, 2000);
  }
  // A room over the whole root screen whose Esc is logged as "room" in closed.
  QWidget* addRoom(QStringList& closed) {
    auto* room = new QWidget(root);
    room->setGeometry(root->rect());
    room->show();
    MainWindow::setEscapeAction(room, [&closed] { closed << "room"; });
    return room;
  }
};

}  // namespace

// Esc closes the topmost overlay that shows, whatever the order they were registered in: a
// room's panel before the room, an alert over both; a panel slid out of sight is passed over.
// The panel is filled with opaque children, as the gift panel is: it shows all the same.
TEST(WindowKeys, EscapeClosesTheTopmostOverlayFirst) {
  ShownWindow w;
  QStringList closed;
  auto* room = new QWidget(w.root);
  room->setGeometry(w.root->rect());
  auto* panel = new QWidget(room);
  panel->setGeometry(0, 467, 375, 200);
  auto* panelPage = new QWidget(panel);
  panelPage->setAutoFillBackground(true);
  panelPage->setGeometry(panel->rect());
  // The panel registers first, as a room builds its panels before it registers itself.
  MainWindow::setEscapeAction(panel, [&] {
    closed << "panel";
    panel->move(0, room->height());  // slides out of sight, still visible
  });
  MainWindow::setEscapeAction(room, [&] {
    closed << "room";
    room->hide();
  });
  room->show();
  panel->show();
  auto* alert = new QWidget(&w.window);
  alert->setGeometry(w.window.rect());
  MainWindow::setEscapeAction(alert, [&] {
    closed << "alert";
    alert->deleteLater();
  });
  alert->show();
  alert->raise();

  QTest::keyClick(&w.window, Qt::Key_Escape);
  testsupport::processEvents();
  QTest::keyClick(&w.window, Qt::Key_Escape);
  QTest::keyClick(&w.window, Qt::Key_Escape);
  EXPECT_EQ(closed, QStringList({"alert", "panel", "room"}));
  EXPECT_FALSE(w.window.escape());
}

// A screen presented over a room hides the room's open panel: Esc leaves that screen first,
// then closes the panel; a panel slid under the bottom edge of the room's parent counts as out
// of sight too.
TEST(WindowKeys, EscapePassesOverPanelsUnderAPresentedScreen) {
  ShownWindow w;
  QStringList closed;
  auto* room = new QWidget(w.root);
  room->setGeometry(0, 0, 375, 900);  // taller than the window: its bottom is cut off
  room->show();
  auto* panel = new QWidget(room);
  panel->setGeometry(0, 467, 375, 200);
  MainWindow::setEscapeAction(panel, [&] {
    closed << "panel";
    panel->move(0, 700);  // below the window, still inside the room
  });
  panel->show();
  QPointer<platform::ViewController> presented = new platform::ViewController;
  w.root->presentViewController(presented, false);
  ASSERT_EQ(w.root->presentedViewController(), presented);

  QTest::keyClick(&w.window, Qt::Key_Escape);
  EXPECT_EQ(w.root->presentedViewController(), nullptr);
  EXPECT_TRUE(closed.isEmpty());
  ASSERT_TRUE(testsupport::runUntil([&] { return presented.isNull(); }, 2000));  // slid away
  QTest::keyClick(&w.window, Qt::Key_Escape);
  EXPECT_EQ(closed, QStringList{"panel"});
  EXPECT_FALSE(w.window.escape());
}

// A panel that says whether it shows takes Esc from the moment it is asked to show, though it
// still lies below its parent's edge, and no longer once asked to hide, though it still shows
// while it slides out.
TEST(WindowKeys, APanelThatSaysItShowsTakesEscWhereverItLies) {
  ShownWindow w;
  QStringList closed;
  QWidget* room = w.addRoom(closed);
  auto* panel = new QWidget(room);
  panel->setGeometry(0, room->height(), 375, 200);  // below the room, about to slide in
  bool shown = true;
  MainWindow::setEscapeAction(
      panel,
      [&] {
        closed << "panel";
        shown = false;
      },
      [&] { return shown; });
  panel->show();
  QTest::keyClick(&w.window, Qt::Key_Escape);
  EXPECT_EQ(closed, QStringList{"panel"});
  panel->move(0, 467);  // still in place, sliding out
  QTest::keyClick(&w.window, Qt::Key_Escape);
  EXPECT_EQ(closed, QStringList({"panel", "room"}));
  // Under a screen presented over it, it is passed over wherever it lies.
  shown = true;
  panel->move(0, room->height());
  closed.clear();
  w.root->presentViewController(new platform::ViewController, false);
  QTest::keyClick(&w.window, Qt::Key_Escape);
  EXPECT_TRUE(closed.isEmpty());
  EXPECT_EQ(w.root->presentedViewController(), nullptr);
}

// Esc held down closes what its first press closed and nothing more: the key's repeats (a
// release and a press, both marked as repeats, as the system sends them) neither reach the layer
// under it through the window's shortcut nor close anything through a modal overlay.
TEST(WindowKeys, AHeldEscClosesOnlyWhatItsFirstPressClosed) {
  ShownWindow w;
  QStringList closed;
  QWidget* room = w.addRoom(closed);
  auto* panel = new QWidget(room);
  panel->setGeometry(0, 467, 375, 200);
  MainWindow::setEscapeAction(panel, [&] {
    closed << "panel";
    panel->hide();
  });
  panel->show();
  auto* alert = new QWidget(&w.window);
  alert->setGeometry(w.window.rect());
  MainWindow::setEscapeAction(alert, [&] { closed << "alert"; });  // fades out, still shown
  MainWindow::setModalKeys(alert, {});
  alert->show();
  alert->raise();
  // Repeats come as a release and a press, both marked as repeats, or (when the press was not
  // yet queued behind the release) unmarked, at the very event time of the release.
  ulong time = 1000;
  const auto key = [&](QEvent::Type type, bool marked) {
    if (type == QEvent::KeyPress &&
        qt_sendShortcutOverrideEvent(&w.window, time, Qt::Key_Escape, {}, QString(), marked))
      return;
    QKeyEvent event(type, Qt::Key_Escape, Qt::NoModifier, QString(), marked);
    event.setTimestamp(time);
    QApplication::sendEvent(&w.window, &event);
  };
  const auto hold = [&](int repeats, bool marked) {
    time += 1000;
    key(QEvent::KeyPress, false);
    for (int i = 0; i < repeats; ++i) {
      time += 30;
      key(QEvent::KeyRelease, marked);
      key(QEvent::KeyPress, marked);
    }
    time += 30;
    key(QEvent::KeyRelease, false);
  };
  for (bool marked : {true, false}) {
    SCOPED_TRACE(marked ? "repeats marked" : "repeats unmarked");
    closed.clear();
    panel->show();
    alert->show();
    alert->raise();
    hold(3, marked);  // through the modal alert
    EXPECT_EQ(closed, QStringList{"alert"});
    alert->hide();    // faded
    hold(3, marked);  // through the window's shortcut
    EXPECT_EQ(closed, QStringList({"alert", "panel"}));
    // Pressed again (at a time of its own), Esc acts again.
    hold(0, marked);
    EXPECT_EQ(closed, QStringList({"alert", "panel", "room"}));
  }
}

// A field with typing in it, on any screen, is a layer while it has the focus: Esc lets go of
// the focus and keeps the text, and the next Esc leaves the screen. An empty field is no layer,
// nor is one in a dialog, whose Esc closes the dialog.
TEST(WindowKeys, EscLetsGoOfAFieldWithTypingBeforeLeavingTheScreen) {
  ShownWindow w;
  auto* nav = new platform::NavigationController(new platform::ViewController);
  w.window.setRootViewController(nav);
  auto* screen = new platform::ViewController;
  nav->pushViewController(screen, false);
  auto* field = new QLineEdit(screen);
  field->show();
  testsupport::processEvents();
  const auto escInField = [&] {
    field->setFocus();
    testsupport::processEvents();
    EXPECT_TRUE(field->hasFocus());
    QTest::keyClick(field, Qt::Key_Escape);
    testsupport::processEvents();
  };
  field->setText("typed, not sent");
  escInField();
  EXPECT_FALSE(field->hasFocus());
  EXPECT_EQ(field->text(), "typed, not sent");
  EXPECT_EQ(nav->topViewController(), screen);
  field->clear();
  escInField();
  EXPECT_NE(nav->topViewController(), screen);

  // In a dialog: Esc is the dialog's.
  bool closed = false;
  auto* dialog = new QWidget(&w.window);
  dialog->setGeometry(w.window.rect());
  auto* inDialog = new QLineEdit(dialog);
  MainWindow::setEscapeAction(dialog, [&] {
    closed = true;
    dialog->hide();
  });
  MainWindow::setModalKeys(dialog, {});
  dialog->show();
  dialog->raise();
  inDialog->setText("code");
  inDialog->setFocus();
  testsupport::processEvents();
  QTest::keyClick(inDialog, Qt::Key_Escape);
  EXPECT_TRUE(closed);
}

// A modal overlay holds the keyboard: the focused button behind gets no Space, a window
// shortcut does not fire, Enter and Space run its default once per press, Esc closes it; a
// field inside it types its spaces.
TEST(WindowKeys, ModalOverlayTakesTheKeyboard) {
  ShownWindow w;
  auto* behind = new QPushButton("send", w.root);
  behind->setFocusPolicy(Qt::StrongFocus);
  behind->show();
  behind->setFocus();
  int pressedBehind = 0, shortcutFired = 0, defaults = 0, escapes = 0;
  QObject::connect(behind, &QPushButton::clicked, [&] { ++pressedBehind; });
  auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), &w.window);
  QObject::connect(f2, &QShortcut::activated, [&] { ++shortcutFired; });

  QTest::keyClick(behind, Qt::Key_Space);  // no overlay yet: the button works
  EXPECT_EQ(pressedBehind, 1);

  auto* alert = new QWidget(&w.window);
  alert->setGeometry(w.window.rect());
  auto* field = new QLineEdit(alert);
  MainWindow::setEscapeAction(alert, [&] {
    ++escapes;
    alert->hide();
  });
  MainWindow::setModalKeys(alert, [&] { ++defaults; });
  alert->show();

  QTest::keyClick(behind, Qt::Key_Space);
  QTest::keyClick(behind, Qt::Key_Return);
  QTest::keyClick(behind, Qt::Key_Enter);
  QTest::keyClick(behind, Qt::Key_A);
  QTest::keyClick(behind, Qt::Key_F2);
  EXPECT_EQ(pressedBehind, 1);
  EXPECT_EQ(shortcutFired, 0);
  EXPECT_EQ(defaults, 3);
  QTest::keyClick(alert, Qt::Key_Space);
  EXPECT_EQ(defaults, 4);

  field->setFocus();
  QTest::keyClicks(field, "a b");
  EXPECT_EQ(field->text(), "a b");
  QTest::keyClick(field, Qt::Key_Return);  // Enter in its field still acts
  EXPECT_EQ(defaults, 5);

  QTest::keyClick(behind, Qt::Key_Escape);
  EXPECT_EQ(escapes, 1);
  EXPECT_FALSE(alert->isVisible());
  // Gone: the window's keys are its own again.
  QTest::keyClick(behind, Qt::Key_Space);
  QTest::keyClick(behind, Qt::Key_F2);
  EXPECT_EQ(pressedBehind, 2);
  EXPECT_EQ(shortcutFired, 1);
  EXPECT_EQ(defaults, 5);
}

// A button the mouse presses does not keep the focus, so a later Space does not press it again
// unseen (a screen's drawer button); the field being edited still loses the focus to the press,
// as its editing ends there. A button whose style sheet shows the focus keeps it as usual.
TEST(WindowKeys, ButtonsKeepNoFocusFromTheMouseUnlessTheyShowIt) {
  ShownWindow w;
  auto* field = new QLineEdit(w.root);
  field->show();
  struct Case {
    const char* name;
    const char* sheet;
    bool flat;
    bool takesFocus;
  } cases[] = {
      {"picture button", "QPushButton { border: none; background: transparent; }", true, false},
      {"plain button", "", false, false},
      {"button that shows its focus", "QPushButton:focus { border: 2px solid #d31f1e; }", false,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* button = new QPushButton(QString::fromUtf8("☰"), w.root);
    button->setGeometry(0, 100, 44, 44);
    button->setStyleSheet(c.sheet);
    button->setFlat(c.flat);
    int presses = 0;
    QObject::connect(button, &QPushButton::clicked, [&presses] { ++presses; });
    button->show();
    field->clear();
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(button->hasFocus(), c.takesFocus);
    // A key goes to the focus, or to the window when nothing has it.
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : &w.window, Qt::Key_Space);
    EXPECT_EQ(presses, c.takesFocus ? 2 : 1);
    EXPECT_EQ(field->text(), "");
    delete button;
  }
}

// Every bar title reads in one style: the bar's own and a screen's title label alike, whatever
// size or weight the label's style sheet gave it.
TEST(WindowLook, OneTitleStyleForEveryBar) {
  auto* first = new platform::ViewController;
  first->setTitle(QString::fromUtf8("设置"));
  platform::NavigationController nav(first);
  nav.resize(375, 667);
  nav.show();
  QLabel* barTitle = nav.navigationBar()->titleLabel();
  ASSERT_TRUE(barTitle->isVisible());

  auto* second = new platform::ViewController;
  auto* own = new QLabel(QString::fromUtf8("商城"));
  own->setStyleSheet("QLabel { color: white; font-size: 22px; }");
  second->navigationItem()->setTitleView(own);
  nav.pushViewController(second, false);
  testsupport::processEvents();
  ASSERT_TRUE(own->isVisible());
  const QFont a = barTitle->font(), b = own->font();
  EXPECT_EQ(QFontInfo(a).pixelSize(), QFontInfo(b).pixelSize());
  EXPECT_EQ(a.bold(), b.bold());
  EXPECT_TRUE(b.bold());
  EXPECT_EQ(own->palette().color(QPalette::WindowText), QColor(Qt::white));  // its colour stays
}

TEST(WindowLook, PopupsStayInsideTheWindow) {
  const QRect window(100, 50, 375, 667);
  const struct {
    QPoint at;
    QSize size;
    QPoint placed;
  } cases[] = {
      {{150, 100}, {120, 200}, {150, 100}},  // fits where asked
      {{450, 100}, {120, 200}, {355, 100}},  // near the right edge: moved left
      {{150, 700}, {120, 200}, {150, 517}},  // near the bottom: moved up
      {{460, 710}, {120, 200}, {355, 517}},  // the corner
      {{150, 100}, {500, 900}, {100, 50}},   // larger than the window: its top-left
  };
  for (const auto& c : cases) EXPECT_EQ(platform::placeInside(window, c.at, c.size), c.placed);

  ShownWindow w;
  QFileDialog* dialog = platform::FileDialogImagePicker::makeDialog(&w.window);
  EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
  EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("选择图片"));
  EXPECT_EQ(dialog->labelText(QFileDialog::Accept), QString::fromUtf8("打开"));
  EXPECT_EQ(dialog->labelText(QFileDialog::Reject), QString::fromUtf8("取消"));
  EXPECT_EQ(dialog->labelText(QFileDialog::FileName), QString::fromUtf8("文件名："));
  dialog->show();
  testsupport::processEvents();
  const QRect area(w.window.mapToGlobal(QPoint(0, 0)), w.window.size());
  EXPECT_TRUE(area.contains(dialog->geometry())) << dialog->width() << "x" << dialog->height();
  testsupport::renderToPng(dialog, "platform/image_picker_dialog.png");
  delete dialog;
}
