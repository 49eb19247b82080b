/*
 * Runs the room's message connection. Each connect creates a shared Link and a detached worker
 * thread, and that thread alone owns the rpc handle. The worker connects, then alternates between
 * sending the calls in the Link's outbox and polling the socket. It turns the connect result, each
 * server call and a loss into Events in the Link's bounded inbox. The main thread drains the inbox
 * in batches under a time budget and dispatches each event to connectDone, serverCall or lost.
 * Comparing against link_ decides which Link is current, so events of a dropped Link are ignored.
 * lost() reconnects up to three times and then shows an alert; close() stops everything and
 * releases the singleton.
 */
#include "room/ChatService.h"

#include <QElapsedTimer>
#include <QDebug>
#include <QLoggingCategory>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/api/HixProtocolHelper.h"
#include "core/api/ServerConfig.h"
#include "core/model/GlobalData.h"
#include "core/widgets/UserMessages.h"
#include "platform/Value.h"
#include "room/ChatroomInfo.h"
#include "room/NewSeedData.h"
#include "rtmp/RpcInternal.h"
#include "rtmp/rpc.h"

// The default level is info, so the qCDebug lines (connect results and each server method) stay
// silent unless the category is enabled.
Q_LOGGING_CATEGORY(lcChat, "kavuno.room.chat", QtInfoMsg)

namespace {

std::mutex& instanceLock() {
  // sharedInstance, existingInstance and close read and write the singleton slot only under this
  // lock.
  static std::mutex m;
  return m;
}
ChatService*& instanceSlot() {
  static ChatService* s = nullptr;
  return s;
}
MsgRecvDelegate*& msgDelegate() {
  static MsgRecvDelegate* d = nullptr;
  return d;
}

// Values of a list as Qt values, releasing each.
QVariantList takeValues(rpc_node* list) {
  // rpc_node_get advances list and returns null at its end, so the whole list is consumed and
  // freed. Unknown types become invalid QVariants rather than being skipped, which keeps positions
  // stable for serverCall's index checks such as values[1] and values[3].
  QVariantList out;
  while (rpc_value* v = rpc_node_get(&list)) {
    switch (v->type) {
      case TYPE_STRING:
        out << QString::fromUtf8(v->text ? v->text : "");
        break;
      case TYPE_NUMBER:
        out << v->number;
        break;
      case TYPE_BOOL:
        out << bool(v->integer);
        break;
      default:
        out << QVariant();
    }
    rpc_value_free(v);
  }
  return out;
}

// A number from the server names this id: its integer part, compared whole (ids are 64-bit).
bool sameId(double number, qint64 id) {
  // The range test rejects NaN and magnitudes outside qint64, where the conversion would be
  // undefined. Inside it the fraction is cut, so 12345.7 matches id 12345.
  if (!(number > -9.2e18 && number < 9.2e18)) return false;
  return qint64(number) == id;
}

// How long the worker sleeps on a quiet socket before it looks at its queue of calls again.
constexpr int kWorkerWaitMs = 10;

}  // namespace

// One server call, the connect's result or the loss, from the worker to the main thread.
struct ChatService::Event {
  // A Call carries method and values, Connected carries status and results, and Lost carries
  // nothing. status stays RPC_ERR_IO unless the connect sets it.
  enum Kind { Call, Connected, Lost } kind = Call;
  QString method;
  QVariantList values;
  int status = RPC_ERR_IO;
  QStringList results;
  // bytes is set by push from sizeOf. drain subtracts it when it takes the event and adds it back
  // when it requeues the event, so inboxBytes stays the sum over the inbox.
  qint64 bytes = 0;
};

// What the main thread and the connection's worker share. The worker alone touches the handle.
struct ChatService::Link : std::enable_shared_from_this<ChatService::Link> {
  // Address, params and client texts are copied into std::string before the thread starts, so the
  // worker never reads the service's Qt members.
  std::string address;
  std::vector<std::string> params;
  // What the connect presents: the same client as the stream's.
  std::string flashVersion;
  std::string playerAddress;

