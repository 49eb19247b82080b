/*
 * Runs the phone registration screen. viewDidLoad builds five input rows, a send-code area, a
 * hidden zone chooser and the register button on a 320-wide page centred in a scroll area, and an
 * event filter swaps each tagged row's frame image and clear button on focus. The send-code tap
 * validates the phone, posts the code request and starts a screen-owned countdown. The register
 * tap checks the fields in order and posts the registration, whose reply is dispatched by code.
 * curZoneId_ holds a chosen zone, with zero meaning fall back to orgZoneId_.
 */
#include "account/RegisterViewController.h"

#include <QDebug>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>

#include "account/AccountLinks.h"
#include "account/AccountUi.h"
#include "account/KAVUserProtocalViewController.h"
#include "account/Notifications.h"
#include "core/api/Acid.h"
#include "core/api/HixProtocolHelper.h"
#include "core/api/JsonClient.h"
#include "core/model/GlobalData.h"
#include "core/model/HixHelper.h"
#include "core/widgets/UserMessages.h"
#include "platform/Label.h"
#include "platform/ScrollIndicator.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/Value.h"
#include "platform/ValueNumber.h"
#include "platform/ValueText.h"

namespace {

// Every Chinese literal in this file goes through this UTF-8 conversion.
QString U(const char* s) { return QString::fromUtf8(s); }

// Zone 2 gets its own name; 1 and any other value get the other name.
const char* zoneName(int zone) { return zone == 2 ? "青葱岁月" : "花样年华"; }

constexpr int kDesignWidth = 320;
// makeField stores these as a "tag" property so eventFilter and fieldWithTag can tell the fields
// apart; 0 means untagged.
constexpr int kTagPhone = 100;
constexpr int kTagNick = 200;
constexpr int kTagPassword = 300;
constexpr int kTagCode = 400;

QLineEdit* makeField(QWidget* parent, int y, int width, int tag, const QString& placeholder) {
  auto* field = new QLineEdit(parent);
  // The x of 48 is overridden by viewDidLoad, which moves each field to x 20.
  field->setGeometry(48, y + 4, width, 40);
  field->setFrame(false);
  field->setPlaceholderText(placeholder);
  field->setStyleSheet("QLineEdit { background: transparent; font-size: 15px; }");
  // An untagged field, such as the invitation field, gets no property and reads back as 0.
  if (tag) field->setProperty("tag", tag);
  return field;
}

}  // namespace

RegisterViewController::RegisterViewController(QWidget* parent) : KAVHttpViewController(parent) {
  setObjectName("RegisterViewController");
  // Any cached zone other than 2 starts the screen in zone 1.
  orgZoneId_ = GlobalData::sharedInstance()->nCachedZoneId() == 2 ? 2 : 1;
  isChooseSVREnabled_ = true;
}

RegisterViewController::~RegisterViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  // The countdown belongs to this screen and ends with it.
  if (countdownTimer_) platform::Scheduler::current().cancel(countdownTimer_);
}

void RegisterViewController::setDelegate(RegisterViewControllerDelegate* delegate) {
  delegate_.set(delegate);
}

RegisterViewControllerDelegate* RegisterViewController::delegate() const { return delegate_.get(); }

void RegisterViewController::setLoginSuccessDelegate(LoginSuccessDelegate* delegate) {
  loginSuccessDelegate_.set(delegate);
}

LoginSuccessDelegate* RegisterViewController::loginSuccessDelegate() const {
  return loginSuccessDelegate_.get();
}

// ---- layout
// --------------------------------------------------------------------------------------

