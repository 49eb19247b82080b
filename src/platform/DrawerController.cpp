#include "platform/DrawerController.h"

#include "platform/Animation.h"

#include <QApplication>
#include <QMouseEvent>
#include <QVariantAnimation>
#include <QtDebug>

namespace platform {

namespace {

// Lies over the centre while the drawer is open and closes it on a tap (a press and release
// that did not become a drag: a drag is the drawer's and never reaches here as a release).
class TapCatcher : public QWidget {
 public:
  TapCatcher(QWidget* parent, std::function<void()> onTap)
      : QWidget(parent), onTap_(std::move(onTap)) {}

 protected:
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    event->accept();
    if (onTap_ && rect().contains(event->position().toPoint())) onTap_();
  }

 private:
  std::function<void()> onTap_;
};

}  // namespace

DrawerController::DrawerController(ViewController* center, ViewController* leftDrawer,
                                   QWidget* parent)
    : ViewController(parent) {
  tapCatcher_ = new TapCatcher(this, [this] { closeDrawer(true); });
  tapCatcher_->hide();
  if (leftDrawer) {
    left_ = leftDrawer;
    adopt(leftDrawer);
    leftDrawer->hide();
  }
  if (center) {
    center_ = center;
    adopt(center);
    center->show();
  }
  applyFraction(0.0);
  // Presses land on whatever widget lies under the pointer, deep inside the centre; the
  // drawer sees them on their way there.
  qApp->installEventFilter(this);
}

DrawerController::~DrawerController() { qApp->removeEventFilter(this); }

bool DrawerController::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
      if (watched->isWidgetType())
        return panEvent(static_cast<QWidget*>(watched), static_cast<QMouseEvent*>(event));
      break;
    default:
      break;
  }
  return ViewController::eventFilter(watched, event);
}

bool DrawerController::panEvent(QWidget* receiver, QMouseEvent* event) {
  if (pan_.pressed && !pan_.receiver) {
    // The widget that had the press went away during it.
    if (pan_.active) endPan();
    pan_ = Pan{};
  }
  if (event->type() == QEvent::MouseButtonPress) {
    if (event->button() != Qt::LeftButton || pan_.pressed || !left_ || !isVisible()) return false;
    const QPointF at = mapFromGlobal(event->globalPosition());
    const bool onCentre = center_ && (receiver == center_ || center_->isAncestorOf(receiver));
    const bool fromEdge = onCentre && fraction_ <= 0.0 && at.x() < kBezelWidth;
    const bool onUncovered = receiver == tapCatcher_ && fraction_ > 0.0;
    if (!fromEdge && !onUncovered) return false;
    pan_ = Pan{};
    pan_.pressed = true;
    pan_.receiver = receiver;
    pan_.startGlobal = event->globalPosition();
    pan_.startFraction = fraction_;
    return false;  // the widget has the press until the pointer moves far enough
  }
  if (!pan_.pressed || pan_.cancellingPress || receiver != pan_.receiver) return false;
  const QPointF moved = event->globalPosition() - pan_.startGlobal;
  if (event->type() == QEvent::MouseMove) {
    if (!pan_.active) {
      if (qAbs(moved.x()) < kPanSlop || qAbs(moved.x()) <= qAbs(moved.y())) return false;
      beginPan();
    }
    const double width = qMax(1, maxLeftWidth_);
    applyFraction(pan_.startFraction + moved.x() / width);
    return true;
  }
  if (event->button() != Qt::LeftButton) return pan_.active;
  const bool wasActive = pan_.active;
  if (wasActive) endPan();
  pan_ = Pan{};
  return wasActive;
}

