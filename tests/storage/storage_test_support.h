#pragma once
// Small helpers for the storage tests: file writing and capture of log lines (the temporary
// directory is the shared one).

#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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

// A forked child that tells its parent through a pipe as each step of its work ends (one byte),
// so that the parent can kill it within a chosen step however fast the build is and however
// busy the machine (the disk's syncs above all).
using Micros = std::chrono::microseconds;
// A child that reports no step for this long is stuck: the test fails instead of waiting on.
inline constexpr int kNoProgressMilliseconds = 60'000;
inline constexpr char kStepDone = '.';

// In the child: the step that just ended.
inline void reportStepDone(int progress) {
  if (::write(progress, &kStepDone, 1) != 1)
    ::_exit(1);
}

// In the parent: waits until the child reports the end of a step; false when it stopped or
// went silent.
inline bool awaitStepDone(int progress) {
  pollfd ready{progress, POLLIN, 0};
  char done = 0;
  return ::poll(&ready, 1, kNoProgressMilliseconds) == 1 && ::read(progress, &done, 1) == 1 &&
         done == kStepDone;
}

inline Micros since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<Micros>(std::chrono::steady_clock::now() - start);
}

}  // namespace eng::test
