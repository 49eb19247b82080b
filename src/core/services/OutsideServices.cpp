/*
 * Implements the Standin classes behind the outside-service interfaces: Weibo, WeChat, QQ, Alipay,
 * UnionPay, the store, push and analytics. Each logs its calls to OutsideServiceLog and answers on
 * a later scheduler turn, often by building a URL as if coming back from that service and passing
 * it to openApplicationURL. A Registry singleton owns one Standin of each. The OutsideServices
 * accessors return a service set by install or installPayments, and otherwise the Standin.
 * Successful payments first post a paid notice when KAVUNO_STANDIN_PAY_NOTIFY asks for it, and
 * reset() rebuilds the Registry and clears the URL opener and the log.
 */
#include "core/services/OutsideServices.h"

#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QUuid>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>
#include <memory>

#include "core/api/ServerConfig.h"
#include "platform/AppPaths.h"
#include "platform/Value.h"
#include "platform/Scheduler.h"

namespace {

// Renders a flag as YES or NO inside the logged call strings.
QString yesNo(bool on) { return on ? "YES" : "NO"; }

// Owns one Standin of each service for the whole run. The *Used pointers name services installed
// in their place and are not owned.
struct Registry {
  std::unique_ptr<StandinWeibo> weibo = std::make_unique<StandinWeibo>();
  std::unique_ptr<StandinWeChat> wechat = std::make_unique<StandinWeChat>();
  std::unique_ptr<StandinQQ> qq = std::make_unique<StandinQQ>();
  std::unique_ptr<StandinAlipay> alipay = std::make_unique<StandinAlipay>();
  std::unique_ptr<StandinUnionPay> unionPay = std::make_unique<StandinUnionPay>();
  std::unique_ptr<StandinStore> store = std::make_unique<StandinStore>();
  std::unique_ptr<StandinPush> push = std::make_unique<StandinPush>();
  std::unique_ptr<StandinAnalytics> analytics = std::make_unique<StandinAnalytics>();
  WeiboService* weiboUsed = nullptr;
  WeChatService* wechatUsed = nullptr;
  QQService* qqUsed = nullptr;
  AlipayService* alipayUsed = nullptr;
  UnionPayService* unionPayUsed = nullptr;
  StoreService* storeUsed = nullptr;
  // A QPointer, so the receiver given to set_delegate reads as null once that object is destroyed.
  QPointer<QObject> payReceiver;
  PushService* pushUsed = nullptr;
  AnalyticsService* analyticsUsed = nullptr;
};

Registry& registry() {
  // A function-local static built on first use; reset() assigns a fresh Registry over it, which
  // destroys every Standin made before.
  static Registry r;
  return r;
}

bool schemeStarts(const QUrl& url, const QString& prefix) {
  // Compares a case-insensitive prefix of the scheme only, so both wx123 and WX123 match "wx".
  return url.scheme().startsWith(prefix, Qt::CaseInsensitive);
}

// The object the stand-in WeChat reports to on a later turn; a null owner keeps the call alive.
QObject* replyContext() {
  static QObject context;
  return &context;
}

// The stand-in payment service's notice of a paid order (the provider telling the service), then
// done. It is the stand-in service's own business: sent only when the run asked for it
// (KAVUNO_STANDIN_PAY_NOTIFY, set beside the stand-in service), never to a service of its own.
// Without it, or when the notice fails, done still runs: the client's own result is what the
// stand-in pretends, the balance simply stays.
void notifyPaid(const QString& channel, const QString& order, QObject* owner,
                std::function<void()> done) {
  // If either check fails, no request is made, but done is still deferred to a later turn and
  // never called inline, so callers see the same ordering with or without a notice.
  const QString base = ServerConfig::serviceBase();
  if (base.isEmpty() || !standinPayNoticeRequested()) {
    platform::Scheduler::current().nextTurn(owner ? owner : replyContext(), std::move(done));
    return;
  }
  // Made once, on the first notice actually sent, and parented to replyContext rather than to any
  // caller.
  static QNetworkAccessManager* nam = new QNetworkAccessManager(replyContext());
  QNetworkRequest request(QUrl(base + "/__standin/pay/notify"));
  request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
  // The body is a JSON object with channel and order, for example channel alipay with the order's
  // out_trade_no.
  QNetworkReply* reply = nam->post(
      request, Value::toJson(QVariantMap{{"channel", channel}, {"order", order}}));
  QPointer<QObject> alive(owner);
  // Records whether an owner was given at all, because a null QPointer cannot tell a destroyed
  // owner from no owner.
  const bool owned = owner != nullptr;
  QObject::connect(reply, &QNetworkReply::finished, replyContext(),
                   [reply, alive, owned, done = std::move(done)] {
                     if (reply->error() != QNetworkReply::NoError)
                       qInfo().noquote() << "==> payment notice failed:" << reply->errorString();
                     // Uses deleteLater rather than delete because the reply is still emitting
                     // finished when this handler runs.
                     reply->deleteLater();
                     // done is dropped only when an owner was given and has since been destroyed;
                     // calls made without an owner always finish.
                     if (!owned || alive) done();
                   });
}

}  // namespace

