#include "room/extras/RoomOverlays.h"

#include <QMouseEvent>
#include <QPainter>

#include "core/api/AppInfo.h"
#include "core/model/GlobalData.h"
#include "core/widgets/UserMessages.h"
#include "platform/Animation.h"
#include "platform/UserDefaults.h"
#include "platform/Value.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

int viewerVip() {
  return Value::intValue(Value::describe(GlobalData::sharedInstance()->getUserInfo().value("vip")));
}

constexpr char kGuideKey[] = "isShowNewGuideDailyNew";

}  // namespace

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

// ---- the guide ----------------------------------------------------------------------------------

NewGuideView* NewGuideView::instanceNewGuideView() { return new NewGuideView(); }

NewGuideView::NewGuideView() {
  setObjectName("NewGuideView");
  setAttribute(Qt::WA_StyledBackground);
  const char* texts[] = {"关注主播，开播第一时间知道", "长按礼物按钮，连续送礼",
                         "横过来看，画面更大"};
  for (const char* text : texts) {
    auto* step = new QLabel(U(text), this);
    step->setStyleSheet(
        "background: rgba(255, 89, 85, 0.95); color: white; border-radius: 8px; padding: 8px; "
        "font-size: 14px;");
    step->adjustSize();
    steps_ << step;
  }
  hide();
}

void NewGuideView::addNewGuideWithFocusFrame(QWidget* screen, const QRect& focusFrame) {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  if (!screen) return;
  // Made but not shown (the guide was seen before) it still goes with the screen.
  setParent(screen);
  if (defaults.objectForKey(kGuideKey).isValid()) return;
  setGeometry(screen->rect());
  tapTime_ = 0;
  // Step one points at the follow button; the others sit in the middle.
  QLabel* first = steps_[0];
  first->move(qBound(0, focusFrame.right() - first->width(), qMax(0, width() - first->width())),
              focusFrame.bottom() + 8);
  for (int i = 1; i < steps_.size(); ++i) {
    steps_[i]->move((width() - steps_[i]->width()) / 2, height() / 2);
    steps_[i]->hide();
  }
  first->show();
  show();
  raise();
  defaults.setObject(AppInfo::bundleShortVersion(), kGuideKey);
  defaults.synchronize();
}

int NewGuideView::stepShown() const {
  if (isHidden()) return -1;
  for (int i = 0; i < steps_.size(); ++i)
    if (!steps_[i]->isHidden()) return i;
  return -1;
}

void NewGuideView::mouseReleaseEvent(QMouseEvent*) {
  const qint64 tap = tapTime_++;
  if (tap > 2) return;
  QPointer<NewGuideView> self(this);
  platform::animate(
      this, 1000, true, [](double) {},
      [self, tap] {
        if (!self) return;
        self->steps_[int(tap)]->hide();
        if (tap < 2)
          self->steps_[int(tap) + 1]->show();
        else
          self->deleteLater();
      });
}

void NewGuideView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0, 0, 0, 150));
}
