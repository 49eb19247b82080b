/*
 * Sends one line of user feedback and maps machine identifiers to marketing device names for it.
 * The constructor registers the model lookup as the device model provider. viewDidLoad builds the
 * text field, its underline and clear button, and, for three known screen widths, a
 * customer-service label. The send button first goes through the login alert; then request()
 * validates and posts the text and shows a submitting indicator that the finish, failure and
 * cancel paths all remove. A success alert is followed by popping the screen one second later.
 */
#include "account/KAVFeedBackViewController.h"

#include <QDebug>
#include <QEvent>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "account/AccountUi.h"
#include "account/LoginViewController.h"
#include "account/UICopyLabel.h"
#include "core/api/Acid.h"
#include "core/api/AppInfo.h"
#include "core/api/HixProtocolHelper.h"
#include "core/model/HixHelper.h"
#include "core/widgets/LoadingHud.h"
#include "core/widgets/UserMessages.h"
#include "platform/DeviceProfile.h"
#include "platform/Label.h"
#include "platform/NavigationController.h"
#include "platform/Scheduler.h"
#include "platform/Value.h"

namespace {
QString U(const char* s) { return QString::fromUtf8(s); }
}  // namespace

// ---- device model
// --------------------------------------------------------------------------------

QString KAVGetDeviceModelMethod::modelForMachine(const QString& machine) {
  static const QHash<QString, QString> models = {
      {"iPhone1,1", "iPhone 2G (A1203)"},
      {"iPhone1,2", "iPhone 3G (A1241/A1324)"},
      {"iPhone2,1", "iPhone 3GS (A1303/A1325)"},
      {"iPhone3,1", "iPhone 4 (A1332)"},
      {"iPhone3,2", "iPhone 4 (A1332)"},
      {"iPhone3,3", "iPhone 4 (A1349)"},
      {"iPhone4,1", "iPhone 4S (A1387/A1431)"},
      {"iPhone5,1", "iPhone 5 (A1428)"},
      {"iPhone5,2", "iPhone 5 (A1429/A1442)"},
      {"iPhone5,3", "iPhone 5c (A1456/A1532)"},
      {"iPhone5,4", "iPhone 5c (A1507/A1516/A1526/A1529)"},
      {"iPhone6,1", "iPhone 5s (A1453/A1533)"},
      {"iPhone6,2", "iPhone 5s (A1457/A1518/A1528/A1530)"},
      {"iPhone7,2", "iPhone 6 (A1549/A1586)"},
      {"iPhone7,1", "iPhone 6 Plus (A1522/A1524)"},
      {"iPhone8,1", "iPhone 6s (A1633/A1688/A1691/A1700)"},
      {"iPhone8,2", "iPhone 6s Plus (A1634/A1687/A1690/A1699)"},
      {"iPod1,1", "iPod Touch (A1213)"},
      {"iPod2,1", "iPod Touch 2G (A1288)"},
      {"iPod3,1", "iPod Touch 3G (A1318)"},
      {"iPod4,1", "iPod Touch 4G (A1367)"},
      {"iPod5,1", "iPod Touch 5G (A1421/A1509)"},
      {"iPod7,1", "iPod Touch 6G (A1574)"},
      {"iPad1,1", "iPad (A1219/A1337)"},
      {"iPad2,1", "iPad 2 (A1395)"},
      {"iPad2,2", "iPad 2 (A1396)"},
      {"iPad2,3", "iPad 2 (A1397)"},
      {"iPad2,4", "iPad 2 (A1395+New Chip)"},
      {"iPad3,1", "iPad 3 (A1416)"},
      {"iPad3,2", "iPad 3 (A1403)"},
      {"iPad3,3", "iPad 3 (A1430)"},
      {"iPad3,4", "iPad 4 (A1458)"},
      {"iPad3,5", "iPad 4 (A1459)"},
      {"iPad3,6", "iPad 4 (A1460)"},
      {"iPad4,1", "iPad Air (A1474)"},
      {"iPad4,2", "iPad Air (A1475)"},
      {"iPad4,3", "iPad Air (A1476)"},
      {"iPad5,3", "iPad Air 2 (A1566)"},
      {"iPad5,4", "iPad Air 2 (A1567)"},
      {"iPad2,5", "iPad mini 1G (A1432)"},
      {"iPad2,6", "iPad mini 1G (A1454)"},
      {"iPad2,7", "iPad mini 1G (A1455)"},
      {"iPad4,4", "iPad mini 2 (A1489)"},
      {"iPad4,5", "iPad mini 2 (A1490)"},
      {"iPad4,6", "iPad mini 2 (A1491)"},
      {"iPad4,7", "iPad mini 3 (A1599)"},
      {"iPad4,8", "iPad mini 3 (A1600)"},
      {"iPad4,9", "iPad mini 3 (A1601)"},
      {"iPad5,1", "iPad mini 4 (A1538)"},
      {"iPad5,2", "iPad mini 4 (A1550)"},
      {"i386", "iPhone Simulator"},
      {"x86_64", "iPhone Simulator"},
  };
  // An identifier missing from the table is returned unchanged, so an unlisted device reports its
  // raw identifier instead of an empty name.
  return models.value(machine, machine);
}

