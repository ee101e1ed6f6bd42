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

// Outside text made safe for a log line or a terminal: control characters (C0, DEL and the C1
// range) and bytes that are not UTF-8 are written as \xHH (\n, \r, \t by name, C1 as \u00HH),
// a backslash as two. Nothing is dropped, so a NUL cannot cut the text short. logLine() applies
// it to every line; code that prints outside text elsewhere calls it itself.
std::string escapeForLog(std::string_view text);

}  // namespace eng
