#include "room/extras/RoomOverlays.h"

#include <QChildEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPainter>
#include <QPainterPath>

#include "core/api/AppInfo.h"
#include "core/model/GlobalData.h"
#include "core/widgets/UserMessages.h"
#include "platform/Animation.h"
#include "platform/MainWindow.h"
#include "platform/ImageLoader.h"
#include "platform/UserDefaults.h"
#include "platform/Value.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

int viewerVip() {
  return Value::intValue(Value::describe(GlobalData::sharedInstance()->getUserInfo().value("vip")));
}

constexpr char kGuideKey[] = "isShowNewGuideDailyNew";
const QColor kGuideShade(0, 0, 0, 160);
const QColor kRoomRed(211, 31, 30);

// One picture of a guide step: a text bubble, or an icon drawn from shapes (the follow button
// with a ring round it, the gift button held down, a tap on the picture). Its alpha fades it.
class GuidePicture : public QWidget {
 public:
  enum class Kind { Bubble, FocusIcon, GiftIcon, TapIcon };
  GuidePicture(Kind kind, const QString& text, QWidget* parent)
      : QWidget(parent), kind_(kind), text_(text) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (kind_ == Kind::Bubble) {
      QFont f = font();
      f.setPixelSize(15);
      setFont(f);
      const QRect text = fontMetrics().boundingRect(QRect(0, 0, 230, 200), Qt::TextWordWrap, text_);
      resize(text.width() + 28, text.height() + 20);
    } else if (kind_ != Kind::FocusIcon) {
      resize(72, 72);
    }
  }
  double alpha = 1.0;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (alpha <= 0.0) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(alpha);
    const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    QPen dashed(Qt::white, 2, Qt::DashLine);
    switch (kind_) {
      case Kind::Bubble:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 89, 85));
        p.drawRoundedRect(r, 10, 10);
        p.setPen(Qt::white);
        p.drawText(rect().adjusted(14, 10, -14, -10), Qt::AlignCenter | Qt::TextWordWrap, text_);
        break;
      case Kind::FocusIcon: {
        // The follow button as the viewer will see it, ringed.
        const QImage follow = platform::imageNamed("focus_btn");
        const QRect button = rect().adjusted(6, 6, -6, -6);
        if (!follow.isNull())
          p.drawImage(button, follow);
        else
          p.fillRect(button, QColor(255, 89, 85));
        p.setPen(dashed);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r, 8, 8);
        break;
      }
      case Kind::GiftIcon: {
        p.setPen(dashed);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(r);
        const QRectF box = r.adjusted(20, 24, -20, -14);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 194, 26));
        p.drawRect(box);
        p.setBrush(QColor(255, 89, 85));
        p.drawRect(QRectF(box.center().x() - 3, box.top(), 6, box.height()));
        p.drawRect(QRectF(box.left() - 3, box.top() - 7, box.width() + 6, 8));
        break;
      }
      case Kind::TapIcon:
        p.setPen(dashed);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(r);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(r.center(), 12, 12);
        break;
    }
  }

 private:
  Kind kind_;
  QString text_;
};

}  // namespace

// ---- the status-bar strip -----------------------------------------------------------------------

TitleBarBackWindow::TitleBarBackWindow(QWidget* room) : QWidget(room) {
  setObjectName("TitleBarBackWindow");
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TitleBarBackWindow::initInstance() {
  const int width = parentWidget() ? parentWidget()->width() : 0;
  setGeometry(0, 0, width, kStatusBarHeight);
  update();
}

void TitleBarBackWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), kRoomRed);
}

// ---- the guide ----------------------------------------------------------------------------------

NewGuideView* NewGuideView::instanceNewGuideView() { return new NewGuideView(); }

NewGuideView::NewGuideView() {
  setObjectName("NewGuideView");
  using Kind = GuidePicture::Kind;
  pictures_ = {new GuidePicture(Kind::Bubble, U("关注主播，开播第一时间知道"), this),
               new GuidePicture(Kind::Bubble, U("长按礼物按钮，可以连续送礼"), this),
               new GuidePicture(Kind::Bubble, U("点一下画面，标题栏和更多功能就出来了"), this)};
  icons_ = {new GuidePicture(Kind::FocusIcon, QString(), this),
            new GuidePicture(Kind::GiftIcon, QString(), this),
            new GuidePicture(Kind::TapIcon, QString(), this)};
  pictures_[0]->setObjectName("focusImageView");
  pictures_[1]->setObjectName("longPressImageView");
  pictures_[2]->setObjectName("rotateImageView");
  icons_[0]->setObjectName("focusIcon");
  icons_[1]->setObjectName("giftIcon");
  icons_[2]->setObjectName("rotateIcon");
  hide();
}

