/*
 * Polls the live-reminder service and shows the result in an alert. askKavuno starts a repeating
 * timer and observes the background and foreground notifications. Each tick posts a request
 * through the single connection, and the connection returns the reply to didFinishLoadingData,
 * which parses it and raises the alert. isForeground_ is shared by the notification handlers and
 * the reply handler, so a reply that lands while in the background is dropped, not kept for later.
 * The destructor undoes the delegate link, the observers and the timer.
 */
#include "shell/HixPushNotification.h"

#include <QDebug>

#include "shell/AppDelegate.h"
#include "core/api/Acid.h"
#include "core/model/GlobalData.h"
#include "core/model/HixHelper.h"
#include "core/api/HixProtocolHelper.h"
#include "core/widgets/UserMessages.h"
#include "platform/Value.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

HixPushNotification::HixPushNotification() {
  // The connection is a child of this object, with this object as its delegate. One connection
  // serves every poll.
  connection_ = new CommonURLConnection(this);
  connection_->setDelegate(this);
}

HixPushNotification::~HixPushNotification() {
  connection_->setDelegate(nullptr);
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  // timer_ stays 0 until askKavuno runs, so a poll that was never started has nothing to cancel.
  if (timer_) platform::Scheduler::current().cancel(timer_);
}

void HixPushNotification::askKavuno() {
  // The poll assumes it starts in the foreground. Later changes come only from the two
  // notifications observed below.
  isForeground_ = true;
  // The first poll runs one period after the start, not at once.
  timer_ =
      platform::Scheduler::current().repeat(this, kIntervalMs, [this] { requestActivityInfo(); });
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, ShellNotifications::kApplicationDidEnterBackground,
                     [this](const platform::Notification&) { ApplicationWillEnterBackround(); });
  center.addObserver(this, ShellNotifications::kApplicationWillEnterForeground,
                     [this](const platform::Notification&) { ApplicationWillEnterForeground(); });
}

// Reads the stored AllowNotification value. 1 allows. 0 is rewritten as 1 and allows, so the next
// call takes the first branch. Any other value, for example 2, disables reminders.
bool HixPushNotification::allowNotification() {
  auto& defaults = platform::UserDefaults::standard();
  const qint64 allow = defaults.integerForKey("AllowNotification");
  if (allow == 1) {
    qInfo().noquote() << "allow notification.";
    return true;
  }
  if (allow == 0) {
    defaults.setInteger(1, "AllowNotification");
    qInfo().noquote() << "allow notification.";
    return true;
  }
  qInfo().noquote() << "disable notification.";
  return false;
}

void HixPushNotification::requestActivityInfo() {
  // The setting and the sign-in are checked again on each tick, so switching reminders off or
  // signing out stops the requests while the timer keeps running.
  if (!allowNotification()) return;
  GlobalData* data = GlobalData::sharedInstance();
  if (!data->getUserInfo().contains("uid")) return;
  const QVariantMap record = data->userinfo().value_or(QVariantMap());
  // When no URL exists for the reminders ACID, this tick sends nothing.
  const std::optional<QString> url = HixProtocolHelper::urlWithACID(Acid::kLiveReminders);
  if (!url) return;
  // The body carries the uid and type "0". The session id is a separate argument and is sent empty
  // when the record's sessionId is not a string.
  const QVariantMap envelope =
      HixProtocolHelper::envelopeWithData({{"uid", record.value("uid")}, {"type", "0"}});
  const QVariant session = record.value("sessionId");
  connection_->POSTDataWithSessionId(*url, HixProtocolHelper::prettyJson(envelope),
                                     Value::isString(session) ? session.toString() : QString());
}

// Builds one newline-ended line per entry: the entry's message when it is a string, then a fixed
// suffix picked by type (type 0 takes the first, any other type the second). A non-string message
// still adds its suffix, so only an empty list gives empty text.
QString HixPushNotification::reminderText(const QVariantList& messageList) {
  QString text;
  for (const QVariant& entry : messageList) {
    const QVariantMap m = entry.toMap();
    const QVariant message = m.value("message");
    if (Value::isString(message)) text += message.toString();
    text += HixHelper::intForKey(m, "type") == 0 ? QString::fromUtf8("开始啦～ 赶快进入房间！\n")
                                                 : QString::fromUtf8("开始直播了！ 快去看看吧！\n");
  }
  return text;
}

void HixPushNotification::didFinishLoadingData(const std::optional<QByteArray>& data) {
  if (!data || data->isEmpty()) return;
  bool ok = false;
  const QVariant reply = Value::fromJson(*data, &ok);
  qInfo().noquote() << "activity info:" << Value::describe(reply);
  // Only a parsed dictionary with code 200 and data.messageList as an array gets past these
  // checks. Every other shape ends silently after the log line.
  if (!ok || !Value::isDictionary(reply)) return;
  const QVariantMap map = reply.toMap();
  if (HixHelper::intForKey(map, "code") != 200) return;
  const QVariant body = map.value("data");
  if (!Value::isDictionary(body)) return;
  const QVariant list = body.toMap().value("messageList");
  if (!Value::isArray(list)) return;
  const QString text = reminderText(list.toList());
  // The text is built in the background too, but is shown only in the foreground and is not saved
  // for later.
  if (text.isEmpty() || !isForeground_) return;
  UserMessages::current().showAlertAligned(QString::fromUtf8("开播提醒"), text,
                                           {QString::fromUtf8("确定")}, Qt::AlignLeft);
}

void HixPushNotification::ApplicationWillEnterBackround() {
  qInfo().noquote() << "==> HixPushNotification ApplicationWillEnterBackround";
  isForeground_ = false;
}

void HixPushNotification::ApplicationWillEnterForeground() {
  qInfo().noquote() << "==> HixPushNotification ApplicationWillEnterBackround";
  isForeground_ = true;
}
