// Screens: life cycle order, navigation stack and bar, modal presentation, the side drawer,
// the main window and the factories by name; and a rendered sample with Chinese text.
#include "platform/Animation.h"
#include "platform/DeviceProfile.h"
#include "platform/DrawerController.h"
#include "platform/MainWindow.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "platform/ViewController.h"
#include "support/TestSupport.h"

#include <QFontInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using platform::DrawerController;
using platform::MainWindow;
using platform::NavigationController;
using platform::ScreenFactory;
using platform::ViewController;

namespace {

// Writes "<name>.<event>" for every life cycle call into a shared log.
class Screen : public ViewController {
 public:
  Screen(const QString& name, QStringList* log) : name_(name), log_(log) { setTitle(name); }
  ~Screen() override {
    if (log_) log_->append(name_ + ".deleted");
  }
  int loads = 0;

 protected:
  void viewDidLoad() override {
    ++loads;
    log_->append(name_ + ".load");
  }
  void viewWillAppear(bool) override { log_->append(name_ + ".willAppear"); }
  void viewDidAppear(bool) override { log_->append(name_ + ".didAppear"); }
  void viewWillDisappear(bool) override { log_->append(name_ + ".willDisappear"); }
  void viewDidDisappear(bool) override { log_->append(name_ + ".didDisappear"); }

 private:
  QString name_;
  QStringList* log_;
};

class Screens : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::setAnimationsInstant(true);
    platform::DeviceProfile::resetCurrent();
  }
  void TearDown() override {
    platform::setAnimationsInstant(false);
    platform::DeviceProfile::resetCurrent();
    ScreenFactory::clear();
  }
  // Takes the log so far and empties it.
  QStringList take() {
    QStringList out = log;
    log.clear();
    return out;
  }
  // The same without deletions, for checks where deletion may or may not have happened yet.
  QStringList takeCalls() {
    QStringList out = take();
    out.removeIf([](const QString& e) { return e.endsWith(".deleted"); });
    return out;
  }
  QStringList log;
};

TEST_F(Screens, ViewLoadsLazilyOnceOnFirstDisplay) {
  auto* root = new Screen("A", &log);
  NavigationController nav(root);
  nav.resize(320, 480);
  EXPECT_FALSE(root->isViewLoaded());
  EXPECT_TRUE(log.isEmpty());

  nav.show();
  EXPECT_EQ(take(), QStringList({"A.load", "A.willAppear", "A.didAppear"}));
  nav.hide();
  nav.show();
  EXPECT_EQ(root->loads, 1);
  EXPECT_EQ(take(),
            QStringList({"A.willDisappear", "A.didDisappear", "A.willAppear", "A.didAppear"}));

  // Asking for the view loads a screen that was never shown, once.
  Screen offscreen("B", &log);
  offscreen.view();
  offscreen.view();
  EXPECT_EQ(offscreen.loads, 1);
  EXPECT_EQ(take(), QStringList({"B.load"}));
}

TEST_F(Screens, PushAndPopCallInPlatformOrder) {
  auto* a = new Screen("A", &log);
  NavigationController nav(a);
  nav.resize(320, 480);
  nav.show();
  take();

  auto* b = new Screen("B", &log);
  nav.pushViewController(b, true);
  EXPECT_EQ(take(), QStringList({"B.load", "A.willDisappear", "B.willAppear", "A.didDisappear",
                                 "B.didAppear"}));
  EXPECT_EQ(nav.viewControllers(), QList<ViewController*>({a, b}));
  EXPECT_EQ(nav.topViewController(), b);
  EXPECT_EQ(b->navigationController(), &nav);
  EXPECT_EQ(b->geometry(), nav.contentRect());
  EXPECT_FALSE(a->isVisible());

  QPointer<ViewController> popped = nav.popViewController(false);
  EXPECT_EQ(popped, b);
  EXPECT_EQ(take(),
            QStringList({"B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear"}));
  EXPECT_EQ(nav.viewControllers(), QList<ViewController*>({a}));
  // The popped screen goes on a later turn.
  EXPECT_TRUE(testsupport::runUntil([&] { return popped.isNull(); }, 2000));
  EXPECT_EQ(take(), QStringList({"B.deleted"}));

  // At the root nothing pops; a screen already in the stack is not pushed again.
  EXPECT_EQ(nav.popViewController(true), nullptr);
  nav.pushViewController(a, true);
  EXPECT_EQ(nav.viewControllers().size(), 1);
  EXPECT_TRUE(log.isEmpty());
}