  std::mutex lock;
  std::condition_variable wake;  // the worker waits here for room in the queue or for stop
  std::deque<Event> inbox;
  qint64 inboxBytes = 0;
  // Set by the first push after the inbox was emptied and cleared by drain only once the inbox is
  // empty again. A burst of pushes therefore posts one wake to the main thread.
  bool wakePosted = false;
  // Outgoing calls from queueCall: the method name and its string parameters, which the worker
  // swaps out and sends.
  std::deque<std::pair<std::string, std::vector<std::string>>> outbox;
  bool stop = false;

  // Worker side.
  QStringList results;
  bool roomFull() const {
    // Back-pressure: when this holds, the worker stops reading the socket until drain makes room
    // and notifies wake.
    return inbox.size() >= size_t(kMaxQueuedCalls) || inboxBytes >= kMaxQueuedBytes;
  }
  void push(Event&& e);
  void run();
};

namespace {

// The rpc handlers receive no link of their own, so they find it through this thread-local. run
// sets it before the handle exists and clears it at the end. On any other thread it is null and
// the handlers drop what they read.
thread_local ChatService::Link* currentLink = nullptr;

qint64 sizeOf(const QVariantList& values) {
  // An estimate rather than a measurement: 64 per event, 32 per value, plus 2 bytes per character
  // of each string. One 10-character string gives 64 + 32 + 20 = 116.
  qint64 n = 64;
  for (const QVariant& v : values)
    n += 32 + (v.typeId() == QMetaType::QString ? v.toString().size() * 2 : 0);
  return n;
}

int connectResultHandler(rpc_node* list) {
  const QVariantList values = takeValues(list);
  for (const QVariant& v : values) {
    // String results collect in the link, and run copies them into the Connected event once the
    // connect returns.
    if (currentLink && Value::isString(v)) currentLink->results.append(v.toString());
    qCDebug(lcChat).noquote() << "connect result:" << Value::describe(v);
  }
  return 0;
}

int connectStatusHandler(rpc_node* list) {
  for (const QVariant& v : takeValues(list))
    qCInfo(lcChat).noquote() << "connect status:" << Value::describe(v);
  return 0;
}

// The server's calls, on the worker: queued for the main thread in the order they came.
int chatServiceCallback(void*, const char* method, rpc_node* list) {
  ChatService::Event e;
  e.method = QString::fromUtf8(method ? method : "");
  e.values = takeValues(list);
  // Without a current link, the values are still consumed and freed, and the event is discarded.
  if (currentLink) currentLink->push(std::move(e));
  return 0;
}

rpc_param_block* stringParams(const std::vector<std::string>& p) {
  // Only lists of 1, 2 or 10 strings are built: getStreamInfo, sendMsg and the connect
  // respectively. Any other count gives nullptr.
  switch (p.size()) {
    case 1:
      return rpc_params(nullptr, 1, TYPE_STRING, p[0].c_str());
    case 2:
      return rpc_params(nullptr, 2, TYPE_STRING, p[0].c_str(), TYPE_STRING, p[1].c_str());
    case 10:
      return rpc_params(nullptr, 10, TYPE_STRING, p[0].c_str(), TYPE_STRING, p[1].c_str(),
                        TYPE_STRING, p[2].c_str(), TYPE_STRING, p[3].c_str(), TYPE_STRING,
                        p[4].c_str(), TYPE_STRING, p[5].c_str(), TYPE_STRING, p[6].c_str(),
                        TYPE_STRING, p[7].c_str(), TYPE_STRING, p[8].c_str(), TYPE_STRING,
                        p[9].c_str());
    default:
      return nullptr;
  }
}

}  // namespace

void ChatService::Link::push(Event&& e) {
  // The size is computed outside the lock, and the lock only covers the queue update and the wake
  // flag.
  e.bytes = sizeOf(e.values);
  bool post = false;
  {
    std::lock_guard<std::mutex> guard(lock);
    inboxBytes += e.bytes;
    inbox.push_back(std::move(e));
    post = !wakePosted;
    wakePosted = true;
  }
  if (!post) return;
  // The posted closure holds only a weak pointer, so it never keeps a dropped link alive.
  std::weak_ptr<Link> self = weak_from_this();
  platform::postToMain([self] {
    // Only the service's current connection is drained; a closed or replaced one says nothing.
    ChatService* service = ChatService::existingInstance();
    std::shared_ptr<Link> link = self.lock();
    if (service && link && service->link_ == link) service->drainSoon();
  });
}

