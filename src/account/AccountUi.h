#pragma once

#include <QColor>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include "platform/ImageLoader.h"
#include "platform/Label.h"

// Small building blocks of the account screens' layouts (what their interface files held).
namespace AccountUi {

inline QPixmap pixmap(const QString& name) {
  return QPixmap::fromImage(platform::imageNamed(name));
}

// An image view: a label showing the named image scaled to its frame.
inline QLabel* imageView(QWidget* parent, const QString& name, const QRect& frame) {
  auto* view = new platform::Label(parent);
  view->setGeometry(frame);
  view->setScaledContents(true);
  view->setPixmap(pixmap(name));
  return view;
}

inline void setImage(QLabel* view, const QString& name) {
  if (view) view->setPixmap(pixmap(name));
}

// A flat button showing an image (and optionally a title over it).
inline QPushButton* imageButton(QWidget* parent, const QString& image, const QRect& frame,
                                const QString& title = QString()) {
  auto* button = new QPushButton(title, parent);
  button->setGeometry(frame);
  button->setFlat(true);
  button->setCursor(Qt::PointingHandCursor);
  if (!image.isEmpty()) {
    button->setStyleSheet("QPushButton { border: none; background: transparent; }");
    button->setIcon(QIcon(pixmap(image)));
    button->setIconSize(frame.size());
  }
  return button;
}

// A label of the given colour and pixel size.
inline QLabel* label(QWidget* parent, const QString& text, const QRect& frame, int px,
                     const QColor& color = QColor(0x33, 0x33, 0x33),
                     Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
  auto* l = new platform::Label(text, parent);
  l->setGeometry(frame);
  l->setAlignment(align);
  QFont f = l->font();
  f.setPixelSize(px);
  l->setFont(f);
  l->setStyleSheet(QString("QLabel { color: %1; background: transparent; }").arg(color.name()));
  return l;
}

// A button drawn on a stretched background image (another while pressed), its title centred in
// white.
class BackgroundButton : public QPushButton {
 public:
  BackgroundButton(const QString& normal, const QString& pressed, const QString& title,
                   QWidget* parent = nullptr)
      : QPushButton(title, parent), normal_(normal), pressed_(pressed) {
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(rect(), platform::imageNamed(isDown() ? pressed_ : normal_));
    p.setPen(QColor("#ffffff"));
    QFont f = font();
    f.setPixelSize(18);
    p.setFont(f);
    p.drawText(rect(), Qt::AlignCenter, text());
  }

 private:
  QString normal_, pressed_;
};

}  // namespace AccountUi
