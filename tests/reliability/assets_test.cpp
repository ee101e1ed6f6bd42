// Missing and damaged resources: every file of the build's resources is taken away (and, in
// a second pass, damaged) in some run, a scene family at a time, and the game is played
// through the demo, a walk through every level and a short monkey. Nothing may crash or stop
// the run: a scene goes on without what it cannot load, and each such file is named in the
// log at most once.

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "tests/reliability/reliability_support.h"

namespace {

namespace fs = std::filesystem;
using host_test::RunResult;
using host_test::Sandbox;

// Families smaller than this are pooled, this many files to a run.
constexpr std::size_t kSmallFamily = 20;
constexpr std::size_t kPoolSize = 40;
constexpr int kMonkeyEvents = reliability::kSanitized ? 60 : 300;
constexpr unsigned kMaxWorkers = 4;

struct Group {
  std::string name;
  std::vector<std::string> files;  // relative to the resources folder
};

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The scene family of an image: its name up to the first '_', space or digit, with the
// spellings one family uses taken together. Other files go by kind.
std::string familyOf(const std::string& file) {
  const std::string extension = lower(fs::path(file).extension().string());
  if (extension == ".mp3" || extension == ".wav" || extension == ".ogg")
    return "sounds";
  if (extension == ".plist")
    return "particles and data";
  if (extension != ".png")
    return "other files";
  const std::string stem = lower(fs::path(file).filename().string());
  const std::string prefix = stem.substr(0, stem.find_first_of("_ 0123456789."));
  static const std::map<std::string, std::string> kSameFamily = {
      {"dress", "dressup"}, {"drees", "dressup"}, {"setting", "settings panel"}};
  const auto alias = kSameFamily.find(prefix);
  return alias != kSameFamily.end() ? alias->second : prefix;
}

std::vector<Group> resourceGroups(const std::string& resources) {
  std::map<std::string, std::vector<std::string>> families;
  for (const auto& entry : fs::recursive_directory_iterator(resources)) {
    if (entry.is_regular_file()) {
      const std::string file = fs::relative(entry.path(), resources).string();
      families[familyOf(file)].push_back(file);
    }
  }
  std::vector<Group> groups;
  int pools = 1;
  Group pool{"small families 1", {}};
  for (auto& [family, files] : families) {
    std::sort(files.begin(), files.end());
    if (files.size() >= kSmallFamily || family == "sounds" || family == "particles and data") {
      groups.push_back({family, files});
      continue;
    }
    for (const std::string& f : files) {
      pool.files.push_back(f);
      if (pool.files.size() == kPoolSize) {
        groups.push_back(pool);
        pool = {"small families " + std::to_string(++pools), {}};
      }
    }
  }
  if (!pool.files.empty())
    groups.push_back(pool);
  return groups;
}

enum class Harm { Remove, Damage };

// Damage comes in three kinds, taken in turn: cut in half, emptied, or overwritten with noise
// of the same length.
void damage(const fs::path& path, std::size_t index) {
  const std::string content = reliability::readFile(path.string());
  std::string damaged;
  switch (index % 3) {
    case 0:
      damaged = content.substr(0, content.size() / 2);
      break;
    case 1:
      break;
    default: {
      std::mt19937 noise(static_cast<std::uint32_t>(index));
      damaged.resize(content.size());
      for (char& c : damaged)
        c = static_cast<char>(noise() & 0xff);
    }
  }
  std::ofstream(path, std::ios::binary | std::ios::trunc) << damaged;
}

struct GroupOutcome {
  std::vector<std::string> failures;
  std::set<std::string> named;  // files some run's log named
};

void checkRun(const std::string& what, const RunResult& result, const Group& group,
              GroupOutcome& outcome) {
  if (result.exitCode != 0) {
    const std::size_t keep = 3000;
    outcome.failures.push_back(
        what + ": exit " + std::to_string(result.exitCode) + "\n" +
        result.err.substr(result.err.size() > keep ? result.err.size() - keep : 0));
  }
  const std::string log = result.out + result.err;
  for (const std::string& file : group.files) {
    const std::string name = fs::path(file).filename().string();
    const int count = reliability::linesNaming(log, name);
    if (count > 1)
      outcome.failures.push_back(what + ": \"" + name + "\" is named in " + std::to_string(count) +
                                 " log lines, not one");
    if (count > 0)
      outcome.named.insert(file);
  }
}

GroupOutcome playWithout(const Group& group, Harm harm) {
  GroupOutcome outcome;
  Sandbox sandbox;
  const fs::path resources = fs::path(sandbox.root()) / "resources";
  fs::copy(GLIMMORA_RESOURCES_DIR, resources, fs::copy_options::recursive);
  for (std::size_t i = 0; i < group.files.size(); ++i) {
    if (harm == Harm::Remove)
      fs::remove(resources / group.files[i]);
    else
      damage(resources / group.files[i], i);
  }
  const std::string base = (harm == Harm::Remove ? "without " : "with damaged ") + group.name;
  const std::vector<std::string> common = {"--resources", resources.string(), "--window-size",
                                           reliability::kTinyView};
  const auto run = [&](const std::string& what, bool allOpen, std::vector<std::string> args) {
    Sandbox place;
    if (allOpen)
      reliability::prepareAllLevelsOpen(place.dataDir());
    args.insert(args.end(), common.begin(), common.end());
    checkRun(base + ", " + what, reliability::runHeadless(args, place), group, outcome);
  };
  // The demo from a first launch, and the walk through every level, with their touches and
  // waits but without their expectations: without its art a button is not there to be
  // pressed, and the run goes on where it is.
  const std::string demo =
      sandbox.write("demo.script", reliability::withoutExpectations(reliability::demoScript()));
  const std::string tour = sandbox.write(
      "tour.script", reliability::withoutExpectations(reliability::scriptHere("tour.script")));
  run("the demo", false, {"--script", demo});
  run("the walk", true, {"--script", tour});
  run("the monkey", true,
      {"--monkey", std::to_string(kMonkeyEvents), "--seed", std::to_string(group.files.size())});
  return outcome;
}

void playEveryGroup(Harm harm) {
  const std::vector<Group> groups = resourceGroups(GLIMMORA_RESOURCES_DIR);
  std::size_t total = 0;
  for (const Group& g : groups)
    total += g.files.size();
  ASSERT_GT(total, 0u) << "no resources in " << GLIMMORA_RESOURCES_DIR;

  std::vector<GroupOutcome> outcomes(groups.size());
  std::atomic<std::size_t> next{0};
  const unsigned workers = std::clamp(std::thread::hardware_concurrency() / 2, 1u, kMaxWorkers);
  std::vector<std::thread> pool;
  for (unsigned w = 0; w < workers; ++w) {
    pool.emplace_back([&] {
      for (std::size_t i = next++; i < groups.size(); i = next++)
        outcomes[i] = playWithout(groups[i], harm);
    });
  }
  for (std::thread& t : pool)
    t.join();

  std::size_t named = 0;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    for (const std::string& failure : outcomes[i].failures)
      ADD_FAILURE() << failure;
    named += outcomes[i].named.size();
    std::printf("%-20s %3zu files, %3zu named in the logs\n", groups[i].name.c_str(),
                groups[i].files.size(), outcomes[i].named.size());
  }
  std::printf(
      "%zu runs of 3 plays; %zu of %zu files named in the logs (the others were never "
      "asked for by these plays)\n",
      groups.size(), named, total);
}