bool standinPayNoticeRequested() {
  // Any non-empty value other than "0" turns it on: 1 or yes do, while unset, blank or 0 do not.
  const QByteArray value = qgetenv("KAVUNO_STANDIN_PAY_NOTIFY").trimmed();
  return !value.isEmpty() && value != "0";
}

StandinPayOutcome standinPayOutcomeFromEnvironment() {
  // Trimmed and lower-cased, so " FAIL " means Fail; any other value, including unset, means
  // Success.
  const QString chosen = qEnvironmentVariable("KAVUNO_STANDIN_PAY").trimmed().toLower();
  if (chosen == "fail") return StandinPayOutcome::Fail;
  if (chosen == "cancel") return StandinPayOutcome::Cancel;
  return StandinPayOutcome::Success;
}

OutsideServiceLog& OutsideServiceLog::shared() {
  static OutsideServiceLog log;
  return log;
}

// Filters the logged strings in their stored order by prefix; for example, "wechat." picks every
// WeChat call.
QStringList OutsideServiceLog::callsOf(const QString& prefix) const {
  QStringList out;
  for (const QString& c : calls_)
    if (c.startsWith(prefix)) out.append(c);
  return out;
}

// ---- Weibo
// ---------------------------------------------------------------------------------------

void StandinWeibo::enableDebugMode(bool on) {
  OutsideServiceLog::shared().add("weibo.enableDebugMode(" + yesNo(on) + ")");
}

void StandinWeibo::registerApp(const QString& appKey) {
  OutsideServiceLog::shared().add("weibo.registerApp(" + appKey + ")");
}

bool StandinWeibo::handleOpenURL(const QUrl& url, WeiboResponseReceiver* receiver) {
  OutsideServiceLog::shared().add("weibo.handleOpenURL(" + url.toString() + ")");
  // Stored before the claim test, so the receiver is remembered even for a URL this object does
  // not claim.
  lastReceiver = receiver;
  // A claims function set on this object replaces the default test, which accepts schemes starting
  // with "wb".
  const bool mine = claims ? claims(url) : schemeStarts(url, "wb");
  // Hands over whatever the response field holds at this moment.
  if (mine && receiver) receiver->didReceiveWeiboResponse(response);
  return mine;
}

void StandinWeibo::sendAuthorizeRequest(const QString& redirectURI, const QString& scope,
                                        const QVariantMap& userInfo) {
  OutsideServiceLog::shared().add("weibo.authorize(" + redirectURI + ", " + scope + ")");
  lastAuthorizeUserInfo = userInfo;
}

// ---- WeChat
// --------------------------------------------------------------------------------------

void StandinWeChat::registerApp(const QString& appId, const QString& description) {
  OutsideServiceLog::shared().add("wechat.registerApp(" + appId + ", " + description + ")");
}

bool StandinWeChat::handleOpenURL(const QUrl& url, WeChatReplyReceiver* receiver) {
  OutsideServiceLog::shared().add("wechat.handleOpenURL(" + url.toString() + ")");
  const bool mine = claims ? claims(url) : schemeStarts(url, "wx");
  // An unclaimed URL or a null receiver returns at once, with no reply.
  if (!mine || !receiver) return mine;
  // The host picks the reply: pay and oauth replies are built from the URL's query, and any other
  // host gets the prepared reply field as it is.
  if (url.host() == "pay") {
    WeChatReply pay;
    pay.kind = WeChatReply::Kind::Pay;
    // toInt gives 0 when errCode is missing or not a number, and 0 is the success code that
    // sendPayReq sends.
    pay.errCode = QUrlQuery(url).queryItemValue("errCode").toInt();
    receiver->onWeChatResp(pay);
  } else if (url.host() == "oauth") {
    // The WeChat app coming back from an authorisation.
    const QUrlQuery query(url);
    WeChatReply auth;
    auth.kind = WeChatReply::Kind::Auth;
    auth.errCode = query.queryItemValue("errCode").toInt();
    auth.code = query.queryItemValue("code");
    receiver->onWeChatResp(auth);
  } else {
    receiver->onWeChatResp(reply);
  }
  return mine;
}

