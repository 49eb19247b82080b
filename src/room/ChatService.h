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
class QWidget;
namespace SeedFormat {
class ChatSeedWriter;
}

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
  // A seed the server relayed from another participant (a "sendMsg" that names its sender, or
  // a join): its content is that user's word, not the server's.
  virtual void recvUserSeed(const QString& seed) { recvSeed(seed); }
  virtual void didCloseRoom() {}
  virtual void appendRoomPriNoticeSeed() {}
  virtual void appendSelfEnterRoomSeed() {}
};

// The one message connection of the room: connects to the room's message server with the ten
// parameters of the room state, asks for the stream state once connected (and again after a
// reconnection while no answer has come), reconnects after a loss (three times), sends chat
// seeds and turns the server's calls into actions of the room screen and of the second receiver.
//
// The connection lives on a worker thread of its own (connect, reads, acknowledgements, sends),
// so a slow, dribbling or silent server never holds the window. The worker queues the server's
// calls, the connect's result and a loss; the main thread drains that queue on every 0.1 s tick
// and as soon as something arrives, taking everything that has come within a time budget per
// turn (so a flood cannot starve painting). Loss handling (reconnect, the alert at the fourth
// loss) stays on the main thread and on the scheduler. A reconnect that fails counts as a loss,
// after a pause, so the loss alert appears at the limit instead of the room going silent. The
// worker stops reading while the queue is full, so a flood the room cannot keep up with waits
// in the socket instead of in memory.
class ChatService : public QObject {
  Q_OBJECT
 public:
  static ChatService* sharedInstance();
  // The instance when one exists (nothing is made).
  static ChatService* existingInstance();
  static void setMsgDelegate(MsgRecvDelegate* delegate);

  // Internal: what the connection's worker shares with the service, and what it queues.
  struct Link;
  struct Event;

  static constexpr qint64 kPollMs = 100;
  static constexpr qint64 kFailedReconnectPauseMs = 2000;
  // The main thread's share of one turn for the server's calls.
  static constexpr qint64 kDrainBudgetMs = 8;
  // The worker stops reading while this many calls or bytes of them wait for the main thread.
  static constexpr int kMaxQueuedCalls = 20000;
  static constexpr qint64 kMaxQueuedBytes = 16 * 1024 * 1024;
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
  // Server calls handed on to the room so far (for the tests and the benchmark).
  qint64 callsDelivered() const { return callsDelivered_; }

 signals:
  // A connect ended: ok tells whether it was made (the reply may still not be a success).
  void connectFinished(bool ok);
  void connectionLost();
  void lossAlertShown();

 private:
  ChatService();
  ~ChatService() override;
  void connectNow();
  void connectDone(int status, const QStringList& results);
  void handleRPCTimer();
  // Takes what the worker has queued, within the turn's budget.
  void drain();
  // Drains on the next turn of the scheduler.
  void drainSoon();
  void doReConnec();
  void lost();
  void serverCall(const QString& method, const QVariantList& values);
  ChatServiceRoomScreen* screen() const;
  // Stops the worker of the current connection (it closes the connection on its own thread).
  void dropLink();
  // Queues a call for the worker to send.
  void queueCall(const char* method, std::vector<std::string> strings);

  std::shared_ptr<Link> link_;
  qint64 callsDelivered_ = 0;
  bool connecting_ = false;
  bool isChatConnect_ = false;
  bool onLive_ = false;
  bool streamInfoAsked_ = false;
  // The server has answered "getStreamInfo" since the last close: a reconnection asks again
  // until it has (a question queued on a lost connection is lost with it).
  bool streamInfoAnswered_ = false;
  bool closed_ = false;
  bool reconnecting_ = false;
  bool draining_ = false;
  platform::TimerId drainTimer_ = 0;
  qint64 reConnectNum_ = 0;
  qint64 theUserId_ = 0;
  qint64 theHostId_ = 0;
  platform::TimerId pollTimer_ = 0;
  platform::TimerId retryTimer_ = 0;
  QPointer<QObject> screen_;
  QString address_;
  QStringList params_;
};

// The viewer's chat line, written by the screen's writer for the target (a whisper or not) and
// sent on the public channel; a line to the viewer is refused with a toast over `over`. No
// local line: the server's echo shows it.
void sendViewerChat(SeedFormat::ChatSeedWriter& writer, const QString& text,
                    const QVariant& targetId, const QString& targetName, bool whisper,
                    QWidget* over);
