/*
 * Opens and runs the client side of an RTMP or tunnelled RTMPT connection used for remote calls.
 * rtmp_open parses the address, connects TCP (wrapped in an RtmptTunnel for rtmpt), does the
 * handshake, sends connect and reads messages until the connect reply marks the connection
 * Connected. Calls go out through sendTracked, which moves the caller's info_passing record into
 * the tracked list under its transaction id. Incoming _result, _error and onStatus messages look
 * that id up, move the record to current_info and hand its handlers the reply values. rtmp_read
 * handles one message per call; rtmp_close releases every record still held.
 */
#include "rtmp/RtmpConnection.h"

#include "rtmp/Amf0.h"
#include "rtmp/RtmpErrors.h"
#include "rtmp/RtmpLog.h"
#include "rtmp/RpcInternal.h"
#include "rtmp/RtmptTunnel.h"
#include "rtmp/Sha256.h"
#include "rtmp/TcpTransport.h"

extern "C" {
#include <libavutil/lfg.h>
}

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace kavuno::rtmp {

namespace {

// Size of C1, S1, S2 and C2; the version byte travels in front of C1 and S1 as one extra byte.
constexpr int kHandshakeSize = 1536;
// The client key of the digest handshake: its first 30 bytes name a genuine Flash Player.
constexpr uint8_t kClientKey[30] = {'G', 'e', 'n', 'u', 'i', 'n', 'e', ' ', 'A', 'd',
                                    'o', 'b', 'e', ' ', 'F', 'l', 'a', 's', 'h', ' ',
                                    'P', 'l', 'a', 'y', 'e', 'r', ' ', '0', '0', '1'};
// Upper bounds for the app, the URL path, the tcUrl, a connect reply's code and a server call's
// method name; the stack buffers below add one byte for the terminator.
constexpr int kMaxAppLength = 255;
constexpr int kMaxPathLength = 256;
constexpr int kMaxTcUrlLength = 511;
constexpr int kMaxCodeLength = 127;
constexpr int kMaxServerMethodLength = 63;

// A transaction id as received; values no call of ours can have map to -1.
int transactionId(double value) {
  // The negated test also sends NaN to -1, since every comparison with NaN is false. For example
  // 3.0 gives 3, while -1.0 and 3e9 both give -1.
  if (!(value >= 0 && value <= 2147483647.0)) return -1;
  return int(value);
}

struct Address {
  std::string scheme, host, path;
  int port = -1;
};

bool parseAddress(const char* text, Address& out) {
  std::string s = text ? text : "";
  size_t colon = s.find("://");
  if (colon == std::string::npos) return false;
  out.scheme = s.substr(0, colon);
  size_t start = colon + 3;
  size_t slash = s.find('/', start);
  std::string authority =
      s.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
  out.path = slash == std::string::npos ? "" : s.substr(slash);
  if (authority.empty() || authority.find('@') != std::string::npos) return false;
  std::string portText;
  if (authority[0] == '[') {
    size_t close = authority.find(']');
    if (close == std::string::npos) return false;
    out.host = authority.substr(1, close - 1);
    if (close + 1 < authority.size()) {
      if (authority[close + 1] != ':') return false;
      portText = authority.substr(close + 2);
    }
  } else {
    // rfind takes the last colon, so "host:80" splits into "host" and "80"; without a colon
    // substr(0, npos) keeps the whole authority as the host.
    size_t portColon = authority.rfind(':');
    out.host = authority.substr(0, portColon);
    if (portColon != std::string::npos) portText = authority.substr(portColon + 1);
  }
  if (out.host.empty()) return false;
  if (!portText.empty()) {
    if (portText.size() > 5 || portText.find_first_not_of("0123456789") != std::string::npos)
      return false;
    out.port = std::atoi(portText.c_str());
    if (out.port <= 0 || out.port > 65535) return false;
  }
  return true;
}

// Only these two schemes get past rtmp_connection_new and rtmp_open; rtmp uses port 1935 and rtmpt
// port 80 by default.
bool isSupportedScheme(const std::string& scheme) { return scheme == "rtmp" || scheme == "rtmpt"; }

// A record with its own destroy callback frees itself that way; any other record goes to
// info_free. An empty slot is left as it is.
void releaseInfo(rpc_info** slot) {
  if (*slot && (*slot)->destroy)
    (*slot)->destroy(slot);
  else if (*slot)
    info_free(slot);
}

// ---- sending ----------------------------------------------------------------------------

int sendPacket(RtmpConnection* c, const rtmp_packet& packet) {
  // Splits the message into chunks of outChunkSize and updates the per-channel header state in
  // sent.
  return rtmp_packet_write(*c->transport, packet, c->outChunkSize, c->sent);
}

// Wraps a payload the caller still owns into a packet without copying it; the const_cast is needed
// only because the packet's data field is non-const.
int sendPayload(RtmpConnection* c, int channel, int type, uint32_t timestamp,
                const uint8_t* payload, int length, uint32_t streamId = 0) {
  rtmp_packet packet;
  packet.channel = channel;
  packet.type = type;
  packet.timestamp = timestamp;
  packet.streamId = streamId;
  packet.size = length;
  packet.data = const_cast<uint8_t*>(payload);
  return sendPacket(c, packet);
}

// Sends a command whose reply is to be matched by its transaction id.
int sendTracked(RtmpConnection* c, const uint8_t* payload, int length) {
  // The method name and transaction id are read back out of the finished payload, so the tracked
  // record always matches what is sent. An id outside the int range is stored as -1.
  const uint8_t* p = payload;
  const uint8_t* end = payload + length;
  char name[kMaxMethodNameLength + 1];
  if (amf::readString(&p, end, name, sizeof name) < 0) return kErrInvalidArgument;
  double id = 0;
  if (amf::readNumber(&p, end, &id) < 0) return kErrInvalidData;
  TrackedCall call;
  call.name = name;
  call.id = transactionId(id);
  // Ownership of the caller's info_passing record moves to the tracked call, and the slot is
  // cleared so it is not reused for the next call.
  call.info = c->info_passing;
  c->info_passing = nullptr;
  c->tracked.push_back(std::move(call));
  return sendPayload(c, 3, kInvokeAmf0, 0, payload, length);
}

// The payload is the 32-bit byte count in big-endian order. lastBytesRead becomes the new baseline
// for the next window.
int sendAcknowledgement(RtmpConnection* c, uint32_t timestamp) {
  log(LogLevel::Debug, "Sending bytes read report");
  uint8_t payload[4] = {uint8_t(c->bytesRead >> 24), uint8_t(c->bytesRead >> 16),
                        uint8_t(c->bytesRead >> 8), uint8_t(c->bytesRead)};
  c->lastBytesRead = c->bytesRead;
  return sendPayload(c, 2, kAcknowledgement, timestamp + 1, payload, 4);
}

// Counts the bytes of a received message and acknowledges them once a window's worth has come:
// the server's window acknowledgement size, or the report size when that is smaller. A server
// that holds to its window sends nothing more until it has the acknowledgement.
int countReceived(RtmpConnection* c, int bytes, uint32_t timestamp) {
  // Unsigned subtraction keeps the difference right even after bytesRead wraps past 2^32. With the
  // defaults set in rtmp_open (report size 1048576, bandwidth 2500000), an acknowledgement goes
  // out once more than 1048576 bytes are unacknowledged.
  c->bytesRead += uint32_t(bytes);
  uint32_t unacknowledged = c->bytesRead - c->lastBytesRead;
  if (unacknowledged > c->reportSize || unacknowledged >= uint32_t(c->serverBandwidth))
    return sendAcknowledgement(c, timestamp);
  return 0;
}

// ---- handshake --------------------------------------------------------------------------

int handshake(RtmpConnection* c) {
  // The request is the version byte 3 followed by C1, which carries the digest.
  uint8_t request[1 + kHandshakeSize];
  request[0] = 3;
  int digestOffset = 0;
  buildHandshakeC1(request + 1, &digestOffset);
  if (c->transport->write(request, sizeof request) < 0) {
    log(LogLevel::Error, "Cannot write RTMP handshake request");
    return kErrIo;
  }
  // S0 and S1 are read together; the second buffer takes S2, whose content is not checked.
  uint8_t serverData[1 + kHandshakeSize];
  uint8_t clientData[kHandshakeSize];
  if (readFully(*c->transport, serverData, sizeof serverData) < 0 ||
      readFully(*c->transport, clientData, sizeof clientData) < 0) {
    log(LogLevel::Error, "Cannot read RTMP handshake response");
    return kErrIo;
  }
  // A connection with write access does not check the server's digest: S1 goes back as C2.
  if (c->transport->write(serverData + 1, kHandshakeSize) < 0) {
    log(LogLevel::Error, "Cannot write RTMP handshake request");
    return kErrIo;
  }
  return 0;
}

// ---- connect ----------------------------------------------------------------------------

int sendConnect(RtmpConnection* c) {
  // The command object lists app, type, flashVer, swfUrl and tcUrl, followed by any connect
  // parameters the caller's record carries. The transaction id is pre-incremented, so after
  // rtmp_open resets the counter the connect always has id 1.
  uint8_t payload[kConnectPayloadLimit];
  const uint8_t* end = payload + sizeof payload;
  uint8_t* p = payload;
  p = amf::writeString(p, end, "connect");
  p = amf::writeNumber(p, end, ++c->invokeCounter);
  p = amf::writeObjectStart(p, end);
  p = amf::writePropertyName(p, end, "app");
  p = amf::writeString2(p, end, c->app.c_str(), nullptr);
  p = amf::writePropertyName(p, end, "type");
  p = amf::writeString(p, end, "nonprivate");
  p = amf::writePropertyName(p, end, "flashVer");
  p = amf::writeString(p, end, c->flashver);
  p = amf::writePropertyName(p, end, "swfUrl");
  p = amf::writeString(p, end, c->swfUrl);
  p = amf::writePropertyName(p, end, "tcUrl");
  p = amf::writeString2(p, end, c->tcUrl.c_str(), nullptr);
  p = amf::writeObjectEnd(p, end);
  rpc_info* info = c->info_passing;
  // The raw parameter bytes are copied after the object only if they fit the space left. A
  // negative or zero param_len adds nothing; a positive length with no params pointer fails the
  // connect.
  if (p && info && info->param_len > 0) {
    if (!info->params || end - p < info->param_len) {
      p = nullptr;
    } else {
      std::memcpy(p, info->params, size_t(info->param_len));
      p += info->param_len;
    }
  }
  if (!p) {
    // The caller's parameters and the command object must fit the connect message.
    log(LogLevel::Error, "connect parameters exceed %d bytes", kConnectPayloadLimit);
    return kErrInvalidArgument;
  }
  return sendTracked(c, payload, int(p - payload));
}

// ---- received messages ------------------------------------------------------------------

// Removes the tracked call with this id; its record goes to current_info.
bool lookUpReply(RtmpConnection* c, int id, std::string* name) {
  // Before the matched record is moved into current_info, any record still there is released, so
  // current_info holds at most one record. Only the first tracked call with this id is removed.
  for (auto it = c->tracked.begin(); it != c->tracked.end(); ++it) {
    if (it->id != id) continue;
    releaseInfo(&c->current_info);
    c->current_info = it->info;
    *name = std::move(it->name);
    c->tracked.erase(it);
    return true;
  }
  return false;
}

// Reads the transaction id that follows the method name at the start of the payload.
int readReplyId(const uint8_t* payload, const uint8_t* end, const uint8_t** after, int* id) {
  // Skips the method name, whatever its AMF type, and requires an AMF number marker right after
  // it.
  int size = amf::valueSize(payload, end);
  if (size < 0) return kErrInvalidData;
  const uint8_t* p = payload + size;
  if (p >= end || *p != amf::kNumber) return kErrInvalidData;
  double value = 0;
  amf::readNumber(&p, end, &value);
  *id = transactionId(value);
  *after = p;
  return 0;
}

// The values of a reply or status after the method, the id and the command object.
const uint8_t* replyValues(const uint8_t* afterId, const uint8_t* end) {
  // Skips one value, the command object or null, and returns where the reply's own values start.
  // If that value cannot be sized, only its marker byte is skipped.
  if (afterId >= end) return end;
  int size = amf::valueSize(afterId, end);
  return size < 0 ? afterId + 1 : afterId + size;
}

bool isString(const uint8_t* p, const uint8_t* end, const char* text) {
  return amf::matchesString(p, end, text);
}

// The first property of the object at p is `name`; *value points at its value.
bool firstPropertyIs(const uint8_t* object, const uint8_t* end, const char* name,
                     const uint8_t** value) {
  size_t length = std::strlen(name);
  // Layout checked: object marker, then a 16-bit name length equal to strlen(name), then the name
  // bytes; *value is left just past the name.
  if (end - object < long(3 + length) || object[0] != amf::kObject ||
      amf::readU16(object + 1) != length || std::memcmp(object + 3, name, length) != 0)
    return false;
  *value = object + 3 + length;
  return true;
}

int callHandlerWithCode(RtmpConnection* c, bool useResult, const uint8_t* levelValue,
                        const uint8_t* end) {
  // The property after the level value must be "code" holding an AMF string. Its text is passed to
  // the result or status handler as a one-element string list.
  rpc_info* info = c->current_info;
  int size = amf::valueSize(levelValue, end);
  if (size < 0) return kErrInvalidData;
  const uint8_t* property = levelValue + size;
  static const char kCode[] = "code";
  if (end - property < 2 + 4 || amf::readU16(property) != 4 ||
      std::memcmp(property + 2, kCode, 4) != 0 || property + 6 >= end ||
      property[6] != amf::kString) {
    // Without a code the outcome of the connect is unknown: fail it rather than wait for ever.
    log(LogLevel::Error, "connect reply without a code");
    return kErrInvalidData;
  }
  const uint8_t* value = property + 6;
  char code[kMaxCodeLength + 1];
  if (amf::readString(&value, end, code, sizeof code) < 0) {
    log(LogLevel::Error, "connect reply code too long");
    return kErrInvalidData;
  }
  rpc_node* list = rpc_list_append(nullptr, rpc_node_new(rpc_value_new(TYPE_STRING, code)));
  if (useResult)
    info->res(list);
  else
    info->sta(list);
  return 0;
}

int handleConnectResult(RtmpConnection* c, const uint8_t* afterId, const uint8_t* end) {
  // With no record or no result handler the reply is not examined; the connection is still marked
  // Connected.
  rpc_info* info = c->current_info;
  if (info && info->res) {
    const uint8_t* p = afterId;
    // One reply layout has an object first (the properties) and the info object after it. The
    // other has null in that place and the info object right after the null.
    if (p < end && *p == amf::kObject) {
      log(LogLevel::Info, "fms conn result");
      int size = amf::valueSize(p, end);
      if (size < 0) {
        log(LogLevel::Error, "Not Excepted Type for Connection Response!!!");
        return kErrInvalidData;
      }
      const uint8_t* object = p + size;
      const uint8_t* level = nullptr;
      if (object < end && firstPropertyIs(object, end, "level", &level)) {
        if (!amf::matchesString(level, end, "status")) {
          log(LogLevel::Error, "Not Excepted Type for FMS Result Response!!!");
          return kErrInvalidData;
        }
        int rc = callHandlerWithCode(c, true, level, end);
        if (rc < 0) return rc;
      }
    } else if (p < end && *p == amf::kNull) {
      log(LogLevel::Info, "red5 conn result");
      const uint8_t* object = p + 1;
      if (object >= end || *object != amf::kObject) {
        log(LogLevel::Error, "Not Excepted Type for Red5 Response!!!");
        return kErrInvalidData;
      }
      const uint8_t* level = nullptr;
      if (firstPropertyIs(object, end, "level", &level)) {
        bool status = amf::matchesString(level, end, "status");
        bool error = amf::matchesString(level, end, "error");
        // A "status" level goes to the result handler and an "error" level to the status handler,
        // each only if that handler is set. Any other level, or an info object whose first
        // property is not "level", leaves the handlers uncalled.
        bool chosen = (status && info->res) || (error && info->sta);
        if (chosen) {
          int rc = callHandlerWithCode(c, status, level, end);
          if (rc < 0) return rc;
        }
      }
    } else {
      log(LogLevel::Error, "Not Excepted Type for Connection Response!!!");
      return kErrInvalidData;
    }
  }
  // Only here does the connect finish; this state change is what ends the read loop in rtmp_open.
  releaseInfo(&c->current_info);
  c->state = RtmpConnection::State::Connected;
  return 0;
}

// Calls the result (or status) handler of the record in current_info with the reply's values.
void handleCallReply(RtmpConnection* c, bool result, const uint8_t* values, const uint8_t* end) {
  // Nothing happens when no record was matched. The record is released after its handler returns,
  // whichever handler was picked.
  rpc_info* info = c->current_info;
  if (!info) return;
  auto handler = result ? info->res : info->sta;
  if (handler) handler(convert_amf_to(values, int(end - values)));
  releaseInfo(&c->current_info);
}

// An _error for the connect always fails with kErrGeneric, which makes rtmp_open close the
// connection. Other errors return 0 unless the id matched no tracked call and the error carries a
// description.
int handleError(RtmpConnection* c, const uint8_t* payload, const uint8_t* end) {
  const uint8_t* afterId = nullptr;
  int id = 0;
  if (readReplyId(payload, end, &afterId, &id) < 0) return kErrInvalidData;
  std::string name;
  bool found = lookUpReply(c, id, &name);
  char description[512];
  bool hasDescription =
      amf::propertyText(afterId, end, "description", description, sizeof description) == 0;
  if (found && name.compare(0, 7, "connect") == 0) {
    // Even without a description the connect has failed; say so instead of waiting.
    if (!hasDescription) std::strcpy(description, "(no description)");
    if (std::strstr(description, "authmod=adobe") || std::strstr(description, "authmod=llnw"))
      log(LogLevel::Error, "No credentials set");
    else
      log(LogLevel::Error, "Unknown connect error (unsupported authentication method?)");
    // The status handler is called with no list at all, so it can tell a failed connect from a
    // status reply.
    if (c->current_info && c->current_info->sta) c->current_info->sta(nullptr);
    releaseInfo(&c->current_info);
    log(LogLevel::Error, "Server error: %s", description);
    return kErrGeneric;
  }
  if (!hasDescription) {
    releaseInfo(&c->current_info);
    return 0;
  }
  if (!found) {
    log(LogLevel::Error, "Server error: %s", description);
    return kErrGeneric;
  }
  log(LogLevel::Warning, "Server error: %s", description);
  releaseInfo(&c->current_info);
  return 0;
}

// Answers what a receiving side of a publish answers.
int answerPublishCommand(RtmpConnection* c, const char* method, int id, uint32_t streamId) {
  // FCPublish and publish are answered with id 0. Every other listed command gets a _result
  // carrying its own transaction id and a null. createStream also gets a stream number from
  // streamCounter, which counts 1, 2, 3 and so on from the last open.
  uint8_t payload[512];
  const uint8_t* end = payload + sizeof payload;
  uint8_t* p = payload;
  if (std::strcmp(method, "FCPublish") == 0) {
    p = amf::writeString(p, end, "onFCPublish");
    p = amf::writeNumber(p, end, 0);
    p = amf::writeNull(p, end);
    p = amf::writeObjectStart(p, end);
    p = amf::writePropertyName(p, end, "code");
    p = amf::writeString(p, end, "NetStream.Publish.Start");
    p = amf::writeObjectEnd(p, end);
    return sendPayload(c, 3, kInvokeAmf0, 0, payload, int(p - payload));
  }
  if (std::strcmp(method, "publish") == 0) {
    // The first message is user control event 0 (stream begin) with the stream id in big-endian
    // order. The onStatus after it goes out on that same stream id.
    uint8_t begin[6] = {0,
                        0,
                        uint8_t(streamId >> 24),
                        uint8_t(streamId >> 16),
                        uint8_t(streamId >> 8),
                        uint8_t(streamId)};
    int rc = sendPayload(c, 2, kUserControl, 0, begin, sizeof begin);
    if (rc < 0) return rc;
    p = amf::writeString(p, end, "onStatus");
    p = amf::writeNumber(p, end, 0);
    p = amf::writeNull(p, end);
    p = amf::writeObjectStart(p, end);
    p = amf::writePropertyName(p, end, "level");
    p = amf::writeString(p, end, "status");
    p = amf::writePropertyName(p, end, "code");
    p = amf::writeString(p, end, "NetStream.Publish.Start");
    p = amf::writePropertyName(p, end, "description");
    p = amf::writeString(p, end, "Start publishing");
    p = amf::writeObjectEnd(p, end);
    return sendPayload(c, 3, kInvokeAmf0, 0, payload, int(p - payload), streamId);
  }
  p = amf::writeString(p, end, "_result");
  p = amf::writeNumber(p, end, id);
  p = amf::writeNull(p, end);
  if (std::strcmp(method, "createStream") == 0) p = amf::writeNumber(p, end, ++c->streamCounter);
  return sendPayload(c, 3, kInvokeAmf0, 0, payload, int(p - payload));
}

// The checks run in a fixed order: _error, _result, onStatus, onBWDone, the publish-side commands,
// and last any other method as a call of the server. Each message goes to exactly one of these.
int handleInvoke(RtmpConnection* c, const rtmp_packet& packet) {
  const uint8_t* payload = packet.data;
  const uint8_t* end = packet.data + packet.size;
  if (packet.size == 0) return 0;

  if (isString(payload, end, "_error")) return handleError(c, payload, end);

  if (isString(payload, end, "_result")) {
    const uint8_t* afterId = nullptr;
    int id = 0;
    if (readReplyId(payload, end, &afterId, &id) < 0) return kErrInvalidData;
    std::string name;
    // Replies whose id matches no tracked call are ignored. A reply to connect goes to
    // handleConnectResult and never to the general reply path.
    if (!lookUpReply(c, id, &name)) return 0;
    if (name.compare(0, 7, "connect") == 0) return handleConnectResult(c, afterId, end);
    handleCallReply(c, true, replyValues(afterId, end), end);
    return 0;
  }

  if (isString(payload, end, "onStatus")) {
    const uint8_t* afterId = nullptr;
    int id = 0;
    if (readReplyId(payload, end, &afterId, &id) < 0) return kErrInvalidData;
    const uint8_t* values = replyValues(afterId, end);
    char level[64];
    // A status with level "error" fails the read with kErrFailed, whether or not its id matches a
    // tracked call. The matching record, if any, stays tracked.
    if (amf::propertyText(values, end, "level", level, sizeof level) == 0 &&
        std::strcmp(level, "error") == 0) {
      char description[512] = "";
      amf::propertyText(values, end, "description", description, sizeof description);
      log(LogLevel::Error, "Server error: %s", description);
      return kErrFailed;
    }
    std::string name;
    if (lookUpReply(c, id, &name)) handleCallReply(c, false, values, end);
    return 0;
  }

  if (isString(payload, end, "onBWDone")) {
    uint8_t check[64];
    const uint8_t* checkEnd = check + sizeof check;
    // The bandwidth check is sent as a tracked call with a fresh transaction id, so its _result is
    // matched and removed like any other reply.
    uint8_t* p = amf::writeString(check, checkEnd, "_checkbw");
    p = amf::writeNumber(p, checkEnd, ++c->invokeCounter);
    p = amf::writeNull(p, checkEnd);
    return sendTracked(c, check, int(p - check));
  }

  for (const char* method : {"releaseStream", "FCPublish", "publish", "_checkbw", "createStream"}) {
    if (isString(payload, end, method)) {
      const uint8_t* afterId = nullptr;
      int id = 0;
      if (readReplyId(payload, end, &afterId, &id) < 0) return kErrInvalidData;
      return answerPublishCommand(c, method, id, packet.streamId);
    }
  }

  // A call of the server.
  const uint8_t* p = payload;
  // Method names longer than 63 characters, or a missing transaction id, make the message be
  // dropped silently.
  char method[kMaxServerMethodLength + 1];
  if (amf::readString(&p, end, method, sizeof method) < 0) return 0;
  double id = 0;
  if (amf::readNumber(&p, end, &id) < 0) return 0;
  p = replyValues(p, end);
  log(LogLevel::Warning, "(func)handle_invoke: %s", method);
  bool tooMany = false;
  // A call with no arguments passes a null list. Otherwise the callback receives the list; without
  // a callback the list is freed here.
  rpc_node* list = p < end ? convertServerCallArgs(p, int(end - p), &tooMany) : nullptr;
  if (tooMany) {
    log(LogLevel::Error, "server call %s dropped: more than %d values", method,
        RPC_MAX_LIST_VALUES);
    return 0;
  }
  if (c->rpc_callback)
    c->rpc_callback(c->wrapper_instance, method, list);
  else
    rpc_list_free(list);
  return 0;
}

// Reads 4 big-endian bytes at the offset as a signed value, so values at or above 2^31 come out
// negative.
int32_t payloadInt(const rtmp_packet& packet, int offset) {
  return int32_t(amf::readU32(packet.data + offset));
}

}  // namespace

// C1 starts with four zero bytes and a fixed version, then pseudo-random bytes from a fixed seed,
// so every C1 is the same. The digest offset comes from bytes 8 to 11: for example 1+2+3+4=10
// gives 10 % 728 + 12 = 22. Any offset lies in 12..739, so the digest always fits inside the 1536
// bytes.
void buildHandshakeC1(uint8_t c1[1536], int* digestOffset) {
  static const uint8_t kVersion[4] = {9, 0, 124, 2};
  std::memset(c1, 0, 4);
  std::memcpy(c1 + 4, kVersion, 4);
  AVLFG random;
  av_lfg_init(&random, 0xDEADC0DE);
  for (int i = 8; i < kHandshakeSize; ++i) c1[i] = uint8_t(av_lfg_get(&random) >> 24);
  int offset = (c1[8] + c1[9] + c1[10] + c1[11]) % 728 + 12;
  uint8_t digest[Sha256::kDigestSize];
  rtmpDigest(c1, kHandshakeSize, offset, kClientKey, sizeof kClientKey, digest);
  std::memcpy(c1 + offset, digest, sizeof digest);
  if (digestOffset) *digestOffset = offset;
}

// The address is only checked here (supported scheme, parsable); rtmp_open parses it again and
// does the connecting.
RtmpConnection* rtmp_connection_new(const char* address) {
  Address parsed;
  if (!address || !parseAddress(address, parsed) || !isSupportedScheme(parsed.scheme))
    return nullptr;
  return new (std::nothrow) RtmpConnection();
}

void rtmp_connection_free(RtmpConnection* c) {
  if (!c) return;
  rtmp_close(c);
  delete c;
}

// Every name and value must be non-null; unknown names are refused. rpc_callback and
// wrapper_instance are used by server calls, and info_passing is taken by the next tracked call.
int rtmp_set_pointer(RtmpConnection* c, const char* name, void* value) {
  if (!c || !name || !value) return kErrInvalidArgument;
  if (std::strcmp(name, "rpc_callback") == 0)
    c->rpc_callback = reinterpret_cast<::rpc_callback>(value);
  else if (std::strcmp(name, "wrapper_instance") == 0)
    c->wrapper_instance = value;
  else if (std::strcmp(name, "info_passing") == 0)
    c->info_passing = static_cast<rpc_info*>(value);
  else
    return kErrInvalidArgument;
  return 0;
}

// The strings are copied into the connection and used by the next connect message.
int rtmp_set_text(RtmpConnection* c, const char* name, const char* value) {
  if (!c || !name || !value) return kErrInvalidArgument;
  if (std::strcmp(name, "rtmp_flashver") == 0)
    c->flashver = value;
  else if (std::strcmp(name, "rtmp_swfurl") == 0)
    c->swfUrl = value;
  else
    return kErrInvalidArgument;
  return 0;
}

// The counters, chunk header state and partial messages from any earlier connection are reset
// first. rpc_mode is set only when flags equals RPC_OPEN_FLAGS exactly; bit 2 turns off reading.
int rtmp_open(RtmpConnection* c, const char* address, int flags) {
  if (!c || !address) return kErrInvalidArgument;
  c->rpc_mode = flags == RPC_OPEN_FLAGS;
  c->reading = !(flags & 2);
  c->state = RtmpConnection::State::Start;
  std::memset(static_cast<void*>(c->received), 0, sizeof c->received);
  std::memset(static_cast<void*>(c->sent), 0, sizeof c->sent);
  c->partials.clear();
  c->invokeCounter = 0;
  c->streamCounter = 0;

  Address parsed;
  if (!parseAddress(address, parsed) || !isSupportedScheme(parsed.scheme)) {
    log(LogLevel::Error, "Cannot open connection %s", address);
    return kErrInvalidArgument;
  }
  bool addressHasPort = parsed.port > 0;
  int port = addressHasPort ? parsed.port : parsed.scheme == "rtmp" ? 1935 : 80;
  c->tunnelled = parsed.scheme == "rtmpt";

  // One deadline covers the TCP connect, the tunnel opening, the handshake and waiting for the
  // connect reply. The per-wait timeout only bounds each single wait within it.
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(c->openTimeoutMs);
  auto tcp = std::make_unique<TcpTransport>();
  tcp->setDeadline(deadline);
  tcp->setTimeout(c->openTimeoutMs);
  int rc = tcp->connect(parsed.host, port);
  if (rc == 0 && c->tunnelled) {
    // An IPv6 host goes in brackets in the tunnel's host header and in tcUrl, e.g. "[::1]:80".
    std::string hostHeader =
        parsed.host.find(':') != std::string::npos ? "[" + parsed.host + "]" : parsed.host;
    auto tunnel =
        std::make_unique<RtmptTunnel>(std::move(tcp), hostHeader + ":" + std::to_string(port));
    tunnel->setDeadline(deadline);
    tunnel->setTimeout(c->openTimeoutMs);
    tunnel->setIdleWaitMs(c->tunnelIdleWaitMs);
    rc = tunnel->open();
    c->transport = std::move(tunnel);
  } else {
    c->transport = std::move(tcp);
  }
  if (rc < 0) {
    log(LogLevel::Error, "Cannot open connection %s", address);
    rtmp_close(c);
    return rc;
  }

  rc = handshake(c);
  if (rc < 0) {
    rtmp_close(c);
    return rc;
  }
  // 128 bytes is the chunk size both sides start with until a set chunk size message changes it.
  c->inChunkSize = c->outChunkSize = 128;
  c->state = RtmpConnection::State::Handshaked;

  log(LogLevel::Debug, "Rpc url extracted app part from path");
  const std::string& path = parsed.path;
  if (int(path.size()) > kMaxPathLength) {
    log(LogLevel::Error, "rtmp_open: path of %zu characters is too long", path.size());
    rtmp_close(c);
    return kErrInvalidArgument;
  }
  // The part after "/hix" or the first five characters may have no further '/'. For example
  // "/live/a/b" leaves "/a/b" and is refused, while "/live/a" leaves "/a" and gives app "live/a".
  size_t skip = path.compare(0, 4, "/hix") == 0 ? 4 : 5;
  std::string rest = path.size() > skip ? path.substr(skip) : std::string();
  if (rest.size() > 1 && rest.find('/', 1) != std::string::npos) {
    log(LogLevel::Error, "%s: do not support streamname: %s", "rtmp_open", rest.c_str() + 1);
    rtmp_close(c);
    return kErrInvalidArgument;
  }
  c->app = path.empty() ? std::string() : path.substr(1);
  if (int(c->app.size()) > kMaxAppLength) {
    rtmp_close(c);
    return kErrInvalidArgument;
  }
  c->tcUrl = parsed.scheme + "://" +
             (parsed.host.find(':') != std::string::npos ? "[" + parsed.host + "]" : parsed.host);
  if (parsed.scheme == "rtmp" || addressHasPort) c->tcUrl += ":" + std::to_string(port);
  c->tcUrl += "/" + c->app;
  if (int(c->tcUrl.size()) > kMaxTcUrlLength) {
    rtmp_close(c);
    return kErrInvalidArgument;
  }

  // Starting window values, used by countReceived until the server sends its own window or peer
  // bandwidth.
  c->reportSize = 1048576;
  c->bytesRead = 0;
  c->lastBytesRead = 0;
  c->serverBandwidth = 2500000;

  rc = sendConnect(c);
  if (rc < 0) {
    rtmp_close(c);
    return rc;
  }
  while (c->state != RtmpConnection::State::Connected) {
    // Messages that keep coming before the reply do not stretch the open's bound.
    if (c->transport->pastDeadline()) {
      log(LogLevel::Error, "No connect reply within %d ms", c->openTimeoutMs);
      rtmp_close(c);
      return kErrIo;
    }
    rtmp_packet packet;
    // The -1 tells the reader no first byte has been read yet, unlike rtmp_read, which passes the
    // byte it has already taken.
    int n = rtmp_packet_read(*c->transport, c->inChunkSize, c->received, &packet, -1, true,
                             &c->partials);
    if (n < 0) {
      rtmp_close(c);
      return n == kErrEndOfStream ? kErrEndOfStream : n;
    }
    // Bytes are counted before the message is handled, so an acknowledgement can go out first. Any
    // error closes the connection and ends the open.
    rc = countReceived(c, n, packet.timestamp);
    if (rc >= 0) rc = rtmp_handle_packet(c, packet);
    rtmp_packet_destroy(&packet);
    if (rc < 0) {
      rtmp_close(c);
      return rc;
    }
  }
  // After the open, reads are bounded only by readTimeoutMs, until rtmp_read or rtmp_write set a
  // new deadline.
  c->transport->clearDeadline();
  c->transport->setTimeout(c->readTimeoutMs);
  return 0;
}

namespace {

int handlePacket(RtmpConnection* c, const rtmp_packet& packet) {
  switch (packet.type) {
    case kSetChunkSize: {
      if (packet.size < 4) {
        log(LogLevel::Error, "Too short chunk size change packet (%d)", packet.size);
        return kErrInvalidData;
      }
      int32_t size = payloadInt(packet, 0);
      if (size <= 0) {
        log(LogLevel::Error, "Incorrect chunk size %d", size);
        return kErrInvalidData;
      }
      // Sizes above kMaxChunkSize are capped. In write mode the server's message is echoed back
      // before outChunkSize changes, so the echo still goes out at the old size.
      if (size > kMaxChunkSize) size = kMaxChunkSize;
      if (!c->reading) {
        int rc = sendPacket(c, packet);
        if (rc < 0) return rc;
        c->outChunkSize = size;
      }
      c->inChunkSize = size;
      return 0;
    }
    case kAcknowledgement:
      return 0;
    case kUserControl: {
      if (packet.size < 2) {
        log(LogLevel::Error, "Too short ping packet (%d)", packet.size);
        return kErrInvalidData;
      }
      int event = amf::readU16(packet.data);
      // Event 6 is answered with event 7, which echoes the four bytes that follow the event type.
      if (event == 6) {
        if (packet.size < 6) {
          log(LogLevel::Error, "Too short ping packet (%d)", packet.size);
          return kErrInvalidData;
        }
        uint8_t pong[6] = {0, 7, packet.data[2], packet.data[3], packet.data[4], packet.data[5]};
        return sendPayload(c, 2, kUserControl, packet.timestamp + 1, pong, sizeof pong);
      }
      if (event == 0x1A) log(LogLevel::Warning, "Ignoring SWFVerification request.");
      return 0;
    }
    case kWindowAckSize: {
      if (packet.size < 4) {
        log(LogLevel::Error, "Too short server bandwidth report packet (%d)", packet.size);
        return kErrInvalidData;
      }
      int32_t value = payloadInt(packet, 0);
      if (value <= 0) {
        log(LogLevel::Error, "Incorrect server bandwidth %d", value);
        return kErrInvalidData;
      }
      // This window is what countReceived compares the unacknowledged bytes against.
      c->serverBandwidth = value;
      return 0;
    }
    case kSetPeerBandwidth: {
      if (packet.size < 4) {
        log(LogLevel::Error, "Client bandwidth report packet is less than 4 bytes long (%d)",
            packet.size);
        return kErrInvalidData;
      }
      uint32_t value = amf::readU32(packet.data);
      if (value == 0) {
        log(LogLevel::Error, "Incorrect client bandwidth %d", int(value));
        return kErrInvalidData;
      }
      // The report size becomes half the peer bandwidth: 5000000 gives 2500000.
      c->reportSize = value / 2;
      return 0;
    }
    case kAudio:
    case kVideo:
    case kDataAmf0:
    case kAggregate:
      return 0;
    case kInvokeAmf0:
      return handleInvoke(c, packet);
    default:
      log(LogLevel::Verbose, "Unknown packet type received 0x%02X", packet.type);
      return 0;
  }
}

}  // namespace

int rtmp_handle_packet(RtmpConnection* c, const rtmp_packet& packet) {
  int rc = handlePacket(c, packet);
  // handlePacket may return a positive byte count from a send; callers see only 0 or an error.
  return rc < 0 ? rc : 0;  // replies sent on the way count as handled
}

// The buffer is never filled: a message is read and handled here. When nothing is waiting, the
// result is size; after one message is handled it is 0.
int rtmp_read(RtmpConnection* c, uint8_t* buffer, int size) {
  (void)buffer;
  if (!c || !c->transport) return kErrIo;
  uint8_t first;
  // A single byte is read first so an idle connection returns at once instead of starting a
  // message.
  int rc = c->transport->read(&first, 1, false);
  if (rc == kErrWouldBlock) return size;
  if (rc < 0) return rc;
  if (rc == 0) return size;
  // The rest of a message that has begun must follow soon: the whole message and the replies
  // it asks for, not only each wait, are bounded, so a server that drips a byte at a time
  // cannot hold the caller.
  c->transport->setTimeout(c->readTimeoutMs);
  c->transport->setDeadline(Clock::now() + std::chrono::milliseconds(c->readTimeoutMs));
  rtmp_packet packet;
  // Handled and destroyed before the next read: the packet may borrow the received bytes.
  int n = rtmp_packet_read(*c->transport, c->inChunkSize, c->received, &packet, first, true,
                           &c->partials);
  if (n < 0) {
    c->transport->clearDeadline();
    return n;
  }
  rc = countReceived(c, n, packet.timestamp);
  if (rc >= 0) rc = rtmp_handle_packet(c, packet);
  rtmp_packet_destroy(&packet);
  // Handling can end in a path that has no transport, so the transport is checked before the
  // deadline is cleared.
  if (c->transport) c->transport->clearDeadline();
  return rc < 0 ? rc : 0;
}

// The bytes to send come from the info_passing record, not from the arguments. The record is
// passed on to the tracked call only if the call is built.
int rtmp_write(RtmpConnection* c, const uint8_t*, int) {
  if (!c || !c->transport) return kErrIo;
  rpc_info* info = c->info_passing;
  if (!info) return 0;
  const char* method = info->method ? info->method : "";
  log(LogLevel::Debug, "rtmp_write rpc: method %s", method);
  log(LogLevel::Debug, "rtmp_write rpc: res_hdr %p, sta_hdr %p, param %p, paramlen %d",
      reinterpret_cast<void*>(info->res), reinterpret_cast<void*>(info->sta),
      static_cast<void*>(info->params), info->param_len);
  size_t methodLength = std::strlen(method);
  if (methodLength > size_t(kMaxMethodNameLength)) {
    // Never sent: the record stays with the connection until it closes.
    return kErrInvalidArgument;
  }
  int paramLength = info->params ? info->param_len : 0;
  if (paramLength < 0) return kErrInvalidArgument;
  // 13 bytes is the AMF overhead: a string marker and 16-bit length (3), a number (9) and a null
  // (1). For example "echo" with 10 parameter bytes gives 27. The limit 0xFFFFFF is the largest
  // message length an RTMP header can carry.
  long total = long(methodLength) + 13 + paramLength;
  if (total > 0xFFFFFF) return kErrInvalidArgument;
  std::vector<uint8_t> payload(static_cast<size_t>(total));
  uint8_t* end = payload.data() + payload.size();
  uint8_t* p = amf::writeString(payload.data(), end, method);
  p = amf::writeNumber(p, end, ++c->invokeCounter);
  p = amf::writeNull(p, end);
  if (paramLength > 0) std::memcpy(p, info->params, size_t(paramLength));
  // A peer that stops taking bytes holds the call at most this long.
  c->transport->setDeadline(Clock::now() + std::chrono::milliseconds(c->readTimeoutMs));
  int rc = sendTracked(c, payload.data(), int(total));
  c->transport->clearDeadline();
  return rc;
}

// Releases every record the connection still holds (tracked calls, current_info and info_passing)
// and drops the transport. rtmp_open calls this on every failure path, and rtmp_connection_free
// calls it before deleting.
int rtmp_close(RtmpConnection* c) {
  if (!c) return 0;
  for (TrackedCall& call : c->tracked) releaseInfo(&call.info);
  c->tracked.clear();
  releaseInfo(&c->current_info);
  releaseInfo(&c->info_passing);
  c->partials.clear();
  if (c->transport) {
    c->transport->close();
    c->transport.reset();
  }
  return 0;
}

}  // namespace kavuno::rtmp
