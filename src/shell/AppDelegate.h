#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <memory>

#include "core/services/OutsideServices.h"
#include "shell/Notifications.h"

namespace platform {
class MainWindow;
class Reachability;
struct Notification;
}  // namespace platform

class LeftViewController;
class HixPushNotification;

// The launch options' key of the push that launched the application.
inline constexpr char kLaunchOptionsRemoteNotificationKey[] =
    "UIApplicationLaunchOptionsRemoteNotificationKey";

// The application delegate: runs the launch sequence (window and root screen chosen from the
// login record, push registration, the reminder poll, reachability, analytics, WeChat), turns
// pushes into notifications, keeps the network answer the request layer asks for, routes the
// URLs that outside services open back into the program and offers the WeChat share.
// One per process (`shared`); main thread only.
class AppDelegate : public QObject, public WeChatReplyReceiver, public WeiboResponseReceiver {
  Q_OBJECT
 public:
  enum class ApplicationState { Active, Inactive, Background };

  AppDelegate();
  ~AppDelegate() override;

  // The delegate of the shared application object (the last one made that still exists).
  static AppDelegate* shared();

  // ---- start-up and pushes ----
  bool didFinishLaunchingWithOptions(const QVariantMap& launchOptions);
  void remoteNotification(const QVariantMap& payload);
  void addRemoteNItification(const QVariantMap& launchOptions);
  void didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray& token);
  void didReceiveRemoteNotification(const QVariantMap& payload);

  // ---- reachability ----
  bool hasNetwork();
  void checkNetworkReachable();
  void startConnectionNotification();
  void reachabilityChanged(const platform::Notification& notification);

  // ---- inbound URLs, WeChat replies, share ----
  bool openURL(const QUrl& url, const QString& sourceApplication = QString(),
               const QVariant& annotation = QVariant());
  void onWeChatResp(const WeChatReply& reply) override;
  void showAlertView(const QString& text);
  void sendLinkContentWithScene(int scene);

  // ---- accessors ----
  platform::MainWindow* window() const { return window_.get(); }
  LeftViewController* leftVC() const;
  void setLeftVC(LeftViewController* left);
  HixPushNotification* pushNotification() const { return pushNotification_.get(); }
  // The payment-success receiver (kept with the outside services, where the pay pages register),
  // held weakly (a page that has gone is never told).
  QObject* _delegate() const { return OutsideServices::_delegate(); }
  void set_delegate(QObject* receiver) { OutsideServices::set_delegate(receiver); }
  bool bIsNetworkReachable() const { return bIsNetworkReachable_; }
  void setBIsNetworkReachable(bool reachable) { bIsNetworkReachable_ = reachable; }
  bool bNetworkInited() const { return bNetworkInited_; }
  void setBNetworkInited(bool inited) { bNetworkInited_ = inited; }

  ApplicationState applicationState() const { return state_; }
  // Moves the application to a state, posting the background and foreground notifications.
  void setApplicationState(ApplicationState state);
  // The window's activation stands in for the phone's foreground and background: takes Qt's
  // application state now (nothing is posted for it) and follows its changes from then on.
  void followQtApplicationState();
  static ApplicationState stateFromQt(Qt::ApplicationState state);
  int applicationIconBadgeNumber() const { return badge_; }

  // The maximum left drawer width for the current device.
  static int drawerWidthForCurrentDevice();
  // The reachability probe host.
  static QString probeHost();

 private:
  void handleAlipayResult(const QVariantMap& result);
  void paymentSucceeded();

  std::unique_ptr<platform::MainWindow> window_;
  QPointer<LeftViewController> leftVC_;
  std::unique_ptr<HixPushNotification> pushNotification_;
  std::unique_ptr<platform::Reachability> reachability_;
  bool bIsNetworkReachable_ = true;
  bool bNetworkInited_ = false;
  ApplicationState state_ = ApplicationState::Active;
  QMetaObject::Connection qtStateConnection_;
  int badge_ = 0;
};