void RegisterViewController::viewDidLoad() {
  KAVHttpViewController::viewDidLoad();
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(0xf2, 0xf2, 0xf2));
  setPalette(palette);

  registerScrollerView_ = new QScrollArea(this);
  registerScrollerView_->setFrameShape(QFrame::NoFrame);
  registerScrollerView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  registerScrollerView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  registerScrollerView_->setStyleSheet("QScrollArea { background: transparent; }");
  platform::ScrollIndicator::attach(registerScrollerView_);
  auto* content = new QWidget();
  registerScrollerView_->setWidget(content);
  registerScrollerView_->viewport()->setAutoFillBackground(false);
  QWidget* page = contentPage_ = new QWidget(content);

  // The rows: frame, icon, field and clear button.
  struct Row {
    int y;
    int tag;
    const char* placeholder;
    int fieldWidth;
    QLabel** icon;
    QLineEdit** field;
    QPushButton** clear;
  } rows[] = {
      {16, kTagPhone, "请输入手机号", 220, &nameImg_, &mailTxtField_, &mailClearBtn_},
      {72, kTagCode, "请输入验证码", 120, &verificationCodeImg_, &verificationCodeTxtField_,
       &verificationCodeCancelBtn_},
      {128, kTagNick, "昵称（2-10个中文字符）", 220, &nickNameImg_, &nickNameTxtField_,
       &nickNameCancelBtn_},
      {184, kTagPassword, "密码（6-16个字符）", 220, &psdImg_, &psdTextField_, &psdCancelBtn_},
      {240, 0, "邀请码（选填）", 220, &invitationImg_, &invitationTextField_,
       &invitationCancelBtn_},
  };
  for (const Row& row : rows) {
    // The code row's frame is 180 wide so the 110-wide send-code area at x 200 fits beside it.
    // Clear buttons sit 32 in from the frame's right edge, e.g. x 278 for a 300 frame and x 158
    // for the code row.
    const int frameWidth = row.tag == kTagCode ? 180 : 300;
    *row.icon =
        AccountUi::imageView(page, "kav_mobile_normalInputField", QRect(10, row.y, frameWidth, 48));
    *row.field = makeField(page, row.y, row.fieldWidth, row.tag, U(row.placeholder));
    (*row.field)->move(20, row.y + 4);
    *row.clear = AccountUi::imageButton(page, "kav_login_cancel",
                                        QRect(10 + frameWidth - 32, row.y + 14, 20, 20));
    QLineEdit* field = *row.field;
    QPushButton* clear = *row.clear;
    connect(clear, &QPushButton::clicked, field, [field] { field->clear(); });
    connect(field, &QLineEdit::textEdited, clear, [clear](const QString& text) {
      // This only shows the clear button; hiding happens on focus loss in eventFilter.
      if (!text.isEmpty()) clear->setVisible(true);
    });
    connect(field, &QLineEdit::returnPressed, field, [field] { field->clearFocus(); });
    // eventFilter acts only on tagged fields, so the invitation row's frame image is never swapped
    // on focus.
    field->installEventFilter(this);
  }
  psdTextField_->setEchoMode(QLineEdit::Password);

  // The send-code area beside the code row.
  verificationCodeBg_ =
      AccountUi::imageView(page, "kav_register_normalVerificationCode", QRect(200, 72, 110, 48));
  // The send label, the countdown label and a transparent button share one rectangle; the button
  // takes the clicks while the two labels swap visibility.
  sendCodeLab_ = AccountUi::label(page, U("发送验证码"), QRect(200, 72, 110, 48), 14, Qt::white,
                                  Qt::AlignCenter);
  resendCodeLab_ =
      AccountUi::label(page, QString(), QRect(200, 72, 110, 48), 13, Qt::white, Qt::AlignCenter);
  sendCodeBtn_ = new QPushButton(page);
  sendCodeBtn_->setGeometry(200, 72, 110, 48);
  sendCodeBtn_->setFlat(true);
  sendCodeBtn_->setStyleSheet("QPushButton { border: none; background: transparent; }");
  connect(sendCodeBtn_, &QPushButton::clicked, this, [this] { verificationCodeBtnClick(); });

  labelMailError_ = AccountUi::label(page, QString(), QRect(10, 64, 300, 8), 9, QColor("#d31f1e"));
  labelNickError_ = AccountUi::label(page, QString(), QRect(10, 176, 300, 8), 9, QColor("#d31f1e"));
  labelPwdError_ = AccountUi::label(page, QString(), QRect(10, 232, 300, 8), 9, QColor("#d31f1e"));

  chooseServerImg_ = AccountUi::imageView(page, "kav_login_fenqunormal", QRect(10, 296, 300, 44));
  chooseServerBtn_ = new QPushButton(page);
  chooseServerBtn_->setGeometry(10, 296, 300, 44);
  chooseServerBtn_->setFlat(true);
  chooseServerBtn_->setStyleSheet(
      "QPushButton { border: none; background: transparent; color: #333333; }"
      "QPushButton:disabled { color: #aaaaaa; }");
  connect(chooseServerBtn_, &QPushButton::clicked, this, [this] { chooseServerBtn(); });

  contentView_ = new QWidget(page);
  contentView_->setGeometry(0, 290, kDesignWidth, 120);
  registerBtnClick_ = new AccountUi::BackgroundButton(
      "kav_login_redbtn_normal", "kav_login_redbtn_chick", U("注册"), contentView_);
  registerBtnClick_->setGeometry(10, 25, 300, 50);
  connect(registerBtnClick_, &QPushButton::clicked, this, [this] { RegisterBtnClick(); });
  userProtocalText_ =
      AccountUi::label(contentView_, U("注册即表示同意《用户协议》"), QRect(10, 84, 300, 20), 12,
                       QColor(0x99, 0x99, 0x99), Qt::AlignCenter);
  userProtocalBtn_ = new QPushButton(contentView_);
  userProtocalBtn_->setGeometry(10, 84, 300, 20);
  userProtocalBtn_->setFlat(true);
  userProtocalBtn_->setStyleSheet("QPushButton { border: none; background: transparent; }");
  connect(userProtocalBtn_, &QPushButton::clicked, this, [this] { userProtocalClick(); });

  // Clear buttons start hidden and appear once their field has text.
  for (QPushButton* clear : {mailClearBtn_, nickNameCancelBtn_, psdCancelBtn_, invitationCancelBtn_,
                             verificationCodeCancelBtn_})
    clear->setVisible(false);
  resendCodeLab_->setVisible(false);
  userProtocalBtn_->setVisible(false);
  userProtocalText_->setVisible(false);
  // After one registration on this device the invitation row is not offered again.
  if (platform::UserDefaults::standard().stringForKey("code") == "1") {
    invitationTextField_->setVisible(false);
    invitationImg_->setVisible(false);
    invitationCancelBtn_->setVisible(false);
  }
  layoutView();
}

