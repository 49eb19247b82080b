// Draws the program's pictures into a resource folder. Everything is drawn from fixed shapes and
// colours, so every run writes the same bytes. The pictures themselves live in one file per
// group (core.cpp, and one per subsystem), each registered with KAVUNO_IMAGES.
//
//   kavuno_imagegen <resource folder>

#include "ImageGen.h"

#include <QDir>
#include <QFileInfo>
#include <QtMath>
#include <cstdio>
#include <QGuiApplication>
#include <map>
#include <string>

namespace imagegen {

QString outDir;
// Every picture is drawn once at its size in points and once at twice that ("@2x"), so a
// window scaled for a large screen shows pictures drawn for it, not blown up.
int scale = 1;
int written = 0;
bool failed = false;

std::map<std::string, Drawer>& drawers() {
  static std::map<std::string, Drawer> all;
  return all;
}

Registration::Registration(const char* name, Drawer draw) { drawers()[name] = draw; }

QImage canvas(int w, int h) {
  QImage image(w * scale, h * scale, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
  image.fill(Qt::transparent);
  return image;
}

void save(const QImage& image, const QString& name) {
  QString file = name;
  if (scale != 1) {
    const int dot = file.lastIndexOf('.');
    file.insert(dot < 0 ? file.size() : dot, QStringLiteral("@%1x").arg(scale));
  }
  const QString path = outDir + '/' + file;
  QDir().mkpath(QFileInfo(path).absolutePath());
  if (!image.convertToFormat(QImage::Format_ARGB32).save(path, "PNG")) {
    std::fprintf(stderr, "kavuno_imagegen: cannot write %s\n", qPrintable(path));
    failed = true;
    return;
  }
  ++written;
}

QFont font(int px, bool bold) {
  QFont f(QStringLiteral("Noto Sans CJK SC"));
  f.setPixelSize(px);
  f.setBold(bold);
  f.setHintingPreference(QFont::PreferFullHinting);
  return f;
}

void begin(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
}

QPainterPath star(QPointF c, double outer, double inner) {
  QPainterPath path;
  for (int i = 0; i < 10; ++i) {
    const double r = i % 2 ? inner : outer;
    const double a = -M_PI / 2 + i * M_PI / 5;
    const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    if (i == 0)
      path.moveTo(pt);
    else
      path.lineTo(pt);
  }
  path.closeSubpath();
  return path;
}

}  // namespace imagegen

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: kavuno_imagegen <resource folder>\n");
    return 2;
  }
  imagegen::outDir = QString::fromLocal8Bit(argv[1]);
  for (const int scale : {1, 2}) {
    imagegen::scale = scale;
    for (const auto& [name, draw] : imagegen::drawers()) draw();
  }
  std::printf("kavuno_imagegen: %d images in %s\n", imagegen::written,
              qPrintable(imagegen::outDir));
  return imagegen::failed ? 1 : 0;
}
