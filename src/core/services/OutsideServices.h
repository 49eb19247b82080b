#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

// The outside services' libraries (Weibo, WeChat, QQ, Alipay, the analytics and push service),
// each reduced to the operations the program calls. The program reaches them through
// OutsideServices; the stand-in implementations below record every call in one ordered log and
// answer as a test chooses. In the running program they complete on their own: a WeChat share
// reports success on the next turn, URLs that none of them knows are refused, and pushes queued
// at the stand-in service are delivered to the application. Main thread only.

// ---- Weibo -------------------------------------------------------------------------------------
class WeiboResponseReceiver {
 public:
  virtual ~WeiboResponseReceiver() = default;
  virtual void didReceiveWeiboResponse(const QVariantMap& response) { Q_UNUSED(response); }
};

class WeiboService {
 public:
  virtual ~WeiboService() = default;
  virtual void enableDebugMode(bool on) = 0;
  virtual void registerApp(const QString& appKey) = 0;
  // YES when the URL was Weibo's; the receiver (may be null) is then told the response.
  virtual bool handleOpenURL(const QUrl& url, WeiboResponseReceiver* receiver) = 0;
  // The authorisation request; the answer comes back through the application's URL handling.
  virtual void sendAuthorizeRequest(const QString& redirectURI, const QString& scope,
                                    const QVariantMap& userInfo) = 0;
};

// ---- WeChat ------------------------------------------------------------------------------------
// A reply of the WeChat library.
struct WeChatReply {
  enum class Kind { Auth, Pay, Other };
  Kind kind = Kind::Other;
  int errCode = 0;
  QString errStr;
  QString code;  // authorisation replies: the code to exchange
};

class WeChatReplyReceiver {
 public:
  virtual ~WeChatReplyReceiver() = default;
  virtual void onWeChatResp(const WeChatReply& reply) = 0;
  virtual void onWeChatReq(const QVariantMap& request) { Q_UNUSED(request); }
};

// A link message sent to a WeChat chat (scene 0) or to the moments (scene 1).
struct WeChatLinkMessage {
  QString title;
  QString description;
  QString thumbImageName;
  QString webpageUrl;
  QString mediaTagName;
  bool bText = false;
  int scene = 0;
};

// A WeChat pay request, filled from the service's prepay order.
struct WeChatPayRequest {
  QString openID;  // the app id
  QString partnerId;
  QString prepayId;
  QString nonceStr;
  QString package;
  QString sign;
  quint32 timeStamp = 0;
};

class WeChatService {
 public:
  virtual ~WeChatService() = default;
  virtual void registerApp(const QString& appId, const QString& description) = 0;
  virtual bool handleOpenURL(const QUrl& url, WeChatReplyReceiver* receiver) = 0;
  virtual bool sendReq(const WeChatLinkMessage& message, WeChatReplyReceiver* receiver) = 0;
  // The authorisation request; the WeChat app answers through the application's URL handling
  // (an Auth reply with the code to exchange).
  virtual bool sendAuthReq(const QString& scope, const QString& state) = 0;
  // A pay request; the WeChat app answers through the application's URL handling (a Pay reply).
  virtual bool sendPayReq(const WeChatPayRequest& request) = 0;
};

// ---- QQ ----------------------------------------------------------------------------------------
// The QQ library's OAuth object's answers, on the main thread.
class QQAuthReceiver {
 public:
  virtual ~QQAuthReceiver() = default;
  virtual void tencentDidLogin(const QString& accessToken, const QString& openId,
                               const QDateTime& expirationDate) = 0;
  virtual void tencentDidNotLogin(bool cancelled) = 0;
  virtual void tencentDidNotNetWork() = 0;
  // The user-info answer: its return code (0 = success) and its JSON object.
  virtual void getUserInfoResponse(int retCode, const QVariantMap& json) = 0;
};

