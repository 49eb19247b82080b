/*
 * Runs a QQ third-party login on a blank placeholder page, and loading the view starts QQ
 * authorization at once. A successful authorization stores the token, open id and lifetime and
 * asks QQ for the profile; the profile response then sends the token and nickname to the server's
 * third-party login action. A 200 reply goes to completion(), which fills the global user record,
 * registers push tag and alias, posts refresh notifications, informs both delegates and closes the
 * screen. Other outcomes show a message and go through leave(). dictThirdPartyLoginInfo_ carries
 * the collected values between these callbacks.
 */
#include "account/KAVQQLoginViewController.h"

#include <QDebug>
#include <QPainter>

#include "account/AccountLinks.h"
#include "account/LoginViewController.h"
#include "account/Notifications.h"
#include "core/api/Acid.h"
#include "core/api/HixProtocolHelper.h"
#include "core/model/GlobalData.h"
#include "core/model/HixHelper.h"
#include "core/model/UnicodeUtil.h"
#include "core/widgets/UserMessages.h"
#include "platform/ImageLoader.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/Value.h"
#include "platform/ValueNumber.h"
#include "platform/ValueText.h"

namespace {
QString U(const char* s) { return QString::fromUtf8(s); }
}  // namespace

KAVQQLoginViewController::KAVQQLoginViewController(QWidget* parent)
    : KAVHttpViewController(parent) {
  setObjectName("KAVQQLoginViewController");
}

void KAVQQLoginViewController::setDelegate(KAVQQLoginViewControllerDelegate* delegate) {
  delegate_.set(delegate);
}

void KAVQQLoginViewController::setLoginSuccessDelegate(LoginSuccessDelegate* delegate) {
  loginSuccessDelegate_.set(delegate);
}

QStringList KAVQQLoginViewController::permissions() {
  return {"get_user_info",
          "get_simple_userinfo",
          "add_album",
          "add_idol",
          "add_one_blog",
          "add_pic_t",
          "add_share",
          "add_topic",
          "check_page_fans",
          "del_idol",
          "del_t",
          "get_fanslist",
          "get_idollist",
          "get_info",
          "get_other_info",
          "get_repost_list",
          "list_album",
          "upload_pic",
          "get_vip_info",
          "get_vip_rich_info",
          "get_intimate_friends_weibo",
          "match_nick_tips_weibo"};
}

void KAVQQLoginViewController::viewDidLoad() {
  KAVHttpViewController::viewDidLoad();
  // The original zone is 2 only when the cached zone is 2, and any other cached value counts as 1.
  // completion() compares it with curZoneId_ to decide whether to post the zone-changed
  // notification.
  orgZoneId_ = GlobalData::sharedInstance()->nCachedZoneId() == 2 ? 2 : 1;
  if (platform::NavigationController* nav = navigationController())
    nav->setNavigationBarHidden(true);
  // The collected values are reset so nothing from an earlier attempt reaches the login request.
  dictThirdPartyLoginInfo_.clear();
  qqLogin();
}

void KAVQQLoginViewController::paintEvent(QPaintEvent*) {
  // Nothing of its own: a quiet page while QQ has the user.
  QPainter p(this);
  p.fillRect(rect(), QColor(0xf2, 0xf2, 0xf2));
  const QImage logo = platform::imageNamed("kav_login_qq");
  const QRect box(width() / 2 - 32, height() / 2 - 80, 64, 64);
  if (!logo.isNull()) p.drawImage(box, logo);
  p.setPen(QColor(0x99, 0x99, 0x99));
  QFont f = font();
  f.setPixelSize(14);
  p.setFont(f);
  p.drawText(QRect(0, box.bottom() + 12, width(), 24), Qt::AlignCenter, U("正在使用QQ登录..."));
}

void KAVQQLoginViewController::qqLogin() {
  qInfo().noquote() << U("跳转QQ登录");
  dictThirdPartyLoginInfo_.insert("type", "1");
  // This controller is passed as both callback objects, so the results arrive in tencentDidLogin,
  // tencentDidNotLogin and tencentDidNotNetWork.
  OutsideServices::qq().authorize(kQQAppId, permissions(), false, this, this);
}