TEST_F(Screens, AnimatedPushFinishesAppearanceAfterTheSlide) {
  platform::setAnimationsInstant(false);
  auto* a = new Screen("A", &log);
  NavigationController nav(a);
  nav.resize(320, 480);
  nav.show();
  take();
  auto* b = new Screen("B", &log);
  nav.pushViewController(b, true);
  EXPECT_EQ(take(), QStringList({"B.load", "A.willDisappear", "B.willAppear"}));
  // Mid-slide the new screen is still partly off to the right.
  EXPECT_GT(b->x(), 0);
  ASSERT_TRUE(testsupport::runUntil([&] { return log.size() == 2; }, 3000));
  EXPECT_EQ(take(), QStringList({"A.didDisappear", "B.didAppear"}));
  EXPECT_EQ(b->pos(), nav.contentRect().topLeft());

  // A pop during a running slide first completes that slide.
  nav.popViewController(true);
  auto* c = new Screen("C", &log);
  nav.pushViewController(c, true);
  ASSERT_TRUE(testsupport::runUntil([&] { return log.contains("C.didAppear"); }, 3000));
  EXPECT_EQ(takeCalls(), QStringList({"B.willDisappear", "A.willAppear", "B.didDisappear",
                                      "A.didAppear", "C.load", "A.willDisappear", "C.willAppear",
                                      "A.didDisappear", "C.didAppear"}));
  EXPECT_EQ(nav.viewControllers(), QList<ViewController*>({a, c}));
}

TEST_F(Screens, PopToRootTellsOnlyTheVisibleScreens) {
  auto* a = new Screen("A", &log);
  NavigationController nav(a);
  nav.resize(320, 480);
  nav.show();
  auto* b = new Screen("B", &log);
  auto* c = new Screen("C", &log);
  nav.pushViewController(b, false);
  nav.pushViewController(c, false);
  take();
  QPointer<ViewController> gb = b, gc = c;
  const QList<ViewController*> popped = nav.popToRootViewController(true);
  EXPECT_EQ(popped, QList<ViewController*>({b, c}));
  EXPECT_EQ(take(),
            QStringList({"C.willDisappear", "A.willAppear", "C.didDisappear", "A.didAppear"}));
  EXPECT_TRUE(testsupport::runUntil([&] { return gb.isNull() && gc.isNull(); }, 2000));

  // Pushing before the controller is on screen loads nothing and calls nothing.
  NavigationController hidden(new Screen("R", &log));
  auto* d = new Screen("D", &log);
  hidden.pushViewController(d, true);
  EXPECT_FALSE(d->isViewLoaded());
  EXPECT_TRUE(take().filter("R.").isEmpty());
}

// A screen with two panes of its own, added while it builds itself.
class RoomScreen : public Screen {
 public:
  RoomScreen(QStringList* log) : Screen("R", log), log_(log) {}
  Screen* pub = nullptr;
  Screen* pri = nullptr;

 protected:
  void viewDidLoad() override {
    Screen::viewDidLoad();
    pub = new Screen("Pub", log_);
    pri = new Screen("Pri", log_);
    addChildViewController(pub);
    addChildViewController(pri);
    pri->hide();  // shown later by a tab
  }

 private:
  QStringList* log_;
};

TEST_F(Screens, ChildPanesAppearWithTheirParentWhileShown) {
  NavigationController nav(new Screen("A", &log));
  nav.resize(320, 480);
  nav.show();
  take();
  auto* room = new RoomScreen(&log);
  nav.pushViewController(room, false);
  EXPECT_EQ(take(),
            QStringList({"R.load", "Pub.load", "A.willDisappear", "R.willAppear", "Pub.willAppear",
                         "A.didDisappear", "R.didAppear", "Pub.didAppear"}));
  EXPECT_EQ(room->pub->parentViewController(), room);
  EXPECT_EQ(room->pub->navigationController(), &nav);
  EXPECT_EQ(room->childViewControllers(), QList<ViewController*>({room->pub, room->pri}));
  EXPECT_TRUE(room->pub->isVisible());

  // A pane added while on screen appears at once; one removed disappears and is hidden.
  auto* horn = new Screen("Horn", &log);
  room->addChildViewController(horn);
  EXPECT_EQ(take(), QStringList({"Horn.load", "Horn.willAppear", "Horn.didAppear"}));
  EXPECT_EQ(horn->parentWidget(), room);
  horn->removeFromParentViewController();
  EXPECT_EQ(take(), QStringList({"Horn.willDisappear", "Horn.didDisappear"}));
  EXPECT_EQ(horn->parentViewController(), nullptr);
  EXPECT_FALSE(horn->isVisible());

  nav.popViewController(false);
  EXPECT_EQ(takeCalls(), QStringList({"R.willDisappear", "Pub.willDisappear", "A.willAppear",
                                      "R.didDisappear", "Pub.didDisappear", "A.didAppear"}));
}

