/*
 * Runs the account login screen: an account and password form, a hidden zone chooser, and ways
 * into registration and QQ, WeChat and Weibo login. An account that matches the mobile pattern
 * after trimming goes to the phone-login request; any other account goes through the HUD-backed
 * POST, whose reply arrives in didFinishLoadingData. Both paths end in handleLoginReply, which
 * acts only while requestAcid_ holds a login ACID. loginCompletion stores the login in GlobalData
 * and in the room login record, registers the push tag and alias, posts the refresh notifications,
 * tells both delegates and closes the screen. curZoneId_ is the zone chosen during this visit and
 * falls back to orgZoneId_ at each login.
 */
#include "account/LoginViewController.h"

#include <QDateTime>
#include <QDebug>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QUrlQuery>

#include "account/AccountLinks.h"
#include "account/AccountUi.h"
#include "account/KAVQQLoginViewController.h"
#include "account/Notifications.h"
#include "account/RegisterViewController.h"
#include "core/api/Acid.h"
#include "core/api/AppInfo.h"
#include "core/api/HixProtocolHelper.h"
#include "core/model/GlobalData.h"
#include "core/model/HixHelper.h"
#include "core/model/NSUtil.h"
#include "core/widgets/UserMessages.h"
#include "platform/Label.h"
#include "platform/ScrollIndicator.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/ScreenFactory.h"
#include "platform/Value.h"
#include "platform/ValueNumber.h"
#include "platform/ValueText.h"

namespace {

// Turns the UTF-8 source literals into QString.
QString U(const char* s) { return QString::fromUtf8(s); }

// Zone 2 gets its own name; any other value, including 0 and 1, gets the first zone's name.
const char* zoneName(int zone) { return zone == 2 ? "青葱岁月" : "花样年华"; }

// The 320-point design is centred in wider windows.
constexpr int kDesignWidth = 320;

}  // namespace

LoginViewController::LoginViewController(QWidget* parent) : KAVHttpViewController(parent) {
  setObjectName("LoginViewController");
  // Only zones 1 and 2 exist here, so any cached zone other than 2, including none, starts as zone
  // 1.
  orgZoneId_ = GlobalData::sharedInstance()->nCachedZoneId() == 2 ? 2 : 1;
  isChooseSVREnabled_ = true;
}

LoginViewController::~LoginViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  // The chooser is created on demand as a child view controller; deleteLater hands its deletion to
  // the event loop.
  if (serverVC_) serverVC_->deleteLater();
}

void LoginViewController::setIsChooseSVREnabled(bool enabled) { isChooseSVREnabled_ = enabled; }

void LoginViewController::setDelegate(LoginViewControllerDelegate* delegate) {
  delegate_.set(delegate);
}

LoginViewControllerDelegate* LoginViewController::delegate() const { return delegate_.get(); }

void LoginViewController::setLoginSuccessDelegate(LoginSuccessDelegate* delegate) {
  loginSuccessDelegate_.set(delegate);
}

LoginSuccessDelegate* LoginViewController::loginSuccessDelegate() const {
  return loginSuccessDelegate_.get();
}

// ---- layout
// --------------------------------------------------------------------------------------

