#include "room/input/RemindView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/model/GlobalData.h"
#include "platform/ImageLoader.h"
#include "platform/Label.h"

namespace {
QString U(const char* s) { return QString::fromUtf8(s); }
const char kFly[] = "飞屏";
const char kHorn[] = "全站喇叭";
}  // namespace

RemindView::RemindView(QWidget* parent) : QWidget(parent) {
  setObjectName("RemindView");
  setAttribute(Qt::WA_StyledBackground);
  setFixedSize(kWidth, kHeight);
  setStyleSheet(
      "#RemindView { background: white; border-radius: 8px; }"
      "QLabel { color: #333333; font-size: 14px; }"
      "QPushButton#remindSwitch { border: none; color: #666666; font-size: 12px; text-align: left; "
      "}"
      "QPushButton#remindCancel, QPushButton#remindSure { border: none; border-radius: 4px; "
      "font-size: 14px; padding: 6px; }"
      "QPushButton#remindCancel { background: #e5e5e5; color: #333333; }"
      "QPushButton#remindSure { background: #ff5955; color: white; }");
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(16, 14, 16, 12);
  titleLabel_ = new platform::Label(this);
  titleLabel_->setWordWrap(true);
  titleLabel_->setAlignment(Qt::AlignCenter);
  v->addWidget(titleLabel_, 1);
  selectOrNotBtn_ = new QPushButton(U("下次不再提醒"), this);
  selectOrNotBtn_->setObjectName("remindSwitch");
  selectOrNotBtn_->setIconSize(QSize(16, 16));
  v->addWidget(selectOrNotBtn_);
  auto* row = new QHBoxLayout;
  cancelBtn_ = new QPushButton(U("取消"), this);
  cancelBtn_->setObjectName("remindCancel");
  sureBtn_ = new QPushButton(U("确定"), this);
  sureBtn_->setObjectName("remindSure");
  row->addWidget(cancelBtn_);
  row->addWidget(sureBtn_);
  v->addLayout(row);
  connect(cancelBtn_, &QPushButton::clicked, this, [this] { cancelBtn(); });
  connect(sureBtn_, &QPushButton::clicked, this, [this] { sureBtn(); });
  connect(selectOrNotBtn_, &QPushButton::clicked, this, [this] { selectOrNotBtn(); });
  showSwitch(0);
}

QString RemindView::title() const { return titleLabel_->text(); }

void RemindView::showSwitch(int value) {
  typeSelect_ = value;
  switchImage_ = value == 1 ? "btn_mind_select_yes" : "btn_mind_select_no";
  selectOrNotBtn_->setIcon(QIcon(QPixmap::fromImage(platform::imageNamed(switchImage_))));
}

void RemindView::initInstance(const QString& type, int isShow) {
  typeStr_ = type;
  if (type == U(kFly))
    titleLabel_->setText(U("发送飞屏消息将花费1600金豆,优先使用仓库道具抵扣"));
  else if (type == U(kHorn))
    titleLabel_->setText(U("发送全站喇叭将花费4000金豆"));
  if (isShow == 1 || isShow == 0) showSwitch(isShow);
}

void RemindView::cancelBtn() {
  if (delegate_) delegate_->remindViewButtonsClicked(0);
}

void RemindView::sureBtn() {
  if (!delegate_) return;
  if (typeStr_ == U(kFly))
    delegate_->remindViewButtonsClicked(1);
  else if (typeStr_ == U(kHorn))
    delegate_->remindViewButtonsClicked(2);
}

void RemindView::selectOrNotBtn() {
  const bool fly = typeStr_ == U(kFly), horn = typeStr_ == U(kHorn);
  if (!fly && !horn) return;
  if (typeSelect_ != 0 && typeSelect_ != 1) return;
  showSwitch(typeSelect_ == 1 ? 0 : 1);
  // Stored at once: the choice holds whether the viewer then confirms or cancels.
  if (fly)
    GlobalData::sharedInstance()->setUserInfoFlyPingMindViewShow(typeSelect_);
  else
    GlobalData::sharedInstance()->setUserInfoHornMindViewShow(typeSelect_);
}
