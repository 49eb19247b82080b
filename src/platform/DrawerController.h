#pragma once

#include "platform/ViewController.h"

#include <QPointer>
#include <functional>

namespace platform {

// The side drawer: a centre screen that slides right to uncover a left drawer of at most
// maximumLeftDrawerWidth points. The left drawer appears (viewWillAppear...) when it starts
// opening and disappears when it has closed; the centre stays on screen throughout. While the
// drawer is open a tap on the uncovered part of the centre closes it.
//
// Panning, as on the phone with the mouse: a drag that starts within kBezelWidth of the left
// edge of the closed drawer's centre pulls the drawer open; a drag on the uncovered centre of
// the open drawer pushes it closed. The drawer follows the pointer and, on release, settles
// open when more than half open, closed otherwise. A drag begins once the pointer has moved
// kPanSlop points, more sideways than up or down; until then the press is the widget's, and a
// widget whose press turns into a drag gets a release away from it, so it does not click.
//
// The drawer owns its centre and left drawer as child widgets. A centre replaced through
// setCenterViewController is handed back, hidden and without parent, to whoever keeps it
// (the left menu keeps its page controllers); it is not deleted.
class DrawerController : public ViewController {
  Q_OBJECT
 public:
  enum class Side { None, Left };
  // Called on every movement with the side and how far it is open (0 closed .. 1 open), after
  // the drawer has laid out its screens for that position.
  using VisualStateHook = std::function<void(DrawerController&, Side, double fractionOpen)>;

  static constexpr int kDefaultMaximumLeftDrawerWidth = 280;
  static constexpr int kMoveMs = 300;
  static constexpr int kBezelWidth = 20;
  static constexpr int kPanSlop = 8;

  DrawerController(ViewController* center, ViewController* leftDrawer, QWidget* parent = nullptr);
  ~DrawerController() override;

  ViewController* centerViewController() const { return center_; }
  // Without close animation the drawer closes at once. The completion runs after the drawer
  // has closed.
  void setCenterViewController(ViewController* center, bool withCloseAnimation,
                               std::function<void()> completion = {});
  ViewController* leftDrawerViewController() const { return left_; }

  int maximumLeftDrawerWidth() const { return maxLeftWidth_; }
  void setMaximumLeftDrawerWidth(int width);

  Side openSide() const { return openSide_; }
  // How far the left drawer is open now (moves during animations and drags).
  double fractionOpen() const { return fraction_; }
  // A drag of the pointer is moving the drawer now.
  bool isPanning() const { return pan_.active; }

  void openDrawerSide(Side side, bool animated, std::function<void()> completion = {});
  void closeDrawer(bool animated, std::function<void()> completion = {});
  void toggleDrawerSide(Side side, bool animated, std::function<void()> completion = {});

  void setDrawerVisualStateHook(VisualStateHook hook) { visualHook_ = std::move(hook); }
  // A hook that moves the left drawer at 1/factor of the centre's speed: closed it sits
  // width/factor to the left of its open place.
  static VisualStateHook parallaxVisualState(double factor);

 protected:
  QList<ViewController*> appearanceChildren() const override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void moveTo(double fraction, bool animated, std::function<void()> done);
  void applyFraction(double fraction);
  void adopt(ViewController* screen);
  // The mouse, seen on its way to any widget of this drawer: starts, moves and ends a pan.
  bool panEvent(QWidget* receiver, QMouseEvent* event);
  void beginPan();
  void endPan();

  QPointer<ViewController> center_;
  QPointer<ViewController> left_;
  QWidget* tapCatcher_;
  int maxLeftWidth_ = kDefaultMaximumLeftDrawerWidth;
  Side openSide_ = Side::None;
  double fraction_ = 0.0;
  bool leftShown_ = false;  // the left drawer is on screen (opening, open or closing)
  VisualStateHook visualHook_;
  QPointer<QVariantAnimation> animation_;
  struct Pan {
    bool pressed = false;  // a press that may become a drag
    bool active = false;   // the drag moves the drawer
    bool cancellingPress = false;
    QPointer<QWidget> receiver;
    QPointF startGlobal;
    double startFraction = 0.0;
  } pan_;
};

}  // namespace platform
