#pragma once
// The engine's debug log: plain lines, each with a tag. Lines go to standard error by default;
// a host or a test can install its own sink (for example to capture the lines).

#include <functional>
#include <string>
#include <string_view>

namespace eng {

using LogSink = std::function<void(std::string_view tag, std::string_view line)>;

// Writes one line under `tag`. Thread-safe.
void logLine(std::string_view tag, std::string_view line);
// printf-style convenience for logLine.
void logf(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Replaces the sink; an empty function restores the default (standard error).
void setLogSink(LogSink sink);

}  // namespace eng