void ChatService::Link::run() {
  // Set before the handle exists, so handlers called during ff_proto_connect already find this
  // link.
  currentLink = this;
  rpc_handle* h = rpc_handle_new(0, chatServiceCallback, nullptr);
  if (h) {
    // The client texts must be on the handle before the connect, which presents them.
    rpc_handle_set_text(h, "rtmp_flashver", flashVersion.c_str());
    rpc_handle_set_text(h, "rtmp_swfurl", playerAddress.c_str());
  }
  Event done;
  done.kind = Event::Connected;
  done.status = h ? ff_proto_connect(h, address.c_str(), connectResultHandler, connectStatusHandler,
                                     stringParams(params))
                  : RPC_ERR_ALLOC;
  // Copied only after ff_proto_connect returns, because connectResultHandler fills results while
  // the connect runs.
  done.results = results;
  bool polling = false;
  for (const QString& r : results)
    if (r.compare("NetConnection.Connect.Success", Qt::CaseInsensitive) == 0) polling = true;
  polling = polling && done.status == RPC_OK;
  // Connected is pushed even when the connect failed, so the main thread always clears connecting_
  // and learns the status.
  push(std::move(done));

  // Connected with another code: the connection stays open and unread, as the room leaves it.
  while (polling) {
    std::deque<std::pair<std::string, std::vector<std::string>>> calls;
    {
      std::unique_lock<std::mutex> guard(lock);
      // A full queue: the rest waits in the socket until the main thread has caught up.
      wake.wait(guard, [&] { return stop || !outbox.empty() || !roomFull(); });
      if (stop) break;
      // The swap happens under the lock, but the calls are sent after it is released. queueCall on
      // the main thread therefore never waits on the network.
      calls.swap(outbox);
    }
    for (auto& [method, strings] : calls)
      rpc_call(h, method.c_str(), nullptr, nullptr, stringParams(strings));
    bool lostNow = false;
    int handled = 0;
    for (;;) {
      // Each delivered message may push an Event through chatServiceCallback on this thread.
      const int r = rpc_poll(h);
      if (r == RPC_POLL_LOST) {
        lostNow = true;
        break;
      }
      if (r == RPC_POLL_IDLE) break;
      // Between messages: calls to send, a stop, or a full queue come first.
      if (++handled >= 64) break;
    }
    // After a loss, Lost is the last event this link sends, and the handle is freed below.
    if (lostNow) {
      Event e;
      e.kind = Event::Lost;
      push(std::move(e));
      break;
    }
    // A round with no messages sleeps on the socket for up to kWorkerWaitMs (10 ms), unless calls
    // are waiting or stop is already set.
    if (handled == 0) {
      bool calm = false;
      {
        std::lock_guard<std::mutex> guard(lock);
        calm = outbox.empty() && !stop;
      }
      if (calm) kavuno::rtmp::rpcWaitReadable(h, kWorkerWaitMs);
    }
  }
  // When the connect did not reach polling, the worker waits for dropLink's stop. The handle is
  // freed only then.
  if (!polling) {
    std::unique_lock<std::mutex> guard(lock);
    wake.wait(guard, [&] { return stop; });
  }
  rpc_handle_free(h);
  currentLink = nullptr;
}

ChatService::ChatService() = default;

ChatService::~ChatService() {
  // Pending timers are cancelled first so none fires into a destroyed service. dropLink then stops
  // the worker, which frees its handle on its own thread.
  if (pollTimer_) platform::Scheduler::current().cancel(pollTimer_);
  if (retryTimer_) platform::Scheduler::current().cancel(retryTimer_);
  dropLink();
}

