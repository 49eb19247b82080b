#include "room/extras/RoomOverlays.h"

#include <QMouseEvent>

#include "core/model/GlobalData.h"
#include "core/widgets/UserMessages.h"
#include "platform/Value.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

int viewerVip() {
  return Value::intValue(Value::describe(GlobalData::sharedInstance()->getUserInfo().value("vip")));
}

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