TEST_F(Screens, NavigationBarShowsTitleItemsAndBackButton) {
  auto* a = new Screen("首页", &log);
  NavigationController nav(a);
  nav.resize(320, 480);
  nav.show();
  platform::NavigationBar* bar = nav.navigationBar();
  EXPECT_EQ(bar->titleLabel()->text(), QString("首页"));
  EXPECT_FALSE(bar->backButton()->isVisible());
  EXPECT_EQ(nav.contentRect(), QRect(0, 44, 320, 436));

  auto* b = new Screen("详情", &log);
  auto* share = new QPushButton("分享");
  b->navigationItem()->setRightItem(share);
  nav.pushViewController(b, false);
  EXPECT_EQ(bar->titleLabel()->text(), QString("详情"));
  EXPECT_TRUE(bar->backButton()->isVisible());
  EXPECT_TRUE(share->isVisible());
  EXPECT_EQ(share->parentWidget(), bar);
  EXPECT_GT(share->x(), 160);

  // A left item replaces the back button; hidesBackButton hides it without a left item.
  auto* close = new QPushButton("关闭");
  b->navigationItem()->setLeftItem(close);
  EXPECT_FALSE(bar->backButton()->isVisible());
  EXPECT_TRUE(close->isVisible());
  EXPECT_LT(close->x(), 160);
  b->navigationItem()->setLeftItem(nullptr);
  EXPECT_TRUE(bar->backButton()->isVisible());
  b->navigationItem()->setHidesBackButton(true);
  EXPECT_FALSE(bar->backButton()->isVisible());
  b->navigationItem()->setHidesBackButton(false);
  b->setTitle("改名");
  EXPECT_EQ(bar->titleLabel()->text(), QString("改名"));

  // The back button pops; the popped screen's items leave the bar.
  QTest::mouseClick(bar->backButton(), Qt::LeftButton);
  EXPECT_EQ(nav.topViewController(), a);
  EXPECT_EQ(bar->titleLabel()->text(), QString("首页"));
  EXPECT_FALSE(bar->backButton()->isVisible());

  // A hidden bar gives the screen the whole controller.
  nav.setNavigationBarHidden(true, true);
  EXPECT_TRUE(nav.isNavigationBarHidden());
  EXPECT_FALSE(bar->isVisible());
  EXPECT_EQ(a->geometry(), QRect(0, 0, 320, 480));
  nav.setNavigationBarHidden(false);
  EXPECT_EQ(a->geometry(), QRect(0, 44, 320, 436));
}

TEST_F(Screens, ModalPresentAndDismissCallInOrderThenComplete) {
  auto* a = new Screen("A", &log);
  auto* nav = new NavigationController(a);
  MainWindow window;
  window.setRootViewController(nav);
  window.makeKeyAndVisible();
  take();

  // The presented screen is a navigation controller holding M; M is told through it.
  auto* m = new Screen("M", &log);
  auto* modalNav = new NavigationController(m);
  bool presented = false;
  a->presentViewController(modalNav, true, [&] {
    log.append("completion");
    presented = true;
  });
  EXPECT_TRUE(presented);
  EXPECT_EQ(take(), QStringList({"M.load", "A.willDisappear", "M.willAppear", "A.didDisappear",
                                 "M.didAppear", "completion"}));
  EXPECT_EQ(nav->presentedViewController(), modalNav);
  EXPECT_EQ(a->presentedViewController(), modalNav);
  EXPECT_EQ(m->presentingViewController(), nav);
  EXPECT_EQ(modalNav->geometry(), window.rect());

  // A second presentation from the same context is refused.
  auto* other = new Screen("O", &log);
  bool otherDone = false;
  a->presentViewController(other, false, [&] { otherDone = true; });
  EXPECT_FALSE(otherDone);
  EXPECT_EQ(nav->presentedViewController(), modalNav);
  delete other;
  take();

  // Dismissing from the presented screen itself (inside its navigation controller).
  QPointer<ViewController> gone = modalNav;
  m->dismissViewController(true, [&] { log.append("completion"); });
  EXPECT_EQ(take(), QStringList({"M.willDisappear", "A.willAppear", "M.didDisappear", "A.didAppear",
                                 "completion"}));
  EXPECT_EQ(nav->presentedViewController(), nullptr);
  EXPECT_TRUE(testsupport::runUntil([&] { return gone.isNull(); }, 2000));
  EXPECT_EQ(take(), QStringList({"M.deleted"}));

  // Nothing to dismiss: the completion still runs.
  bool done = false;
  a->dismissViewController(false, [&] { done = true; });
  EXPECT_TRUE(done);
}