void RegisterViewController::layoutView() {
  auto* title = new platform::Label(U("注册"));
  title->setFixedSize(120, 20);
  title->setAlignment(Qt::AlignCenter);
  QFont titleFont = title->font();
  titleFont.setPixelSize(20);
  title->setFont(titleFont);
  title->setStyleSheet("QLabel { color: white; background: transparent; }");
  navigationItem()->setTitleView(title);
  layoutScrollView();
  auto* back = AccountUi::imageButton(nullptr, "kav_main_back", QRect(0, 0, 30, 30));
  connect(back, &QPushButton::clicked, this, [this] { registerBack(); });
  navigationItem()->setLeftItem(back);
  // The zone title is set even though the chooser button and its image are hidden at the end of
  // this method.
  chooseServerBtn_->setText(U(zoneName(orgZoneId_)));
  // This observer is removed in the destructor.
  platform::NotificationCenter::defaultCenter().addObserver(
      this, AccountNotifications::kChangeBg, [this](const platform::Notification&) {
        AccountUi::setImage(chooseServerImg_, "kav_login_fenqunormal");
      });
  mailTxtField_->setPlaceholderText(U("请输入手机号"));
  chooseServerBtn_->setVisible(false);
  chooseServerImg_->setVisible(false);
}

void RegisterViewController::layoutScrollView() {
  // Returns early when viewDidLoad has not yet built the scroll area.
  if (!registerScrollerView_) return;
  registerScrollerView_->setGeometry(rect());
  // The content is 216 pixels taller than the view so the page can scroll. The page is centred,
  // e.g. a 375-wide view puts it at x 27.
  registerScrollerView_->widget()->resize(width(), height() + 216);
  contentPage_->setGeometry((width() - kDesignWidth) / 2, 0, kDesignWidth, height() + 216);
}

void RegisterViewController::resizeEvent(QResizeEvent* event) {
  KAVHttpViewController::resizeEvent(event);
  layoutScrollView();
}

