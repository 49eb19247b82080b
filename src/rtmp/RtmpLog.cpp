/*
 * Formats diagnostics and sends them to one process-wide sink, or to stderr when no sink is set,
 * and maps the library's error codes to short texts. The sink lives in a function-local static, so
 * it exists before its first use. Swapping it returns the previous sink, so a caller can put it
 * back.
 */
#include "rtmp/RtmpLog.h"

#include "rtmp/RtmpErrors.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

namespace kavuno::rtmp {

namespace {
LogSink& sinkSlot() {
  static LogSink sink;
  return sink;
}
}  // namespace

LogSink setLogSink(LogSink sink) { return std::exchange(sinkSlot(), std::move(sink)); }

void log(LogLevel level, const char* format, ...) {
  LogSink& sink = sinkSlot();
  // Without a sink, only Error and Warning lines reach stderr; Info and the more verbose levels
  // are dropped before any formatting.
  if (!sink && level > LogLevel::Warning) return;
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (sink)
    sink(level, line);
  else
    std::fprintf(stderr, "[rtmp] %s\n", line);
}

const char* errorText(int code) {
  switch (code) {
    case kErrFailed:
      return "failed";
    case kErrIo:
      return "I/O error";
    case kErrWouldBlock:
      return "would block";
    case kErrNoMemory:
      return "out of memory";
    case kErrInvalidArgument:
      return "invalid argument";
    case kErrInvalidData:
      return "invalid data";
    case kErrEndOfStream:
      return "end of stream";
    case kErrGeneric:
      return "generic error";
    default:
      // Unknown negative codes read "error"; zero and positive values, such as byte counts, read
      // "ok".
      return code < 0 ? "error" : "ok";
  }
}

}  // namespace kavuno::rtmp
