#include "engine/core/log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace eng {
namespace {

constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7F;
constexpr char32_t kFirstC1 = 0x80;
constexpr char32_t kLastC1 = 0x9F;
constexpr char32_t kFirstSurrogate = 0xD800;
constexpr char32_t kLastSurrogate = 0xDFFF;
constexpr char32_t kLastCodePoint = 0x10FFFF;
// Room for most lines, so that formatting needs one pass.
constexpr int kFormatBufferBytes = 1024;

std::mutex& sinkMutex() {
  static std::mutex m;
  return m;
}
LogSink& sink() {
  static LogSink s;
  return s;
}

void appendHex(std::string& out, const char* prefix, unsigned value, int digits) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += prefix;
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
    out += kHex[(value >> shift) & 0xF];
}

// Length of the well-formed UTF-8 sequence at the start of `s` with its code point, or 0 when
// the first byte starts none (overlong forms, surrogates and values beyond U+10FFFF included).
std::size_t utf8Sequence(std::string_view s, char32_t* codePoint) {
  const auto lead = static_cast<unsigned char>(s[0]);
  std::size_t length = 0;
  char32_t value = 0;
  char32_t least = 0;
  if (lead >= 0xC0 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF7) {
    length = 4, value = lead & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  if (s.size() < length)
    return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(s[i]);
    if ((next & 0xC0) != 0x80)
      return 0;
    value = (value << 6) | (next & 0x3F);
  }
  if (value < least || value > kLastCodePoint ||
      (value >= kFirstSurrogate && value <= kLastSurrogate))
    return 0;
  *codePoint = value;
  return length;
}

}  // namespace

std::string escapeForLog(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= kFirstPrintable && byte < kDelete) {
      if (byte == '\\')
        out += '\\';
      out += static_cast<char>(byte);
      ++i;
      continue;
    }
    if (byte == '\n' || byte == '\r' || byte == '\t') {
      out += byte == '\n' ? "\\n" : byte == '\r' ? "\\r" : "\\t";
      ++i;
      continue;
    }
    char32_t codePoint = 0;
    const std::size_t length = byte > kDelete ? utf8Sequence(text.substr(i), &codePoint) : 0;
    if (length == 0) {
      appendHex(out, "\\x", byte, 2);
      ++i;
    } else if (codePoint >= kFirstC1 && codePoint <= kLastC1) {
      appendHex(out, "\\u", static_cast<unsigned>(codePoint), 4);
      i += length;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
  return out;
}

void logLine(std::string_view tag, std::string_view line) {
  const std::string safeTag = escapeForLog(tag);
  const std::string safeLine = escapeForLog(line);
  std::lock_guard lock(sinkMutex());
  if (sink()) {
    sink()(safeTag, safeLine);
    return;
  }
  std::fprintf(stderr, "%s: %s\n", safeTag.c_str(), safeLine.c_str());
}

void logf(const char* tag, const char* format, ...) {
  char buffer[kFormatBufferBytes];
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int needed = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (needed < 0) {
    va_end(again);
    logLine(tag, std::string("(a log line could not be formatted: ") + format + ")");
    return;
  }
  if (static_cast<std::size_t>(needed) < sizeof buffer) {
    va_end(again);
    logLine(tag, std::string_view(buffer, static_cast<std::size_t>(needed)));
    return;
  }
  // Longer lines are formatted again into a buffer of their size rather than cut.
  std::string line(static_cast<std::size_t>(needed) + 1, '\0');
  std::vsnprintf(line.data(), line.size(), format, again);
  va_end(again);
  line.resize(static_cast<std::size_t>(needed));
  logLine(tag, line);
}

void setLogSink(LogSink s) {
  std::lock_guard lock(sinkMutex());
  sink() = std::move(s);
}

}  // namespace eng