ChatService* ChatService::existingInstance() {
  // Never creates an instance, so the worker's posted closures cannot bring back a service that
  // has been closed.
  std::lock_guard<std::mutex> guard(instanceLock());
  return instanceSlot();
}

ChatService* ChatService::sharedInstance() {
  std::lock_guard<std::mutex> guard(instanceLock());
  if (!instanceSlot()) instanceSlot() = new ChatService;
  return instanceSlot();
}

void ChatService::setMsgDelegate(MsgRecvDelegate* delegate) { msgDelegate() = delegate; }

void ChatService::setChatRoomViewControler(QObject* screen) { screen_ = screen; }

ChatServiceRoomScreen* ChatService::screen() const {
  // Null when no screen is set, when it has been destroyed, or when it is not a
  // ChatServiceRoomScreen.
  return screen_ ? dynamic_cast<ChatServiceRoomScreen*>(screen_.data()) : nullptr;
}

void ChatService::dropLink() {
  // Sets stop, discards queued events and wakes the worker. Resetting link_ makes every pending
  // wake closure and drain loop for this link see a mismatch. The worker's own shared_ptr keeps
  // the Link alive until its thread ends.
  if (!link_) return;
  {
    std::lock_guard<std::mutex> guard(link_->lock);
    link_->stop = true;
    link_->inbox.clear();
    link_->inboxBytes = 0;
  }
  link_->wake.notify_all();
  link_.reset();
}

void ChatService::goConnect(ChatroomInfo* room) {
  // Does nothing once the service is closed.
  if (!room || closed_) return;
  theHostId_ = qint64(room->hostId);
  theUserId_ = room->uid;
  address_ = room->messageFmsUrl + "/" + room->roomId;
  // userMsg goes as JSON only when it is a valid dictionary; anything else sends "{\n}".
  const QByteArray userMsg = room->userMsg.isValid() && Value::isDictionary(room->userMsg)
                                 ? Value::toJson(room->userMsg, true)
                                 : QByteArray("{\n}");
  // Ten strings in a fixed order, matching the 10-parameter case of stringParams.
  params_ = {QString::number(room->uid),
             room->nickName,
             QString::number(room->hostId),
             room->role,
             room->roomId,
             "1",
             "1",
             "2",
             QString::fromUtf8(userMsg),
             QString::fromLatin1(kConnectGuid)};
  connectNow();
}

void ChatService::connectNow() {
  // While a connect is pending, this call is ignored. A goConnect made meanwhile only updates
  // address_ and params_ for the next connect.
  if (connecting_) return;
  dropLink();
  auto link = std::make_shared<Link>();
  link->address = address_.toStdString();
  for (const QString& p : params_) link->params.push_back(p.toStdString());
  link->flashVersion = ServerConfig::flashVersion().toStdString();
  link->playerAddress = ServerConfig::playerAddress().toStdString();
  link_ = link;
  connecting_ = true;
  // The thread keeps the link alive until it has closed its connection.
  std::thread([link] { link->run(); }).detach();
}

