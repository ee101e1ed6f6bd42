#include "engine/storage/file_utils.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace eng {
namespace {

namespace fs = std::filesystem;

constexpr char kSeparator = '/';
// Temporary files are named ".<target>.<pid>.<n>.tmp" beside the target: hidden, and the pid
// lets a later run tell the leftovers of a killed process from a write still in progress.
constexpr const char* kTempSuffix = ".tmp";
constexpr std::size_t kReadChunkBytes = 64 * 1024;

std::string errnoText(int err) {
  return std::error_code(err, std::generic_category()).message();
}

void setError(std::string* error, std::string text) {
  if (error) {
    *error = std::move(text);
  }
}

// An empty name becomes the current directory rather than "/", which appending alone would
// produce.
std::string withSeparator(std::string dir) {
  if (dir.empty()) {
    return "./";
  }
  if (dir.back() != kSeparator) {
    dir += kSeparator;
  }
  return dir;
}

// A directory as an absolute path with its separator: a relative name is resolved against the
// working directory now, so that no later lookup reads it relative to something else (the
// resources, or another working directory).
std::string absoluteDirectory(const std::string& dir) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(dir.empty() ? fs::path(".") : fs::path(dir), ec);
  return withSeparator(ec ? dir : absolute.lexically_normal().string());
}

struct SplitPath {
  std::string dir;   // with a trailing separator, "./" for a bare name
  std::string base;  // file name
};

// Splits after the last '/': "a/b.txt" gives "a/" and "b.txt", "/b.txt" gives "/" and "b.txt", and
// "a/" gives an empty base, which writeFileAtomically() rejects.
SplitPath splitPath(const std::string& path) {
  const auto slash = path.rfind(kSeparator);
  if (slash == std::string::npos) {
    return {"./", path};
  }
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

std::string tempPrefix(const std::string& base) {
  return "." + base + ".";
}

// Owns a descriptor and closes it on every way out of a function; a negative value means there is
// nothing to close. Copying is deleted because two owners would close the same number twice.
class FdGuard {
 public:
  explicit FdGuard(int fd) : fd_(fd) {}
  ~FdGuard() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  FdGuard(const FdGuard&) = delete;
  FdGuard& operator=(const FdGuard&) = delete;
  int get() const { return fd_; }
  // Closes now so the caller sees the result (a delayed write error can show up only here).
  int close() {
    const int rc = ::close(fd_);
    // Cleared even when close fails, so the destructor does not close a number that another open
    // may have received by then.
    fd_ = -1;
    return rc;
  }

 private:
  int fd_;
};

bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    // write() may take fewer bytes than asked: if it accepts 4 of 10, data moves on by 4 and 6
    // remain for the next round.
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

FileWrittenListener& fileWrittenListener() {
  static FileWrittenListener listener;
  return listener;
}

// Makes a rename durable; syncing the file covers its content but not the directory entry that
// names it.
bool syncDirectory(const std::string& dir, std::string* error) {
  FdGuard fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0) {
    setError(error, "cannot open directory '" + dir + "': " + errnoText(errno));
    return false;
  }
  // Some file systems cannot sync a directory (EINVAL); the rename is then as durable as they
  // make it and there is nothing more to do.
  if (::fsync(fd.get()) != 0 && errno != EINVAL) {
    setError(error, "cannot sync directory '" + dir + "': " + errnoText(errno));
    return false;
  }
  return true;
}

}  // namespace

bool FileUtils::setWritableDirectory(const std::string& dir, std::string* error) {
  writableDir_ = absoluteDirectory(dir);
  return ensureWritable(error);
}

bool FileUtils::ensureWritable(std::string* error) const {
  if (writableDir_.empty()) {
    setError(error, "no writable directory set");
    return false;
  }
  std::error_code ec;
  fs::create_directories(writableDir_, ec);
  if (ec) {
    setError(error, "cannot create '" + writableDir_ + "': " + ec.message());
    return false;
  }
  if (!fs::is_directory(writableDir_, ec)) {
    setError(error, "'" + writableDir_ + "' is not a directory");
    return false;
  }
  if (::access(writableDir_.c_str(), W_OK | X_OK) != 0) {
    setError(error, "'" + writableDir_ + "' is not writable: " + errnoText(errno));
    return false;
  }
  return true;
}

void FileUtils::setResourcesDirectory(const std::string& dir) {
  resourcesDir_ = absoluteDirectory(dir);
}

std::string FileUtils::fullPathForResource(const std::string& name) const {
  if (name.empty()) {
    return {};
  }
  const std::string path = name.front() == kSeparator ? name : resourcesDir_ + name;
  return fileExists(path) ? path : std::string();
}

