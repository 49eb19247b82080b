// AMF0 decoding: value sizes, property look-up, string and number readers, and both
// conversions into value lists.
#include "rtmp/Amf0.h"
#include "rtmp/RtmpLog.h"
#include "rtmp/rpc.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The comma expression installs a silent log sink once per process, so decoder logging never
  // runs for each input.
  static bool quiet = (kavuno::rtmp::setLogSink([](kavuno::rtmp::LogLevel, const char*) {}), true);
  (void)quiet;
  const uint8_t* end = data + size;
  for (const uint8_t* p = data; p < end;) {
    int n = kavuno::rtmp::amf::valueSize(p, end);
    // A size of zero or less ends the walk; otherwise p could stall or move backwards.
    if (n <= 0) break;
    p += n;
  }
  char text[128];
  kavuno::rtmp::amf::propertyText(data, end, "level", text, sizeof text);
  // The limit of 8 is smaller than the buffer, so longer descriptions meet the truncating path.
  kavuno::rtmp::amf::propertyText(data, end, "description", text, 8);
  const uint8_t* p = data;
  kavuno::rtmp::amf::readString(&p, end, text, sizeof text);
  double number;
  // p is passed by address, so the number is read from wherever readString left it.
  kavuno::rtmp::amf::readNumber(&p, end, &number);
  const unsigned char* q = data;
  amf_object_size(&q, end);
  rpc_list_free(convert_amf_to(data, int(size)));
  rpc_list_free(convert_amf_to_args(data, int(size)));
  return 0;
}
