#pragma once

#include <functional>

// Diagnostics of the RTMP client. The library has no Qt; the application installs a sink
// that forwards the lines to its own log. Without a sink, errors and warnings go to stderr.
namespace kavuno::rtmp {

enum class LogLevel { Error, Warning, Info, Verbose, Debug };

using LogSink = std::function<void(LogLevel, const char* line)>;

// Replaces the sink; an empty function restores the default. Returns the previous sink.
LogSink setLogSink(LogSink sink);

void log(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace kavuno::rtmp
