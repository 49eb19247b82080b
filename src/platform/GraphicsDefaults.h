#pragma once

#include <QString>

namespace platform {

// Whether an OpenGL renderer name is a software rasteriser (Mesa's llvmpipe, softpipe, swrast).
bool isSoftwareRenderer(const QString& renderer);

// The OpenGL renderer of the shared context, empty when there is no OpenGL. Needs the
// application (with Qt::AA_ShareOpenGLContexts set before it).
QString sharedContextRenderer();

// Web views draw through Qt Quick and Chromium's GPU process. Where OpenGL is software only (or
// missing) both crash or stall in the driver, so there they draw in software: the Qt Quick
// software backend and Chromium without its GPU process. Settings the user made in the
// environment (QT_QUICK_BACKEND, a "--disable-gpu" or "--enable-gpu..." flag) are kept. Runs
// after the application exists and before the first web view. Returns true when it chose
// software.
bool chooseWebRenderingForMachine(const QString& renderer);

}  // namespace platform
