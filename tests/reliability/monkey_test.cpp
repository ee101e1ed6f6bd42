// The monkey through the real executable: several seeds survive their events, a seed replays
// the same run, a crash and a failed check print the seed and the last events as a script
// that the host plays again.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <map>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "engine/storage/settings_store.h"
#include "tests/reliability/reliability_support.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using host_test::RunResult;
using host_test::Sandbox;
using reliability::lines;
using reliability::readFile;
using reliability::runHeadless;

// The setup that takes a run to the gallery (this folder's script).
constexpr const char* kToGallery = "to_gallery.script";

// Fewer events where everything runs many times slower.
constexpr int kEventsPerSeed = reliability::kSanitized ? 500 : 2000;

struct SeedRun {
  std::uint32_t seed;
  bool allLevelsOpen;  // false: a first launch
  std::vector<std::string> extraArgs;
  int minScenes;  // splash, menu and map at least; with the levels open, activities too
  std::vector<std::string> scenesWithEvents = {};  // besides the map
};

std::string summaryLine(const std::string& out) {
  for (const std::string& line : lines(out)) {
    if (line.rfind("monkey: seed ", 0) == 0)
      return line;
  }
  return {};
}

// "monkey: events per scene: SplashScreen 12, Main_Scrren 301, ..." as scene -> count.
std::map<std::string, long> eventsPerScene(const std::string& out) {
  constexpr std::string_view kPrefix = "monkey: events per scene: ";
  std::map<std::string, long> counts;
  for (const std::string& line : lines(out)) {
    if (line.rfind(kPrefix, 0) != 0)
      continue;
    std::istringstream entries(line.substr(kPrefix.size()));
    for (std::string entry; std::getline(entries, entry, ',');) {
      std::istringstream words(entry);
      std::string scene;
      long count = 0;
      if (words >> scene >> count)
        counts[scene] = count;
    }
  }
  return counts;
}

int scenesVisited(const std::string& summary) {
  const std::size_t at = summary.find(" scenes visited");
  const std::size_t start = summary.rfind(' ', at == std::string::npos ? 0 : at - 1);
  return at == std::string::npos || start == std::string::npos
             ? 0
             : std::atoi(summary.substr(start + 1, at - start - 1).c_str());
}

RunResult runMonkey(const Sandbox& sandbox, std::uint32_t seed, int events, bool allLevelsOpen,
                    std::vector<std::string> extraArgs = {}) {
  if (allLevelsOpen)
    reliability::prepareAllLevelsOpen(sandbox.dataDir());
  std::vector<std::string> args = {"--monkey", std::to_string(events), "--seed",
                                   std::to_string(seed)};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  return runHeadless(args, sandbox);
}

TEST(MonkeyTest, SeedsSurviveTheirEvents) {
  const std::vector<SeedRun> runs = {
      // The gallery is reached only through a finished tree: this run starts there.
      {101, true, {"--script", kToGallery}, 4, {"Game_Over_Scean"}},
      // Every frame drawn, for what only drawing shows.
      {102, true, {"--draw-all-frames", "--window-size", reliability::kTinyView}, 4},
      {103, false, {}, 3, {"SplashScreen", "Main_Scrren"}},
  };
  std::vector<std::unique_ptr<Sandbox>> sandboxes;
  std::vector<std::future<RunResult>> results;
  for (const SeedRun& run : runs) {
    sandboxes.push_back(std::make_unique<Sandbox>());
    const Sandbox& sandbox = *sandboxes.back();
    SeedRun here = run;
    for (std::string& arg : here.extraArgs) {
      if (arg == kToGallery)
        arg = sandbox.write(kToGallery, reliability::scriptHere(kToGallery));
    }
    results.push_back(std::async(std::launch::async, [&sandbox, here] {
      return runMonkey(sandbox, here.seed, kEventsPerSeed, here.allLevelsOpen, here.extraArgs);
    }));
  }
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const RunResult result = results[i].get();
    const std::string summary = summaryLine(result.out);
    SCOPED_TRACE("seed " + std::to_string(runs[i].seed));
    EXPECT_EQ(result.exitCode, 0) << result.err.substr(
        result.err.size() > 20000 ? result.err.size() - 20000 : 0);
    EXPECT_NE(summary.find(": " + std::to_string(kEventsPerSeed) + " events survived"),
              std::string::npos)
        << summary;
    EXPECT_GE(scenesVisited(summary), runs[i].minScenes) << summary;
    // Every event is counted once, under the scene it was delivered to.
    const std::map<std::string, long> perScene = eventsPerScene(result.out);
    long counted = 0;
    for (const auto& [scene, count] : perScene)
      counted += count;
    EXPECT_EQ(counted, kEventsPerSeed) << result.out;
    std::vector<std::string> want = runs[i].scenesWithEvents;
    want.push_back("Level_Screen");
    for (const std::string& scene : want) {
      EXPECT_GT(perScene.count(scene) ? perScene.at(scene) : 0, 0)
          << "no event reached " << scene << "\n"
          << result.out;
    }
    std::printf("%s\n", summary.c_str());
    // A run that passed leaves no replay file behind.
    EXPECT_FALSE(host_test::fileExists(
        sandboxes[i]->out("monkey-" + std::to_string(runs[i].seed) + ".script")));
  }
}

