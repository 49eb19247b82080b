#include "core/widgets/DialogView.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include "core/widgets/ScheduledAnimation.h"
#include "core/widgets/UserMessages.h"
#include "platform/DeviceProfile.h"
#include "platform/MainWindow.h"

namespace {

QRect screenRect() { return QRect(QPoint(0, 0), platform::DeviceProfile::current().screenSize); }

// The framed container of the facility's own dialogs.
class FramedContainer : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    p.fillPath(path, QColor(240, 240, 240));
    p.setPen(QPen(QColor(198, 198, 198), 1));
    p.drawPath(path);
  }
};

}  // namespace

DialogView::DialogView(QWidget* parentView) : QWidget(nullptr), parentView_(parentView) {
  setAttribute(Qt::WA_TranslucentBackground);
  hide();
  platform::MainWindow::setEscapeAction(this, [this] {
    if (QAbstractButton* cancel = pressable(cancelButton_))
      cancel->click();
    else
      close();
  });
  platform::MainWindow::setModalKeys(this, [this] {
    if (QAbstractButton* button = pressable(defaultButton())) button->click();
  });
}

DialogView::~DialogView() = default;

void DialogView::setContainerView(QWidget* view) {
  containerView_ = view;
  if (view) view->setParent(this);
  if (view) view->hide();
}

QSize DialogView::dialogSize() const {
  const QSize content = containerView_ ? containerView_->size() : QSize(300, 150);
  const int extra = buttonTitles_.isEmpty() ? 0 : kButtonHeight + kButtonSpacerHeight;
  return QSize(content.width(), content.height() + extra);
}

QRect DialogView::dialogGeometry() const {
  const QSize size = dialogSize();
  const QRect screen = screenRect();
  return QRect((screen.width() - size.width()) / 2, (screen.height() - size.height()) / 2,
               size.width(), size.height());
}

QPushButton* DialogView::button(int index) const {
  return index >= 0 && index < buttons_.size() ? buttons_[index] : nullptr;
}

QAbstractButton* DialogView::pressable(QAbstractButton* button) const {
  // Once shown and until it closes (while it grows too, drawn from a picture), and not a button
  // hidden or disabled in it.
  if (closing_ || !button || !dialogView_) return nullptr;
  if (!button->isVisibleTo(dialogView_) || !button->isEnabled()) return nullptr;
  return button;
}

QAbstractButton* DialogView::defaultButton() const {
  // The confirming one of the titled buttons.
  if (!buttons_.isEmpty()) return buttons_.last();
  if (defaultButton_) return defaultButton_;
  // A content that holds one button: that one.
  if (!containerView_) return nullptr;
  QAbstractButton* only = nullptr;
  for (QAbstractButton* b : containerView_->findChildren<QAbstractButton*>()) {
    if (!b->isVisibleTo(containerView_)) continue;
    if (only) return nullptr;
    only = b;
  }
  return only;
}

QWidget* DialogView::makeContainer(bool framed) {
  setGeometry(screenRect());
  if (!containerView_) {
    auto* blank = new QWidget(this);
    blank->resize(300, 150);
    containerView_ = blank;
  }
  QWidget* container = framed ? new FramedContainer(this) : new QWidget(this);
  container->setGeometry(dialogGeometry());
  containerView_->setParent(container);
  containerView_->move(0, 0);
  containerView_->show();
  addButtons(container);
  return container;
}

QWidget* DialogView::createCustomContainerView() { return makeContainer(false); }

void DialogView::addButtons(QWidget* container) {
  qDeleteAll(buttons_);
  buttons_.clear();
  if (buttonTitles_.isEmpty()) return;
  const int top = containerView_->height() + kButtonSpacerHeight;
  const int w = container->width() / int(buttonTitles_.size());
  auto* line = new QWidget(container);
  line->setGeometry(0, containerView_->height(), container->width(), kButtonSpacerHeight);
  line->setStyleSheet("background: rgb(198,198,198);");
  for (int i = 0; i < buttonTitles_.size(); ++i) {
    auto* b = new QPushButton(buttonTitles_[i], container);
    b->setGeometry(i * w, top, w, kButtonHeight);
    b->setFocusPolicy(Qt::NoFocus);
    b->setStyleSheet(
        "QPushButton { border: none; background: transparent; color: rgb(0,128,255); font-size: "
        "14px;"
        " font-weight: bold; } QPushButton:pressed { color: rgb(51,51,51); background: "
        "rgba(0,0,0,25); }");
    connect(b, &QPushButton::clicked, this, [this, i] {
      if (onButton_)
        onButton_(this, i);
      else
        close();
    });
    buttons_.append(b);
  }
}

