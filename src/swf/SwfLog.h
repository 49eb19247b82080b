#pragma once

#include <functional>

// Diagnostics of the SWF engine. The engine has no Qt and writes nothing itself: every line goes
// to the sink the application installs (forwarding to its own log); without a sink lines are
// dropped.
namespace swf {

enum class LogLevel { Error, Warning, Info, Debug };

using LogSink = std::function<void(LogLevel, const char* line)>;

// Replaces the sink; an empty function drops lines again. Returns the previous sink.
LogSink SetLogSink(LogSink sink);

// Formats one line (printf-style, no trailing newline) and hands it to the sink.
void Log(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace swf
