#include "core/widgets/ShadowOpacityEffect.h"

#include <QPainter>

ShadowOpacityEffect::ShadowOpacityEffect(QObject* parent) : QGraphicsDropShadowEffect(parent) {
  setColor(QColor(0, 0, 0, int(0.8 * 255 + 0.5)));
  // A layer shadow's radius is its blur radius; the effect's is the full blur extent.
  setBlurRadius(12);
  setOffset(4, 4);
}

void ShadowOpacityEffect::setOpacity(double opacity) {
  opacity = qBound(0.0, opacity, 1.0);
  if (qFuzzyCompare(opacity_ + 1, opacity + 1)) return;
  opacity_ = opacity;
  update();
}

void ShadowOpacityEffect::draw(QPainter* painter) {
  if (opacity_ <= 0) return;
  painter->save();
  painter->setOpacity(painter->opacity() * opacity_);
  QGraphicsDropShadowEffect::draw(painter);
  painter->restore();
}
