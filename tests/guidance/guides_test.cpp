// The level map's guides (a padlock on every locked level, the celebration of a level just
// opened, the hand on it until it is tapped) and the gallery's finale, on real GL with the
// generated resources; what is drawn is saved to look at.

#include <filesystem>

#include "game/app/settings_keys.h"
#include "game/common/celebration.h"
#include "game/menus/game_over_scene.h"
#include "game/menus/level_map_guide.h"
#include "game/menus/level_screen.h"
#include "tests/menus/menu_fixture.h"

namespace {

using menus_test::MenuTest;

constexpr eng::Vec2 kLevelAt[] = {{269, 206}, {157, 588}, {570, 428}, {537, 816}, {181, 1017}};
// Level 2 grows in by 0.85 + 0.5 s; its stars fly for 0.8 s.
constexpr double kLevel2ShownSeconds = 1.35;

class GuidesTest : public MenuTest {
 protected:
  // A new process: the map has shown nothing yet.
  void freshStart(int openLevels) {
    std::filesystem::remove(settingsPath());
    launch();
    setOpen(openLevels);
  }
  static void setOpen(int openLevels) {
    for (int level = 1; level <= keys::kLevelCount; ++level)
      eng::engine().settings().setInt(keys::levelOpen(level), level <= openLevels ? 1 : 0);
    eng::engine().settings().setInt(keys::kIsReviewCancle, keys::kReviewDone);
    eng::engine().settings().flush();
  }
  Level_Screen* showMap() {
    show(Level_Screen::createScene());
    eng::engine().audio().clearStartedEffects();
    return running<Level_Screen>();
  }
  static int stars(const eng::Node* layer) {
    int n = 0;
    for (const auto& child : layer->children())
      n += child->name() == celebration::kName && child->isVisible() ? 1 : 0;
    return n;
  }
};

TEST_F(GuidesTest, LockedLevelsWearAPadlockOverTheirTranslucentImage) {
  freshStart(2);
  Level_Screen* map = showMap();
  runToSceneTime(2.5);
  for (int level = 1; level <= keys::kLevelCount; ++level) {
    SCOPED_TRACE(level);
    const bool locked = level > 2;
    EXPECT_EQ(map->levelButton(level)->opacity(), locked ? 150 : 255) << "the lock's opacity stays";
    const eng::Sprite* padlock = map->guide().padlock(level);
    ASSERT_EQ(padlock != nullptr, locked);
    if (locked) {
      EXPECT_EQ(padlock->parent(), map->levelButton(level));
      EXPECT_EQ(padlock->opacity(), 255);
      EXPECT_EQ(padlock->imageName(), LevelMapGuide::kPadlockImage);
    }
  }
  // A locked level still gives no feedback.
  eng::engine().audio().clearStartedEffects();
  tap(kLevelAt[3]);
  run(0.5);
  EXPECT_TRUE(eng::engine().audio().startedEffects().empty());
  EXPECT_EQ(which_phase, 1);
  screenshot("level-map-padlocks.png");
}

TEST_F(GuidesTest, ALevelJustOpenedIsCelebratedOnceAndPointedAtUntilTapped) {
  freshStart(1);
  // A fresh game: no celebration, the hand on level 1.
  Level_Screen* map = showMap();
  runToSceneTime(2.5);
  EXPECT_EQ(effectsStarted(LevelMapGuide::kOpenedSound), 0);
  EXPECT_EQ(LevelMapGuide::pointedLevel(), 1);
  ASSERT_TRUE(map->guide().hand().isShown());

  // The spa has been finished meanwhile: level 2 opens, and the next map celebrates it.
  setOpen(2);
  map = showMap();
  EXPECT_EQ(map->guide().celebratedLevel(), 2);
  runToSceneTime(kLevel2ShownSeconds - 0.1);
  EXPECT_EQ(effectsStarted(LevelMapGuide::kOpenedSound), 0) << "not before it has grown in";
  EXPECT_FALSE(map->guide().hand().isShown());
  runToSceneTime(kLevel2ShownSeconds + 0.2);
  EXPECT_EQ(effectsStarted(LevelMapGuide::kOpenedSound), 1);
  EXPECT_EQ(stars(map), celebration::kBurstStars);
  screenshot("level-map-celebration.png");
  runToSceneTime(kLevel2ShownSeconds + celebration::kBurstSeconds + 0.2);
  EXPECT_EQ(stars(map), 0) << "the stars are gone";
  ASSERT_TRUE(map->guide().hand().isShown());
  const eng::Vec2 tip = *map->guide().hand().target();
  EXPECT_NEAR(tip.x, kLevelAt[1].x + LevelMapGuide::kHandOffset.x, 1);
  EXPECT_NEAR(tip.y, kLevelAt[1].y + LevelMapGuide::kHandOffset.y, 1);
  screenshot("level-map-hand.png");

  // Back on the map without tapping it: no second celebration, the hand is still there.
  map = showMap();
  runToSceneTime(3);
  EXPECT_EQ(effectsStarted(LevelMapGuide::kOpenedSound), 0);
  EXPECT_EQ(map->guide().celebratedLevel(), 0);
  EXPECT_TRUE(map->guide().hand().isShown());

  // Tapped: the hand goes, and stays gone.
  tap(kLevelAt[1]);
  EXPECT_FALSE(map->guide().hand().isShown());
  EXPECT_EQ(which_phase, 2);
  map = showMap();
  runToSceneTime(3);
  EXPECT_FALSE(map->guide().hand().isShown());
}

TEST_F(GuidesTest, TheGalleryOpensWithAStingACheerAndConfetti) {
  freshStart(5);
  show(Game_Over_Scean::createScene());
  EXPECT_EQ(effectsStarted(Game_Over_Scean::kFinaleSting), 1);
  EXPECT_EQ(effectsStarted(Game_Over_Scean::kCheer), 0);
  const eng::Node* gallery = running<Game_Over_Scean>();
  ASSERT_NE(gallery, nullptr);
  int confetti = 0;
  for (const auto& child : gallery->children())
    confetti += child->name() == celebration::kName ? 1 : 0;
  EXPECT_EQ(confetti, celebration::kConfettiPieces);
  run(Game_Over_Scean::kCheerDelaySeconds + 0.1);
  EXPECT_EQ(effectsStarted(Game_Over_Scean::kCheer), 1);
  run(1.0);
  screenshot("gallery-confetti.png");
  // All of it has fallen out of sight; the home button works as before.
  run(celebration::kConfettiSeconds);
  int shown = 0;
  for (const auto& child : gallery->children())
    shown += child->name() == celebration::kName && child->isVisible() ? 1 : 0;
  EXPECT_EQ(shown, 0);
}

}  // namespace