void RegisterViewController::viewWillAppear(bool animated) {
  KAVHttpViewController::viewWillAppear(animated);
  if (platform::NavigationController* nav = navigationController())
    nav->setNavigationBarHidden(false);
  mailTxtField_->setFocus();
  // Re-applied on every appearance, so the disable set by a successful code request lasts only
  // until the screen appears again.
  chooseServerBtn_->setEnabled(isChooseSVREnabled_);
}

void RegisterViewController::viewWillDisappear(bool animated) {
  KAVHttpViewController::viewWillDisappear(animated);
  mailTxtField_->clearFocus();
  // Clearing the chosen zone makes the next code request or registration fall back to orgZoneId_.
  curZoneId_ = 0;
}

bool RegisterViewController::eventFilter(QObject* watched, QEvent* event) {
  auto* field = qobject_cast<QLineEdit*>(watched);
  const int tag = field ? field->property("tag").toInt() : 0;
  // Only tagged fields and only focus changes are handled here; every event still goes on to the
  // base filter.
  if (tag && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    QLabel* icon = nullptr;
    QPushButton* clear = nullptr;
    switch (tag) {
      case kTagPhone:
        icon = nameImg_, clear = mailClearBtn_;
        break;
      case kTagNick:
        icon = nickNameImg_, clear = nickNameCancelBtn_;
        break;
      case kTagPassword:
        icon = psdImg_, clear = psdCancelBtn_;
        break;
      case kTagCode:
        icon = verificationCodeImg_, clear = verificationCodeCancelBtn_;
        break;
    }
    if (event->type() == QEvent::FocusIn) {
      // On focus in, the clear button shows only if the field already has text; on focus out it
      // always hides.
      if (!field->text().isEmpty()) clear->setVisible(true);
      AccountUi::setImage(icon, "kav_mobile_selectInputField");
    } else {
      AccountUi::setImage(icon, "kav_mobile_normalInputField");
      clear->setVisible(false);
    }
  }
  return KAVHttpViewController::eventFilter(watched, event);
}

// The invitation field has no tag, so it has no case here and tag 0 yields null.
QLineEdit* RegisterViewController::fieldWithTag(int tag) const {
  switch (tag) {
    case kTagPhone:
      return mailTxtField_;
    case kTagNick:
      return nickNameTxtField_;
    case kTagPassword:
      return psdTextField_;
    case kTagCode:
      return verificationCodeTxtField_;
  }
  return nullptr;
}

// ---- checks
// --------------------------------------------------------------------------------------

bool RegisterViewController::mobileNumberVerification(const QString& text) {
  static const QRegularExpression pattern(QRegularExpression::anchoredPattern("1[0-9]{10}"));
  return pattern.match(text).hasMatch();
}

bool RegisterViewController::hasUnicode(const QString& text) {
  for (QChar c : text)
    if (c.unicode() < 0x0001 || c.unicode() > 0x00FE) return true;
  return false;
}

bool RegisterViewController::isValidateAccount(const QString& text) {
  static const QRegularExpression pattern(QRegularExpression::anchoredPattern("[A-Z0-9a-z]+"));
  return pattern.match(text).hasMatch();
}

double RegisterViewController::nicknameLength(const QString& text) {
  // Wide text counts one per character and narrow text half per character, capped by the trimmed
  // length: "ab" gives 1, "张三" gives 2, and "  张" gives min(3, 1) = 1.
  const double counted = hasUnicode(text) ? text.size() : text.size() / 2.0;
  return qMin(counted, double(text.trimmed().size()));
}

void RegisterViewController::alert(const QString& message) {
  UserMessages::current().showAlert(U("温馨提示"), message, {U("确定")});
}