QString KAVGetDeviceModelMethod::GetCurrentDeviceModel() {
  return modelForMachine(platform::DeviceProfile::current().machineIdentifier());
}

// ---- screen
// --------------------------------------------------------------------------------------

KAVFeedBackViewController::KAVFeedBackViewController(QWidget* parent)
    : KAVHttpViewController(parent) {
  setObjectName("KAVFeedBackViewController");
  // The feedback builder asks the core for the model name: ours is the marketing name.
  AppInfo::setDeviceModelProvider(&KAVGetDeviceModelMethod::GetCurrentDeviceModel);
}

void KAVFeedBackViewController::viewDidLoad() {
  KAVHttpViewController::viewDidLoad();
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  setPalette(palette);
  customNavgationItemTitleWithFont(U("意见反馈"), 22);
  customNavgationLeftItem();
  // The send button is created without a parent and handed to the navigation item as its right
  // item.
  sendButton_ = AccountUi::imageButton(nullptr, "kav_set_btn_send", QRect(0, 0, 30, 30));
  connect(sendButton_, &QPushButton::clicked, this, [this] { rightButtonItemClicked(); });
  navigationItem()->setRightItem(sendButton_);

  const int W = platform::DeviceProfile::current().screenSize.width();
  feedbackTextfield_ = new QLineEdit(this);
  feedbackTextfield_->setGeometry(15, 20, W - 60, 40);
  feedbackTextfield_->setFrame(false);
  feedbackTextfield_->setPlaceholderText(U("请输入您的宝贵意见"));
  feedbackTextfield_->setStyleSheet(
      "QLineEdit { color: #676767; font-size: 15px; background: transparent; }");
  feedbackTextfield_->installEventFilter(this);
  lineImageView_ = AccountUi::imageView(this, "kav_main_normalinput", QRect(15, 61, W - 30, 2));
  cancelImageViewButton_ =
      AccountUi::imageButton(this, "kav_login_cacelclick", QRect(W - 40, 30, 20, 20));
  cancelImageViewButton_->setVisible(false);
  connect(cancelImageViewButton_, &QPushButton::clicked, this,
          [this] { feedbackTextfield_->setText(QString()); });
  connect(feedbackTextfield_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (!text.isEmpty()) cancelImageViewButton_->setVisible(true);
  });
  connect(feedbackTextfield_, &QLineEdit::returnPressed, feedbackTextfield_,
          [this] { feedbackTextfield_->clearFocus(); });

  const int H = platform::DeviceProfile::current().screenSize.height();
  // y stays -1 for any width other than 320, 375 or 414. In that case no customer-service label is
  // created and customerServiceLab_ stays null, so callers of customerServiceLab() must allow for
  // that. A 320-wide screen shorter than 568 puts the label at 365, a taller one at 450.
  int y = -1;
  if (W == 320) y = H < 568 ? 365 : 450;
  if (W == 375) y = 550;
  if (W == 414) y = 620;
  if (y >= 0) {
    customerServiceLab_ = new UICopyLabel(this);
    // Centred horizontally: on a 375-wide screen the x position is (375 - 271) / 2 = 52.
    customerServiceLab_->setGeometry((W - 271) / 2, y, 271, 21);
    customerServiceLab_->setAlignment(Qt::AlignCenter);
    customerServiceLab_->setStyleSheet("QLabel { font-size: 13px; color: #333333; }");
    platform::setRichText(customerServiceLab_, platform::Html::build(
        "您也可以通过qq联系我们的客服<span style=\"color: rgb(11,171,209)\">%1</span>",
        QString::fromUtf8(UICopyLabel::kCustomerServiceQQ)));
  }
  // Registers this screen to receive the login alert's button taps in
  // alertViewClickedButtonAtIndex.
  customAlertView_.setAlertDelegate(this);
}

