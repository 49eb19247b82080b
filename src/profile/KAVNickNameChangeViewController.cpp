#include "profile/KAVNickNameChangeViewController.h"

#include <QDebug>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "account/AccountUi.h"
#include "core/api/HixProtocolHelper.h"
#include "core/api/ReplyCodes.h"
#include "core/model/GlobalData.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/Value.h"
#include "profile/Notifications.h"

namespace {
QString U(const char* s) { return QString::fromUtf8(s); }
}  // namespace

KAVNickNameChangeViewController::KAVNickNameChangeViewController(QWidget* parent)
    : KAVHttpViewController(parent) {
  setObjectName("KAVNickNameChangeViewController");
}

void KAVNickNameChangeViewController::viewDidLoad() {
  KAVHttpViewController::viewDidLoad();
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(0xf0, 0xf0, 0xf2));
  setPalette(palette);
  customNavgationItemTitleWithFont(U("修改昵称"), 22);
  customNavgationLeftItem();
  doneButton_ = new QPushButton(U("完成"));
  doneButton_->setFixedSize(40, 20);
  doneButton_->setFlat(true);
  doneButton_->setStyleSheet("QPushButton { color: white; border: none; background: transparent; }");
  connect(doneButton_, &QPushButton::clicked, this, [this] { rightButtonitemClicked(); });
  navigationItem()->setRightItem(doneButton_);

  const int w = width() > 0 ? width() : 375;
  titleLabel_ = AccountUi::label(this, U("昵称"), QRect(15, 20, 60, 40), 15, QColor("#6d6d72"));
  nickNameTextField_ = new QLineEdit(this);
  nickNameTextField_->setObjectName("nickNameTextField");
  nickNameTextField_->setGeometry(75, 20, w - 120, 40);
  nickNameTextField_->setFrame(false);
  nickNameTextField_->setStyleSheet(
      "QLineEdit { color: #6d6d72; font-size: 15px; background: transparent; }");
  nickNameTextField_->setText(kavNickNameString_);
  nickNameTextField_->installEventFilter(this);
  lineImageView_ = AccountUi::imageView(this, "kav_main_normalinput", QRect(15, 61, w - 30, 2));
  cancelButton_ = AccountUi::imageButton(this, "kav_login_cacelclick", QRect(w - 40, 30, 20, 20));
  cancelButton_->setObjectName("cancelButton");
  cancelButton_->setVisible(false);
  connect(cancelButton_, &QPushButton::clicked, this, [this] { cancelButtonClicked(); });
  connect(nickNameTextField_, &QLineEdit::textEdited, cancelButton_,
          [this](const QString&) { cancelButton_->setVisible(true); });
  connect(nickNameTextField_, &QLineEdit::returnPressed, nickNameTextField_,
          [this] { nickNameTextField_->clearFocus(); });
}

void KAVNickNameChangeViewController::viewDidAppear(bool animated) {
  KAVHttpViewController::viewDidAppear(animated);
  if (nickNameTextField_) nickNameTextField_->setFocus();  // the keyboard comes up
}

void KAVNickNameChangeViewController::viewWillDisappear(bool animated) {
  if (nickNameTextField_) nickNameTextField_->clearFocus();
  KAVHttpViewController::viewWillDisappear(animated);
}

bool KAVNickNameChangeViewController::eventFilter(QObject* watched, QEvent* event) {
  if (watched == nickNameTextField_) {
    if (event->type() == QEvent::FocusIn) {
      AccountUi::setImage(lineImageView_, "kav_main_input");
      if (!nickNameTextField_->text().isEmpty()) cancelButton_->setVisible(true);
    } else if (event->type() == QEvent::FocusOut) {
      AccountUi::setImage(lineImageView_, "kav_main_normalinput");
      cancelButton_->setVisible(false);
    }
  }
  return KAVHttpViewController::eventFilter(watched, event);
}

void KAVNickNameChangeViewController::cancelButtonClicked() {
  if (nickNameTextField_) nickNameTextField_->setText(QString());
}

std::optional<QString> KAVNickNameChangeViewController::refusal(const QString& text) {
  if (text.isEmpty()) return U("请输入昵称");
  if (text.size() > kMaxUnits) return U("昵称长度不能超过10个字符");  // UTF-16 units
  if (text.contains("<>")) return U("昵称中包含违规符号");
  return std::nullopt;
}

void KAVNickNameChangeViewController::rightButtonitemClicked() { overRequest(); }

void KAVNickNameChangeViewController::overRequest() {
  loadViewIfNeeded();
  nickNameTextField_->clearFocus();
  const QString text = nickNameTextField_->text();
  if (const std::optional<QString> refused = refusal(text)) {
    showToast(*refused);
    return;
  }
  const std::optional<QString> url = HixProtocolHelper::urlWithACID(kAcidChangeInfo);
  if (!url) return;
  sentNickName_ = text;
  POSTDataWithHUD(*url,
                  HixProtocolHelper::jsonforchangeNameWithtypeWithinfoWithid(
                      GlobalData::sharedInstance()->getUserInfo().value("uid"), 0, text, QVariant()),
                  false);
}

void KAVNickNameChangeViewController::didFinishLoadingData(const std::optional<QByteArray>& data) {
  KAVHttpViewController::didFinishLoadingData(data);
  if (!data || data->isEmpty()) return;  // the base has said so
  bool ok = false;
  const QVariant reply = Value::fromJson(*data, &ok);
  if (!ok || !Value::isDictionary(reply)) {
    qWarning().noquote() << "==> nickname change: the reply is not a JSON object";
    showToast(U("数据请求失败"));
    return;
  }
  switch (ReplyCodes::replyCode(reply)) {
    case 200: {
      showToast(U("修改成功"));
      // The nickname the service accepted is the one sent, whatever the field holds by now.
      nickNameString_ = sentNickName_;
      GlobalData::sharedInstance()->setUserInfoNickname(nickNameString_);
      platform::NotificationCenter::defaultCenter().post(ProfileNotifications::kRefreshNickName);
      platform::Scheduler::current().after(this, kPopDelayMs, [this] {
        // The pop may end this screen: take what the delegate needs first.
        const QString name = nickNameString_;
        KAVNickNameChangeViewControllerDelegate* d = delegate_.get();
        QPointer<QObject> alive(dynamic_cast<QObject*>(d));
        if (platform::NavigationController* nav = navigationController())
          nav->popViewController(true);
        if (d && alive) d->makeNewNickName(name);
      });
      return;
    }
    case 10083:
      showToast(U("昵称不能重复"));
      return;
    case 601:
      showToast(U("不能输入敏感词"));
      return;
    case 501:
    case 701:
      showToast(U("服务器异常"));
      return;
    default:
      return;
  }
}
