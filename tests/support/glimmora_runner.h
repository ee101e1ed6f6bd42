#pragma once
// Runs the real glimmora executable for end-to-end tests: a fresh temporary directory per run
// (data/ and out/ inside it), standard input from a string, standard output and error captured
// separately, and the environment adjusted per case.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace host_test {

struct RunResult {
  int exitCode = -1;  // -1: killed or could not start
  std::string out, err;
};

class Sandbox {
 public:
  Sandbox() = default;

  // Ends with '/'.
  const std::string& root() const { return dir_.path(); }
  std::string dataDir() const { return root() + "data"; }
  std::string outDir() const { return root() + "out"; }
  std::string out(const std::string& name) const { return outDir() + "/" + name; }
  std::string write(const std::string& name, const std::string& content) const;

 private:
  test_support::TempDir dir_{"host"};
};

// How long a run may take before it is killed and fails with its output (a hang), in seconds.
// Most runs play a scene or two: a few seconds alone, so the default leaves room for two cores
// shared with other tests and the sanitizers. The whole demo (all five levels: about 8,000
// frames, 25 screenshots and 3 photos; 13 s alone) ran past that default on a machine at load
// 80, so the runs of the whole game get more; their tests' ctest limits are above it.
inline constexpr double kRunSeconds = 120;
inline constexpr double kWholeGameRunSeconds = 480;

struct RunOptions {
  std::string stdinText;
  // Variables to set (a value) or to remove (nullopt) in the child's environment.
  std::map<std::string, std::optional<std::string>> env;
  double timeoutSeconds = kRunSeconds;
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
