#pragma once
// Child processes for tests, started from an argument vector (never through a shell).

#include <sys/types.h>

#include <string>
#include <vector>

namespace test_support {

// A running child whose standard output comes back through a pipe. Start it from the main
// thread: it is told to die when the starting thread ends, so a crashed test leaves nothing.
class ChildProcess {
 public:
  // `argv[0]` is an absolute path. With `mergeStderr` standard error joins the same pipe,
  // otherwise it stays the test's own. On failure running() is false and error() says why.
  explicit ChildProcess(const std::vector<std::string>& argv, bool mergeStderr = false);
  // Terminates the child if it still runs and reaps it.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool running() const { return pid_ > 0; }
  const std::string& error() const { return error_; }
  // Reads one line of standard output (without its newline) within `timeoutSeconds`.
  // Returns false on timeout or end of output, with the reason in error().
  bool readLine(std::string& line, double timeoutSeconds);
  // Reads standard output to its end, then waits; returns the exit status (-1 if killed).
  int readAllAndWait(std::string& output);
  // SIGTERM, then SIGKILL if the child lingers; reaps it.
  void terminate();

 private:
  pid_t pid_ = -1;
  int stdoutFd_ = -1;
  std::string pending_;  // read past the last returned line
  std::string error_;
};

// Runs a program to its end; standard output and error are merged into `output`. Returns the
// exit status, or -1 when it could not start or was killed.
int runProcess(const std::vector<std::string>& argv, std::string* output = nullptr);

}  // namespace test_support
