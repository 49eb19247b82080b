#pragma once

#include <QImage>
#include <QMargins>
#include <QRectF>
#include <QString>

class QPainter;

// A stretchable image: the caps keep their size and the middle fills the rest.
struct ResizableImage {
  QImage image;
  QMargins capInsets;
  bool tile = false;  // the middle and edges repeat instead of stretching

  bool isNull() const { return image.isNull(); }
  void draw(QPainter* painter, const QRect& target) const;
};

struct UIImageAdjust {
  // The named image with caps of 10 points on all four sides and a tiled middle.
  static ResizableImage resizedGoledenBGImage(const QString& name);
};
