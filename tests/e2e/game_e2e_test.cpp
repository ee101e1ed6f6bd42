// The menus, the spa and the whole game played through the real executable from the first
// launch, each checked by what it leaves on disk.

#include <gtest/gtest.h>

#include "engine/render/texture.h"
#include "engine/storage/file_utils.h"
#include "engine/storage/settings_store.h"
#include "tests/support/glimmora_runner.h"

namespace {

host_test::RunResult play(const host_test::Sandbox& sandbox, const std::string& script,
                          double timeoutSeconds = host_test::kRunSeconds) {
  host_test::RunOptions options;
  options.timeoutSeconds = timeoutSeconds;
  return host_test::runGlimmora({"--headless", "--script", script}, sandbox, options);
}

int levelKey(const host_test::Sandbox& sandbox, int level) {
  return eng::SettingsStore(sandbox.dataDir() + "/settings.plist")
      .getInt("Level_" + std::to_string(level) + "_open");
}

// A full-screen RGBA photo with transparent corners (no background) and something drawn.
void expectPhoto(const std::string& path) {
  SCOPED_TRACE(path);
  eng::Image photo;
  std::string error;
  ASSERT_TRUE(eng::loadPngFile(path, &photo, &error)) << error;
  ASSERT_EQ(photo.width, 640);
  ASSERT_EQ(photo.height, 1136);
  EXPECT_EQ(photo.pixel(2, 2)[3], 0);
  EXPECT_EQ(photo.pixel(637, 2)[3], 0);
  int drawn = 0;
  for (int y = 0; y < photo.height; y += 8) {
    for (int x = 0; x < photo.width; x += 8)
      drawn += photo.pixel(x, y)[3] > 0;
  }
  EXPECT_GT(drawn, 500);
}

TEST(GameEndToEnd, MenusFromTheFirstLaunch) {
  host_test::Sandbox sandbox;
  const auto run = play(sandbox, std::string(GLIMMORA_E2E_DIR) + "/menus.script");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const char* shot : {"menus-splash.png", "menus-main-menu.png", "menus-level-map.png"}) {
    EXPECT_TRUE(eng::FileUtils::fileExists(sandbox.out(shot))) << shot;
  }
}

TEST(GameEndToEnd, SpaFinishedThroughRealTouchesOpensLevelTwo) {
  host_test::Sandbox sandbox;
  const auto run = play(sandbox, std::string(GLIMMORA_E2E_DIR) + "/spa.script");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(levelKey(sandbox, 2), 1);
  EXPECT_EQ(levelKey(sandbox, 3), 0);
}

// The demo of scripts/play: all five levels and the gallery from a fresh install.
TEST(GameEndToEnd, TheDemoPlaysEveryLevelAndEndsOnTheGallery) {
  host_test::Sandbox sandbox;
  const auto run = play(sandbox, std::string(GLIMMORA_SOURCE_DIR) + "/host/demo/demo.script",
                        host_test::kWholeGameRunSeconds);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (int level = 1; level <= 5; ++level)
    EXPECT_EQ(levelKey(sandbox, level), 1) << level;
  for (const char* photo :
       {"Dressup_Photo.png", "Box_Decoration_Photo.png", "Tree_Decoration_Photo.png"}) {
    expectPhoto(sandbox.dataDir() + "/" + photo);
  }
  // The gallery shows the three photos over its background: the dressed girl's place and
  // the gift box's place differ from the plain room.
  eng::Image gallery;
  ASSERT_TRUE(eng::loadPngFile(sandbox.out("decoration-06-gallery.png"), &gallery));
  eng::Image girl;
  ASSERT_TRUE(eng::loadPngFile(sandbox.dataDir() + "/Dressup_Photo.png", &girl));
  // Where the girl's photo is opaque, the gallery shows her at (147, 341), scale 0.75.
  int matched = 0, probed = 0;
  for (int y = 300; y < 1000; y += 25) {
    for (int x = 200; x < 440; x += 25) {
      const uint8_t* g = girl.pixel(x, y);
      if (g[3] < 255)
        continue;
      const float sx = 147 + (x - 320) * 0.75f, syDesign = 341 + ((1136 - y) - 568) * 0.75f;
      const uint8_t* shown = gallery.pixel(static_cast<int>(sx), 1135 - static_cast<int>(syDesign));
      ++probed;
      matched +=
          std::abs(shown[0] - g[0]) + std::abs(shown[1] - g[1]) + std::abs(shown[2] - g[2]) < 60;
    }
  }
  ASSERT_GT(probed, 20);
  EXPECT_GT(matched, probed * 3 / 4);
}

}  // namespace
