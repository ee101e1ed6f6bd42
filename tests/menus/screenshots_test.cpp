#include <gtest/gtest.h>

#include "game/menus/level_screen.h"
#include "game/menus/main_menu.h"
#include "game/menus/splash_screen.h"
#include "menu_fixture.h"
#include "tests/support/pixels.h"

// Each scene once its entry animations are over, saved under <build>/screenshots/menus/ for
// looking at; the checks catch a scene that draws nothing or a bar that never fills.

namespace menus_test {
namespace {

using ScreenshotTest = MenuTest;

using test_support::pixelAt;
using test_support::Rgba;

// How many of a coarse grid of points differ from the bottom-left pixel.
int varied(const eng::Image& image) {
  const Rgba corner = pixelAt(image, 0, 0);
  int n = 0;
  for (int y = 0; y < image.height; y += 64)
    for (int x = 0; x < image.width; x += 64)
      n += !(pixelAt(image, x, y) == corner);
  return n;
}

TEST_F(ScreenshotTest, TheThreeMenuScenes) {
  launch();
  runToSceneTime(1.5);
  const eng::Image halfway = screenshot("splash_halfway.png");
  runToSceneTime(3.05);
  const eng::Image full = screenshot("splash.png");
  EXPECT_GT(varied(full), 20);
  // Bar (320, 360), 440 wide: its right part is filled only at the end.
  EXPECT_FALSE(pixelAt(halfway, 480, 360) == pixelAt(full, 480, 360));
  EXPECT_TRUE(pixelAt(halfway, 160, 360) == pixelAt(full, 160, 360));

  runToSceneTime(3.1 + 3.5);
  ASSERT_NE(running<Main_Scrren>(), nullptr);
  EXPECT_GT(varied(screenshot("main_menu.png")), 20);

  show(Level_Screen::createScene());
  runToSceneTime(2.6);
  EXPECT_GT(varied(screenshot("level_map.png")), 20);
}

}  // namespace
}  // namespace menus_test
