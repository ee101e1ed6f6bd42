#include <gtest/gtest.h>

#include "game/menus/main_menu.h"
#include "game/menus/splash_screen.h"
#include "menu_fixture.h"

namespace menus_test {
namespace {

using SplashTest = MenuTest;

TEST_F(SplashTest, IgnoresTapsAndBackAndHandsOverAt3_1Seconds) {
  launch();
  SplashScreen* splash = running<SplashScreen>();
  ASSERT_NE(splash, nullptr) << "the first scene is the splash";
  ASSERT_NE(splash->loadingBar(), nullptr);
  EXPECT_FLOAT_EQ(splash->loadingBar()->percentage(), 0.0f);

  runToSceneTime(1.0);
  tap({320, 360});
  tap({320, 568});
  back();
  runToSceneTime(1.5);
  EXPECT_NEAR(splash->loadingBar()->percentage(), 50.0f, 1.0f) << "fills in 3 s";
  EXPECT_EQ(exitDialogs_, 0);

  runToSceneTime(3.05);
  ASSERT_EQ(running<SplashScreen>(), splash) << "still the splash at 3.05 s";
  EXPECT_FLOAT_EQ(splash->loadingBar()->percentage(), 100.0f) << "full before the switch";
  EXPECT_EQ(adMob_.inits, 0) << "nothing started before the hand-over";

  runToSceneTime(3.1 + kFrameSeconds);
  EXPECT_FALSE(inTransition()) << "the hand-over has no fade";
  EXPECT_NE(running<Main_Scrren>(), nullptr) << "the main menu at 3.1 s";
  EXPECT_EQ(exitDialogs_, 0);
}

TEST_F(SplashTest, StartsTheAdPlugInsOnceAtTheHandOver) {
  launch();
  runToSceneTime(3.0);
  EXPECT_EQ(adMob_.inits, 0);
  EXPECT_FALSE(AdNetwork::hasInstance());
  runToSceneTime(10.0);  // well into the main menu
  EXPECT_TRUE(AdNetwork::hasInstance());
  EXPECT_EQ(adMob_.inits, 1);
  EXPECT_EQ(unityAds_.inits, 1);
  EXPECT_EQ(adMob_.caches[AdNetwork::kAdMobFull], 1);
  EXPECT_EQ(adMob_.caches[AdNetwork::kAdMobReward], 1);
}

}  // namespace
}  // namespace menus_test
