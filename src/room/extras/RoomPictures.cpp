/*
 * Turns loaded images into the pixmaps the room's extras draw: a round avatar with an optional
 * white ring, a picture scaled to a height, and one scaled to fit inside a square.
 */
#include "room/extras/RoomPictures.h"

#include <QPainter>
#include <QPainterPath>

namespace RoomPictures {

QPixmap roundAvatar(const QImage& image, int size, int ring) {
  QPixmap out(size, size);
  out.fill(Qt::transparent);
  QPainter p(&out);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  QPainterPath circle;
  circle.addEllipse(QRectF(0, 0, size, size));
  p.setClipPath(circle);
  // Expanding scaling fills the whole circle and the clip cuts off the overflow. With no image,
  // the circle gets a flat fill instead.
  if (!image.isNull())
    p.drawImage(QRect(0, 0, size, size),
                image.scaled(size, size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
  else
    p.fillRect(0, 0, size, size, QColor(0x5a, 0x55, 0x70));
  p.setClipping(false);
  if (ring > 0) {
    p.setPen(QPen(Qt::white, ring));
    // The pen straddles its path, so insetting by half the ring keeps the stroke inside the
    // pixmap. For size 40 and ring 2, the ellipse is 38 wide at (1,1) and its stroke spans 0 to 2
    // at the edges.
    p.drawEllipse(QRectF(ring / 2.0, ring / 2.0, size - ring, size - ring));
  }
  return out;
}

QPixmap fitted(const QImage& image, int height) {
  if (image.isNull()) return {};
  return QPixmap::fromImage(image.scaledToHeight(height, Qt::SmoothTransformation));
}

QPixmap square(const QImage& image, int side) {
  if (image.isNull()) return {};
  return QPixmap::fromImage(
      image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

}  // namespace RoomPictures
