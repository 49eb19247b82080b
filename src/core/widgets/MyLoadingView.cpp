#include "core/widgets/MyLoadingView.h"

#include <QEvent>
#include <QPainter>
#include <QtMath>

#include "platform/ImageLoader.h"
#include "platform/Scheduler.h"

// The image view that turns: it draws its image aspect-fitted and rotated about its centre.
class MyLoadingViewCircle : public QWidget {
 public:
  explicit MyLoadingViewCircle(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    image_ = platform::imageNamed(QStringLiteral("loading_indicator"));
  }

  bool isRotating() const { return timer_ != 0; }

  void addRotation() {
    auto& s = platform::Scheduler::current();
    startMs_ = s.nowMs();
    timer_ = s.repeat(this, 16, [this] {
      const qint64 elapsed =
          (platform::Scheduler::current().nowMs() - startMs_) % MyLoadingView::kTurnMs;
      angle_ = 6.283185307179586 * double(elapsed) / MyLoadingView::kTurnMs;
      update();
    });
  }

  void removeAllAnimations() {
    if (timer_) platform::Scheduler::current().cancel(timer_);
    timer_ = 0;
    angle_ = 0;
    update();
  }

  double angle() const { return angle_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (image_.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    const QSizeF size =
        image_.deviceIndependentSize().scaled(QSizeF(this->size()), Qt::KeepAspectRatio);
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(qRadiansToDegrees(angle_));
    p.drawImage(QRectF(-size.width() / 2, -size.height() / 2, size.width(), size.height()), image_);
  }

 private:
  QImage image_;
  double angle_ = 0;
  qint64 startMs_ = 0;
  platform::TimerId timer_ = 0;
};

MyLoadingView::MyLoadingView(QWidget* parent) : QWidget(parent) { setUp(); }

MyLoadingView::MyLoadingView(const QRect& frame, QWidget* parent) : QWidget(parent) {
  setGeometry(frame);
  setUp();
}

MyLoadingView::~MyLoadingView() = default;

void MyLoadingView::setUp() {
  setAttribute(Qt::WA_TranslucentBackground);
  circle_ = new MyLoadingViewCircle(this);
  circle_->setObjectName("animateCircle");
  circle_->setGeometry(rect());
  hide();
}

QWidget* MyLoadingView::animateCircle() const { return circle_; }

QStringList MyLoadingView::animationKeys() const {
  return circle_->isRotating() ? QStringList{QStringLiteral("rotate")} : QStringList{};
}

double MyLoadingView::rotation() const { return circle_->angle(); }

void MyLoadingView::startAnimating() {
  if (circle_->isRotating()) return;
  show();
  circle_->addRotation();
}

void MyLoadingView::stopAnimating() {
  hide();
  circle_->removeAllAnimations();
}

bool MyLoadingView::event(QEvent* event) {
  // Qt tells of a new parent once it is set; the bounds change the same way.
  if (event->type() == QEvent::ParentChange) {
    // Its bounds become 60 by 60 about the same centre.
    const QPoint c = geometry().center();
    setGeometry(QRect(0, 0, 60, 60).translated(c - QRect(0, 0, 60, 60).center()));
  }
  return QWidget::event(event);
}

void MyLoadingView::resizeEvent(QResizeEvent*) { circle_->setGeometry(rect()); }
