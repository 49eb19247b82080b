#pragma once

// Shared drawing helpers of the image generator. Each file of pictures registers one drawing
// function with KAVUNO_IMAGES(name) { ... }; main() runs them all in name order, so adding a
// subsystem's pictures never touches another subsystem's file.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <functional>

namespace imagegen {

inline const QColor kAccent(255, 89, 85);  // the selected-tab red

// A transparent premultiplied canvas of w by h pixels.
QImage canvas(int w, int h);
// Writes image as PNG under the resource folder (sub-folders are made); a failure fails the run.
void save(const QImage& image, const QString& name);
// The UI's CJK font at a pixel size.
QFont font(int px, bool bold = false);
// Antialiased drawing, text and smooth scaling.
void begin(QPainter& p);
// A five-pointed star around c.
QPainterPath star(QPointF c, double outer, double inner);

using Drawer = void (*)();
struct Registration {
  Registration(const char* name, Drawer draw);
};

}  // namespace imagegen

#define KAVUNO_IMAGES_CAT2(a, b) a##b
#define KAVUNO_IMAGES_CAT(a, b) KAVUNO_IMAGES_CAT2(a, b)
#define KAVUNO_IMAGES(name)                                            \
  static void KAVUNO_IMAGES_CAT(draw_, name)();                        \
  static const ::imagegen::Registration KAVUNO_IMAGES_CAT(reg_, name)( \
      #name, &KAVUNO_IMAGES_CAT(draw_, name));                         \
  static void KAVUNO_IMAGES_CAT(draw_, name)()