void ChatService::connectDone(int status, const QStringList& results) {
  connecting_ = false;
  const bool wasReconnect = reconnecting_;
  reconnecting_ = false;
  for (const QString& r : results) {
    if (r.compare("NetConnection.Connect.Success", Qt::CaseInsensitive) == 0) {
      // The poll timer is created once per connection, and lost() or close() clears it. It ticks
      // every kPollMs, with an extra first tick on the next turn.
      if (!pollTimer_) {
        pollTimer_ =
            platform::Scheduler::current().repeat(this, kPollMs, [this] { handleRPCTimer(); });
        // The first tick on the next turn.
        platform::Scheduler::current().nextTurn(this, [this] {
          if (pollTimer_) handleRPCTimer();
        });
      }
      isChatConnect_ = true;
      // A question asked on a connection that was lost before its answer went with it.
      if (!streamInfoAnswered_) streamInfoAsked_ = false;
    } else if (r == "NetConnection.Connect.Failed") {
      qCInfo(lcChat) << "Chat Failed";
    } else if (r == "NetConnection.Connect.Rejected") {
      qCInfo(lcChat) << "Chat Rejected";
    } else if (r == "NetConnection.Connect.Closed") {
      qCInfo(lcChat) << "Chat Closed";
    }
  }
  // A failed first connect is not retried. Only a failed reconnect schedules another lost() after
  // kFailedReconnectPauseMs.
  if (status != RPC_OK) {
    qCInfo(lcChat).noquote() << "==> message connect failed:" << status << address_;
    dropLink();
    emit connectFinished(false);
    // A reconnect that fails is one more loss, after a pause.
    if (wasReconnect) {
      retryTimer_ = platform::Scheduler::current().after(this, kFailedReconnectPauseMs, [this] {
        // Cleared before lost() runs, so the destructor and close() never cancel a timer that has
        // already fired.
        retryTimer_ = 0;
        lost();
      });
    }
    return;
  }
  // On success, the notice and self-enter seeds go to both the room screen and the message
  // delegate.
  if (ChatServiceRoomScreen* s = screen()) {
    s->appendRoomPriNoticeSeed();
    s->appendSelfEnterRoomSeed();
  }
  if (MsgRecvDelegate* d = msgDelegate()) {
    d->appendRoomPriNoticeSeed();
    d->appendSelfEnterRoomSeed();
  }
  emit connectFinished(true);
}

void ChatService::drain() {
  // A seed handed on may run the event loop (a dialog); the outer drain goes on afterwards.
  if (draining_) return;
  draining_ = true;
  // The budget covers the whole drain, so one turn never handles more than about kDrainBudgetMs of
  // events.
  QElapsedTimer budget;
  budget.start();
  // The local copy keeps the Link alive even if a handler such as lost() resets link_ mid-drain.
  const std::shared_ptr<Link> link = link_;
  bool more = false;
  while (link && link_ == link && !closed_) {
    std::deque<Event> batch;
    {
      std::lock_guard<std::mutex> guard(link->lock);
      for (int i = 0; i < 64 && !link->inbox.empty(); ++i) {
        link->inboxBytes -= link->inbox.front().bytes;
        batch.push_back(std::move(link->inbox.front()));
        link->inbox.pop_front();
      }
      // wakePosted is cleared under the same lock as the last take. A push that arrives after this
      // point therefore posts a new wake.
      if (link->inbox.empty()) link->wakePosted = false;
    }
    link->wake.notify_all();  // room in the queue again
    if (batch.empty()) break;
    while (!batch.empty()) {
      if (link_ != link || closed_) break;  // closed or replaced meanwhile: the rest is stale
      if (budget.elapsed() >= kDrainBudgetMs) {
        // Back to the front of the queue, for the next turn.
        std::lock_guard<std::mutex> guard(link->lock);
        // Pushing to the front in reverse keeps the order. Example: with [b, c] left, c goes in
        // first, then b, so the inbox starts b, c.
        for (auto it = batch.rbegin(); it != batch.rend(); ++it) {
          link->inboxBytes += it->bytes;
          link->inbox.push_front(std::move(*it));
        }
        batch.clear();
        more = true;
        break;
      }
      Event e = std::move(batch.front());
      batch.pop_front();
      switch (e.kind) {
        case Event::Call:
          ++callsDelivered_;
          serverCall(e.method, e.values);
          break;
        case Event::Connected:
          connectDone(e.status, e.results);
          break;
        case Event::Lost:
          lost();
          break;
      }
    }
    if (budget.elapsed() >= kDrainBudgetMs) {
      more = true;
      break;
    }
  }
  draining_ = false;
  // The rest on a later turn, after painting and input.
  if (more && link_ == link) drainSoon();
}

void ChatService::drainSoon() {
  // On the scheduler like every other turn of the room, so calls are handled in the order of
  // the room's own work.
  if (drainTimer_) return;
  // drainTimer_ merges repeated requests into one pending turn until that turn runs.
  drainTimer_ = platform::Scheduler::current().nextTurn(this, [this] {
    drainTimer_ = 0;
    drain();
  });
}

