#include <gtest/gtest.h>

#include "engine/render/transition_fade.h"
#include "engine/scene/director.h"
#include "game/app/flow.h"
#include "game/app/scene_skeleton.h"
#include "game/composition/composition.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;

// A bare layer standing for place P.
template <Place P>
class PlaceLayer : public GameLayer {
 public:
  static constexpr Place kPlace = P;
  static eng::Ref<eng::Scene> createScene() { return createSceneWith<PlaceLayer>(); }
  bool init() override { return GameLayer::init(); }
};

constexpr int kActivityLevel = 3;

class FlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Director::instance().reset();
    flow::setScene(Place::Splash, 0, &PlaceLayer<Place::Splash>::createScene);
    flow::setScene(Place::MainMenu, 0, &PlaceLayer<Place::MainMenu>::createScene);
    flow::setScene(Place::LevelMap, 0, &PlaceLayer<Place::LevelMap>::createScene);
    for (int level = 1; level <= 5; ++level)
      flow::setScene(Place::Activity, level, nullptr);
    flow::setScene(Place::Activity, kActivityLevel, &PlaceLayer<Place::Activity>::createScene);
    flow::setScene(Place::Gallery, 0, &PlaceLayer<Place::Gallery>::createScene);
  }
  void TearDown() override {
    eng::Director::instance().reset();
    composeGame();  // the game's own scenes again
  }

  static void frame() { eng::Director::instance().mainLoop(kFrameSeconds); }
  static void show(Place place) {
    eng::Director::instance().replaceScene(flow::sceneOf(place, kActivityLevel)());
    frame();
  }
  static bool inFade() {
    return dynamic_cast<eng::TransitionFade*>(eng::Director::instance().runningScene()) != nullptr;
  }
};

TEST_F(FlowTest, TheMoveTableSaysHowEachSwitchIsMade) {
  enum class Expect { kAtOnce, kFade, kStays };
  struct Case {
    Place from;
    Place to;
    Expect expect;
  };
  const Case cases[] = {
      {Place::Splash, Place::MainMenu, Expect::kAtOnce},
      {Place::MainMenu, Place::LevelMap, Expect::kFade},
      {Place::LevelMap, Place::Activity, Expect::kFade},
      {Place::LevelMap, Place::MainMenu, Expect::kFade},
      {Place::Activity, Place::LevelMap, Expect::kFade},
      {Place::Activity, Place::Gallery, Expect::kFade},
      {Place::Gallery, Place::MainMenu, Expect::kFade},
      // Not in the table: the scene on screen stays.
      {Place::Splash, Place::LevelMap, Expect::kStays},
      {Place::MainMenu, Place::Activity, Expect::kStays},
      {Place::Gallery, Place::LevelMap, Expect::kStays},
      {Place::LevelMap, Place::Gallery, Expect::kStays},
      {Place::MainMenu, Place::Splash, Expect::kStays},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(flow::nameOf(c.from)) + " to " + flow::nameOf(c.to));
    eng::Director::instance().reset();
    show(c.from);
    ASSERT_EQ(flow::placeOnScreen(), c.from);
    goTo(c.to, kActivityLevel);
    frame();
    switch (c.expect) {
      case Expect::kAtOnce:
        EXPECT_FALSE(inFade());
        EXPECT_EQ(flow::placeOnScreen(), c.to);
        break;
      case Expect::kFade:
        EXPECT_TRUE(inFade());
        eng::Director::instance().runFor(flow::kFadeSeconds + 0.1);
        EXPECT_EQ(flow::placeOnScreen(), c.to) << "after the fade";
        break;
      case Expect::kStays:
        EXPECT_FALSE(inFade());
        EXPECT_EQ(flow::placeOnScreen(), c.from);
        break;
    }
  }
}

TEST_F(FlowTest, TheFirstPlaceRunsWithoutATransition) {
  flow::start();
  frame();
  EXPECT_FALSE(inFade());
  EXPECT_EQ(flow::placeOnScreen(), Place::Splash);
}

TEST_F(FlowTest, TwoRequestsInOneFrameBothComeFromTheSceneOnScreen) {
  // The gift box's panel and the box itself both answer the back key.
  show(Place::Activity);
  goTo(Place::LevelMap);
  goTo(Place::LevelMap);
  frame();
  EXPECT_TRUE(inFade());
  eng::Director::instance().runFor(flow::kFadeSeconds + 0.1);
  EXPECT_EQ(flow::placeOnScreen(), Place::LevelMap);
}

TEST_F(FlowTest, ARequestDuringAFadeFadesAgain) {
  show(Place::LevelMap);
  goTo(Place::MainMenu);
  frame();
  ASSERT_TRUE(inFade());
  EXPECT_EQ(flow::placeOnScreen(), std::nullopt) << "no place while the fade runs";
  goTo(Place::LevelMap);
  frame();
  EXPECT_TRUE(inFade());
  eng::Director::instance().runFor(flow::kFadeSeconds * 2 + 0.1);
  EXPECT_EQ(flow::placeOnScreen(), Place::LevelMap);
}

TEST_F(FlowTest, AnActivityLevelWithoutASceneLeavesTheMap) {
  show(Place::LevelMap);
  for (int level : {0, kActivityLevel - 1, 6, 9}) {
    SCOPED_TRACE(level);
    goTo(Place::Activity, level);
    frame();
    EXPECT_FALSE(inFade());
    EXPECT_EQ(flow::placeOnScreen(), Place::LevelMap);
  }
}

TEST_F(FlowTest, TheGameGivesEveryPlaceAScene) {
  composeGame();
  for (Place place : {Place::Splash, Place::MainMenu, Place::LevelMap, Place::Gallery})
    EXPECT_NE(flow::sceneOf(place), nullptr) << flow::nameOf(place);
  for (int level = 1; level <= 5; ++level)
    EXPECT_NE(flow::sceneOf(Place::Activity, level), nullptr) << "level " << level;
  EXPECT_EQ(flow::sceneOf(Place::Activity, 6), nullptr);
}

}  // namespace