bool StandinWeChat::sendAuthReq(const QString& scope, const QString& state) {
  OutsideServiceLog::shared().add("wechat.sendAuthReq(" + scope + ", " + state + ")");
  // Without a prepared authAnswer nothing comes back, though the request still reports as sent.
  if (!authAnswer) return true;
  QUrl url;
  // The scheme is the WeChat app id and the host is oauth, which is the host that handleOpenURL
  // turns into an Auth reply.
  url.setScheme(OutsideServices::kWeChatAppId);
  url.setHost("oauth");
  QUrlQuery query;
  // The code is only added on success, so a failed answer carries only state and errCode.
  if (authAnswer->errCode == 0) query.addQueryItem("code", authAnswer->code);
  query.addQueryItem("state", state);
  query.addQueryItem("errCode", QString::number(authAnswer->errCode));
  url.setQuery(query);
  // Deferred to a later turn, so the answer arrives after sendAuthReq has returned.
  platform::Scheduler::current().nextTurn(replyContext(),
                                          [url] { OutsideServices::openApplicationURL(url); });
  return true;
}

bool StandinWeChat::sendReq(const WeChatLinkMessage& message, WeChatReplyReceiver* receiver) {
  OutsideServiceLog::shared().add(QString("wechat.sendReq(scene %1)").arg(message.scene));
  sent.append(message);
  // WeChat comes back with the share's result (success) once the user has shared.
  if (receiver) {
    // A receiver that is also a QObject becomes the context of the deferred call; otherwise the
    // shared replyContext is used.
    auto* target = dynamic_cast<QObject*>(receiver);
    platform::Scheduler::current().nextTurn(target ? target : replyContext(), [receiver] {
      WeChatReply shared;
      shared.kind = WeChatReply::Kind::Other;
      receiver->onWeChatResp(shared);
    });
  }
  return true;
}

bool StandinWeChat::sendPayReq(const WeChatPayRequest& request) {
  OutsideServiceLog::shared().add("wechat.sendPayReq(" + request.prepayId + ")");
  payRequests.append(request);
  // The outcome maps to errCode: Success is 0, Fail is -1 and Cancel is -2. The code travels back
  // in the pay URL's query.
  int errCode = 0;
  if (payOutcome == StandinPayOutcome::Fail) errCode = -1;
  if (payOutcome == StandinPayOutcome::Cancel) errCode = -2;
  auto comeBack = [errCode] {
    QUrl url;
    url.setScheme(OutsideServices::kWeChatAppId);
    url.setHost("pay");
    url.setPath("/");
    url.setQuery("errCode=" + QString::number(errCode));
    OutsideServices::openApplicationURL(url);
  };
  // Only a successful payment sends the paid notice, with the prepayId as the order, before the
  // pay URL comes back; failures and cancels come back on the next turn.
  if (errCode == 0)
    notifyPaid("wechat", request.prepayId, nullptr, comeBack);
  else
    platform::Scheduler::current().nextTurn(replyContext(), comeBack);
  return true;
}

// ---- QQ
// ------------------------------------------------------------------------------------------

bool StandinQQ::handleOpenURL(const QUrl& url) {
  OutsideServiceLog::shared().add("qq.handleOpenURL(" + url.toString() + ")");
  // Only answers whether the claims function, or else a scheme starting with "tencent", accepts
  // the URL; no receiver is called here.
  return claims ? claims(url) : schemeStarts(url, "tencent");
}

void StandinQQ::authorize(const QString& appId, const QStringList& permissions, bool inSafari,
                          QQAuthReceiver* receiver, QObject* owner) {
  OutsideServiceLog::shared().add(QString("qq.authorize(%1, %2 permissions, %3)")
                                      .arg(appId)
                                      .arg(permissions.size())
                                      .arg(yesNo(inSafari)));
  lastPermissions = permissions;
  // Pending, or no receiver, leaves the login unanswered for good.
  if (!receiver || outcome == Outcome::Pending) return;
  // The settings are copied now, so changing them before the next turn does not alter this answer.
  const Outcome chosen = outcome;
  const QString token = accessToken, id = openId;
  // Expiry is counted from this call; for example, an expiresInSeconds of 7200 gives now plus two
  // hours.
  const QDateTime expiry = QDateTime::currentDateTime().addSecs(expiresInSeconds);
  platform::Scheduler::current().nextTurn(owner ? owner : replyContext(), [=] {
    switch (chosen) {
      case Outcome::Login:
        receiver->tencentDidLogin(token, id, expiry);
        break;
      case Outcome::Cancel:
        receiver->tencentDidNotLogin(true);
        break;
      case Outcome::Fail:
        receiver->tencentDidNotLogin(false);
        break;
      case Outcome::NoNetwork:
        receiver->tencentDidNotNetWork();
        break;
      // The early return rules out Pending, since chosen is copied after it, but the case keeps
      // the switch covering every value.
      case Outcome::Pending:
        break;
    }
  });
}