TEST_F(Screens, DismissingAStackOfPresentedScreensTellsOnlyTheTopAndTheUncovered) {
  platform::setAnimationsInstant(false);
  auto* a = new Screen("A", &log);
  MainWindow window;
  window.setRootViewController(a);
  window.makeKeyAndVisible();
  auto* b = new Screen("B", &log);
  auto* c = new Screen("C", &log);
  bool ready = false;
  a->presentViewController(b, false,
                           [&] { b->presentViewController(c, false, [&] { ready = true; }); });
  ASSERT_TRUE(ready);
  take();
  QPointer<ViewController> gb = b, gc = c;
  bool done = false;
  a->dismissViewController(true, [&] { done = true; });
  EXPECT_EQ(take(), QStringList({"C.willDisappear", "A.willAppear"}));
  ASSERT_TRUE(testsupport::runUntil([&] { return done; }, 3000));
  EXPECT_EQ(takeCalls(), QStringList({"C.didDisappear", "A.didAppear"}));
  EXPECT_TRUE(testsupport::runUntil([&] { return gb.isNull() && gc.isNull(); }, 2000));
}

TEST_F(Screens, DrawerOpensWithinMaximumWidthAndTellsTheLeftDrawer) {
  auto* center = new Screen("C", &log);
  auto* left = new Screen("L", &log);
  DrawerController drawer(center, left);
  drawer.resize(375, 667);
  drawer.setMaximumLeftDrawerWidth(275);
  QList<double> moves;
  drawer.setDrawerVisualStateHook([&](DrawerController& d, DrawerController::Side side, double f) {
    EXPECT_EQ(&d, &drawer);
    EXPECT_EQ(side, DrawerController::Side::Left);
    moves.append(f);
  });
  drawer.show();
  EXPECT_EQ(take(), QStringList({"C.load", "C.willAppear", "C.didAppear"}));
  EXPECT_FALSE(left->isViewLoaded());

  bool opened = false;
  drawer.openDrawerSide(DrawerController::Side::Left, true, [&] { opened = true; });
  EXPECT_TRUE(opened);
  EXPECT_EQ(drawer.openSide(), DrawerController::Side::Left);
  EXPECT_EQ(take(), QStringList({"L.load", "L.willAppear", "L.didAppear"}));
  EXPECT_EQ(center->x(), 275);
  EXPECT_EQ(left->geometry(), QRect(0, 0, 275, 667));
  ASSERT_FALSE(moves.isEmpty());
  EXPECT_EQ(moves.last(), 1.0);

  // A tap on the uncovered centre closes the drawer.
  moves.clear();
  const QPoint tap(330, 300);
  QWidget* under = drawer.childAt(tap);
  ASSERT_NE(under, nullptr);
  QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(&drawer, tap));
  EXPECT_EQ(drawer.openSide(), DrawerController::Side::None);
  EXPECT_EQ(take(), QStringList({"L.willDisappear", "L.didDisappear"}));
  EXPECT_EQ(center->x(), 0);
  EXPECT_FALSE(left->isVisible());
  ASSERT_FALSE(moves.isEmpty());
  EXPECT_EQ(moves.last(), 0.0);

  // Toggle opens then closes; closing a closed drawer still completes.
  drawer.toggleDrawerSide(DrawerController::Side::Left, false);
  EXPECT_EQ(drawer.openSide(), DrawerController::Side::Left);
  drawer.toggleDrawerSide(DrawerController::Side::Left, false);
  EXPECT_EQ(drawer.openSide(), DrawerController::Side::None);
  bool closed = false;
  drawer.closeDrawer(true, [&] { closed = true; });
  EXPECT_TRUE(closed);
}

// Drives the mouse as a person would: presses on the widget under from (a point of the drawer),
// moves through path with the button held and releases at its end; the widget pressed keeps the
// mouse throughout, as the window system's grab does.
void dragOnDrawer(DrawerController& drawer, QPoint from, const QList<QPoint>& path) {
  QWidget* pressed = drawer.childAt(from);
  ASSERT_NE(pressed, nullptr);
  QPointer<QWidget> target = pressed;
  QTest::mousePress(pressed, Qt::LeftButton, {}, pressed->mapFrom(&drawer, from));
  QPoint last = from;
  for (const QPoint& p : path) {
    if (target) QTest::mouseMove(target, target->mapFrom(&drawer, p));
    last = p;
  }
  if (target) QTest::mouseRelease(target, Qt::LeftButton, {}, target->mapFrom(&drawer, last));
}

