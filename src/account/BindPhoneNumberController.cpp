/*
 * Builds the phone-binding screen and the reward pop-up it shows after a successful bind.
 * viewDidLoad creates the fields and buttons, and layoutFields places them and runs again on each
 * resize. eventFilter swaps the field backgrounds on focus and passes the number to the count-down
 * button whenever either field loses focus. The bind button validates the input and posts the
 * number and code. On code 200, bound posts a notification, asks for the mission reward and shows
 * the pop-up in a DialogView, whose button may lead on to SetPasswordController.
 */
#include "account/BindPhoneNumberController.h"

#include <QDebug>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include "account/AccountUi.h"
#include "account/MyCountDownButton.h"
#include "account/SetPasswordController.h"
#include "core/api/Acid.h"
#include "core/api/HixProtocolHelper.h"
#include "core/api/JsonClient.h"
#include "core/model/GlobalData.h"
#include "core/model/HixHelper.h"
#include "core/widgets/DialogView.h"
#include "core/widgets/UserMessages.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/Value.h"
#include "platform/ValueText.h"

namespace {
QString U(const char* s) { return QString::fromUtf8(s); }
}  // namespace

// ---- reward pop-up
// -------------------------------------------------------------------------------

BindPhoneNumberAlertView::BindPhoneNumberAlertView() {
  setObjectName("BindPhoneNumberAlertView");
  resize(270, 180);
  AccountUi::label(this, U("绑定成功"), QRect(0, 20, 270, 30), 18, QColor(0x33, 0x33, 0x33),
                   Qt::AlignCenter);
  AccountUi::label(this, U("恭喜获得绑定手机奖励，金豆已放入您的账户"), QRect(15, 58, 240, 50), 14,
                   QColor(0x66, 0x66, 0x66), Qt::AlignCenter)
      ->setWordWrap(true);
  confirm_ = new AccountUi::BackgroundButton("kav_login_redbtn_normal", "kav_login_redbtn_chick",
                                             U("确定"), this);
  confirm_->setGeometry(35, 120, 200, 40);
  // The click reaches the confirm block through confirmAction, so a block assigned after
  // construction is still the one called.
  connect(confirm_, &QPushButton::clicked, this, [this] { confirmAction(); });
}

BindPhoneNumberAlertView* BindPhoneNumberAlertView::initInstance() {
  return new BindPhoneNumberAlertView();
}

void BindPhoneNumberAlertView::confirmAction() {
  if (bindPhoneNumberConfirmBlock) bindPhoneNumberConfirmBlock();
}

void BindPhoneNumberAlertView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  // Only the rounded white card is drawn; nothing is painted outside its corners.
  p.drawRoundedRect(QRectF(rect()), 10, 10);
}

// ---- binding screen
// ------------------------------------------------------------------------------

BindPhoneNumberController::BindPhoneNumberController(QWidget* parent)
    : KAVHttpViewController(parent) {
  setObjectName("BindPhoneNumberController");
}

BindPhoneNumberController::~BindPhoneNumberController() {
  if (dialog_) dialog_->deleteLater();
}

void BindPhoneNumberController::viewDidLoad() {
  KAVHttpViewController::viewDidLoad();
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(0xf2, 0xf2, 0xf2));
  setPalette(palette);
  customNavgationItemTitleWithFont(U("绑定手机号"), 22);
  // Five characters at 22 pixels are wider than the base's 100-pixel title: widen it to the text,
  // or the centred title loses its first and last character.
  if (auto* title = qobject_cast<QLabel*>(navigationItem()->titleView()))
    title->setFixedWidth(
        qMax(title->width(), title->fontMetrics().horizontalAdvance(title->text()) + 8));
  // The back button is built without a parent and then handed to the navigation item.
  auto* back = AccountUi::imageButton(nullptr, "kav_main_back", QRect(0, 0, 30, 30));
  connect(back, &QPushButton::clicked, this, [this] { leftButtonItemClicked(); });
  navigationItem()->setLeftItem(back);

  phoneNumberBackground_ = AccountUi::imageView(this, "kav_mobile_normalInputField", QRect());
  phoneNumberTextField_ = new QLineEdit(this);
  phoneNumberTextField_->setPlaceholderText(U("请输入手机号"));
  // The tag property tells eventFilter which background belongs to the field: 1 for the number,
  // any other value for the code.
  phoneNumberTextField_->setProperty("tag", 1);
  verificationCodeBackground_ = AccountUi::imageView(this, "kav_mobile_normalInputField", QRect());
  verificationCode_ = new QLineEdit(this);
  verificationCode_->setPlaceholderText(U("请输入验证码"));
  verificationCode_->setProperty("tag", 2);
  for (QLineEdit* field : {phoneNumberTextField_, verificationCode_}) {
    field->setFrame(false);
    field->setStyleSheet("QLineEdit { background: transparent; font-size: 15px; }");
    field->installEventFilter(this);
    // Return only drops focus, which triggers the FocusOut handling in eventFilter; it does not
    // submit the form.
    connect(field, &QLineEdit::returnPressed, field, [field] { field->clearFocus(); });
  }
  sendVerificationBtn_ = new MyCountDownButton(this);
  bindButton_ = new AccountUi::BackgroundButton("kav_login_redbtn_normal", "kav_login_redbtn_chick",
                                                U("绑定"), this);
  layoutFields();
  connect(bindButton_, &QPushButton::clicked, this, [this] { bindPhoneNumberAction(); });
}

