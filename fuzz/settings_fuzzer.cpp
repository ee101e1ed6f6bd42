// The settings file as a damaged disk, an old version or a hand edit may leave it: the store
// starts without a crash, every value reads as every type, and what it flushes loads back the
// same.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/storage/settings_store.h"

namespace {

// Flushes sync to disk; in memory they cost nothing, so the fuzzer runs many times faster.
std::string memoryDirectory() {
  std::error_code ec;
  if (std::filesystem::is_directory("/dev/shm", ec))
    return "/dev/shm";
  return std::filesystem::temp_directory_path().string();
}

// A directory of its own for the whole run, removed when the fuzzer ends normally.
struct TempDir {
  TempDir() {
    std::string pattern =
        (std::filesystem::path(memoryDirectory()) / "glimmora-settings-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
      std::abort();
    path = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

const std::string& directory() {
  static const TempDir dir;
  return dir.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& dir = directory();
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
    std::filesystem::remove_all(entry.path(), ec);
  const std::string path = dir + "/settings.plist";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }

  eng::SettingsStore store(path);
  const auto entries = store.entries();
  for (const auto& [key, text] : entries) {
    (void)store.getBool(key);
    (void)store.getInt(key);
    (void)store.getFloat(key);
    if (store.getString(key) != text)
      std::abort();
  }
  store.setInt("Level_2_open", 1);
  if (!store.flush())
    return 0;  // logged; nothing to compare

  eng::SettingsStore again(path);
  if (again.startState() != eng::SettingsStore::StartState::Loaded ||
      again.entries() != store.entries())
    std::abort();  // a flushed store must load back as it was
  return 0;
}
