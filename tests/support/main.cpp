#include <QApplication>
#include <gtest/gtest.h>

// Tests that touch widgets, timers or the network need one QApplication for the whole run.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Web views share GL contexts with the widgets; Qt WebEngine needs this before QApplication.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  QApplication::setApplicationName("kavuno-test");
  QApplication::setOrganizationName("kavuno");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
