// Throughput of our AMF0 decoding and chunk reassembly against librtmp's, on the same bytes.
// Both read chunks the way they do on a connection, copying through their receive buffers:
// librtmp through its socket buffer, ours through TcpTransport. The recv() below serves both the
// recorded stream from memory, so that neither side pays for the kernel. Ours reads as a poll
// does: each message is handled before the next is read, so one that lies whole in the receive
// buffer is not copied again.
#include "rtmp/Amf0.h"
#include "rtmp/MemoryTransport.h"
#include "rtmp/RtmpPacket.h"
#include "rtmp/TcpTransport.h"
#include "rtmp/rpc.h"

#include <librtmp/amf.h>
#include <librtmp/log.h>
#include <librtmp/rtmp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <vector>

using namespace kavuno::rtmp;

namespace {

constexpr int kMemoryFd = 987654;
const uint8_t* gStream = nullptr;
size_t gStreamSize = 0;
size_t gStreamPos = 0;

}  // namespace

extern "C" ssize_t recv(int fd, void* buffer, size_t size, int flags) {
  if (fd == kMemoryFd) {
    size_t n = std::min(size, gStreamSize - gStreamPos);
    std::memcpy(buffer, gStream + gStreamPos, n);
    gStreamPos += n;
    return ssize_t(n);
  }
  using Recv = ssize_t (*)(int, void*, size_t, int);
  static Recv real = reinterpret_cast<Recv>(dlsym(RTLD_NEXT, "recv"));
  return real(fd, buffer, size, flags);
}

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 15;

// One timed round of `run` (each call processes `bytes`), repeated for at least 0.2 s, in MB/s.
template <typename Run>
double roundThroughput(size_t bytes, Run run) {
  auto start = Clock::now();
  int passes = 0;
  double seconds = 0;
  do {
    run();
    ++passes;
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
  } while (seconds < 0.2);
  return double(bytes) * passes / seconds / 1e6;
}

struct Comparison {
  double ours = 0, theirs = 0;  // best round of each, MB/s
  double ratio = 0;             // median of the rounds' ratios
};

// Rounds of ours and theirs one after the other, so that a busy machine slows both alike; the
// ratio of each round, and their median.
template <typename Ours, typename Theirs>
Comparison compare(size_t bytes, Ours ours, Theirs theirs) {
  Comparison c;
  std::vector<double> ratios;
  for (int round = 0; round < kRounds; ++round) {
    double a = roundThroughput(bytes, ours);
    double b = roundThroughput(bytes, theirs);
    c.ours = std::max(c.ours, a);
    c.theirs = std::max(c.theirs, b);
    ratios.push_back(a / b);
  }
  std::sort(ratios.begin(), ratios.end());
  c.ratio = ratios[ratios.size() / 2];
  return c;
}

std::vector<uint8_t> amf(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

std::vector<uint8_t> str(const std::string& s) {
  std::vector<uint8_t> out(3 + s.size());
  amf::writeString(out.data(), out.data() + out.size(), s);
  return out;
}

std::vector<uint8_t> num(double v) {
  std::vector<uint8_t> out(9);
  amf::writeNumber(out.data(), out.data() + 9, v);
  return out;
}

std::vector<uint8_t> name(const std::string& s) {
  std::vector<uint8_t> out = str(s);
  out.erase(out.begin());
  return out;
}

// The arguments of the server calls a room receives.
std::vector<std::vector<uint8_t>> serverCallArguments() {
  std::vector<std::vector<uint8_t>> payloads;
  std::string seed =
      "{\"type\":\"1\",\"act\":\"0\",\"code\":\"0\",\"msg\":\"%E4%BD%A0%E5%A5%BD\",\"fi\":\"1001\","
      "\"fn\":\"viewer\",\"ti\":\"0\",\"tn\":\"\",\"info\":\"\",\"roomId\":\"123\"}";
  payloads.push_back(amf({{0x05}, str("public"), str(seed)}));
  payloads.push_back(amf({{0x05}, str("public"), str(seed + "$%^" + seed + "$%^" + seed)}));
  payloads.push_back(amf({{0x05}, {0x01, 0x01}}));
  payloads.push_back(amf({{0x05}, str("stream"), str("123"), str("0"), num(900), {0x01, 0x01}}));
  // A list of twenty members, each an object.
  std::vector<uint8_t> list = {0x05, 0x0A, 0, 0, 0, 20};
  for (int i = 0; i < 20; ++i) {
    auto member = amf({{0x03},
                       name("uid"),
                       str(std::to_string(1000 + i)),
                       name("nickName"),
                       str("viewer"),
                       name("level"),
                       num(i % 30),
                       name("richLevel"),
                       num(3),
                       {0, 0, 9}});
    list.insert(list.end(), member.begin(), member.end());
  }
  payloads.push_back(list);
  return payloads;
}

// The bytes of a stream of messages as a server sends them.
std::vector<uint8_t> chunkStream(const std::vector<std::vector<uint8_t>>& payloads, int chunkSize,
                                 int* messages) {
  auto table = std::make_unique<ChunkHeader[]>(kHeaderTableSize);
  std::vector<uint8_t> out;
  uint8_t* buffer = nullptr;
  int capacity = 0, length = 0;
  *messages = 0;
  for (int repeat = 0; repeat < 400; ++repeat) {
    for (size_t i = 0; i < payloads.size(); ++i) {
      rtmp_packet p;
      p.channel = i % 3 == 2 ? 70 : 3;
      p.type = 20;
      p.timestamp = uint32_t(repeat * 40);
      p.size = int(payloads[i].size());
      p.data = const_cast<uint8_t*>(payloads[i].data());
      rtmp_packet_frame(p, chunkSize, table.get(), &buffer, &capacity, &length);
      ++*messages;
    }
  }
  out.assign(buffer, buffer + length);
  std::free(buffer);
  return out;
}

}  // namespace

