#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

#include "platform/ViewController.h"

namespace platform {

// The program's one window, sized to the device profile's screen (in points, one point per
// pixel), holding the root screen. Screens presented modally cover the window.
//
// Esc leaves what is in front: the overlay (alert, dialog, sheet) shown last, else the screen
// seen (a pushed screen is popped, a presented one dismissed, an open drawer closed).
class MainWindow : public QWidget {
  Q_OBJECT
 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  ViewController* rootViewController() const { return root_; }
  // Takes ownership. A replaced root disappears, and is deleted on a later turn, with what it
  // presents.
  void setRootViewController(ViewController* root);

  // Shows the window and makes it the key window (where toasts and alerts go).
  void makeKeyAndVisible();
  // The window last made key that still exists, or nullptr.
  static MainWindow* keyWindow();

  // Esc closes overlay with close while overlay is shown (the overlay shown last first).
  static void setEscapeAction(QWidget* overlay, std::function<void()> close);
  // What Esc does; false when there was nothing to leave.
  bool escape();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QPointer<ViewController> root_;
  bool onScreen_ = false;
};

}  // namespace platform
