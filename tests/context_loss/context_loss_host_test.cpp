// The host's "host context-lost" on the real game: in the menu, the spa (its face snapshot is a
// render target) and the makeup (hue-shifted item layers), the screen after the loss is the
// same PNG as the screen before it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/render/texture.h"
#include "engine/storage/settings_store.h"
#include "tests/support/glimmora_runner.h"

namespace {

// Each before and after screenshot pair brackets one context loss with no wait between them, so
// animation is given no scripted time to change the picture. The file names must match the
// "<scene>-before.png" and "<scene>-after.png" names the test builds.
const char* const kScript = R"(seed 1
wait 3.2
expect-scene Main_Scrren
wait 3
screenshot menu-before.png
host context-lost
screenshot menu-after.png
tap 409 775
wait 1.6
expect-scene Level_Screen
wait 2.2
tap 269 206
wait 2
expect-scene spa_View
screenshot spa-before.png
host context-lost
screenshot spa-after.png
wait 0.5
back
wait 1
expect-scene Level_Screen
wait 2.2
tap 157 588
wait 3
expect-scene Makeup
tap 595 740
wait 1
screenshot makeup-before.png
host context-lost
screenshot makeup-after.png
quit
)";

// A file that cannot be opened gives an empty string, so two missing files would compare equal;
// the test therefore loads both PNGs before it calls this.
std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ContextLossHost, ScreensAfterTheLossAreTheSameAsBefore) {
  host_test::Sandbox sandbox;
  ASSERT_FALSE(sandbox.root().empty());
  std::filesystem::create_directories(sandbox.dataDir());
  {
    eng::SettingsStore store(sandbox.dataDir() + "/settings.plist");
    store.setBool("isGameLaunchFirstTime", true);
    // Levels 1 and 2 are stored as 1 and levels 3 to 5 as 0, and the flush is checked before the
    // game starts.
    for (int level = 1; level <= 5; ++level)
      store.setInt("Level_" + std::to_string(level) + "_open", level <= 2 ? 1 : 0);
    ASSERT_TRUE(store.flush());
  }
  const std::string script = sandbox.write("context.script", kScript);
  const host_test::RunResult run =
      host_test::runGlimmora({"--headless", "--script", script}, sandbox);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  for (const char* scene : {"menu", "spa", "makeup"}) {
    SCOPED_TRACE(scene);
    const std::string before = sandbox.out(std::string(scene) + "-before.png");
    const std::string after = sandbox.out(std::string(scene) + "-after.png");
    eng::Image a, b;
    std::string error;
    ASSERT_TRUE(eng::loadPngFile(before, &a, &error)) << error;
    ASSERT_TRUE(eng::loadPngFile(after, &b, &error)) << error;
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    std::size_t differing = 0;
    // Four bytes make one pixel, and each unequal pixel adds 1. Indexing b with a's offsets relies
    // on the sizes asserted equal above.
    for (std::size_t i = 0; i < a.pixels.size(); i += 4)
      differing += !std::equal(&a.pixels[i], &a.pixels[i] + 4, &b.pixels[i]);
    EXPECT_EQ(differing, 0u) << "pixels that changed across the loss";
    // Comparing the files themselves is stricter than comparing decoded pixels: it also covers how
    // the image was encoded.
    EXPECT_EQ(bytesOf(before), bytesOf(after));
  }
}

}  // namespace
