/*
 * Sets up the application at launch, then routes its system events. Launch installs shared helpers
 * and builds the main window. The window's root depends on whether the stored user info has a uid:
 * a drawer with the left menu if it does, otherwise a registration guide. Launch also registers
 * for push messages and starts reachability tracking before it installs the network provider that
 * reads the reachability flags. Incoming pushes are routed by state_, which follows the Qt
 * application state once followQtApplicationState() has run. Inbound URLs and payment or login
 * replies go to the matching outside service, and a successful payment is recorded and announced.
 */
#include "shell/AppDelegate.h"

#include <QDebug>
#include <QGuiApplication>
#include <QPalette>
#include <QPointer>

#include "core/api/AppInfo.h"
#include "core/api/AppNetwork.h"
#include "core/model/GlobalData.h"
#include "core/model/HixHelper.h"
#include "shell/HixPushNotification.h"
#include "shell/LeftViewController.h"
#include "core/api/ServerConfig.h"
#include "shell/ShellLinks.h"
#include "shell/Composition.h"
#include "core/widgets/UINavigationItemMargin.h"
#include "core/widgets/UserMessages.h"
#include "platform/Value.h"
#include "shell/ViewController.h"
#include "platform/DeviceProfile.h"
#include "platform/MainWindow.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/Reachability.h"
#include "platform/Scheduler.h"
#include "platform/ScreenFactory.h"
#include "platform/ValueText.h"

namespace {

// A function-local QPointer, so shared() gives null once the delegate is destroyed. Each newly
// constructed delegate replaces the stored one.
QPointer<AppDelegate>& sharedDelegate() {
  static QPointer<AppDelegate> delegate;
  return delegate;
}

}  // namespace

AppDelegate::AppDelegate() { sharedDelegate() = this; }

AppDelegate::~AppDelegate() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  // The provider lambda captures this, so it must be cleared before the delegate goes away.
  AppNetwork::setHasNetworkProvider({});
  // The window goes first: its screens may still ask the delegate on their way out.
  window_.reset();
}

AppDelegate* AppDelegate::shared() { return sharedDelegate(); }

LeftViewController* AppDelegate::leftVC() const { return leftVC_; }

void AppDelegate::setLeftVC(LeftViewController* left) { leftVC_ = left; }

QString AppDelegate::probeHost() { return QStringLiteral("www.kavuno.tv"); }

// The drawer is the screen width plus a negative offset. Example: a phone whose longer side is 667
// and whose width is 375 gets 375 - 100 = 275. Any other device loses 45.
int AppDelegate::drawerWidthForCurrentDevice() {
  const platform::DeviceProfile& device = platform::DeviceProfile::current();
  int offset = -45;
  if (device.isPhone()) {
    if (device.longerSide() == 736)
      offset = -139;
    else if (device.longerSide() == 667)
      offset = -100;
  }
  return device.screenSize.width() + offset;
}

// ---- launch
// --------------------------------------------------------------------------------------

bool AppDelegate::didFinishLaunchingWithOptions(const QVariantMap& launchOptions) {
  Composition::install();
  UINavigationItemMargin::install();

  OutsideServices::weibo().enableDebugMode(false);
  OutsideServices::weibo().registerApp(OutsideServices::kWeiboAppKey);

  // The status bar (shown, light content) has no counterpart in a desktop window.
  window_ = std::make_unique<platform::MainWindow>();
  window_->setAutoFillBackground(true);
  QPalette palette = window_->palette();
  palette.setColor(QPalette::Window, Qt::white);
  window_->setPalette(palette);

  // leftVC_ is set only on the branch where a uid is present. Without a uid it keeps its earlier
  // value.
  const QVariantMap record = GlobalData::sharedInstance()->getUserInfo();
  const QVariant uid = HixHelper::numberForKey(record, "uid");
  if (uid.isValid()) {
    auto* left = qobject_cast<LeftViewController*>(
        platform::ScreenFactory::screenFromNib("LeftViewController"));
    // This covers a factory that returns nothing or a screen of another class.
    if (!left) left = new LeftViewController();
    leftVC_ = left;
    window_->setRootViewController(ViewController::drawerWithLeftMenu(left));
  } else {
    platform::ViewController* guide =
        platform::ScreenFactory::screenFromNib("KAVRegisterGuideViewController");
    window_->setRootViewController(new platform::NavigationController(guide));
  }
  window_->makeKeyAndVisible();

  addRemoteNItification(launchOptions);

  // The push object is created only once and reused if launch runs again.
  if (!pushNotification_) pushNotification_ = std::make_unique<HixPushNotification>();
  pushNotification_->askKavuno();

  // bNetworkInited_ is set to false so that the first hasNetwork() call probes again.
  // startConnectionNotification() must run before the provider is installed.
  bIsNetworkReachable_ = true;
  bNetworkInited_ = false;
  startConnectionNotification();
  AppNetwork::setHasNetworkProvider([this] { return hasNetwork(); });

  OutsideServices::analytics().setLogEnabled(false);
  OutsideServices::analytics().setAppVersion(AppInfo::bundleShortVersion());
  OutsideServices::analytics().startWithAppkey(OutsideServices::kAnalyticsAppKey, 1,
                                               OutsideServices::kAnalyticsChannel);

  OutsideServices::wechat().registerApp(OutsideServices::kWeChatAppId,
                                        OutsideServices::kWeChatDescription);

  const QVariant launchPush = launchOptions.value(kLaunchOptionsRemoteNotificationKey);
  if (launchPush.isValid()) {
    const QVariantMap payload = launchPush.toMap();
    // After launch has returned, so that the hall observes it.
    platform::Scheduler::current().after(this, 0, [this, payload] { remoteNotification(payload); });
  }
  return true;
}