class QQService {
 public:
  virtual ~QQService() = default;
  virtual bool handleOpenURL(const QUrl& url) = 0;
  // Starts the authorisation of the app id for the permissions; the receiver is told on a
  // later turn unless owner has gone.
  virtual void authorize(const QString& appId, const QStringList& permissions, bool inSafari,
                         QQAuthReceiver* receiver, QObject* owner) = 0;
  virtual void getUserInfo(QQAuthReceiver* receiver, QObject* owner) = 0;
};

// ---- Alipay ------------------------------------------------------------------------------------
class AlipayService {
 public:
  using ResultHandler = std::function<void(const QVariantMap& result)>;
  virtual ~AlipayService() = default;
  // Pays a signed order; the result ("resultStatus", "memo") comes to completion, or through
  // the application's URL handling when the wallet app answers instead.
  virtual void payOrder(const QString& orderString, const QString& appScheme,
                        ResultHandler completion) = 0;
  virtual void processOrderWithPaymentResult(const QUrl& url, ResultHandler handler) = 0;
  virtual void processAuthResult(const QUrl& url, ResultHandler handler) = 0;
};

// ---- UnionPay ----------------------------------------------------------------------------------
class UnionPayService {
 public:
  // The result text: "success", "cancel" or "fail".
  using ResultHandler = std::function<void(const QString& result)>;
  virtual ~UnionPayService() = default;
  // Starts a payment of a trade number in a mode ("00"); the result comes on a later turn,
  // unless owner has gone.
  virtual void startPay(const QString& tn, const QString& mode, QObject* owner,
                        ResultHandler result) = 0;
};

// ---- In-app purchase ---------------------------------------------------------------------------
struct StoreProduct {
  QString productIdentifier;
  QString localizedTitle;
  QString localizedDescription;
  double price = 0;
  QString priceLocale = "zh_CN";
};

struct StoreTransaction {
  enum State { Purchasing = 0, Purchased = 1, Failed = 2, Restored = 3 };
  QString transactionIdentifier;
  QString productIdentifier;
  int transactionState = Purchasing;
  QByteArray transactionReceipt;  // purchased: the receipt; may be empty
  int errorCode = 0;              // failed: 2 = the user cancelled
  QString errorDescription;
};

class StoreTransactionObserver {
 public:
  virtual ~StoreTransactionObserver() = default;
  virtual void paymentQueueUpdatedTransactions(const QList<StoreTransaction>& transactions) = 0;
};

class StoreService {
 public:
  using ProductsHandler = std::function<void(const QList<StoreProduct>& products)>;
  virtual ~StoreService() = default;
  virtual bool canMakePayments() = 0;
  // Unfinished transactions are told again to an observer when it registers.
  virtual void addTransactionObserver(StoreTransactionObserver* observer) = 0;
  virtual void removeTransactionObserver(StoreTransactionObserver* observer) = 0;
  // The products answer comes on a later turn, unless owner has gone.
  virtual void requestProducts(const QStringList& identifiers, QObject* owner,
                               ProductsHandler answer) = 0;
  virtual void addPayment(const QString& productIdentifier) = 0;
  virtual void finishTransaction(const QString& transactionIdentifier) = 0;
};

// ---- Payment results ---------------------------------------------------------------------------
// The pay page to tell after a successful Alipay or WeChat payment that came back through the
// application's URL handling.
class appDelegate_AfterAliPayCallBackSuccessDelegate {
 public:
  virtual ~appDelegate_AfterAliPayCallBackSuccessDelegate() = default;
  virtual void _afterAliPayCallBackSuccess() = 0;
};

// ---- Analytics and push (one service, two libraries) --------------------------------------------
struct NotificationAction {
  QString identifier;
  QString title;
  int activationMode = 0;  // 0 foreground, 1 background
  bool authenticationRequired = false;
  bool destructive = false;
};

struct NotificationCategory {
  QString identifier;
  QList<NotificationAction> actions;  // for the default action context
};

