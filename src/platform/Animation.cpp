#include "platform/Animation.h"

#include <QEasingCurve>

namespace platform {

namespace {
bool& instantFlag() {
  static bool instant = false;
  return instant;
}
}  // namespace

void setAnimationsInstant(bool instant) { instantFlag() = instant; }
bool animationsInstant() { return instantFlag(); }

QPointer<QVariantAnimation> animate(QObject* context, int durationMs, bool animated,
                                    std::function<void(double)> step, std::function<void()> done) {
  if (!animated || animationsInstant() || durationMs <= 0) {
    if (step) step(1.0);
    if (done) done();
    return {};
  }
  auto* animation = new QVariantAnimation(context);
  animation->setStartValue(0.0);
  animation->setEndValue(1.0);
  animation->setDuration(durationMs);
  animation->setEasingCurve(QEasingCurve::InOutQuad);
  if (step) {
    QObject::connect(animation, &QVariantAnimation::valueChanged, animation,
                     [step](const QVariant& v) { step(v.toDouble()); });
  }
  QObject::connect(animation, &QAbstractAnimation::finished, animation, [done] {
    if (done) done();
  });
  animation->start(QAbstractAnimation::DeleteWhenStopped);
  return animation;
}

void finishAnimation(QVariantAnimation* animation) {
  if (!animation || animation->state() != QAbstractAnimation::Running) return;
  animation->setCurrentTime(animation->duration());
}

}  // namespace platform
