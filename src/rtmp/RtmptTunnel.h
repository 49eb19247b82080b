#pragma once

#include "rtmp/Transport.h"

#include <memory>
#include <string>
#include <vector>

namespace kavuno::rtmp {

// The RTMP byte stream carried in the bodies of HTTP POST requests ("rtmpt"), all on one
// persistent HTTP connection, with at most one request outstanding.
class RtmptTunnel final : public Transport {
 public:
  // `http` is a connected byte stream to the server; `hostHeader` is "host:port".
  RtmptTunnel(std::unique_ptr<Transport> http, std::string hostHeader);
  ~RtmptTunnel() override;

  // POST "/open/1" and keep the client id of the reply. Returns 0 or a negative error.
  int open();

  int read(uint8_t* buffer, int size, bool blocking) override;
  // Only buffers: the bytes leave with the next "send" request.
  int write(const uint8_t* buffer, int size) override;
  void close() override;

  int waitReadable(int timeoutMs) override;
  void setDeadline(Clock::time_point deadline) override;
  void setTimeout(int timeoutMs) override;

  const std::string& clientId() const { return clientId_; }
  int sequence() const { return sequence_; }
  bool initialized() const { return initialized_; }
  // The pause before an "idle" request after a reply that carried no RTMP byte.
  void setIdleWaitMs(int ms) { idleWaitMs_ = ms; }

  static constexpr int kMaxClientIdLength = 63;

 private:
  enum class BodyMode { Length, Chunked, UntilClose };

  int sendRequest(const std::string& path, const uint8_t* body, int length);
  int sendCommand(const char* command);
  int pull(bool blocking);
  int readHeaders(bool blocking);
  // Body bytes of the current reply: > 0 count, 0 at the end of the body, or an error.
  int readBody(uint8_t* buffer, int size, bool blocking);
  int readChunkSize(bool blocking);
  int takeLine(std::string& line, bool blocking);

  std::unique_ptr<Transport> http_;
  std::string host_;
  std::string clientId_;
  int sequence_ = 0;
  std::vector<uint8_t> out_;
  int rtmpBytesRead_ = 0;
  bool initialized_ = false;
  bool finishing_ = false;
  int idleWaitMs_ = 50;

  // The reply being read.
  std::vector<uint8_t> in_;
  size_t inStart_ = 0;
  bool replyOutstanding_ = false;
  bool headersDone_ = false;
  bool intervalSkipped_ = false;
  bool bodyDone_ = false;
  BodyMode mode_ = BodyMode::Length;
  uint64_t bodyRemaining_ = 0;
  bool awaitingChunkEnd_ = false;
};

}  // namespace kavuno::rtmp