void DialogView::show() {
  dialogView_ = makeContainer(true);
  present();
}

void DialogView::showCustomDialog() {
  dialogView_ = createCustomContainerView();
  present();
}

void DialogView::familyShow() {
  setGeometry(screenRect());
  if (!containerView_) {
    auto* blank = new QWidget(this);
    blank->resize(300, 150);
    containerView_ = blank;
  }
  qDeleteAll(buttons_);
  buttons_.clear();
  containerView_->setParent(this);
  const QSize size = containerView_->size();
  const QRect screen = screenRect();
  containerView_->setGeometry((screen.width() - size.width()) / 2,
                              (screen.height() - size.height()) / 2, size.width(), size.height());
  dialogView_ = containerView_;
  present();
}

void DialogView::present() {
  closing_ = false;
  // Grown and half transparent, over a clear backdrop, then settling into place.
  snapshot_ = dialogView_->grab();
  dialogView_->hide();
  setPresentation(0, 0.5, 1.3);
  if (parentView_) {
    setParent(parentView_);
  } else {
    // A desktop window keeps one orientation; the view covers the screen in the first window.
    QWidget* window = WidgetUserMessages::keyWindow();
    if (!window) {
      qWarning().noquote() << "==> DialogView: no window to present in";
      return;
    }
    setParent(window);
  }
  coverParent();
  parentWidget()->installEventFilter(this);
  QWidget::show();
  raise();
  if (animation_) animation_->stop();
  animation_ = ScheduledAnimation::start(
      this, kAnimationMs, ScheduledAnimation::Curve::EaseInOut, true,
      [this](double t) { setPresentation(kBackdropAlpha * t, 0.5 + 0.5 * t, 1.3 - 0.3 * t); },
      [this] {
        if (dialogView_) dialogView_->show();
        snapshot_ = QPixmap();
        update();
      });
}

void DialogView::close() {
  if (closing_) return;
  closing_ = true;
  if (animation_) animation_->stop();
  if (dialogView_) {
    snapshot_ = dialogView_->grab();
    dialogView_->hide();
  }
  const double from = backdrop_;
  animation_ = ScheduledAnimation::start(
      this, kAnimationMs, ScheduledAnimation::Curve::EaseInOut, true,
      [this, from](double t) { setPresentation(from * (1 - t), 1 - t, 1 - 0.4 * t); },
      [this] {
        hide();
        setParent(nullptr);
        deleteLater();
      });
}

void DialogView::coverParent() {
  QWidget* parent = parentWidget();
  if (!parent) return;
  setGeometry(parent->rect());
  if (dialogView_) {
    const QSize size = dialogView_->size();
    dialogView_->move(qMax(0, (width() - size.width()) / 2), qMax(0, (height() - size.height()) / 2));
  }
  update();
}

bool DialogView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) coverParent();
  return QWidget::eventFilter(watched, event);
}

bool DialogView::isAnimating() const { return animation_ && animation_->isRunning(); }

void DialogView::setPresentation(double backdrop, double opacity, double scale) {
  backdrop_ = backdrop;
  opacity_ = opacity;
  scale_ = scale;
  update();
}

void DialogView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0, 0, 0, qRound(255 * backdrop_)));
  if (snapshot_.isNull() || !dialogView_) return;
  // While it moves the dialog is drawn from its picture, scaled about its centre.
  const QRectF g(dialogView_->geometry());
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setOpacity(opacity_);
  p.translate(g.center());
  p.scale(scale_, scale_);
  p.drawPixmap(QRectF(-g.width() / 2, -g.height() / 2, g.width(), g.height()), snapshot_,
               QRectF(snapshot_.rect()));
}