TEST_F(Screens, DrawerFollowsADragFromTheLeftEdgeAndBack) {
  auto* center = new Screen("C", &log);
  auto* left = new Screen("L", &log);
  // A button at the very left of the centre, as a back button sits.
  auto* edgeButton = new QPushButton("<", center);
  edgeButton->setGeometry(2, 80, 60, 40);
  int clicks = 0;
  QObject::connect(edgeButton, &QPushButton::clicked, [&] { ++clicks; });
  DrawerController drawer(center, left);
  drawer.resize(375, 667);
  drawer.setMaximumLeftDrawerWidth(275);
  QList<double> moves;
  drawer.setDrawerVisualStateHook(
      [&](DrawerController&, DrawerController::Side, double f) { moves.append(f); });
  drawer.show();
  take();

  // A click on the button by the edge is the button's; a drag away from the edge, or an
  // upward one from it, moves nothing.
  QTest::mouseClick(edgeButton, Qt::LeftButton, {}, QPoint(8, 20));
  EXPECT_EQ(clicks, 1);
  dragOnDrawer(drawer, {100, 300}, {{140, 300}, {250, 300}});
  dragOnDrawer(drawer, {5, 300}, {{9, 340}, {12, 420}});
  EXPECT_EQ(drawer.fractionOpen(), 0.0);
  EXPECT_TRUE(take().isEmpty());

  // From the edge, over the button: the drawer follows the pointer, the left drawer appears
  // as the drag uncovers it, and the button does not click.
  moves.clear();
  QWidget* pressed = drawer.childAt(QPoint(6, 100));
  ASSERT_EQ(pressed, edgeButton);
  QTest::mousePress(pressed, Qt::LeftButton, {}, pressed->mapFrom(&drawer, QPoint(6, 100)));
  QTest::mouseMove(pressed, pressed->mapFrom(&drawer, QPoint(61, 104)));
  EXPECT_TRUE(drawer.isPanning());
  EXPECT_DOUBLE_EQ(drawer.fractionOpen(), 55.0 / 275);
  EXPECT_EQ(center->x(), 55);
  EXPECT_EQ(take(), QStringList({"L.load", "L.willAppear"}));
  QTest::mouseMove(pressed, pressed->mapFrom(&drawer, QPoint(171, 104)));
  EXPECT_DOUBLE_EQ(drawer.fractionOpen(), 165.0 / 275);
  QTest::mouseRelease(pressed, Qt::LeftButton, {}, pressed->mapFrom(&drawer, QPoint(171, 104)));
  EXPECT_FALSE(drawer.isPanning());
  EXPECT_EQ(drawer.openSide(), DrawerController::Side::Left);
  EXPECT_EQ(drawer.fractionOpen(), 1.0);
  EXPECT_EQ(center->x(), 275);
  EXPECT_EQ(take(), QStringList({"L.didAppear"}));
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(edgeButton->isDown());
  EXPECT_GE(moves.size(), 3);

  // A short drag back on the uncovered centre leaves it open; a longer one closes it, and
  // neither counts as the tap that closes.
  dragOnDrawer(drawer, {330, 300}, {{300, 300}, {230, 300}});
  EXPECT_EQ(drawer.openSide(), DrawerController::Side::Left);
  EXPECT_EQ(drawer.fractionOpen(), 1.0);
  EXPECT_TRUE(take().isEmpty());
  dragOnDrawer(drawer, {330, 300}, {{300, 300}, {200, 300}, {120, 310}});
  EXPECT_EQ(drawer.openSide(), DrawerController::Side::None);
  EXPECT_EQ(drawer.fractionOpen(), 0.0);
  EXPECT_EQ(center->x(), 0);
  EXPECT_FALSE(left->isVisible());
  EXPECT_EQ(take(), QStringList({"L.willDisappear", "L.didDisappear"}));

  // A drag from the edge let go before half way falls back closed.
  dragOnDrawer(drawer, {3, 500}, {{40, 500}, {100, 500}});
  EXPECT_EQ(drawer.openSide(), DrawerController::Side::None);
  EXPECT_EQ(drawer.fractionOpen(), 0.0);
  EXPECT_EQ(take(), QStringList({"L.willAppear", "L.willDisappear", "L.didDisappear"}));
  EXPECT_EQ(clicks, 1);
}

