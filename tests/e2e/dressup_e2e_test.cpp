// Level 3 played through the real executable from a script, then the photo it left checked.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/texture.h"
#include "engine/storage/settings_store.h"
#include "tests/support/glimmora_runner.h"

namespace {

TEST(DressupEndToEnd, DressedRecolouredAndPhotographedOnTheWayOut) {
  host_test::Sandbox sandbox;
  ASSERT_FALSE(sandbox.root().empty());
  std::filesystem::create_directories(sandbox.dataDir());
  {
    // A player who has finished the makeup: level 3 is open.
    eng::SettingsStore store(sandbox.dataDir() + "/settings.plist");
    store.setBool("isGameLaunchFirstTime", true);
    for (int level = 1; level <= 5; ++level)
      store.setInt("Level_" + std::to_string(level) + "_open", level <= 3 ? 1 : 0);
    ASSERT_TRUE(store.flush());
  }
  const host_test::RunResult run = host_test::runGlimmora(
      {"--headless", "--script", std::string(GLIMMORA_E2E_DIR) + "/dressup.script"}, sandbox);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(eng::SettingsStore(sandbox.dataDir() + "/settings.plist").getInt("Level_4_open"), 1);

  eng::Image photo;
  std::string error;
  ASSERT_TRUE(eng::loadPngFile(sandbox.dataDir() + "/Dressup_Photo.png", &photo, &error)) << error;
  ASSERT_EQ(photo.width, 640);
  ASSERT_EQ(photo.height, 1136);
  // Transparent where no figure is drawn (the corners, the panels' places), drawn where she
  // stands.
  struct Probe {
    int x, y;  // design space
    bool drawn;
  } probes[] = {{3, 3, false},    {636, 1132, false}, {58, 1075, false}, {600, 600, false},
                {85, 725, false}, {340, 618, true},   {340, 900, true}};
  for (const Probe& p : probes)
    EXPECT_EQ(photo.pixel(p.x, 1135 - p.y)[3] > 0, p.drawn) << p.x << ", " << p.y;
}

}  // namespace
