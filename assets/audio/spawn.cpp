/*
 * Runs an external program and waits for it to finish. The arguments go to the child as a vector
 * with no shell in between, so spaces and quotes need no escaping. Only exit status 0 counts as
 * success; other outcomes become an error text containing the command line.
 */
#include "assets/audio/spawn.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace snd {

namespace {

std::string commandLine(const std::vector<std::string>& argv) {
  std::string line;
  for (const std::string& arg : argv) {
    if (!line.empty()) {
      line += ' ';
    }
    line += '\'' + arg + '\'';
  }
  return line;
}

}  // namespace

bool runCommand(const std::vector<std::string>& argv, std::string* error) {
  if (argv.empty()) {
    *error = "runCommand: empty argument vector";
    return false;
  }
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& arg : argv) {
    // These pointers borrow the strings in argv, which must stay unchanged until the spawn call
    // returns.
    args.push_back(const_cast<char*>(arg.c_str()));
  }
  args.push_back(nullptr);

  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
  // posix_spawnp returns the error number itself, so errno is not consulted here.
  if (spawned != 0) {
    *error = "cannot start " + commandLine(argv) + ": " + std::strerror(spawned);
    return false;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    // A signal can interrupt the wait while the child still runs, so EINTR just waits again.
    if (errno != EINTR) {
      *error = "cannot wait for " + commandLine(argv) + ": " + std::strerror(errno);
      return false;
    }
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    return true;
  }
  if (WIFEXITED(status)) {
    *error = commandLine(argv) + " exited with status " + std::to_string(WEXITSTATUS(status));
  } else if (WIFSIGNALED(status)) {
    *error = commandLine(argv) + " was killed by signal " + std::to_string(WTERMSIG(status));
  } else {
    *error = commandLine(argv) + " ended abnormally";
  }
  return false;
}

}  // namespace snd
