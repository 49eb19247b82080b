#include "hall/HallCells.h"

#include <QLinearGradient>
#include <QPainter>

#include "hall/AnchorInfo.h"
#include "platform/DeviceProfile.h"
#include "platform/Label.h"

namespace {

// A strip darkening towards the picture's lower edge, so the count reads on any cover.
class Shade : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0, 0, 0, 0));
    g.setColorAt(1, QColor(0, 0, 0, 150));
    p.fillRect(rect(), g);
  }
};

}  // namespace

CollectionCell::CollectionCell(QWidget* parent) : QWidget(parent) {
  setObjectName("CollectionCell");
  anchorImg_ = new platform::ImageView(this);
  anchorImg_->setObjectName("anchorImg");
  anchorImg_->setContentMode(platform::ImageView::ContentMode::AspectFill);
  shade_ = new Shade(this);
  peopleIcon_ = new platform::ImageView(this);
  peopleIcon_->setContentMode(platform::ImageView::ContentMode::AspectFit);
  peopleIcon_->setImage(platform::imageNamed("kav_main_people"));
  roomPeopleLab_ = new platform::Label(this);
  roomPeopleLab_->setObjectName("roomPeopleLab");
  roomPeopleLab_->setStyleSheet(
      "QLabel { color: white; font-size: 12px; background: transparent; }");
  nameLab_ = new platform::Label(this);
  nameLab_->setObjectName("nameLab");
  nameLab_->setStyleSheet("QLabel { color: #333333; font-size: 13px; background: transparent; }");
  anchorTypeImg_ = new platform::ImageView(this);
  anchorTypeImg_->setObjectName("anchorTypeImg");
  anchorTypeImg_->setContentMode(platform::ImageView::ContentMode::AspectFit);
  anchorTypeImg_->setImage(platform::imageNamed("kav_main_anchortype"));
  anchorTypeImg_->hide();
  mask_ = new QWidget(this);
  mask_->setObjectName("selectedBackgroundView");
  mask_->setAttribute(Qt::WA_StyledBackground);
  mask_->setStyleSheet("background: rgba(0, 0, 0, 70);");
  mask_->hide();
}

void CollectionCell::resizeEvent(QResizeEvent*) { relayout(); }

void CollectionCell::setHostName(const QString& name) {
  hostName_ = name;
  platform::setPlainToolTip(nameLab_, name);
  relayout();
}

void CollectionCell::relayout() {
  const int w = width();
  // The picture keeps the covers' 304 by 200 shape; the name sits in the strip below.
  const int pictureH = qRound(w * 200.0 / 304.0);
  anchorImg_->setGeometry(0, 0, w, pictureH);
  shade_->setGeometry(0, pictureH - 26, w, 26);
  roomPeopleLab_->adjustSize();
  const int labW = qMin(roomPeopleLab_->sizeHint().width(), w - 30);
  roomPeopleLab_->setGeometry(w - labW - 6, pictureH - 21, labW, 18);
  peopleIcon_->setGeometry(w - labW - 6 - 16, pictureH - 19, 14, 14);
  peopleIcon_->setVisible(roomPeopleLab_->text() != QString::fromUtf8("休息中"));
  anchorTypeImg_->setGeometry(5, 5, 40, 18);
  nameLab_->setGeometry(4, pictureH, w - 8, height() - pictureH);
  // Long names end in an ellipsis rather than running out of the cell.
  platform::setOneLineText(nameLab_, hostName_);
  mask_->setGeometry(rect());
}

void CollectionCell::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
}

OtherCollectionCell::OtherCollectionCell(QWidget* parent) : CollectionCell(parent) {
  setObjectName("OtherCollectionCell");
}

void fillHostCell(CollectionCell* cell, const AnchorInfo& card) {
  if (!cell) return;
  cell->anchorTypeImg()->hide();
  if (card.showsHostType()) cell->anchorTypeImg()->show();
  cell->roomPeopleLab()->setText(card.roomPeopleText());
  cell->setHostName(HallValues::text(card.anchorNickName));
  const QString url = HallValues::text(card.imgUrl);
  cell->anchorImg()->setImageWithURL(QUrl(url), platform::imageNamed("kav_main_anchorloading"));
  cell->relayout();  // the count's place depends on its text
}

KAVBannerCollectionReusableView::KAVBannerCollectionReusableView(QWidget* parent)
    : QWidget(parent) {
  setObjectName("BannerHeader");
  bannerHeaderImg_ = new platform::ImageView(this);
  bannerHeaderImg_->setContentMode(platform::ImageView::ContentMode::AspectFill);
  nameLab_ = new platform::Label(this);
  roomPeopleLab_ = new platform::Label(this);
  peopleNumImg_ = new platform::ImageView(this);
  setCursor(Qt::PointingHandCursor);
}

void KAVBannerCollectionReusableView::setCoveredBottom(int points) {
  coveredBottom_ = qMax(0, points);
  placePicture();
}

double KAVBannerCollectionReusableView::scaleForWidth(int width) {
  const int phone = platform::DeviceProfile::current().screenSize.width();
  if (phone <= 0) return 1.0;
  return qBound(1.0, double(width) / phone, 2.0);
}

void KAVBannerCollectionReusableView::placePicture() {
  const int phone = platform::DeviceProfile::current().screenSize.width();
  const int pictureWidth = qMin(width(), qRound(phone * scaleForWidth(width())));
  bannerHeaderImg_->setGeometry((width() - pictureWidth) / 2, 0, pictureWidth,
                                qMax(0, height() - coveredBottom_));
}

void KAVBannerCollectionReusableView::resizeEvent(QResizeEvent*) {
  placePicture();
  const int left = bannerHeaderImg_->x(), w = bannerHeaderImg_->width();
  nameLab_->setGeometry(left + 10, height() - 30, w / 2, 24);
  roomPeopleLab_->setGeometry(left + w / 2, height() - 30, w / 2 - 10, 24);
  peopleNumImg_->setGeometry(left + w / 2 - 20, height() - 27, 16, 16);
}
