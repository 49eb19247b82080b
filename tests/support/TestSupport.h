#pragma once

#include <QImage>
#include <QString>
#include <functional>

#include "support/QtPrinters.h"

class QWidget;

namespace testsupport {

// Where tests write what a person should look at (PNGs, audio files): build/test-output/<sub>.
QString outputPath(const QString& fileName);

// Renders the widget (shown offscreen if needed) and writes it as PNG; returns the image.
QImage renderToPng(QWidget* widget, const QString& fileName);

// Spins the Qt event loop until cond() holds or boundMs passes; returns whether it held.
// Objects given to deleteLater() are deleted on the way.
bool runUntil(const std::function<bool()>& cond, int boundMs = 5000);

// Runs the event loop for a while (for callbacks already due, not for waiting on timers),
// deleting what was given to deleteLater().
void processEvents(int ms = 0);

// A fresh temporary folder, removed when the process ends.
QString tempDir();

}  // namespace testsupport
