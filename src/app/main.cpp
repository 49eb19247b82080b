#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("kavuno");
  QApplication::setOrganizationName("kavuno");
  QMainWindow window;
  window.setWindowTitle("kavuno");
  auto* label = new QLabel(QString::fromUtf8("kavuno 直播"), &window);
  label->setAlignment(Qt::AlignCenter);
  window.setCentralWidget(label);
  window.resize(375, 667);
  window.show();
  return app.exec();
}