int main() {
  RTMP_LogSetLevel(RTMP_LOGCRIT);  // the end of each recorded stream is no error worth a line
  std::printf(
      "RTMP client against librtmp 2.4, same bytes; MB/s of the best round, ratio the median of "
      "%d rounds' ratios\n\n",
      kRounds);

  // AMF0: the arguments of server calls into the values handed to the room.
  auto args = serverCallArguments();
  size_t amfBytes = 0;
  for (const auto& a : args) amfBytes += a.size();
  // Both must take the whole of each payload for the comparison to mean anything.
  for (const auto& a : args) {
    AMFObject obj;
    int used = AMF_Decode(&obj, reinterpret_cast<const char*>(a.data()), int(a.size()), FALSE);
    AMF_Reset(&obj);
    rpc_node* list = convert_amf_to_args(a.data(), int(a.size()));
    if (used != int(a.size()) || !list) {
      std::printf("decoders disagree on a payload (librtmp used %d of %zu)\n", used, a.size());
      return 1;
    }
    rpc_list_free(list);
  }
  Comparison amfResult = compare(
      amfBytes * 1000,
      [&] {
        for (int i = 0; i < 1000; ++i)
          for (const auto& a : args) rpc_list_free(convert_amf_to_args(a.data(), int(a.size())));
      },
      [&] {
        for (int i = 0; i < 1000; ++i)
          for (const auto& a : args) {
            AMFObject obj;
            AMF_Decode(&obj, reinterpret_cast<const char*>(a.data()), int(a.size()), FALSE);
            AMF_Reset(&obj);
          }
      });
  std::printf("AMF0 decoding      ours %8.1f MB/s   librtmp %8.1f MB/s   ratio %.2fx\n",
              amfResult.ours, amfResult.theirs, amfResult.ratio);

  // Chunk reassembly: whole messages out of the chunk stream.
  std::vector<std::vector<uint8_t>> payloads = args;
  payloads.push_back(std::vector<uint8_t>(6000, 0x41));
  payloads.push_back(std::vector<uint8_t>(40, 0x42));
  bool allOk = true;
  double worst = 1e9;
  for (int chunkSize : {128, 4096}) {
    int messages = 0;
    std::vector<uint8_t> stream = chunkStream(payloads, chunkSize, &messages);
    // Each side is one connection that stays open: its state (our header table, librtmp's
    // RTMP) is made once, and every pass reads the recorded messages again through a fresh
    // receive buffer. No pass ends in end-of-stream: librtmp closes the connection on it.
    auto table = std::make_unique<ChunkHeader[]>(kHeaderTableSize);
    int oursCount = 0, theirsCount = 0;
    bool borrow = true;
    auto oursRun = [&] {
      gStream = stream.data();
      gStreamSize = stream.size();
      gStreamPos = 0;
      TcpTransport in;
      in.adopt(kMemoryFd);
      oursCount = 0;
      rtmp_packet p;
      // As a poll reads: each message handled before the next is read.
      while (oursCount < messages &&
             rtmp_packet_read(in, chunkSize, table.get(), &p, -1, borrow) > 0) {
        ++oursCount;
        rtmp_packet_destroy(&p);
      }
      in.adopt(-1);
    };
    RTMP r;
    RTMP_Init(&r);
    r.m_inChunkSize = chunkSize;
    r.m_bSendCounter = FALSE;  // no acknowledgements to send mid-stream
    auto theirsRun = [&] {
      gStream = stream.data();
      gStreamSize = stream.size();
      gStreamPos = 0;
      r.m_sb.sb_socket = kMemoryFd;
      r.m_sb.sb_size = 0;
      r.m_sb.sb_start = r.m_sb.sb_buf;
      theirsCount = 0;
      RTMPPacket packet = {};
      while (theirsCount < messages && RTMP_ReadPacket(&r, &packet)) {
        if (RTMPPacket_IsReady(&packet)) {
          ++theirsCount;
          RTMPPacket_Free(&packet);
        }
      }
    };
    Comparison result = compare(stream.size(), oursRun, theirsRun);
    // The same without borrowing: every message copied out of the receive buffer, as librtmp
    // does.
    borrow = false;
    Comparison copying = compare(stream.size(), oursRun, theirsRun);
    r.m_sb.sb_socket = -1;
    RTMP_Close(&r);
    if (oursCount != messages || theirsCount != messages) {
      std::printf("message counts differ: framed %d, ours %d, librtmp %d\n", messages, oursCount,
                  theirsCount);
      allOk = false;
    }
    worst = std::min(worst, result.ratio);
    std::printf(
        "chunks of %4d     ours %8.1f MB/s   librtmp %8.1f MB/s   ratio %.2fx  (%d messages, %zu "
        "bytes)\n",
        chunkSize, result.ours, result.theirs, result.ratio, messages, stream.size());
    std::printf("  without borrowing ours %8.1f MB/s   librtmp %8.1f MB/s   ratio %.2fx\n",
                copying.ours, copying.theirs, copying.ratio);
  }
  double load[1] = {-1};
  getloadavg(load, 1);
  std::printf("load average %.2f\n", load[0]);
  std::printf("\nlowest ratio: %.2fx, median of %d rounds each (goal: 2x)\n",
              std::min(worst, amfResult.ratio), kRounds);
  return allOk ? 0 : 1;
}
