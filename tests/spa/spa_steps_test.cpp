// The spa's treatment steps through real touches: masks and showers, brows, pimples, the eye
// tool, steam and cucumbers.

#include "game/activities/spa/spa_rules.h"
#include "tests/spa/spa_fixture.h"

namespace {

using namespace spa_test;

TEST_F(SpaTest, TwentyFifthDistinctCoveragePointFinishesTheMaskAndRepeatsCountOnce) {
  build();
  rubMask(1, 24);
  EXPECT_EQ(spa_->coverageCount(), 24);
  move(spa::kCoveragePoints[0] + kMaskFinger);  // again: no count
  move(spa::kCoveragePoints[3] + kMaskFinger);
  EXPECT_EQ(spa_->coverageCount(), 24);
  EXPECT_FALSE(spa_->stepDone(1));
  EXPECT_NE(spa_->mask()->tag(), spa::kTagDone);

  move(spa::kCoveragePoints[24] + kMaskFinger);
  EXPECT_TRUE(spa_->stepDone(1));
  EXPECT_EQ(spa_->mask()->tag(), spa::kTagDone);
  EXPECT_EQ(spa_->mask()->opacity(), spa::kAvailable);
  EXPECT_EQ(spa_->coverageCount(), 0);
  EXPECT_EQ(spa_->selectedTool(), spa::Tool::kNone);
  EXPECT_EQ(spa_->inHand(1)->position(), spa::tool(1).rest);
  EXPECT_EQ(spa_->strokePoint(), (eng::Vec2{0, 0}));
  EXPECT_EQ(started(spa::kSparkleSound), 1);
  // The snapshot is cleared: the whole mask shows.
  eng::Image snapshot = spa_->faceSnapshot()->readPixels();
  EXPECT_EQ(snapshot.pixel(320, 568)[3], 0);
}

// A stroke has to be longer than 2 units to erase anything. Shorter moves still update the
// previous point and put the probe at the finger.
TEST_F(SpaTest, StrokesOfTwoUnitsDrawNothingAndOfTwoAndAHalfDrawTwoDots) {
  build();
  const eng::Vec2 start = spa::tool(1).rest;
  down(start);
  struct Case {
    eng::Vec2 to;
    int dots;
    eng::Vec2 probe;  // the last dot's place, or the finger when nothing was drawn
  };
  const eng::Vec2 two = start + eng::Vec2{0, 2};
  const eng::Vec2 twoAndAHalf = two + eng::Vec2{0, 2.5f};
  // The order matters, since the second stroke starts where the first ended. It is 2.5 long and
  // gets dots at 0 and 1 unit, f = 0 and 1 / 2.5 = 0.4, so the last dot lies 1 unit on from there
  // plus the erase offset.
  const Case cases[] = {
      {two, 0, two},
      // f = 0 and f = 0.4 of the way from the previous point.
      {twoAndAHalf, 2, two + eng::Vec2{0, 1.0f} + spa::kEraseOffset},
  };
  for (const Case& c : cases) {
    move(c.to);
    EXPECT_EQ(spa_->lastStrokeDots(), c.dots) << c.to.y;
    EXPECT_NEAR(spa_->probe()->position().x, c.probe.x, 1e-3) << c.to.y;
    EXPECT_NEAR(spa_->probe()->position().y, c.probe.y, 1e-3) << c.to.y;
    EXPECT_EQ(spa_->previousStrokePoint(), c.to);
  }
}

TEST_F(SpaTest, NewDragStartsAFreshStroke) {
  build();
  down(spa::tool(1).rest);
  move({300, 600});
  up({300, 600});
  down(spa::tool(1).rest);
  // Touching down has to reset the previous point. If it kept 300, 600 from the last drag, the
  // next move would erase a long line from there to the tool's rest.
  EXPECT_EQ(spa_->previousStrokePoint(), spa::tool(1).rest);
  // This move is about 1.4 units long, below the limit, so any dot would come from the old drag.
  move(spa::tool(1).rest + eng::Vec2{1, 1});
  EXPECT_EQ(spa_->lastStrokeDots(), 0);
}

TEST_F(SpaTest, RinsingBeforeTheMaskIsAppliedDoesNothing) {
  build();
  // Ten of the 25 points leave the mask untagged, and the shower then has nothing to rinse: 50
  // moves change neither the mask nor the dirt.
  rubMask(1, 10);
  up({0, 0});
  rinse(2, 50);
  EXPECT_EQ(spa_->mask()->opacity(), spa::kAvailable);
  EXPECT_EQ(spa_->dirt(1)->opacity(), 255);
  EXPECT_FALSE(spa_->stepDone(2));
}

TEST_F(SpaTest, FirstShowerFadesMaskAndDirtAndLeavesDirtAt25) {
  build();
  applyMask(1);
  rinse(2, kRinseMoves - 1, false);
  EXPECT_EQ(spa_->mask()->opacity(), 25);
  EXPECT_EQ(spa_->dirt(1)->opacity(), 25);
  EXPECT_FALSE(spa_->stepDone(2));
  move(kShowerFinger);
  EXPECT_TRUE(spa_->stepDone(2));
  EXPECT_EQ(spa_->mask()->opacity(), 0);
  EXPECT_EQ(spa_->mask()->tag(), spa::kTagNotApplied);
  EXPECT_EQ(spa_->dirt(1)->opacity(), 25);
  EXPECT_EQ(spa_->selectedTool(), spa::Tool::kNone);
  EXPECT_TRUE(spa_View::isOffScreen(spa_->showerEmitter()->position()));

  // Tools 4 and 6 never touch dirt 1.
  maskAndRinse(3);
  EXPECT_TRUE(spa_->stepDone(4));
  EXPECT_EQ(spa_->dirt(1)->opacity(), 25);
}

TEST_F(SpaTest, TweezersPluckAtMostEveryFourTenthsAndTheTwentySixthFinishesABrow) {
  build();
  turnTo(3);
  down(spa::tool(7).icon);
  eng::Sprite* brow = spa_->brow(true);
  const eng::Vec2 finger = spa::kLeftBrow - kTweezersToProbe;
  // A move every frame for 0.8 s: plucks at 0 and 0.4 s only.
  for (int i = 0; i < 48; ++i) {
    move(finger);
    frames(1);
  }
  EXPECT_EQ(brow->opacity(), 255 - 2 * 10);
  seconds(kPluckGap);
  for (int i = 2; i < 25; ++i)
    pluck(spa::kLeftBrow);
  EXPECT_EQ(brow->opacity(), 5);
  EXPECT_NE(brow->tag(), spa::kTagDone);
  pluck(spa::kLeftBrow);  // the 26th
  EXPECT_EQ(brow->tag(), spa::kTagDone);
  EXPECT_EQ(brow->opacity(), 5);
  EXPECT_EQ(spa_->browProgress(), 5);
  pluck(spa::kLeftBrow);
  EXPECT_EQ(spa_->browProgress(), 5);  // a finished brow is not plucked again

  for (int i = 0; i < 26; ++i)
    pluck(spa::kRightBrow);
  EXPECT_TRUE(spa_->stepDone(7));
  EXPECT_EQ(spa_->browProgress(), 11);
  EXPECT_EQ(spa_->selectedTool(), spa::Tool::kNone);
  EXPECT_TRUE(spa_->icon(7)->isVisible());
}

// The reach is a square, tested on each axis by itself. An offset of 12, 12 is about 17 units away
// and still counts, while 12.5 along one axis does not.
TEST_F(SpaTest, PimpleToolReachesTwelveUnitsOnBothAxesAndNotTwelveAndAHalf) {
  struct Case {
    eng::Vec2 offset;
    bool removed;
  };
  const Case cases[] = {
      {{12, 12}, true},    {{-12, -12}, true},  {{12, -12}, true},
      {{12.5f, 0}, false}, {{0, 12.5f}, false}, {{-12.5f, -12.5f}, false},
  };
  for (const Case& c : cases) {
    // Rebuilt for each case, because a removed pimple keeps its tag and would decide the next one.
    build();
    turnTo(3);
    down(spa::tool(8).icon);
    move(spa::kPimples[0] + c.offset - kPimpleToProbe);
    EXPECT_EQ(spa_->pimple(0)->tag() == spa::kTagDone, c.removed)
        << "offset " << c.offset.x << ", " << c.offset.y;
    EXPECT_EQ(spa_->pimplesRemoved(), c.removed ? 1 : 0);
  }
}

TEST_F(SpaTest, AllSevenPimplesFinishTheStep) {
  build();
  removePimples();
  EXPECT_TRUE(spa_->stepDone(8));
  // One removal gives 1 in the test above, yet all seven give 8. Once the step is done, the
  // counter is past the number of pimples.
  EXPECT_EQ(spa_->pimplesRemoved(), 8);
  for (int i = 0; i < spa::kPimpleCount; ++i)
    EXPECT_EQ(spa_->pimple(i)->opacity(), 0) << i;
}

TEST_F(SpaTest, EyeToolFinishesOnDirtTwoAndNotTwentyOneUnitsAway) {
  const eng::Vec2 offsets[] = {{21, 0}, {0, 21}, {-21, 0}, {0, -21}};
  for (eng::Vec2 off : offsets) {
    build();
    turnTo(4);
    down(spa::tool(10).icon);
    // The offsets go 21 units to each side of the finger position that works, so a reach that is
    // too wide in any one direction shows up.
    move(kEyeToolFinger + off);
    EXPECT_FALSE(spa_->stepDone(10)) << off.x << ", " << off.y;
  }
  build();
  // Without the wait, because the end of the rest would send the tool back from the face and
  // enable touches again.
  useEyeTool(false);
  EXPECT_TRUE(spa_->stepDone(10));
  EXPECT_EQ(spa_->inHand(10)->position(), spa::kEyeToolOnFace);
  EXPECT_TRUE(spa_View::isOffScreen(spa_->dirt(2)->position()));
  EXPECT_FALSE(spa_->touchListener()->isEnabled());  // the rest has begun
}

TEST_F(SpaTest, SteamDriesTheCoveredWaterDrops) {
  build();
  turnTo(5);
  down(spa::tool(11).icon);
  // No frames run between these moves, so the drying depends on the number of move events and not
  // on time: 255 - 230 = 25, and the next one finishes.
  for (int i = 0; i < kRinseMoves - 1; ++i)
    move(kSteamFinger);
  EXPECT_EQ(spa_->waterDrops()->opacity(), 25);
  EXPECT_FALSE(spa_->stepDone(11));
  move(kSteamFinger);
  EXPECT_TRUE(spa_->stepDone(11));
  EXPECT_EQ(spa_->waterDrops()->tag(), spa::kTagDone);
  EXPECT_TRUE(spa_View::isOffScreen(spa_->steamEmitter()->position()));
}

TEST_F(SpaTest, RetappingTheTrayBringsBothSlicesBack) {
  build();
  turnTo(4);
  down(spa::kCucumberAPanel);
  move(kSliceAFinger);
  // The slice is placed by the move itself, before the finger lifts, and snaps to the eye's fixed
  // target instead of staying under the finger.
  EXPECT_EQ(spa_->cucumbersPlaced(), 1);
  EXPECT_EQ(spa_->cucumberAInHand()->position(), spa::kRightEyeTarget);
  up(kSliceAFinger);
  // The tap has to miss both slices, or it would pick one up. It takes slice A off the eye and
  // sets the count back to 0, so step 9 needs both slices again.
  tap(kTrayOnly);
  EXPECT_EQ(spa_->cucumbersPlaced(), 0);
  EXPECT_TRUE(spa_->cucumberSlice(true)->isVisible());
  EXPECT_TRUE(spa_->cucumberSlice(false)->isVisible());
  EXPECT_TRUE(spa_View::isOffScreen(spa_->cucumberAInHand()->position()));
  EXPECT_FALSE(spa_->stepDone(9));
}

}  // namespace
