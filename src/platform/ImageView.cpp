#include "platform/ImageView.h"

#include <QPainterPath>

#include <QPainter>

#include <cmath>
#include <utility>

namespace platform {

ImageView::ImageView(QWidget* parent) : QWidget(parent) {}

ImageView::~ImageView() { cancelImageLoad(); }

void ImageView::setImage(const QImage& image) {
  cancelImageLoad();
  url_ = QUrl();
  image_ = image;
  update();
}

void ImageView::setContentMode(ContentMode mode) {
  mode_ = mode;
  update();
}

void ImageView::cancelImageLoad() {
  if (loader_) loader_->cancel(this);
  loader_ = nullptr;
  completion_ = {};
}

void ImageView::setImageWithURL(const QUrl& url, const QImage& placeholder,
                                ImageLoader::Completion completion, ImageLoader* loader) {
  ImageLoader* const from = loader ? loader : &ImageLoader::shared();
  if (loader_ && loader_ == from && url == url_) {
    // Still on its way (a list reloaded with this row in view): asking again would throw the
    // download away and start it over.
    image_ = placeholder;
    completion_ = std::move(completion);
    update();
    return;
  }
  cancelImageLoad();
  url_ = url;
  image_ = placeholder;
  completion_ = std::move(completion);
  update();
  loader_ = from;
  loader_->load(url, this, [this, url](const QImage& image, const QString& error) {
    // A picture for an address this view has since left (a reused row) goes nowhere.
    if (url != url_) return;
    loader_ = nullptr;
    if (!image.isNull()) {
      image_ = image;
      update();
    }
    const ImageLoader::Completion done = std::exchange(completion_, {});
    if (done) done(image, error);
  });
}

void ImageView::setCornerRadius(double radius) {
  cornerRadius_ = qMax(0.0, radius);
  update();
}

void ImageView::setBorder(double width, const QColor& color) {
  borderWidth_ = qMax(0.0, width);
  borderColor_ = color;
  update();
}

void ImageView::paintEvent(QPaintEvent*) {
  if (width() <= 0 || height() <= 0) return;
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setRenderHint(QPainter::Antialiasing, cornerRadius_ > 0.0 || borderWidth_ > 0.0);
  const QRectF bounds(rect());
  const double radius = qMin(cornerRadius_, qMin(bounds.width(), bounds.height()) / 2);
  QPainterPath shape;
  shape.addRoundedRect(bounds, radius, radius);
  if (!image_.isNull()) drawContent(p, radius > 0.0 ? &shape : nullptr);
  if (borderWidth_ > 0.0) {
    // Inside the edge, as the layer draws it.
    const double half = borderWidth_ / 2;
    const QRectF inner = bounds.adjusted(half, half, -half, -half);
    const double r = qMax(0.0, radius - half);
    p.setClipping(false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(borderColor_, borderWidth_));
    p.drawRoundedRect(inner, r, r);
  }
}

void ImageView::drawContent(QPainter& p, const QPainterPath* clip) {
  // Sizes in points: a "@2x" image counts at half its pixels.
  const QSizeF imageSize = image_.deviceIndependentSize();
  QRectF target(rect());
  switch (mode_) {
    case ContentMode::ScaleToFill:
      break;
    case ContentMode::AspectFit:
    case ContentMode::AspectFill: {
      QSizeF size = imageSize;
      size.scale(QSizeF(width(), height()), mode_ == ContentMode::AspectFit
                                                ? Qt::KeepAspectRatio
                                                : Qt::KeepAspectRatioByExpanding);
      target = QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
      break;
    }
    case ContentMode::Center:
      target =
          QRectF(QPointF((width() - imageSize.width()) / 2, (height() - imageSize.height()) / 2),
                 imageSize);
      break;
  }
  drawImageInBands(p, target, image_, rect(), clip);
}

void drawImageInBands(QPainter& p, const QRectF& target, const QImage& image, const QRect& clip,
                      const QPainterPath* shape) {
  // Qt shares a draw of many spans out among its pool threads and waits for them; for a
  // picture the size of a gift over the video, or a round avatar in a list, the handoff costs
  // more CPU, and more time, than it saves (on a busy machine, frames). Bands of a few device
  // rows each are drawn on this thread, every pixel as the single draw would. A rounded shape's
  // soft edges make many spans a row, so its bands are thinner.
  const int bandDeviceRows = shape ? 4 : 64;
  const QRect area = target.toAlignedRect() & clip;
  if (area.isEmpty()) return;
  auto clipTo = [&](const QRectF& rows) {
    if (shape) {
      p.setClipPath(*shape);
      p.setClipRect(rows, Qt::IntersectClip);
    } else {
      p.setClipRect(rows);
    }
  };
  // Band edges lie on whole device rows: an edge inside a row (3 points are 3.75 rows at
  // x1.25, and a view may start mid-row) leaves that row partly covered by both bands, a
  // seam where a soft clip blends twice.
  const QTransform toDevice = p.deviceTransform();
  bool invertible = false;
  const QTransform toLogical = toDevice.inverted(&invertible);
  if (toDevice.type() > QTransform::TxScale || !invertible) {
    clipTo(area);  // turned or sheared: no rows to cut along
    p.drawImage(target, image);
    return;
  }
  const QRectF device = toDevice.mapRect(QRectF(area));
  const double left = std::floor(device.left()), right = std::ceil(device.right());
  const int top = int(std::floor(device.top())), bottom = int(std::ceil(device.bottom()));
  for (int y = top; y < bottom; y += bandDeviceRows) {
    const QRectF rows(left, y, right - left, qMin(bandDeviceRows, bottom - y));
    clipTo(toLogical.mapRect(rows) & QRectF(clip));
    p.drawImage(target, image);
  }
}

}  // namespace platform
