/*
 * Provides the process-wide user messages object and its widget implementation. current() returns
 * the object given to setCurrent, or else a function-local WidgetUserMessages created on first
 * use. The widget version hosts each message in a given view or the key window. Toasts are styled
 * labels that the scheduler deletes after a set time, and alerts are AlertViews. Loading overlays
 * are labels found again by their object name when hidden. setNetworkActivityIndicatorVisible only
 * stores the flag.
 */
#include "core/widgets/UserMessages.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include "core/widgets/AlertView.h"
#include "platform/Label.h"
#include "platform/MainWindow.h"
#include "platform/ViewController.h"
#include "platform/Scheduler.h"

namespace {
// A function-local static, so the pointer is initialised before any use.
UserMessages*& installed() {
  static UserMessages* messages = nullptr;
  return messages;
}
}  // namespace

UserMessages& UserMessages::current() {
  if (installed()) return *installed();
  static WidgetUserMessages widgets;
  return widgets;
}

// The pointer is only stored, never deleted here; null goes back to the built-in widget messages.
void UserMessages::setCurrent(UserMessages* messages) { installed() = messages; }

// ---- WidgetUserMessages ------------------------------------------------------------------------

namespace {

const char* const kOverlayName = "LoadingHud";

QLabel* makeToastLabel(const QString& text, QWidget* host) {
  auto* label = new platform::Label(text, host);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignCenter);
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  label->setStyleSheet(
      "QLabel { background: rgba(0,0,0,204); color: white; border-radius: 8px; font-size: 12px; }");
  // Measured within 170 by 100 points, with 10 points of margin around the text.
  const QRect textRect =
      label->fontMetrics().boundingRect(QRect(0, 0, 170, 100), Qt::TextWordWrap, text);
  // The width is the measured text plus 20, and the height is capped at 100 plus 20; e.g. text
  // measuring 120x30 gives a 140x50 label.
  label->setFixedSize(textRect.width() + 20, qMin(textRect.height(), 100) + 20);
  return label;
}

}  // namespace

QWidget* WidgetUserMessages::keyWindow() {
  // Prefers the main window's key window, then Qt's active window, then the first visible
  // top-level widget.
  if (QWidget* key = platform::MainWindow::keyWindow()) return key;
  if (QWidget* active = QApplication::activeWindow()) return active;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) return w;
  return nullptr;
}

void WidgetUserMessages::showToast(const QString& text, QWidget* view) {
  // One toast at a time: a call while one shows is dropped.
  if (toast_) return;
  QWidget* host = view ? view : keyWindow();
  if (!host) return;
  QLabel* label = makeToastLabel(text, host);
  // A toast inside a given view sits 75 points above its bottom edge, one on the window 65.
  const int margin = view ? 75 : 65;
  label->move((host->width() - label->width()) / 2, host->height() - margin - label->height());
  label->show();
  label->raise();
  toast_ = label;
  QPointer<QLabel> guard(label);
  // The label is the timer's context, and the guard skips deletion if the label has already gone.
  platform::Scheduler::current().after(label, 1600, [guard] {
    if (guard) guard->deleteLater();
  });
}

// Unlike showToast, several centre toasts can show at once, and empty text shows nothing.
void WidgetUserMessages::showCenterToast(const QString& text, QWidget* view, double seconds) {
  QWidget* host = view ? view : keyWindow();
  if (!host || text.isEmpty()) return;
  QLabel* label = makeToastLabel(text, host);
  label->move((host->width() - label->width()) / 2, (host->height() - label->height()) / 2);
  label->show();
  label->raise();
  QPointer<QLabel> guard(label);
  // E.g. 1.5 seconds keeps the label for 1500 ms; fractions of a millisecond are dropped.
  platform::Scheduler::current().after(label, qint64(seconds * 1000), [guard] {
    if (guard) guard->deleteLater();
  });
}

void WidgetUserMessages::showAlert(const QString& title, const QString& message,
                                   const QStringList& buttons, std::function<void(int)> onButton) {
  auto* alert = new AlertView(title, message, buttons, std::move(onButton));
  // Always shown on the key window, as the method takes no view.
  alert->showIn(keyWindow());
}

void WidgetUserMessages::showLoading(QWidget* view) {
  QWidget* host = view ? view : keyWindow();
  if (!host) return;
  auto* overlay = new platform::Label(QString::fromUtf8("正在加载..."), host);
  // hideLoading finds the overlay again by this object name.
  overlay->setObjectName(kOverlayName);
  overlay->setAlignment(Qt::AlignCenter);
  overlay->setStyleSheet(
      "QLabel { background: rgba(0,0,0,170); color: white; border-radius: 10px; padding: 16px; "
      "font-size: 14px; }");
  overlay->adjustSize();
  overlay->move((host->width() - overlay->width()) / 2, (host->height() - overlay->height()) / 2);
  overlay->show();
  overlay->raise();
  // Each shown overlay sets the indicator flag and each hidden one clears it, whatever number
  // remain.
  setNetworkActivityIndicatorVisible(true);
}

bool WidgetUserMessages::hideLoading(QWidget* view) {
  QWidget* host = view ? view : keyWindow();
  if (!host) return false;
  QWidget* last = nullptr;
  // Keeps the last match in child order and skips overlays already marked as hiding, since
  // deleteLater leaves them among the children until the event loop runs.
  for (QObject* child : host->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (w && w->objectName() == kOverlayName && !w->property("kavunoHiding").toBool()) last = w;
  }
  if (!last) return false;
  // Marked before deletion, so a second hideLoading before the deletion runs picks the next
  // overlay.
  last->setProperty("kavunoHiding", true);
  last->hide();
  last->deleteLater();
  setNetworkActivityIndicatorVisible(false);
  return true;
}

void WidgetUserMessages::setNetworkActivityIndicatorVisible(bool visible) {
  networkIndicator_ = visible;
}