void NewGuideView::addNewGuideWithFocusFrame(QWidget* screen, const QRect& focusFrame) {
  if (!screen) return;
  // Made but not shown (the guide was seen before) it still goes with the screen.
  setParent(screen);
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  if (defaults.objectForKey(kGuideKey).isValid()) {
    hide();
    return;
  }
  focusFrame_ = focusFrame;
  tapTime_ = 0;
  setStepAlpha(0, 1.0);
  setStepAlpha(1, 0.0);
  setStepAlpha(2, 0.0);
  followScreen(focusFrame);
  show();
  raise();
  watchScreen(screen);
  // Esc takes the guide away as its last tap does; the room stays. Once going, the guide
  // leaves Esc to what is under it.
  QPointer<NewGuideView> self(this);
  platform::MainWindow::setEscapeAction(
      this,
      [self] {
        if (self) self->leave();
      },
      [self] { return self && self->tapTime_ < 3; });
  defaults.setObject(AppInfo::bundleShortVersion(), kGuideKey);
  defaults.synchronize();
}

void NewGuideView::watchScreen(QWidget* screen) {
  screen->installEventFilter(this);
  for (QWidget* sibling : screen->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (sibling != this) sibling->installEventFilter(this);
}

bool NewGuideView::eventFilter(QObject* watched, QEvent* event) {
  if (isVisible()) {
    if (watched == parent() && event->type() == QEvent::ChildAdded) {
      QObject* child = static_cast<QChildEvent*>(event)->child();
      if (child != this && child->isWidgetType()) child->installEventFilter(this);
      raiseLater();
    } else if (watched != parent() &&
               (event->type() == QEvent::ZOrderChange || event->type() == QEvent::Show)) {
      raiseLater();
    }
  }
  return QWidget::eventFilter(watched, event);
}

void NewGuideView::raiseLater() {
  if (raisePending_) return;
  raisePending_ = true;
  QPointer<NewGuideView> self(this);
  QMetaObject::invokeMethod(
      this,
      [self] {
        if (!self) return;
        self->raisePending_ = false;
        if (self->isVisible()) self->raise();
      },
      Qt::QueuedConnection);
}

void NewGuideView::followScreen(const QRect& focusFrame) {
  QWidget* screen = parentWidget();
  if (!screen) return;
  focusFrame_ = focusFrame;
  setGeometry(screen->rect());
  focusIconTopMargin_ = focusFrame_.y();
  focusIconRightMargin_ = width() - focusFrame_.x() - focusFrame_.width();
  placeSteps();
  if (isVisible()) raise();
}

void NewGuideView::placeSteps() {
  const int W = width(), H = height();
  // Step one: the mark over the follow button, its text under it, inside the screen.
  QWidget* mark = icons_[0];
  mark->setGeometry(W - focusIconRightMargin_ - focusFrame_.width() - 6, focusIconTopMargin_ - 6,
                    focusFrame_.width() + 12, focusFrame_.height() + 12);
  QWidget* text = pictures_[0];
  text->move(qBound(8, mark->geometry().right() - text->width(), qMax(8, W - text->width() - 8)),
             qMax(8, mark->geometry().bottom() + 12));
  // Step two: the ring round the gift button, its text above it, inside the screen.
  if (giftFrame_.isValid()) {
    QWidget* ring = icons_[1];
    ring->move(giftFrame_.center().x() - ring->width() / 2,
               giftFrame_.center().y() - ring->height() / 2);
    QWidget* words = pictures_[1];
    words->move(qBound(8, giftFrame_.center().x() - words->width() / 2,
                       qMax(8, W - words->width() - 8)),
                qMax(8, ring->y() - words->height() - 8));
  }
  // Step three (and two without a gift button) in the middle, the icon above its text.
  for (int step = giftFrame_.isValid() ? 2 : 1; step < 3; ++step) {
    QWidget* icon = icons_[step];
    QWidget* words = pictures_[step];
    icon->move((W - icon->width()) / 2, H / 2 - icon->height() - 8);
    words->move((W - words->width()) / 2, H / 2 + 8);
  }
}

void NewGuideView::setGiftButtonFrame(const QRect& giftFrame) {
  giftFrame_ = giftFrame;
  placeSteps();
}

void NewGuideView::setStepAlpha(int step, double alpha) {
  for (QWidget* w : {pictures_[step], icons_[step]}) {
    static_cast<GuidePicture*>(w)->alpha = alpha;
    w->setVisible(alpha > 0.0);
    w->update();
  }
  update();  // the shade opens round the follow button with step one
}

int NewGuideView::stepShown() const {
  if (isHidden()) return -1;
  int best = -1;
  double most = 0.0;
  for (int step = 0; step < 3; ++step) {
    const double a = static_cast<GuidePicture*>(pictures_[step])->alpha;
    if (a > most) {
      most = a;
      best = step;
    }
  }
  return best;
}

void NewGuideView::fade(int out, int in) {
  QPointer<NewGuideView> self(this);
  platform::animate(
      this, kStepFadeMs, true,
      [self, out, in](double t) {
        if (!self) return;
        self->setStepAlpha(out, 1.0 - t);
        if (in >= 0) self->setStepAlpha(in, t);
      },
      [self, in] {
        // After the last step the guide leaves; what it covered is seen again.
        if (self && in < 0) {
          self->hide();
          self->deleteLater();
        }
      });
}

void NewGuideView::mousePressEvent(QMouseEvent* event) { event->accept(); }

void NewGuideView::leave() {
  if (tapTime_ >= 3) return;
  tapTime_ = 3;
  // A step still fading in or out stops where it is; whatever shows fades out with the guide.
  for (auto* running : findChildren<QVariantAnimation*>(Qt::FindDirectChildrenOnly))
    running->stop();
  QList<double> from;
  for (int step = 0; step < 3; ++step) from << static_cast<GuidePicture*>(pictures_[step])->alpha;
  QPointer<NewGuideView> self(this);
  platform::animate(
      this, kStepFadeMs, true,
      [self, from](double t) {
        if (!self) return;
        for (int step = 0; step < 3; ++step) self->setStepAlpha(step, from[step] * (1.0 - t));
      },
      [self] {
        if (!self) return;
        self->hide();
        self->deleteLater();
      });
}

void NewGuideView::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  const qint64 tap = tapTime_++;
  // Taps after the third are only counted.
  if (tap == 0) fade(0, 1);
  if (tap == 1) fade(1, 2);
  if (tap == 2) fade(2, -1);
}