void AppDelegate::remoteNotification(const QVariantMap& payload) {
  platform::NotificationCenter::defaultCenter().post(ShellNotifications::kRemoteNotificationFirst,
                                                     payload);
}

void AppDelegate::addRemoteNItification(const QVariantMap& launchOptions) {
  PushService& push = OutsideServices::push();
  push.startWithAppkey(OutsideServices::kAnalyticsAppKey, launchOptions);
  const double version = platform::DeviceProfile::current().systemVersionNumber();
  // Only system versions from 8.0 up to, but not including, 9.0 register the two-action category.
  // Every other version registers none.
  if (version >= 8.0 && version < 9.0) {
    NotificationCategory category;
    category.identifier = "category1";
    category.actions.append({"action1", "Accept", 0, false, false});
    category.actions.append({"action2", "Reject", 1, true, true});
    push.registerForRemoteNotificationTypes(7, {category});
  } else {
    push.registerForRemoteNotificationTypes(7, {});
  }
  push.setLogEnabled(true);
  // Against the stand-in service, when the run asks for it, pushes come from it: they arrive as
  // the phone's would.
  const QString serviceBase = ServerConfig::serviceBase();
  if (&push == &OutsideServices::standinPush() && !serviceBase.isEmpty() &&
      StandinPush::deliveryRequested())
    OutsideServices::standinPush().startDelivery(
        serviceBase, this,
        [this](const QVariantMap& payload) { didReceiveRemoteNotification(payload); });
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray& token) {
  OutsideServices::push().registerDeviceToken(token);
  // The token bytes are logged as UTF-8 text.
  qInfo().noquote() << "==> " + QString::fromUtf8(token);
}

void AppDelegate::didReceiveRemoteNotification(const QVariantMap& payload) {
  badge_ = HixHelper::intForKey(payload.value("aps").toMap(), "badge");
  // With the application active, an incoming push goes out as two notices. Otherwise it goes out
  // as the background notice.
  if (badge_ < 0) badge_ = 0;  // no badge in the payload
  auto& center = platform::NotificationCenter::defaultCenter();
  if (state_ == ApplicationState::Active) {
    center.post(ShellNotifications::kChatRoomRemoteNotification, payload);
    center.post(ShellNotifications::kFruitRoomRemoteNotificationThird, payload);
  } else {
    center.post(ShellNotifications::kRemoteNotificationFromBackground, payload);
  }
}

// Nothing happens when the state does not change. Entering Background posts the background notice,
// and leaving Background posts the foreground notice. Inactive to Active posts nothing.
void AppDelegate::setApplicationState(ApplicationState state) {
  if (state == state_) return;
  const ApplicationState old = state_;
  state_ = state;
  auto& center = platform::NotificationCenter::defaultCenter();
  if (state == ApplicationState::Background)
    center.post(ShellNotifications::kApplicationDidEnterBackground,
                QVariant::fromValue<QObject*>(this));
  else if (old == ApplicationState::Background)
    center.post(ShellNotifications::kApplicationWillEnterForeground,
                QVariant::fromValue<QObject*>(this));
}