TEST_F(Screens, DrawerHookSeesEveryStepOfAnAnimatedMoveAndGivesParallax) {
  platform::setAnimationsInstant(false);
  auto* center = new Screen("C", &log);
  auto* left = new Screen("L", &log);
  DrawerController drawer(center, left);
  drawer.resize(320, 480);
  drawer.setMaximumLeftDrawerWidth(275);
  auto parallax = DrawerController::parallaxVisualState(2.0);
  QList<double> moves;
  QList<int> leftX;
  drawer.setDrawerVisualStateHook([&](DrawerController& d, DrawerController::Side s, double f) {
    parallax(d, s, f);
    moves.append(f);
    leftX.append(left->x());
  });
  drawer.show();
  bool opened = false;
  drawer.openDrawerSide(DrawerController::Side::Left, true, [&] { opened = true; });
  EXPECT_FALSE(opened);
  ASSERT_TRUE(testsupport::runUntil([&] { return opened; }, 3000));
  ASSERT_GE(moves.size(), 3);  // several frames, not a jump
  for (int i = 1; i < moves.size(); ++i) EXPECT_GE(moves[i], moves[i - 1]);
  EXPECT_EQ(moves.last(), 1.0);
  EXPECT_EQ(left->x(), 0);
  // Half open, the left drawer lags by half of its hidden shift (275 / 2 / 2).
  parallax(drawer, DrawerController::Side::Left, 0.5);
  EXPECT_EQ(left->x(), -69);
  parallax(drawer, DrawerController::Side::Left, 0.0);
  EXPECT_EQ(left->x(), -138);
}

TEST_F(Screens, DrawerCentreReplacementClosesAndHandsTheOldCentreBack) {
  auto* hall = new Screen("H", &log);
  auto* left = new Screen("L", &log);
  DrawerController drawer(hall, left);
  drawer.resize(320, 480);
  drawer.show();
  drawer.openDrawerSide(DrawerController::Side::Left, false);
  take();
  std::unique_ptr<Screen> keptHall;  // the left menu keeps its pages
  auto* mall = new Screen("M", &log);
  bool done = false;
  drawer.setCenterViewController(mall, true, [&] { done = true; });
  keptHall.reset(hall);
  EXPECT_TRUE(done);
  EXPECT_EQ(take(), QStringList({"M.load", "H.willDisappear", "M.willAppear", "H.didDisappear",
                                 "M.didAppear", "L.willDisappear", "L.didDisappear"}));
  EXPECT_EQ(drawer.centerViewController(), mall);
  EXPECT_EQ(hall->parentWidget(), nullptr);
  EXPECT_FALSE(hall->isVisible());
  EXPECT_EQ(mall->geometry(), QRect(0, 0, 320, 480));

  // Back to the kept page.
  drawer.setCenterViewController(keptHall.release(), false);
  EXPECT_EQ(drawer.centerViewController(), hall);
  EXPECT_EQ(take(),
            QStringList({"M.willDisappear", "H.willAppear", "M.didDisappear", "H.didAppear"}));
  delete mall;
}

// Every screen shown has a way back: the back button above the root, the close button at the
// root of a presented navigation controller (not at a root that is not presented, nor where
// the screen puts a left item of its own).
TEST_F(Screens, PresentedRootsGetACloseButtonThatDismisses) {
  MainWindow window;
  auto* nav = new NavigationController(new Screen("A", &log));
  window.setRootViewController(nav);
  window.makeKeyAndVisible();
  EXPECT_FALSE(nav->navigationBar()->closeButton()->isVisible());
  EXPECT_FALSE(nav->navigationBar()->backButton()->isVisible());

  auto* modal = new NavigationController(new Screen("M", &log));
  nav->presentViewController(modal, false);
  QPushButton* close = modal->navigationBar()->closeButton();
  ASSERT_TRUE(close->isVisible());
  EXPECT_EQ(close->text(), QString::fromUtf8("关闭"));
  EXPECT_EQ(close->x(), platform::NavigationBar::kSideMargin);
  modal->pushViewController(new Screen("N", &log), false);
  EXPECT_FALSE(close->isVisible());
  EXPECT_TRUE(modal->navigationBar()->backButton()->isVisible());
  modal->popViewController(false);
  EXPECT_TRUE(close->isVisible());

  // The screen's own left item takes the place.
  auto* own = new QPushButton("x");
  modal->topViewController()->navigationItem()->setLeftItem(own);
  EXPECT_FALSE(close->isVisible());
  EXPECT_TRUE(own->isVisible());
  modal->topViewController()->navigationItem()->setLeftItem(nullptr);
  ASSERT_TRUE(close->isVisible());

  QPointer<NavigationController> gone = modal;
  close->click();
  EXPECT_EQ(nav->presentedViewController(), nullptr);
  EXPECT_TRUE(testsupport::runUntil([&] { return gone.isNull(); }, 2000));
}

