#include "host/desktop/script_input.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace host {
namespace {

constexpr std::size_t kReadChunkBytes = 64 * 1024;
constexpr int kMillisecondsPerSecond = 1000;
constexpr const char* kStandardInput = "-";

std::string tooLarge() {
  return "it is larger than 1 MiB (" + std::to_string(kMaxScriptBytes) +
         " bytes), the most a script may be";
}

bool fail(std::string* error, std::string text) {
  if (error)
    *error = std::move(text);
  return false;
}

// Reads `fd` to its end. Pipes, FIFOs and sockets are read only when poll says so, and a
// silence of kScriptSilenceSeconds ends the read.
bool readAll(int fd, bool waitsForever, std::string& text, std::string* error) {
  char buffer[kReadChunkBytes];
  for (;;) {
    if (!waitsForever) {
      pollfd ready{fd, POLLIN, 0};
      const int polled = ::poll(&ready, 1, kScriptSilenceSeconds * kMillisecondsPerSecond);
      if (polled < 0 && errno == EINTR)
        continue;
      if (polled < 0)
        return fail(error, std::string("cannot wait for it: ") + std::strerror(errno));
      if (polled == 0)
        return fail(error, "nothing arrived for " + std::to_string(kScriptSilenceSeconds) +
                               " s (is anything writing to it?)");
    }
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
      continue;
    if (n < 0)
      return fail(error, std::string("cannot read it: ") + std::strerror(errno));
    if (n == 0)
      return true;
    text.append(buffer, static_cast<std::size_t>(n));
    if (text.size() > kMaxScriptBytes)
      return fail(error, tooLarge());
  }
}

}  // namespace

std::optional<std::string> readScriptSource(const std::string& path, std::string* error) {
  const bool standardInput = path == kStandardInput;
  // Opening a FIFO without O_NONBLOCK waits for a writer, without any limit.
  const int fd =
      standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    fail(error, std::strerror(errno));
    return std::nullopt;
  }
  struct Closer {
    int fd;
    bool owned;
    ~Closer() {
      if (owned)
        ::close(fd);
    }
  } closer{fd, !standardInput};

  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    fail(error, std::strerror(errno));
    return std::nullopt;
  }
  if (S_ISDIR(st.st_mode)) {
    fail(error, "it is a directory");
    return std::nullopt;
  }
  if (S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) > kMaxScriptBytes) {
    fail(error, tooLarge());
    return std::nullopt;
  }
  // From here on reads wait for data (poll decides when); our own descriptor only, standard
  // input's flags belong to whoever started us.
  if (!standardInput)
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  const bool waitsForever = S_ISREG(st.st_mode) || S_ISBLK(st.st_mode) || ::isatty(fd);
  std::string text;
  if (!readAll(fd, waitsForever, text, error))
    return std::nullopt;
  return text;
}

}  // namespace host
