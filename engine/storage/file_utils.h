#pragma once
// File utilities: the writable and resources directories of the host, file lookup and reading,
// and the one crash-safe way of writing a file that the engine uses.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace eng {

// Readable size limit when none is given.
inline constexpr std::size_t kNoFileSizeLimit = static_cast<std::size_t>(-1);

class FileUtils {
 public:
  // Sets the directory for settings, photos and copies, made absolute against the working
  // directory of this moment; a '/' is appended when missing and the directory is created
  // when missing. Returns false (with a reason) if it cannot be created;
  // the directory is set all the same, so a later ensureWritable() can retry.
  bool setWritableDirectory(const std::string& dir, std::string* error = nullptr);
  // Absolute, always ends with '/'. Empty until set.
  const std::string& writableDirectory() const { return writableDir_; }
  // Creates the writable directory if missing and checks that files can be made in it.
  bool ensureWritable(std::string* error = nullptr) const;

  // Sets the directory the host ships resources in, made absolute as the writable one; a '/'
  // is appended when missing.
  void setResourcesDirectory(const std::string& dir);
  const std::string& resourcesDirectory() const { return resourcesDir_; }
  // resources directory + name if that file exists (an absolute name is checked as it is);
  // empty otherwise.
  std::string fullPathForResource(const std::string& name) const;

  // True if `path` names a regular file (directly or through a link).
  static bool fileExists(const std::string& path);
  // Whole content of a regular file; nullopt with a reason when it cannot be read or is larger
  // than maxBytes.
  static std::optional<std::string> readFile(const std::string& path, std::string* error = nullptr,
                                             std::size_t maxBytes = kNoFileSizeLimit);

 private:
  std::string writableDir_;
  std::string resourcesDir_;
};

// Replaces `path` with `data` so that a process killed at any moment leaves either the old or
// the new complete file: writes a temporary file in the same directory, fsyncs it, renames it
// over the target and fsyncs the directory. On failure the target is untouched, no temporary
// file is left, and `error` gets the reason.
bool writeFileAtomically(const std::string& path, const void* data, std::size_t size,
                         std::string* error = nullptr);
inline bool writeFileAtomically(const std::string& path, const std::string& data,
                                std::string* error = nullptr) {
  return writeFileAtomically(path, data.data(), data.size(), error);
}

// Told of every file writeFileAtomically() has put in place (after the rename, on the calling
// thread): the browser build keeps the writable directory in IndexedDB and saves it from here.
// An empty function removes the listener.
using FileWrittenListener = std::function<void(const std::string& path)>;
void setFileWrittenListener(FileWrittenListener listener);

// Removes temporary files that writeFileAtomically() left for `path` in a process that was
// killed mid-write (files of processes still running are left alone). Returns how many.
int removeStaleTemporaryFiles(const std::string& path);

// Desktop default for the writable directory: $XDG_DATA_HOME/<app>/, else ~/.local/share/<app>/.
std::string defaultWritableDirectory(const std::string& appName);

}  // namespace eng
