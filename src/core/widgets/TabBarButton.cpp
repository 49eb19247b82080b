/*
 * Paints the tab button itself instead of using the push-button style: first the background chosen
 * by selected_, then an optional image, then the title in the selection colour. Both layout
 * rectangles are fractions of the whole button, so the title and image move with its width. The
 * setters store their value and repaint; the pressed state is never read.
 */
#include "core/widgets/TabBarButton.h"

#include <QPainter>

#include "platform/ImageLoader.h"

TabBarButton::TabBarButton(QWidget* parent) : QPushButton(parent) { setUp(); }

TabBarButton::TabBarButton(const QString& title, QWidget* parent) : QPushButton(title, parent) {
  setUp();
}

TabBarButton::~TabBarButton() = default;

void TabBarButton::setUp() {
  QFont f;
  f.setPixelSize(14);
  setFont(f);
  background_ = platform::imageNamed(QStringLiteral("tab_bg.png"));
  selectedBackground_ = platform::imageNamed(QStringLiteral("tab_hl_bg.png"));
  // The button never takes keyboard focus.
  setFocusPolicy(Qt::NoFocus);
}

void TabBarButton::setSelected(bool selected) {
  selected_ = selected;
  update();
}

void TabBarButton::setImage(const QImage& image) {
  image_ = image;
  update();
}

QRectF TabBarButton::titleRectForContentRect(const QRectF& c) {
  // The title fills the right 60%; for content 100 wide it starts at x 40 and is 60 wide.
  return QRectF(c.x() + 0.4 * c.width(), c.y(), 0.6 * c.width(), c.height());
}

QRectF TabBarButton::imageRectForContentRect(const QRectF& c) {
  // A 15-wide frame ending 5 points before the title: for content 100 wide it runs from x 20 to
  // 35.
  return QRectF(c.x() + 0.4 * c.width() - 20, c.y(), 15, c.height());
}

void TabBarButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QImage& bg = selected_ ? selectedBackground_ : background_;
  // The background is stretched over the whole button; a missing image leaves it unpainted.
  if (!bg.isNull()) p.drawImage(QRectF(rect()), bg);
  const QRectF content(rect());
  if (!image_.isNull()) {
    // Centred in its frame, shrunk to fit.
    const QRectF frame = imageRectForContentRect(content);
    // Uses the image's size in points and only shrinks it; e.g. a 30x30 image in a 15x40 frame is
    // drawn at 15x15.
    QSizeF size = image_.deviceIndependentSize();
    if (size.width() > frame.width() || size.height() > frame.height())
      size.scale(frame.size(), Qt::KeepAspectRatio);
    p.drawImage(QRectF(frame.center().x() - size.width() / 2,
                       frame.center().y() - size.height() / 2, size.width(), size.height()),
                image_);
  }
  p.setFont(font());
  p.setPen(currentTitleColor());
  p.drawText(titleRectForContentRect(content), Qt::AlignLeft | Qt::AlignVCenter, text());
}
