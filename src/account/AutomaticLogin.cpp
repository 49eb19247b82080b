/*
 * Drives the hall's start-up login and version check. startUp picks a token login or a
 * stored-password login, both posted through the hall so that the reply comes back through
 * didFinishLoadingData, which dispatches on the reply code. requestType_ records which login was
 * sent and gates that dispatch. The version check uses its own JsonClient, and its reply may raise
 * an alert whose tag routes the button press to alertViewClickedButtonAtIndex. Exit and URL
 * opening go through replaceable static handlers, and the reply and alert callbacks hold a
 * QPointer so that they skip a destroyed object.
 */
#include "account/AutomaticLogin.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>

#include "account/AccountLinks.h"
#include "account/Notifications.h"
#include "core/api/Acid.h"
#include "core/api/HixProtocolHelper.h"
#include "core/api/JsonClient.h"
#include "core/model/GlobalData.h"
#include "core/model/HixHelper.h"
#include "core/screens/KAVHttpViewController.h"
#include "core/widgets/UserMessages.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"
#include "platform/Value.h"
#include "platform/ValueNumber.h"
#include "platform/ValueText.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// Function-local statics hold the handlers, so they are shared by all instances and exist before
// any AutomaticLogin is built; an empty function means the real behaviour is used.
std::function<void(int)>& exitHandler() {
  static std::function<void(int)> handler;
  return handler;
}

std::function<bool(const QUrl&)>& openHandler() {
  static std::function<bool(const QUrl&)> handler;
  return handler;
}

bool openURL(const QUrl& url) {
  return openHandler() ? openHandler()(url) : QDesktopServices::openUrl(url);
}

bool present(const QVariant& v) {
  return v.isValid() && !Value::isNull(v) && !(Value::isString(v) && v.toString().isEmpty());
}

}  // namespace

AutomaticLogin::AutomaticLogin(KAVHttpViewController* hall) : QObject(hall), hall_(hall) {}

void AutomaticLogin::setExitHandler(std::function<void(int)> handler) {
  exitHandler() = std::move(handler);
}

void AutomaticLogin::setOpenURLHandler(std::function<bool(const QUrl&)> handler) {
  openHandler() = std::move(handler);
}

void AutomaticLogin::setDelegate(LoginViewControllerDelegate* delegate) { delegate_.set(delegate); }

void AutomaticLogin::setLoginSuccessDelegate(LoginSuccessDelegate* delegate) {
  loginSuccessDelegate_.set(delegate);
}

void AutomaticLogin::startUp() {
  const QVariantMap record = GlobalData::sharedInstance()->getUserInfo();
  const QVariant email = record.value("email");
  const QVariant password = record.value("password");
  const QVariant openId = platform::UserDefaults::standard().objectForKey("openId");
  // Only a non-empty text openId picks the token login. The password login needs the two stored
  // keys merely to exist, even if they are empty. The version check runs whichever branch is
  // taken, including none.
  if (Value::isString(openId) && !openId.toString().isEmpty())
    loginWithToken(HixProtocolHelper::kClientType);
  else if (email.isValid() && password.isValid())
    requestAutomaticLogin();
  requestCheckNewVersion();
  // The checks run 3000 ms later, with this object as context. Each hook is tested when it runs,
  // so a hook installed after startUp still runs.
  platform::Scheduler::current().after(this, 3000, [this] {
    if (checkAndDownloadMount) checkAndDownloadMount();
    if (checkAndDownloadUserBadge) checkAndDownloadUserBadge();
  });
}

void AutomaticLogin::requestAutomaticLogin() {
  // Without the hall no request can be sent, and requestType_ keeps its earlier value.
  if (!hall_) return;
  requestType_ = Acid::kLogin;
  const QVariantMap record = GlobalData::sharedInstance()->getUserInfo();
  hall_->POSTDataWithHUD(HixProtocolHelper::loginUrlWithACID(Acid::kLogin),
                         HixProtocolHelper::JSONForLoginWithPasswordMailboxImeiMobileSn(
                             record.value("password"), record.value("email"), QString(), QString()),
                         false);
}