void StandinQQ::getUserInfo(QQAuthReceiver* receiver, QObject* owner) {
  OutsideServiceLog::shared().add("qq.getUserInfo()");
  if (!receiver) return;
  // The code and JSON are copied at call time, as in authorize.
  const int code = userInfoRetCode;
  const QVariantMap json = userInfo;
  platform::Scheduler::current().nextTurn(owner ? owner : replyContext(),
                                          [=] { receiver->getUserInfoResponse(code, json); });
}

// ---- Alipay
// --------------------------------------------------------------------------------------

namespace {

void answerAlipay(const std::optional<QVariantMap>& chosen, const QUrl& url,
                  const AlipayService::ResultHandler& handler) {
  // Without a handler nothing happens, and the URL is not even parsed.
  if (!handler) return;
  // A prepared result takes precedence over anything in the URL.
  if (chosen) {
    handler(*chosen);
    return;
  }
  const QUrlQuery query(url);
  // A URL with neither resultStatus nor memo gets no answer at all. One with either field answers,
  // and the missing field comes through as an empty string.
  if (!query.hasQueryItem("resultStatus") && !query.hasQueryItem("memo")) return;
  QVariantMap result;
  // Fully decoded, so a percent-encoded memo reaches the handler as plain text.
  result["resultStatus"] = query.queryItemValue("resultStatus", QUrl::FullyDecoded);
  result["memo"] = query.queryItemValue("memo", QUrl::FullyDecoded);
  handler(result);
}

}  // namespace

void StandinAlipay::processOrderWithPaymentResult(const QUrl& url, ResultHandler handler) {
  OutsideServiceLog::shared().add("alipay.processOrderWithPaymentResult(" + url.toString() + ")");
  answerAlipay(result, url, handler);
}

void StandinAlipay::payOrder(const QString& orderString, const QString& appScheme,
                             ResultHandler completion) {
  OutsideServiceLog::shared().add("alipay.payOrder(" + orderString + ", " + appScheme + ")");
  // Success keeps 9000 with an empty memo, Fail gives 4000 and Cancel gives 6001, each with its
  // own memo. Only 9000 later takes the paid-notice path.
  QString status = "9000";
  QString memo;
  if (outcome == StandinPayOutcome::Fail) {
    status = "4000";
    memo = QString::fromUtf8("订单支付失败");
  } else if (outcome == StandinPayOutcome::Cancel) {
    status = "6001";
    memo = QString::fromUtf8("用户中途取消");
  }
  // viaWallet is read now. True returns the result as a safepay URL on appScheme, and false calls
  // completion directly.
  const bool wallet = viaWallet;
  auto answer = [status, memo, wallet, appScheme, completion] {
    if (wallet) {
      QUrl url;
      url.setScheme(appScheme);
      url.setHost("safepay");
      url.setPath("/");
      QUrlQuery query;
      query.addQueryItem("resultStatus", status);
      query.addQueryItem("memo", memo);
      url.setQuery(query);
      OutsideServices::openApplicationURL(url);
    } else if (completion) {
      // With no wallet and no completion, the answer does nothing.
      completion(QVariantMap{{"resultStatus", status}, {"memo", memo}});
    }
  };
  if (status == "9000") {
    // The order's "out_trade_no" names it to the service.
    QString order;
    // mid(13) skips the 13 characters of out_trade_no= and quotes are removed, so
    // out_trade_no="A1" gives A1; a later match overwrites an earlier one. With no match, an empty
    // order is still recorded and notified.
    for (const QString& part : orderString.split('&')) {
      if (part.startsWith("out_trade_no=")) order = part.mid(13).remove('"');
    }
    paidOrders.append(order);
    notifyPaid("alipay", order, nullptr, answer);
  } else {
    // Failed and cancelled orders skip the notice and answer on the next turn.
    platform::Scheduler::current().nextTurn(replyContext(), answer);
  }
}

void StandinAlipay::processAuthResult(const QUrl& url, ResultHandler handler) {
  OutsideServiceLog::shared().add("alipay.processAuthResult(" + url.toString() + ")");
  answerAlipay(result, url, handler);
}

// ---- UnionPay and the store
// ---------------------------------------------------------------------------

