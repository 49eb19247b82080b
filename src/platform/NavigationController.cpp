#include "platform/Label.h"
#include "platform/NavigationController.h"

#include "platform/Animation.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QVariantAnimation>
#include <QtDebug>

namespace platform {

namespace {
constexpr int kSlideMs = 300;
}

// ---------------------------------------------------------------------------------------------
// NavigationBar

NavigationBar::NavigationBar(QWidget* parent)
    : QWidget(parent),
      titleLabel_(new platform::Label(this)),
      backButton_(new QPushButton(this)),
      closeButton_(new QPushButton(this)) {
  titleLabel_->setAlignment(Qt::AlignCenter);
  titleLabel_->setFont(standardTitleFont());
  backButton_->setText(QString::fromUtf8("\u2039 返回"));
  backButton_->setFlat(true);
  backButton_->setCursor(Qt::PointingHandCursor);
  backButton_->hide();
  connect(backButton_, &QPushButton::clicked, this, &NavigationBar::backRequested);
  closeButton_->setText(QString::fromUtf8("关闭"));
  closeButton_->setFlat(true);
  closeButton_->setCursor(Qt::PointingHandCursor);
  closeButton_->hide();
  connect(closeButton_, &QPushButton::clicked, this, &NavigationBar::closeRequested);
}

void NavigationBar::setBackgroundColor(const QColor& color) {
  backgroundColor_ = color;
  update();
}

void NavigationBar::setBackgroundImage(const QImage& image) {
  backgroundImage_ = image;
  update();
}

void NavigationBar::setTitleColor(const QColor& color) {
  QPalette pal = titleLabel_->palette();
  pal.setColor(QPalette::WindowText, color);
  titleLabel_->setPalette(pal);
  for (QPushButton* button : {backButton_, closeButton_}) {
    QPalette pal = button->palette();
    pal.setColor(QPalette::ButtonText, color);
    button->setPalette(pal);
  }
}

void NavigationBar::setTitleFont(const QFont& font) {
  titleLabel_->setFont(font);
  layoutItems();
}

QFont NavigationBar::standardTitleFont() {
  QFont font;
  font.setPixelSize(18);
  font.setBold(true);
  return font;
}

void NavigationBar::applyTitleStyle(QWidget* titleView) {
  auto* label = qobject_cast<QLabel*>(titleView);
  if (!label || label->text().isEmpty() || label->property("kavunoTitleStyled").toBool()) return;
  label->setProperty("kavunoTitleStyled", true);
  const QFont font = standardTitleFont();
  label->setFont(font);
  // A size or weight in the label's own style sheet would win over its font: the last rule of
  // the sheet says the title's.
  if (!label->styleSheet().isEmpty())
    label->setStyleSheet(
        label->styleSheet() +
        QStringLiteral(" QLabel { font-size: %1px; font-weight: bold; }").arg(font.pixelSize()));
}

void NavigationBar::adopt(QWidget* widget) {
  if (!widget) return;
  if (widget->parentWidget() != this) widget->setParent(this);
  widget->show();
}

void NavigationBar::showItem(NavigationItem* item, bool backButton, bool closeButton) {
  // The previous screen's widgets leave the bar but stay with their item.
  if (item_ && item_ != item) {
    for (QWidget* w : {item_->titleView(), item_->leftItem(), item_->rightItem()}) {
      if (w && w->parentWidget() == this) {
        w->hide();
        w->setParent(nullptr);
      }
    }
  }
  disconnect(itemConnection_);
  item_ = item;
  showBack_ = backButton;
  showClose_ = closeButton && !backButton;
  if (item) {
    itemConnection_ = connect(item, &NavigationItem::changed, this,
                              [this] { showItem(item_, showBack_, showClose_); });
  }
  layoutItems();
}

void NavigationBar::layoutItems() {
  NavigationItem* item = item_;
  QWidget* left = item ? item->leftItem() : nullptr;
  QWidget* right = item ? item->rightItem() : nullptr;
  QWidget* titleView = item ? item->titleView() : nullptr;
  const bool ownLeft = left != nullptr;
  const bool back = !left && showBack_ && !(item && item->hidesBackButton());
  const bool close = !left && showClose_ && !(item && item->hidesBackButton());
  backButton_->setVisible(back);
  closeButton_->setVisible(close);
  if (back) left = backButton_;
  if (close) left = closeButton_;
  adopt(ownLeft ? left : nullptr);
  adopt(right);
  applyTitleStyle(titleView);
  adopt(titleView);

  const int h = height();
  auto place = [h](QWidget* w, int x) {
    QSize size = w->size();
    if (size.isEmpty() || !w->testAttribute(Qt::WA_Resized)) size = w->sizeHint();
    w->setGeometry(x, (h - size.height()) / 2, size.width(), size.height());
  };
  // The item's own fixed space moves it from the edge margin (the back button has none).
  const int leftInset =
      qMax(0, kSideMargin + (item && ownLeft ? item->leftFixedSpace().value_or(0) : 0));
  const int rightInset = qMax(0, kSideMargin + (item ? item->rightFixedSpace().value_or(0) : 0));
  int leftEdge = kSideMargin;
  int rightEdge = width() - kSideMargin;
  if (left) {
    place(left, leftInset);
    leftEdge = left->geometry().right() + 1 + kItemGap;
  }
  if (right) {
    QSize size = right->size();
    if (size.isEmpty() || !right->testAttribute(Qt::WA_Resized)) size = right->sizeHint();
    place(right, width() - rightInset - size.width());
    rightEdge = right->geometry().left() - kItemGap;
  }
  // The title is centred on the bar, narrowed symmetrically to stay clear of the items.
  const int inset = qMax(leftEdge, width() - rightEdge);
  const QRect titleRect(inset, 0, qMax(0, width() - 2 * inset), h);
  if (titleView) {
    titleLabel_->hide();
    QSize size = titleView->size();
    if (size.isEmpty() || !titleView->testAttribute(Qt::WA_Resized)) size = titleView->sizeHint();
    titleView->setGeometry((width() - size.width()) / 2, (h - size.height()) / 2, size.width(),
                           size.height());
  } else {
    titleLabel_->setText(item ? item->title() : QString());
    titleLabel_->setGeometry(titleRect);
    titleLabel_->show();
  }
}

void NavigationBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), backgroundColor_);
  if (!backgroundImage_.isNull()) {
    p.drawImage(rect(), backgroundImage_);
  } else {
    p.fillRect(QRect(0, height() - 1, width(), 1), QColor(0, 0, 0, 60));
  }
}

void NavigationBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutItems();
}

// ---------------------------------------------------------------------------------------------
// NavigationController

NavigationController::NavigationController(ViewController* root, QWidget* parent)
    : ViewController(parent), bar_(new NavigationBar(this)) {
  connect(bar_, &NavigationBar::backRequested, this, [this] { popViewController(true); });
  connect(bar_, &NavigationBar::closeRequested, this, [this] { dismissViewController(true); });
  if (root) setViewControllers({root}, false);
  updateBar();
}

NavigationController::~NavigationController() {
  // Children are deleted by QObject after this; stop reacting to their destruction.
  for (ViewController* vc : stack_) disconnect(vc, nullptr, this, nullptr);
}

ViewController* NavigationController::visibleViewController() const {
  if (ViewController* presented = presentedViewController()) return presented;
  return topViewController();
}

QList<ViewController*> NavigationController::appearanceChildren() const {
  if (ViewController* top = topViewController()) return {top};
  return {};
}

QRect NavigationController::contentRect() const {
  const int barBottom = qRound(NavigationBar::kHeight * barShown_);
  return QRect(0, barBottom, width(), qMax(0, height() - barBottom));
}

void NavigationController::adopt(ViewController* screen) {
  if (screen->parentWidget() != this) screen->setParent(this);
  screen->setParentViewController(this);
  disconnect(screen, &QObject::destroyed, this, nullptr);
  connect(screen, &QObject::destroyed, this, [this, screen] {
    // A screen deleted by someone else leaves the stack.
    const bool wasTop = topViewController() == screen;
    stack_.removeAll(screen);
    if (wasTop) {
      if (ViewController* top = topViewController()) {
        top->setGeometry(contentRect());
        if (isOnScreen()) {
          top->beginAppearanceTransition(true, false);
          top->endAppearanceTransition();
        }
        top->show();
      }
      updateBar();
    }
  });
}

void NavigationController::release(const QList<ViewController*>& screens) {
  for (ViewController* vc : screens) {
    if (!vc || stack_.contains(vc)) continue;
    disconnect(vc, &QObject::destroyed, this, nullptr);
    vc->setParentViewController(nullptr);
    vc->hide();
    vc->deleteLater();
  }
}

void NavigationController::finishTransition() { finishAnimation(animation_); }

void NavigationController::pushViewController(ViewController* screen, bool animated) {
  finishTransition();
  if (!screen || stack_.contains(screen) || screen == this) {
    qWarning() << "==> push: the screen is null or already in the stack";
    return;
  }
  if (screen->parentViewController() || screen->presentingViewController()) {
    qWarning() << "==> push: the screen belongs to another container";
    return;
  }
  ViewController* oldTop = topViewController();
  stack_.append(screen);
  adopt(screen);
  transition(oldTop, screen, true, animated, {});
}

ViewController* NavigationController::popViewController(bool animated) {
  finishTransition();
  if (stack_.size() < 2) return nullptr;
  ViewController* oldTop = stack_.takeLast();
  transition(oldTop, topViewController(), false, animated, {oldTop});
  return oldTop;
}

QList<ViewController*> NavigationController::popToRootViewController(bool animated) {
  if (stack_.isEmpty()) return {};
  return popToViewController(stack_.first(), animated);
}