void DrawerController::beginPan() {
  finishAnimation(animation_);
  pan_.active = true;
  pan_.startFraction = fraction_;
  // The widget that had the press lets go of it away from itself, so a button does not click.
  if (QPointer<QWidget> receiver = pan_.receiver; receiver && receiver != tapCatcher_) {
    const QPointF away(-100000, -100000);
    QMouseEvent release(QEvent::MouseButtonRelease, away, receiver->mapToGlobal(away),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    pan_.cancellingPress = true;  // this release is not the end of the drag
    QCoreApplication::sendEvent(receiver, &release);
    pan_.cancellingPress = false;
  }
  if (!leftShown_) {
    // The left drawer comes on screen as the drag uncovers it.
    leftShown_ = true;
    left_->setGeometry(0, 0, maxLeftWidth_, height());
    left_->show();
    if (isOnScreen()) {
      left_->loadViewsForDisplay();
      left_->beginAppearanceTransition(true, true);
    }
  }
}

void DrawerController::endPan() {
  pan_.active = false;
  if (fraction_ > 0.5)
    openDrawerSide(Side::Left, true);
  else
    closeDrawer(true);
}

void DrawerController::adopt(ViewController* screen) {
  if (screen->parentWidget() != this) screen->setParent(this);
  screen->setParentViewController(this);
}

QList<ViewController*> DrawerController::appearanceChildren() const {
  QList<ViewController*> list;
  if (center_) list.append(center_);
  if (left_ && leftShown_) list.append(left_);
  return list;
}

void DrawerController::setMaximumLeftDrawerWidth(int width) {
  maxLeftWidth_ = qMax(0, width);
  finishAnimation(animation_);
  applyFraction(fraction_);
}

void DrawerController::applyFraction(double fraction) {
  fraction_ = qBound(0.0, fraction, 1.0);
  const int offset = qRound(maxLeftWidth_ * fraction_);
  if (left_) {
    left_->setGeometry(0, 0, maxLeftWidth_, height());
    left_->setVisible(leftShown_);
  }
  if (center_) {
    center_->setGeometry(offset, 0, width(), height());
    center_->raise();
  }
  tapCatcher_->setGeometry(offset, 0, qMax(0, width() - offset), height());
  tapCatcher_->setVisible(fraction_ > 0.0);
  tapCatcher_->raise();
  if (visualHook_) visualHook_(*this, Side::Left, fraction_);
}

void DrawerController::moveTo(double fraction, bool animated, std::function<void()> done) {
  const double from = fraction_;
  // A part of the way takes that part of the time.
  const int ms = qRound(kMoveMs * qAbs(fraction - from));
  animation_ = animate(
      this, ms, animated && isOnScreen(),
      [this, from, fraction](double t) { applyFraction(from + (fraction - from) * t); },
      std::move(done));
}

void DrawerController::openDrawerSide(Side side, bool animated, std::function<void()> completion) {
  finishAnimation(animation_);
  if (side != Side::Left || !left_) {
    if (completion) completion();
    return;
  }
  if (openSide_ == Side::Left && fraction_ >= 1.0) {
    if (completion) completion();
    return;
  }
  const bool onScreen = isOnScreen();
  openSide_ = Side::Left;
  if (!leftShown_) {
    leftShown_ = true;
    left_->setGeometry(0, 0, maxLeftWidth_, height());
    left_->show();
    if (onScreen) {
      left_->loadViewsForDisplay();
      left_->beginAppearanceTransition(true, animated);
    }
  }
  QPointer<ViewController> left = left_;
  moveTo(1.0, animated, [left, onScreen, completion] {
    if (onScreen && left) left->endAppearanceTransition();
    if (completion) completion();
  });
}

void DrawerController::closeDrawer(bool animated, std::function<void()> completion) {
  finishAnimation(animation_);
  if (openSide_ == Side::None && fraction_ <= 0.0 && !leftShown_) {
    if (completion) completion();
    return;
  }
  const bool onScreen = isOnScreen();
  openSide_ = Side::None;
  if (left_ && leftShown_ && onScreen) left_->beginAppearanceTransition(false, animated);
  QPointer<ViewController> left = left_;
  moveTo(0.0, animated, [this, left, onScreen, completion] {
    leftShown_ = false;
    if (left) {
      left->hide();
      if (onScreen) left->endAppearanceTransition();
    }
    if (completion) completion();
  });
}

void DrawerController::toggleDrawerSide(Side side, bool animated,
                                        std::function<void()> completion) {
  if (openSide_ == Side::None)
    openDrawerSide(side, animated, std::move(completion));
  else
    closeDrawer(animated, std::move(completion));
}

void DrawerController::setCenterViewController(ViewController* center, bool withCloseAnimation,
                                               std::function<void()> completion) {
  finishAnimation(animation_);
  if (!center) {
    qWarning() << "==> drawer: no centre screen given";
    return;
  }
  if (center == center_) {
    closeDrawer(withCloseAnimation, std::move(completion));
    return;
  }
  const bool onScreen = isOnScreen();
  ViewController* old = center_;
  if (onScreen) {
    center->loadViewsForDisplay();
    if (old) old->beginAppearanceTransition(false, false);
    center->beginAppearanceTransition(true, false);
  }
  center_ = center;
  adopt(center);
  center->show();
  applyFraction(fraction_);
  if (old) {
    old->hide();
    old->setParentViewController(nullptr);
    old->setParent(nullptr);
  }
  if (onScreen) {
    if (old) old->endAppearanceTransition();
    center->endAppearanceTransition();
  }
  closeDrawer(withCloseAnimation, std::move(completion));
}

void DrawerController::resizeEvent(QResizeEvent* event) {
  ViewController::resizeEvent(event);
  finishAnimation(animation_);
  applyFraction(fraction_);
}

DrawerController::VisualStateHook DrawerController::parallaxVisualState(double factor) {
  return [factor](DrawerController& drawer, Side side, double fractionOpen) {
    ViewController* left = drawer.leftDrawerViewController();
    if (side != Side::Left || !left || factor <= 0.0) return;
    const double hiddenShift = drawer.maximumLeftDrawerWidth() / factor;
    left->move(qRound(-hiddenShift * (1.0 - fractionOpen)), left->y());
  };
}

}  // namespace platform
