/*
 * Draws stretchable images with qDrawBorderPixmap, keeping the caps and stretching or tiling the
 * rest, and builds one tiled preset.
 */
#include "core/widgets/UIImageAdjust.h"

#include <QPainter>
#include <QPixmap>
#include <qdrawutil.h>

#include "platform/ImageLoader.h"

void ResizableImage::draw(QPainter* painter, const QRect& target) const {
  if (image.isNull() || !painter) return;
  const QPixmap pixmap = QPixmap::fromImage(image);
  // E.g. caps of 10 on an image with ratio 2 take 20 source pixels but 10 target points.
  const qreal ratio = image.devicePixelRatio();
  // Source margins are in pixels, target margins in points.
  const QMargins source(qRound(capInsets.left() * ratio), qRound(capInsets.top() * ratio),
                        qRound(capInsets.right() * ratio), qRound(capInsets.bottom() * ratio));
  // The same rule applies horizontally and vertically.
  const Qt::TileRule rule = tile ? Qt::RepeatTile : Qt::StretchTile;
  qDrawBorderPixmap(painter, target, capInsets, pixmap, pixmap.rect(), source,
                    QTileRules(rule, rule));
}

ResizableImage UIImageAdjust::resizedGoledenBGImage(const QString& name) {
  ResizableImage out;
  // A missing image gives a null result, and draw() then paints nothing.
  out.image = platform::imageNamed(name);
  out.capInsets = QMargins(10, 10, 10, 10);
  out.tile = true;
  return out;
}