void KAVQQLoginViewController::tencentDidLogin(const QString& accessToken, const QString& openId,
                                               const QDateTime& expirationDate) {
  // An empty token ends the callback with nothing stored and no request made, and the placeholder
  // page stays open.
  if (accessToken.isEmpty()) return;
  dictThirdPartyLoginInfo_.insert("accessToken", accessToken);
  if (!openId.isEmpty()) dictThirdPartyLoginInfo_.insert("openId", openId);
  // The lifetime is stored as seconds from now, formatted with %f. A token expiring two hours
  // ahead gives "7200.000000", and an expiry already past gives a negative value.
  const double seconds = QDateTime::currentDateTime().msecsTo(expirationDate) / 1000.0;
  dictThirdPartyLoginInfo_.insert("expirationDate", QString::asprintf("%f", seconds));
  OutsideServices::qq().getUserInfo(this, this);
  // A missing open id stores a null value under "openId", replacing any earlier one.
  platform::UserDefaults::standard().setObject(openId.isEmpty() ? QVariant() : QVariant(openId),
                                               "openId");
  platform::UserDefaults::standard().synchronize();
}

void KAVQQLoginViewController::leave() {
  // When floatQQtype_ is 1 the screen is dismissed. Otherwise it is popped from its navigation
  // controller, and nothing happens when there is none.
  if (floatQQtype_ == 1) {
    dismissViewController(true);
  } else if (platform::NavigationController* nav = navigationController()) {
    nav->popViewController(true);
  }
}

void KAVQQLoginViewController::tencentDidNotLogin(bool cancelled) {
  showToast(cancelled ? U("用户取消登录") : U("登录失败"));
  // A failure leaves nothing to do on this blank screen either.
  leave();
}

void KAVQQLoginViewController::tencentDidNotNetWork() {
  showToast(U("无网络连接，请设置网络"));
  leave();
}

void KAVQQLoginViewController::getUserInfoResponse(int retCode, const QVariantMap& json) {
  if (retCode != 0) {
    showToast(U("获取用户信息失败"));
    leave();
    return;
  }
  const QVariant nickname = json.value("nickname");
  const std::optional<QString> decoded =
      Value::isString(nickname) ? decodeUnicode(nickname.toString()) : std::nullopt;
  // A nickname that is not a string or fails to decode removes the key, so neither the request nor
  // the user record gets a stale nickname.
  if (decoded)
    dictThirdPartyLoginInfo_.insert("nickname", *decoded);
  else
    dictThirdPartyLoginInfo_.remove("nickname");
  loginWithToken(HixProtocolHelper::kClientType);
}

std::optional<QString> KAVQQLoginViewController::decodeUnicode(const QString& text) {
  return UnicodeUtil::replaceUnicode(text);
}

void KAVQQLoginViewController::loginWithToken(const QString& regTerm) {
  // requestAcid_ marks the third-party login as the pending request, and didFinishLoadingData
  // ignores replies while it holds any other action.
  requestAcid_ = Acid::kThirdPartyLogin;
  // curZoneId_ falls back to the zone read at load time when no zone was set.
  if (curZoneId_ == 0) curZoneId_ = orgZoneId_;
  const QString url = HixProtocolHelper::loginUrlWithACID(Acid::kThirdPartyLogin);
  GlobalData* record = GlobalData::sharedInstance();
  // The global record gets the URL, login type, expiration, nickname and token before the request
  // is sent, so they are set whether or not the login succeeds.
  record->setBaseUrl(url);
  record->setUserLoginType(Value::intValue(dictThirdPartyLoginInfo_.value("type")));
  record->setExpirationDate(dictThirdPartyLoginInfo_.value("expirationDate").toString());
  record->setNickname(dictThirdPartyLoginInfo_.value("nickname").toString());
  record->setAccessToken(dictThirdPartyLoginInfo_.value("accessToken").toString());
  const QByteArray body = HixProtocolHelper::
      jsonforThirdPartLoginWithOpenIdWithExpireInWithTypeWithNickNameRegTypeVendorIdImeiMobileSnCerCode(
          dictThirdPartyLoginInfo_.value("accessToken"), dictThirdPartyLoginInfo_.value("openId"),
          record->expirationDate(), QString("1"), dictThirdPartyLoginInfo_.value("nickname"),
          regTerm, QString(HixProtocolHelper::kChannel), QString(), QString(), QVariant());
  POSTDataWithHUD(url, body, true);
}