// Esc leaves what is in front: the overlay shown last, then a pushed screen, a presented one,
// an open drawer.
TEST_F(Screens, EscapeLeavesWhatIsInFront) {
  MainWindow window;
  auto* hallNav = new NavigationController(new Screen("H", &log));
  auto* drawer = new DrawerController(hallNav, new Screen("L", &log));
  window.setRootViewController(drawer);
  window.makeKeyAndVisible();
  window.activateWindow();
  ASSERT_TRUE(testsupport::runUntil([&] { return window.isActiveWindow(); }, 2000));
  EXPECT_FALSE(window.escape());  // nothing to leave

  drawer->openDrawerSide(DrawerController::Side::Left, false);
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_EQ(drawer->openSide(), DrawerController::Side::None);

  hallNav->pushViewController(new Screen("P", &log), false);
  auto* modal = new NavigationController(new Screen("M", &log));
  drawer->presentViewController(modal, false);
  modal->pushViewController(new Screen("N", &log), false);
  QStringList closed;
  auto* older = new QWidget(&window);
  older->setGeometry(window.rect());
  MainWindow::setEscapeAction(older, [&] {
    closed << "older";
    older->hide();
  });
  older->show();
  auto* newer = new QWidget(&window);
  MainWindow::setEscapeAction(newer, [&] {
    closed << "newer";
    delete newer;
  });
  newer->show();
  QTest::keyClick(&window, Qt::Key_Escape);
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_EQ(closed, QStringList({"newer", "older"}));
  EXPECT_EQ(modal->viewControllers().size(), 2);

  QTest::keyClick(&window, Qt::Key_Escape);  // the pushed screen of the presented one
  EXPECT_EQ(modal->viewControllers().size(), 1);
  QTest::keyClick(&window, Qt::Key_Escape);  // the presented one
  EXPECT_EQ(drawer->presentedViewController(), nullptr);
  QTest::keyClick(&window, Qt::Key_Escape);  // the pushed screen in the drawer's centre
  EXPECT_EQ(hallNav->viewControllers().size(), 1);
  EXPECT_FALSE(window.escape());
  EXPECT_EQ(closed.size(), 2);
  delete older;
}

TEST_F(Screens, MainWindowTakesTheDeviceSizeAndReplacesItsRoot) {
  platform::DeviceProfile profile;
  profile.screenSize = QSize(414, 736);
  platform::DeviceProfile::setCurrent(profile);
  MainWindow window;
  EXPECT_EQ(window.size(), QSize(414, 736));
  auto* first = new Screen("F", &log);
  window.setRootViewController(first);
  EXPECT_TRUE(log.isEmpty());  // nothing loads before the window shows
  window.makeKeyAndVisible();
  EXPECT_EQ(MainWindow::keyWindow(), &window);
  EXPECT_EQ(first->geometry(), QRect(0, 0, 414, 736));
  EXPECT_EQ(take(), QStringList({"F.load", "F.willAppear", "F.didAppear"}));

  QPointer<ViewController> old = first;
  auto* second = new Screen("S", &log);
  window.setRootViewController(second);
  EXPECT_EQ(take(), QStringList({"S.load", "F.willDisappear", "S.willAppear", "F.didDisappear",
                                 "S.didAppear"}));
  EXPECT_TRUE(testsupport::runUntil([&] { return old.isNull(); }, 2000));
}

TEST_F(Screens, FactoriesMakeScreensAndViewsByName) {
  ScreenFactory::registerScreen("ChatRoom", "ChatRoom",
                                [this] { return new Screen("Room", &log); });
  ScreenFactory::registerScreen("LiveHall", "", [this] { return new Screen("Hall", &log); });
  ScreenFactory::registerNibScreen("LeftViewController",
                                   [this] { return new Screen("Left", &log); });
  ScreenFactory::registerNibView("KAVGiftView", [] {
    auto* panel = new QLabel("礼物");
    panel->setObjectName("gift");
    return panel;
  });

  std::unique_ptr<ViewController> room(ScreenFactory::instantiate("ChatRoom", "ChatRoom"));
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(room->title(), QString("Room"));
  std::unique_ptr<ViewController> hall(ScreenFactory::instantiateInitial("LiveHall"));
  ASSERT_NE(hall, nullptr);
  EXPECT_EQ(hall->title(), QString("Hall"));
  std::unique_ptr<ViewController> leftMenu(ScreenFactory::screenFromNib("LeftViewController"));
  ASSERT_NE(leftMenu, nullptr);
  std::unique_ptr<QWidget> panel(ScreenFactory::viewFromNib("KAVGiftView"));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->objectName(), QString("gift"));
  // Each call makes a new one.
  std::unique_ptr<ViewController> room2(ScreenFactory::instantiate("ChatRoom", "ChatRoom"));
  EXPECT_NE(room2.get(), room.get());

  // Unknown names: nullptr and a log line naming what was asked for.
  static QStringList warnings;
  warnings.clear();
  QtMessageHandler previous = qInstallMessageHandler(
      [](QtMsgType, const QMessageLogContext&, const QString& msg) { warnings.append(msg); });
  EXPECT_EQ(ScreenFactory::instantiate("ChatRoom", "Nope"), nullptr);
  EXPECT_EQ(ScreenFactory::instantiate("Fruit", "ChatRoom"), nullptr);
  EXPECT_EQ(ScreenFactory::viewFromNib("Missing"), nullptr);
  EXPECT_EQ(ScreenFactory::screenFromNib("KAVGiftView"), nullptr);  // a view, not a screen
  qInstallMessageHandler(previous);
  ASSERT_EQ(warnings.size(), 4);
  EXPECT_TRUE(warnings[0].contains("Nope") && warnings[0].contains("ChatRoom"));
  EXPECT_TRUE(warnings[2].contains("Missing"));
}

