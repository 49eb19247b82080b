/*
 * A modal alert that covers its host window with a dimmed overlay and draws a centred rounded box
 * holding an optional title, an optional message and the buttons. A static initialiser installs it
 * as the platform's alert presenter. showIn parents it to the host and filters the host's resizes
 * so the overlay keeps covering it. tapped and dismiss both end in deleteLater, so the widget owns
 * its own lifetime. layoutBox recomputes the box on every resize, and paintEvent draws within that
 * box.
 */
#include "core/widgets/AlertView.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include "core/widgets/UserMessages.h"
#include "platform/Alerts.h"
#include "platform/Label.h"
#include "platform/MainWindow.h"

namespace {
constexpr int kPadding = 16;
constexpr int kButtonHeight = 44;
const char* const kButtonStyle =
    "QPushButton { border: none; background: transparent; color: rgb(0,122,255); font-size: 17px; }"
    "QPushButton:pressed { background: rgba(0,0,0,20); }";
// Alerts raised below the widgets (the movie view's) are this view too, in the host's window.
const bool kPresenterInstalled = [] {
  // Each presented alert is heap-allocated with no owner; it is freed by dismiss, or by showIn
  // when no window is found.
  platform::setAlertPresenter([](QWidget* host, const QString& title, const QString& message,
                                 const QStringList& buttons, std::function<void(int)> onButton) {
    auto* alert = new AlertView(title, message, buttons, std::move(onButton));
    alert->showIn(host ? host->window() : nullptr);
  });
  return true;
}();
}  // namespace

AlertView::AlertView(const QString& title, const QString& message, const QStringList& buttons,
                     std::function<void(int)> onButton)
    : QWidget(nullptr),
      title_(title),
      message_(message),
      buttons_(buttons),
      onButton_(std::move(onButton)) {
  setAttribute(Qt::WA_TranslucentBackground);
  // With no buttons, Escape closes the alert without any callback; otherwise it acts as the first
  // (cancel) button.
  platform::MainWindow::setEscapeAction(this, [this] {
    if (buttons_.isEmpty())
      dismiss();
    else
      tapped(0);
  });
  // Enter and Space take the default button: the one of one, else the first after cancel.
  platform::MainWindow::setModalKeys(this, [this] {
    if (buttons_.isEmpty())
      dismiss();
    else
      tapped(buttons_.size() == 1 ? 0 : 1);
  });
  titleLabel_ = new platform::Label(title, this);
  QFont titleFont;
  titleFont.setPixelSize(17);
  titleFont.setBold(true);
  titleLabel_->setFont(titleFont);
  titleLabel_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  titleLabel_->setWordWrap(true);
  titleLabel_->setVisible(!title.isEmpty());
  messageLabel_ = new platform::Label(message, this);
  QFont messageFont;
  messageFont.setPixelSize(13);
  messageLabel_->setFont(messageFont);
  messageLabel_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  messageLabel_->setWordWrap(true);
  messageLabel_->setVisible(!message.isEmpty());
  for (int i = 0; i < buttons.size(); ++i) {
    auto* b = new QPushButton(buttons[i], this);
    b->setStyleSheet(kButtonStyle);
    b->setFocusPolicy(Qt::NoFocus);
    // The cancel button (the first of two) reads plainly, the other in bold.
    if (buttons.size() == 2 && i == 1) {
      QFont f = b->font();
      f.setBold(true);
      b->setFont(f);
    }
    // Each button reports its own index, which is its position in the buttons list.
    connect(b, &QPushButton::clicked, this, [this, i] { tapped(i); });
    buttonWidgets_.append(b);
  }
}

AlertView::~AlertView() = default;

QPushButton* AlertView::button(int index) const {
  return index >= 0 && index < buttonWidgets_.size() ? buttonWidgets_[index] : nullptr;
}

QList<AlertView*> AlertView::alertsIn(QWidget* host) {
  QList<AlertView*> out;
  if (!host) return out;
  for (QObject* child : host->children()) {
    auto* alert = qobject_cast<AlertView*>(child);
    // Dismissed alerts stay children until deleteLater runs, so done_ filters them out.
    if (alert && !alert->done_) out.append(alert);
  }
  return out;
}