void ChatService::queueCall(const char* method, std::vector<std::string> strings) {
  // Without a link the call is dropped.
  if (!link_) return;
  {
    std::lock_guard<std::mutex> guard(link_->lock);
    link_->outbox.emplace_back(method, std::move(strings));
  }
  link_->wake.notify_all();
}

void ChatService::handleRPCTimer() {
  // getStreamInfo is asked once per connection. connectDone clears the flag when it was never
  // answered, and close() clears both flags.
  if (!streamInfoAsked_ && link_) {
    queueCall("getStreamInfo", {QString::number(quint64(theUserId_)).toStdString()});
    streamInfoAsked_ = true;
  }
  if (!link_ || !pollTimer_) return;
  // The timer's drain also handles events when no posted wake arrives.
  drain();
}

void ChatService::lost() {
  // The link is dropped first, so events still queued from the lost connection are ignored.
  dropLink();
  isChatConnect_ = false;
  if (pollTimer_) platform::Scheduler::current().cancel(pollTimer_);
  pollTimer_ = 0;
  emit connectionLost();
  doReConnec();
}

void ChatService::doReConnec() {
  // Once the count is above 2, three reconnects have been tried. The count resets, and an alert is
  // shown instead of a fourth attempt.
  if (reConnectNum_ > 2) {
    reConnectNum_ = 0;
    qCInfo(lcChat).noquote() << QString::fromUtf8("重试3次失败，停止重新连接！");
    QPointer<ChatService> self(this);
    // The alert has no owner object. The QPointer skips lossAlertShown when the service has been
    // deleted by then.
    platform::Scheduler::current().nextTurn(nullptr, [self] {
      UserMessages::current().showAlert(
          QString::fromUtf8("提示"),
          QString::fromUtf8("您与服务器的连接已经丢失，请检查服务器状况。"),
          {QString::fromUtf8("确定")}, [](int) { ChatService::sharedInstance(); });
      if (self) emit self->lossAlertShown();
    });
    return;
  }
  // Marks the connect so a failure in connectDone schedules another lost() instead of stopping.
  reconnecting_ = true;
  ++reConnectNum_;
  goConnect(ChatroomInfo::sharedInstance());
}

void ChatService::sendMsg(const QString& channel, const QString& seed) {
  if (!isChatConnect_ || !link_) return;
  // The seed goes first and the channel second. Nothing is queued while the service is not
  // connected.
  queueCall("sendMsg", {seed.toStdString(), channel.toStdString()});
}

void ChatService::close() {
  streamInfoAsked_ = false;
  streamInfoAnswered_ = false;
  closed_ = true;
  platform::Scheduler& scheduler = platform::Scheduler::current();
  if (pollTimer_) scheduler.cancel(pollTimer_);
  pollTimer_ = 0;
  if (retryTimer_) scheduler.cancel(retryTimer_);
  retryTimer_ = 0;
  // Also removes the pending drain and the first poll tick that were scheduled on this object.
  scheduler.cancelAll(this);
  connecting_ = false;
  isChatConnect_ = false;
  dropLink();  // the worker closes its connection on its own thread
  screen_ = nullptr;
  {
    std::lock_guard<std::mutex> guard(instanceLock());
    // Only this instance's slot is cleared, so the next sharedInstance creates a fresh service.
    if (instanceSlot() == this) instanceSlot() = nullptr;
  }
  deleteLater();
}