TEST(MonkeyTest, ASeedPlaysTheSameRunAgain) {
  constexpr int kEvents = 300;
  Sandbox a, b, c;
  const RunResult first = runMonkey(a, 7, kEvents, true);
  const RunResult again = runMonkey(b, 7, kEvents, true);
  const RunResult other = runMonkey(c, 8, kEvents, true);
  ASSERT_EQ(first.exitCode, 0) << first.err;
  ASSERT_EQ(again.exitCode, 0) << again.err;
  ASSERT_EQ(other.exitCode, 0) << other.err;
  EXPECT_EQ(summaryLine(first.out), summaryLine(again.out));
  EXPECT_EQ(readFile(a.dataDir() + "/settings.plist"), readFile(b.dataDir() + "/settings.plist"));
  // The seed is in the line; the runs themselves differ in their frames.
  const auto withoutSeed = [](std::string s) { return s.substr(s.find(':')); };
  EXPECT_NE(withoutSeed(summaryLine(first.out)), withoutSeed(summaryLine(other.out)));
}

TEST(MonkeyTest, TheMonkeyStaysHeadlessWithADisplayNamed) {
  // Links are answered by the host during a monkey run: never a window, never a browser.
  Sandbox sandbox;
  host_test::RunOptions options;
  options.env["DISPLAY"] = ":4242";
  options.env["LP_NUM_THREADS"] = "0";
  // With a display named, SDL's D-Bus connection keeps a buffer to the end (not ours to free).
  if (reliability::kSanitized)
    options.env["ASAN_OPTIONS"] = "detect_leaks=0";
  const RunResult result = host_test::runGlimmora(
      {"--monkey", "200", "--seed", "5", "--window-size", reliability::kTinyView}, sandbox,
      options);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(summaryLine(result.out).find("200 events survived"), std::string::npos) << result.out;
}

// --- a crash, from outside, in the middle of a run ---

struct Spawned {
  pid_t pid = -1;
  std::string outPath, errPath;
};

Spawned spawnGlimmora(const std::vector<std::string>& args, const Sandbox& sandbox) {
  Spawned s;
  s.outPath = sandbox.root() + "stdout.txt";
  s.errPath = sandbox.root() + "stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, s.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, s.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  std::vector<std::string> argv = {GLIMMORA_EXE, "--data-dir", sandbox.dataDir(), "--out",
                                   sandbox.outDir()};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargs;
  for (std::string& a : argv)
    cargs.push_back(a.data());
  cargs.push_back(nullptr);
  std::vector<std::string> env = {"SDL_AUDIODRIVER=dummy", "LP_NUM_THREADS=0",
                                  "EGL_PLATFORM=surfaceless"};
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("SDL_AUDIODRIVER=", 0) != 0)
      env.push_back(entry);
  }
  std::vector<char*> cenv;
  for (std::string& e : env)
    cenv.push_back(e.data());
  cenv.push_back(nullptr);
  if (posix_spawn(&s.pid, cargs[0], &actions, nullptr, cargs.data(), cenv.data()) != 0)
    s.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return s;
}

int countEvents(const std::string& script) {
  int n = 0;
  for (const std::string& line : lines(script))
    n += line.rfind("# event ", 0) == 0 ? 1 : 0;
  return n;
}