class PushService {
 public:
  virtual ~PushService() = default;
  virtual void startWithAppkey(const QString& appKey, const QVariantMap& launchOptions) = 0;
  // Badge, sound and alert are 7; categories empty for the plain registration.
  virtual void registerForRemoteNotificationTypes(
      int types, const QList<NotificationCategory>& categories) = 0;
  virtual void registerDeviceToken(const QByteArray& token) = 0;
  virtual void setLogEnabled(bool on) = 0;
  using Answer = std::function<void(const QVariantMap& answer)>;
  // Tags and alias of this device; the answer ({"success": "ok"} when done) may be ignored.
  // A service that keeps neither never answers.
  virtual void addTag(const QStringList& tags, Answer answer) {
    Q_UNUSED(tags);
    Q_UNUSED(answer);
  }
  virtual void addAlias(const QString& alias, const QString& type, Answer answer) {
    Q_UNUSED(alias);
    Q_UNUSED(type);
    Q_UNUSED(answer);
  }
  virtual void removeAlias(const QString& alias, const QString& type, Answer answer) {
    Q_UNUSED(alias);
    Q_UNUSED(type);
    Q_UNUSED(answer);
  }
};

class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;
  virtual void setLogEnabled(bool on) = 0;
  virtual void setAppVersion(const QString& version) = 0;
  virtual void startWithAppkey(const QString& appKey, int reportPolicy,
                               const QString& channelId) = 0;
};

// ---- Stand-ins ---------------------------------------------------------------------------------

// How a stand-in payment ends. The running program takes it from the environment variable
// KAVUNO_STANDIN_PAY ("success", "fail", "cancel"; success otherwise); tests set it per service.
enum class StandinPayOutcome { Success, Fail, Cancel };
StandinPayOutcome standinPayOutcomeFromEnvironment();
// Whether the run asked the payment stand-ins to tell the stand-in service of a paid order
// (POST <serviceBase>/__standin/pay/notify): KAVUNO_STANDIN_PAY_NOTIFY set and not "0", as
// scripts/run sets it beside the stand-in service. No other service is sent that notice.
bool standinPayNoticeRequested();

// The ordered record of every call made to the stand-ins: "weibo.registerApp(123456789)".
class OutsideServiceLog {
 public:
  static OutsideServiceLog& shared();
  void add(const QString& call) { calls_.append(call); }
  QStringList calls() const { return calls_; }
  // Calls starting with prefix ("wechat."), in order.
  QStringList callsOf(const QString& prefix) const;
  void clear() { calls_.clear(); }

 private:
  QStringList calls_;
};

class StandinWeibo : public WeiboService {
 public:
  void enableDebugMode(bool on) override;
  void registerApp(const QString& appKey) override;
  bool handleOpenURL(const QUrl& url, WeiboResponseReceiver* receiver) override;
  // URLs whose scheme starts with "wb" are Weibo's unless a test says otherwise.
  std::function<bool(const QUrl&)> claims;
  QVariantMap response;  // told to the receiver of a claimed URL
  WeiboResponseReceiver* lastReceiver = nullptr;
  void sendAuthorizeRequest(const QString& redirectURI, const QString& scope,
                            const QVariantMap& userInfo) override;
  QVariantMap lastAuthorizeUserInfo;
};

class StandinWeChat : public WeChatService {
 public:
  void registerApp(const QString& appId, const QString& description) override;
  bool handleOpenURL(const QUrl& url, WeChatReplyReceiver* receiver) override;
  bool sendReq(const WeChatLinkMessage& message, WeChatReplyReceiver* receiver) override;
  // URLs whose scheme starts with "wx" are WeChat's unless a test says otherwise; a claimed
  // URL delivers `reply` to the receiver at once.
  std::function<bool(const QUrl&)> claims;
  WeChatReply reply;
  QList<WeChatLinkMessage> sent;
  // The WeChat app's answer to an authorisation: on the next turn it opens the application's
  // URL "<app id>://oauth?code=...&state=...&errCode=..." (OutsideServices::openApplicationURL),
  // which handleOpenURL turns back into an Auth reply. Nothing: the user never comes back.
  bool sendAuthReq(const QString& scope, const QString& state) override;
  std::optional<WeChatReply> authAnswer = WeChatReply{WeChatReply::Kind::Auth, 0, {}, "0a1b2c3d"};
  // Pays on the next turn (success first tells the stand-in service's payment notice the
  // prepay id), then opens "<app id>://pay/?errCode=N" (0, -1 or -2) through the application's
  // URL handling, which handleOpenURL turns into a Pay reply.
  bool sendPayReq(const WeChatPayRequest& request) override;
  StandinPayOutcome payOutcome = standinPayOutcomeFromEnvironment();
  QList<WeChatPayRequest> payRequests;
};