void ChatService::serverCall(const QString& method, const QVariantList& values) {
  qCDebug(lcChat).noquote() << "==> server_rpc_callback: method" << method;
  ChatServiceRoomScreen* room = screen();
  MsgRecvDelegate* delegate = msgDelegate();
  if (method == QLatin1String("sendMsg")) {
    QString last;
    bool found = false;
    bool fromUser = false;
    // The last string wins, and a number after it marks a seed relayed from a user. For example,
    // ["a", 42] gives "a" from a user, while ["a", 42, "b"] gives "b" not from a user.
    for (const QVariant& v : values)
      if (Value::isString(v)) {
        last = v.toString();
        found = true;
        fromUser = false;
      } else if (found && Value::isNumber(v)) {
        fromUser = true;  // the sender's id follows a relayed seed
      }
    if (!found) return;
    // One value can carry several seeds joined by "$%^"; "x$%^y" is delivered as "x" and then "y".
    const QStringList pieces = last.split(QStringLiteral("$%^"));
    qCDebug(lcChat).noquote() << QString::fromUtf8("总共收到%1条消息").arg(pieces.size());
    // recvSeed may destroy the screen, and the guard stops further deliveries to it once that
    // happens.
    QPointer<QObject> guard(screen_);
    for (const QString& piece : pieces) {
      if (room && guard) room->recvSeed(piece);
      if (delegate) {
        if (fromUser)
          delegate->recvUserSeed(piece);
        else
          delegate->recvSeed(piece);
      }
    }
  } else if (method == QLatin1String("participantJoined")) {
    if (values.size() > 1 && Value::isString(values[1]) && delegate)
      delegate->recvUserSeed(values[1].toString());
  } else if (method == QLatin1String("getStreamInfo")) {
    streamInfoAnswered_ = true;
    // When several booleans arrive, the last one decides onLive_.
    for (const QVariant& v : values)
      if (v.typeId() == QMetaType::Bool) onLive_ = v.toBool();
    if (!onLive_ && room) {
      qCInfo(lcChat).noquote() << QString::fromUtf8("==> 本房间暂无直播");
      room->showNoLiveStream();
    }
  } else if (method == QLatin1String("creatStream")) {
    for (const QVariant& v : values)
      if (v.typeId() == QMetaType::Bool) onLive_ = v.toBool();
    // Video starts only when the third value is the string "0" and the fourth is a number naming
    // the host.
    if (values.size() > 3 && Value::isString(values[2]) && values[2].toString() == "0" &&
        values[3].typeId() == QMetaType::Double && sameId(values[3].toDouble(), theHostId_) && room)
      room->startVideoPlay();
  } else if (method == QLatin1String("videoStartAndStop")) {
    const qint64 first =
        values.size() > 0 && Value::isString(values[0]) ? Value::longLongValue(values[0]) : 0;
    if (values.size() > 1 && Value::isString(values[1]) && values[1].toString() == "stopBroad" &&
        first == theHostId_ && room) {
      qCInfo(lcChat).noquote() << QString::fromUtf8("==> 本房间暂无直播");
      room->stopBroad();
    }
  } else if (method == QLatin1String("userExist")) {
    if (room) {
      UserMessages::current().showToast(QString::fromUtf8("该账号已在其他地方登录！"));
      QPointer<QObject> target(screen_);
      // The room closes 500 ms later, after the toast. The QPointer makes the call skip a screen
      // that is already gone.
      platform::Scheduler::current().after(screen_, 500, [target] {
        if (auto* r = dynamic_cast<ChatServiceRoomScreen*>(target.data())) r->didCloseRoom();
      });
    }
    if (delegate)
      platform::Scheduler::current().nextTurn(nullptr, [] {
        // The delegate is read again when the close runs, so it reaches the delegate current at
        // that moment.
        if (MsgRecvDelegate* d = msgDelegate()) d->didCloseRoom();
      });
  }
}

void sendViewerChat(SeedFormat::ChatSeedWriter& writer, const QString& text,
                    const QVariant& targetId, const QString& targetName, bool whisper,
                    QWidget* over) {
  const QVariantMap record = GlobalData::sharedInstance()->getUserInfo();
  const auto seed = writer.write(text, record.value("uid"), record.value("nickName").toString(),
                                 targetId, targetName, whisper, HixProtocolHelper::timeStamp());
  // An empty result from the writer shows the toast over `over` for 1.5 seconds, and nothing is
  // sent.
  if (!seed) {
    UserMessages::current().showCenterToast(QString::fromUtf8("不能对自己说话"), over, 1.5);
    return;
  }
  // Every chat sent here goes on the "public" channel, whether or not it is a whisper.
  ChatService::sharedInstance()->sendMsg("public", QString::fromUtf8(*seed));
}
