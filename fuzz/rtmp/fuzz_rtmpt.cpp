// The RTMPT tunnel's reply parser: the open's client id, then status lines, headers, lengths,
// chunked bodies and the polling byte of command replies, read as RTMP bytes.
#include "rtmp/MemoryTransport.h"
#include "rtmp/RtmpLog.h"
#include "rtmp/RtmptTunnel.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kavuno::rtmp;
  static bool quiet = (setLogSink([](LogLevel, const char*) {}), true);
  (void)quiet;
  auto http = std::make_unique<MemoryTransport>(data, size);
  RtmptTunnel tunnel(std::move(http), "127.0.0.1:80");
  tunnel.setIdleWaitMs(0);
  tunnel.setTimeout(0);
  if (tunnel.open() != 0) return 0;
  uint8_t buffer[512];
  tunnel.write(buffer, 16);
  for (int i = 0; i < 64; ++i) {
    int n = tunnel.read(buffer, int(i % 3 == 0 ? 1 : sizeof buffer), i % 2 == 0);
    if (n < 0 && n != -11) break;
  }
  tunnel.close();
  return 0;
}
