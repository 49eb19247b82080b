#include "platform/MainWindow.h"

#include "platform/DeviceProfile.h"
#include "platform/DrawerController.h"
#include "platform/NavigationController.h"
#include "platform/ViewController.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>
#include <QList>
#include <QShortcut>
#include <QShowEvent>
#include <QTimer>

namespace platform {

namespace {
QPointer<MainWindow>& keyWindowSlot() {
  static QPointer<MainWindow> window;
  return window;
}

// An overlay's keys, kept as its child so that they go with it.
class OverlayKeys : public QObject {
 public:
  explicit OverlayKeys(QWidget* overlay) : QObject(overlay), overlay_(overlay) {}
  QWidget* overlay() const { return overlay_; }
  std::function<void()> close;
  std::function<bool()> shown;
  std::function<void()> activate;
  bool modal = false;

 private:
  QWidget* overlay_;
};

// Every overlay's keys, in the order they were registered.
QList<QPointer<OverlayKeys>>& overlayKeys() {
  static QList<QPointer<OverlayKeys>> all;
  return all;
}

OverlayKeys* findKeys(const QWidget* overlay) {
  for (const QPointer<OverlayKeys>& k : overlayKeys())
    if (k && k->overlay() == overlay) return k;
  return nullptr;
}

OverlayKeys* keysOf(QWidget* overlay) {
  if (OverlayKeys* found = findKeys(overlay)) return found;
  auto* made = new OverlayKeys(overlay);
  overlayKeys().append(made);
  return made;
}

// Whether sibling, drawn over the area r of its parent, hides all of it: it shows, paints its
// whole background (screens do) and holds r.
bool hides(const QWidget* sibling, const QRect& r) {
  return !sibling->isWindow() && sibling->isVisible() &&
         (sibling->autoFillBackground() || sibling->testAttribute(Qt::WA_OpaquePaintEvent)) &&
         sibling->geometry().contains(r);
}

// Shows in window: visible, not moved wholly out of its parent or any ancestor (panels slide
// out of sight rather than hide), and not under a screen presented over it. Read from the
// overlay's own area, not from what its children leave uncovered: a panel filled with opaque
// children shows all the same. Anywhere: the overlay, or a container it is in, may lie beyond
// its parent's edge (sliding in); it is then judged at the nearest point of that parent.
bool showsIn(const QWidget* overlay, const QWidget* window, bool anywhere = false) {
  if (overlay->window() != window || !overlay->isVisible()) return false;
  QRect r = overlay->rect();
  for (const QWidget* w = overlay; !w->isWindow(); w = w->parentWidget()) {
    const QWidget* parent = w->parentWidget();
    const QRect placed = r.translated(w->pos());
    r = placed & parent->rect();
    if (r.isEmpty() && anywhere && !parent->rect().isEmpty()) {
      const QPoint c = placed.center();
      r = QRect(qBound(0, c.x(), parent->width() - 1), qBound(0, c.y(), parent->height() - 1), 1,
                1);
    }
    if (r.isEmpty()) return false;
    const QObjectList& siblings = parent->children();
    for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(w)) + 1; i < siblings.size(); ++i) {
      auto* sibling = qobject_cast<const QWidget*>(siblings[i]);
      if (sibling && hides(sibling, r)) return false;
    }
  }
  return true;
}

// The chain from w up to (and including) its window, window first.
QList<const QWidget*> chainOf(const QWidget* w) {
  QList<const QWidget*> chain;
  for (; w; w = w->isWindow() ? nullptr : w->parentWidget()) chain.prepend(w);
  return chain;
}

// Whether a is drawn over b: a descendant over its ancestor, else the later of the two
// branches among the children of their deepest common ancestor.
bool isAbove(const QWidget* a, const QWidget* b) {
  const QList<const QWidget*> ca = chainOf(a), cb = chainOf(b);
  qsizetype i = 0;
  while (i < ca.size() && i < cb.size() && ca[i] == cb[i]) ++i;
  if (i == cb.size()) return i < ca.size();  // b is a or an ancestor of a
  if (i == ca.size() || i == 0) return false;
  const QObjectList& siblings = ca[i - 1]->children();
  return siblings.indexOf(const_cast<QWidget*>(ca[i])) >
         siblings.indexOf(const_cast<QWidget*>(cb[i]));
}

// The topmost overlay showing in window (only modal ones when asked), or nullptr.
OverlayKeys* topmostIn(const QWidget* window, bool modalOnly) {
  auto& all = overlayKeys();
  all.removeIf([](const QPointer<OverlayKeys>& k) { return k.isNull(); });
  OverlayKeys* top = nullptr;
  for (const QPointer<OverlayKeys>& k : all) {
    if ((modalOnly && !k->modal) || (!modalOnly && !k->close)) continue;
    if (k->shown && !k->shown()) continue;
    if (!showsIn(k->overlay(), window, bool(k->shown))) continue;
    if (!top || !isAbove(top->overlay(), k->overlay())) top = k;
  }
  return top;
}

// Whether a style sheet that applies to w gives it a look of its own when it has the focus.
bool showsItsFocus(const QWidget* w) {
  if (qApp->styleSheet().contains(QLatin1String(":focus"))) return true;
  for (; w; w = w->isWindow() ? nullptr : w->parentWidget())
    if (w->styleSheet().contains(QLatin1String(":focus"))) return true;
  return false;
}

