#pragma once

#include "platform/ImageLoader.h"

#include <QImage>
#include <QUrl>
#include <QWidget>

namespace platform {

// Shows one image, fitted to the view as its content mode says; can show the image at an
// address, with a placeholder until it has loaded.
class ImageView : public QWidget {
  Q_OBJECT
 public:
  enum class ContentMode { ScaleToFill, AspectFit, AspectFill, Center };

  explicit ImageView(QWidget* parent = nullptr);
  ~ImageView() override;

  QImage image() const { return image_; }
  void setImage(const QImage& image);
  ContentMode contentMode() const { return mode_; }
  void setContentMode(ContentMode mode);

  // Shows placeholder (may be null: nothing) at once, then the loaded image. A later call, or
  // setImage, replaces a load still running; a failed load leaves the placeholder. The
  // completion runs after the view has taken the image. Uses the shared loader unless given.
  void setImageWithURL(const QUrl& url, const QImage& placeholder = QImage(),
                       ImageLoader::Completion completion = {}, ImageLoader* loader = nullptr);
  void cancelImageLoad();
  // The address of the last setImageWithURL (empty after setImage).
  QUrl imageURL() const { return url_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage image_;
  ContentMode mode_ = ContentMode::ScaleToFill;
  QUrl url_;
  QPointer<ImageLoader> loader_;
};

}  // namespace platform