bool KAVFeedBackViewController::eventFilter(QObject* watched, QEvent* event) {
  // Focus in highlights the underline and shows the clear button only if there is text; focus out
  // restores the underline and hides the button. Every event still reaches the base filter.
  if (watched == feedbackTextfield_) {
    if (event->type() == QEvent::FocusIn) {
      if (!feedbackTextfield_->text().isEmpty()) cancelImageViewButton_->setVisible(true);
      AccountUi::setImage(lineImageView_, "kav_main_input");
    } else if (event->type() == QEvent::FocusOut) {
      cancelImageViewButton_->setVisible(false);
      AccountUi::setImage(lineImageView_, "kav_main_normalinput");
    }
  }
  return KAVHttpViewController::eventFilter(watched, event);
}

void KAVFeedBackViewController::rightButtonItemClicked() {
  // When the alert view reports that it showed the tag-1 login prompt, sending waits. Choosing
  // button 1 there opens the login screen, and a successful login then calls request() through
  // onLoginSuccessWithUidWithAmount.
  if (customAlertView_.showLoginAlertViewWithTag(1)) return;
  request();
}

void KAVFeedBackViewController::alertViewClickedButtonAtIndex(int tag, int buttonIndex) {
  // Only button index 1 of the tag-1 alert leads to login; any other button or tag does nothing.
  if (tag == 1 && buttonIndex == 1) toLogin();
}

void KAVFeedBackViewController::toLogin() {
  auto* login = new LoginViewController();
  login->setLoginSuccessDelegate(this);
  // The login controller is wrapped in its own navigation controller and presented, with this
  // screen as its success delegate.
  presentViewController(new platform::NavigationController(login), true);
}

void KAVFeedBackViewController::request() {
  loadViewIfNeeded();
  if (feedbackTextfield_->text().isEmpty()) {
    UserMessages::current().showAlert(U("提示"), U("请输入您的宝贵意见！"), {U("确定")});
    return;
  }
  const std::optional<QString> url = HixProtocolHelper::urlWithACID(Acid::kFeedback);
  const QByteArray body = HixProtocolHelper::JSONForBackFeedText(feedbackTextfield_->text());
  // Nothing is sent when no URL is available for the feedback action or when the body builder
  // returns a null array.
  if (!url || body.isNull()) return;
  POSTDataWithHUD(*url, body, false);
  // The indicator only stands while a request is running (none without network).
  if (NetRequestState() != kRequestRunning) return;
  // Any earlier indicator is removed first, so a second send never stacks two indicators.
  hideSubmitting();
  submitting_ = LoadingHud::showMessagToView(U("正在提交"), this);
}

bool KAVFeedBackViewController::submittingShown() const {
  // submitting_ is a QPointer, so an indicator deleted elsewhere reads as null here instead of
  // dangling.
  return submitting_ && submitting_->isVisible();
}

void KAVFeedBackViewController::hideSubmitting() {
  // The indicator is hidden at once and deleted later, and the pointer is cleared in every case,
  // so a call with nothing shown only clears it.
  if (submitting_) {
    submitting_->hide();
    submitting_->deleteLater();
  }
  submitting_ = nullptr;
}

void KAVFeedBackViewController::didFinishLoadingData(const std::optional<QByteArray>& data) {
  KAVHttpViewController::didFinishLoadingData(data);
  // The indicator goes before the data checks, so a missing or empty reply also removes it.
  hideSubmitting();
  if (!data || data->isEmpty()) return;
  const QVariantMap reply = Value::fromJson(*data).toMap();
  // Codes not listed here show nothing and leave the screen open.
  switch (HixHelper::intForKey(reply, "code")) {
    case 200:
      UserMessages::current().showAlert(U("提示"), U("感谢您的宝贵意见！"), {U("确定")});
      // The pop comes 1000 ms after the thank-you alert is raised and is scheduled with this
      // controller as its context.
      platform::Scheduler::current().after(this, 1000, [this] { controllerPopView(); });
      break;
    case 401:
      showToast(U("提交超时"));
      break;
    case 501:
    case 701:
      showToast(U("服务器异常"));
      break;
    case 901:
      showToast(U("提交的字数上限"));
      break;
  }
}

// A failed or cancelled request must not leave the indicator blocking the screen.
void KAVFeedBackViewController::didFailWithError(const QString& error) {
  KAVHttpViewController::didFailWithError(error);
  hideSubmitting();
}

void KAVFeedBackViewController::connectionDidCancel() {
  KAVHttpViewController::connectionDidCancel();
  hideSubmitting();
}

void KAVFeedBackViewController::controllerPopView() {
  if (platform::NavigationController* nav = navigationController()) nav->popViewController(true);
}
