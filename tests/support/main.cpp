#include <QApplication>
#include <gtest/gtest.h>

#include "platform/ImageLoader.h"
#include "platform/Memory.h"
#include "platform/WebProcesses.h"
#include "platform/WebSandbox.h"

// Tests that touch widgets, timers or the network need one QApplication for the whole run.
int main(int argc, char** argv) {
  platform::keepOneHeap();  // as the program: before any thread
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The program's own choice of the web engine's sandbox, so that web views run here as there.
  platform::chooseWebSandboxForUser();
  // And its renderer processes: its own pages share one.
  platform::chooseWebProcessModel();
  // Web views share GL contexts with the widgets; Qt WebEngine needs this before QApplication.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  QApplication::setApplicationName("kavuno-test");
  QApplication::setOrganizationName("kavuno");
  // A picture named in code but absent from the resources fails the test that asked for it.
  platform::setMissingImageHandler([](const QString& name, const QString& folder) {
    ADD_FAILURE() << "no image named \"" << name.toStdString() << "\" in " << folder.toStdString();
  });
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
