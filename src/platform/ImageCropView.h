#pragma once

#include <QImage>
#include <QPointF>
#include <QSize>
#include <QWidget>

namespace platform {

// Crops a picture to a square: the picture fills the view, a frame of the crop size sits in
// the middle over a dimmed surround; dragging moves the picture and the wheel zooms it, never
// so far that the frame shows anything but the picture.
class ImageCropView : public QWidget {
  Q_OBJECT
 public:
  ImageCropView(const QRect& frame, const QSize& cropSize, const QImage& image,
                QWidget* parent = nullptr);

  // The part of the picture under the frame, at the picture's own resolution.
  QImage croppedImage() const;
  QRect cropRect() const;  // the frame, in the view's coordinates
  double scale() const { return scale_; }
  QPointF offset() const { return offset_; }
  // Moves the picture by delta view points, as a drag does (kept covering the frame).
  void moveBy(const QPointF& delta);
  // Multiplies the zoom by factor about the frame's centre (kept covering the frame).
  void zoomBy(double factor);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  double minimumScale() const;
  void clampToFrame();

  QImage image_;
  QSize cropSize_;
  double scale_ = 1;      // view points per picture pixel
  QPointF offset_;        // where the picture's top left sits in the view
  QPointF lastMouse_;
};

}  // namespace platform