void LoginViewController::viewDidLoad() {
  KAVHttpViewController::viewDidLoad();
  // No device identifier is collected: imei_ stays empty and is sent empty in the account login
  // body.
  imei_ = QString();
  mobileSn_ = AppInfo::currentDeviceModel();
  qInfo().noquote() << U("手机型号: %1").arg(mobileSn_);

  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(0xf2, 0xf2, 0xf2));
  setPalette(palette);

  // The scroll bars are hidden and a scroll indicator is attached instead; layoutScrollView makes
  // the content taller than the view so the form can scroll.
  loginScrollView_ = new QScrollArea(this);
  loginScrollView_->setFrameShape(QFrame::NoFrame);
  loginScrollView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  loginScrollView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  loginScrollView_->setStyleSheet("QScrollArea { background: transparent; }");
  platform::ScrollIndicator::attach(loginScrollView_);
  auto* content = new QWidget();
  content->setAutoFillBackground(false);
  loginScrollView_->setWidget(content);
  loginScrollView_->viewport()->setAutoFillBackground(false);
  // page_ holds every control at fixed 320-point coordinates, and it must exist before
  // layoutScrollView runs, because that method dereferences it.
  auto* page = new QWidget(content);
  page_ = page;
  layoutScrollView();

  // Title and bar items.
  auto* title = new platform::Label(U("登录"));
  // The title takes the screen's width at load time and is not resized afterwards.
  title->setFixedSize(width(), 44);
  title->setAlignment(Qt::AlignCenter);
  QFont titleFont = title->font();
  titleFont.setPixelSize(20);
  title->setFont(titleFont);
  title->setStyleSheet("QLabel { color: white; background: transparent; }");
  navigationItem()->setTitleView(title);
  auto* back = AccountUi::imageButton(nullptr, "kav_main_back", QRect(0, 0, 30, 30));
  connect(back, &QPushButton::clicked, this, [this] { goBack(); });
  navigationItem()->setLeftItem(back);
  auto* reg = new QPushButton(U("注册"));
  reg->setFixedSize(40, 40);
  reg->setProperty("tag", 2000);
  reg->setFlat(true);
  reg->setStyleSheet("QPushButton { color: white; border: none; background: transparent; }");
  connect(reg, &QPushButton::clicked, this, [this] { gotoRegister(); });
  navigationItem()->setRightItem(reg);

  // The two fields in their frames.
  inputImg_ = AccountUi::imageView(page, "kav_mobile_normalInputField", QRect(10, 24, 300, 48));
  mailTextField_ = new QLineEdit(page);
  mailTextField_->setGeometry(20, 28, 250, 40);
  mailTextField_->setProperty("tag", 100);
  mailTextField_->setFrame(false);
  mailTextField_->setPlaceholderText(U("请输入用户名"));
  mailTextField_->setStyleSheet("QLineEdit { background: transparent; font-size: 15px; }");
  // Each clear button sits inside the right end of its field's frame and starts hidden (see
  // below); it shows while its field has text and focus.
  cancelBtn_ = AccountUi::imageButton(page, "kav_login_cancel", QRect(278, 38, 20, 20));
  psdImg_ = AccountUi::imageView(page, "kav_mobile_normalInputField", QRect(10, 84, 300, 48));
  psdTextField_ = new QLineEdit(page);
  psdTextField_->setGeometry(20, 88, 250, 40);
  psdTextField_->setProperty("tag", 200);
  psdTextField_->setFrame(false);
  psdTextField_->setEchoMode(QLineEdit::Password);
  psdTextField_->setPlaceholderText(U("请输入密码"));
  psdTextField_->setStyleSheet("QLineEdit { background: transparent; font-size: 15px; }");
  psdCancelBtn_ = AccountUi::imageButton(page, "kav_login_cancel", QRect(278, 98, 20, 20));
  // Both fields get the same setup: focus changes reach eventFilter, and any edit that leaves text
  // shows that field's own clear button, while an edit that empties the field does not hide it.
  for (QLineEdit* field : {mailTextField_, psdTextField_}) {
    field->installEventFilter(this);
    connect(field, &QLineEdit::textEdited, this, [this, field](const QString& text) {
      if (!text.isEmpty()) (field == mailTextField_ ? cancelBtn_ : psdCancelBtn_)->setVisible(true);
    });
    // Return in either field drops focus, and eventFilter then restores the normal frame and hides
    // the clear button.
    connect(field, &QLineEdit::returnPressed, field, [field] { field->clearFocus(); });
  }
  // Return in the password field logs in, as the login button does.
  connect(psdTextField_, &QLineEdit::returnPressed, this, [this] { LoginBtnClick(); });
  connect(cancelBtn_, &QPushButton::clicked, this, [this] { cancelBtnClick(); });
  connect(psdCancelBtn_, &QPushButton::clicked, this, [this] { psdClearBtn(); });

  // The zone button (kept hidden: the zone stays the one in use).
  chooseServerImg_ = AccountUi::imageView(page, "kav_login_fenqunormal", QRect(10, 144, 300, 44));
  chooseServerBtn_ = new QPushButton(page);
  chooseServerBtn_->setGeometry(10, 144, 300, 44);
  chooseServerBtn_->setFlat(true);
  chooseServerBtn_->setStyleSheet(
      "QPushButton { border: none; background: transparent; color: #333333; }"
      "QPushButton:disabled { color: #aaaaaa; }");
  connect(chooseServerBtn_, &QPushButton::clicked, this, [this] { chooseServerBtn(); });

  // The login button follows the password frame: the zone row between them stays hidden, so
  // leaving its room empty would open a wide gap above the button.
  const int loginTop = 152;
  loginBtn_ = new AccountUi::BackgroundButton("kav_login_redbtn_normal", "kav_login_redbtn_chick",
                                              U("登录"), page);
  loginBtn_->setGeometry(10, loginTop, 300, 52);
  connect(loginBtn_, &QPushButton::clicked, this, [this] { LoginBtnClick(); });

  // Every row below the button is placed relative to loginTop, so moving the button moves those
  // rows with it; for example, the switch row sits at 152 + 67 = 219.
  changeLoginImg_ =
      AccountUi::imageView(page, "kav_login_switch", QRect(10, loginTop + 67, 15, 15));
  switchLoginLab_ =
      AccountUi::label(page, U("切换使用手机号码登录"), QRect(28, loginTop + 67, 143, 14), 12,
                       QColor(0x66, 0x66, 0x66));
  switchLoginBtnClick_ = new QPushButton(page);
  switchLoginBtnClick_->setGeometry(28, loginTop + 67, 143, 14);
  switchLoginBtnClick_->setFlat(true);
  switchLoginBtnClick_->setStyleSheet("QPushButton { border: none; background: transparent; }");
  connect(switchLoginBtnClick_, &QPushButton::clicked, this, [this] { switchLoginBtnClick(); });
  glodenBeanBtn_ = new QPushButton(U("注册送金豆"), page);
  glodenBeanBtn_->setGeometry(238, loginTop + 67, 72, 14);
  glodenBeanBtn_->setFlat(true);
  glodenBeanBtn_->setStyleSheet(
      "QPushButton { border: none; background: transparent; color: #d31f1e; font-size: 12px; }");
  connect(glodenBeanBtn_, &QPushButton::clicked, this, [this] { goRegister(); });

  // Other ways in.
  AccountUi::label(page, U("使用其他账号登录"), QRect(10, loginTop + 116, 300, 20), 13,
                   QColor(0x99, 0x99, 0x99), Qt::AlignCenter);
  qqBtn_ = AccountUi::imageButton(page, "kav_login_qq", QRect(40, loginTop + 148, 48, 48));
  weixinBtn_ = AccountUi::imageButton(page, "kav_login_weixin", QRect(136, loginTop + 148, 48, 48));
  weiboBtn_ = AccountUi::imageButton(page, "kav_login_weibo", QRect(232, loginTop + 148, 48, 48));
  AccountUi::label(page, "QQ", QRect(30, loginTop + 200, 68, 16), 12, QColor(0x66, 0x66, 0x66),
                   Qt::AlignCenter);
  AccountUi::label(page, U("微信"), QRect(126, loginTop + 200, 68, 16), 12,
                   QColor(0x66, 0x66, 0x66), Qt::AlignCenter);
  AccountUi::label(page, U("微博"), QRect(222, loginTop + 200, 68, 16), 12,
                   QColor(0x66, 0x66, 0x66), Qt::AlignCenter);
  connect(qqBtn_, &QPushButton::clicked, this, [this] { QQBtnClick(); });
  connect(weixinBtn_, &QPushButton::clicked, this, [this] { weixinBtnClick(); });
  connect(weiboBtn_, &QPushButton::clicked, this, [this] { xinLangBtnClick(); });

  // The destructor removes this screen as an observer, which ends both registrations made here.
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, AccountNotifications::kChangeBg,
                     [this](const platform::Notification&) { changeServerBg(); });
  // These are hidden only after the controls are built. The clear buttons appear only during
  // editing, and the zone row stays out of the form.
  cancelBtn_->setVisible(false);
  psdCancelBtn_->setVisible(false);
  chooseServerBtn_->setVisible(false);
  chooseServerImg_->setVisible(false);

  // kindOfLogin_ sets the starting mode and the parity of switchTag_. Odd (1) means mobile-number
  // mode and even (2) means user-name mode, which matches switchLoginBtnClick. For any other value
  // neither branch runs, and the field keeps its user-name placeholder.
  if (kindOfLogin_ == kMobileMode) {
    switchTag_ = 1;
    mailTextField_->setPlaceholderText(U("请输入手机号码"));
    switchLoginLab_->setText(U("切换使用用户名登录"));
  } else if (kindOfLogin_ == kUserNameMode) {
    switchTag_ = 2;
    mailTextField_->setPlaceholderText(U("请输入用户名"));
    switchLoginLab_->setText(U("切换使用手机号码登录"));
  }

  // A stored email fills in the account field, and the password field is always left blank.
  const QVariantMap record = GlobalData::sharedInstance()->getUserInfo();
  const QVariant email = record.value("email");
  if (email.isValid() && !Value::isNull(email)) {
    mailTextField_->setText(Value::text(email));
    psdTextField_->setText(QString());
  }
  // The button text names the zone in use at load time.
  chooseServerBtn_->setText(U(zoneName(orgZoneId_)));

  // loginCompletion posts this notification last, after it has called pop or dismiss.
  center.addObserver(this, AccountNotifications::kInitLiveHall,
                     [this](const platform::Notification&) { initLiveHall(); });
}

