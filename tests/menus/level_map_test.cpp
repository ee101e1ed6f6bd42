#include <gtest/gtest.h>

#include <array>
#include <map>

#include "game/app/flow.h"
#include "game/app/settings_keys.h"
#include "game/menus/level_screen.h"
#include "game/menus/main_menu.h"
#include "menu_fixture.h"

namespace menus_test {
namespace {

// Button centres in design coordinates, level 1 first.
constexpr std::array<eng::Vec2, 5> kLevelAt = {
    {{269, 206}, {157, 588}, {570, 428}, {537, 816}, {181, 1017}}};
constexpr eng::Vec2 kHome{64, 1075};

eng::Vec2 levelAt(int level) {
  return kLevelAt[level - 1];
}

int activityScenesMade = 0;
eng::Ref<eng::Scene> makeActivityScene() {
  ++activityScenesMade;
  return eng::Scene::create();
}

class LevelMapTest : public MenuTest {
 protected:
  static void leaveOutActivities() {
    for (int level = 1; level <= Level_Screen::kLevelCount; ++level)
      flow::setScene(Place::Activity, level, nullptr);
  }
  void TearDown() override {
    leaveOutActivities();
    MenuTest::TearDown();
  }

  // A fresh install's launch, the given "Level_%d_open" values stored, then the map. The map
  // leads to no activity unless the test gives it one.
  Level_Screen* openMap(const std::map<int, int>& levelKeys = {}) {
    std::filesystem::remove(settingsPath());
    launch();
    leaveOutActivities();
    for (const auto& [level, value] : levelKeys)
      eng::engine().settings().setInt(keys::levelOpen(level), value);
    eng::engine().settings().flush();
    show(Level_Screen::createScene());
    eng::engine().audio().clearStartedEffects();
    activityScenesMade = 0;
    which_phase = 1;
    return running<Level_Screen>();
  }