// Validates one field by tag, alerting on the first rule it breaks and clearing that row's error
// label on success. An empty phone, nickname or password fails without an alert, and an unknown
// tag returns false.
bool RegisterViewController::checkTextField(int tag) {
  QLineEdit* field = fieldWithTag(tag);
  if (!field) return false;
  const QString text = field->text();
  switch (tag) {
    case kTagPhone:
      if (mobileNumberVerification(text.trimmed())) {
        labelMailError_->setText(QString());
        return true;
      }
      if (!text.isEmpty()) alert(U("请输入正确手机号码"));
      return false;
    case kTagCode:
      if (text.size() == 6) return true;
      alert(U("请输入六位验证码"));
      return false;
    case kTagNick: {
      const double length = nicknameLength(text);
      if (length < 2) {
        if (!text.isEmpty()) alert(U("昵称不能小于2个中文字符"));
        return false;
      }
      if (length > 10) {
        alert(U("昵称不能超过10个中文字符"));
        return false;
      }
      // Only the two-character sequence "<>" is rejected, not either symbol alone.
      if (text.contains("<>")) {
        alert(U("昵称中包含违规符号"));
        return false;
      }
      labelNickError_->setText(QString());
      return true;
    }
    case kTagPassword:
      // The trimmed text must have at least 6 characters and the raw text at most 16, so "12345"
      // fails the first rule and a 17-character text fails the second.
      if (text.trimmed().size() <= 5) {
        if (!text.isEmpty()) alert(U("密码长度不应小于6个字符"));
        return false;
      }
      if (text.size() >= 17) {
        alert(U("密码长度不应大于16个字符"));
        return false;
      }
      labelPwdError_->setText(QString());
      return true;
  }
  return false;
}

// ---- verification code
// ---------------------------------------------------------------------------

void RegisterViewController::verificationCodeBtnClick() {
  loadViewIfNeeded();
  const QString phone = mailTxtField_->text();
  if (phone.isEmpty()) {
    alert(U("请输入手机号码"));
    return;
  }
  // The length test runs on the raw text and the pattern on the trimmed text, and both must pass.
  if (phone.size() <= 10 || !mobileNumberVerification(phone.trimmed())) {
    alert(U("请输入正确手机号码"));
    return;
  }
  const QVariant stored = GlobalData::sharedInstance()->getUserInfo().value("uid");
  // Any valid stored uid is sent; without one the request carries -1.
  const QVariant uid = stored.isValid() ? stored : QVariant(-1);
  if (curZoneId_ == 0) curZoneId_ = orgZoneId_;
  // The reply may arrive after the screen is gone; the guarded pointer makes the callbacks skip
  // it.
  QPointer<RegisterViewController> self(this);
  // What was checked trimmed is sent trimmed.
  (new JsonClient())
      ->POST(
          HixProtocolHelper::loginUrlWithACID(Acid::kSendVerificationCode),
          HixProtocolHelper::JSONForSendeVerificationCodeWithUidMobileNo(uid, phone.trimmed()),
          [self](const QVariant& reply) {
            if (!self) return;
            const QVariantMap map = reply.toMap();
            // On success the zone chooser button is disabled so the zone can no longer be changed.
            if (HixHelper::intForKey(map, "code") == 200)
              self->chooseServerBtn_->setEnabled(false);
            else
              UserMessages::current().showCenterToast(Value::text(map.value("message")), self,
                                                      0.5);
          },
          [](const QString& error) {
            qWarning().noquote() << "==> RandomLogin failed Error:" << error;
          });
  // The send area switches to its counting look and the countdown starts at once, without waiting
  // for the reply.
  AccountUi::setImage(verificationCodeBg_, "kav_register_sendVerificationCode");
  sendCodeLab_->setVisible(false);
  resendCodeLab_->setVisible(true);
  sendCodeBtn_->setEnabled(false);
  startCountdown();
}

void RegisterViewController::startCountdown() {
  countdown_ = kCountdownSeconds;
  if (countdownTimer_) platform::Scheduler::current().cancel(countdownTimer_);
  // Owned by the screen: it stops when the screen goes.
  countdownTimer_ = platform::Scheduler::current().repeat(this, 1000, [this] { countdownTick(); });
  // Called once immediately so the resend label has text before the first one-second tick.
  countdownTick();
}