void StandinUnionPay::startPay(const QString& tn, const QString& mode, QObject* owner,
                               ResultHandler result) {
  OutsideServiceLog::shared().add("unionpay.startPay(" + tn + ", " + mode + ")");
  QPointer<QObject> alive(owner);
  // Only Success sends the paid notice, with tn as the order. If the owner is destroyed meanwhile,
  // the result is dropped.
  if (outcome == StandinPayOutcome::Success) {
    notifyPaid("unionpay", tn, owner, [result] { result("success"); });
    return;
  }
  // Any other outcome reports "cancel" or "fail" on the next turn, with owner as the context.
  const QString text = outcome == StandinPayOutcome::Cancel ? "cancel" : "fail";
  platform::Scheduler::current().nextTurn(owner, [result, text] { result(text); });
}

namespace {

// These are the field names of the saved queue; fromJson reads the same names back, so the two
// must change together.
QJsonObject toJson(const StoreTransaction& t) {
  return QJsonObject{{"id", t.transactionIdentifier},
                     {"product", t.productIdentifier},
                     {"state", t.transactionState},
                     {"receipt", QString::fromUtf8(t.transactionReceipt)},
                     {"errorCode", t.errorCode},
                     {"error", t.errorDescription}};
}

StoreTransaction fromJson(const QJsonObject& o) {
  StoreTransaction t;
  t.transactionIdentifier = o.value("id").toString();
  t.productIdentifier = o.value("product").toString();
  // Missing fields read as 0 or empty, so an entry lacking some of them still loads.
  t.transactionState = o.value("state").toInt();
  // The receipt is saved as UTF-8 text and turned back into bytes here.
  t.transactionReceipt = o.value("receipt").toString().toUtf8();
  t.errorCode = o.value("errorCode").toInt();
  t.errorDescription = o.value("error").toString();
  return t;
}

}  // namespace

// A single JSON array file in the app data directory holds the unfinished transactions between
// runs.
QString StandinStore::queuePath() { return platform::appDataDir() + "/store-transactions.json"; }

QList<StoreTransaction> StandinStore::unfinished() const {
  QFile f(queuePath());
  QList<StoreTransaction> out;
  // A missing or unreadable file reads as an empty queue, and a file that is not a JSON array also
  // yields no entries.
  if (!f.open(QIODevice::ReadOnly)) return out;
  for (const QJsonValue& v : QJsonDocument::fromJson(f.readAll()).array())
    out.append(fromJson(v.toObject()));
  return out;
}

void StandinStore::save(const QList<StoreTransaction>& queue) const {
  QJsonArray array;
  for (const StoreTransaction& t : queue) array.append(toJson(t));
  // QSaveFile writes to a temporary file and replaces the queue only on commit, so an interrupted
  // write leaves the old file in place.
  QSaveFile f(queuePath());
  // If the file cannot be opened, the queue is simply not saved.
  if (!f.open(QIODevice::WriteOnly)) return;
  f.write(QJsonDocument(array).toJson());
  f.commit();
}

void StandinStore::tell(const QList<StoreTransaction>& transactions) {
  // Nothing is reported when there is no observer or the list is empty.
  if (observer_ && !transactions.isEmpty()) observer_->paymentQueueUpdatedTransactions(transactions);
}

void StandinStore::addTransactionObserver(StoreTransactionObserver* observer) {
  OutsideServiceLog::shared().add("store.addTransactionObserver");
  // There is only one observer slot, so adding an observer replaces the previous one.
  observer_ = observer;
  QList<StoreTransaction> waiting;
  // Saved transactions that are not Purchasing, such as a Purchased one never finished in an
  // earlier run, are replayed to the new observer on a later turn.
  for (const StoreTransaction& t : unfinished())
    if (t.transactionState != StoreTransaction::Purchasing) waiting.append(t);
  if (!waiting.isEmpty())
    platform::Scheduler::current().nextTurn(replyContext(),
                                            [this, alive = std::weak_ptr<int>(alive_), waiting] {
                                              if (!alive.expired()) tell(waiting);
                                            });
}

void StandinStore::removeTransactionObserver(StoreTransactionObserver* observer) {
  OutsideServiceLog::shared().add("store.removeTransactionObserver");
  // Removing an observer other than the current one changes nothing.
  if (observer_ == observer) observer_ = nullptr;
}

void StandinStore::requestProducts(const QStringList& identifiers, QObject* owner,
                                   ProductsHandler answer) {
  OutsideServiceLog::shared().add("store.requestProducts(" + identifiers.join(",") + ")");
  QList<StoreProduct> products;
  // When products are unavailable, the answer is an empty list, still delivered on a later turn.
  if (productsAvailable) {
    // Listed out of price order on purpose: the page sorts them.
    for (const QString& id : identifiers) {
      // The price is the last dot-separated part of the identifier: coins.6 gives price 6 and a
      // title number of 6 × 1000 = 6000. A part that is not a positive number drops the
      // identifier.
      const double yuan = id.section('.', -1).toDouble();
      if (yuan <= 0) continue;
      StoreProduct p;
      p.productIdentifier = id;
      p.price = yuan;
      // The qint64 cast truncates, so a price of 6.5 puts 6000 in the title while price stays 6.5.
      p.localizedTitle = QString::fromUtf8("%1金豆").arg(qint64(yuan) * 1000);
      p.localizedDescription = p.localizedTitle;
      // prepend reverses the identifier order, so A, B, C come back as C, B, A.
      products.prepend(p);
    }
  }
  platform::Scheduler::current().nextTurn(owner, [answer, products] { answer(products); });
}

