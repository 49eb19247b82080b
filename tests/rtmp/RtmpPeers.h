#pragma once

#include "rtmp/rpc.h"
#include "support/rtmp_peer/NginxRtmp.h"

#include <QJsonArray>
#include <QJsonObject>
#include <functional>
#include <string>
#include <vector>

namespace rtmptest {

using rtmppeer::ChildProcess;
using rtmppeer::freeLoopbackPort;

// tools/standin/room_server.py in control mode.
class StandinRoomServer {
 public:
  bool start();
  void stop() { process_.stop(); }
  int port() const { return port_; }
  std::string address(const char* scheme = "rtmp", const char* room = "123") const;

  QJsonObject command(const QJsonObject& command, int timeoutMs = 15000);
  QJsonObject config(const QJsonObject& settings);
  int push(const char* room, const char* method, const QJsonArray& args, int chunkStream = 3);
  int fault(const char* kind, const char* room = nullptr);
  // Waits (in the server) for `count` events of `kind` matching `match`; returns them.
  QJsonArray wait(const char* kind, int count = 1, double timeoutS = 5,
                  const QJsonObject& match = {});
  QJsonArray events(const char* kind);

 private:
  ChildProcess process_;
  int port_ = 0;
};

// nginx with its RTMP module, with the applications "hix" and "hix/123" (nginx matches the whole
// application name, and room addresses give "hix/<room id>").
class NginxRtmp : public rtmppeer::NginxRtmp {
 public:
  // serverSettings: more lines for the rtmp server block.
  bool start(const std::string& serverSettings = "");
  std::string address(const char* room = "123") const;
};

// The ten connect parameters of a room member, as the room service sends them.
rpc_param_block* roomParams(const char* uid, const char* room, const char* hostId = "900");

// Polls until `done` holds or boundMs passes; returns the last poll result.
int pollUntil(rpc_handle* h, const std::function<bool()>& done, int boundMs = 5000);

// What the handlers and the callback of a test saw.
struct Seen {
  struct Call {
    std::string method;
    std::vector<std::string> values;  // "s:text", "n:1", "b:1", "a:2"
    bool hadList = false;
  };
  std::vector<std::string> results;
  std::vector<std::string> statuses;
  int statusCalls = 0;
  int resultCalls = 0;
  std::vector<Call> calls;
};
extern Seen seen;
void resetSeen();
std::vector<std::string> takeList(rpc_node* list);
int recordResult(rpc_node* list);
int recordStatus(rpc_node* list);
int recordCall(void* wrapper, const char* method, rpc_node* list);

}  // namespace rtmptest
