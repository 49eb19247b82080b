#include "account/UICopyLabel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>

UICopyLabel::UICopyLabel(QWidget* parent) : platform::Label(parent) {
  setCursor(Qt::PointingHandCursor);
  menu_ = new QMenu(this);
  menu_->addAction(QString::fromUtf8("复制QQ号码"), this, [this] { copy(); });
}

void UICopyLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  handleTap();
}

void UICopyLabel::handleTap() { menu_->popup(mapToGlobal(rect().bottomLeft())); }

void UICopyLabel::copy() { QGuiApplication::clipboard()->setText(kCustomerServiceQQ); }
