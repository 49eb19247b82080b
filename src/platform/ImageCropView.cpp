/*
 * Shows a picture under a fixed square frame and crops it. The picture's placement is held as
 * scale_ and offset_; moveBy, zoomBy, resizes and construction all end in clampToFrame, which
 * keeps the picture covering the frame. croppedImage maps the frame back through the same scale
 * and offset into picture pixels, and paintEvent draws with them.
 */
#include "platform/ImageCropView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace platform {

ImageCropView::ImageCropView(const QRect& frame, const QSize& cropSize, const QImage& image,
                             QWidget* parent)
    : QWidget(parent), image_(image), cropSize_(cropSize) {
  setObjectName("ImageCropView");
  setGeometry(frame);
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Example: frame 400×300, picture 800×600, crop 200×200: the fit is min(0.5, 0.5) = 0.5, above
  // the minimum 0.333, so scale 0.5 and offset (0, 0).
  if (!image_.isNull()) {
    // Start with the whole picture in the view's width (or height), centred.
    scale_ = std::max(minimumScale(),
                      std::min(double(frame.width()) / image_.width(),
                               double(frame.height()) / image_.height()));
    offset_ = QPointF((frame.width() - image_.width() * scale_) / 2,
                      (frame.height() - image_.height() * scale_) / 2);
    clampToFrame();
  }
}

QRect ImageCropView::cropRect() const {
  return QRect(QPoint((width() - cropSize_.width()) / 2, (height() - cropSize_.height()) / 2),
               cropSize_);
}

double ImageCropView::minimumScale() const {
  // The smallest scale at which the picture covers the frame in both directions: crop 200, picture
  // 800×600 gives max(0.25, 0.333), so the 600 pixels become 200 points tall.
  if (image_.isNull()) return 1;
  return std::max(double(cropSize_.width()) / image_.width(),
                  double(cropSize_.height()) / image_.height());
}

void ImageCropView::clampToFrame() {
  if (image_.isNull()) return;
  scale_ = std::max(scale_, minimumScale());
  const QRectF crop(cropRect());
  const double w = image_.width() * scale_, h = image_.height() * scale_;
  // The picture must cover the frame: its left edge no further right than the frame's, etc.
  offset_.setX(std::clamp(offset_.x(), crop.right() + 1 - w, crop.left()));
  offset_.setY(std::clamp(offset_.y(), crop.bottom() + 1 - h, crop.top()));
}

void ImageCropView::moveBy(const QPointF& delta) {
  offset_ += delta;
  clampToFrame();
  update();
}

void ImageCropView::zoomBy(double factor) {
  if (image_.isNull() || factor <= 0) return;
  const QPointF centre = QRectF(cropRect()).center();
  // The picture point under the frame's centre, kept under the centre after the zoom, which is
  // limited to eight times the minimum.
  const QPointF inPicture = (centre - offset_) / scale_;
  scale_ = std::clamp(scale_ * factor, minimumScale(), minimumScale() * 8);
  offset_ = centre - inPicture * scale_;
  clampToFrame();
  update();
}

QImage ImageCropView::croppedImage() const {
  if (image_.isNull()) return QImage();
  const QRectF crop(cropRect());
  // Example: frame at (100, 50) sized 200, offset (0, 0), scale 0.5 gives the source (200, 100,
  // 400, 400).
  QRect source(int(std::lround((crop.left() - offset_.x()) / scale_)),
               int(std::lround((crop.top() - offset_.y()) / scale_)),
               int(std::lround(crop.width() / scale_)), int(std::lround(crop.height() / scale_)));
  // Rounding can make the sides differ, so the source is forced square on the shorter side (at
  // least one pixel) and shifted back inside the picture.
  const int side = std::max(1, std::min(source.width(), source.height()));
  source.setSize(QSize(side, side));
  source.moveLeft(std::clamp(source.left(), 0, std::max(0, image_.width() - side)));
  source.moveTop(std::clamp(source.top(), 0, std::max(0, image_.height() - side)));
  return image_.copy(source.intersected(image_.rect()));
}

void ImageCropView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Opaque paint events promise every pixel is drawn, so the background is filled before the
  // picture.
  p.fillRect(rect(), Qt::black);
  if (!image_.isNull()) {
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(offset_, QSizeF(image_.width() * scale_, image_.height() * scale_)), image_);
  }
  QPainterPath outside;
  outside.addRect(rect());
  QPainterPath frame;
  frame.addRect(cropRect());
  p.fillPath(outside.subtracted(frame), QColor(0, 0, 0, 140));
  p.setPen(QPen(Qt::white, 1));
  // Inset by half a point so the one-point line falls on whole pixels inside the frame.
  p.drawRect(QRectF(cropRect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void ImageCropView::mousePressEvent(QMouseEvent* event) { lastMouse_ = event->position(); }

void ImageCropView::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  moveBy(event->position() - lastMouse_);
  lastMouse_ = event->position();
}

void ImageCropView::wheelEvent(QWheelEvent* event) {
  // One wheel notch (120) zooms by 1.0015^120 ≈ 1.197; the opposite direction divides by the same.
  zoomBy(std::pow(1.0015, event->angleDelta().y()));
}

// cropRect depends on the widget's size, so the placement is clamped again after a resize.
void ImageCropView::resizeEvent(QResizeEvent*) { clampToFrame(); }

}  // namespace platform
