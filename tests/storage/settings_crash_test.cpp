// A process killed at any moment of a flush must leave a settings file that parses and holds one
// complete set of values, old or new. A child flushes in a loop; the parent kills it with SIGKILL
// at random moments, many times, and checks the file after every kill.
//
// The child reports the end of its start-up and of every flush through a pipe. Each kill picks a
// step (the start-up, the first flush, the second), waits for the steps before it and strikes
// at a random moment within the time that step last took, so the kills spread over the writes
// however slow the disk's syncs are on a busy machine (a fixed window of 6 ms could end before
// the first flush did).

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <random>
#include <string>
#include <thread>

#include "engine/storage/file_utils.h"
#include "engine/storage/plist.h"
#include "engine/storage/settings_store.h"
#include "tests/storage/storage_test_support.h"

namespace eng {
namespace {

constexpr int kKills = 200;
// The child's work as the kills choose among it: its start-up (load, refresh of the good copy),
// then its flushes.
enum class Step { StartUp, Flush };
constexpr std::array kStepsStruck = {Step::StartUp, Step::Flush, Step::Flush};
// A child that is somehow not killed gives up after this long.
constexpr auto kChildLifetime = std::chrono::seconds(20);
constexpr int kLevelKeys = 20;

std::string levelKey(int n) {
  return "Level_" + std::to_string(n) + "_open";
}

// One complete value set, every value derived from the generation number.
void writeGeneration(SettingsStore& store, std::int32_t gen) {
  store.setInt("generation", gen);
  store.setBool("isMusicOn", gen % 2 == 0);
  store.setFloat("AdScaleRatio", static_cast<float>(gen) * 0.5f);
  store.setString("bannerAdSequence_1", "network-" + std::to_string(gen));
  for (int n = 1; n <= kLevelKeys; ++n) {
    store.setInt(levelKey(n), gen + n);
  }
}

// The generation of a file that holds one complete value set; a message otherwise.
std::int64_t checkedGeneration(const PlistValue& v, std::string* problem) {
  const PlistValue* genValue = v.find("generation");
  if (!genValue) {
    *problem = "no generation";
    return -1;
  }
  const std::int64_t gen = genValue->integerValue(-1);
  const auto intIs = [&](const std::string& key, std::int64_t want) {
    const PlistValue* x = v.find(key);
    return x && x->integerValue(want + 1) == want;
  };
  bool complete = v.size() == 4u + kLevelKeys && v.find("isMusicOn") &&
                  v.find("isMusicOn")->boolValue(gen % 2 != 0) == (gen % 2 == 0) &&
                  v.find("AdScaleRatio") &&
                  static_cast<float>(v.find("AdScaleRatio")->realValue(-1.0)) ==
                      static_cast<float>(gen) * 0.5f &&
                  v.find("bannerAdSequence_1") &&
                  v.find("bannerAdSequence_1")->stringValue() == "network-" + std::to_string(gen);
  for (int n = 1; n <= kLevelKeys && complete; ++n) {
    complete = intIs(levelKey(n), gen + n);
  }
  if (!complete) {
    *problem = "values of mixed generations around " + std::to_string(gen);
  }
  return gen;
}

[[noreturn]] void flushForever(const std::string& path, int progress) {
  SettingsStore store(path);
  test::reportStepDone(progress);
  std::int32_t gen = store.getInt("generation");
  const auto end = std::chrono::steady_clock::now() + kChildLifetime;
  while (std::chrono::steady_clock::now() < end) {
    writeGeneration(store, ++gen);
    store.flush();
    test::reportStepDone(progress);
  }
  ::_exit(0);
}

TEST(SettingsCrashSafety, KilledMidFlushLeavesAnOldOrNewCompleteFile) {
  test::TempDir dir;
  const std::string path = dir.file("settings.plist");
  {
    SettingsStore store(path);
    writeGeneration(store, 0);
    ASSERT_TRUE(store.flush());
  }

  // How long each step takes, first in this process, then as the children last took it.
  std::array<test::Micros, 2> stepTime{};
  const auto timeOf = [&](Step step) -> test::Micros& {
    return stepTime[static_cast<std::size_t>(step)];
  };
  {
    test::TempDir timing;
    const std::string timed = timing.file("settings.plist");
    {
      SettingsStore store(timed);
      writeGeneration(store, 0);
      ASSERT_TRUE(store.flush());
    }
    auto start = std::chrono::steady_clock::now();
    SettingsStore store(timed);
    timeOf(Step::StartUp) = test::since(start);
    start = std::chrono::steady_clock::now();
    writeGeneration(store, 1);
    ASSERT_TRUE(store.flush());
    timeOf(Step::Flush) = test::since(start);
  }

  std::mt19937 random(12345);
  std::uniform_int_distribution<std::size_t> struckStep(0, kStepsStruck.size() - 1);
  std::uniform_real_distribution<double> momentInStep(0.0, 1.0);
  std::int64_t lastGen = 0;
  int killsWithTemporaryLeft = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    int progress[2];
    ASSERT_EQ(::pipe(progress), 0);
    const auto forked = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(progress[0]);
      flushForever(path, progress[1]);
    }
    ::close(progress[1]);
    const std::size_t struck = struckStep(random);
    auto stepStart = forked;
    bool progressed = true;
    for (std::size_t done = 0; done < struck && progressed; ++done) {
      progressed = test::awaitStepDone(progress[0]);
      timeOf(kStepsStruck[done]) = test::since(stepStart);
      stepStart = std::chrono::steady_clock::now();
    }
    if (progressed) {
      const test::Micros stepSoFar = test::since(stepStart);
      const test::Micros moment(static_cast<test::Micros::rep>(
          momentInStep(random) * static_cast<double>(timeOf(kStepsStruck[struck]).count())));
      if (moment > stepSoFar)
        std::this_thread::sleep_for(moment - stepSoFar);
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(progress[0]);
    ASSERT_TRUE(progressed) << "kill " << kill << ": the child reported no step for "
                            << test::kNoProgressMilliseconds / 1000 << " s";
    ASSERT_TRUE(WIFSIGNALED(status)) << "kill " << kill << ": the child ended by itself";

    for (const std::string& file : {path, path + ".bak"}) {
      if (file != path && !FileUtils::fileExists(file)) {
        continue;  // the good copy appears with the first child's start-up
      }
      std::string error;
      const auto value = readPlistFile(file, &error);
      ASSERT_TRUE(value) << "kill " << kill << ": " << file << " does not parse: " << error;
      std::string problem;
      const std::int64_t gen = checkedGeneration(*value, &problem);
      ASSERT_TRUE(problem.empty()) << "kill " << kill << ", " << file << ": " << problem;
      if (file == path) {
        ASSERT_GE(gen, lastGen) << "kill " << kill << ": the file went back in time";
        lastGen = gen;
      }
    }
    if (dir.list().size() > 2) {
      ++killsWithTemporaryLeft;
    }
  }
  EXPECT_GT(lastGen, 0) << "the children never completed a flush";
  std::cout << "[ info ] start-up " << timeOf(Step::StartUp).count() << " us, flush "
            << timeOf(Step::Flush).count() << " us; " << kKills << " kills, " << lastGen
            << " generations flushed, " << killsWithTemporaryLeft
            << " kills left a temporary file behind\n";

  // The next start-up is an ordinary one and clears the leftovers of the killed writers.
  test::LogCapture log;
  SettingsStore store(path);
  EXPECT_EQ(store.startState(), SettingsStore::StartState::Loaded);
  EXPECT_EQ(store.getInt("generation"), lastGen);
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"settings.plist", "settings.plist.bak"}));
}

}  // namespace
}  // namespace eng