void AutomaticLogin::loginWithToken(const QString& regTerm) {
  if (!hall_) return;
  GlobalData* record = GlobalData::sharedInstance();
  const QVariant openId = platform::UserDefaults::standard().objectForKey("openId");
  QString baseUrl = record->baseUrl();
  // A stored base URL overrides the default third-party login URL.
  if (baseUrl.isEmpty()) baseUrl = HixProtocolHelper::loginUrlWithACID(Acid::kThirdPartyLogin);
  const QString nickname = record->nickname();
  requestType_ = Acid::kThirdPartyLogin;
  const QByteArray body = HixProtocolHelper::
      jsonforThirdPartLoginWithOpenIdWithExpireInWithTypeWithNickNameRegTypeVendorIdImeiMobileSnCerCode(
          record->accessToken(), openId, record->expirationDate(),
          QString::number(record->userLoginType()),
          nickname.isNull() ? QVariant() : QVariant(nickname), regTerm,
          QString(HixProtocolHelper::kChannel), QString(), QString(), QVariant());
  hall_->POSTDataWithHUD(baseUrl, body, false);
}

void AutomaticLogin::didFinishLoadingData(const std::optional<QByteArray>& data) {
  if (!hall_) return;
  UserMessages::current().hideLoading(nullptr);
  // The base handling runs first, even when the data is empty.
  hall_->KAVHttpViewController::didFinishLoadingData(data);
  if (!data || data->isEmpty()) {
    qInfo().noquote() << "data is nil.";
    return;
  }
  const QVariantMap stored = GlobalData::sharedInstance()->getUserInfo();
  const QVariantMap reply = Value::fromJson(*data).toMap();
  qInfo().noquote() << "==> automatic login reply" << QString::fromUtf8(*data);
  // A reply that arrives before either login was sent (requestType_ still 0) stops here after
  // being logged.
  if (requestType_ != Acid::kLogin && requestType_ != Acid::kThirdPartyLogin) return;
  // Codes 10032 and 10254 raise the login prompt. 401 adds a toast before a differently worded
  // prompt. Any other code except 200 only toasts the server's message.
  switch (HixHelper::intForKey(reply, "code")) {
    case 200:
      loginSucceeded(reply, stored);
      break;
    case 10032:
    case 10254:
      showLoginPrompt(U("您还未登录，请登录再试"));
      break;
    case 401:
      hall_->showToast(U("登录信息已失效，请重新登录"));
      showLoginPrompt(U("您还未登录,或登录信息已失效，请登录再试"));
      break;
    default:
      hall_->showToast(Value::text(reply.value("message")));
      break;
  }
}

void AutomaticLogin::showLoginPrompt(const QString& message) {
  // The prompt's two buttons are indexes 0 and 1. The callback routes both under kLoginPromptTag,
  // which alertViewClickedButtonAtIndex leaves without action.
  QPointer<AutomaticLogin> self(this);
  UserMessages::current().showAlert(U("登录提示"), message, {U("取消"), U("确定")},
                                    [self](int index) {
                                      if (self)
                                        self->alertViewClickedButtonAtIndex(kLoginPromptTag, index);
                                    });
}

void AutomaticLogin::loginSucceeded(const QVariantMap& reply, const QVariantMap& stored) {
  GlobalData* record = GlobalData::sharedInstance();
  // The e-mail and password come from the record read before the reply was parsed, so the stored
  // credentials are kept alongside the reply's fields.
  record->setUserInfoWithDictMailPasswordZone(reply, stored.value("email"),
                                              stored.value("password"), record->nCachedZoneId());
  if (auto* d = delegate_.get()) d->returnViewController();
  AccountLinks::RoomLogin room = AccountLinks::roomLogin();
  room.hasLogin = true;
  room.amount = reply.value("virtualCurrency");
  room.nickName = HixHelper::stringForKey(reply, "nickName");
  // When Value::integer yields nothing, the uid becomes -1 rather than the guest value 0.
  room.uid = Value::integer(reply.value("uid")).value_or(-1);
  AccountLinks::setRoomLogin(room);
  // The refresh notification is posted after the room fields are written, so listeners see the new
  // values.
  platform::NotificationCenter::defaultCenter().post(AccountNotifications::kAutomaticLoginRefresh);
  record->setUserinfoHasRecharged(reply.value("hasRecharged"));
  record->setUserInfoBeanNum(reply.value("virtualCurrency"));
  record->setUserInfoIsTwoWeekUser(reply.value("is2WeekUser"));
  if (LoginSuccessDelegate* success = loginSuccessDelegate_.get()) {
    // Reads the fields back rather than reusing room, so the delegate gets whatever the installed
    // store now holds.
    const AccountLinks::RoomLogin now = AccountLinks::roomLogin();
    success->onLoginSuccessWithUidWithAmount(QVariant::fromValue(now.uid), now.amount);
  }
}