AppDelegate::ApplicationState AppDelegate::stateFromQt(Qt::ApplicationState state) {
  switch (state) {
    case Qt::ApplicationActive:
      return ApplicationState::Active;
    case Qt::ApplicationInactive:
      return ApplicationState::Inactive;
    case Qt::ApplicationHidden:
    // Hidden, Suspended and any other value fall through to Background.
    case Qt::ApplicationSuspended:
      break;
  }
  return ApplicationState::Background;
}

void AppDelegate::followQtApplicationState() {
  // Not assumed active: a push that arrives before the window is active is one the user opened.
  state_ = stateFromQt(QGuiApplication::applicationState());
  // Dropping the previous connection keeps repeated calls from delivering each state change twice.
  disconnect(qtStateConnection_);
  qtStateConnection_ =
      connect(qApp, &QGuiApplication::applicationStateChanged, this,
              [this](Qt::ApplicationState s) { setApplicationState(stateFromQt(s)); });
}

// ---- reachability
// ----------------------------------------------------------------------------------

void AppDelegate::checkNetworkReachable() {
  // Once bNetworkInited_ is set, the flag is kept only by reachabilityChanged(). An unknown status
  // leaves the flag unchanged and only logs.
  if (bNetworkInited_) return;
  platform::Reachability probe(probeHost());
  const int status = probe.currentReachabilityStatus();
  if (status == platform::ReachableViaWiFi || status == platform::ReachableViaWWAN)
    bIsNetworkReachable_ = true;
  else if (status == platform::NotReachable)
    bIsNetworkReachable_ = false;
  else
    qWarning().noquote() << "Error Reachable status";
}

// The synchronous probe sets the flag first. The observer is registered before the notifier
// starts, so no change is missed.
void AppDelegate::startConnectionNotification() {
  checkNetworkReachable();
  platform::NotificationCenter::defaultCenter().addObserver(
      this, platform::kNetworkReachabilityChangedNotification,
      [this](const platform::Notification& n) { reachabilityChanged(n); });
  reachability_ = std::make_unique<platform::Reachability>(probeHost());
  reachability_->startNotifier();
}

void AppDelegate::reachabilityChanged(const platform::Notification& notification) {
  // The status comes from the sending Reachability object, or else from the notice's "status"
  // entry. With neither it stays -1, which counts as unreachable.
  int status = -1;
  if (auto* sender = qobject_cast<platform::Reachability*>(notification.object.value<QObject*>()))
    status = sender->currentReachabilityStatus();
  else if (notification.userInfo.contains("status"))
    status = notification.userInfo.value("status").toInt();
  if (status == platform::ReachableViaWiFi)
    qInfo().noquote() << "==> network: ReachableViaWiFi\n";
  else if (status == platform::ReachableViaWWAN)
    qInfo().noquote() << "==> network: WWAN\n";
  else
    qInfo().noquote() << "==> network: no access\n";
  bIsNetworkReachable_ =
      status == platform::ReachableViaWiFi || status == platform::ReachableViaWWAN;
}

bool AppDelegate::hasNetwork() {
  // Only the first call probes. Later calls return the flag kept by reachabilityChanged().
  if (!bNetworkInited_) {
    checkNetworkReachable();
    bNetworkInited_ = true;
  }
  return bIsNetworkReachable_;
}

// ---- inbound URLs
// --------------------------------------------------------------------------------

bool AppDelegate::openURL(const QUrl& url, const QString& sourceApplication,
                          const QVariant& annotation) {
  Q_UNUSED(sourceApplication);
  Q_UNUSED(annotation);
  // Holding a QPointer means a result that arrives after the delegate is destroyed does nothing.
  QPointer<AppDelegate> self(this);
  auto handler = [self](const QVariantMap& result) {
    if (self) self->handleAlipayResult(result);
  };
  if (url.host() == "safepay") {
    OutsideServices::alipay().processOrderWithPaymentResult(url, handler);
    return true;
  }
  if (url.host() == "platformapi") {
    OutsideServices::alipay().processAuthResult(url, handler);
    return true;
  }
  // The services are tried in order, and the first one that accepts the URL ends the search. The
  // last service's answer is returned as it stands.
  if (OutsideServices::qq().handleOpenURL(url)) return true;
  // When there is no left menu, the login service gets no receiver.
  WeiboResponseReceiver* weiboReceiver = leftVC_ ? leftVC_->login() : nullptr;
  if (OutsideServices::weibo().handleOpenURL(url, weiboReceiver)) return true;
  return OutsideServices::wechat().handleOpenURL(url, this);
}