QList<ViewController*> NavigationController::popToViewController(ViewController* screen,
                                                                 bool animated) {
  finishTransition();
  const int index = stack_.indexOf(screen);
  if (index < 0) {
    qWarning() << "==> pop: the screen is not in the stack";
    return {};
  }
  if (index == stack_.size() - 1) return {};
  ViewController* oldTop = topViewController();
  const QList<ViewController*> removed = stack_.mid(index + 1);
  stack_ = stack_.mid(0, index + 1);
  transition(oldTop, screen, false, animated, removed);
  return removed;
}

void NavigationController::setViewControllers(const QList<ViewController*>& screens,
                                              bool animated) {
  finishTransition();
  QList<ViewController*> fresh;
  for (ViewController* vc : screens) {
    if (vc && !fresh.contains(vc)) fresh.append(vc);
  }
  ViewController* oldTop = topViewController();
  QList<ViewController*> removed;
  for (ViewController* vc : stack_) {
    if (!fresh.contains(vc)) removed.append(vc);
  }
  stack_ = fresh;
  for (ViewController* vc : stack_) {
    adopt(vc);
    if (vc != topViewController()) vc->hide();
  }
  ViewController* newTop = topViewController();
  if (newTop == oldTop) {
    release(removed);
    updateBar();
    return;
  }
  // A new top that was already below the old one slides in from the left, as a pop does.
  const bool forward = !oldTop || !fresh.contains(oldTop) ? true : false;
  transition(oldTop, newTop, forward, animated, removed);
}

void NavigationController::transition(ViewController* oldTop, ViewController* newTop, bool forward,
                                      bool animated, const QList<ViewController*>& removed) {
  const bool onScreen = isOnScreen();
  const bool slide = animated && onScreen && oldTop && newTop && !animationsInstant();
  const QRect content = contentRect();
  if (newTop) {
    newTop->setGeometry(content);
    if (onScreen) newTop->loadViewsForDisplay();
  }
  if (onScreen) {
    if (oldTop) oldTop->beginAppearanceTransition(false, animated);
    if (newTop) newTop->beginAppearanceTransition(true, animated);
  }
  updateBar();
  if (newTop) {
    newTop->show();
    // Pushed screens slide in over the old one; popped ones slide out over the new one.
    if (forward || !oldTop)
      newTop->raise();
    else if (oldTop)
      oldTop->raise();
  }
  const int w = content.width();
  QPointer<ViewController> guardOld = oldTop;
  QPointer<ViewController> guardNew = newTop;
  auto step = [guardOld, guardNew, forward, w, content](double t) {
    // The screen underneath moves a third of the way, as on the phone.
    if (forward) {
      if (guardNew) guardNew->move(content.x() + qRound(w * (1.0 - t)), content.y());
      if (guardOld) guardOld->move(content.x() - qRound(w / 3.0 * t), content.y());
    } else {
      if (guardOld) guardOld->move(content.x() + qRound(w * t), content.y());
      if (guardNew) guardNew->move(content.x() - qRound(w / 3.0 * (1.0 - t)), content.y());
    }
  };
  auto done = [this, guardOld, guardNew, onScreen, removed, content] {
    if (guardOld && guardOld != topViewController()) {
      guardOld->hide();
      guardOld->move(content.topLeft());
    }
    if (onScreen) {
      if (guardOld) guardOld->endAppearanceTransition();
      if (guardNew) guardNew->endAppearanceTransition();
    }
    if (guardNew) guardNew->setGeometry(contentRect());
    release(removed);
  };
  if (slide) step(0.0);
  animation_ = animate(this, kSlideMs, slide, step, done);
}

void NavigationController::updateBar() {
  ViewController* top = topViewController();
  bar_->showItem(top ? top->navigationItem() : nullptr, stack_.size() > 1,
                 !parentViewController() && presentingViewController() != nullptr);
  bar_->raise();
}

void NavigationController::showEvent(QShowEvent* event) {
  ViewController::showEvent(event);
  updateBar();  // presented itself (not inside a presented container) has the close button
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
  if (hidden == barHidden_ && !barAnimation_) return;
  finishAnimation(barAnimation_);
  barHidden_ = hidden;
  const double from = barShown_;
  const double to = hidden ? 0.0 : 1.0;
  bar_->show();
  barAnimation_ = animate(
      this, 200, animated && isOnScreen(),
      [this, from, to](double t) {
        barShown_ = from + (to - from) * t;
        layoutContent();
      },
      [this] {
        bar_->setVisible(!barHidden_);
        layoutContent();
      });
}

void NavigationController::layoutContent() {
  bar_->setGeometry(0, qRound(NavigationBar::kHeight * (barShown_ - 1.0)), width(),
                    NavigationBar::kHeight);
  if (!animation_) {
    if (ViewController* top = topViewController()) top->setGeometry(contentRect());
  }
}

void NavigationController::resizeEvent(QResizeEvent* event) {
  ViewController::resizeEvent(event);
  finishTransition();
  layoutContent();
}

}  // namespace platform
