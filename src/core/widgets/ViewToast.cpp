#include "core/widgets/ViewToast.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QUrl>

#include "core/widgets/ScheduledAnimation.h"
#include "core/widgets/ShadowOpacityEffect.h"
#include "platform/ImageView.h"
#include "platform/Label.h"

namespace {

constexpr int kPadding = 10;
constexpr int kImageSize = 64;
constexpr int kEdge = 10;  // distance of a top or bottom toast from the view's edge

class ToastBox : public QWidget {
 public:
  explicit ToastBox(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    effect_ = new ShadowOpacityEffect(this);
    effect_->setOpacity(1.0);
    setGraphicsEffect(effect_);
  }
  ShadowOpacityEffect* effect() const { return effect_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 10, 10);
    p.fillPath(path, QColor(0, 0, 0, int(0.8 * 255 + 0.5)));
  }

 private:
  ShadowOpacityEffect* effect_;
};

QLabel* makeText(QWidget* parent, const QString& text, bool bold, const QSize& bound) {
  auto* label = new platform::Label(parent);
  QFont font;
  font.setPixelSize(14);
  font.setBold(bold);
  label->setFont(font);
  label->setText(text);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setStyleSheet("QLabel { color: white; background: transparent; }");
  const QFontMetrics fm(font);
  const QRect r =
      fm.boundingRect(QRect(QPoint(0, 0), bound), Qt::TextWordWrap | Qt::AlignLeft, text);
  label->resize(qMin(r.width() + 1, bound.width()), qMin(r.height(), bound.height()));
  return label;
}

}  // namespace

namespace ViewToast {

QWidget* viewForMessageTitleImageUrl(QWidget* host, const QString& message, const QString& title,
                                     const QString& imageUrl) {
  if (message.isNull() && title.isNull() && imageUrl.isNull()) return nullptr;
  auto* box = new ToastBox(nullptr);
  int imageLeft = 0, imageWidth = 0, imageHeight = 0;
  if (!imageUrl.isNull()) {
    auto* image = new platform::ImageView(box);
    image->setObjectName("toastImage");
    image->setContentMode(platform::ImageView::ContentMode::AspectFit);
    image->setGeometry(kPadding, kPadding, kImageSize, kImageSize);
    image->setImageWithURL(QUrl(imageUrl));
    imageLeft = kPadding;
    imageWidth = imageHeight = kImageSize;
  }
  const QSize hostSize = host ? host->size() : QSize(375, 667);
  const QSize bound(qMax(0, int(hostSize.width() * 0.8) - imageWidth),
                    int(hostSize.height() * 0.8));
  const int textLeft = imageLeft + imageWidth + kPadding;
  int y = kPadding;
  int textWidth = 0;
  if (!title.isNull()) {
    QLabel* label = makeText(box, title, true, bound);
    label->setObjectName("toastTitle");
    label->move(textLeft, y);
    y += label->height() + kPadding;
    textWidth = qMax(textWidth, label->width());
  }
  if (!message.isNull()) {
    QLabel* label = makeText(box, message, false, bound);
    label->setObjectName("toastMessage");
    label->move(textLeft, y);
    y += label->height() + kPadding;
    textWidth = qMax(textWidth, label->width());
  }
  const int width = qMax(imageWidth + 2 * kPadding, textLeft + textWidth + kPadding);
  const int height = qMax(y, imageHeight + 2 * kPadding);
  box->resize(width, height);
  return box;
}

void showToast(QWidget* view, QWidget* toast, double duration, const QString& position) {
  if (!toast) return;
  if (!view) {
    delete toast;
    return;
  }
  toast->setParent(view);
  const int x = (view->width() - toast->width()) / 2;
  int y = (view->height() - toast->height()) / 2;
  if (position == kPositionTop) y = kEdge;
  if (position == kPositionBottom) y = view->height() - toast->height() - kEdge;
  toast->move(x, y);
  toast->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* box = dynamic_cast<ToastBox*>(toast);
  auto fade = [box](double opacity) {
    if (box) box->effect()->setOpacity(opacity);
  };
  fade(0);
  toast->show();
  toast->raise();
  QPointer<QWidget> guard(toast);
  ScheduledAnimation::start(toast, kFadeMs, ScheduledAnimation::Curve::EaseOut, true, fade,
                            [guard, fade, duration] {
                              if (!guard) return;
                              ScheduledAnimation::start(
                                  guard, kFadeMs, ScheduledAnimation::Curve::EaseIn, true,
                                  [fade](double t) { fade(1 - t); },
                                  [guard] {
                                    if (!guard) return;
                                    // Hidden before it goes: a widget with an effect deleted
                                    // while shown leaves its box unpainted on the window.
                                    guard->hide();
                                    guard->deleteLater();
                                  },
                                  int(duration * 1000));
                            });
}

void makeToast(QWidget* view, const QString& message, double duration, const QString& position) {
  showToast(view, viewForMessageTitleImageUrl(view, message, QString(), QString()), duration,
            position);
}

void makeToastDurationPositionImageUrl(QWidget* view, const QString& message, double duration,
                                       const QString& position, const QString& imageUrl) {
  showToast(view, viewForMessageTitleImageUrl(view, message, QString(), imageUrl), duration,
            position);
}

}  // namespace ViewToast