void LoginViewController::layoutScrollView() {
  // Resize events can arrive before viewDidLoad has built the scroll area.
  if (!loginScrollView_) return;
  loginScrollView_->setGeometry(rect());
  // Room below the fields for the keyboard: the view's height plus 216.
  loginScrollView_->widget()->resize(width(), height() + 216);
  // Centring example: a 375-wide view gives x = (375 - 320) / 2 = 27. A view narrower than 320
  // gives a negative x and clips both sides.
  page_->setGeometry((width() - kDesignWidth) / 2, 0, kDesignWidth, height() + 216);
}

void LoginViewController::resizeEvent(QResizeEvent* event) {
  KAVHttpViewController::resizeEvent(event);
  layoutScrollView();
}

void LoginViewController::viewWillAppear(bool animated) {
  KAVHttpViewController::viewWillAppear(animated);
  if (platform::NavigationController* nav = navigationController())
    nav->setNavigationBarHidden(false);
  // This is applied on every appearance, so a change made through setIsChooseSVREnabled takes
  // effect when the screen returns.
  if (chooseServerBtn_) chooseServerBtn_->setEnabled(isChooseSVREnabled_);
}

void LoginViewController::viewWillDisappear(bool animated) {
  KAVHttpViewController::viewWillDisappear(animated);
  // A zone chosen before registration was opened is forgotten.
  curZoneId_ = 0;
}