// The form is 300 wide, centred on whatever width the screen has now (it is built before the
// navigation controller gives it its size).
void BindPhoneNumberController::layoutFields() {
  // A resize can arrive before viewDidLoad has built the widgets. bindButton_ is created after all
  // the widgets placed here, so its presence means they all exist.
  if (!bindButton_) return;
  // For example, at width 400: w is 300, x is 50, the code field is 180 wide, and the send button
  // starts at 240 and ends at 350. Below 320 wide, the form keeps a 10-pixel margin on each side.
  const int w = qMin(300, width() - 20);
  const int x = (width() - w) / 2;
  const int code = w - 120;
  phoneNumberBackground_->setGeometry(x, 20, w, 48);
  phoneNumberTextField_->setGeometry(x + 10, 24, w - 20, 40);
  verificationCodeBackground_->setGeometry(x, 80, code, 48);
  verificationCode_->setGeometry(x + 10, 84, code - 20, 40);
  sendVerificationBtn_->setGeometry(x + code + 10, 80, 110, 48);
  bindButton_->setGeometry(x, 150, w, 50);
}

void BindPhoneNumberController::resizeEvent(QResizeEvent* event) {
  KAVHttpViewController::resizeEvent(event);
  layoutFields();
}

bool BindPhoneNumberController::eventFilter(QObject* watched, QEvent* event) {
  auto* field = qobject_cast<QLineEdit*>(watched);
  // Other events and other watched objects go straight to the base filter. These focus events
  // reach it too, since nothing is consumed here.
  if (field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    QLabel* background =
        field->property("tag").toInt() == 1 ? phoneNumberBackground_ : verificationCodeBackground_;
    const bool begin = event->type() == QEvent::FocusIn;
    AccountUi::setImage(background,
                        begin ? "kav_mobile_selectInputField" : "kav_mobile_normalInputField");
    // The send-code button always works on the number as last edited.
    if (!begin) sendVerificationBtn_->setPhoneNumber(phoneNumberTextField_->text());
  }
  return KAVHttpViewController::eventFilter(watched, event);
}

void BindPhoneNumberController::leftButtonItemClicked() { dismissViewController(true); }

bool BindPhoneNumberController::isInputCorreted() {
  // Builds the view first, so the fields exist even if this is called before the screen is shown.
  loadViewIfNeeded();
  if (phoneNumberTextField_->text().isEmpty() || verificationCode_->text().isEmpty()) {
    showToast(U("输入不能为空"));
    return false;
  }
  return true;
}

void BindPhoneNumberController::bindPhoneNumberAction() {
  if (isInputCorreted()) bindPhoneNumberRequest();
}

void BindPhoneNumberController::bindPhoneNumberRequest() {
  const std::optional<QString> url = HixProtocolHelper::urlWithACID(Acid::kBindPhone);
  if (!url) return;
  const QVariant stored = GlobalData::sharedInstance()->getUserInfo().value("uid");
  // A stored uid that isSignedInUid rejects is sent as -1.
  const QVariant uid = GlobalData::isSignedInUid(stored) ? stored : QVariant(-1);
  const QString number = phoneNumberTextField_->text();
  // The callbacks hold a QPointer, so a reply arriving after the screen is destroyed is ignored.
  // The number is captured as it was sent, not read again from the field.
  QPointer<BindPhoneNumberController> self(this);
  (new JsonClient())
      ->POST(
          *url,
          HixProtocolHelper::JSONForBindPhoneNumberWithUidMobileNoVerificationCode(
              uid, number, verificationCode_->text()),
          [self, number](const QVariant& reply) {
            if (!self) return;
            const QVariantMap map = reply.toMap();
            if (HixHelper::intForKey(map, "code") == 200)
              self->bound(number);
            else
              UserMessages::current().showCenterToast(Value::text(map.value("message")), self,
                                                      1.0);
          },
          [](const QString& error) { qWarning().noquote() << "==> bind failed:" << error; });
}

void BindPhoneNumberController::bound(const QString& number) {
  // Posted before the pop-up is built, carrying the number that was bound.
  platform::NotificationCenter::defaultCenter().post("NotificationHaveBindedPhoneNumber", number);
  alertView_ = BindPhoneNumberAlertView::initInstance();
  QPointer<BindPhoneNumberController> self(this);
  alertView_->bindPhoneNumberConfirmBlock = [self, number] {
    if (!self) return;
    if (self->dialog_) self->dialog_->close();
    const QVariant openId = platform::UserDefaults::standard().objectForKey("openId");
    // Confirming always closes the dialog. The set-password screen follows only when a non-empty
    // openId is stored, and it is deleted if there is no navigation controller to push it on.
    if (!openId.isValid() || openId.toString().isEmpty()) return;
    auto* set = new SetPasswordController();
    set->setPhoneNumber(number);
    if (platform::NavigationController* nav = self->navigationController())
      nav->pushViewController(set, true);
    else
      set->deleteLater();
  };
  // The reward request goes through the base class's HUD posting path, unlike the bind request,
  // which uses a JsonClient.
  receiveCoin();
  // A dialog from an earlier bind is released before the new one replaces it.
  if (dialog_) dialog_->deleteLater();
  dialog_ = new DialogView(this);
  dialog_->setContainerView(alertView_);
  // Its one button is the only way on: Enter, Space and Esc all confirm.
  dialog_->setDefaultButton(alertView_->confirmButton());
  dialog_->setCancelButton(alertView_->confirmButton());
  dialog_->familyShow();
}

void BindPhoneNumberController::receiveCoin() {
  const std::optional<QString> url = HixProtocolHelper::urlWithACID(Acid::kMissionReward);
  // With no reward URL the pop-up is still shown; only the reward request is skipped.
  if (!url) return;
  POSTDataWithHUD(*url,
                  HixProtocolHelper::JSONForMissonBeanMissionId(
                      GlobalData::sharedInstance()->getUserInfo().value("uid"), kBindMissionId),
                  false);
}
