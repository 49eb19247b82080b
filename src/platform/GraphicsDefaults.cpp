/*
 * Decides whether OpenGL is software-only and, if so, switches web rendering to software through
 * environment variables. sharedContextRenderer reads the renderer name through a context in the
 * global share group, isSoftwareRenderer classifies that name, and chooseWebRenderingForMachine
 * acts on the verdict.
 */
#include "platform/GraphicsDefaults.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

namespace platform {

bool isSoftwareRenderer(const QString& renderer) {
  // An empty name counts as software, so a machine where no renderer could be read is treated like
  // one without a GPU.
  const QString r = renderer.toLower();
  return r.isEmpty() || r.contains(QLatin1String("llvmpipe")) ||
         r.contains(QLatin1String("softpipe")) || r.contains(QLatin1String("swrast")) ||
         r.contains(QLatin1String("software"));
}

QString sharedContextRenderer() {
  QOpenGLContext* shared = QOpenGLContext::globalShareContext();
  if (!shared || !shared->isValid()) return {};
  // A context of its own in the shared group, so the shared one is never made current here.
  QOpenGLContext context;
  context.setShareContext(shared);
  context.setFormat(shared->format());
  // Every failure on the way returns an empty name, which isSoftwareRenderer then reads as
  // software.
  if (!context.create()) return {};
  QOffscreenSurface surface;
  surface.setFormat(context.format());
  surface.create();
  if (!surface.isValid() || !context.makeCurrent(&surface)) return {};
  const auto* text = context.functions()->glGetString(GL_RENDERER);
  const QString renderer =
      text ? QString::fromLatin1(reinterpret_cast<const char*>(text)) : QString();
  context.doneCurrent();
  return renderer;
}

bool chooseWebRenderingForMachine(const QString& renderer) {
  if (!isSoftwareRenderer(renderer)) return false;
  if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
  QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  // A flag already present in either direction is left alone; otherwise "--disable-gpu" is
  // appended after a space, keeping any flags already set.
  if (!flags.contains("--disable-gpu") && !flags.contains("--enable-gpu")) {
    if (!flags.isEmpty()) flags += ' ';
    flags += "--disable-gpu";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
  }
  return true;
}

}  // namespace platform