// Only the two fields' focus events are handled here, and every event is still passed to the base
// filter.
bool LoginViewController::eventFilter(QObject* watched, QEvent* event) {
  auto* field = qobject_cast<QLineEdit*>(watched);
  if (field && (field == mailTextField_ || field == psdTextField_)) {
    if (event->type() == QEvent::FocusIn) fieldBeganEditing(field);
    if (event->type() == QEvent::FocusOut) fieldEndedEditing(field);
  }
  return KAVHttpViewController::eventFilter(watched, event);
}

void LoginViewController::fieldBeganEditing(QLineEdit* field) {
  const bool account = field == mailTextField_;
  // Focus alone shows the clear button only when the field already has text; the frame switches to
  // the selected image either way.
  if (!field->text().isEmpty()) (account ? cancelBtn_ : psdCancelBtn_)->setVisible(true);
  AccountUi::setImage(account ? inputImg_ : psdImg_, "kav_mobile_selectInputField");
}

void LoginViewController::fieldEndedEditing(QLineEdit* field) {
  const bool account = field == mailTextField_;
  AccountUi::setImage(account ? inputImg_ : psdImg_, "kav_mobile_normalInputField");
  (account ? cancelBtn_ : psdCancelBtn_)->setVisible(false);
}

// Runs on kChangeBg and puts the zone frame back to its normal image.
void LoginViewController::changeServerBg() {
  AccountUi::setImage(chooseServerImg_, "kav_login_fenqunormal");
}

// ---- simple actions
// ------------------------------------------------------------------------------

void LoginViewController::switchLoginBtnClick() {
  // The label and field must exist before their texts change, even when the switch is triggered on
  // a screen that has not been shown yet.
  loadViewIfNeeded();
  // An odd switchTag_ means mobile mode, so this click turns to user-name mode; for example, 1
  // becomes 2 and the user-name placeholder is shown. Only the texts change, because LoginBtnClick
  // picks the request from the typed account.
  if (switchTag_ % 2 != 0) {
    switchLoginLab_->setText(U("切换使用手机号码登录"));
    mailTextField_->setPlaceholderText(U("请输入用户名"));
  } else {
    switchLoginLab_->setText(U("切换使用用户名登录"));
    mailTextField_->setPlaceholderText(U("请输入手机号码"));
  }
  ++switchTag_;
}