// The look of the shell: a sample page pushed inside the drawer's centre, with Chinese text.
class SampleScreen : public ViewController {
 public:
  explicit SampleScreen(const QString& text) : text_(text) {}

 protected:
  void viewDidLoad() override {
    auto* label = new QLabel(text_, this);
    QFont font("Noto Sans CJK SC");
    font.setPixelSize(22);
    label->setFont(font);
    label->setWordWrap(true);
    label->setGeometry(20, 20, width() - 40, 120);
    label->setObjectName("text");
  }

 private:
  QString text_;
};

class MenuScreen : public ViewController {
 protected:
  void viewDidLoad() override {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(40, 44, 52));
    setPalette(pal);
    const QStringList rows = {"直播大厅", "排行榜", "商城", "活动中心", "水果总动员", "分享"};
    for (int i = 0; i < rows.size(); ++i) {
      auto* row = new QLabel(rows[i], this);
      QFont font("Noto Sans CJK SC");
      font.setPixelSize(18);
      row->setFont(font);
      QPalette rp = row->palette();
      rp.setColor(QPalette::WindowText, Qt::white);
      row->setPalette(rp);
      row->setGeometry(24, 120 + i * 52, 200, 40);
    }
  }
};

TEST_F(Screens, SamplePushedInsideTheDrawerRendersChineseText) {
  MainWindow window;
  auto* hall = new SampleScreen("直播大厅");
  auto* nav = new NavigationController(hall);
  nav->navigationBar()->setBackgroundColor(QColor(230, 60, 90));
  nav->navigationBar()->setTitleColor(Qt::white);
  auto* menu = new MenuScreen;
  auto* drawer = new DrawerController(nav, menu);
  const platform::DeviceProfile& device = platform::DeviceProfile::current();
  drawer->setMaximumLeftDrawerWidth(device.screenSize.width() - 100);
  drawer->setDrawerVisualStateHook(DrawerController::parallaxVisualState(2.0));
  window.setRootViewController(drawer);
  window.makeKeyAndVisible();

  auto* page = new SampleScreen("欢迎来到直播间！主播正在直播，快来送礼物吧。");
  page->setTitle("主播房间");
  auto* follow = new QPushButton("关注");
  follow->resize(56, 30);
  page->navigationItem()->setRightItem(follow);
  nav->pushViewController(page, true);

  auto* text = page->findChild<QLabel*>("text");
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->isVisible());
  EXPECT_TRUE(QFontInfo(text->font()).family().contains("Noto Sans CJK"));
  EXPECT_TRUE(QFontMetrics(text->font()).inFontUcs4(U'播'));

  const QImage closed = testsupport::renderToPng(&window, "platform/drawer_closed.png");
  EXPECT_EQ(closed.size(), QSize(375, 667));
  // The bar's colour at the top, the page's white below it, dark text strokes on the page.
  EXPECT_EQ(QColor(closed.pixel(5, 5)), QColor(230, 60, 90));
  EXPECT_EQ(QColor(closed.pixel(5, 300)), QColor(Qt::white));
  int dark = 0;
  for (int y = 64; y < 184; ++y)
    for (int x = 20; x < 355; ++x)
      if (qGray(closed.pixel(x, y)) < 100) ++dark;
  EXPECT_GT(dark, 300);

  drawer->openDrawerSide(DrawerController::Side::Left, true);
  const QImage open = testsupport::renderToPng(&window, "platform/drawer_open.png");
  EXPECT_EQ(QColor(open.pixel(5, 300)), QColor(40, 44, 52));   // the menu shows on the left
  EXPECT_EQ(QColor(open.pixel(280, 5)), QColor(230, 60, 90));  // the centre moved right by 275
}

}  // namespace