class StandinQQ : public QQService {
 public:
  bool handleOpenURL(const QUrl& url) override;
  // URLs whose scheme starts with "tencent" are QQ's unless a test says otherwise.
  std::function<bool(const QUrl&)> claims;

  void authorize(const QString& appId, const QStringList& permissions, bool inSafari,
                 QQAuthReceiver* receiver, QObject* owner) override;
  void getUserInfo(QQAuthReceiver* receiver, QObject* owner) override;
  // How the authorisation ends: logged in with the values below, cancelled, failed, no network,
  // or never (the user stays in the QQ app).
  enum class Outcome { Login, Cancel, Fail, NoNetwork, Pending };
  Outcome outcome = Outcome::Login;
  QString accessToken = "QQTOKEN0001";
  QString openId = "QQOPEN0001";
  qint64 expiresInSeconds = 7776000;
  QStringList lastPermissions;
  // The user-info answer; QQ escapes non-ASCII nicknames as backslash-u sequences.
  int userInfoRetCode = 0;
  QVariantMap userInfo{{"ret", 0}, {"nickname", QStringLiteral("\\u5c0f\\u4f01\\u9e45")}};
};

class StandinAlipay : public AlipayService {
 public:
  // Pays on the next turn: a success first tells the stand-in service (its payment notice,
  // POST <service>/__standin/pay/notify {"order"}) and then answers 9000; failure answers 4000
  // with a memo, cancel 6001. With viaWallet the answer comes back as the URL
  // "<scheme>://safepay/?resultStatus=..&memo=.." through the application's URL handling.
  void payOrder(const QString& orderString, const QString& appScheme,
                ResultHandler completion) override;
  StandinPayOutcome outcome = standinPayOutcomeFromEnvironment();
  bool viaWallet = false;
  QStringList paidOrders;
  void processOrderWithPaymentResult(const QUrl& url, ResultHandler handler) override;
  void processAuthResult(const QUrl& url, ResultHandler handler) override;
  // The result handed to the handler; without one, the URL's query "resultStatus" and "memo"
  // (as texts), and the handler is not called when the URL carries neither.
  std::optional<QVariantMap> result;
};

class StandinUnionPay : public UnionPayService {
 public:
  // Success first tells the stand-in service's payment notice the trade number.
  void startPay(const QString& tn, const QString& mode, QObject* owner,
                ResultHandler result) override;
  StandinPayOutcome outcome = standinPayOutcomeFromEnvironment();
};

// The store: eight gold-bean packs, purchases that end as the outcome says, and a queue of
// unfinished transactions kept in a file under the app data folder (so a purchase whose receipt
// was not verified yet survives a restart).
class StandinStore : public StoreService {
 public:
  bool canMakePayments() override { return paymentsAllowed; }
  void addTransactionObserver(StoreTransactionObserver* observer) override;
  void removeTransactionObserver(StoreTransactionObserver* observer) override;
  void requestProducts(const QStringList& identifiers, QObject* owner,
                       ProductsHandler answer) override;
  void addPayment(const QString& productIdentifier) override;
  void finishTransaction(const QString& transactionIdentifier) override;
  // The transactions not finished yet (from the file).
  QList<StoreTransaction> unfinished() const;
  static QString queuePath();

  bool paymentsAllowed = true;
  bool productsAvailable = true;
  StandinPayOutcome outcome = standinPayOutcomeFromEnvironment();
  QStringList finished;

