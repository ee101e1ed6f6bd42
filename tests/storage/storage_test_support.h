#pragma once
// Small helpers for the storage tests: file writing and capture of log lines (the temporary
// directory is the shared one).

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "tests/support/temp_dir.h"

namespace eng::test {

using test_support::TempDir;

inline void writeText(const std::string& path, std::string_view content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

inline std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Collects every log line while alive ("tag: line").
class LogCapture {
 public:
  LogCapture() {
    setLogSink([this](std::string_view tag, std::string_view line) {
      lines.push_back(std::string(tag) + ": " + std::string(line));
    });
  }
  ~LogCapture() { setLogSink({}); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> lines;
};

}  // namespace eng::test
