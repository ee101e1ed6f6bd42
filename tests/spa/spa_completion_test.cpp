// The spa's rest clock and the unlocking of level 2.

#include "game/activities/spa/spa_rules.h"
#include "tests/spa/spa_fixture.h"

namespace {

using namespace spa_test;

// The waits below count from the moment placeCucumbers(false) returns, just after the second slice
// is down. Step 9 is already set by then, while the tools return only when the rest is over.
TEST_F(SpaTest, RestIgnoresSceneTouchesForSixAndAHalfSecondsWhileThePanelWorks) {
  build();
  placeCucumbers(false);
  EXPECT_TRUE(spa_->stepDone(9));
  EXPECT_EQ(spa_->cucumberReturnPending(), 1);
  EXPECT_EQ(spa_->restOverlay()->position(), spa::kCentre);

  seconds(1.0);
  tap(spa::kPreviousArrow);
  seconds(kPageTurnWait);
  EXPECT_EQ(spa_->toolPage(), 4);
  tap(kSettingsButton);
  EXPECT_EQ(spa_->panel()->openFlag(), 1);

  // 6.5 - 1.0 - 0.6 - 0.2 gives 4.7 s, which brings the rest to about 6.3 s; the 0.3 s after it
  // carries the clock past 6.5.
  seconds(kRestSeconds - 1.0 - kPageTurnWait - 0.2);  // just before the end
  EXPECT_FALSE(spa_->touchListener()->isEnabled());
  seconds(0.3);
  EXPECT_TRUE(spa_->touchListener()->isEnabled());
  EXPECT_EQ(spa_->restOverlay()->scaleX(), 0.0f);
  EXPECT_TRUE(spa_View::isOffScreen(spa_->eyePatch(true)->position()));
  EXPECT_TRUE(spa_View::isOffScreen(spa_->eyePatch(false)->position()));
  // The hands end one hour on: the small hand has turned 30 degrees, a twelfth of a circle, and
  // the big hand a full circle.
  EXPECT_NEAR(spa_->smallHand()->rotation(), 30, 1e-3);
  EXPECT_NEAR(spa_->bigHand()->rotation(), 360, 1e-3);
  EXPECT_NEAR(spa_->secondHand()->rotation(), 360, 1e-3);
  seconds(0.6);
  EXPECT_EQ(spa_->inHand(10)->position(), spa::tool(10).rest);
  EXPECT_TRUE(spa_->cucumberSlice(true)->isVisible());
  EXPECT_TRUE(spa_->cucumberSlice(false)->isVisible());
  EXPECT_TRUE(spa_View::isOffScreen(spa_->cucumberAInHand()->position()));
  EXPECT_EQ(spa_->cucumberReturnPending(), 0);
}

TEST_F(SpaTest, AllElevenStepsUnlockLevelTwoWithBurstAndPanelOnce) {
  build();
  eng::SettingsStore& store = eng::engine().settings();
  placeCucumbers();
  useEyeTool();
  // The cucumbers and the eye tool give 2 steps, the three mask and shower pairs add 6, brows and
  // pimples 2 more. That makes 10 and leaves steam as the last.
  EXPECT_EQ(stepsDone(), 2);
  maskAndRinse(1);
  maskAndRinse(3);
  maskAndRinse(5);
  plucksBothBrows();
  removePimples();
  EXPECT_EQ(stepsDone(), 10);
  EXPECT_EQ(store.getInt(keys::levelOpen(2)), 0);
  EXPECT_EQ(spa_->panel()->openFlag(), 0);
  steam();
  EXPECT_EQ(stepsDone(), 11);
  EXPECT_EQ(store.getInt(keys::levelOpen(2)), 1);
  // A second store on the same path has to read the file, so a value held only in the first
  // store's memory would fail here.
  EXPECT_EQ(eng::SettingsStore(store.path()).getInt(keys::levelOpen(2)), 1);  // flushed
  EXPECT_EQ(spa_->background()->opacity(), 254);
  EXPECT_TRUE(spa_->completionEmitter()->isActive());
  EXPECT_EQ(spa_->panel()->openFlag(), 1);

  // Fold the panel; another finish writes the key again but shows nothing more.
  seconds(1.0);
  tap(kSettingsButton);
  seconds(0.5);
  EXPECT_EQ(spa_->panel()->openFlag(), 0);
  // Cleared by hand so that the 1 below can only come from a new write. The eleven flags stay set,
  // so redoing one mask is enough to finish again.
  store.setInt(keys::levelOpen(2), 0);
  applyMask(1);
  EXPECT_EQ(store.getInt(keys::levelOpen(2)), 1);
  EXPECT_EQ(spa_->panel()->openFlag(), 0);
  EXPECT_EQ(spa_->background()->opacity(), 254);
}

TEST_F(SpaTest, EndOfARestThatSetsTheLastMissingFlagFinishesTheLevel) {
  build();
  maskAndRinse(1);
  maskAndRinse(3);
  maskAndRinse(5);
  plucksBothBrows();
  removePimples();
  steam();
  EXPECT_EQ(stepsDone(), 9);
  useEyeTool(false);  // flag 9 (the cucumbers) comes with the end of this rest
  EXPECT_EQ(stepsDone(), 10);
  EXPECT_EQ(eng::engine().settings().getInt(keys::levelOpen(2)), 0);
  // A tenth of a second past the rest is enough, because the missing flag and the unlocking come
  // with its end.
  seconds(kRestSeconds + 0.1);
  EXPECT_EQ(stepsDone(), 11);
  EXPECT_EQ(eng::engine().settings().getInt(keys::levelOpen(2)), 1);
  EXPECT_EQ(spa_->background()->opacity(), 254);
  EXPECT_EQ(spa_->panel()->openFlag(), 1);
}

// Tool 10's rest sends the dark patches under the eyes away; the slices still land on the eyes
// afterwards, start a rest of their own, and the level finishes as in any other order.
TEST_F(SpaTest, CucumbersAfterTheEyeToolsRestStartAnotherRestAndTheLevelFinishes) {
  build();
  useEyeTool();
  EXPECT_TRUE(spa_->stepDone(10));
  EXPECT_TRUE(spa_->stepDone(9));  // marked by the end of that rest
  EXPECT_TRUE(spa_View::isOffScreen(spa_->eyePatch(true)->position()));
  EXPECT_NEAR(spa_->smallHand()->rotation(), 30, 1e-3);

  placeCucumbers(false);
  EXPECT_EQ(spa_->cucumberAInHand()->position(), spa::kRightEyeTarget);
  EXPECT_EQ(spa_->inHand(9)->position(), spa::kLeftEyeTarget);
  EXPECT_EQ(spa_->cucumberReturnPending(), 1);
  EXPECT_EQ(spa_->restOverlay()->position(), spa::kCentre);
  EXPECT_FALSE(spa_->touchListener()->isEnabled());
  seconds(kRestSeconds + 0.6);
  EXPECT_TRUE(spa_->touchListener()->isEnabled());
  EXPECT_NEAR(spa_->smallHand()->rotation(), 60, 1e-3);  // the second rest of the visit
  EXPECT_EQ(spa_->cucumberReturnPending(), 0);
  EXPECT_TRUE(spa_->cucumberSlice(true)->isVisible());
  EXPECT_TRUE(spa_->cucumberSlice(false)->isVisible());

  maskAndRinse(1);
  maskAndRinse(3);
  maskAndRinse(5);
  plucksBothBrows();
  removePimples();
  EXPECT_EQ(eng::engine().settings().getInt(keys::levelOpen(2)), 0);
  steam();
  EXPECT_EQ(stepsDone(), 11);
  EXPECT_EQ(eng::engine().settings().getInt(keys::levelOpen(2)), 1);
  EXPECT_EQ(spa_->background()->opacity(), 254);
  EXPECT_EQ(spa_->panel()->openFlag(), 1);
}

}  // namespace
