#pragma once
// A fresh directory under the system's temporary folder for one test (or one run), removed with
// everything in it when the object goes. Names are made by mkdtemp, so parallel test processes
// never share one.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

class TempDir {
 public:
  // `purpose` goes into the name ("glimmora-<purpose>-XXXXXX"), for a person looking at /tmp.
  explicit TempDir(std::string_view purpose = "test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // Ends with '/'; empty if the directory could not be made.
  const std::string& path() const { return path_; }
  // The same directory without the trailing '/', for joining with operator/.
  std::filesystem::path folder() const { return std::filesystem::path(path_).parent_path(); }
  std::string file(std::string_view name) const { return path_ + std::string(name); }
  // A sub-directory, made if missing; without the trailing '/'.
  std::string dir(std::string_view name) const;
  // Names in the directory, sorted.
  std::vector<std::string> list() const;

 private:
  std::string path_;
};

}  // namespace test_support
