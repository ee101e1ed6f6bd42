/*
 * Runs an external program with the URL as its one argument and reports whether that seems to have
 * worked. open() checks the URL, spawns the child and leaves the blocking waitpid to a detached
 * thread. Both sides share one heap record with its own mutex, so open() can stop waiting at the
 * time limit while the thread still reaps the child later.
 */
#include "engine/platform/desktop/desktop_url_opener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/core/log.h"

extern char** environ;

namespace eng {
namespace {

constexpr std::string_view kLogTag = "url";

// Filled in by the thread that waits for the child; shared with open(), which may stop waiting
// first.
struct ChildExit {
  std::mutex mutex;
  std::condition_variable changed;
  bool done = false;
  bool statusKnown = false;
  int status = 0;
};

}  // namespace

DesktopUrlOpener::DesktopUrlOpener(DesktopUrlOpenerOptions options)
    : options_(std::move(options)) {}

bool DesktopUrlOpener::open(const std::string& url) {
  if (!isOpenableUrl(url)) {
    logLine(kLogTag, "refused URL: " + url);
    return false;
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child must not read the game's terminal.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  char* argv[] = {const_cast<char*>(options_.program.c_str()), const_cast<char*>(url.c_str()),
                  nullptr};
  pid_t pid = 0;
  // Returns the error number itself instead of setting errno, so the message below is built from
  // this value. The child inherits the current environment.
  int error = posix_spawnp(&pid, options_.program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    logLine(kLogTag, "could not start " + options_.program + ": " + std::strerror(error));
    return false;
  }

  // The thread holds its own reference because it can outlive open(); a record on this stack frame
  // would be gone by the time a slow child ends.
  auto exit = std::make_shared<ChildExit>();
  std::thread([pid, exit] {
    int status = 0;
    pid_t result;
    do {
      result = waitpid(pid, &status, 0);
    } while (result == -1 && errno == EINTR);
    std::lock_guard lock(exit->mutex);
    exit->done = true;
    exit->statusKnown = result == pid;  // not when SIGCHLD is ignored and the child auto-reaped
    exit->status = status;
    exit->changed.notify_all();
  }).detach();

  std::unique_lock lock(exit->mutex);
  // The predicate covers a child that ended before the wait began, as well as spurious wake-ups.
  bool finished = exit->changed.wait_for(lock, std::chrono::duration<double>(options_.waitSeconds),
                                         [&] { return exit->done; });
  if (!finished) {
    logLine(kLogTag, options_.program + " still running; counted as opened: " + url);
    return true;
  }
  // Must come before the status is decoded: after a failed waitpid the status is still 0, which
  // would read as a normal exit with code 0.
  if (!exit->statusKnown) {
    logLine(kLogTag, options_.program + " started (exit status unknown): " + url);
    return true;
  }
  if (WIFEXITED(exit->status) && WEXITSTATUS(exit->status) == 0) {
    logLine(kLogTag, "opened URL: " + url);
    return true;
  }
  if (WIFEXITED(exit->status)) {
    logf("url", "%s exited with status %d for %s", options_.program.c_str(),
         WEXITSTATUS(exit->status), url.c_str());
  } else {
    logLine(kLogTag, options_.program + " ended abnormally for " + url);
  }
  return false;
}

}  // namespace eng
