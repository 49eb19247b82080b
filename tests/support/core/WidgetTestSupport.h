#pragma once

// Set-up shared by the widget tests: the generated resources, a fresh data folder, a manual
// clock, and a key window of the default phone size.

#include <QAbstractButton>
#include <QWidget>
#include <memory>

#include "support/core/CoreTestSupport.h"
#include "platform/Animation.h"
#include "platform/DeviceProfile.h"
#include "platform/ImageLoader.h"
#include "platform/ViewController.h"  // before MainWindow.h, which needs it complete
#include "platform/MainWindow.h"
#include "support/ManualClock.h"

namespace widgettest {

// The pictures the build drew (tools/imagegen) are in the build's resource folder.
inline QString resourceFolder() { return qEnvironmentVariable("KAVUNO_BUILD_DIR") + "/resources"; }

inline void useBuildResources() { platform::setResourceDir(resourceFolder()); }

// A key window on the manual clock; everything made on it goes with the fixture.
class WindowFixture {
 public:
  explicit WindowFixture(QSize screen = QSize(375, 667)) {
    coretest::freshDataDir();
    useBuildResources();
    platform::setAnimationsInstant(false);
    platform::DeviceProfile profile;
    profile.screenSize = screen;
    platform::DeviceProfile::setCurrent(profile);
    window = std::make_unique<platform::MainWindow>();
    window->setAutoFillBackground(true);
    QPalette pal = window->palette();
    pal.setColor(QPalette::Window, QColor(236, 240, 245));
    window->setPalette(pal);
    window->makeKeyAndVisible();
  }
  ~WindowFixture() {
    window.reset();
    platform::DeviceProfile::resetCurrent();
    testsupport::processEvents();
  }

  testsupport::ManualClock clock;
  std::unique_ptr<platform::MainWindow> window;
};

// What a button draws: its text with the shortcut marks taken out ("&&" draws "&").
inline QString drawnText(const QAbstractButton* button) {
  const QString text = button->text();
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && ++i >= text.size()) break;
    out += text[i];
  }
  return out;
}

}  // namespace widgettest