void AutomaticLogin::requestCheckNewVersion() {
  const std::optional<QString> url = HixProtocolHelper::urlWithACID(Acid::kVersionCheck);
  // Without a version URL the launch push is still handed on at once.
  if (!url) {
    if (senderRemote) senderRemote();
    return;
  }
  QPointer<AutomaticLogin> self(this);
  (new JsonClient())
      ->POST(
          *url, HixProtocolHelper::JSONForUpdate(),
          [self](const QVariant& reply) {
            if (self) self->versionReply(reply.toMap());
          },
          [self](const QString& error) {
            qWarning().noquote() << "==> shake failed Error:" << error;
            // The launch push is handed on whatever became of the check.
            if (self && self->senderRemote) self->senderRemote();
          });
  // Runs right after the request is started, not when it finishes.
  UserMessages::current().hideLoading(nullptr);
}

void AutomaticLogin::versionReply(const QVariantMap& reply) {
  const QString message = HixHelper::stringForKey(reply, "message");
  qInfo().noquote() << "==> version" << message << Value::describe(reply);
  const int code = HixHelper::intForKey(reply, "code");
  if (code == 10092) {
    qInfo().noquote() << U("==> 暂无版本信息");
  } else if (code == 200) {
    const QString versionMessage = HixHelper::stringForKey(reply, "version_message");
    updateUrl_ = HixHelper::stringForKey(reply, "file_path");
    if (message == "success") {
      // Only an "is_update" that says so makes the update required; a missing one does not.
      const QVariant isUpdate = reply.value("is_update");
      const int flag = HixHelper::intForKey(reply, "is_update");
      // For example, is_update 1 makes the update required. 0, -1, null or a missing key gives the
      // offered alert instead.
      const bool required =
          isUpdate.isValid() && !Value::isNull(isUpdate) && flag != 0 && flag != -1;
      const int tag = required ? kRequiredUpdateTag : kOfferedUpdateTag;
      const QStringList buttons =
          required ? QStringList{U("退出"), U("下载")} : QStringList{U("取消"), U("下载")};
      QPointer<AutomaticLogin> self(this);
      UserMessages::current().showAlert(U("更新提示"), versionMessage, buttons,
                                        [self, tag](int index) {
                                          if (self) self->alertViewClickedButtonAtIndex(tag, index);
                                        });
      // Runs as soon as the alert is shown, without waiting for an answer.
      if (requestAllTaskState) requestAllTaskState();
    } else if (message == "failed") {
      qInfo().noquote() << U("已经是最新版本");
    }
  } else if (hall_) {
    hall_->showToast(Value::text(reply.value("message")));
  }
  // Every successful reply, whatever its code, ends by handing the launch push on.
  if (senderRemote) senderRemote();
}

void AutomaticLogin::alertViewClickedButtonAtIndex(int tag, int buttonIndex) {
  if (tag == kRequiredUpdateTag) {
    // Button 1 opens the download and exits 200 ms later; with no URL, the required alert just
    // closes without exiting. Button 0 exits at once.
    if (buttonIndex == 1) {
      if (updateUrl_.isEmpty()) return;
      openURL(QUrl(updateUrl_));
      platform::Scheduler::current().after(this, 200, [this] { exitApp(); });
    } else if (buttonIndex == 0) {
      exitApp();
    }
  } else if (tag == kOfferedUpdateTag) {
    if (buttonIndex == 1 && !updateUrl_.isEmpty()) openURL(QUrl(updateUrl_));
  }
  // The login prompts (tag 100) only close.
}

void AutomaticLogin::exitApp() {
  // An installed handler replaces QCoreApplication::exit entirely, so tests can observe status 0
  // without the program ending.
  if (exitHandler())
    exitHandler()(0);
  else
    QCoreApplication::exit(0);
}
