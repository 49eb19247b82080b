#pragma once

#include <QGraphicsDropShadowEffect>

// A view's alpha together with a layer shadow (the two looks the toasts combine): the view and
// its shadow are drawn at the view's alpha, the shadow outside the view's bounds.
class ShadowOpacityEffect : public QGraphicsDropShadowEffect {
  Q_OBJECT
 public:
  // The shadow of the toasts: black, opacity 0.8, radius 6, offset 4 by 4.
  explicit ShadowOpacityEffect(QObject* parent = nullptr);

  double opacity() const { return opacity_; }
  void setOpacity(double opacity);

 protected:
  void draw(QPainter* painter) override;

 private:
  double opacity_ = 1.0;
};
