#include "recharge/KAVNewPayPopSelectView.h"

#include <QLabel>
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
  mTableView = new platform::ListView(this);
  mTableView->setObjectName("mTableView");
  mTableView->setGeometry(rect());
  mTableView->setRowHeight(44);
  mTableView->registerCellFactory("newPayPopTableViewCell",
                                  [] { return new KAVNewPayPopTableViewCell(); });
  mTableView->setDataSource(this);
}

KAVNewPayPopSelectView::~KAVNewPayPopSelectView() { mTableView->setDataSource(nullptr); }

void KAVNewPayPopSelectView::initWithData() {
  dataAry = {U("支付宝支付"), U("微信支付"), U("易宝支付"), U("手机充值卡")};
  iconAry = {"pop_pay_alipay_icon", "pop_pay_WX_icon", "pop_pay_yee_icon",
             "pop_pay_iphone_payCard_icon"};
  mTableView->reloadData();  // rows without separators
}

int KAVNewPayPopSelectView::numberOfRows(platform::ListView*, int) {
  return int(dataAry.size());
}

QWidget* KAVNewPayPopSelectView::cellForRow(platform::ListView* view,
                                            const platform::IndexPath& path) {
  auto* cell = static_cast<KAVNewPayPopTableViewCell*>(
      view->dequeueReusableCell("newPayPopTableViewCell", path));
  cell->iconImageview->setPixmap(RechargeUi::pixmap(iconAry.value(path.row)));
  cell->nameLabel->setText(dataAry.value(path.row));
  return cell;
}

void KAVNewPayPopSelectView::didSelectRow(platform::ListView* view,
                                          const platform::IndexPath& path) {
  view->deselectRow();
  selectRow(path.row);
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