void AppDelegate::handleAlipayResult(const QVariantMap& result) {
  qInfo().noquote() << "result = " + Value::describe(result);
  const int status = Value::intValue(result.value("resultStatus"));
  // 6001 ends silently and 9000 counts as success. Any other status shows the memo, converted to
  // text if it is not already a string.
  if (status == 6001) return;
  if (status == 9000) {
    paymentSucceeded();
    return;
  }
  const QVariant memo = result.value("memo");
  showAlertView(Value::isString(memo) ? memo.toString() : Value::text(memo));
}

void AppDelegate::paymentSucceeded() {
  // The recharge is recorded before the notice is posted, so observers of the notice see it.
  GlobalData::sharedInstance()->setUserinfoHasRecharged(1);
  platform::NotificationCenter::defaultCenter().post(ShellNotifications::kRecharged);
  // The pay page may have gone meanwhile: then there is nobody left to tell.
  if (auto* receiver =
          dynamic_cast<appDelegate_AfterAliPayCallBackSuccessDelegate*>(OutsideServices::_delegate()))
    receiver->_afterAliPayCallBackSuccess();
}

void AppDelegate::onWeChatResp(const WeChatReply& reply) {
  // An auth reply exchanges its code only when errCode is 0. Pay replies continue to the code
  // switch below, and other kinds are ignored.
  switch (reply.kind) {
    case WeChatReply::Kind::Auth:
      if (reply.errCode == 0) ShellLinks::getWeixinLoginAccessTokenWithCode(reply);
      return;
    case WeChatReply::Kind::Pay:
      break;
    case WeChatReply::Kind::Other:
      return;
  }
  const int code = reply.errCode;
  // 0 records the payment. -2 only logs. -1, -3, -4 and -5 also show an alert, and any other code
  // logs together with the reply's text.
  switch (code) {
    case 0:
      qInfo().noquote() << QString::fromUtf8("支付成功－PaySuccess，retcode = %1").arg(code);
      paymentSucceeded();
      break;
    case -1:
      qInfo().noquote() << QString::fromUtf8("普通错误类型，retcode = %1").arg(code);
      showAlertView(QString::fromUtf8("充值失败"));
      break;
    case -2:
      qInfo().noquote() << QString::fromUtf8("用户点击取消并返回，retcode = %1").arg(code);
      break;
    case -3:
      qInfo().noquote() << QString::fromUtf8("发送失败，retcode = %1").arg(code);
      showAlertView(QString::fromUtf8("发送失败"));
      break;
    case -4:
      qInfo().noquote() << QString::fromUtf8("授权失败，retcode = %1").arg(code);
      showAlertView(QString::fromUtf8("授权失败"));
      break;
    case -5:
      qInfo().noquote() << QString::fromUtf8("微信不支持，retcode = %1").arg(code);
      showAlertView(QString::fromUtf8("微信不支持"));
      break;
    default:
      qInfo().noquote()
          << QString::fromUtf8("错误，retcode = %1, retstr = %2").arg(code).arg(reply.errStr);
      break;
  }
}

void AppDelegate::showAlertView(const QString& text) {
  // The title is the same fixed text for every alert, with a single button. Only the body text
  // varies.
  UserMessages::current().showAlert(QString::fromUtf8("充值失败"), text,
                                    {QString::fromUtf8("确定")});
}

void AppDelegate::sendLinkContentWithScene(int scene) {
  // The uid's text goes into the description.
  const QVariant uid = GlobalData::sharedInstance()->getUserInfo().value("uid");
  WeChatLinkMessage message;
  message.title = QString::fromUtf8("望岚秀场");
  message.description =
      QString::fromUtf8("快来#望岚#看美女直播!邀请码:%1").arg(Value::text(uid));
  message.thumbImageName = "AppIconLumora";
  // An empty service base falls back to plain HTTP on the probe host.
  const QString base = ServerConfig::serviceBase().isEmpty()
                           ? QStringLiteral("http://") + probeHost()
                           : ServerConfig::serviceBase();
  message.webpageUrl = base + "/m_down.html";
  message.mediaTagName = "WECHAT_TAG_JUMP_SHOWRANK";
  message.bText = false;
  message.scene = scene;
  OutsideServices::wechat().sendReq(message, this);
}
