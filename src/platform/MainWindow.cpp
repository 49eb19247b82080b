#include "platform/MainWindow.h"

#include "platform/DeviceProfile.h"
#include "platform/DrawerController.h"
#include "platform/NavigationController.h"
#include "platform/ViewController.h"

#include <QKeySequence>
#include <QList>
#include <QShortcut>
#include <QShowEvent>

namespace platform {

namespace {
QPointer<MainWindow>& keyWindowSlot() {
  static QPointer<MainWindow> window;
  return window;
}

// Esc's action of an overlay, kept as its child so that it goes with it.
class EscapeAction : public QObject {
 public:
  EscapeAction(QWidget* overlay, std::function<void()> close)
      : QObject(overlay), overlay_(overlay), close_(std::move(close)) {}
  QWidget* overlay() const { return overlay_; }
  void run() const {
    if (close_) close_();
  }

 private:
  QWidget* overlay_;
  std::function<void()> close_;
};

// Every overlay's action, the one set last at the end.
QList<QPointer<EscapeAction>>& escapeActions() {
  static QList<QPointer<EscapeAction>> actions;
  return actions;
}

// A pushed screen goes back, an open drawer closes; looks into the drawer's centre.
bool goBackWithin(ViewController* screen) {
  if (auto* drawer = qobject_cast<DrawerController*>(screen)) {
    if (drawer->openSide() != DrawerController::Side::None || drawer->fractionOpen() > 0.0) {
      drawer->closeDrawer(true);
      return true;
    }
    return goBackWithin(drawer->centerViewController());
  }
  if (auto* nav = qobject_cast<NavigationController*>(screen)) {
    if (nav->viewControllers().size() > 1) {
      nav->popViewController(true);
      return true;
    }
  }
  return false;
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
  auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(esc, &QShortcut::activated, this, [this] { escape(); });
}

void MainWindow::setEscapeAction(QWidget* overlay, std::function<void()> close) {
  if (!overlay) return;
  escapeActions().append(new EscapeAction(overlay, std::move(close)));
}

bool MainWindow::escape() {
  auto& actions = escapeActions();
  actions.removeIf([](const QPointer<EscapeAction>& a) { return a.isNull(); });
  for (auto it = actions.crbegin(); it != actions.crend(); ++it) {
    EscapeAction* action = *it;
    QWidget* overlay = action->overlay();
    if (overlay->window() == this && overlay->isVisible()) {
      action->run();
      return true;
    }
  }
  ViewController* seen = seenScreen(root_);
  if (!seen) return false;
  if (goBackWithin(seen)) return true;
  if (seen != root_) {
    seen->dismissViewController(true);
    return true;
  }
  return false;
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
