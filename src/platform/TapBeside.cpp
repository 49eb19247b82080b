/*
 * Ties a layer's close action to taps on its catcher and to Esc: closeOnTapBeside installs a
 * TapFilter parented to the catcher, which runs the action on a release (or on a press with
 * passPress), and registers the same action with MainWindow as the catcher's Esc action.
 */
#include "platform/TapBeside.h"

#include <QEvent>

#include "platform/MainWindow.h"

namespace platform {

namespace {

class TapFilter : public QObject {
 public:
  TapFilter(QObject* parent, std::function<void()> close, bool passPress)
      : QObject(parent), close_(std::move(close)), passPress_(passPress) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type acts = passPress_ ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease;
    if (event->type() != acts) return QObject::eventFilter(watched, event);
    // The action may delete the catcher and this filter with it: run a copy.
    const std::function<void()> close = close_;
    close();
    // A release is consumed so the catcher never reacts to it; a press is passed on to the
    // catcher.
    return !passPress_;
  }

 private:
  std::function<void()> close_;
  bool passPress_;
};

}  // namespace

void closeOnTapBeside(QWidget* catcher, std::function<void()> close, std::function<bool()> open,
                      bool passPress) {
  // With no catcher or no action, neither the filter nor the Esc action is installed.
  if (!catcher || !close) return;
  catcher->installEventFilter(new TapFilter(catcher, close, passPress));
  MainWindow::setEscapeAction(catcher, std::move(close), std::move(open));
}

}  // namespace platform
