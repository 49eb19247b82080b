#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

#include "platform/ViewController.h"

namespace platform {

// The program's one window, holding the root screen; screens presented modally cover it. It
// opens at the device profile's screen size (in points) and follows the user's resizing and
// maximising from there, never below that size: the screens' layout is made for that screen,
// and at less their fixed rows no longer fit. Should the window system force a smaller window
// anyway (no window manager to hold the minimum), the window asks for its minimum back, and
// meanwhile the screens are still laid out at the minimum (the window shows their top left).
//
// Esc leaves what is in front: the topmost overlay that shows (alert, dialog, sheet, a room's
// panel), else the screen seen (a pushed screen is popped, a presented one dismissed, an open
// drawer closed). Overlays register once; which is on top is read from the widget tree (a
// child over its parent, a later sibling over an earlier one), so each needs no key code.
// A held Esc closes what its first press closed and nothing more: the key's repeats do nothing,
// as a desktop dialog ignores them, whether or not the system marks them as repeats. A text
// field with typing in it is a layer while it has the focus: Esc lets go of the focus and keeps
// the text (outside dialogs, whose Esc is theirs).
//
// A modal overlay (alert, dialog, action sheet) takes the keyboard while it shows: Enter and
// Space run its default action, Esc its escape action, and no key or shortcut reaches what is
// behind it. A text field inside it keeps its typing.
//
// A button the mouse presses does not keep the keyboard focus (unless its style sheet shows
// the focus): the focus leaves where it was, as a press takes it, and goes nowhere.
class MainWindow : public QWidget {
  Q_OBJECT
 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  ViewController* rootViewController() const { return root_; }
  // The area the screens are laid out in: the window, or the minimum where the window is less.
  QRect screensRect() const;
  // Takes ownership. A replaced root disappears, and is deleted on a later turn, with what it
  // presents.
  void setRootViewController(ViewController* root);

  // Shows the window and makes it the key window (where toasts and alerts go).
  void makeKeyAndVisible();
  // The window last made key that still exists, or nullptr.
  static MainWindow* keyWindow();

  // Esc closes overlay with close while overlay shows: visible and not moved out of its parent.
  // With shown, while it is visible and shown() holds, wherever it lies: a panel that slides
  // (or a screen in a container that slides) takes Esc from the moment it is asked to show
  // (still beyond the edge) and no longer once it is asked to hide (still sliding out); a field
  // takes it only while it is being typed in.
  static void setEscapeAction(QWidget* overlay, std::function<void()> close,
                              std::function<bool()> shown = {});
  // Makes overlay modal for the keyboard; activate (may be empty) is what Enter and Space do.
  static void setModalKeys(QWidget* overlay, std::function<void()> activate);
  // What Esc does; false when there was nothing to leave.
  bool escape();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<ViewController> root_;
  bool onScreen_ = false;
  quint64 escReleasedAt_ = 0;
  QSize refusedSize_;  // the last size below the minimum that the window asked to leave  // when Esc was last let go (event time), to tell its repeats
};

}  // namespace platform