  static std::array<int, 5> opacities(const Level_Screen* map) {
    // A missing button is reported as -1, which no expected opacity matches, so the comparison
    // fails without following a null pointer.
    std::array<int, 5> out{};
    for (int level = 1; level <= 5; ++level)
      out[level - 1] = map->levelButton(level) ? map->levelButton(level)->opacity() : -1;
    return out;
  }
  // Whether a tap chose a level: its lock and its switch are pending.
  static bool chose(const Level_Screen* map) {
    // Both signs are required: touches can be off for other reasons, and the scheduled switch is
    // what marks a choice.
    return !map->touchListener()->isEnabled() && map->isScheduled("Navigate_main");
  }
};

std::string text(const std::array<int, 5>& a) {
  std::string s;
  for (int v : a)
    s += std::to_string(v) + " ";
  return s;
}

TEST_F(LevelMapTest, OpenLevelsFollowTheKeysAndOnlyOpenOnesReact) {
  struct Case {
    const char* what;
    std::map<int, int> keys;
    std::array<int, 5> opacity;
    std::vector<int> ignored;
    int chosen;
  };
  const Case cases[] = {
      {"fresh install", {}, {255, 150, 150, 150, 150}, {2, 3, 4, 5}, 1},
      {"level 3 open, level 2 not", {{3, 1}}, {255, 150, 255, 150, 150}, {2, 4, 5}, 3},
      {"values other than 1 lock", {{2, 2}, {4, -1}, {5, 1}}, {255, 150, 150, 150, 255}, {2, 4}, 5},
  };
  // Level 1 is open in each case without being listed. In the last case the stored 2 and -1 leave
  // levels 2 and 4 dimmed at 150, and only the exact value 1 opens level 5.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Level_Screen* map = openMap(c.keys);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(opacities(map), c.opacity) << "got " << text(opacities(map));
    // Just past the start-up delay; earlier, open levels would ignore taps too and the locked ones
    // would prove nothing.
    runToSceneTime(2.1);
    for (int level : c.ignored) {
      tap(levelAt(level));
      EXPECT_FALSE(chose(map)) << "locked level " << level;
      EXPECT_EQ(which_phase, 1);
    }
    EXPECT_EQ(eng::engine().audio().startedEffects().size(), 0u) << "no feedback when locked";
    tap(levelAt(c.chosen));
    EXPECT_TRUE(chose(map));
    // The level number is stored at the tap itself, before the switch takes place.
    EXPECT_EQ(which_phase, c.chosen);
  }
}

TEST_F(LevelMapTest, ButtonsGrowInAndTapsWaitForTheStartUpDelay) {
  Level_Screen* map = openMap();
  runToSceneTime(0.45);
  EXPECT_FLOAT_EQ(map->levelButton(1)->scale(), 0.0f);
  // The hit area is a node of its own, already at half scale and invisible while the button still
  // has scale 0. The start-up delay is therefore what holds back early taps.
  EXPECT_FLOAT_EQ(map->levelHitArea(1)->scale(), 0.5f);
  EXPECT_FALSE(map->levelHitArea(1)->isVisible());
  runToSceneTime(1.9);
  EXPECT_TRUE(map->isStartingUp());
  tap(levelAt(1));
  tap(kHome);
  EXPECT_FALSE(chose(map));
  EXPECT_EQ(eng::engine().audio().startedEffects().size(), 0u);
  EXPECT_LT(map->levelButton(5)->scale(), 1.0f) << "level 5 is still growing";

  runToSceneTime(2.05);
  EXPECT_FALSE(map->isStartingUp());
  tap(levelAt(1));
  EXPECT_TRUE(chose(map));
  runToSceneTime(2.45);
  // Level 1 is in its tap pulse; the others have grown to full size.
  for (int level = 2; level <= 5; ++level)
    EXPECT_FLOAT_EQ(map->levelButton(level)->scale(), 1.0f) << "level " << level;
}

TEST_F(LevelMapTest, TheHitAreaIsTheCentralHalfOfTheImage) {
  struct Case {
    eng::Vec2 offset;
    bool chooses;
  };
  const Case cases[] = {
      {{60, 0}, false}, {{0, -60}, false}, {{-60, 60}, false}, {{40, 0}, true}, {{-40, 40}, true}};
  // A map for each case, since an accepted tap locks touches and would make the next case fail.
  for (const Case& c : cases) {
    Level_Screen* map = openMap();
    const eng::Vec2 point = levelAt(1) + c.offset;
    runToSceneTime(2.5);
    // hits() on the button shows that the point lies within the picture, so a refused tap at 60
    // units is down to the smaller hit area, whose edge lies between 40 and 60 units from the
    // centre.
    ASSERT_TRUE(map->hits(map->levelButton(1), point)) << "inside the image";
    tap(point);
    EXPECT_EQ(chose(map), c.chooses) << "offset (" << c.offset.x << ", " << c.offset.y << ")";
  }
}

TEST_F(LevelMapTest, TwoTapsWithinHalfASecondSwitchOnce) {
  ASSERT_NE(openMap(), nullptr);
  flow::setScene(Place::Activity, 1, makeActivityScene);
  runToSceneTime(2.1);
  const double tapped = now();
  tap(levelAt(1));
  runUntil(tapped + 0.3);
  tap(levelAt(1));
  EXPECT_EQ(which_phase, 1);
  runUntil(tapped + 0.45);
  EXPECT_EQ(activityScenesMade, 0);
  runUntil(tapped + 0.55);
  EXPECT_EQ(activityScenesMade, 1) << "the switch 0.5 s after the tap";
  EXPECT_TRUE(inTransition());
  run(1.0);
  EXPECT_EQ(activityScenesMade, 1);
  EXPECT_EQ(running<Level_Screen>(), nullptr);
  EXPECT_FALSE(inTransition());
  // One burst: one pair of sounds.
  EXPECT_EQ(
      effectsStarted(helper_class::kSparkleSound) + effectsStarted(helper_class::kParticleSound),
      2);
}

TEST_F(LevelMapTest, ALevelWithoutItsActivityLeavesTheMapOnScreen) {
  Level_Screen* map = openMap({{2, 1}});
  flow::setScene(Place::Activity, 1, makeActivityScene);
  runToSceneTime(2.1);
  tap(levelAt(2));  // its activity is not in the table
  run(1.5);
  EXPECT_EQ(running<Level_Screen>(), map);
  EXPECT_TRUE(map->touchListener()->isEnabled()) << "touches back after 0.5 s";
  EXPECT_EQ(which_phase, 2);
  which_phase = 9;
  map->Navigate_main();
  frames(2);
  EXPECT_EQ(running<Level_Screen>(), map);
  EXPECT_EQ(activityScenesMade, 0);
}

TEST_F(LevelMapTest, LevelFiveNeverGetsTheIdlePulse) {
  // Every level is opened, so level 5 cannot be left out merely for being locked.
  Level_Screen* map = openMap({{2, 1}, {3, 1}, {4, 1}, {5, 1}});
  runToSceneTime(2.5);
  std::array<int, 5> pulses{};
  std::array<bool, 5> wasRunning{};
  for (int frame = 0; frame < 60 * 60; ++frame) {
    frames(1);
    for (int level = 1; level <= 5; ++level) {
      const bool busy = map->levelButton(level)->numberOfRunningActions() > 0;
      // Counts only the change from idle to busy, so a pulse lasting many frames adds one.
      pulses[level - 1] += busy && !wasRunning[level - 1];
      wasRunning[level - 1] = busy;
    }
    ASSERT_FLOAT_EQ(map->levelButton(5)->scale(), 1.0f);
  }
  EXPECT_EQ(pulses[4], 0) << "got " << text(pulses);
  int total = 0;
  for (int level = 1; level <= 4; ++level) {
    EXPECT_GT(pulses[level - 1], 0) << "level " << level << "; got " << text(pulses);
    total += pulses[level - 1];
  }
  // The loop covers 3600 frames, a minute at 60 per second, which makes 30 pulses; one more or
  // less depends on where the window starts.
  EXPECT_NEAR(total, 30, 1) << "one pulse every 2 s";
}

TEST_F(LevelMapTest, WithThePopupUpOnlyTheBackKeyActsAndItClosesThePopup) {
  Level_Screen* map = openMap();
  runToSceneTime(2.5);
  // The popup is attached to the running scene and found there by name, while isReviewRunning
  // tells the map to ignore touches.
  CommanBridge::getInstance()->showReviewPopUp();
  eng::Scene* scene = eng::Director::instance().runningScene();
  ASSERT_NE(scene->getChildByName(CommanBridge::kRatePopupName), nullptr);
  ASSERT_TRUE(isReviewRunning);

  tap(levelAt(1));
  tap(kHome);
  // Longer than the delay of a level or home switch, so one that had slipped through would have
  // left the map by now.
  run(1.5);
  EXPECT_EQ(running<Level_Screen>(), map);
  EXPECT_EQ(which_phase, 1);
  EXPECT_EQ(effectsStarted(helper_class::kTapSound), 0);

  back();
  EXPECT_EQ(scene->getChildByName(CommanBridge::kRatePopupName), nullptr);
  // Inside the 0.3 s block after closing, which stops the next tap from reaching a level straight
  // away.
  run(0.2);
  tap(levelAt(1));
  EXPECT_FALSE(chose(map)) << "still blocked for 0.3 s after the popup went";
  run(1.0);
  EXPECT_EQ(running<Level_Screen>(), map) << "the back key only closed the popup";
  EXPECT_FALSE(isReviewRunning);

  back();
  run(0.6);
  EXPECT_NE(running<Main_Scrren>(), nullptr) << "now the back key leads to the main menu";
}

TEST_F(LevelMapTest, HomeLeadsToTheMainMenuAfterItsPulse) {
  Level_Screen* map = openMap();
  runToSceneTime(2.1);
  const double tapped = now();
  tap(kHome);
  EXPECT_EQ(effectsStarted(helper_class::kTapSound), 1);
  runUntil(tapped + 0.45);
  EXPECT_EQ(running<Level_Screen>(), map);
  runUntil(tapped + 1.05);
  EXPECT_NE(running<Main_Scrren>(), nullptr);
}

TEST_F(LevelMapTest, AsksForAFullScreenAdAt0_7Seconds) {
  openMap();
  runToSceneTime(0.65);
  EXPECT_FALSE(AdNetwork::hasInstance());
  runToSceneTime(0.75);
  EXPECT_TRUE(AdNetwork::hasInstance());
}

}  // namespace
}  // namespace menus_test
