#include "profile/KAVPersonBadgeView.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QUrl>

#include "platform/DeviceProfile.h"
#include "platform/ImageLoader.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "profile/ProfileImages.h"
#include "profile/UserBadgeDownload.h"

namespace {
QString U(const char* s) { return QString::fromUtf8(s); }
QString textOf(const QVariant& v) { return v.isValid() && !v.isNull() ? v.toString() : QString(); }
}  // namespace

KAVPersonBadgeView::KAVPersonBadgeView(QWidget* parent) : QWidget(parent) {
  setObjectName("KAVPersonBadgeView");
  resize(kWidth, kHeight);
  setAttribute(Qt::WA_TranslucentBackground);

  closeButton_ = new QPushButton(U("✕"), this);
  closeButton_->setObjectName("closePersonBadgeView");
  closeButton_->setGeometry(kWidth - 40, 8, 32, 32);
  closeButton_->setStyleSheet(
      "QPushButton { border: none; color: #9a9a9a; font-size: 18px; background: transparent; }");
  connect(closeButton_, &QPushButton::clicked, this, [this] { closePersonBadgeView(); });

  touXiangimageView_ = new platform::ImageView(this);
  touXiangimageView_->setObjectName("touXiangimageView");
  touXiangimageView_->setGeometry((kWidth - 90) / 2, 30, 90, 90);
  touXiangimageView_->setContentMode(platform::ImageView::ContentMode::AspectFill);

  nameLabel_ = new platform::Label(this);
  nameLabel_->setObjectName("nameLabel");
  nameLabel_->setGeometry(20, 130, kWidth - 40, 28);
  nameLabel_->setAlignment(Qt::AlignCenter);
  nameLabel_->setStyleSheet("color: #333333; font-size: 18px; font-weight: bold;");

  descLabel_ = new platform::Label(this);
  descLabel_->setObjectName("descLabel");
  descLabel_->setGeometry(24, 164, kWidth - 48, 56);
  descLabel_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  descLabel_->setWordWrap(true);
  descLabel_->setStyleSheet("color: #585858; font-size: 14px;");

  getMethodLabel_ = new platform::Label(this);
  getMethodLabel_->setObjectName("getMethodLabel");
  getMethodLabel_->setGeometry(24, 222, kWidth - 48, 44);
  getMethodLabel_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  getMethodLabel_->setWordWrap(true);
  getMethodLabel_->setStyleSheet("color: #FB3F44; font-size: 13px;");

  knowButton_ = new QPushButton(U("我知道了"), this);
  knowButton_->setObjectName("IKnoewButton");
  knowButton_->setGeometry((kWidth - 180) / 2, 278, 180, 40);
  knowButton_->setStyleSheet(
      "QPushButton { background: #FB3F44; color: white; border: none; border-radius: 20px;"
      " font-size: 16px; } QPushButton:pressed { background: #d8363a; }");
  connect(knowButton_, &QPushButton::clicked, this, [this] { IKnoewButton(); });
}

void KAVPersonBadgeView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawRoundedRect(rect(), 10, 10);
}

void KAVPersonBadgeView::initBadgeDataWithBadgeId(const QVariantMap&, int badgeId) {
  const QString base =
      ProfileImages::bigBadgeBase(platform::DeviceProfile::current().screenSize.width());
  const QVariantMap record = UserBadgeDownload::sharedInstance()->badgeWithId(badgeId);
  nameLabel_->setText(textOf(record.value("name")));
  descLabel_->setText(textOf(record.value("desc")));
  getMethodLabel_->setText(textOf(record.value("getMethod")));
  touXiangimageView_->setImageWithURL(QUrl(QStringLiteral("%1%2.png").arg(base).arg(badgeId)),
                                      platform::imageNamed("pop_default_badge"));
  touXiangimageView_->setCornerRadius(touXiangimageView_->height() / 2.0);
}

void KAVPersonBadgeView::setDelegate(KAVPersonBadgeViewDelegate* delegate) {
  delegate_ = delegate;
  QObject* object = dynamic_cast<QObject*>(delegate);
  delegateIsObject_ = object != nullptr;
  delegateObject_ = object;
}

KAVPersonBadgeViewDelegate* KAVPersonBadgeView::delegate() const {
  if (delegateIsObject_ && !delegateObject_) return nullptr;
  return delegate_;
}

void KAVPersonBadgeView::tellClose() {
  if (KAVPersonBadgeViewDelegate* d = delegate()) d->closeKAVPersonBadgeView();
  if (onClose_) onClose_();
}

void KAVPersonBadgeView::IKnoewButton() { tellClose(); }
void KAVPersonBadgeView::closePersonBadgeView() { tellClose(); }
