#include "platform/ImageView.h"

#include <QPainter>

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
}

void ImageView::setImageWithURL(const QUrl& url, const QImage& placeholder,
                                ImageLoader::Completion completion, ImageLoader* loader) {
  cancelImageLoad();
  url_ = url;
  image_ = placeholder;
  update();
  loader_ = loader ? loader : &ImageLoader::shared();
  loader_->load(url, this, [this, completion](const QImage& image, const QString& error) {
    loader_ = nullptr;
    if (!image.isNull()) {
      image_ = image;
      update();
    }
    if (completion) completion(image, error);
  });
}

void ImageView::paintEvent(QPaintEvent*) {
  if (image_.isNull() || width() <= 0 || height() <= 0) return;
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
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
  p.setClipRect(rect());
  p.drawImage(target, image_);
}

}  // namespace platform
