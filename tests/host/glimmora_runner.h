#pragma once
// Runs the real glimmora executable for end-to-end tests: a fresh temporary directory per run
// (data/ and out/ inside it), standard input from a string, standard output and error captured
// separately, and the environment adjusted per case.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace host_test {

struct RunResult {
  int exitCode = -1;  // -1: killed or could not start
  std::string out, err;
};

class Sandbox {
 public:
  Sandbox();
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  // Ends with '/'.
  const std::string& root() const { return root_; }
  std::string dataDir() const { return root_ + "data"; }
  std::string outDir() const { return root_ + "out"; }
  std::string out(const std::string& name) const { return outDir() + "/" + name; }
  std::string write(const std::string& name, const std::string& content) const;

 private:
  std::string root_;
};

struct RunOptions {
  std::string stdinText;
  // Variables to set (a value) or to remove (nullopt) in the child's environment.
  std::map<std::string, std::optional<std::string>> env;
  double timeoutSeconds = 120;
  // Where the child starts; empty: the test's own working directory.
  std::string workingDirectory;
};

// Runs `argv` (argv[0] an absolute path) to its end.
RunResult runProgram(const std::vector<std::string>& argv, const RunOptions& options,
                     const Sandbox& sandbox);

// glimmora with `args`, plus --data-dir and --out of the sandbox unless `args` name them.
RunResult runGlimmora(const std::vector<std::string>& args, const Sandbox& sandbox,
                      RunOptions options = {});

// Width and height of a PNG file; nullopt when it is missing or not a PNG.
struct PngSize {
  int width = 0, height = 0;
};
std::optional<PngSize> pngSize(const std::string& path);

bool fileExists(const std::string& path);

// The command line of a run, for failure messages.
std::string describe(const std::vector<std::string>& args);

}  // namespace host_test
