#include "core/widgets/XQCustomActionSheet.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>

#include "core/widgets/ScheduledAnimation.h"
#include "core/widgets/UserMessages.h"
#include "platform/DeviceProfile.h"
#include "platform/MainWindow.h"

namespace {

// The panel takes taps on itself (they do nothing) so that they never reach the sheet.
class SheetPanel : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(106, 106, 106, int(0.8 * 255 + 0.5)));
  }
  void mousePressEvent(QMouseEvent* e) override { e->accept(); }
  void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
};

}  // namespace

XQCustomActionSheet::XQCustomActionSheet(QWidget* contentView, float height) : QWidget(nullptr) {
  setAttribute(Qt::WA_TranslucentBackground);
  platform::MainWindow::setEscapeAction(this, [this] { tappedCancel(); });
  // Its choices are taps; keys only cancel it, and none reaches what is behind.
  platform::MainWindow::setModalKeys(this, {});
  const QSize screen = platform::DeviceProfile::current().screenSize;
  setGeometry(QRect(QPoint(0, 0), screen));
  effect_ = new QGraphicsOpacityEffect(this);
  effect_->setOpacity(1.0);
  setGraphicsEffect(effect_);
  backGroundView_ = new SheetPanel(this);
  const int h = qRound(height);
  backGroundView_->setGeometry(0, screen.height() - h, screen.width(), h);
  if (contentView) {
    const QRect frame = contentView->geometry();
    contentView->setParent(backGroundView_);
    contentView->setGeometry(frame);
    contentView->show();
  }
  hide();
}

XQCustomActionSheet::~XQCustomActionSheet() = default;

double XQCustomActionSheet::alpha() const { return effect_->opacity(); }

void XQCustomActionSheet::showInView(QWidget*) {
  QWidget* window = WidgetUserMessages::keyWindow();
  if (!window) {
    qWarning() << "==> XQCustomActionSheet: no key window";
    return;
  }
  setParent(window);
  setGeometry(window->rect());
  window->installEventFilter(this);
  show();
  raise();
}

void XQCustomActionSheet::resizeEvent(QResizeEvent*) {
  // The sheet stays at the bottom, across the width (while it slides away, it goes on).
  if (dismissing_) return;
  const int h = backGroundView_->height();
  backGroundView_->setGeometry(0, height() - h, width(), h);
}

bool XQCustomActionSheet::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize)
    setGeometry(parentWidget()->rect());
  return QWidget::eventFilter(watched, event);
}

void XQCustomActionSheet::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0, 0, 0, int(0.4 * 255 + 0.5)));
}

void XQCustomActionSheet::mousePressEvent(QMouseEvent* e) { e->accept(); }

void XQCustomActionSheet::mouseReleaseEvent(QMouseEvent* e) {
  e->accept();
  if (rect().contains(e->position().toPoint())) tappedCancel();
}

void XQCustomActionSheet::tappedCancel() {
  if (dismissing_) return;
  dismissing_ = true;
  const QRect from = backGroundView_->geometry();
  const int bottom = height();
  animation_ = ScheduledAnimation::start(
      this, kDismissMs, ScheduledAnimation::Curve::EaseInOut, true,
      [this, from, bottom](double t) {
        const int y = qRound(from.y() + (bottom - from.y()) * t);
        const int h = qRound(from.height() * (1 - t));
        backGroundView_->setGeometry(0, y, from.width(), h);
        effect_->setOpacity(1 - t);
      },
      [this] {
        hide();
        setParent(nullptr);
        deleteLater();
      });
}