void LoginViewController::cancelBtnClick() {
  if (mailTextField_) mailTextField_->clear();
}

void LoginViewController::psdClearBtn() {
  if (psdTextField_) psdTextField_->clear();
}

// Accepts exactly 11 digits beginning with 1, such as 13812345678; the anchoring rejects longer
// strings and any surrounding spaces.
bool LoginViewController::mobileNumberVerification(const QString& text) {
  static const QRegularExpression pattern(QRegularExpression::anchoredPattern("1[0-9]{10}"));
  return pattern.match(text).hasMatch();
}

QStringList LoginViewController::getTagsWithString(const QString& text) {
  // Empty pieces are dropped: "a,,b" gives two tags, and an empty string gives none.
  return text.split(',', Qt::SkipEmptyParts);
}

void LoginViewController::goBack() {
  // When the session has expired, leaving clears the stored user record and posts kRecover.
  if (type_sessionId_ == kSessionExpired) {
    GlobalData::sharedInstance()->clearUserInfo();
    platform::NotificationCenter::defaultCenter().post(AccountNotifications::kRecover);
  }
  // Pushed after an expired session the screen leaves its caller's stack; presented, it is
  // dismissed with its navigation controller.
  if (type_sessionId_ == kSessionExpired && navigationController() &&
      navigationController()->viewControllers().size() > 1)
    navigationController()->popViewController(true);
  else
    dismissViewController(true);
}

void LoginViewController::gotoRegister() {
  // The screen is built from its nib when the factory knows it and constructed directly otherwise.
  // It receives the zone setting and the same login-success delegate as this screen.
  auto* screen = dynamic_cast<RegisterViewController*>(
      platform::ScreenFactory::screenFromNib("RegisterViewController"));
  if (!screen) screen = new RegisterViewController();
  screen->setIsChooseSVREnabled(isChooseSVREnabled_);
  screen->setLoginSuccessDelegate(loginSuccessDelegate());
  screen->setRegisterId(1);
  // Without a navigation controller the new screen would never be shown, so it is deleted instead.
  if (platform::NavigationController* nav = navigationController())
    nav->pushViewController(screen, true);
  else
    screen->deleteLater();
}

void LoginViewController::QQBtnClick() {
  // QQ login opens in a navigation controller of its own, presented over this screen. It gets the
  // current curZoneId_, which can still be 0.
  auto* qq = new KAVQQLoginViewController();
  qq->setFloatQQtype(1);
  qq->setCurZoneId(curZoneId_);
  auto* nav = new platform::NavigationController(qq);
  presentViewController(nav, true);
}

// ---- zones
// ---------------------------------------------------------------------------------------

void LoginViewController::chooseServerBtn() {
  // Focus leaves both fields before the pop-up opens, so their frames return to normal.
  mailTextField_->clearFocus();
  psdTextField_->clearFocus();
  AccountUi::setImage(chooseServerImg_, "kav_login_fenquclick");
  // An earlier chooser is released before the new one takes its place in serverVC_.
  if (serverVC_) serverVC_->deleteLater();
  auto* chooser = new KAVServerViewController(this);
  chooser->setDelegate(this);
  // Preselects the zone chosen during this visit, or the original zone while curZoneId_ is still
  // 0.
  chooser->setServerNum(curZoneId_ != 0 ? curZoneId_ : orgZoneId_);
  serverVC_ = chooser;
  // A pop-up over the screen.
  chooser->move((width() - chooser->width()) / 2, (height() - chooser->height()) / 3);
  addChildViewController(chooser);
  chooser->loadViewIfNeeded();
  chooser->show();
  chooser->raise();
}

