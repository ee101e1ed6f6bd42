// A process killed at any moment while it saves a photo (eng::savePngFile, the writer behind
// RenderTarget::saveToFile and the scene photos) or flushes the settings that unlock the next
// level leaves an old or a new complete file of each, never a broken one. A child finishes
// "levels" and saves their photos in a loop, as the game does at the end of an activity; the
// parent kills it with SIGKILL at random moments, many times, and checks both files after
// every kill: the settings parse with one whole generation, the photo decodes to the last
// pixel as one whole generation, and no level that was unlocked is ever locked again.
//
// The child tells the parent through a pipe as each step of its work ends. Each kill picks a
// step (the start-up with the first flush, a photo, a flush, another photo), waits for the
// steps before it to end, and strikes at a random moment within the time that step last took.
// So the kills spread over every step however fast the build is and however busy the machine
// (a wait measured once, on the wall clock, missed the writes or took minutes under load).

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

#include "engine/render/texture.h"
#include "engine/storage/file_utils.h"
#include "engine/storage/settings_store.h"
#include "tests/storage/storage_test_support.h"

namespace eng {
namespace {

// A photo the size of the game's (640 x 1136).
constexpr int kPhotoWidth = 640;
constexpr int kPhotoHeight = 1136;
constexpr int kKills = 150;
// A child that is somehow not killed gives up after this long.
constexpr auto kChildLifetime = std::chrono::seconds(30);
// The child's work, step by step, as the kills choose among it: its start-up (loading the
// settings) with the first flush, then photos and flushes in turn.
enum class Step { StartAndFlush, Photo, Flush };
constexpr std::array kStepsStruck = {Step::StartAndFlush, Step::Photo, Step::Flush, Step::Photo};

// How long each kind of step took.
class StepTimes {
 public:
  test::Micros& operator[](Step step) { return of_[static_cast<std::size_t>(step)]; }

