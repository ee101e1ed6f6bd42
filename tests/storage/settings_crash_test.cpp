// A process killed at any moment of a flush must leave a settings file that parses and holds one
// complete set of values, old or new. A child flushes in a loop; the parent kills it with SIGKILL
// at random moments, many times, and checks the file after every kill.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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
// Random wait before each kill: covers the child's start-up (load, refresh of the good copy)
// and a few flushes.
constexpr int kMaxKillDelayMicroseconds = 6000;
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

[[noreturn]] void flushForever(const std::string& path) {
  SettingsStore store(path);
  std::int32_t gen = store.getInt("generation");
  const auto end = std::chrono::steady_clock::now() + kChildLifetime;
  while (std::chrono::steady_clock::now() < end) {
    writeGeneration(store, ++gen);
    store.flush();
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

  std::mt19937 random(12345);
  std::uniform_int_distribution<int> delay(0, kMaxKillDelayMicroseconds);
  std::int64_t lastGen = 0;
  int killsWithTemporaryLeft = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      flushForever(path);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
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
  std::cout << "[ info ] " << kKills << " kills, " << lastGen << " generations flushed, "
            << killsWithTemporaryLeft << " kills left a temporary file behind\n";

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
