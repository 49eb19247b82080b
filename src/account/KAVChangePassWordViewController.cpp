/*
 * Lets a logged-in user change the password with two password fields and a done button in the
 * navigation bar that sends the request. viewDidLoad builds the fields from a small row table, and
 * the event filter swaps each field's underline image and clear button on focus. request()
 * validates the fields and posts the old and new passwords with the user's uid, and
 * didFinishLoadingData interprets the reply code. On success the sent password is stored in the
 * login record and the screen pops itself a second later.
 */
#include "account/KAVChangePassWordViewController.h"

#include <QDebug>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "account/AccountUi.h"
#include "core/api/Acid.h"
#include "core/api/HixProtocolHelper.h"
#include "core/model/GlobalData.h"
#include "core/model/HixHelper.h"
#include "platform/NavigationController.h"
#include "platform/Scheduler.h"
#include "platform/Value.h"
#include "platform/ValueText.h"

namespace {
QString U(const char* s) { return QString::fromUtf8(s); }
}  // namespace

KAVChangePassWordViewController::KAVChangePassWordViewController(QWidget* parent)
    : KAVHttpViewController(parent) {
  setObjectName("KAVChangePassWordViewController");
}

void KAVChangePassWordViewController::viewDidLoad() {
  KAVHttpViewController::viewDidLoad();
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  setPalette(palette);
  customNavgationItemTitleWithFont(U("修改密码"), 22);
  customNavgationLeftItem();
  doneButton_ = new QPushButton(U("完成"));
  doneButton_->setFixedSize(40, 20);
  doneButton_->setFlat(true);
  doneButton_->setStyleSheet(
      "QPushButton { color: white; border: none; background: transparent; }");
  connect(doneButton_, &QPushButton::clicked, this, [this] { rightButtonItemClicked(); });
  navigationItem()->setRightItem(doneButton_);

  // Each row holds the addresses of the member pointers. One loop can then create and store the
  // label, field, underline and clear button for both the current-password row at y 20 and the
  // new-password row at y 80.
  struct Row {
    int y;
    const char* caption;
    QLabel** label;
    QLineEdit** field;
    QLabel** line;
    QPushButton** clear;
  } rows[] = {{20, "当前密码", &oldPwLabel_, &oldPasswordTextField_, &oldLineImageView_,
               &oldPwCancelButton_},
              {80, "新密码", &iNewPwLabel_, &iNewPassWordTextField_, &iNewImageView_,
               &iNewPwCancelButton_}};
  for (const Row& row : rows) {
    *row.label =
        AccountUi::label(this, U(row.caption), QRect(15, row.y, 80, 40), 14, QColor("#585858"));
    auto* field = new QLineEdit(this);
    field->setGeometry(95, row.y, width() > 0 ? 230 : 230, 40);
    field->setFrame(false);
    field->setEchoMode(QLineEdit::Password);
    field->setStyleSheet("QLineEdit { color: #676767; font-size: 15px; background: transparent; }");
    field->installEventFilter(this);
    *row.field = field;
    *row.line = AccountUi::imageView(this, "kav_main_normalinput", QRect(15, row.y + 41, 340, 2));
    auto* clear =
        AccountUi::imageButton(this, "kav_login_cacelclick", QRect(330, row.y + 10, 20, 20));
    clear->setVisible(false);
    *row.clear = clear;
    connect(clear, &QPushButton::clicked, field, [field] { field->setText(QString()); });
    // Typing only ever shows the clear button, and the focus-out branch of eventFilter hides it
    // again. Clearing through the button sets the text from code, which does not emit textEdited.
    connect(field, &QLineEdit::textEdited, clear, [clear](const QString& text) {
      if (!text.isEmpty()) clear->setVisible(true);
    });
    connect(field, &QLineEdit::returnPressed, field, [field] { field->clearFocus(); });
  }
}

bool KAVChangePassWordViewController::eventFilter(QObject* watched, QEvent* event) {
  // Picks the widgets of whichever password field sent the event. Events of any other object pass
  // straight on, and the base filter is always called so its own filtering still runs.
  const bool old = watched == oldPasswordTextField_;
  if (old || watched == iNewPassWordTextField_) {
    QLineEdit* field = old ? oldPasswordTextField_ : iNewPassWordTextField_;
    QLabel* line = old ? oldLineImageView_ : iNewImageView_;
    QPushButton* clear = old ? oldPwCancelButton_ : iNewPwCancelButton_;
    if (event->type() == QEvent::FocusIn) {
      AccountUi::setImage(line, "kav_main_input");
      if (!field->text().isEmpty()) clear->setVisible(true);
    } else if (event->type() == QEvent::FocusOut) {
      AccountUi::setImage(line, "kav_main_normalinput");
      clear->setVisible(false);
    }
  }
  return KAVHttpViewController::eventFilter(watched, event);
}

void KAVChangePassWordViewController::request() {
  loadViewIfNeeded();
  if (oldPasswordTextField_->text().isEmpty()) return showToast(U("请输入当前密码"));
  if (iNewPassWordTextField_->text().isEmpty()) return showToast(U("请输入新密码"));
  const std::optional<QString> url = HixProtocolHelper::urlWithACID(Acid::kChangePassword);
  if (!url) return;
  // The new password is copied before posting, so the success handler stores exactly what was sent
  // even if the field is edited while the request runs.
  sentPassword_ = iNewPassWordTextField_->text();
  POSTDataWithHUD(*url,
                  HixProtocolHelper::jsonForChangePasswordWithOldPwdWithNewPwd(
                      GlobalData::sharedInstance()->getUserInfo().value("uid"),
                      oldPasswordTextField_->text(), sentPassword_),
                  true);
}

void KAVChangePassWordViewController::didFinishLoadingData(const std::optional<QByteArray>& data) {
  KAVHttpViewController::didFinishLoadingData(data);
  if (!data || data->isEmpty()) return;
  const QVariantMap reply = Value::fromJson(*data).toMap();
  switch (HixHelper::intForKey(reply, "code")) {
    case 200:
      // The automatic login at the next start must use the new password.
      GlobalData::sharedInstance()->setUserInfoPassword(sentPassword_);
      showToast(U("密码修改成功"));
      // The pop is delayed 1000 ms so the success toast can be seen first, and it is scheduled
      // with this controller as its context.
      platform::Scheduler::current().after(this, 1000, [this] { controllerPopView(); });
      break;
    case 201:
      showToast(U("旧密码错误"));
      break;
    case 501:
    case 701:
      showToast(U("服务器异常"));
      break;
    default:
      // Any other code shows the server's own message text.
      showToast(Value::text(reply.value("message")));
      break;
  }
}

void KAVChangePassWordViewController::didFailWithError(const QString& error) {
  KAVHttpViewController::didFailWithError(error);
  qWarning().noquote() << "error!";
}

void KAVChangePassWordViewController::controllerPopView() {
  if (platform::NavigationController* nav = navigationController()) nav->popViewController(true);
}
