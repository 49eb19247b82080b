#include "room/ChatService.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLoggingCategory>
#include <QMutex>
#include <QThread>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/api/ServerConfig.h"
#include "core/widgets/UserMessages.h"
#include "platform/Value.h"
#include "room/ChatroomInfo.h"
#include "rtmp/rpc.h"

Q_LOGGING_CATEGORY(lcChat, "kavuno.room.chat", QtInfoMsg)

namespace {

std::mutex& instanceLock() {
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

// The result handler of a connect runs inside ff_proto_connect on the connecting thread.
thread_local QStringList* connectResults = nullptr;

int connectResultHandler(rpc_node* list) {
  const QVariantList values = takeValues(list);
  for (const QVariant& v : values) {
    if (connectResults && Value::isString(v)) connectResults->append(v.toString());
    qCDebug(lcChat).noquote() << "connect result:" << Value::describe(v);
  }
  return 0;
}

int connectStatusHandler(rpc_node* list) {
  for (const QVariant& v : takeValues(list))
    qCInfo(lcChat).noquote() << "connect status:" << Value::describe(v);
  return 0;
}

// Handles in use by the service, so a call of the server finds its service.
QMutex handlesLock;
QList<rpc_handle*>& liveHandles() {
  static QList<rpc_handle*> handles;
  return handles;
}

rpc_handle* newHandle();

}  // namespace

struct ChatService::Connect {
  rpc_handle* handle = nullptr;
  std::string address;
  std::vector<std::string> params;
  int status = RPC_ERR_IO;
  QStringList results;
};

int chatServiceCallback(void* wrapper, const char* method, rpc_node* list) {
  const QString name = QString::fromUtf8(method ? method : "");
  const QVariantList values = takeValues(list);
  auto* handle = static_cast<rpc_handle*>(wrapper);
  auto deliver = [handle, name, values] {
    ChatService* service = ChatService::existingInstance();
    {
      QMutexLocker locker(&handlesLock);
      // A connection since replaced says nothing.
      const bool current = service && (service->handle_ == handle ||
                                       (service->pending_ && service->pending_->handle == handle));
      if (!current) return;
    }
    service->serverCall(name, values);
  };
  if (QThread::currentThread() == QCoreApplication::instance()->thread())
    deliver();
  else
    platform::postToMain(deliver);  // a call that came with the connect reply
  return 0;
}

namespace {
rpc_handle* newHandle() {
  rpc_handle* h = rpc_handle_new(0, chatServiceCallback, nullptr);
  if (h) {
    // The message connection presents the same client as the stream's.
    rpc_handle_set_text(h, "rtmp_flashver", ServerConfig::flashVersion().toUtf8().constData());
    rpc_handle_set_text(h, "rtmp_swfurl", ServerConfig::playerAddress().toUtf8().constData());
  }
  QMutexLocker locker(&handlesLock);
  liveHandles().append(h);
  return h;
}
void freeHandleNow(rpc_handle* h) {
  if (!h) return;
  {
    QMutexLocker locker(&handlesLock);
    liveHandles().removeAll(h);
  }
  rpc_handle_free(h);
}
}  // namespace

ChatService::ChatService() { handle_ = newHandle(); }

ChatService::~ChatService() {
  if (pollTimer_) platform::Scheduler::current().cancel(pollTimer_);
  if (retryTimer_) platform::Scheduler::current().cancel(retryTimer_);
  freeHandle();
}

ChatService* ChatService::existingInstance() {
  std::lock_guard<std::mutex> guard(instanceLock());
  return instanceSlot();
}

ChatService* ChatService::sharedInstance() {
  ChatService* s = nullptr;
  {
    std::lock_guard<std::mutex> guard(instanceLock());
    if (!instanceSlot()) instanceSlot() = new ChatService;
    s = instanceSlot();
  }
  if (!s->handle_ && !s->connecting_) s->handle_ = newHandle();
  return s;
}

void ChatService::setMsgDelegate(MsgRecvDelegate* delegate) { msgDelegate() = delegate; }

void ChatService::setChatRoomViewControler(QObject* screen) { screen_ = screen; }

ChatServiceRoomScreen* ChatService::screen() const {
  return screen_ ? dynamic_cast<ChatServiceRoomScreen*>(screen_.data()) : nullptr;
}

void ChatService::freeHandle() {
  rpc_handle* h = nullptr;
  {
    QMutexLocker locker(&handlesLock);
    h = handle_;
    handle_ = nullptr;
  }
  freeHandleNow(h);
}

void ChatService::goConnect(ChatroomInfo* room) {
  if (!room || closed_) return;
  theHostId_ = qint64(room->hostId);
  theUserId_ = room->uid;
  address_ = room->messageFmsUrl + "/" + room->roomId;
  const QByteArray userMsg = room->userMsg.isValid() && Value::isDictionary(room->userMsg)
                                 ? Value::toJson(room->userMsg, true)
                                 : QByteArray("{\n}");
  params_ = {QString::number(qint32(room->uid)),
             room->nickName,
             QString::number(qint32(room->hostId)),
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
  if (connecting_) return;
  if (!handle_) handle_ = newHandle();
  auto attempt = std::make_shared<Connect>();
  {
    QMutexLocker locker(&handlesLock);
    attempt->handle = handle_;
    handle_ = nullptr;  // the connecting thread owns it until the result is back
  }
  attempt->address = address_.toStdString();
  for (const QString& p : params_) attempt->params.push_back(p.toStdString());
  pending_ = attempt;
  connecting_ = true;
  QPointer<ChatService> self(this);
  std::thread([attempt, self] {
    const auto& p = attempt->params;
    rpc_param_block* block =
        rpc_params(nullptr, 10, TYPE_STRING, p[0].c_str(), TYPE_STRING, p[1].c_str(), TYPE_STRING,
                   p[2].c_str(), TYPE_STRING, p[3].c_str(), TYPE_STRING, p[4].c_str(), TYPE_STRING,
                   p[5].c_str(), TYPE_STRING, p[6].c_str(), TYPE_STRING, p[7].c_str(), TYPE_STRING,
                   p[8].c_str(), TYPE_STRING, p[9].c_str());
    connectResults = &attempt->results;
    attempt->status = ff_proto_connect(attempt->handle, attempt->address.c_str(),
                                       connectResultHandler, connectStatusHandler, block);
    connectResults = nullptr;
    platform::postToMain([attempt, self] {
      if (self && self->pending_ == attempt)
        self->connectDone(attempt);
      else
        freeHandleNow(attempt->handle);  // the service closed meanwhile
    });
  }).detach();
}

void ChatService::connectDone(const std::shared_ptr<Connect>& attempt) {
  pending_.reset();
  connecting_ = false;
  {
    QMutexLocker locker(&handlesLock);
    handle_ = attempt->handle;
  }
  const bool wasReconnect = reconnecting_;
  reconnecting_ = false;
  for (const QString& r : attempt->results) {
    if (r.compare("NetConnection.Connect.Success", Qt::CaseInsensitive) == 0) {
      if (!pollTimer_) {
        pollTimer_ =
            platform::Scheduler::current().repeat(this, kPollMs, [this] { handleRPCTimer(); });
        // The first tick on the next turn.
        platform::Scheduler::current().nextTurn(this, [this] {
          if (pollTimer_) handleRPCTimer();
        });
      }
      isChatConnect_ = true;
    } else if (r == "NetConnection.Connect.Failed") {
      qCInfo(lcChat) << "Chat Failed";
    } else if (r == "NetConnection.Connect.Rejected") {
      qCInfo(lcChat) << "Chat Rejected";
    } else if (r == "NetConnection.Connect.Closed") {
      qCInfo(lcChat) << "Chat Closed";
    }
  }
  if (attempt->status != RPC_OK) {
    qCInfo(lcChat).noquote() << "==> message connect failed:" << attempt->status
                             << QString::fromStdString(attempt->address);
    emit connectFinished(false);
    // A reconnect that fails is one more loss, after a pause.
    if (wasReconnect) {
      retryTimer_ = platform::Scheduler::current().after(this, kFailedReconnectPauseMs, [this] {
        retryTimer_ = 0;
        lost();
      });
    }
    return;
  }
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

void ChatService::handleRPCTimer() {
  if (!streamInfoAsked_ && handle_) {
    const std::string uid = QString::number(quint64(theUserId_)).toStdString();
    rpc_call(handle_, "getStreamInfo", nullptr, nullptr,
             rpc_params(nullptr, 1, TYPE_STRING, uid.c_str()));
    streamInfoAsked_ = true;
  }
  if (!handle_ || !pollTimer_) return;
  if (rpc_poll(handle_) == RPC_POLL_LOST) lost();
}

void ChatService::lost() {
  freeHandle();
  isChatConnect_ = false;
  if (pollTimer_) platform::Scheduler::current().cancel(pollTimer_);
  pollTimer_ = 0;
  handle_ = newHandle();
  emit connectionLost();
  doReConnec();
}

void ChatService::doReConnec() {
  if (reConnectNum_ > 2) {
    reConnectNum_ = 0;
    qCInfo(lcChat).noquote() << QString::fromUtf8("重试3次失败，停止重新连接！");
    QPointer<ChatService> self(this);
    platform::Scheduler::current().nextTurn(nullptr, [self] {
      UserMessages::current().showAlert(
          QString::fromUtf8("提示"),
          QString::fromUtf8("您与服务器的连接已经丢失，请检查服务器状况。"),
          {QString::fromUtf8("确定")}, [](int) { ChatService::sharedInstance(); });
      if (self) emit self->lossAlertShown();
    });
    return;
  }
  reconnecting_ = true;
  ++reConnectNum_;
  goConnect(ChatroomInfo::sharedInstance());
}

void ChatService::sendMsg(const QString& channel, const QString& seed) {
  if (!isChatConnect_ || !handle_) return;
  const std::string s = seed.toStdString();
  const std::string c = channel.toStdString();
  rpc_call(handle_, "sendMsg", nullptr, nullptr,
           rpc_params(nullptr, 2, TYPE_STRING, s.c_str(), TYPE_STRING, c.c_str()));
}

void ChatService::close() {
  streamInfoAsked_ = false;
  closed_ = true;
  platform::Scheduler& scheduler = platform::Scheduler::current();
  if (pollTimer_) scheduler.cancel(pollTimer_);
  pollTimer_ = 0;
  if (retryTimer_) scheduler.cancel(retryTimer_);
  retryTimer_ = 0;
  scheduler.cancelAll(this);
  pending_.reset();  // a connect still running frees its own handle when it ends
  connecting_ = false;
  isChatConnect_ = false;
  freeHandle();
  screen_ = nullptr;
  {
    std::lock_guard<std::mutex> guard(instanceLock());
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
    for (const QVariant& v : values)
      if (Value::isString(v)) {
        last = v.toString();
        found = true;
      }
    if (!found) return;
    const QStringList pieces = last.split(QStringLiteral("$%^"));
    qCDebug(lcChat).noquote() << QString::fromUtf8("总共收到%1条消息").arg(pieces.size());
    QPointer<QObject> guard(screen_);
    for (const QString& piece : pieces) {
      if (room && guard) room->recvSeed(piece);
      if (delegate) delegate->recvSeed(piece);
    }
  } else if (method == QLatin1String("participantJoined")) {
    if (values.size() > 1 && Value::isString(values[1]) && delegate)
      delegate->recvSeed(values[1].toString());
  } else if (method == QLatin1String("getStreamInfo")) {
    for (const QVariant& v : values)
      if (v.typeId() == QMetaType::Bool) onLive_ = v.toBool();
    if (!onLive_ && room) {
      qCInfo(lcChat).noquote() << QString::fromUtf8("==> 本房间暂无直播");
      room->showNoLiveStream();
    }
  } else if (method == QLatin1String("creatStream")) {
    for (const QVariant& v : values)
      if (v.typeId() == QMetaType::Bool) onLive_ = v.toBool();
    if (values.size() > 3 && Value::isString(values[2]) && values[2].toString() == "0" &&
        values[3].typeId() == QMetaType::Double &&
        qint32(qint64(values[3].toDouble())) == qint32(theHostId_) && room)
      room->startVideoPlay();
  } else if (method == QLatin1String("videoStartAndStop")) {
    const qint64 first =
        values.size() > 0 && Value::isString(values[0]) ? Value::longLongValue(values[0]) : 0;
    if (values.size() > 1 && Value::isString(values[1]) && values[1].toString() == "stopBroad" &&
        qint32(first) == qint32(theHostId_) && room) {
      qCInfo(lcChat).noquote() << QString::fromUtf8("==> 本房间暂无直播");
      room->stopBroad();
    }
  } else if (method == QLatin1String("userExist")) {
    if (room) {
      UserMessages::current().showToast(QString::fromUtf8("该账号已在其他地方登录！"));
      QPointer<QObject> target(screen_);
      platform::Scheduler::current().after(screen_, 500, [target] {
        if (auto* r = dynamic_cast<ChatServiceRoomScreen*>(target.data())) r->didCloseRoom();
      });
    }
    if (delegate)
      platform::Scheduler::current().nextTurn(nullptr, [] {
        if (MsgRecvDelegate* d = msgDelegate()) d->didCloseRoom();
      });
  }
}
