#include "platform/ViewController.h"

#include "platform/Animation.h"
#include "platform/MainWindow.h"
#include "platform/NavigationController.h"

#include <QEvent>
#include <QShowEvent>
#include <QTimer>
#include <QVariantAnimation>
#include <QtDebug>

namespace platform {

namespace {
constexpr int kPresentationMs = 300;

// Hidden on purpose (hide() or setVisible(false)), not merely not shown yet.
bool explicitlyHidden(const QWidget* w) {
  return w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->testAttribute(Qt::WA_WState_Hidden);
}

QString describe(const QObject* object) {
  if (!object) return QStringLiteral("(none)");
  return QString::fromLatin1(object->metaObject()->className());
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// NavigationItem

NavigationItem::NavigationItem(QObject* parent) : QObject(parent) {}

NavigationItem::~NavigationItem() {
  delete titleView_.data();
  delete leftItem_.data();
  delete rightItem_.data();
}

void NavigationItem::setTitle(const QString& title) {
  if (title == title_) return;
  title_ = title;
  emit changed();
}

void NavigationItem::replace(QPointer<QWidget>& slot, QWidget* item) {
  if (slot == item) return;
  if (slot) {
    slot->hide();
    slot->deleteLater();
  }
  slot = item;
  if (item) {
    // Until a bar shows it, the item is a hidden widget without parent.
    if (item->parentWidget()) item->setParent(nullptr);
    item->hide();
  }
  emit changed();
}

namespace {
NavigationItem::FixedSpaceRule& fixedSpaceRule() {
  static NavigationItem::FixedSpaceRule rule;
  return rule;
}
}  // namespace

namespace {
// Where a presented screen goes in its host window: the area the window lays its screens in.
QRect coverRect(const QWidget* host) {
  if (auto* window = qobject_cast<const MainWindow*>(host)) return window->screensRect();
  return host->rect();
}
}  // namespace

void NavigationItem::setFixedSpaceRule(FixedSpaceRule rule) { fixedSpaceRule() = std::move(rule); }

void NavigationItem::setTitleView(QWidget* view) { replace(titleView_, view); }

void NavigationItem::setLeftItem(QWidget* item) {
  if (fixedSpaceRule()) leftFixedSpace_ = fixedSpaceRule()(true);
  replace(leftItem_, item);
}

void NavigationItem::setRightItem(QWidget* item) {
  if (fixedSpaceRule()) rightFixedSpace_ = fixedSpaceRule()(false);
  replace(rightItem_, item);
}

void NavigationItem::setLeftFixedSpace(std::optional<int> width) {
  if (width == leftFixedSpace_) return;
  leftFixedSpace_ = width;
  emit changed();
}

void NavigationItem::setRightFixedSpace(std::optional<int> width) {
  if (width == rightFixedSpace_) return;
  rightFixedSpace_ = width;
  emit changed();
}

void NavigationItem::setHidesBackButton(bool hides) {
  if (hides == hidesBackButton_) return;
  hidesBackButton_ = hides;
  emit changed();
}

// ---------------------------------------------------------------------------------------------
// ViewController

ViewController::ViewController(QWidget* parent) : QWidget(parent) {
  // Screens are opaque white unless they say otherwise, as on the phone.
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
}

ViewController::~ViewController() {
  // What this screen presents goes with it; it lives in the window, not under this widget.
  if (presented_) {
    ViewController* screen = presented_;
    presented_ = nullptr;
    screen->presenting_ = nullptr;
    screen->hide();
    screen->deleteLater();
  }
}

QWidget* ViewController::view() {
  loadViewIfNeeded();
  return this;
}

void ViewController::loadViewIfNeeded() {
  if (viewLoaded_ || loading_) return;
  loading_ = true;
  loadView();
  viewDidLoad();
  loading_ = false;
  viewLoaded_ = true;
  // Widgets made during loading inside a visible screen would stay hidden; show those the
  // screen did not hide on purpose, as a nib's subviews would be.
  if (isVisible()) {
    for (QObject* child : children()) {
      auto* w = qobject_cast<QWidget*>(child);
      if (w && !w->isWindow() && !w->testAttribute(Qt::WA_WState_ExplicitShowHide)) w->show();
    }
  }
}

void ViewController::loadViewsForDisplay() {
  loadViewIfNeeded();
  for (ViewController* child : appearanceChildren()) {
    if (child) child->loadViewsForDisplay();
  }
}

void ViewController::setTitle(const QString& title) {
  title_ = title;
  navigationItem_.setTitle(title);
}

NavigationController* ViewController::navigationController() const {
  for (ViewController* vc = parentVC_; vc; vc = vc->parentViewController()) {
    if (auto* nav = qobject_cast<NavigationController*>(vc)) return nav;
  }
  return nullptr;
}

void ViewController::setParentViewController(ViewController* container) { parentVC_ = container; }

void ViewController::addChildViewController(ViewController* child) {
  if (!child || child == this || child->parentVC_ == this) return;
  if (child->parentVC_ || child->presenting_) {
    qWarning().noquote() << "==> addChildViewController:" << describe(child)
                         << "belongs to another container";
    return;
  }
  if (!isAncestorOf(child)) child->setParent(this);
  child->parentVC_ = this;
  children_.append(child);
  if (isOnScreen() && !explicitlyHidden(child)) {
    child->loadViewsForDisplay();
    child->beginAppearanceTransition(true, false);
    child->endAppearanceTransition();
  }
}

void ViewController::removeFromParentViewController() {
  ViewController* parent = parentVC_;
  if (!parent || !parent->children_.contains(this)) return;
  beginAppearanceTransition(false, false);
  endAppearanceTransition();
  parent->children_.removeAll(this);
  parentVC_ = nullptr;
  hide();
}

QList<ViewController*> ViewController::childViewControllers() const {
  QList<ViewController*> list;
  for (const QPointer<ViewController>& child : children_) {
    if (child) list.append(child);
  }
  return list;
}

QList<ViewController*> ViewController::appearanceChildren() const {
  QList<ViewController*> list;
  for (const QPointer<ViewController>& child : children_) {
    if (child && !explicitlyHidden(child)) list.append(child);
  }
  return list;
}

ViewController* ViewController::outermost() {
  ViewController* vc = this;
  while (vc->parentVC_) vc = vc->parentVC_;
  return vc;
}

const ViewController* ViewController::outermost() const {
  const ViewController* vc = this;
  while (vc->parentVC_) vc = vc->parentVC_;
  return vc;
}

ViewController* ViewController::presentedViewController() const { return outermost()->presented_; }

ViewController* ViewController::presentingViewController() const {
  return outermost()->presenting_;
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
  if (appearing) {
    if (isOnScreen()) return;
    loadViewIfNeeded();
    appearance_ = Appearance::Appearing;
    transitionAnimated_ = animated;
    viewWillAppear(animated);
  } else {
    if (!isOnScreen()) return;
    appearance_ = Appearance::Disappearing;
    transitionAnimated_ = animated;
    viewWillDisappear(animated);
  }
  for (ViewController* child : appearanceChildren()) {
    if (child) child->beginAppearanceTransition(appearing, animated);
  }
}

void ViewController::endAppearanceTransition() {
  if (appearance_ == Appearance::Appearing) {
    appearance_ = Appearance::Appeared;
    viewDidAppear(transitionAnimated_);
  } else if (appearance_ == Appearance::Disappearing) {
    appearance_ = Appearance::Disappeared;
    viewDidDisappear(transitionAnimated_);
  } else {
    return;
  }
  for (ViewController* child : appearanceChildren()) {
    if (child) child->endAppearanceTransition();
  }
}

void ViewController::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  loadViewIfNeeded();
  // A screen shown as a window of its own appears with it; inside a window its container
  // (or the main window) tells it.
  if (!event->spontaneous() && isWindow() && !parentVC_ && !presenting_) {
    beginAppearanceTransition(true, false);
    endAppearanceTransition();
  }
}

void ViewController::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (!event->spontaneous() && isWindow() && !parentVC_ && !presenting_) {
    beginAppearanceTransition(false, false);
    endAppearanceTransition();
  }
}

bool ViewController::eventFilter(QObject* watched, QEvent* event) {
  // A presented screen covers its host window whatever size the window takes.
  if (presenting_ && watched == parentWidget() && event->type() == QEvent::Resize &&
      !presentationAnimation_) {
    setGeometry(coverRect(parentWidget()));
  }
  return QWidget::eventFilter(watched, event);
}

void ViewController::finishPresentationAnimation() {
  finishAnimation(presentationAnimation_);
  if (presented_) finishAnimation(presented_->presentationAnimation_);
}

void ViewController::presentViewController(ViewController* screen, bool animated,
                                           std::function<void()> completion) {
  ViewController* context = outermost();
  context->finishPresentationAnimation();
  if (!screen || screen == context || screen->outermost() == context) {
    qWarning().noquote() << "==> present: nothing to present from" << describe(context);
    return;
  }
  if (context->presented_) {
    qWarning().noquote() << "==> present: " + describe(context) + " already presents " +
                                describe(context->presented_) + "; " + describe(screen) +
                                " is not presented";
    return;
  }
  if (screen->presenting_ || screen->parentVC_) {
    qWarning().noquote() << "==> present:" << describe(screen) << "is already shown elsewhere";
    return;
  }
  QWidget* host = context->window();
  const bool onScreen = context->isOnScreen();
  context->presented_ = screen;
  screen->presenting_ = context;
  screen->setParent(host);
  screen->setGeometry(coverRect(host));
  host->installEventFilter(screen);
  if (onScreen) {
    screen->loadViewsForDisplay();
    context->beginAppearanceTransition(false, animated);
    screen->beginAppearanceTransition(true, animated);
  }
  const int height = host->height();
  if (animated && onScreen && !animationsInstant()) screen->move(0, height);
  screen->show();
  screen->raise();
  QPointer<ViewController> guardContext = context;
  QPointer<ViewController> guardScreen = screen;
  screen->presentationAnimation_ = animate(
      screen, kPresentationMs, animated && onScreen,
      [guardScreen, height](double t) {
        if (guardScreen) guardScreen->move(0, qRound(height * (1.0 - t)));
      },
      [guardContext, guardScreen, onScreen, completion] {
        if (onScreen) {
          if (guardContext) guardContext->endAppearanceTransition();
          if (guardScreen) guardScreen->endAppearanceTransition();
        }
        if (completion) completion();
      });
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
  ViewController* context = outermost();
  context->finishPresentationAnimation();
  if (!context->presented_ && context->presenting_) {
    context->presenting_->dismissViewController(animated, std::move(completion));
    return;
  }
  if (!context->presented_) {
    qWarning().noquote() << "==> dismiss:" << describe(context) << "presents nothing";
    if (completion) completion();
    return;
  }
  // The whole chain above the context goes; only its top is on screen.
  QList<QPointer<ViewController>> chain;
  for (ViewController* vc = context->presented_; vc; vc = vc->presented_) {
    vc->finishPresentationAnimation();
    chain.append(vc);
  }
  ViewController* top = chain.last();
  const bool onScreen = top->isOnScreen();
  if (onScreen) {
    top->beginAppearanceTransition(false, animated);
    context->beginAppearanceTransition(true, animated);
  }
  // The screens under the top one are not seen any more during the slide.
  for (int i = 0; i + 1 < chain.size(); ++i) chain[i]->lower();
  context->presented_ = nullptr;
  QPointer<ViewController> guardContext = context;
  QPointer<ViewController> guardTop = top;
  const int height = top->parentWidget() ? top->parentWidget()->height() : top->height();
  top->presentationAnimation_ = animate(
      top, kPresentationMs, animated && onScreen,
      [guardTop, height](double t) {
        if (guardTop) guardTop->move(0, qRound(height * t));
      },
      [guardContext, guardTop, chain, onScreen, completion] {
        if (onScreen) {
          if (guardTop) guardTop->endAppearanceTransition();
          if (guardContext) guardContext->endAppearanceTransition();
        }
        for (const QPointer<ViewController>& vc : chain) {
          if (!vc) continue;
          vc->presenting_ = nullptr;
          vc->presented_ = nullptr;
          if (vc->parentWidget()) vc->parentWidget()->removeEventFilter(vc);
          vc->hide();
          vc->deleteLater();
        }
        if (completion) completion();
      });
}

}  // namespace platform
