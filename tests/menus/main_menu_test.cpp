#include <gtest/gtest.h>

#include "game/app/choices.h"
#include "game/app/globals.h"
#include "game/app/settings_keys.h"
#include "game/menus/level_screen.h"
#include "game/menus/main_menu.h"
#include "game/menus/menu_settings.h"
#include "menu_fixture.h"

namespace menus_test {
namespace {

// Where the buttons rest once they have slid in.
constexpr eng::Vec2 kPlay{409, 775};
constexpr eng::Vec2 kSound{579, 572};
constexpr eng::Vec2 kMore{580, 678};

class MainMenuTest : public MenuTest {
 protected:
  // Clears the effect log after the scene is built, so effectsStarted counts only what a test
  // triggers afterwards. The result is null if the running scene's first child is not a
  // Main_Scrren.
  Main_Scrren* openMenu() {
    launchInto(Main_Scrren::createScene);
    eng::engine().audio().clearStartedEffects();
    return running<Main_Scrren>();
  }
  // A missing button or texture gives "(none)", so the image comparison fails with a readable
  // value instead of dereferencing null.
  static std::string soundImage(const Main_Scrren* menu) {
    const eng::Sprite* button = menu->part(Main_Scrren::kSound);
    return button && button->texture() ? button->imageName() : "(none)";
  }
  // Reads the settings rather than the isMusicOn global, so a test can tell a switch that was
  // stored from one that only changed memory.
  static bool storedMusic() { return eng::engine().settings().getBool(keys::kIsMusicOn); }
  static bool storedSound() { return eng::engine().settings().getBool(keys::kIsSoundOn); }
};

TEST_F(MainMenuTest, BuildingStartsANewPlayThrough) {
  launch();
  // Each value set here differs from the one expected below, for example 5 against 1 for
  // Check_Which_Panel_Sub, so a reset that is skipped shows up.
  Blush_count = 4;
  Hair_Count = 2;
  Bag_Count = 3;
  Check_Which_Panel_Sub = 5;
  Check_Shape_Stricker = 9;
  which_phase = 4;
  AppDelegate::setMusicStatus(0.0f);
  AppDelegate::setSoundStatus(0.0f);

  Main_Scrren* menu = openMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(which_phase, 1);
  EXPECT_EQ(Blush_count, 0);
  EXPECT_EQ(Hair_Count, 0);
  EXPECT_EQ(Bag_Count, 0);
  EXPECT_EQ(Check_Which_Panel_Sub, 1);
  EXPECT_EQ(Check_Shape_Stricker, 0);
  EXPECT_EQ(help_main_2, menu->helper());
  EXPECT_TRUE(isMusicOn && isSoundOn && storedMusic() && storedSound());
  EXPECT_EQ(eng::engine().audio().backgroundMusic(), Main_Scrren::kMusic);
  EXPECT_TRUE(eng::engine().audio().backgroundMusicLoops());
  EXPECT_EQ(soundImage(menu), Main_Scrren::kSoundOnImage);
  ASSERT_NE(menu->shine(), nullptr);
  EXPECT_FALSE(menu->shine()->isActive()) << "the shine waits for the play button";
}

TEST_F(MainMenuTest, PlayWaitsForTheIntroThenLeadsToTheLevelMapOnce) {
  Main_Scrren* menu = openMenu();
  ASSERT_NE(menu, nullptr);
  runToSceneTime(2.9);
  tap(kPlay);
  EXPECT_EQ(effectsStarted(Main_Scrren::kPlaySound), 0) << "busy during the intro";
  EXPECT_FALSE(menu->isScheduled("Go_Effect"));

  runToSceneTime(3.1);
  const double tapped = now();
  tap(kPlay);
  EXPECT_TRUE(menu->shine()->isActive());
  runUntil(tapped + 0.5);
  tap(kPlay);  // ignored: a second tap would also restart the way out
  tap(kSound);
  EXPECT_TRUE(isMusicOn) << "the sound button is busy too";

  runUntil(tapped + 0.95);
  // The fade and the arrival are each bracketed by 0.05 s: still this menu at 0.95 s, fading at
  // 1.05 s and 1.45 s, level map at 1.55 s.
  EXPECT_EQ(running<Main_Scrren>(), menu);
  runUntil(tapped + 1.05);
  EXPECT_TRUE(inTransition()) << "the fade starts 1 s after the tap";
  runUntil(tapped + 1.45);
  EXPECT_TRUE(inTransition());
  runUntil(tapped + 1.55);
  EXPECT_NE(running<Level_Screen>(), nullptr) << "the level map 1.5 s after the tap";
  // The play button's sparkle and one burst pair: one reaction only.
  EXPECT_EQ(effectsStarted(Main_Scrren::kPlaySound) + effectsStarted(helper_class::kParticleSound),
            3);
}

TEST_F(MainMenuTest, TheSoundButtonSwitchesOncePerPress) {
  Main_Scrren* menu = openMenu();
  runToSceneTime(3.1);
  tap(kSound);
  run(0.2);
  tap(kSound);  // within 0.4 s: ignored
  EXPECT_FALSE(isMusicOn);
  EXPECT_FALSE(isSoundOn);
  EXPECT_FALSE(storedMusic());
  EXPECT_FALSE(storedSound());
  EXPECT_FLOAT_EQ(eng::engine().audio().backgroundMusicVolume(), 0.0f);
  EXPECT_EQ(soundImage(menu), Main_Scrren::kSoundOffImage);
  EXPECT_EQ(effectsStarted(Main_Scrren::kTapSound), 1);

  // The third press comes about 0.48 s after the first (0.2 + 0.25 s plus one frame for each tap)
  // but only about 0.27 s after the ignored one. It must work, so an ignored press may not extend
  // the 0.4 s lock.
  run(0.25);
  tap(kSound);
  EXPECT_TRUE(isMusicOn && isSoundOn && storedMusic() && storedSound());
  EXPECT_EQ(soundImage(menu), Main_Scrren::kSoundOnImage);
}

TEST_F(MainMenuTest, ComingBackSwitchesMusicAndSoundOnAgain) {
  openMenu();
  runToSceneTime(3.1);
  tap(kSound);
  ASSERT_FALSE(isMusicOn);
  run(0.5);
  tap(kPlay);
  // Long enough for the 1.5 s way out, so the level map is running and can take the back key.
  run(1.6);
  ASSERT_NE(running<Level_Screen>(), nullptr);
  back();
  run(0.6);
  Main_Scrren* again = running<Main_Scrren>();
  ASSERT_NE(again, nullptr) << "the level map's back key leads to the main menu";
  EXPECT_TRUE(isMusicOn && isSoundOn && storedMusic() && storedSound());
  EXPECT_EQ(soundImage(again), Main_Scrren::kSoundOnImage);
  EXPECT_EQ(eng::engine().audio().backgroundMusic(), Main_Scrren::kMusic);
  EXPECT_FLOAT_EQ(eng::engine().audio().backgroundMusicVolume(), AppDelegate::kSwitchedOnVolume);
  EXPECT_FLOAT_EQ(eng::engine().audio().effectsVolume(), AppDelegate::kSwitchedOnVolume);
}

TEST_F(MainMenuTest, MoreOpensTheDeveloperPageOnce1_2SecondsAfterTheTap) {
  openMenu();
  runToSceneTime(3.1);
  const double tapped = now();
  tap(kMore);
  runUntil(tapped + 1.15);
  EXPECT_TRUE(opener_.requests().empty()) << "the first request (0.4 s) was restarted";
  runUntil(tapped + 1.25);
  ASSERT_EQ(opener_.requests().size(), 1u);
  EXPECT_EQ(opener_.requests()[0].url, menu_settings::kDeveloperPageUrl);
  EXPECT_EQ(opener_.requests()[0].url.rfind("https://play.google.com/store/apps/developer?id=", 0),
            0u);
  // Keeps running well past both delays, so a second request that was merely late would be
  // counted.
  run(3.0);
  EXPECT_EQ(opener_.requests().size(), 1u);
  EXPECT_NE(running<Main_Scrren>(), nullptr) << "the menu stays";
}

TEST_F(MainMenuTest, BackAsksForTheExitDialogAtMostOncePerSecond) {
  openMenu();
  runToSceneTime(0.5);
  back();
  runToSceneTime(1.0);
  back();
  EXPECT_EQ(exitDialogs_, 1);
  // 1.1 s after the accepted press at 0.5 s but only 0.6 s after the ignored one at 1.0 s, so the
  // second is counted from the last accepted press.
  runToSceneTime(1.6);
  back();
  EXPECT_EQ(exitDialogs_, 2);

  isReviewRunning = true;
  // 1.4 s after the last accepted press, so the once-per-second limit cannot be what keeps the
  // dialog away here.
  runToSceneTime(3.0);
  back();
  EXPECT_EQ(exitDialogs_, 2) << "nothing while the rate-us popup is up";
  EXPECT_NE(running<Main_Scrren>(), nullptr);
}

}  // namespace
}  // namespace menus_test
