/*
 * Runs one program through fork and execv and hands its standard output back over a pipe. The
 * constructor sets pid_ and stdoutFd_ once the fork has succeeded; after that readLine takes
 * single lines with a deadline, or readAllAndWait takes the rest and the exit status. Both work on
 * pending_, so text read ahead by readLine is still there for readAllAndWait. Reaping puts pid_
 * back to -1, which makes terminate, also run by the destructor, leave a child alone that was
 * already waited for.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace test_support {
namespace {

// A failed execv shows up as this exit status and not in the constructor: by then the fork has
// succeeded and running() is true.
constexpr int kExecFailedStatus = 127;
constexpr std::chrono::milliseconds kTermGrace{2000};
constexpr std::chrono::milliseconds kReapPoll{5};
constexpr std::size_t kReadChunk = 4096;

std::string systemError(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, bool mergeStderr) {
  // execv does no PATH search, so a bare program name would not be found.
  if (argv.empty() || argv[0].empty() || argv[0][0] != '/') {
    error_ = "the program must be given by absolute path";
    return;
  }
  // Everything the child needs is prepared before fork: after it only exec-safe calls run.
  std::vector<char*> args;
  for (const std::string& arg : argv)
    args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    error_ = systemError("pipe2");
    return;
  }
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) {
    error_ = systemError("fork");
    close(fds[0]);
    close(fds[1]);
    return;
  }
  if (pid == 0) {
    // The copies made by dup2 lack O_CLOEXEC and survive execv, while the original pipe ends close
    // there.
    dup2(fds[1], STDOUT_FILENO);
    if (mergeStderr)
      dup2(fds[1], STDERR_FILENO);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The death signal covers only a parent that dies after prctl; a changed parent id shows that
    // it died before, when no signal would come.
    if (getppid() != parent)
      _exit(kExecFailedStatus);
    execv(args[0], args.data());
    _exit(kExecFailedStatus);
  }
  // While the parent held a write end, its reads would never reach end of file.
  close(fds[1]);
  pid_ = pid;
  stdoutFd_ = fds[0];
}

ChildProcess::~ChildProcess() {
  terminate();
}

bool ChildProcess::readLine(std::string& line, double timeoutSeconds) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  for (;;) {
    // Buffered text is looked at before the deadline, so a waiting line is returned even with a
    // timeout of 0. A chunk "a\nb" gives "a" now and keeps "b" for the next call.
    const std::size_t newline = pending_.find('\n');
    if (newline != std::string::npos) {
      line = pending_.substr(0, newline);
      pending_.erase(0, newline + 1);
      return true;
    }
    if (stdoutFd_ < 0) {
      error_ = "the child's output is closed";
      return false;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // The cast drops fractions, so less than one whole millisecond left counts as a timeout.
    if (left.count() <= 0) {
      error_ = "no line from the child in time";
      return false;
    }
    pollfd entry{stdoutFd_, POLLIN, 0};
    const int ready = poll(&entry, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno != EINTR) {
      error_ = systemError("poll");
      return false;
    }
    if (ready <= 0)
      continue;
    char buffer[kReadChunk];
    const ssize_t got = read(stdoutFd_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0) {
      error_ = got == 0 ? "the child closed its output" : systemError("read");
      close(stdoutFd_);
      stdoutFd_ = -1;
      continue;
    }
    pending_.append(buffer, static_cast<std::size_t>(got));
  }
}

int ChildProcess::readAllAndWait(std::string& output) {
  output = std::move(pending_);
  // A moved-from string has an unspecified value, so it is emptied explicitly.
  pending_.clear();
  char buffer[kReadChunk];
  while (stdoutFd_ >= 0) {
    const ssize_t got = read(stdoutFd_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0) {
      close(stdoutFd_);
      stdoutFd_ = -1;
      break;
    }
    output.append(buffer, static_cast<std::size_t>(got));
  }
  if (pid_ <= 0)
    return -1;
  int status = 0;
  // Waiting comes after the pipe is drained: a child blocked on a full pipe would never exit.
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ChildProcess::terminate() {
  if (stdoutFd_ >= 0) {
    close(stdoutFd_);
    stdoutFd_ = -1;
  }
  if (pid_ <= 0)
    return;
  kill(pid_, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + kTermGrace;
  int status = 0;
  // WNOHANG gives 0 while the child still runs. Polling every 5 ms, the loop allows 2000 ms before
  // SIGKILL, after which a blocking wait is enough.
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(kReapPoll);
  }
  pid_ = -1;
}

int runProcess(const std::vector<std::string>& argv, std::string* output) {
  ChildProcess child(argv, /*mergeStderr=*/true);
  if (!child.running()) {
    if (output != nullptr)
      *output = child.error();
    return -1;
  }
  std::string text;
  const int status = child.readAllAndWait(text);
  if (output != nullptr)
    *output = std::move(text);
  return status;
}

}  // namespace test_support
