#include "platform/MainWindow.h"

#include "platform/DeviceProfile.h"
#include "platform/ViewController.h"

#include <QShowEvent>

namespace platform {

namespace {
QPointer<MainWindow>& keyWindowSlot() {
  static QPointer<MainWindow> window;
  return window;
}

// The screen of this root that is seen: the top of what it presents, or the root itself.
ViewController* seenScreen(ViewController* root) {
  ViewController* seen = root;
  while (seen && seen->presentedViewController()) seen = seen->presentedViewController();
  return seen;
}
}  // namespace

MainWindow::MainWindow(QWidget* parent) : QWidget(parent) {
  setFixedSize(DeviceProfile::current().screenSize);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setWindowTitle(QStringLiteral("kavuno"));
}

MainWindow::~MainWindow() = default;

void MainWindow::setRootViewController(ViewController* root) {
  if (root == root_) return;
  ViewController* old = root_;
  if (root) {
    root->setParent(this);
    root->setGeometry(rect());
  }
  if (onScreen_) {
    if (root) root->loadViewsForDisplay();
    if (old) seenScreen(old)->beginAppearanceTransition(false, false);
    if (root) root->beginAppearanceTransition(true, false);
  }
  root_ = root;
  if (root) {
    root->show();
    root->lower();  // under anything presented
  }
  if (old) old->hide();
  if (onScreen_) {
    if (old) seenScreen(old)->endAppearanceTransition();
    if (root) root->endAppearanceTransition();
  }
  if (old) old->deleteLater();
}

void MainWindow::makeKeyAndVisible() {
  keyWindowSlot() = this;
  show();
}

MainWindow* MainWindow::keyWindow() { return keyWindowSlot(); }

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (event->spontaneous() || onScreen_) return;
  onScreen_ = true;
  if (ViewController* seen = seenScreen(root_)) {
    seen->beginAppearanceTransition(true, false);
    seen->endAppearanceTransition();
  }
}

void MainWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (event->spontaneous() || !onScreen_) return;
  onScreen_ = false;
  if (ViewController* seen = seenScreen(root_)) {
    seen->beginAppearanceTransition(false, false);
    seen->endAppearanceTransition();
  }
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (root_) root_->setGeometry(rect());
}

}  // namespace platform
