#include "recharge/KAVNewPayPopSelectView.h"

#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>

#include "recharge/KAVNewPayViewController.h"
#include "recharge/RechargeUi.h"

using RechargeUi::U;

KAVNewPayPopTableViewCell::KAVNewPayPopTableViewCell(QWidget* parent) : QWidget(parent) {
  resize(275, 44);
  iconImageview = RechargeUi::imageView(this, QString(), QRect(15, 9, 26, 26));
  nameLabel = RechargeUi::label(this, QString(), QRect(55, 0, 200, 44), 15, QColor("#333333"));
}

KAVNewPayPopSelectView::KAVNewPayPopSelectView(const QRect& frame, QWidget* parent)
    : QWidget(parent) {
  setObjectName("KAVNewPayPopSelectView");
  // The nib's size: four rows of 44 under no header.
  setGeometry(frame.x(), frame.y(), 275, 176);
  setAutoFillBackground(true);
  mTableView = new QListWidget(this);
  mTableView->setGeometry(rect());
  mTableView->setFrameShape(QFrame::NoFrame);
  connect(mTableView, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { selectRow(mTableView->row(item)); });
}

void KAVNewPayPopSelectView::initWithData() {
  dataAry = {U("支付宝支付"), U("微信支付"), U("易宝支付"), U("手机充值卡")};
  iconAry = {"pop_pay_alipay_icon", "pop_pay_WX_icon", "pop_pay_yee_icon",
             "pop_pay_iphone_payCard_icon"};
  mTableView->setStyleSheet("QListWidget::item { border: none; }");  // separators off
  mTableView->clear();
  for (int i = 0; i < dataAry.size(); ++i) {
    auto* item = new QListWidgetItem(mTableView);
    item->setSizeHint(QSize(275, 44));
    auto* cell = new KAVNewPayPopTableViewCell();
    cell->iconImageview->setPixmap(RechargeUi::pixmap(iconAry[i]));
    cell->nameLabel->setText(dataAry[i]);
    mTableView->setItemWidget(item, cell);
  }
}

void KAVNewPayPopSelectView::selectRow(int row) {
  if (row < 0 || row >= dataAry.size() || !delegate_) return;
  delegate_->closePopViewIcon(dataAry[row], iconAry[row]);
}

KAVPayTableViewCell::KAVPayTableViewCell(QWidget* parent) : QWidget(parent) {
  setObjectName("KAVPayTableViewCell");
  resize(375, 44);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setCursor(Qt::PointingHandCursor);
  nameLabel = RechargeUi::label(this, QString(), QRect(14, 0, 200, 44), 15, QColor("#585858"));
  payCountLabel = RechargeUi::label(this, QString(), QRect(180, 0, 140, 44), 15, QColor("#585858"),
                                    Qt::AlignRight | Qt::AlignVCenter);
  beOrNotSelectImageView = RechargeUi::imageView(this, QString(), QRect(335, 12, 20, 20));
  changeSelectImageView(false);
}

void KAVPayTableViewCell::setMark(const QString& image) {
  markImage_ = image;
  beOrNotSelectImageView->setPixmap(RechargeUi::pixmap(image));
}

void KAVPayTableViewCell::changeSelectImageView(bool selected) {
  setMark(selected ? "kav_pay_select" : "kav_pay_notSelect");
}

void KAVPayTableViewCell::payCountChangeSelectCellRowWithCount(int row, int selectedRow) {
  changeSelectImageView(row == selectedRow);
  payCountLabel->setVisible(row == selectedRow);
}

void KAVPayTableViewCell::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    emit clicked();
}