 private:
  std::array<test::Micros, 3> of_{};
};
constexpr const char* kGenerationKey = "generation";

std::string levelKey(int n) {
  return "Level_" + std::to_string(n) + "_open";
}

// Every pixel follows from the generation and its place (opaque, so it comes back exactly);
// the first pixel names the generation.
Image photoOf(std::uint32_t gen) {
  Image image;
  image.width = kPhotoWidth;
  image.height = kPhotoHeight;
  image.pixels.resize(static_cast<std::size_t>(kPhotoWidth) * kPhotoHeight * 4);
  for (int y = 0; y < kPhotoHeight; ++y) {
    for (int x = 0; x < kPhotoWidth; ++x) {
      uint8_t* p = image.pixel(x, y);
      p[0] = static_cast<uint8_t>(x + gen);
      p[1] = static_cast<uint8_t>(y * 3 + gen * 7);
      p[2] = static_cast<uint8_t>((x ^ y) + gen * 13);
      p[3] = 255;
    }
  }
  for (int c = 0; c < 4; ++c)
    image.pixels[static_cast<std::size_t>(c)] = static_cast<uint8_t>(gen >> (8 * c));
  return image;
}

std::uint32_t generationOf(const Image& image) {
  std::uint32_t gen = 0;
  for (int c = 0; c < 4; ++c)
    gen |= static_cast<std::uint32_t>(image.pixels[static_cast<std::size_t>(c)]) << (8 * c);
  return gen;
}

// Levels 1..gen (capped at the game's five, then generations go on) are open.
int levelsOpenAt(std::int64_t gen) {
  return static_cast<int>(std::min<std::int64_t>(gen, 5));
}

[[noreturn]] void finishLevelsForever(const std::string& settings, const std::string& photo,
                                      int progress) {
  SettingsStore store(settings);
  std::uint32_t gen = static_cast<std::uint32_t>(store.getInt(kGenerationKey));
  const auto end = std::chrono::steady_clock::now() + kChildLifetime;
  while (std::chrono::steady_clock::now() < end) {
    ++gen;
    store.setInt(kGenerationKey, static_cast<std::int32_t>(gen));
    for (int n = 1; n <= 5; ++n)
      store.setInt(levelKey(n), n <= levelsOpenAt(gen) ? 1 : 0);
    store.flush();
    test::reportStepDone(progress);
    savePngFile(photo, photoOf(gen));
    test::reportStepDone(progress);
  }
  ::_exit(0);
}

TEST(CrashSafety, KilledWhileUnlockingAndSavingLeavesWholeSettingsAndPhoto) {
  test::TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string settings = dir.file("settings.plist");
  const std::string photo = dir.file("Dressup_Photo.png");

  // How long each kind of step takes, first in this process, then as the children last took
  // it (so a busier machine stretches the waits with the work).
  StepTimes stepTime;
  {
    test::TempDir timing;
    auto start = std::chrono::steady_clock::now();
    SettingsStore store(timing.file("settings.plist"));
    store.setInt(kGenerationKey, 1);
    ASSERT_TRUE(store.flush());
    stepTime[Step::StartAndFlush] = test::since(start);
    start = std::chrono::steady_clock::now();
    ASSERT_TRUE(savePngFile(timing.file("photo.png"), photoOf(1)));
    stepTime[Step::Photo] = test::since(start);
    start = std::chrono::steady_clock::now();
    store.setInt(kGenerationKey, 2);
    ASSERT_TRUE(store.flush());
    stepTime[Step::Flush] = test::since(start);
  }
  std::mt19937 random(20241224);
  std::uniform_int_distribution<std::size_t> struckStep(0, kStepsStruck.size() - 1);
  std::uniform_real_distribution<double> momentInStep(0.0, 1.0);
  std::int64_t lastSettingsGen = 0;
  std::uint32_t lastPhotoGen = 0;
  int killsWithTemporaryLeft = 0, photosSeen = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    int progress[2];
    ASSERT_EQ(::pipe(progress), 0);
    const auto forked = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(progress[0]);
      finishLevelsForever(settings, photo, progress[1]);
    }
    ::close(progress[1]);
    const std::size_t struck = struckStep(random);
    auto stepStart = forked;
    bool progressed = true;
    for (std::size_t done = 0; done < struck && progressed; ++done) {
      progressed = test::awaitStepDone(progress[0]);
      stepTime[kStepsStruck[done]] = test::since(stepStart);
      stepStart = std::chrono::steady_clock::now();
    }
    if (progressed) {
      const test::Micros stepSoFar = test::since(stepStart);
      const test::Micros moment(static_cast<test::Micros::rep>(
          momentInStep(random) * static_cast<double>(stepTime[kStepsStruck[struck]].count())));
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

    std::int64_t settingsGen = 0;
    if (FileUtils::fileExists(settings)) {
      std::string error;
      const auto value = readPlistFile(settings, &error);
      ASSERT_TRUE(value) << "kill " << kill << ": the settings do not parse: " << error;
      const PlistValue* gen = value->find(kGenerationKey);
      ASSERT_TRUE(gen) << "kill " << kill;
      settingsGen = gen->integerValue(-1);
      for (int n = 1; n <= 5; ++n) {
        const PlistValue* open = value->find(levelKey(n));
        ASSERT_TRUE(open) << "kill " << kill << ": " << levelKey(n) << " is missing";
        ASSERT_EQ(open->integerValue(-1), n <= levelsOpenAt(settingsGen) ? 1 : 0)
            << "kill " << kill << ": " << levelKey(n) << " of another generation";
      }
      ASSERT_GE(settingsGen, lastSettingsGen) << "kill " << kill << ": an unlocked level was lost";
      lastSettingsGen = settingsGen;
    }
    if (FileUtils::fileExists(photo)) {
      ++photosSeen;
      Image image;
      std::string error;
      ASSERT_TRUE(loadPngFile(photo, &image, &error))
          << "kill " << kill << ": the photo does not decode: " << error;
      const std::uint32_t gen = generationOf(image);
      ASSERT_TRUE(image.pixels == photoOf(gen).pixels)
          << "kill " << kill << ": the photo of generation " << gen << " is not whole";
      ASSERT_GE(gen, lastPhotoGen) << "kill " << kill << ": the photo went back in time";
      // The photo is saved after the flush that unlocked its level.
      ASSERT_LE(gen, settingsGen) << "kill " << kill;
      lastPhotoGen = gen;
    }
    if (dir.list().size() > 3)  // settings, its good copy, the photo
      ++killsWithTemporaryLeft;
  }
  EXPECT_GT(lastPhotoGen, 1u) << "the children never finished saving a photo";
  EXPECT_GT(killsWithTemporaryLeft, 0) << "no kill landed inside a write";
  std::cout << "[ info ] steps took " << stepTime[Step::StartAndFlush].count()
            << " us (start-up and flush), " << stepTime[Step::Photo].count() << " us (photo), "
            << stepTime[Step::Flush].count() << " us (flush); " << kKills << " kills, "
            << lastSettingsGen << " settings flushes, " << lastPhotoGen << " photos saved, "
            << killsWithTemporaryLeft << " kills left a temporary file behind\n";

  // What a killed writer left behind is cleared the next time the game starts.
  removeStaleTemporaryFiles(photo);
  SettingsStore store(settings);
  EXPECT_EQ(store.getInt(levelKey(5)), lastSettingsGen >= 5 ? 1 : 0);
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"Dressup_Photo.png", "settings.plist",
                                                  "settings.plist.bak"}));
}

}  // namespace
}  // namespace eng