// Both chooser callbacks end here. The zone is recorded and the button and frame are updated, then
// the chooser is detached, hidden and deleted later. serverVC_ is cleared so that the destructor
// does not delete the chooser a second time.
void LoginViewController::closeServerChooser(int zone) {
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

// The mood button selects zone 1, and the select button selects zone 2.
void LoginViewController::moodButtonClick(KAVServerViewController*) { closeServerChooser(1); }

void LoginViewController::selelctButtonClicked(KAVServerViewController*) { closeServerChooser(2); }

// ---- account and mobile-number login
// -------------------------------------------------------------

void LoginViewController::showLoginAlert(const QString& message) {
  UserMessages::current().showAlert(U("温馨提示"), message, {U("确定")});
}

void LoginViewController::LoginBtnClick() {
  loadViewIfNeeded();
  // Set before validation so that handleLoginReply accepts the reply; the phone branch also leaves
  // it at kLogin.
  requestAcid_ = Acid::kLogin;
  // When no zone was chosen, the original zone is used.
  if (curZoneId_ == 0) curZoneId_ = orgZoneId_;
  // These emptiness checks look at the untrimmed text; trimming happens only after them.
  if (mailTextField_->text().isEmpty()) {
    showLoginAlert(U("账号不能为空"));
    return;
  }
  if (psdTextField_->text().isEmpty()) {
    showLoginAlert(U("密码不能为空"));
    return;
  }
  // What is validated trimmed is sent trimmed.
  const QString account = mailTextField_->text().trimmed();
  // The password is never trimmed.
  const QString password = psdTextField_->text();
  if (mobileNumberVerification(account)) {
    // When the phone-login ACID gives no URL, nothing is sent and no message is shown.
    const std::optional<QString> url = HixProtocolHelper::urlWithACID(Acid::kPhoneLogin);
    if (!url) return;
    // The reply can arrive after the screen is gone, and the QPointer then turns the callback into
    // a no-op. This path shows no HUD, and a failure is only logged.
    QPointer<LoginViewController> self(this);
    getAfManager()->POST(
        *url, HixProtocolHelper::JSONForLoginPhoneNumberWithMobileNoPassword(account, password),
        [self](const QVariant& reply) {
          if (self) self->handleLoginReply(reply.toMap());
        },
        [](const QString& error) {
          qWarning().noquote() << "==> RandomLogin failed Error:" << error;
        });
    return;
  }
  // Every other account goes through the HUD-backed POST, and its reply reaches
  // didFinishLoadingData.
  POSTDataWithHUD(HixProtocolHelper::loginUrlWithACID(Acid::kLogin),
                  HixProtocolHelper::JSONForLoginWithPasswordMailboxImeiMobileSn(password, account,
                                                                                 imei_, mobileSn_),
                  true);
}

void LoginViewController::didFinishLoadingData(const std::optional<QByteArray>& data) {
  KAVHttpViewController::didFinishLoadingData(data);
  // The HUD is hidden before the body is checked, so a missing or empty reply simply ends here.
  hideIndicator(true);
  if (!data || data->isEmpty()) return;
  const QVariant reply = Value::fromJson(*data);
  qInfo().noquote() << "==> login reply" << QString::fromUtf8(*data);
  handleLoginReply(reply.toMap());
}

void LoginViewController::didFailWithError(const QString& error) {
  KAVHttpViewController::didFailWithError(error);
  qWarning().noquote() << "==> Login response error!";
}

void LoginViewController::handleLoginReply(const QVariantMap& reply) {
  // A reply that arrives while requestAcid_ holds any other ACID is ignored.
  if (requestAcid_ != Acid::kLogin && requestAcid_ != Acid::kThirdPartyLogin) return;
  const int code = HixHelper::intForKey(reply, "code");
  // 200 completes the login; 501 and 701 show the server's own message; 10021 and 10022 show fixed
  // texts; any other code shows the message as a toast.
  switch (code) {
    case 200:
      loginCompletion(reply);
      break;
    case 501:
    case 701:
      showLoginAlert(HixHelper::stringForKey(reply, "message"));
      break;
    case 10021:
      showLoginAlert(U("该账号不存在"));
      break;
    case 10022:
      showLoginAlert(U("密码不正确"));
      break;
    default:
      showToast(Value::text(reply.value("message")));
      break;
  }
}

void LoginViewController::loginCompletion(const QVariantMap& reply) {
  GlobalData* record = GlobalData::sharedInstance();
  auto& center = platform::NotificationCenter::defaultCenter();
  // A screen that was never shown has no fields: "email" and "password" are removed.
  // The account is kept as it was sent (trimmed), so that the automatic login sends it alike.
  const QVariant mail = mailTextField_ ? QVariant(mailTextField_->text().trimmed()) : QVariant();
  const QVariant password = psdTextField_ ? QVariant(psdTextField_->text()) : QVariant();
  // The stored zone is curZoneId_, which the request methods have already set from orgZoneId_ when
  // none was chosen.
  record->setUserInfoWithDictMailPasswordZone(reply, mail, password, curZoneId_);

  // The push tag and alias results are only logged, so a failure there does not stop the login.
  OutsideServices::push().addTag(getTagsWithString("zone3"), [](const QVariantMap& answer) {
    if (answer.value("success").toString() == "ok")
      qInfo().noquote() << U("==> 添加tag成功");
    else
      qInfo().noquote() << U("添加errot:%1").arg(Value::describe(answer));
  });
  OutsideServices::push().addAlias(Value::describe(reply.value("uid")), "SINA_WEIBO", {});

  // A login into a zone other than the one the screen started with posts kHixZoneChanged once and
  // makes that zone the new original.
  if (orgZoneId_ != curZoneId_) {
    center.post(AccountNotifications::kHixZoneChanged);
    orgZoneId_ = curZoneId_;
  }
  // This delegate is told before the refresh notifications are posted and before the room record
  // is updated.
  if (LoginViewControllerDelegate* d = delegate()) d->returnViewController();
  center.post(AccountNotifications::kChangeAttention);
  center.post(AccountNotifications::kRefreshMission);
  center.post(AccountNotifications::kLoginRefreshDailyTaskState);

  AccountLinks::RoomLogin room = AccountLinks::roomLogin();
  room.hasLogin = true;
  room.amount = reply.value("virtualCurrency");
  room.nickName = HixHelper::stringForKey(reply, "nickName");
  // A uid that cannot be read as an integer is stored as -1.
  room.uid = Value::integer(reply.value("uid")).value_or(-1);
  AccountLinks::setRoomLogin(room);

  record->setUserInfoBeanNum(reply.value("virtualCurrency"));
  record->setUserInfoIsTwoWeekUser(reply.value("is2WeekUser"));
  record->setUserinfoHasRecharged(reply.value("hasRecharged"));
  // The two hint flags are read back after the updates above and set to 0 unless stored as 1, so a
  // missing value also becomes 0.
  const QVariantMap stored = record->getUserInfo();
  if (HixHelper::intForKey(stored, "flyPingMindViewShow") != 1)
    record->setUserInfoFlyPingMindViewShow(0);
  if (HixHelper::intForKey(stored, "hornMindViewShow") != 1) record->setUserInfoHornMindViewShow(0);

  // The uid and amount are read from the room record just written, so the delegate receives -1 for
  // an unreadable uid.
  if (LoginSuccessDelegate* d = loginSuccessDelegate()) {
    const AccountLinks::RoomLogin now = AccountLinks::roomLogin();
    d->onLoginSuccessWithUidWithAmount(QVariant::fromValue(now.uid), now.amount);
  }
  // After an expired session the screen is popped when it has a navigation controller; in every
  // other case it is dismissed.
  if (type_sessionId_ == kSessionExpired && navigationController())
    navigationController()->popViewController(true);
  else
    dismissViewController(true);
  center.post(AccountNotifications::kInitLiveHall);
}

void LoginViewController::initLiveHall() { AccountLinks::initLiveHall(); }

// ---- WeChat and Weibo
// ----------------------------------------------------------------------------

void LoginViewController::weixinBtnClick() {
  // This screen is registered as the tool's delegate right after the request is sent.
  UserLoginTool::sharedUserLoginTool()->sendAuthRequest();
  UserLoginTool::sharedUserLoginTool()->setDelegate(this);
}

// The dictionary is created on first use, so callers always get a map to write into.
QVariantMap& LoginViewController::dictThirdPartyLoginInfo() {
  if (!dictThirdPartyLoginInfo_) dictThirdPartyLoginInfo_ = QVariantMap();
  return *dictThirdPartyLoginInfo_;
}

void LoginViewController::thirdPartyLoginSuccsessWithThirdInfoDictLoginType(
    const QVariantMap& info, const QString& loginType) {
  // Each call starts from an empty dictionary, and missing or null fields are left out.
  // accessToken is the exception: it always gets an entry, a fixed string when the source has
  // none.
  QVariantMap& dict = dictThirdPartyLoginInfo();
  dict.clear();
  auto copy = [&dict](const QString& to, const QVariant& value) {
    if (value.isValid() && !Value::isNull(value)) dict.insert(to, value);
  };
  copy("openId", info.value("openid"));
  copy("nickname", info.value("nickname"));
  copy("type", loginType);
  const QVariant token = info.value("accessToken");
  dict.insert("accessToken",
              token.isValid() && !Value::isNull(token) ? token : QVariant("reduzova"));
  loginWithToken(HixProtocolHelper::kClientType);
}

void LoginViewController::loginWithToken(const QString& regTerm) {
  // Marks the request as third-party so that handleLoginReply accepts its reply.
  requestAcid_ = Acid::kThirdPartyLogin;
  if (curZoneId_ == 0) curZoneId_ = orgZoneId_;
  const QString url = HixProtocolHelper::loginUrlWithACID(Acid::kThirdPartyLogin);
  const QVariantMap dict = dictThirdPartyLoginInfo();
  GlobalData* record = GlobalData::sharedInstance();
  record->setBaseUrl(url);
  record->setUserLoginType(Value::intValue(dict.value("type")));
  // Seconds until expiry, or 0 when no valid date is stored. An expiry 90 minutes ahead gives
  // 5400.000000 after %f formatting, and a past date gives a negative value.
  double seconds = 0;
  const QVariant expiry = dict.value("expirationDate");
  if (expiry.canConvert<QDateTime>() && expiry.toDateTime().isValid())
    seconds = QDateTime::currentDateTime().msecsTo(expiry.toDateTime()) / 1000.0;
  record->setExpirationDate(QString::asprintf("%f", seconds));
  record->setNickname(dict.value("nickname").toString());
  record->setAccessToken(dict.value("accessToken").toString());
  // The expiry is sent as read back from GlobalData, the channel is the fixed constant, and the
  // remaining vendor, IMEI and code arguments are empty.
  const QByteArray body = HixProtocolHelper::
      jsonforThirdPartLoginWithOpenIdWithExpireInWithTypeWithNickNameRegTypeVendorIdImeiMobileSnCerCode(
          dict.value("accessToken"), dict.value("openId"), record->expirationDate(),
          dict.value("type"), dict.value("nickname"), regTerm, QString(HixProtocolHelper::kChannel),
          QString(), QString(), QVariant());
  POSTDataWithHUD(url, body, true);
}

void LoginViewController::xinLangBtnClick() {
  qInfo().noquote() << U("跳转新浪登录");
  // Weibo is recorded as the login type only when the third-party dictionary already exists.
  if (dictThirdPartyLoginInfo_) dictThirdPartyLoginInfo_->insert("type", "2");
  const QVariantMap userInfo{{"SSO_From", "SendMessageToWeiboViewController"},
                             {"Other_Info_1", 123},
                             {"Other_Info_2", QVariantList{"obj1", "obj2"}},
                             {"Other_Info_3", QVariantMap{{"key1", "obj1"}, {"key2", "obj2"}}}};
  OutsideServices::weibo().sendAuthorizeRequest("https://api.weibo.com/oauth2/default.html", "all",
                                                userInfo);
}

void LoginViewController::didReceiveWeiboResponse(const QVariantMap& response) {
  const QString kind = response.value("kind").toString();
  // A sendMessage response only reports its results in an alert, and no login follows.
  if (kind == "sendMessage") {
    // The dictionaries as their description; a missing one as nothing, never "(null)".
    auto described = [](const QVariant& v) {
      return Value::isAbsent(v) || Value::isNull(v) ? QString() : Value::describe(v);
    };
    UserMessages::current().showAlert(
        U("发送结果"),
        U("响应状态: %1\n响应UserInfo数据: %2\n原请求UserInfo数据: %3")
            .arg(response.value("statusCode").toInt())
            .arg(described(response.value("userInfo")))
            .arg(described(response.value("requestUserInfo"))),
        {U("确定")});
    return;
  }
  // Only an authorize response that has a token, a user id and an expiry goes on.
  if (kind != "authorize") return;
  const QString token = response.value("accessToken").toString();
  const QString userId = response.value("userID").toString();
  const QVariant expiry = response.value("expirationDate");
  if (token.isEmpty() || userId.isEmpty() || !expiry.isValid()) return;
  // The token, id and expiry are kept only when the dictionary already exists; the user lookup
  // below is sent either way.
  if (dictThirdPartyLoginInfo_) {
    dictThirdPartyLoginInfo_->insert("accessToken", token);
    dictThirdPartyLoginInfo_->insert("openId", userId);
    dictThirdPartyLoginInfo_->insert("expirationDate", expiry);
  }
  QUrl show("https://api.weibo.com/2/users/show.json");
  QUrlQuery query;
  query.addQueryItem("access_token", token);
  query.addQueryItem("uid", userId);
  show.setQuery(query);
  // The lookup is sent as a GET with the HUD and goes through the same loading path as the login
  // POSTs.
  GETWithHUD(show.toString(), false);
}
