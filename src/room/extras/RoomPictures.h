#pragma once

#include <QImage>
#include <QPixmap>

// Small drawing helpers of the room's extras.
namespace RoomPictures {
// The image cut round to size, with a white ring of the given width.
QPixmap roundAvatar(const QImage& image, int size, int ring);
// The image scaled to the height (nothing for a null image).
QPixmap fitted(const QImage& image, int height);
// The image scaled into a square of the side.
QPixmap square(const QImage& image, int side);
}  // namespace RoomPictures
