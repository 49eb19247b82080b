/*
 * Keeps one process-wide sink in a function-local static and formats each line into a 512-byte
 * buffer, where longer lines are cut off, before handing it over.
 */
#include "swf/SwfLog.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

namespace swf {

namespace {
LogSink& Sink() {
  static LogSink sink;
  return sink;
}
}  // namespace

LogSink SetLogSink(LogSink sink) { return std::exchange(Sink(), std::move(sink)); }

void Log(LogLevel level, const char* format, ...) {
  const LogSink& sink = Sink();
  if (!sink) return;
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  sink(level, line);
}

}  // namespace swf