void StandinStore::addPayment(const QString& productIdentifier) {
  OutsideServiceLog::shared().add("store.addPayment(" + productIdentifier + ")");
  StoreTransaction t;
  // Each transaction is named by a fresh UUID without braces.
  t.transactionIdentifier = QUuid::createUuid().toString(QUuid::WithoutBraces);
  t.productIdentifier = productIdentifier;
  // The outcome is copied now, so a later change to it does not affect this payment.
  const StandinPayOutcome chosen = outcome;
  platform::Scheduler::current().nextTurn(replyContext(), [this, alive = std::weak_ptr<int>(alive_),
                                                           t, chosen]() mutable {
    if (alive.expired()) return;  // the store was replaced meanwhile
    // Each payment is reported twice: once here before the outcome is applied, and once after it
    // is saved.
    tell({t});                    // purchasing
    if (chosen == StandinPayOutcome::Success) {
      t.transactionState = StoreTransaction::Purchased;
      t.transactionReceipt = ("RECEIPT-" + t.productIdentifier + "-" + t.transactionIdentifier).toUtf8();
    } else {
      t.transactionState = StoreTransaction::Failed;
      // Cancel sets errorCode 2 and Fail leaves it at 0; both end in the Failed state.
      t.errorCode = chosen == StandinPayOutcome::Cancel ? 2 : 0;
      t.errorDescription = QString::fromUtf8(chosen == StandinPayOutcome::Cancel
                                                 ? "用户取消"
                                                 : "无法连接到 iTunes Store");
    }
    // Read, append and save: the settled transaction is written before the observer hears of it,
    // and it stays queued until finishTransaction removes it.
    QList<StoreTransaction> queue = unfinished();
    queue.append(t);
    save(queue);
    tell({t});
  });
}

void StandinStore::finishTransaction(const QString& transactionIdentifier) {
  OutsideServiceLog::shared().add("store.finishTransaction(" + transactionIdentifier + ")");
  // The id is recorded in finished even when no saved transaction has it.
  finished.append(transactionIdentifier);
  QList<StoreTransaction> queue = unfinished();
  // Removes every saved entry with this id and rewrites the file, even when nothing matched.
  queue.erase(std::remove_if(queue.begin(), queue.end(),
                             [&](const StoreTransaction& t) {
                               return t.transactionIdentifier == transactionIdentifier;
                             }),
              queue.end());
  save(queue);
}

// ---- Push and analytics
// ----------------------------------------------------------------------------

void StandinPush::startWithAppkey(const QString& appKey, const QVariantMap& launchOptions) {
  Q_UNUSED(launchOptions);
  OutsideServiceLog::shared().add("push.startWithAppkey(" + appKey + ")");
}

void StandinPush::registerForRemoteNotificationTypes(int t, const QList<NotificationCategory>& c) {
  // Kept on the object for later reading. The log shows the type value and the category
  // identifiers, for example push.registerForRemoteNotification(7, a,b).
  types = t;
  categories = c;
  QStringList names;
  for (const auto& category : c) names.append(category.identifier);
  OutsideServiceLog::shared().add(QString("push.registerForRemoteNotification(%1%2)")
                                      .arg(t)
                                      .arg(names.isEmpty() ? QString() : ", " + names.join(",")));
}

void StandinPush::registerDeviceToken(const QByteArray& token) {
  // The token bytes are logged as lowercase hex.
  OutsideServiceLog::shared().add("push.registerDeviceToken(" + QString::fromUtf8(token.toHex()) +
                                  ")");
}

void StandinPush::addTag(const QStringList& tags, Answer answer) {
  OutsideServiceLog::shared().add("push.addTag(" + tags.join(",") + ")");
  // Answers at once, inside the call, always with success set to ok; addAlias and removeAlias do
  // the same.
  if (answer) answer({{"success", "ok"}});
}

void StandinPush::addAlias(const QString& alias, const QString& type, Answer answer) {
  OutsideServiceLog::shared().add("push.addAlias(" + alias + ", " + type + ")");
  if (answer) answer({{"success", "ok"}});
}