void RegisterViewController::countdownTick() {
  // Once the count is spent, the timer is cancelled and the send area and its button return to the
  // idle state.
  if (countdown_ < 1) {
    platform::Scheduler::current().cancel(countdownTimer_);
    countdownTimer_ = 0;
    AccountUi::setImage(verificationCodeBg_, "kav_register_normalVerificationCode");
    resendCodeLab_->setVisible(false);
    sendCodeLab_->setVisible(true);
    sendCodeBtn_->setEnabled(true);
    return;
  }
  // The label shows the count modulo 60 with 0 shown as 60, so a count of 60 reads 60 and 59 reads
  // 59.
  const int shown = countdown_ % 60 == 0 ? 60 : countdown_ % 60;
  resendCodeLab_->setText(U("重新发送(%1)").arg(shown));
  // Decremented after display, so the first value shown is the full count.
  --countdown_;
}

// ---- registration
// --------------------------------------------------------------------------------

void RegisterViewController::RegisterBtnClick() {
  loadViewIfNeeded();
  // The zone is fixed before validation so that registered stores either the chosen zone or the
  // original one.
  if (curZoneId_ == 0) curZoneId_ = orgZoneId_;
  // Empty fields are caught first with their own alerts, so checkTextField's silent empty cases
  // never arise here.
  if (mailTxtField_->text().isEmpty()) return alert(U("请输入手机号码"));
  if (verificationCodeTxtField_->text().isEmpty()) return alert(U("验证码不能为空"));
  if (nickNameTxtField_->text().isEmpty()) return alert(U("昵称不能小于2个中文字符"));
  if (psdTextField_->text().isEmpty()) return alert(U("密码长度不应小于6个字符"));
  // The first failing check alerts and ends the chain.
  isMailOk_ = checkTextField(kTagPhone);
  isCodeOk_ = isMailOk_ && checkTextField(kTagCode);
  isNickOk_ = isCodeOk_ && checkTextField(kTagNick);
  isPwdOk_ = isNickOk_ && checkTextField(kTagPassword);
  if (!isPwdOk_) {
    // Focus goes to the first field that failed; if all earlier flags are true, only the password
    // can have failed.
    QLineEdit* first = !isMailOk_   ? mailTxtField_
                       : !isCodeOk_ ? verificationCodeTxtField_
                       : !isNickOk_ ? nickNameTxtField_
                                    : psdTextField_;
    first->setFocus();
    return;
  }
  // The phone is sent trimmed, while the code, password and nickname are sent as typed.
  QPointer<RegisterViewController> self(this);
  (new JsonClient())
      ->POST(
          HixProtocolHelper::loginUrlWithACID(Acid::kPhoneRegister),
          HixProtocolHelper::
              JSONForRegisterPhoneNumberWithMobileNoCodePasswordNicknameImeiImsiRegType(
                  mailTxtField_->text().trimmed(), verificationCodeTxtField_->text(),
                  psdTextField_->text(), nickNameTxtField_->text(), QString(), QString(""),
                  QString(HixProtocolHelper::kClientType)),
          [self](const QVariant& reply) {
            if (self) self->registerReply(reply.toMap());
          },
          [](const QString& error) {
            qWarning().noquote() << "==> RandomLogin failed Error:" << error;
          });
}

void RegisterViewController::registerReply(const QVariantMap& reply) {
  // Codes 501, 701 and 702 alert with the server's message, 10011 and 10013 show fixed alerts, and
  // any other non-200 code shows the server message as a toast.
  switch (HixHelper::intForKey(reply, "code")) {
    case 200:
      registered(reply);
      break;
    case 501:
    case 701:
    case 702:
      alert(HixHelper::stringForKey(reply, "message"));
      break;
    case 10011:
      alert(U("该账号已被注册"));
      break;
    case 10013:
      alert(U("该昵称已被人使用"));
      break;
    default:
      showToast(Value::text(reply.value("message")));
      break;
  }
}

