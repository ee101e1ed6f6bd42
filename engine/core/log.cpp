/*
 * Sends each line to the installed sink, or to standard error without one, holding one mutex that
 * also guards replacing the sink. A sink must not log or call setLogSink itself, because the mutex
 * is not recursive.
 */
#include "engine/core/log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace eng {
namespace {

std::mutex& sinkMutex() {
  static std::mutex m;
  return m;
}
LogSink& sink() {
  static LogSink s;
  return s;
}

}  // namespace

void logLine(std::string_view tag, std::string_view line) {
  std::lock_guard lock(sinkMutex());
  if (sink()) {
    sink()(tag, line);
    return;
  }
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(tag.size()), tag.data(),
               static_cast<int>(line.size()), line.data());
}

void logf(const char* tag, const char* format, ...) {
  // Longer messages are cut to 1023 characters.
  char buffer[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  logLine(tag, buffer);
}

void setLogSink(LogSink s) {
  std::lock_guard lock(sinkMutex());
  sink() = std::move(s);
}

}  // namespace eng