void StandinPush::removeAlias(const QString& alias, const QString& type, Answer answer) {
  OutsideServiceLog::shared().add("push.removeAlias(" + alias + ", " + type + ")");
  if (answer) answer({{"success", "ok"}});
}

void StandinPush::setLogEnabled(bool on) {
  OutsideServiceLog::shared().add("push.setLogEnabled(" + yesNo(on) + ")");
}

namespace {

// The running program's push poll: asks the stand-in service for the payloads it holds and hands
// them to the receiver. One request at a time: a tick that finds the previous one still on its way
// does nothing, so a slow service (or a manual clock jumping minutes ahead) never piles them up.
class PushDelivery : public QObject {
 public:
  // Parented to owner, so the poller is deleted with it; the network manager is the poller's own
  // child.
  PushDelivery(const QString& serviceBase, QObject* owner, StandinPush::Receiver receive)
      : QObject(owner),
        url_(serviceBase + "/__standin/push/pending"),
        receive_(std::move(receive)),
        network_(new QNetworkAccessManager(this)) {}

  void start(qint64 periodMs) {
    // Polls every periodMs with this as the context, which is the same context stop cancels by.
    platform::Scheduler::current().repeat(this, periodMs, [this] { poll(); });
  }

  // For good, at once; the object itself goes later (it may be in the middle of a delivery).
  void stop() {
    // Set first, so a reply finishing during abort, or a receiver in the middle of a batch, sees
    // it and returns.
    stopped_ = true;
    platform::Scheduler::current().cancelAll(this);
    if (inFlight_) inFlight_->abort();
  }

 private:
  static constexpr int kTransferTimeoutMs = 10000;

  void poll() {
    // Skips the tick when stopped or while the last request is still out, so at most one request
    // is in flight.
    if (stopped_ || inFlight_) return;
    QNetworkRequest request(url_);
    // A stalled transfer fails after 10 s, which frees the slot for the next tick.
    request.setTransferTimeout(kTransferTimeoutMs);
    QNetworkReply* reply = network_->get(request);
    inFlight_ = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { taken(reply); });
  }

  void taken(QNetworkReply* reply) {
    // Deleted later because the reply is still emitting finished.
    reply->deleteLater();
    // Cleared before any early return, so the next tick can poll again.
    inFlight_ = nullptr;
    if (stopped_) return;
    if (reply->error() != QNetworkReply::NoError) {
      failed(reply->errorString());
      return;
    }
    bool parsed = false;
    // The reply must be a JSON object with a payloads array, such as {"payloads": [{...}]};
    // anything else counts as a failed poll.
    const QVariant payloads = Value::fromJson(reply->readAll(), &parsed).toMap().value("payloads");
    if (!parsed || !Value::isArray(payloads)) {
      failed(QStringLiteral("the reply holds no list of payloads"));
      return;
    }
    // A good poll rearms the one-time failure warning.
    failing_ = false;
    // The receiver may stop the delivery (and so this object) while it handles a push.
    const StandinPush::Receiver receive = receive_;
    for (const QVariant& payload : payloads.toList()) {
      // Checked before each payload: once the poller is stopped, the rest of the batch is dropped.
      if (stopped_) return;
      // Entries that are not dictionaries are logged and skipped, and the rest of the batch is
      // still delivered.
      if (Value::isDictionary(payload))
        receive(payload.toMap());
      else
        qWarning().noquote() << "push: skipped a payload that is not a dictionary:"
                             << Value::describe(payload);
    }
  }

  // Logged once until a poll works again: a stopped service must not fill the log every tick.
  void failed(const QString& reason) {
    // Ten failing ticks in a row log one warning; a success in between lets the next failure log
    // again.
    if (failing_) return;
    failing_ = true;
    qWarning().noquote() << "push: no pushes from " + url_.toString() + ": " + reason;
  }

  QUrl url_;
  StandinPush::Receiver receive_;
  QNetworkAccessManager* network_;
  QPointer<QNetworkReply> inFlight_;
  bool stopped_ = false;
  bool failing_ = false;
};

}  // namespace

// Destroying the push object also stops any running poller.
StandinPush::~StandinPush() { stopDelivery(); }

// Uses the same rule as the pay notice: any non-empty value other than "0" turns it on.
bool StandinPush::deliveryRequested() {
  const QByteArray value = qgetenv("KAVUNO_STANDIN_PUSH").trimmed();
  return !value.isEmpty() && value != "0";
}

void StandinPush::startDelivery(const QString& serviceBase, QObject* owner, Receiver receive,
                                qint64 periodMs) {
  // Allows at most one poller: any previous one is stopped before the new one starts.
  stopDelivery();
  auto* delivery = new PushDelivery(serviceBase, owner, std::move(receive));
  delivery->start(periodMs);
  delivery_ = delivery;
}

