#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <atomic>
#include <memory>

#include "platform/Scheduler.h"

class ChatroomInfo;
struct rpc_handle;

// What the message service asks of the room screen.
class ChatServiceRoomScreen {
 public:
  virtual ~ChatServiceRoomScreen() = default;
  virtual void recvSeed(const QString& seed) = 0;
  virtual void appendRoomPriNoticeSeed() = 0;
  virtual void appendSelfEnterRoomSeed() = 0;
  virtual void startVideoPlay() = 0;
  virtual void stopBroad() = 0;
  // The room has no live stream: hide the loading prompt, say "本房间暂无直播", stop the
  // loading indicator.
  virtual void showNoLiveStream() = 0;
  virtual void didCloseRoom() = 0;
};

// The second receiver of seeds (the fruit room); every method is optional.
class MsgRecvDelegate {
 public:
  virtual ~MsgRecvDelegate() = default;
  virtual void recvSeed(const QString& seed) { Q_UNUSED(seed); }
  virtual void didCloseRoom() {}
  virtual void appendRoomPriNoticeSeed() {}
  virtual void appendSelfEnterRoomSeed() {}
};

// The one message connection of the room: connects to the room's message server with the ten
// parameters of the room state, polls it every 0.1 s, asks once for the stream state, reconnects
// after a loss (three times), sends chat seeds and turns the server's calls into actions of the
// room screen and of the second receiver.
//
// The connect runs on a worker thread (bounded by the RTMP layer's time limits) and its result
// comes back on the main thread, so the window never freezes; everything else runs on the main
// thread. A reconnect that fails counts as a loss, after a pause, so the loss alert appears at
// the limit instead of the room going silent.
class ChatService : public QObject {
  Q_OBJECT
 public:
  static ChatService* sharedInstance();
  // The instance when one exists (nothing is made).
  static ChatService* existingInstance();
  static void setMsgDelegate(MsgRecvDelegate* delegate);

  static constexpr qint64 kPollMs = 100;
  static constexpr qint64 kFailedReconnectPauseMs = 2000;
  static constexpr const char* kConnectGuid = "7B1C59F2-6E3D-4b81-9C47-E5A06B2D13F8";

  // The room screen that receives seeds and stream events (a QObject implementing
  // ChatServiceRoomScreen), or nullptr.
  void setChatRoomViewControler(QObject* screen);
  QObject* chatRoomViewControler() const { return screen_; }

  void goConnect(ChatroomInfo* room);
  // Sends a chat seed while connected (the seed first, the channel second); else drops it.
  void sendMsg(const QString& channel, const QString& seed);
  // Ends the connection and drops the shared instance (deleted on a later turn).
  void close();

  bool isChatConnect() const { return isChatConnect_; }
  bool isConnecting() const { return connecting_; }
  bool onLive() const { return onLive_; }
  qint64 reConnectNum() const { return reConnectNum_; }
  bool hasPollTimer() const { return pollTimer_ != 0; }
  // The address and the ten parameters of the last connect.
  QString lastAddress() const { return address_; }
  QStringList lastParameters() const { return params_; }

 signals:
  // A connect ended: ok tells whether it was made (the reply may still not be a success).
  void connectFinished(bool ok);
  void connectionLost();
  void lossAlertShown();

 private:
  ChatService();
  ~ChatService() override;
  struct Connect;
  void connectNow();
  void connectDone(const std::shared_ptr<Connect>& attempt);
  void handleRPCTimer();
  void doReConnec();
  void lost();
  void serverCall(const QString& method, const QVariantList& values);
  ChatServiceRoomScreen* screen() const;
  void freeHandle();

  friend int chatServiceCallback(void*, const char*, struct rpc_node*);

  rpc_handle* handle_ = nullptr;
  std::shared_ptr<Connect> pending_;
  bool connecting_ = false;
  bool isChatConnect_ = false;
  bool onLive_ = false;
  bool streamInfoAsked_ = false;
  bool closed_ = false;
  bool reconnecting_ = false;
  qint64 reConnectNum_ = 0;
  qint64 theUserId_ = 0;
  qint64 theHostId_ = 0;
  platform::TimerId pollTimer_ = 0;
  platform::TimerId retryTimer_ = 0;
  QPointer<QObject> screen_;
  QString address_;
  QStringList params_;
};
