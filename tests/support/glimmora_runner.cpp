#include "tests/support/glimmora_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/render/texture.h"

extern char** environ;

namespace host_test {
namespace fs = std::filesystem;

namespace {

std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool hasArg(const std::vector<std::string>& args, const std::string& name) {
  for (const std::string& a : args) {
    if (a == name || a.rfind(name + "=", 0) == 0)
      return true;
  }
  return false;
}

}  // namespace

std::string Sandbox::write(const std::string& name, const std::string& content) const {
  const std::string path = root() + name;
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

RunResult runProgram(const std::vector<std::string>& argv, const RunOptions& options,
                     const Sandbox& sandbox) {
  RunResult result;
  const std::string inPath = sandbox.write("stdin.txt", options.stdinText);
  const std::string outPath = sandbox.root() + "stdout.txt";
  const std::string errPath = sandbox.root() + "stderr.txt";

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  if (!options.workingDirectory.empty())
    posix_spawn_file_actions_addchdir_np(&actions, options.workingDirectory.c_str());

  std::map<std::string, std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::size_t eq = entry.find('=');
    if (eq != std::string::npos)
      env[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (const auto& [name, value] : options.env) {
    if (value) {
      env[name] = *value;
    } else {
      env.erase(name);
    }
  }
  std::vector<std::string> envStrings;
  for (const auto& [name, value] : env)
    envStrings.push_back(name + "=" + value);
  std::vector<char*> envp, args;
  for (std::string& s : envStrings)
    envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> argvCopy = argv;
  for (std::string& s : argvCopy)
    args.push_back(s.data());
  args.push_back(nullptr);

  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    result.err = std::string("could not start: ") + std::strerror(spawned);
    return result;
  }

  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(options.timeoutSeconds);
  int status = 0;
  bool killed = false;
  constexpr auto kPoll = std::chrono::milliseconds(5);
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      killed = true;
      break;
    }
    std::this_thread::sleep_for(kPoll);
  }
  result.out = readWhole(outPath);
  result.err = readWhole(errPath);
  if (killed) {
    result.err += "\n[killed after " + std::to_string(options.timeoutSeconds) + " s]";
  } else if (WIFEXITED(status)) {
    result.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.err += std::string("\n[killed by signal ") + strsignal(WTERMSIG(status)) + "]";
  }
  return result;
}

RunResult runGlimmora(const std::vector<std::string>& args, const Sandbox& sandbox,
                      RunOptions options) {
  // The sandbox's directories first, so that a case may end on an option without its value.
  std::vector<std::string> argv = {GLIMMORA_EXE};
  if (!hasArg(args, "--data-dir")) {
    argv.push_back("--data-dir");
    argv.push_back(sandbox.dataDir());
  }
  if (!hasArg(args, "--out")) {
    argv.push_back("--out");
    argv.push_back(sandbox.outDir());
  }
  argv.insert(argv.end(), args.begin(), args.end());
  // Tests never want a sound card.
  options.env.emplace("SDL_AUDIODRIVER", "dummy");
  return runProgram(argv, options, sandbox);
}

std::optional<PngSize> pngSize(const std::string& path) {
  eng::Image image;
  if (!eng::loadPngFile(path, &image))
    return std::nullopt;
  return PngSize{image.width, image.height};
}

bool fileExists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

std::string describe(const std::vector<std::string>& args) {
  std::string text = "glimmora";
  for (const std::string& a : args)
    text += " " + a;
  return text;
}

}  // namespace host_test
