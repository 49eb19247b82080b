#pragma once

#include "platform/ImageLoader.h"

#include <QColor>
#include <QImage>
#include <QUrl>
#include <QWidget>

class QPainter;
class QPainterPath;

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
  // setImage, replaces a load still running: the view shows the picture of the address it
  // was last given, never a late one of an earlier address (a reused row's). A later call with
  // the same address and loader while its picture is still on its way keeps that download and
  // takes the new placeholder and completion. A failed load leaves the placeholder. The
  // completion runs after the view has taken the image. Uses the shared loader unless given.
  // Only http and https addresses load (they come from the service); the program's own
  // pictures are set with setImage (imageNamed, imageWithContentsOfFile).
  void setImageWithURL(const QUrl& url, const QImage& placeholder = QImage(),
                       ImageLoader::Completion completion = {}, ImageLoader* loader = nullptr);
  void cancelImageLoad();
  // The address of the last setImageWithURL (empty after setImage).
  QUrl imageURL() const { return url_; }

  // As a phone's layer: the image clipped to a rounded rectangle of this corner radius, and a
  // border of this width and colour drawn inside the edge, over the image (0: none).
  double cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(double radius);
  double borderWidth() const { return borderWidth_; }
  QColor borderColor() const { return borderColor_; }
  void setBorder(double width, const QColor& color);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void drawContent(QPainter& p, const QPainterPath* clip);

  QImage image_;
  ContentMode mode_ = ContentMode::ScaleToFill;
  double cornerRadius_ = 0.0;
  double borderWidth_ = 0.0;
  QColor borderColor_ = Qt::black;
  QUrl url_;
  QPointer<ImageLoader> loader_;  // set while a picture is on its way
  ImageLoader::Completion completion_;
};

// Draws image into target (scaled as the painter's hints say), clipped to clip (and to shape
// when given), in bands of few rows: the same pixels as one drawImage, without Qt's handing the
// rows to its threads.
void drawImageInBands(QPainter& p, const QRectF& target, const QImage& image, const QRect& clip,
                      const QPainterPath* shape = nullptr);

}  // namespace platform