 private:
  void save(const QList<StoreTransaction>& queue) const;
  void tell(const QList<StoreTransaction>& transactions);
  StoreTransactionObserver* observer_ = nullptr;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // later turns check the store is still here
};

class StandinPush : public PushService {
 public:
  using Receiver = std::function<void(const QVariantMap& payload)>;
  // How often the running program asks the stand-in service for pushes.
  static constexpr qint64 kDeliveryPeriodMs = 3000;

  ~StandinPush() override;
  void startWithAppkey(const QString& appKey, const QVariantMap& launchOptions) override;
  void registerForRemoteNotificationTypes(int types,
                                          const QList<NotificationCategory>& categories) override;
  void registerDeviceToken(const QByteArray& token) override;
  void setLogEnabled(bool on) override;
  void addTag(const QStringList& tags, Answer answer) override;
  void addAlias(const QString& alias, const QString& type, Answer answer) override;
  void removeAlias(const QString& alias, const QString& type, Answer answer) override;
  int types = 0;
  QList<NotificationCategory> categories;

  // Delivery in the running program: every periodMs, takes the payloads the stand-in service
  // holds (GET <serviceBase>/__standin/push/pending) and hands each to receive, oldest first,
  // once. The poll lives as a child of owner and ends with it (or with stopDelivery); a failed
  // poll is logged and retried on the next tick. Starting again replaces the previous poll.
  void startDelivery(const QString& serviceBase, QObject* owner, Receiver receive,
                     qint64 periodMs = kDeliveryPeriodMs);
  void stopDelivery();
  bool isDelivering() const { return !delivery_.isNull(); }
  // Whether the run asked for delivery: the environment variable KAVUNO_STANDIN_PUSH is set and
  // not "0" (scripts/run sets it beside the stand-in service). A service of its own has no
  // pending pushes to poll for.
  static bool deliveryRequested();

 private:
  QPointer<QObject> delivery_;
};

class StandinAnalytics : public AnalyticsService {
 public:
  void setLogEnabled(bool on) override;
  void setAppVersion(const QString& version) override;
  void startWithAppkey(const QString& appKey, int reportPolicy, const QString& channelId) override;
};

// Where the program finds the libraries. By default the stand-ins; tests may install others
// (not owned) or reach the stand-ins to choose their answers.
namespace OutsideServices {

WeiboService& weibo();
WeChatService& wechat();
QQService& qq();
AlipayService& alipay();
UnionPayService& unionPay();
StoreService& store();
PushService& push();
AnalyticsService& analytics();

StandinWeibo& standinWeibo();
StandinWeChat& standinWeChat();
StandinQQ& standinQQ();
StandinAlipay& standinAlipay();
StandinUnionPay& standinUnionPay();
StandinStore& standinStore();
StandinPush& standinPush();
StandinAnalytics& standinAnalytics();

void install(WeiboService* weibo, WeChatService* wechat, QQService* qq, AlipayService* alipay,
             PushService* push, AnalyticsService* analytics);
// Payment services other than the stand-ins (not owned; nullptr: the stand-in).
void installPayments(UnionPayService* unionPay, StoreService* store);

// The pay page told of a success that came back through the application's URL handling; held
// weakly (a page that has gone is never told).
void set_delegate(QObject* receiver);
QObject* _delegate();

// Back to fresh stand-ins and an empty log.
void reset();

// How an outside app comes back into this one: the application's URL handling, installed by
// the application delegate (tests install their own). Without one the URL is logged and
// refused.
void setApplicationURLOpener(std::function<bool(const QUrl&)> opener);
bool openApplicationURL(const QUrl& url);

// The program's keys with those services.
inline constexpr const char* kWeiboAppKey = "351072689";
inline constexpr const char* kWeChatAppId = "wx5b1e8f0c3d27a946";
inline constexpr const char* kWeChatDescription = "kavuno 4.0";
inline constexpr const char* kAnalyticsAppKey = "5f2c9a7e41b3d8c0e6a1f295";
inline constexpr const char* kAnalyticsChannel = "1000";

}  // namespace OutsideServices
