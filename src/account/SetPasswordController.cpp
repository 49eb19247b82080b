#include "account/SetPasswordController.h"

#include <QDebug>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "account/AccountLinks.h"
#include "account/AccountUi.h"
#include "core/api/Acid.h"
#include "core/api/HixProtocolHelper.h"
#include "core/api/JsonClient.h"
#include "core/model/GlobalData.h"
#include "core/model/HixHelper.h"
#include "platform/UserDefaults.h"

namespace {
QString U(const char* s) { return QString::fromUtf8(s); }
}  // namespace

SetPasswordController::SetPasswordController(QWidget* parent) : KAVHttpViewController(parent) {
  setObjectName("SetPasswordController");
}

void SetPasswordController::viewDidLoad() {
  KAVHttpViewController::viewDidLoad();
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(0xf2, 0xf2, 0xf2));
  setPalette(palette);
  auto* back = AccountUi::imageButton(nullptr, "kav_main_back", QRect(0, 0, 30, 30));
  connect(back, &QPushButton::clicked, this, [this] { leftButtonItemClicked(); });
  navigationItem()->setLeftItem(back);
  customNavgationItemTitleWithFont(U("设置手机登录密码"), 22);
  const int x = qMax(10, (width() - 300) / 2);
  struct Row {
    int y, tag;
    const char* placeholder;
    QLabel** background;
    QLineEdit** field;
  } rows[] = {{20, 1, "请输入密码", &passwordImageView_, &passwordTextField_},
              {80, 2, "请再次输入密码", &confirmPasswordImageView_, &confirmPasswordTextField_}};
  for (const Row& row : rows) {
    *row.background =
        AccountUi::imageView(this, "kav_mobile_normalInputField", QRect(x, row.y, 300, 48));
    auto* field = new QLineEdit(this);
    field->setGeometry(x + 10, row.y + 4, 280, 40);
    field->setFrame(false);
    field->setEchoMode(QLineEdit::Password);
    field->setPlaceholderText(U(row.placeholder));
    field->setProperty("tag", row.tag);
    field->setStyleSheet("QLineEdit { background: transparent; font-size: 15px; }");
    field->installEventFilter(this);
    connect(field, &QLineEdit::returnPressed, field, [field] { field->clearFocus(); });
    *row.field = field;
  }
  confirmButton_ = new AccountUi::BackgroundButton("kav_login_redbtn_normal",
                                                   "kav_login_redbtn_chick", U("确定"), this);
  confirmButton_->setGeometry(x, 150, 300, 50);
  connect(confirmButton_, &QPushButton::clicked, this, [this] { clickAction(); });
}

bool SetPasswordController::eventFilter(QObject* watched, QEvent* event) {
  auto* field = qobject_cast<QLineEdit*>(watched);
  if (field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    QLabel* background =
        field->property("tag").toInt() == 1 ? passwordImageView_ : confirmPasswordImageView_;
    AccountUi::setImage(background, event->type() == QEvent::FocusIn
                                        ? "kav_mobile_selectInputField"
                                        : "kav_mobile_normalInputField");
  }
  return KAVHttpViewController::eventFilter(watched, event);
}

void SetPasswordController::leftButtonItemClicked() { dismissViewController(true); }

bool SetPasswordController::isInputCorreted() {
  loadViewIfNeeded();
  if (passwordTextField_->text().isEmpty() || confirmPasswordTextField_->text().isEmpty()) {
    showToast(U("输入不能为空"));
    return false;
  }
  if (passwordTextField_->text() != confirmPasswordTextField_->text()) {
    showToast(U("两次输入密码不同"));
    return false;
  }
  return true;
}

void SetPasswordController::clickAction() {
  if (!isInputCorreted()) return;
  const std::optional<QString> url = HixProtocolHelper::urlWithACID(Acid::kSetPassword);
  if (!url) return;
  const QString password = confirmPasswordTextField_->text();
  QPointer<SetPasswordController> self(this);
  (new JsonClient())
      ->POST(
          *url,
          HixProtocolHelper::jsonForBindChangePasswordWithOldPwdWithNewPwd(
              QVariant::fromValue<qint64>(AccountLinks::roomLogin().uid), QString(""), password),
          [self, password](const QVariant& reply) {
            if (!self || HixHelper::intForKey(reply.toMap(), "code") != 200) return;
            platform::UserDefaults::standard().removeObjectForKey("openId");
            platform::UserDefaults::standard().synchronize();
            // Without the open id the next start logs in with the account and password:
            // those of the bound number.
            GlobalData* record = GlobalData::sharedInstance();
            if (!self->phoneNumber_.isEmpty()) record->setUserInfoEmail(self->phoneNumber_);
            record->setUserInfoPassword(password);
            self->dismissViewController(true);
          },
          [](const QString& error) {
            qWarning().noquote() << "==> set password failed:" << error;
          });
}