bool FileUtils::fileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::string> FileUtils::readFile(const std::string& path, std::string* error,
                                               std::size_t maxBytes) {
  // Without O_NONBLOCK, opening a FIFO waits for a writer for as long as none comes; a regular
  // file reads the same either way.
  FdGuard fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) {
    setError(error, "cannot open '" + path + "': " + errnoText(errno));
    return std::nullopt;
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) {
    setError(error, "cannot stat '" + path + "': " + errnoText(errno));
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode)) {
    setError(error, "'" + path + "' is not a regular file");
    return std::nullopt;
  }
  if (static_cast<std::size_t>(st.st_size) > maxBytes) {
    setError(error, "'" + path + "' is larger than " + std::to_string(maxBytes) + " bytes");
    return std::nullopt;
  }
  std::string content;
  content.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[kReadChunkBytes];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      setError(error, "cannot read '" + path + "': " + errnoText(errno));
      return std::nullopt;
    }
    if (n == 0) {
      break;
    }
    content.append(buffer, static_cast<std::size_t>(n));
    // The file may grow while it is read.
    if (content.size() > maxBytes) {
      setError(error, "'" + path + "' is larger than " + std::to_string(maxBytes) + " bytes");
      return std::nullopt;
    }
  }
  return content;
}

bool writeFileAtomically(const std::string& path, const void* data, std::size_t size,
                         std::string* error) {
  static std::atomic<unsigned> counter{0};
  const SplitPath split = splitPath(path);
  if (split.base.empty()) {
    setError(error, "'" + path + "' names no file");
    return false;
  }
  const std::string temp = split.dir + tempPrefix(split.base) + std::to_string(::getpid()) + "." +
                           std::to_string(counter.fetch_add(1)) + kTempSuffix;

  FdGuard fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (fd.get() < 0) {
    setError(error, "cannot create '" + temp + "': " + errnoText(errno));
    return false;
  }
  const auto fail = [&](const std::string& what) {
    const int err = errno;
    setError(error, what + " '" + temp + "': " + errnoText(err));
    ::unlink(temp.c_str());
    return false;
  };
  if (!writeAll(fd.get(), static_cast<const char*>(data), size)) {
    return fail("cannot write");
  }
  if (::fsync(fd.get()) != 0) {
    return fail("cannot sync");
  }
  if (fd.close() != 0) {
    return fail("cannot close");
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    setError(error, "cannot rename '" + temp + "' to '" + path + "': " + errnoText(err));
    ::unlink(temp.c_str());
    return false;
  }
  if (!syncDirectory(split.dir, error))
    return false;
  if (const FileWrittenListener& listener = fileWrittenListener())
    listener(path);
  return true;
}

void setFileWrittenListener(FileWrittenListener listener) {
  fileWrittenListener() = std::move(listener);
}

int removeStaleTemporaryFiles(const std::string& path) {
  const SplitPath split = splitPath(path);
  const std::string prefix = tempPrefix(split.base);
  const std::string suffix = kTempSuffix;
  int removed = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(split.dir, ec)) {
    const std::string name = entry.path().filename().string();
    // The name must be longer than both affixes together, which keeps them from overlapping and
    // the length given to substr() from wrapping around.
    if (name.size() <= prefix.size() + suffix.size() ||
        name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
      continue;
    }
    // Middle part: "<pid>.<n>".
    const std::string middle =
        name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    // With base "a.plist", ".a.plist.42.0.tmp" leaves "42.0": the first dot and the first
    // non-digit are both at index 2, so it matches. With base "a" the same name leaves
    // "plist.42.0", where they are at 5 and 0, and that other target's file is skipped.
    const auto dot = middle.find('.');
    if (dot == std::string::npos || dot == 0 || middle.find_first_not_of("0123456789") != dot ||
        middle.find_first_not_of("0123456789", dot + 1) != std::string::npos) {
      continue;
    }
    const long pid = std::strtol(middle.substr(0, dot).c_str(), nullptr, 10);
    // Signal 0 sends nothing and only tests for the process. A failure other than ESRCH, such as
    // EPERM for another user's process, counts as alive, so its file stays.
    const bool alive =
        pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
    if (!alive && ::unlink(entry.path().c_str()) == 0) {
      ++removed;
    }
  }
  return removed;
}

std::string defaultWritableDirectory(const std::string& appName) {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  // Relative values are invalid for XDG variables and are ignored.
  if (dataHome && dataHome[0] == kSeparator) {
    return withSeparator(dataHome) + appName + kSeparator;
  }
  std::string home;
  // HOME wins over the password database; with neither, the data goes below the current directory.
  if (const char* env = std::getenv("HOME"); env && env[0] != '\0') {
    home = env;
  } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
    home = pw->pw_dir;
  } else {
    return withSeparator(".") + appName + kSeparator;
  }
  return withSeparator(home) + ".local/share/" + appName + kSeparator;
}

}  // namespace eng