void StandinPush::stopDelivery() {
  // The poller stops at once but is deleted later, because it may be inside taken, delivering a
  // payload, when this runs.
  if (auto* delivery = static_cast<PushDelivery*>(delivery_.data())) {
    delivery->stop();
    delivery->deleteLater();
  }
  delivery_ = nullptr;
}

void StandinAnalytics::setLogEnabled(bool on) {
  OutsideServiceLog::shared().add("analytics.setLogEnabled(" + yesNo(on) + ")");
}

void StandinAnalytics::setAppVersion(const QString& version) {
  OutsideServiceLog::shared().add("analytics.setAppVersion(" + version + ")");
}

void StandinAnalytics::startWithAppkey(const QString& appKey, int reportPolicy,
                                       const QString& channelId) {
  OutsideServiceLog::shared().add(QString("analytics.startWithAppkey(%1, %2, %3)")
                                      .arg(appKey)
                                      .arg(reportPolicy)
                                      .arg(channelId));
}

// ---- Registry
// ------------------------------------------------------------------------------------

namespace OutsideServices {

// Each accessor returns the installed service when one is set, and otherwise the Registry's
// Standin.
WeiboService& weibo() { return registry().weiboUsed ? *registry().weiboUsed : *registry().weibo; }
WeChatService& wechat() {
  return registry().wechatUsed ? *registry().wechatUsed : *registry().wechat;
}
QQService& qq() { return registry().qqUsed ? *registry().qqUsed : *registry().qq; }
AlipayService& alipay() {
  return registry().alipayUsed ? *registry().alipayUsed : *registry().alipay;
}
UnionPayService& unionPay() {
  return registry().unionPayUsed ? *registry().unionPayUsed : *registry().unionPay;
}
StoreService& store() { return registry().storeUsed ? *registry().storeUsed : *registry().store; }
PushService& push() { return registry().pushUsed ? *registry().pushUsed : *registry().push; }
AnalyticsService& analytics() {
  return registry().analyticsUsed ? *registry().analyticsUsed : *registry().analytics;
}

// These always return the Registry's own objects, even while another service is installed.
StandinWeibo& standinWeibo() { return *registry().weibo; }
StandinWeChat& standinWeChat() { return *registry().wechat; }
StandinQQ& standinQQ() { return *registry().qq; }
StandinAlipay& standinAlipay() { return *registry().alipay; }
StandinUnionPay& standinUnionPay() { return *registry().unionPay; }
StandinStore& standinStore() { return *registry().store; }
StandinPush& standinPush() { return *registry().push; }
StandinAnalytics& standinAnalytics() { return *registry().analytics; }

// A null pointer falls back to the Standin. The caller keeps ownership of what it installs, so
// each installed object must outlive its use through the accessors.
void install(WeiboService* weibo, WeChatService* wechat, QQService* qq, AlipayService* alipay,
             PushService* push, AnalyticsService* analytics) {
  Registry& r = registry();
  r.weiboUsed = weibo;
  r.wechatUsed = wechat;
  r.qqUsed = qq;
  r.alipayUsed = alipay;
  r.pushUsed = push;
  r.analyticsUsed = analytics;
}

// Kept separate from install, so installing the other services leaves these two unchanged.
void installPayments(UnionPayService* unionPay, StoreService* store) {
  registry().unionPayUsed = unionPay;
  registry().storeUsed = store;
}

// Held through a QPointer, so _delegate returns null once the receiver is destroyed.
void set_delegate(QObject* receiver) { registry().payReceiver = receiver; }
QObject* _delegate() { return registry().payReceiver; }

namespace {
std::function<bool(const QUrl&)>& urlOpener() {
  // Empty until setApplicationURLOpener is called; reset() empties it again.
  static std::function<bool(const QUrl&)> opener;
  return opener;
}
}  // namespace

void reset() {
  urlOpener() = nullptr;
  Registry& r = registry();
  // Assigning a fresh Registry destroys every Standin, which stops any push poller and expires the
  // store's weak handle, and it also clears all installed services and the pay receiver.
  r = Registry();
  OutsideServiceLog::shared().clear();
}

void setApplicationURLOpener(std::function<bool(const QUrl&)> opener) {
  urlOpener() = std::move(opener);
}

bool openApplicationURL(const QUrl& url) {
  // With an opener set, its answer is returned; without one, the URL is only logged and the call
  // returns false.
  if (urlOpener()) return urlOpener()(url);
  qInfo().noquote() << "==> no application URL handling for" << url.toString();
  return false;
}

}  // namespace OutsideServices
