#include "core/widgets/LoadingHud.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include "core/widgets/ScheduledAnimation.h"
#include "core/widgets/UserMessages.h"
#include "platform/Scheduler.h"

namespace {

constexpr int kSpokes = 12;
constexpr int kSpinnerSize = 37;
constexpr int kMargin = 20;
constexpr int kGap = 8;

QFont labelFont() {
  QFont font;
  font.setPixelSize(16);
  font.setBold(true);
  return font;
}

}  // namespace

LoadingHud::LoadingHud(QWidget* view) : QWidget(view) {
  setAttribute(Qt::WA_TranslucentBackground);
  labelText_ = QString::fromUtf8("正在加载...");
  if (view) {
    setGeometry(view->rect());
    view->installEventFilter(this);
  }
  hide();
}

LoadingHud::~LoadingHud() = default;

LoadingHud* LoadingHud::showHUDAddedToAnimated(QWidget* view, bool animated) {
  if (!view) return nullptr;
  auto* hud = new LoadingHud(view);
  UserMessages::current().setNetworkActivityIndicatorVisible(true);
  hud->showAnimated(animated);
  return hud;
}

LoadingHud* LoadingHud::HUDForView(QWidget* view) {
  if (!view) return nullptr;
  const QObjectList& children = view->children();
  for (auto it = children.crbegin(); it != children.crend(); ++it) {
    auto* hud = qobject_cast<LoadingHud*>(*it);
    // One already on its way out is not found again, so two hides take down two overlays.
    if (hud && hud->isShowing()) return hud;
  }
  return nullptr;
}

bool LoadingHud::hideHUDForViewAnimated(QWidget* view, bool animated) {
  LoadingHud* hud = HUDForView(view);
  if (!hud) return false;
  hud->setRemoveFromSuperViewOnHide(true);
  UserMessages::current().setNetworkActivityIndicatorVisible(false);
  hud->hideAnimated(animated);
  return true;
}

LoadingHud* LoadingHud::showMessagToView(const QString& text, QWidget* view) {
  if (!view) view = WidgetUserMessages::keyWindow();
  LoadingHud* hud = showHUDAddedToAnimated(view, true);
  if (!hud) return nullptr;
  hud->setLabelText(text);
  hud->setRemoveFromSuperViewOnHide(true);
  hud->setDimBackground(true);
  return hud;
}

void LoadingHud::setLabelText(const QString& text) {
  labelText_ = text;
  update();
}

void LoadingHud::setDimBackground(bool dim) {
  dimBackground_ = dim;
  update();
}

void LoadingHud::setOpacityValue(double opacity) {
  opacity_ = opacity;
  update();
}

void LoadingHud::showAnimated(bool animated) {
  showing_ = true;
  if (parentWidget()) setGeometry(parentWidget()->rect());
  show();
  raise();
  startSpinning();
  if (animation_) animation_->stop();
  const double from = opacity_;
  animation_ =
      ScheduledAnimation::start(this, kFadeMs, ScheduledAnimation::Curve::EaseInOut, animated,
                                [this, from](double t) { setOpacityValue(from + (1 - from) * t); });
}

void LoadingHud::hideAnimated(bool animated) {
  if (!showing_) return;
  showing_ = false;
  if (animation_) animation_->stop();
  const double from = opacity_;
  animation_ = ScheduledAnimation::start(
      this, kFadeMs, ScheduledAnimation::Curve::EaseInOut, animated,
      [this, from](double t) { setOpacityValue(from * (1 - t)); }, [this] { finishHiding(); });
}

void LoadingHud::finishHiding() {
  stopSpinning();
  hide();
  if (removeOnHide_) {
    if (parentWidget()) parentWidget()->removeEventFilter(this);
    setParent(nullptr);
    deleteLater();
  }
}

void LoadingHud::startSpinning() {
  if (spinTimer_) return;
  spinTimer_ = platform::Scheduler::current().repeat(this, kSpinStepMs, [this] {
    phase_ = (phase_ + 1) % kSpokes;
    update();
  });
}

void LoadingHud::stopSpinning() {
  if (spinTimer_) platform::Scheduler::current().cancel(spinTimer_);
  spinTimer_ = 0;
}

bool LoadingHud::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize)
    setGeometry(parentWidget()->rect());
  return QWidget::eventFilter(watched, event);
}

QRect LoadingHud::boxRect() const {
  const QFontMetrics fm(labelFont());
  const int textW = labelText_.isEmpty() ? 0 : fm.horizontalAdvance(labelText_);
  const int h = kSpinnerSize + (labelText_.isEmpty() ? 0 : kGap + fm.height()) + 2 * kMargin;
  // Square while the label is short, never wider than the view allows.
  int w = qMax(h, qMax(kSpinnerSize, textW) + 2 * kMargin);
  w = qMax(0, qMin(w, width() - 2 * kMargin));
  return QRect((width() - w) / 2, (height() - h) / 2, w, h);
}

void LoadingHud::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(opacity_);
  if (dimBackground_) {
    // A radial dimming, darkest at the edges.
    QRadialGradient g(rect().center(), qMax(width(), height()) / 1.4);
    g.setColorAt(0, QColor(0, 0, 0, 0));
    g.setColorAt(1, QColor(0, 0, 0, 190));
    p.fillRect(rect(), g);
  }
  const QRect box = boxRect();
  QPainterPath path;
  path.addRoundedRect(QRectF(box), 10, 10);
  p.fillPath(path, QColor(0, 0, 0, 204));

  // Twelve spokes, the newest brightest.
  const QPointF c(box.center().x() + 0.5, box.top() + kMargin + kSpinnerSize / 2.0);
  for (int i = 0; i < kSpokes; ++i) {
    const int age = (phase_ - i + kSpokes) % kSpokes;
    QColor color = Qt::white;
    color.setAlphaF(1.0 - 0.07 * age);
    p.save();
    p.translate(c);
    p.rotate(i * 360.0 / kSpokes);
    p.setPen(QPen(color, 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0, -kSpinnerSize / 2.0 + 2), QPointF(0, -kSpinnerSize / 4.0));
    p.restore();
  }
  if (!labelText_.isEmpty()) {
    p.setPen(Qt::white);
    p.setFont(labelFont());
    const QFontMetrics fm(labelFont());
    const QRect textRect(box.left() + 4, box.top() + kMargin + kSpinnerSize + kGap, box.width() - 8,
                         fm.height());
    p.drawText(textRect, Qt::AlignHCenter | Qt::AlignVCenter,
               fm.elidedText(labelText_, Qt::ElideRight, textRect.width()));
  }
}