void NewGuideView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The room darkened, with a window round the follow button while step one shows.
  const double open = static_cast<GuidePicture*>(icons_[0])->alpha;
  QPainterPath shade;
  shade.addRect(rect());
  QPainterPath hole;
  hole.addRoundedRect(QRectF(icons_[0]->geometry()), 8, 8);
  p.fillPath(shade.subtracted(hole), kGuideShade);
  QColor inHole = kGuideShade;
  inHole.setAlphaF(kGuideShade.alphaF() * (1.0 - open));
  p.fillPath(hole, inHole);
}

// ---- the gift-effect switch ---------------------------------------------------------------------

VideoFunctionView* VideoFunctionView::instanceVideoFunctionView(QWidget* parent) {
  if (viewerVip() <= 6) return nullptr;
  return new VideoFunctionView(parent);
}

VideoFunctionView::VideoFunctionView(QWidget* parent) : QWidget(parent) {
  setObjectName("VideoFunctionView");
  resize(44, 44);
  giftAnimationBtn_ = new QPushButton(this);
  giftAnimationBtn_->setObjectName("giftAnimationBtn");
  giftAnimationBtn_->setGeometry(rect());
  connect(giftAnimationBtn_, &QPushButton::clicked, this, [this] { clearAnimation(); });
  showState();
}

void VideoFunctionView::showState() {
  // The switch shows a struck-out gift while effects are off.
  giftAnimationBtn_->setText(isCloseGiftAnimation_ ? U("禁") : U("礼"));
  giftAnimationBtn_->setToolTip(isCloseGiftAnimation_ ? U("送礼效果已屏蔽") : U("送礼效果已开启"));
  giftAnimationBtn_->setStyleSheet(
      QStringLiteral("QPushButton { background: rgba(0, 0, 0, 0.55); color: %1; border: none; "
                     "border-radius: 22px; font-size: 18px; }")
          .arg(isCloseGiftAnimation_ ? "#888888" : "#ffc21a"));
}

void VideoFunctionView::clearAnimation() {
  if (viewerVip() <= 6) {
    UserMessages::current().showAlert(U("VIP7以上用户可关闭"), QString(), {U("确定")});
    return;
  }
  isCloseGiftAnimation_ = !isCloseGiftAnimation_;
  showState();
  if (isCloseGiftAnimation_ && clickVideoFunction) clickVideoFunction();
  UserMessages::current().showToast(
      isCloseGiftAnimation_ ? U("亲,你已屏蔽送礼效果") : U("亲,你已开启送礼效果"), parentWidget());
}

void VideoFunctionView::mousePressEvent(QMouseEvent* event) { event->accept(); }
