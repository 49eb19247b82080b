/*
 * Carries the RTMP byte stream inside HTTP POST requests. open asks the server for a client id.
 * After that, write only buffers bytes in out_, and read sends them as a numbered "send" request,
 * or sends an empty "idle" poll. It then parses the reply's headers, drops the first body byte and
 * returns the rest as RTMP bytes. One request is outstanding at a time: replyOutstanding_,
 * headersDone_, intervalSkipped_ and bodyDone_ record how far the current reply has been consumed,
 * while in_ and inStart_ keep raw HTTP bytes across calls. A reply body ends by Content-Length, by
 * chunked encoding or when the connection closes.
 */
#include "rtmp/RtmptTunnel.h"

#include "rtmp/RtmpErrors.h"
#include "rtmp/RtmpLog.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>
#include <thread>

namespace kavuno::rtmp {

namespace {

constexpr size_t kMaxHeaderBytes = 16384;

bool isSpace(uint8_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string trim(std::string s) {
  while (!s.empty() && isSpace(uint8_t(s.back()))) s.pop_back();
  size_t first = 0;
  while (first < s.size() && isSpace(uint8_t(s[first]))) ++first;
  return s.substr(first);
}

}  // namespace

RtmptTunnel::RtmptTunnel(std::unique_ptr<Transport> http, std::string hostHeader)
    : http_(std::move(http)), host_(std::move(hostHeader)) {}

RtmptTunnel::~RtmptTunnel() { close(); }

// Deadlines and timeouts are passed on, so blocking reads on the HTTP connection keep to them.
void RtmptTunnel::setDeadline(Clock::time_point deadline) {
  Transport::setDeadline(deadline);
  if (http_) http_->setDeadline(deadline);
}

void RtmptTunnel::setTimeout(int timeoutMs) {
  Transport::setTimeout(timeoutMs);
  if (http_) http_->setTimeout(timeoutMs);
}

// Head and body go out in one write; afterwards the per-reply state is reset so the next read
// starts at the reply's headers.
int RtmptTunnel::sendRequest(const std::string& path, const uint8_t* body, int length) {
  std::string head = "POST " + path + " HTTP/1.1\r\n";
  head += "Host: " + host_ + "\r\n";
  head += "Content-Length: " + std::to_string(length) + "\r\n";
  head += "Cache-Control: no-cache\r\n";
  head += "Content-type: application/x-fcs\r\n";
  head += "User-Agent: Shockwave Flash\r\n\r\n";
  std::vector<uint8_t> request(head.begin(), head.end());
  request.insert(request.end(), body, body + length);
  int rc = http_->write(request.data(), int(request.size()));
  if (rc < 0) return rc;
  // Set only after the write succeeded; on failure the previous reply state is left unchanged.
  replyOutstanding_ = true;
  headersDone_ = false;
  intervalSkipped_ = false;
  bodyDone_ = false;
  return 0;
}

int RtmptTunnel::sendCommand(const char* command) {
  std::string path =
      std::string("/") + command + "/" + clientId_ + "/" + std::to_string(sequence_++);
  int rc = sendRequest(path, out_.data(), int(out_.size()));
  // out_ is cleared even if the request failed, so those bytes are never sent again.
  out_.clear();
  // Zeroed so that an idle poll after a reply with no RTMP bytes waits before it is sent.
  rtmpBytesRead_ = 0;
  return rc;
}

int RtmptTunnel::pull(bool blocking) {
  // The buffer is compacted only when every byte in it has been consumed; otherwise new bytes are
  // appended.
  if (inStart_ > 0 && inStart_ == in_.size()) {
    in_.clear();
    inStart_ = 0;
  }
  uint8_t chunk[16384];
  int n = http_->read(chunk, sizeof chunk, blocking);
  if (n > 0) in_.insert(in_.end(), chunk, chunk + n);
  return n;
}

int RtmptTunnel::readHeaders(bool blocking) {
  static const uint8_t kEnd[] = {'\r', '\n', '\r', '\n'};
  for (;;) {
    auto begin = in_.begin() + long(inStart_);
    auto found = std::search(begin, in_.end(), kEnd, kEnd + 4);
    if (found != in_.end()) {
      std::string head(begin, found);
      // Consumes the headers and the blank line; body bytes that came with them stay in in_.
      inStart_ = size_t(found - in_.begin()) + 4;
      // Status line: "HTTP/1.x 200 ..."
      size_t lineEnd = head.find("\r\n");
      std::string status = head.substr(0, lineEnd);
      // A reply that is not an HTTP status line is invalid data; any status other than 200 is an
      // I/O error.
      if (status.compare(0, 5, "HTTP/") != 0) return kErrInvalidData;
      size_t space = status.find(' ');
      if (space == std::string::npos || status.compare(space + 1, 3, "200") != 0) {
        log(LogLevel::Error, "rtmpt: server replied %s", status.c_str());
        return kErrIo;
      }
      // When there is no length and no chunked encoding, the body runs until the connection
      // closes.
      mode_ = BodyMode::UntilClose;
      bodyRemaining_ = 0;
      size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
      while (pos < head.size()) {
        size_t next = head.find("\r\n", pos);
        if (next == std::string::npos) next = head.size();
        std::string line = head.substr(pos, next - pos);
        pos = next + 2;
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string name = trim(line.substr(0, colon));
        std::string value = trim(line.substr(colon + 1));
        // Chunked encoding wins in either order: once it is seen, later Content-Length lines are
        // ignored, and it replaces an earlier one.
        if (strcasecmp(name.c_str(), "Content-Length") == 0 && mode_ != BodyMode::Chunked) {
          // At most 12 decimal digits, so stoull can neither throw nor overflow.
          if (value.empty() || value.size() > 12 ||
              !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return kErrInvalidData;
          mode_ = BodyMode::Length;
          bodyRemaining_ = std::stoull(value);
        } else if (strcasecmp(name.c_str(), "Transfer-Encoding") == 0 &&
                   strcasecmp(value.c_str(), "chunked") == 0) {
          mode_ = BodyMode::Chunked;
          bodyRemaining_ = 0;
          awaitingChunkEnd_ = false;
        }
      }
      if (mode_ == BodyMode::Chunked) {
        bodyRemaining_ = 0;
        awaitingChunkEnd_ = false;
      }
      headersDone_ = true;
      // A Content-Length of zero ends the body at once.
      bodyDone_ = mode_ == BodyMode::Length && bodyRemaining_ == 0;
      return 0;
    }
    if (in_.size() - inStart_ > kMaxHeaderBytes) return kErrInvalidData;
    int rc = pull(blocking);
    // The connection closing before the headers end is an I/O error, not a clean end of stream.
    if (rc == kErrEndOfStream) return kErrIo;
    if (rc < 0) return rc;
  }
}

int RtmptTunnel::takeLine(std::string& line, bool blocking) {
  for (;;) {
    auto begin = in_.begin() + long(inStart_);
    static const uint8_t kCrLf[] = {'\r', '\n'};
    auto found = std::search(begin, in_.end(), kCrLf, kCrLf + 2);
    if (found != in_.end()) {
      line.assign(begin, found);
      inStart_ = size_t(found - in_.begin()) + 2;
      return 0;
    }
    // Lines of more than 1024 bytes are refused; this covers chunk-size lines, trailers and chunk
    // ends.
    if (in_.size() - inStart_ > 1024) return kErrInvalidData;
    int rc = pull(blocking);
    if (rc == kErrEndOfStream) return kErrIo;
    if (rc < 0) return rc;
  }
}

int RtmptTunnel::readChunkSize(bool blocking) {
  std::string line;
  int rc = takeLine(line, blocking);
  if (rc < 0) return rc;
  size_t semicolon = line.find(';');
  std::string digits = trim(line.substr(0, semicolon));
  // At most 8 hex digits; extensions after ';' are ignored. Example: "1a;x" gives a 26-byte chunk.
  if (digits.empty() || digits.size() > 8 || !std::all_of(digits.begin(), digits.end(), [](char c) {
        return std::isxdigit(uint8_t(c)) != 0;
      }))
    return kErrInvalidData;
  bodyRemaining_ = std::stoull(digits, nullptr, 16);
  // A zero size marks the last chunk, which is followed by trailer lines.
  if (bodyRemaining_ == 0) {
    // Trailer lines up to the empty one.
    do {
      rc = takeLine(line, blocking);
      if (rc < 0) return rc;
    } while (!line.empty());
    bodyDone_ = true;
  }
  return 0;
}

int RtmptTunnel::readBody(uint8_t* buffer, int size, bool blocking) {
  for (;;) {
    if (bodyDone_) return 0;
    // In chunked mode, an exhausted chunk means reading its closing CR LF (except before the first
    // chunk) and the next size line before any more data.
    if (mode_ == BodyMode::Chunked && bodyRemaining_ == 0) {
      if (awaitingChunkEnd_) {
        // The CR LF after a chunk's data.
        std::string line;
        int rc = takeLine(line, blocking);
        if (rc < 0) return rc;
        if (!line.empty()) return kErrInvalidData;
        awaitingChunkEnd_ = false;
      }
      int rc = readChunkSize(blocking);
      if (rc < 0) return rc;
      continue;
    }
    size_t available = in_.size() - inStart_;
    if (available == 0) {
      int rc = pull(blocking);
      // In until-close mode, end of stream ends the body normally; in the other modes it cuts the
      // body short.
      if (rc == kErrEndOfStream && mode_ == BodyMode::UntilClose) {
        bodyDone_ = true;
        return 0;
      }
      if (rc == kErrEndOfStream) return kErrIo;
      if (rc < 0) return rc;
      continue;
    }
    size_t n = std::min(available, size_t(size));
    // Stops at the end of the current body or chunk, so bytes that belong to the next part stay in
    // in_.
    if (mode_ != BodyMode::UntilClose && n > bodyRemaining_) n = size_t(bodyRemaining_);
    std::memcpy(buffer, in_.data() + inStart_, n);
    inStart_ += n;
    if (mode_ != BodyMode::UntilClose) {
      bodyRemaining_ -= n;
      if (bodyRemaining_ == 0) {
        if (mode_ == BodyMode::Length)
          bodyDone_ = true;
        else
          awaitingChunkEnd_ = true;
      }
    }
    return int(n);
  }
}

int RtmptTunnel::open() {
  uint8_t zero = 0;
  // The open request carries a single zero byte.
  int rc = sendRequest("/open/1", &zero, 1);
  if (rc < 0) return rc;
  rc = readHeaders(true);
  if (rc < 0) return kErrIo;
  std::string reply;
  uint8_t piece[64];
  for (;;) {
    int n = readBody(piece, sizeof piece, true);
    if (n < 0) return kErrIo;
    if (n == 0) break;
    reply.append(reinterpret_cast<char*>(piece), size_t(n));
    // The whole body is the client id and must stay within kMaxClientIdLength.
    if (reply.size() > size_t(kMaxClientIdLength)) {
      log(LogLevel::Error, "rtmpt: client id of %zu bytes or more", reply.size());
      return kErrIo;
    }
  }
  while (!reply.empty() && isSpace(uint8_t(reply.back()))) reply.pop_back();
  // The trimmed id is part of every later request path, and the sequence restarts at 0.
  clientId_ = reply;
  replyOutstanding_ = false;
  sequence_ = 0;
  rtmpBytesRead_ = 0;
  out_.clear();
  initialized_ = true;
  return 0;
}

int RtmptTunnel::read(uint8_t* buffer, int size, bool blocking) {
  if (!initialized_ || !http_) return kErrIo;
  if (size <= 0) return 0;
  // Bytes already buffered do not stretch a bound either.
  if (!finishing_ && pastDeadline()) return kErrIo;
  Clock::time_point start = Clock::now();
  for (;;) {
    if (replyOutstanding_) {
      if (!headersDone_) {
        int rc = readHeaders(blocking);
        if (rc < 0) return rc;
      }
      // The first body byte of every reply goes into `interval` and is dropped, once per reply.
      if (!intervalSkipped_) {
        uint8_t interval;
        int rc = readBody(&interval, 1, blocking);
        if (rc < 0) return rc;
        intervalSkipped_ = true;
      }
      int n = readBody(buffer, size, blocking);
      if (n > 0) {
        rtmpBytesRead_ += n;
        return n;
      }
      if (n < 0) return n;
      // An empty remaining body ends this reply; the loop then sends the next request.
      replyOutstanding_ = false;
    }
    // While closing, no new request is sent.
    if (finishing_) return kErrWouldBlock;
    int rc;
    // Pending writes go out as "send"; with nothing pending, an "idle" request carrying one zero
    // byte polls the server.
    if (!out_.empty()) {
      rc = sendCommand("send");
    } else {
      // Sleeps only when the previous reply gave no RTMP bytes, so busy exchanges are not slowed.
      if (rtmpBytesRead_ == 0 && idleWaitMs_ > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(idleWaitMs_));
      out_.push_back(0);
      rc = sendCommand("idle");
    }
    if (rc < 0) return rc;
    // A non-blocking read only sends the request; a later call reads the reply.
    if (!blocking) return kErrWouldBlock;
    // A server that answers every request with nothing must not hold a blocking read for ever.
    auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    // Otherwise keeps sending requests until data arrives, until more than timeoutMs_ has passed
    // since this call began, or until the deadline passes.
    if (waited > timeoutMs_ || (deadline_ != Clock::time_point::max() && Clock::now() >= deadline_))
      return kErrIo;
  }
}

int RtmptTunnel::waitReadable(int timeoutMs) {
  if (!initialized_ || !http_) return kErrIo;
  // Buffered reply bytes, or no request outstanding: the next read has work to do at once.
  if (inStart_ < in_.size() || !replyOutstanding_) return 1;
  return http_->waitReadable(timeoutMs);
}

int RtmptTunnel::write(const uint8_t* buffer, int size) {
  if (!initialized_) return kErrIo;
  if (size <= 0) return 0;
  size_t needed = out_.size() + size_t(size);
  // Reserves twice what is needed, so a run of small writes does not reallocate each time.
  if (out_.capacity() < needed) out_.reserve(needed * 2);
  out_.insert(out_.end(), buffer, buffer + size);
  // Writes never touch the network; the bytes go out with the request of the next read.
  return size;
}

void RtmptTunnel::close() {
  if (!http_) return;
  if (initialized_) {
    // finishing_ makes read skip the deadline check and stop after the current reply.
    finishing_ = true;
    // Drop the rest of the current reply, then say goodbye; neither may hold us long, not even
    // a server that drips its reply.
    setTimeout(std::min(timeoutMs_, 1000));
    // Example: a 5000 ms timeout becomes 1000 ms, and the deadline is at most one second away.
    setDeadline(std::min(deadline_, Clock::now() + std::chrono::milliseconds(1000)));
    if (replyOutstanding_) {
      uint8_t sink[4096];
      // Drains the body only if the headers are already read or can be read; any error ends the
      // drain.
      if (headersDone_ || readHeaders(true) == 0)
        while (readBody(sink, sizeof sink, true) > 0) {
        }
      replyOutstanding_ = false;
    }
    out_.clear();
    out_.push_back(0);
    // The result of the close request is ignored, and the HTTP connection is closed in any case.
    sendCommand("close");
    initialized_ = false;
  }
  http_->close();
  // With http_ reset, a later close, including the destructor's, returns at once.
  http_.reset();
}

}  // namespace kavuno::rtmp