TEST(AssetsTest, TheWalkVisitsEveryLevelWithAllFilesThere) {
  // The walk's own expectations, so that the runs without files walk where they should.
  Sandbox sandbox;
  reliability::prepareAllLevelsOpen(sandbox.dataDir());
  const RunResult result = reliability::runHeadless(
      {"--script", sandbox.write("tour.script", reliability::scriptHere("tour.script"))}, sandbox);
  EXPECT_EQ(result.exitCode, 0) << result.err;
}

TEST(AssetsTest, TheGroupsCoverEveryFileOnce) {
  const std::vector<Group> groups = resourceGroups(GLIMMORA_RESOURCES_DIR);
  std::set<std::string> seen;
  std::size_t count = 0;
  for (const Group& g : groups) {
    for (const std::string& f : g.files) {
      seen.insert(f);
      ++count;
    }
  }
  std::size_t onDisk = 0;
  for (const auto& entry : fs::recursive_directory_iterator(GLIMMORA_RESOURCES_DIR))
    onDisk += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(seen.size(), onDisk);
  EXPECT_EQ(count, onDisk) << "a file is in two groups";
}

TEST(AssetsTest, MissingFilesLeaveTheirNodesOut) {
  playEveryGroup(Harm::Remove);
}

TEST(AssetsTest, DamagedFilesLeaveTheirNodesOut) {
  playEveryGroup(Harm::Damage);
}

}  // namespace