// A button the mouse presses does not keep the keyboard focus that the press gave it: our
// buttons are drawn by style sheets and pictures that show no focus, and a focus nobody sees
// would let Space press the button last clicked (a screen's drawer button, say). The press
// still takes the focus from where it was, so a field being edited ends its editing as before.
void letGoOfClickFocus(QAbstractButton* button) {
  if (!button->hasFocus() || !(button->focusPolicy() & Qt::ClickFocus) || showsItsFocus(button))
    return;
  button->clearFocus();
}

bool isTextInput(const QWidget* w) {
  return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
         qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w);
}

// What a field holds that Esc must not drop; spin boxes hold a value, not typing.
bool holdsTypingKind(const QWidget* w) {
  return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
         qobject_cast<const QPlainTextEdit*>(w);
}

bool holdsTyping(const QWidget* w) {
  if (auto* line = qobject_cast<const QLineEdit*>(w)) return !line->text().isEmpty();
  if (auto* text = qobject_cast<const QTextEdit*>(w)) return !text->document()->isEmpty();
  if (auto* plain = qobject_cast<const QPlainTextEdit*>(w)) return !plain->document()->isEmpty();
  return false;
}

// Whether w lies in a modal overlay (a dialog, whose Esc is its cancel).
bool insideModal(const QWidget* w) {
  for (; w && !w->isWindow(); w = w->parentWidget())
    if (OverlayKeys* k = findKeys(w); k && k->modal) return true;
  return false;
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
  setMinimumSize(DeviceProfile::current().screenSize);
  resize(DeviceProfile::current().screenSize);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setWindowTitle(QStringLiteral("kavuno"));
  auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  // A held Esc would otherwise close one layer after another, then the screen under them.
  esc->setAutoRepeat(false);
  connect(esc, &QShortcut::activated, this, [this] { escape(); });
  // Keys meant for widgets behind a modal overlay are seen before they arrive.
  qApp->installEventFilter(this);
  // A field being typed in is a layer of its own: Esc first lets go of its focus and keeps
  // what it holds, then leaves what is under it. One that registered its own close keeps it;
  // one in a dialog leaves Esc to the dialog.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (!now || now->window() != this || !holdsTypingKind(now)) return;
    OverlayKeys* keys = keysOf(now);
    if (keys->close) return;
    QPointer<QWidget> field(now);
    keys->close = [field] {
      if (field) field->clearFocus();
    };
    keys->shown = [field] {
      return field && field->hasFocus() && holdsTyping(field) && !insideModal(field);
    };
  });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
    // Only this window's: stock dialogs in windows of their own draw their focus.
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (button && button->window() == this) letGoOfClickFocus(button);
    return false;
  }
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
    return false;
  auto* target = qobject_cast<QWidget*>(watched);
  if (!target || target->window() != this) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() == Qt::Key_Escape) {
    // A held key repeats as a release and a press. The system marks the pair as repeats only
    // when the press is already queued behind the release; otherwise the press comes unmarked,
    // with the very time of the release before it. Such a press is a repeat too: it does
    // nothing, here or through the Esc shortcut.
    if (type == QEvent::KeyRelease) {
      if (!key->isAutoRepeat()) escReleasedAt_ = key->timestamp();
    } else if (key->timestamp() != 0 && key->timestamp() == escReleasedAt_) {
      key->accept();
      return true;
    }
  }
  OverlayKeys* top = topmostIn(this, true);
  if (!top) return false;
  const int k = key->key();
  const bool isEscape = k == Qt::Key_Escape;
  const bool isActivate = k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Space;
  QWidget* overlay = top->overlay();
  const bool inside = overlay == target || overlay->isAncestorOf(target);
  const bool typing = inside && isTextInput(target);
  // What a field inside types stays its own (a space too); Enter there still acts.
  const bool forField = typing && !isEscape && !(k == Qt::Key_Return || k == Qt::Key_Enter);
  if (type == QEvent::ShortcutOverride) {
    if (forField) return false;
    // Taken here, so no shortcut of the window fires; the key press then comes to this filter.
    key->accept();
    return true;
  }
  if (forField) return false;
  if (type == QEvent::KeyRelease) return !inside || isEscape || isActivate;
  if (isEscape) {
    if (!key->isAutoRepeat()) escape();
    return true;
  }
  if (isActivate) {
    if (!key->isAutoRepeat() && top->activate) {
      const std::function<void()> activate = top->activate;
      activate();
    }
    return true;
  }
  return !inside;
}

void MainWindow::setEscapeAction(QWidget* overlay, std::function<void()> close,
                                 std::function<bool()> shown) {
  if (!overlay) return;
  OverlayKeys* keys = keysOf(overlay);
  keys->close = std::move(close);
  keys->shown = std::move(shown);
}

void MainWindow::setModalKeys(QWidget* overlay, std::function<void()> activate) {
  if (!overlay) return;
  OverlayKeys* keys = keysOf(overlay);
  keys->modal = true;
  keys->activate = std::move(activate);
}

bool MainWindow::escape() {
  if (OverlayKeys* top = topmostIn(this, false)) {
    // The action may delete the overlay and its keys: run a copy.
    const std::function<void()> close = top->close;
    close();
    return true;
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
    root->setGeometry(screensRect());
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
  if (root_) root_->setGeometry(screensRect());
  // A window system without a window manager applies any size it is asked for: the window asks
  // for its minimum back, once for each such size (a manager that insists is not fought).
  const QSize forced = size();
  if (forced.expandedTo(minimumSize()) != forced && forced != refusedSize_) {
    refusedSize_ = forced;
    QTimer::singleShot(0, this, [this] { resize(size().expandedTo(minimumSize())); });
  }
}

QRect MainWindow::screensRect() const {
  return QRect(QPoint(0, 0), size().expandedTo(minimumSize()));
}

}  // namespace platform
