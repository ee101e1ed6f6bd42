// Level 2 played through the real glimmora executable by tests/e2e/makeup.script, starting
// from a data directory in which the spa has already been finished (level 2 open).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/storage/settings_store.h"
#include "game/activities/makeup/makeup.h"
#include "game/app/flow.h"
#include "game/app/settings_keys.h"
#include "game/composition/composition.h"
#include "tests/support/glimmora_runner.h"

namespace {

constexpr const char* kScript = GLIMMORA_SOURCE_DIR "/tests/e2e/makeup.script";

// The store as a first launch and a finished spa leave it.
void prepareSettings(const std::string& dataDir) {
  std::filesystem::create_directories(dataDir);
  eng::SettingsStore store(dataDir + "/settings.plist");
  store.setBool(keys::kIsGameLaunchFirstTime, true);
  store.setBool(keys::kIsMusicOn, true);
  store.setBool(keys::kIsSoundOn, true);
  store.setInt(keys::kIsReviewCancle, keys::kReviewMayAsk);
  for (int level = 1; level <= keys::kLevelCount; ++level)
    store.setInt(keys::levelOpen(level), level <= 2 ? 1 : 0);
  ASSERT_TRUE(store.flush());
}

TEST(MakeupEndToEnd, ScriptFinishesLevelTwoAndOpensLevelThree) {
  // The executable's level map is the same code as this one's.
  composeGame();
  if (flow::sceneOf(Place::Activity, 2) != &Makeup::createScene)
    GTEST_SKIP() << "the level map does not lead to Makeup for level 2 yet";

  host_test::Sandbox sandbox;
  ASSERT_FALSE(sandbox.root().empty());
  prepareSettings(sandbox.dataDir());
  std::filesystem::create_directories(sandbox.outDir());

  const host_test::RunResult run =
      host_test::runGlimmora({"--headless", "--script", kScript}, sandbox);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  for (const char* shot : {"makeup-01-start.png", "makeup-02-hair-recoloured.png",
                           "makeup-03-completed.png", "makeup-04-level-map.png"})
    EXPECT_TRUE(host_test::fileExists(sandbox.out(shot))) << shot;

  eng::SettingsStore after(sandbox.dataDir() + "/settings.plist");
  EXPECT_EQ(after.getInt(keys::levelOpen(3)), 1);
  EXPECT_EQ(after.getInt(keys::levelOpen(4)), 0);
}

}  // namespace