// The text between the record's markers.
std::string printedScript(const std::string& err) {
  const std::size_t start = err.find("# ---- the last ");
  const std::size_t end = err.find("# ---- end ----");
  if (start == std::string::npos || end == std::string::npos || end < start)
    return {};
  return err.substr(start, end - start);
}

TEST(MonkeyTest, ACrashPrintsTheSeedAndTheLastEventsAsAReplayableScript) {
  constexpr std::uint32_t kSeed = 9;
  constexpr int kEventsBeforeTheCrash = 80;
  Sandbox sandbox;
  reliability::prepareAllLevelsOpen(sandbox.dataDir());
  const Spawned child = spawnGlimmora({"--monkey", "1000000", "--seed", std::to_string(kSeed),
                                       "--window-size", reliability::kTinyView},
                                      sandbox);
  ASSERT_GT(child.pid, 0);
  const std::string replayPath = sandbox.out("monkey-" + std::to_string(kSeed) + ".script");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  while (countEvents(readFile(replayPath)) < kEventsBeforeTheCrash &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ::kill(child.pid, SIGSEGV);
  int status = 0;
  ::waitpid(child.pid, &status, 0);
  const std::string err = readFile(child.errPath);
  // A sanitizer's own handler takes over after the record and ends the process with its
  // report; otherwise the signal ends it.
  const bool endedBySignal = WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV;
  const bool endedBySanitizer =
      reliability::kSanitized && WIFEXITED(status) && WEXITSTATUS(status) != 0;
  ASSERT_TRUE(endedBySignal || endedBySanitizer) << "status " << status << "\n" << err;
  EXPECT_NE(err.find("glimmora monkey: signal 11"), std::string::npos) << err;
  EXPECT_NE(err.find("(seed " + std::to_string(kSeed) + ")"), std::string::npos) << err;
  const std::string last = printedScript(err);
  EXPECT_EQ(countEvents(last), 50) << err;

  // The printed events play as a script from any state they start in ...
  Sandbox replay;
  const std::string lastPath = replay.write("last.script", last);
  const RunResult played =
      runHeadless({"--ads=", "--seed", std::to_string(kSeed), "--script", lastPath}, replay);
  EXPECT_EQ(played.exitCode, 0) << played.err;
  // ... and the whole run, kept on disk, plays as the command in the record says.
  const std::string whole = readFile(replayPath);
  EXPECT_GE(countEvents(whole), kEventsBeforeTheCrash);
  EXPECT_NE(err.find("--script " + replayPath), std::string::npos) << err;
  Sandbox again;
  reliability::prepareAllLevelsOpen(again.dataDir());
  const RunResult wholeRun =
      runHeadless({"--ads=", "--seed", std::to_string(kSeed), "--window-size",
                   reliability::kTinyView, "--script", replayPath},
                  again);
  EXPECT_EQ(wholeRun.exitCode, 0) << wholeRun.err;
}

TEST(MonkeyTest, AFailedCheckPrintsTheReasonTheSeedAndTheEvents) {
  // A level key the game never repairs: the final check of the settings file must catch it.
  Sandbox sandbox;
  reliability::prepareAllLevelsOpen(sandbox.dataDir());
  {
    eng::SettingsStore store(sandbox.dataDir() + "/settings.plist");
    store.setInt("Level_3_open", 7);
    store.flush();
  }
  const RunResult result = runHeadless({"--monkey", "60", "--seed", "4"}, sandbox);
  EXPECT_EQ(result.exitCode, 1) << result.out;
  EXPECT_NE(result.err.find("check failed: Level_3_open in the settings file is neither 0 nor 1"),
            std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("(seed 4)"), std::string::npos) << result.err;
  EXPECT_EQ(countEvents(printedScript(result.err)), 50) << result.err;
  EXPECT_TRUE(host_test::fileExists(sandbox.out("monkey-4.script")));
}

TEST(MonkeyTest, BadCountsAreRefused) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"--monkey", "0"}, "--monkey wants a number of events"},
      {{"--monkey", "many"}, "--monkey wants a number of events"},
      {{"--repeat", "-3"}, "--repeat wants a number of rounds"},
  };
  for (const Case& c : cases) {
    Sandbox sandbox;
    const RunResult result = runHeadless(c.args, sandbox);
    EXPECT_EQ(result.exitCode, 2) << host_test::describe(c.args);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << host_test::describe(c.args) << "\n"
                                                             << result.err.substr(0, 300);
  }
}

}  // namespace