void KAVQQLoginViewController::didFinishLoadingData(const std::optional<QByteArray>& data) {
  KAVHttpViewController::didFinishLoadingData(data);
  if (requestAcid_ != Acid::kThirdPartyLogin) return;
  // A missing or empty reply closes the screen without a message.
  if (!data || data->isEmpty()) {
    leave();
    return;
  }
  const QVariantMap reply = Value::fromJson(*data).toMap();
  qInfo().noquote() << U("用户信息%1").arg(QString::fromUtf8(*data));
  const int code = HixHelper::intForKey(reply, "code");
  auto alert = [](const QString& message) {
    UserMessages::current().showAlert(U("温馨提示"), message, {U("确定")});
  };
  switch (code) {
    case 200:
      completion(reply);
      // Success returns before leave(), because completion() closes the screen itself.
      return;
    case 501:
    case 701:
      alert(HixHelper::stringForKey(reply, "message"));
      break;
    case 10021:
      alert(U("该账号不存在"));
      break;
    case 10022:
      alert(U("密码不正确"));
      break;
    default:
      showToast(Value::text(reply.value("message")));
      break;
  }
  // Nothing on this blank screen retries: the user goes back to where the login started.
  leave();
}

void KAVQQLoginViewController::didFailWithError(const QString& error) {
  KAVHttpViewController::didFailWithError(error);
  qWarning().noquote() << "==> Login response error!";
  leave();
}

void KAVQQLoginViewController::completion(const QVariantMap& reply) {
  GlobalData* record = GlobalData::sharedInstance();
  auto& center = platform::NotificationCenter::defaultCenter();
  // Mail and password are stored as empty strings, and the zone stored is curZoneId_.
  record->setUserInfoWithDictMailPasswordZone(reply, QString(""), QString(""), curZoneId_);
  OutsideServices::push().addTag(
      LoginViewController::getTagsWithString("zone3"), [](const QVariantMap& answer) {
        if (answer.value("success").toString() == "ok")
          qInfo().noquote() << U("==> 添加tag成功");
        else
          qInfo().noquote() << U("添加errot:%1").arg(Value::describe(answer));
      });
  OutsideServices::push().addAlias(Value::describe(reply.value("uid")), "SINA_WEIBO", {});
  // The zone-changed notification is posted only when the login zone differs from the one read at
  // load. orgZoneId_ is then updated, so a repeat with the same zone does not post it again.
  if (orgZoneId_ != curZoneId_) {
    center.post(AccountNotifications::kHixZoneChanged);
    orgZoneId_ = curZoneId_;
  }
  if (auto* d = delegate_.get()) d->returnQQLoginViewController();
  center.post(AccountNotifications::kChangeAttention);
  center.post(AccountNotifications::kRefreshMission);
  center.post(AccountNotifications::kLoginRefreshDailyTaskState);
  // The room login state is read, updated with the reply's currency, nickname and uid, and written
  // back; uid is -1 when no integer can be read. The success delegate below reads the state again,
  // so it receives the stored values.
  AccountLinks::RoomLogin room = AccountLinks::roomLogin();
  room.hasLogin = true;
  room.amount = reply.value("virtualCurrency");
  room.nickName = HixHelper::stringForKey(reply, "nickName");
  room.uid = Value::integer(reply.value("uid")).value_or(-1);
  AccountLinks::setRoomLogin(room);
  record->setUserInfoBeanNum(reply.value("virtualCurrency"));
  record->setUserinfoHasRecharged(reply.value("hasRecharged"));
  if (LoginSuccessDelegate* success = loginSuccessDelegate_.get()) {
    const AccountLinks::RoomLogin now = AccountLinks::roomLogin();
    success->onLoginSuccessWithUidWithAmount(QVariant::fromValue(now.uid), now.amount);
  }
  // A session type of 401 with a navigation controller pops the screen; every other case dismisses
  // it.
  if (type_sessionId_ == 401 && navigationController())
    navigationController()->popViewController(true);
  else
    dismissViewController(true);
  if (floatQQtype_ == 1) center.post(AccountNotifications::kInitLiveHall);
}
