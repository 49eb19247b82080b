/*
 * Shows a small balance tip that slides in from the right edge of a room view and then fades out.
 * parkIn attaches it just past the parent's width. longPressChangeBeanAmount shows the text and
 * restarts a two-second dismiss timer, so repeated updates keep it visible.
 * showGoldenBeansViewWith sizes the tip to the text and animates only when starting from the
 * parked spot. dismissGoldenBeansView fades the tip out, then parks it again at full opacity.
 */
#include "gifts/MyGoldenBeansView.h"

#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QPainter>

#include "platform/Animation.h"
#include "platform/ImageLoader.h"
#include "platform/Label.h"
#include "platform/Value.h"

MyGoldenBeansView* MyGoldenBeansView::instanceGiftLongPressView() {
  // initSelf runs after construction to load the background picture, if one is present.
  auto* view = new MyGoldenBeansView();
  view->initSelf();
  return view;
}

MyGoldenBeansView::MyGoldenBeansView() {
  setAttribute(Qt::WA_TranslucentBackground);
  resize(80, kHeight);
  goldenBGImageView = new platform::ImageView(this);
  goldenBeansLabel = new platform::Label(this);
  QFont font = goldenBeansLabel->font();
  font.setPixelSize(12);
  goldenBeansLabel->setFont(font);
  QPalette pal = goldenBeansLabel->palette();
  pal.setColor(QPalette::WindowText, QColor(255, 220, 80));
  goldenBeansLabel->setPalette(pal);
  goldenBeansLabel->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
  // setAlpha casts graphicsEffect() to this opacity effect, so this effect must stay installed.
  setGraphicsEffect(new QGraphicsOpacityEffect(this));
}

void MyGoldenBeansView::initSelf() {
  goldenBGImageView->setImage(platform::imageNamedIfPresent("goldenBeansBg"));
  goldenBGImageView->setContentMode(platform::ImageView::ContentMode::ScaleToFill);
}

void MyGoldenBeansView::resizeEvent(QResizeEvent*) {
  goldenBGImageView->setGeometry(rect());
  // The label sits 12 px in from the left; for text 50 px wide the tip is 75 px, leaving the label
  // 63 px.
  goldenBeansLabel->setGeometry(rect().adjusted(12, 0, 0, 0));
}

void MyGoldenBeansView::paintEvent(QPaintEvent*) {
  // When a background picture is present, the image view draws the whole backdrop.
  if (!goldenBGImageView->image().isNull()) return;
  // Without the picture: a dark pill with its left end rounded.
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 150));
  p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
}

void MyGoldenBeansView::setAlpha(double alpha) {
  alpha_ = alpha;
  static_cast<QGraphicsOpacityEffect*>(graphicsEffect())->setOpacity(alpha);
}

void MyGoldenBeansView::parkIn(QWidget* roomView, int tabTop) {
  setParent(roomView);
  tabTop_ = tabTop;
  move(roomView->width(), tabTop - 80);
  show();
}

bool MyGoldenBeansView::isParked() const {
  // Parked means x equals exactly the parent's width; any other x counts as shown.
  return parentWidget() && x() == parentWidget()->width();
}

// An invalid or null balance leaves the tip and its pending timer unchanged.
void MyGoldenBeansView::longPressChangeBeanAmount(const QVariant& balance) {
  if (!balance.isValid() || Value::isNull(balance)) return;
  // Cancelling first keeps only one pending dismiss, so each update moves the fade two seconds
  // past itself.
  if (dismiss_) platform::Scheduler::current().cancel(dismiss_);
  showGoldenBeansViewWith(balance.toString());
  dismiss_ = platform::Scheduler::current().after(this, kShowForMs, [this] {
    dismiss_ = 0;
    dismissGoldenBeansView();
  });
}

void MyGoldenBeansView::showGoldenBeansViewWith(const QString& text) {
  if (!parentWidget()) return;
  const int viewWidth = parentWidget()->width();
  const int w = QFontMetrics(goldenBeansLabel->font()).horizontalAdvance(text);
  // Example: with a parent 375 wide and text 50 px, the target is x 300 and width 75, with its top
  // at tabTop - 80.
  const QRect target(viewWidth - w - 25, tabTop_ - 80, w + 25, kHeight);
  // When the tip is already out, it jumps to the new size instead of sliding.
  if (x() != viewWidth) {
    setGeometry(target);
    goldenBeansLabel->setText(text);
    return;
  }
  const QRect from = geometry();
  goldenBeansLabel->setText(text);
  platform::animate(this, kSlideMs, true,
                    [this, from, target](double t) {
                      // x and width move from the parked geometry toward the target, while y and
                      // height take the target's values at once.
                      setGeometry(QRect(from.x() + qRound((target.x() - from.x()) * t), target.y(),
                                        from.width() + qRound((target.width() - from.width()) * t),
                                        target.height()));
                    },
                    {});
}

void MyGoldenBeansView::dismissGoldenBeansView() {
  fade_ = platform::animate(
      this, kFadeMs, true, [this](double t) { setAlpha(1.0 - t); },
      [this] {
        // After the fade, the tip goes back to the parked spot with full opacity, ready for the
        // next slide-in.
        if (parentWidget()) move(parentWidget()->width(), tabTop_ - 80);
        setAlpha(1.0);
      });
}