void RegisterViewController::registered(const QVariantMap& reply) {
  GlobalData* record = GlobalData::sharedInstance();
  auto& center = platform::NotificationCenter::defaultCenter();
  // The trimmed phone and the zone fixed at registration are stored with the reply.
  record->setUserInfoWithDictMailPasswordZone(reply, mailTxtField_->text().trimmed(),
                                              psdTextField_->text(), curZoneId_);
  // This flag hides the invitation row on later registration screens.
  platform::UserDefaults::standard().setObject("1", "code");
  platform::UserDefaults::standard().synchronize();
  // The zone-change notification goes out only when the registered zone differs from the starting
  // one.
  if (orgZoneId_ != curZoneId_) {
    center.post(AccountNotifications::kHixZoneChanged);
    orgZoneId_ = curZoneId_;
  }
  // The registration delegate is told before the refresh notifications go out.
  if (RegisterViewControllerDelegate* d = delegate()) d->returnRegisterViewController();
  center.post(AccountNotifications::kRegisterRefresh);
  center.post(AccountNotifications::kRefreshMission);
  center.post(AccountNotifications::kRefreshAllTaskStateFromRegisterVC);
  AccountLinks::RoomLogin room = AccountLinks::roomLogin();
  room.hasLogin = true;
  room.amount = reply.value("virtualCurrency");
  room.uid = Value::integer(reply.value("uid")).value_or(-1);
  AccountLinks::setRoomLogin(room);
  record->setUserinfoHasRecharged(reply.value("hasRecharged"));
  record->setUserInfoIsTwoWeekUser(1);
  if (LoginSuccessDelegate* d = loginSuccessDelegate()) {
    // The delegate gets the room login read back after it was written, with -1 as uid when the
    // reply had no integer uid.
    const AccountLinks::RoomLogin now = AccountLinks::roomLogin();
    d->onLoginSuccessWithUidWithAmount(QVariant::fromValue(now.uid), now.amount);
  }
  dismissViewController(true);
  // Only a screen opened from the guide posts INITLIVEHALL, after the dismissal has been started.
  if (kindOfLogin_ == kFromGuide) center.post(AccountNotifications::kInitLiveHall);
}

void RegisterViewController::userProtocalClick() {
  if (platform::NavigationController* nav = navigationController())
    nav->pushViewController(new KAVUserProtocalViewController(), true);
}

void RegisterViewController::registerBack() {
  // Popping needs a navigation controller, so registerId_ 1 without one also falls back to
  // dismissing.
  if (registerId_ == 1 && navigationController())
    navigationController()->popViewController(true);
  else
    dismissViewController(true);
}

// ---- zones
// ---------------------------------------------------------------------------------------

void RegisterViewController::chooseServerBtn() {
  mailTxtField_->clearFocus();
  nickNameTxtField_->clearFocus();
  psdTextField_->clearFocus();
  AccountUi::setImage(chooseServerImg_, "kav_login_fenquclick");
  // A chooser that is still open is scheduled for deletion before the new one replaces it.
  if (serverVC_) serverVC_->deleteLater();
  auto* chooser = new KAVServerViewController(this);
  chooser->setDelegate(this);
  // The chooser opens on the chosen zone, or on the original one if none has been chosen.
  chooser->setServerNum(curZoneId_ != 0 ? curZoneId_ : orgZoneId_);
  serverVC_ = chooser;
  // Centred horizontally and placed a third of the way down, e.g. a 200-high chooser in a 600-high
  // view sits at y 133.
  chooser->move((width() - chooser->width()) / 2, (height() - chooser->height()) / 3);
  addChildViewController(chooser);
  chooser->loadViewIfNeeded();
  chooser->show();
  chooser->raise();
}

void RegisterViewController::closeServerChooser(int zone) {
  // Records the choice, updates the button title and removes the chooser; the pointer is cleared
  // even if the chooser was already gone.
  curZoneId_ = zone;
  chooseServerBtn_->setText(U(zoneName(zone)));
  AccountUi::setImage(chooseServerImg_, "kav_login_fenqunormal");
  if (serverVC_) {
    serverVC_->removeFromParentViewController();
    serverVC_->hide();
    serverVC_->deleteLater();
  }
  serverVC_ = nullptr;
}

// The first chooser button selects zone 1 and the second selects zone 2.
void RegisterViewController::moodButtonClick(KAVServerViewController*) { closeServerChooser(1); }

void RegisterViewController::selelctButtonClicked(KAVServerViewController*) {
  closeServerChooser(2);
}