bool AlertView::showIn(QWidget* host) {
  if (!host) host = WidgetUserMessages::keyWindow();
  if (!host) {
    qWarning().noquote() << "==> alert without a window:" << title_ << message_;
    // No one else holds the view, so it frees itself here instead of leaking.
    deleteLater();
    return false;
  }
  setParent(host);
  // The filter follows host resizes in eventFilter; dismiss removes it.
  host->installEventFilter(this);
  setGeometry(host->rect());
  layoutBox();
  show();
  raise();
  return true;
}

void AlertView::dismiss() {
  // Repeated calls, such as a key press after a tap, do nothing.
  if (done_) return;
  done_ = true;
  hide();
  if (parentWidget()) parentWidget()->removeEventFilter(this);
  deleteLater();
}

void AlertView::setLabelAlignment(Qt::Alignment horizontal) {
  const Qt::Alignment h = horizontal & Qt::AlignHorizontal_Mask;
  titleLabel_->setAlignment(h | Qt::AlignTop);
  messageLabel_->setAlignment(h | Qt::AlignTop);
}

void AlertView::tapped(int index) {
  if (done_) return;
  // The callback is moved out before dismiss, so it runs at most once. The object is still alive
  // while it runs because deletion is deferred.
  auto callback = std::move(onButton_);
  dismiss();
  if (callback) callback(index);
}

QRect AlertView::boxRect() const { return box_; }

void AlertView::resizeEvent(QResizeEvent*) { layoutBox(); }

bool AlertView::eventFilter(QObject* watched, QEvent* event) {
  // Keeps the overlay the same size as the host; the resulting resizeEvent then recentres the box.
  if (watched == parentWidget() && event->type() == QEvent::Resize)
    setGeometry(parentWidget()->rect());
  return QWidget::eventFilter(watched, event);
}

void AlertView::layoutBox() {
  // For example, a one-line title of height 20 and a message of height 36 give titleY 20, messageY
  // 44 and textH 96. Two buttons share one row, so boxH is 96 + 44 = 140.
  const int innerW = kWidth - 2 * kPadding;
  const int titleH = title_.isEmpty() ? 0 : titleLabel_->heightForWidth(innerW);
  const int messageH = message_.isEmpty() ? 0 : messageLabel_->heightForWidth(innerW);
  const int titleY = kPadding + 4;
  const int messageY = titleY + (titleH ? titleH + 4 : 0);
  const int textH = messageY + messageH + kPadding;
  const bool sideBySide = buttonWidgets_.size() == 2;
  const int rows = sideBySide ? 1 : int(buttonWidgets_.size());
  const int boxH = textH + rows * kButtonHeight;
  // The box is centred in the overlay; a host smaller than the box gives it negative offsets.
  box_ = QRect((width() - kWidth) / 2, (height() - boxH) / 2, kWidth, boxH);
  titleLabel_->setGeometry(box_.left() + kPadding, box_.top() + titleY, innerW, titleH);
  messageLabel_->setGeometry(box_.left() + kPadding, box_.top() + messageY, innerW, messageH);
  for (int i = 0; i < buttonWidgets_.size(); ++i) {
    QRect r;
    if (sideBySide)
      r = QRect(box_.left() + i * kWidth / 2, box_.top() + textH, kWidth / 2, kButtonHeight);
    else
      r = QRect(box_.left(), box_.top() + textH + i * kButtonHeight, kWidth, kButtonHeight);
    // Starting each button one pixel lower leaves room for the hairline that paintEvent draws at y
    // - 1.
    buttonWidgets_[i]->setGeometry(r.adjusted(0, 1, 0, 0));
  }
  update();
}

void AlertView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The overlay is black at alpha 102 of 255, about 40%.
  p.fillRect(rect(), QColor(0, 0, 0, 102));
  QPainterPath path;
  path.addRoundedRect(QRectF(box_), 12, 12);
  p.fillPath(path, QColor(248, 248, 248));
  // Hairlines above the buttons and between two side by side.
  p.setPen(QPen(QColor(200, 200, 204), 1));
  for (QPushButton* b : buttonWidgets_)
    p.drawLine(box_.left(), b->y() - 1, box_.right(), b->y() - 1);
  if (buttonWidgets_.size() == 2) {
    const int x = box_.left() + kWidth / 2;
    // The divider between two side-by-side buttons runs from their top edge to the bottom of the
    // box.
    p.drawLine(x, buttonWidgets_[0]->y() - 1, x, box_.bottom());
  }
}
