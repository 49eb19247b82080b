#include "RtmpPeers.h"

#include <QJsonDocument>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace rtmptest {

Seen seen;

namespace {

long long nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

bool StandinRoomServer::start() {
  std::string script = std::string(KAVUNO_RTMP_SOURCE_DIR) + "/tools/standin/room_server.py";
  if (!process_.start({"python3", "-u", script.c_str(), "--port", "0", "--control"}, true))
    return false;
  std::string line;
  // A loaded machine can take many seconds to start Python; the bound only catches a hang.
  if (!process_.readLine(line, 30000)) return false;
  // "room server listening on rtmp://127.0.0.1:PORT and ..."
  size_t at = line.find("127.0.0.1:");
  if (at == std::string::npos) return false;
  port_ = std::atoi(line.c_str() + at + 10);
  return port_ > 0;
}

std::string StandinRoomServer::address(const char* scheme, const char* room) const {
  return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_) + "/hix/" + room;
}

QJsonObject StandinRoomServer::command(const QJsonObject& command, int timeoutMs) {
  std::string text = QJsonDocument(command).toJson(QJsonDocument::Compact).toStdString();
  if (!process_.writeLine(text)) return {};
  std::string line;
  if (!process_.readLine(line, timeoutMs)) return {};
  return QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
}

QJsonObject StandinRoomServer::config(const QJsonObject& settings) {
  QJsonObject c = settings;
  c["cmd"] = "config";
  return command(c);
}

int StandinRoomServer::push(const char* room, const char* method, const QJsonArray& args,
                            int chunkStream) {
  QJsonObject reply = command({{"cmd", "push"},
                               {"room", room},
                               {"method", method},
                               {"args", args},
                               {"chunk_stream", chunkStream}});
  return reply.value("sent").toInt(-1);
}

int StandinRoomServer::fault(const char* kind, const char* room) {
  QJsonObject c{{"cmd", "fault"}, {"kind", kind}};
  if (room) c["room"] = room;
  return command(c).value("count").toInt(-1);
}

QJsonArray StandinRoomServer::wait(const char* kind, int count, double timeoutS,
                                   const QJsonObject& match) {
  QJsonObject reply = command(
      {{"cmd", "wait"}, {"kind", kind}, {"count", count}, {"timeout", timeoutS}, {"match", match}},
      int(timeoutS * 1000) + 5000);
  return reply.value("events").toArray();
}

QJsonArray StandinRoomServer::events(const char* kind) {
  return command({{"cmd", "events"}, {"kind", kind}}).value("events").toArray();
}

bool NginxRtmp::start(const std::string& serverSettings) {
  // Only "live on": nginx's defaults for the rest (players get the stream as it comes).
  Options options;
  options.applications = {{"hix", false, false, true}, {"hix/123", false, false, true}};
  options.serverSettings = serverSettings;
  return rtmppeer::NginxRtmp::start(options);
}

std::string NginxRtmp::address(const char* room) const { return baseUrl() + "/hix/" + room; }

rpc_param_block* roomParams(const char* uid, const char* room, const char* hostId) {
  return rpc_params(nullptr, 10, TYPE_STRING, uid, TYPE_STRING, "观众", TYPE_STRING, hostId,
                    TYPE_STRING, "0", TYPE_STRING, room, TYPE_STRING, "1", TYPE_STRING, "1",
                    TYPE_STRING, "2", TYPE_STRING, "{\n  \"vip\" : 0\n}", TYPE_STRING,
                    "7B1C59F2-6E3D-4b81-9C47-E5A06B2D13F8");
}

int pollUntil(rpc_handle* h, const std::function<bool()>& done, int boundMs) {
  long long deadline = nowMs() + boundMs;
  int last = RPC_POLL_IDLE;
  while (!done() && nowMs() < deadline) {
    last = rpc_poll(h);
    if (last == RPC_POLL_LOST) break;
    if (last == RPC_POLL_IDLE) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return last;
}

void resetSeen() { seen = Seen{}; }

std::vector<std::string> takeList(rpc_node* list) {
  std::vector<std::string> out;
  while (rpc_value* v = rpc_node_get(&list)) {
    char text[64];
    switch (v->type) {
      case TYPE_STRING:
        out.push_back(std::string("s:") + v->text);
        break;
      case TYPE_NUMBER:
        std::snprintf(text, sizeof text, "n:%g", v->number);
        out.push_back(text);
        break;
      case TYPE_BOOL:
        out.push_back("b:" + std::to_string(v->integer));
        break;
      case TYPE_ARRAY:
        out.push_back("a:" + std::to_string(v->integer));
        break;
      default:
        out.push_back("?:" + std::to_string(v->type));
        break;
    }
    rpc_value_free(v);
  }
  return out;
}

int recordResult(rpc_node* list) {
  ++seen.resultCalls;
  for (auto& v : takeList(list)) seen.results.push_back(v);
  return 0;
}

int recordStatus(rpc_node* list) {
  ++seen.statusCalls;
  for (auto& v : takeList(list)) seen.statuses.push_back(v);
  return 0;
}

int recordCall(void*, const char* method, rpc_node* list) {
  Seen::Call call;
  call.method = method;
  call.hadList = list != nullptr;
  call.values = takeList(list);
  seen.calls.push_back(call);
  return 0;
}

}  // namespace rtmptest
