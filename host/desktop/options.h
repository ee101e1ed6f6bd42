#pragma once
// The desktop host's command line.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

struct PixelSize {
  int width = 0, height = 0;
};

struct HostOptions {
  enum class Action { Run, Help, Version };
  Action action = Action::Run;
  bool headless = false;                  // asked for; also chosen when there is no display
  std::optional<std::string> scriptPath;  // "-" reads standard input
  std::string dataDir;                    // empty: the desktop default
  std::string resourcesDir;               // empty: found next to the executable
  std::string outDir = ".";               // screenshots
  std::optional<std::uint32_t> seed;
  std::optional<PixelSize> windowSize;
  bool urlsOpen = true;  // headless URL opener: answer "opened" or "failed"
  // Headless: draw every frame, not only those looked at.
  bool drawAllFrames = false;
  // Particles run but are not drawn (pictures that do not depend on them).
  bool hideParticles = false;
  // What each step of start-up took, on standard error.
  bool startTimes = false;
  // The ad-configuration server to ask (plain http allowed, for local servers). Without it
  // the desktop host has no network at all, so no run ever leaves the machine.
  std::string adServerUrl;
  // A CA bundle trusted besides the system's for that server (a test server's CA).
  std::string adCaFile;
  // The network check of the game answers false.
  bool offline = false;
  // Simulated ad networks described by this file ("" : every network fills by default).
  std::optional<std::string> adsFile;
  // --monkey N: that many random events instead of a script's end (see monkey.h); 0: none.
  std::int64_t monkeyEvents = 0;
  // --repeat N: the script played N times in one process, the game started afresh each time.
  int repeatRounds = 1;
};

struct ParsedCommandLine {
  HostOptions options;
  std::string error;  // non-empty: bad command line (usage on standard error, exit code 2)
};

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args);

// The text of --help.
std::string usageText();

// Largest window or view edge accepted by --window-size.
inline constexpr int kMaxViewEdgePixels = 8192;
// Limits of --monkey and --repeat.
inline constexpr std::int64_t kMaxMonkeyEvents = 100'000'000;
inline constexpr int kMaxRepeatRounds = 10'000;

}  // namespace host
