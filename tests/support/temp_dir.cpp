#include "tests/support/temp_dir.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>

namespace test_support {

TempDir::TempDir(std::string_view purpose) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / ("glimmora-" + std::string(purpose) + "-XXXXXX"))
          .string();
  if (::mkdtemp(pattern.data()))
    path_ = pattern + "/";
}

TempDir::~TempDir() {
  std::error_code ec;
  if (!path_.empty())
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::dir(std::string_view name) const {
  const std::string made = path_ + std::string(name);
  std::error_code ec;
  std::filesystem::create_directories(made, ec);
  return made;
}

std::vector<std::string> TempDir::list() const {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(path_, ec))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace test_support
